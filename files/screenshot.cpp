/*
 * Finds where the player's screenshots go and saves them there without overwriting any file.
 * ScreenshotsFolder tries the environment, then the user-dirs.dirs file as
 * PicturesFolderFromUserDirs reads it, then ~/Pictures. SaveScreenshot makes the folder and writes
 * the PNG under a hidden temporary name. It then tries ScreenshotFileName with sequence 1, 2 and
 * so on until a name is free, and links or renames the temporary file onto that name.
 */
#include "files/screenshot.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/config_lines.h"
#include "files/file_io.h"
#include "files/png_writer.h"
#include "files/xdg_folders.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view PicturesSetting = "XDG_PICTURES_DIR";
constexpr const char* GameFolder = "Marovane";
// Up to this many names are tried for pictures taken in one second: the plain name, then -2 up to
// -999.
constexpr int32_t MostPicturesInOneSecond = 999;

// The file is meant to be read by a shell: a value in double quotes, with \" \\ \$ and
// \` escaped.
std::optional<std::string> Unquoted(std::string_view value) {
  // Quotes are stripped only when both ends have one. Inside, a backslash keeps the next character
  // as it is, a lone trailing backslash stays, and a bare double quote makes the value unusable.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      out += value[++i];
    } else if (value[i] == '"') {
      return std::nullopt;
    } else {
      out += value[i];
    }
  }
  return out;
}

std::optional<std::string> PicturesFolderFromUserDirsFile(const std::string& home) {
  // No readable file gives no value, and the caller then falls back to ~/Pictures.
  std::ifstream in(fs::path(ConfigHome()) / "user-dirs.dirs");
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return PicturesFolderFromUserDirs(text.str(), home);
}

}  // namespace

std::optional<std::string> PicturesFolderFromUserDirs(std::string_view text, const std::string& home) {
  std::optional<std::string> found;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // On the last line, with no newline, `end` is npos: substr takes the rest, the whole text is
    // removed, and the loop ends.
    const std::string_view line = TrimBlanks(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    const size_t equals = line.find('=');
    // Only a key that equals XDG_PICTURES_DIR after trimming counts; every other folder the file
    // sets is skipped.
    if (equals == std::string_view::npos || TrimBlanks(line.substr(0, equals)) != PicturesSetting) continue;
    const std::optional<std::string> value = Unquoted(TrimBlanks(line.substr(equals + 1)));
    if (!value) continue;
    // As a shell sourcing the file would, the last line that sets it counts.
    if (value->starts_with('/')) {
      found = *value;
    } else if (*value == "$HOME" || value->starts_with("$HOME/")) {
      // The first five characters, "$HOME", are replaced by the home: "$HOME/Bilder" with home
      // /home/a gives /home/a/Bilder. Relative values, or $HOME without a home, are ignored, so an
      // earlier line's value stays.
      if (!home.empty()) found = home + value->substr(5);
    }
  }
  return found;
}

std::string ScreenshotsFolder() {
  const std::string home = HomeFolder();
  // The environment wins only with an absolute path; a relative value falls through to the file.
  const char* pictures = std::getenv(std::string(PicturesSetting).c_str());
  fs::path folder;
  if (pictures && pictures[0] == '/') {
    folder = pictures;
  } else if (home.empty()) {
    return {};
  } else if (const std::optional<std::string> fromFile = PicturesFolderFromUserDirsFile(home)) {
    folder = *fromFile;
  } else {
    folder = fs::path(home) / "Pictures";
  }
  return (folder / GameFolder).string();
}

std::string ScreenshotFileName(int64_t takenAt, int32_t sequence) {
  const std::time_t when = std::time_t(takenAt);
  std::tm local{};
  // A time localtime_r cannot convert gives a zeroed tm, so a name is still formed.
  if (!::localtime_r(&when, &local)) local = std::tm{};
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
  std::string name = std::string("marovane-") + stamp;
  // Sequence 1 has no suffix; sequence 3 gives "marovane-<stamp>-3.png".
  if (sequence > 1) name += "-" + std::to_string(sequence);
  return name + ".png";
}

std::optional<std::string> SaveScreenshot(const TDirectDrawSurface& picture, const std::string& folder, int64_t takenAt,
                                          std::string& error) {
  return SaveScreenshot(RgbPictureOf(picture), folder, takenAt, error);
}

std::optional<std::string> SaveScreenshot(const TRgbPicture& picture, const std::string& folder, int64_t takenAt,
                                          std::string& error) {
  if (!MakeFolders(folder, error)) return std::nullopt;
  // Written whole under a name of its own first, then given its name in one step that
  // never replaces a file already there.
  static std::atomic<int32_t> counter = 0;
  // The process id and a counter shared by all calls keep temporary names of two processes, or of
  // two saves in one process, apart. The leading dot hides the file from most listings.
  const std::string temporary = (fs::path(folder) / (".marovane-" + std::to_string(::getpid()) + "-" +
                                                     std::to_string(counter.fetch_add(1)) + ".png.part"))
                                    .string();
  if (!SavePictureAsPng(picture, temporary)) {
    error = "cannot write in " + folder + ": " + std::strerror(errno);
    ::unlink(temporary.c_str());
    return std::nullopt;
  }
  for (int32_t sequence = 1; sequence <= MostPicturesInOneSecond; ++sequence) {
    const std::string path = (fs::path(folder) / ScreenshotFileName(takenAt, sequence)).string();
    // A hard link fails on a name already taken; the temporary name then goes.
    if (::link(temporary.c_str(), path.c_str()) == 0) {
      ::unlink(temporary.c_str());
      return path;
    }
    // Any other link failure, such as a file system without hard links, falls through to the
    // rename path.
    if (errno == EEXIST) continue;
    // A file system without hard links (a FAT memory stick): a look first, then the rename.
    std::error_code fault;
    // On POSIX, rename replaces a file already there, so a name that exists is skipped before
    // renaming.
    if (fs::exists(path, fault)) continue;
    if (std::rename(temporary.c_str(), path.c_str()) == 0) return path;
    // A failed rename ends the search; its errno is the one reported below.
    break;
  }
  // Reached when every name is taken or the rename failed; the temporary file is removed so no
  // .part file stays behind.
  error = "cannot name the picture in " + folder + ": " + std::strerror(errno);
  ::unlink(temporary.c_str());
  return std::nullopt;
}
