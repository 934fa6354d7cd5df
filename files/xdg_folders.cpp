/*
 * A folder comes from its variable when that is absolute, else from a path under an absolute
 * $HOME, else it is empty. With HOME=/home/a and no XDG_DATA_HOME, DataHome gives
 * /home/a/.local/share.
 */
#include "files/xdg_folders.h"

#include <cstdlib>

namespace {

std::string AbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? value : "";
}

std::string FolderOf(const char* variable, const char* inHome) {
  if (std::string folder = AbsoluteVariable(variable); !folder.empty()) return folder;
  const std::string home = HomeFolder();
  return home.empty() ? "" : home + "/" + inHome;
}

}  // namespace

std::string HomeFolder() { return AbsoluteVariable("HOME"); }

std::string ConfigHome() { return FolderOf("XDG_CONFIG_HOME", ".config"); }

std::string DataHome() { return FolderOf("XDG_DATA_HOME", ".local/share"); }
