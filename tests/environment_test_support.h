// Environment variables set (or unset) for as long as a test needs them, and put back
// afterwards; and a home of the test's own, so that nothing a test starts writes into
// the real one.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

class TScopedEnvironment {
 public:
  TScopedEnvironment() = default;
  ~TScopedEnvironment() {
    for (const auto& [name, old] : FOld) {
      if (old) {
        ::setenv(name.c_str(), old->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }
  TScopedEnvironment(const TScopedEnvironment&) = delete;
  TScopedEnvironment& operator=(const TScopedEnvironment&) = delete;

  // `value` none unsets the variable.
  void Set(const std::string& name, const std::optional<std::string>& value) {
    if (!FOld.contains(name)) {
      const char* old = std::getenv(name.c_str());
      FOld[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> FOld;
};

// HOME and every XDG folder the game writes to point into `folder`: home/, config/,
// data/ and pictures/.
class TScratchHome {
 public:
  explicit TScratchHome(const std::filesystem::path& folder) : FFolder(folder) {
    FEnvironment.Set("HOME", (folder / "home").string());
    FEnvironment.Set("XDG_CONFIG_HOME", (folder / "config").string());
    FEnvironment.Set("XDG_DATA_HOME", (folder / "data").string());
    FEnvironment.Set("XDG_PICTURES_DIR", (folder / "pictures").string());
  }

  std::filesystem::path SettingsFile() const { return FFolder / "config" / "marovane" / "marovane.conf"; }
  std::filesystem::path Screenshots() const { return FFolder / "pictures" / "Marovane"; }
  TScopedEnvironment& Environment() { return FEnvironment; }

 private:
  std::filesystem::path FFolder;
  TScopedEnvironment FEnvironment;
};
