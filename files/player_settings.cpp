/*
 * Reads the player's settings, a text of "name = value" lines with # comments, and rewrites one
 * setting at a time. ReadSettingsText splits each line, looks its name up in SettingNames or
 * passes key. and pad. names to the binding code, stores accepted values in TPlayerSettings, and
 * collects one problem for each line it cannot use. TSettingsFile::Load reads the file within a
 * bound and reports those problems. Remember resolves links to the real file, rereads it, replaces
 * or appends that setting's line with SettingsTextWith, and puts the result in place by writing a
 * temporary file and renaming it over the old one.
 */
#include "files/player_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include "files/config_lines.h"
#include "files/file_io.h"
#include "files/shown_text.h"
#include "files/xdg_folders.h"

namespace {

namespace fs = std::filesystem;

// A settings file is a few lines; anything this large is something else put there.
constexpr size_t MostSettingsBytes = 64 * 1024;
// A line quoted back to the player is cut to this many characters.
constexpr size_t MostQuotedCharacters = 60;
// A file of many bad lines (something else written over it, say) is not quoted line by
// line: the first few are named, and the rest counted.
constexpr size_t MostProblemsNamed = 5;

// Pairs each setting with its name in the file; SettingNamed searches by name when reading and
// NameOf by setting when writing, so each name is written once.
struct TSettingName {
  TSetting Which;
  std::string_view Name;
};

// Every TSetting needs an entry here: SettingNamed knows only these names, and NameOf returns an
// empty name for a setting that has none.
constexpr std::array<TSettingName, 7> SettingNames{{
    {TSetting::FullScreen, "fullscreen"},
    {TSetting::Scale, "scale"},
    {TSetting::Volume, "volume"},
    {TSetting::Muted, "mute"},
    {TSetting::Speed, "speed"},
    {TSetting::Hall, "hall"},
    {TSetting::GamesStarted, "games"},
}};

// What a new file says of itself, so that a player who opens it knows what to write.
constexpr std::string_view NewFileHeader =
    "# Marovane's settings, read at every start. The game writes a setting here when you\n"
    "# change it with its keys (F11 or Alt+Enter, F7 mute, F8 and F9 the volume); an option\n"
    "# on the command line wins over this file for one run. One \"setting = value\" a line;\n"
    "# # begins a comment.\n"
    "#\n"
    "#   fullscreen = yes    yes: full screen; no: a window\n"
    "#   scale = crisp       how the picture is enlarged: crisp, smooth or pixel\n"
    "#   volume = 100        0 to 100\n"
    "#   mute = no           yes: no sound\n"
    "#   speed = 100         the game's speed in per cent, 50 to 100: slower gives more time\n"
    "#   hall = none         a hall of fame (https://...) that your games entering the table\n"
    "#                       are sent to, in the background; none: no hall\n"
    "#   games = 0           games started, which the game counts: a new player's hints\n"
    "#                       show for the first three\n"
    "#\n"
    "# Keys and pad buttons, each setting a list that replaces the default (none: nothing);\n"
    "# marovane --help lists them all, with the names of the keys:\n"
    "#\n"
    "#   key.up = up k kp8       key.button1 = z space   key.pause = p     key.help = f1\n"
    "#   pad.button1 = a         pad.pause = start       pad.quit = back   pad.help = back\n";

// The match is exact and case-sensitive: "Yes" or "1" is refused, and the caller turns nullopt
// into a problem.
std::optional<bool> ParseYesNo(std::string_view text) {
  for (const std::string_view yes : {"yes", "true", "on"}) {
    if (text == yes) return true;
  }
  for (const std::string_view no : {"no", "false", "off"}) {
    if (text == no) return false;
  }
  return std::nullopt;
}

std::string YesNo(bool value) { return value ? "yes" : "no"; }

// The switch returns for each of the three choices; the return after it only keeps every path
// returning a value.
std::string_view ScaleName(TScaleChoice choice) {
  switch (choice) {
    case TScaleChoice::Crisp: return "crisp";
    case TScaleChoice::Smooth: return "smooth";
    case TScaleChoice::Pixel: return "pixel";
  }
  return "crisp";
}

// A line as the player reads it back: nothing that a terminal would act on, and not too
// long.
std::string Quoted(std::string_view line) { return ShownText(TrimBlanks(line), MostQuotedCharacters); }

// A line split into its setting, its value and its comment; no setting when the line is
// blank or a comment, no '=' when it is not a setting at all.
struct TLineParts {
  // Views into the caller's line, valid only while the text they were split from lives.
  std::string_view Name, Value, Comment;
  bool HasEquals = false;
};

// Everything from the first '#' on is the comment, even after a value, and only the first '='
// splits: "volume = 80 # quiet" gives "volume", "80" and "# quiet", and "a = b = c" gives the
// value "b = c".
TLineParts SplitLine(std::string_view line) {
  TLineParts parts;
  const size_t hash = line.find('#');
  if (hash != std::string_view::npos) {
    parts.Comment = TrimBlanks(line.substr(hash));
    line = line.substr(0, hash);
  }
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos) {
    parts.Name = TrimBlanks(line);
    return parts;
  }
  parts.HasEquals = true;
  parts.Name = TrimBlanks(line.substr(0, equals));
  parts.Value = TrimBlanks(line.substr(equals + 1));
  return parts;
}

// The match is exact, so "Volume" names no setting.
std::optional<TSetting> SettingNamed(std::string_view name) {
  for (const TSettingName& setting : SettingNames) {
    if (setting.Name == name) return setting.Which;
  }
  return std::nullopt;
}

std::string_view NameOf(TSetting which) {
  for (const TSettingName& setting : SettingNames) {
    if (setting.Which == which) return setting.Name;
  }
  return {};
}

// Takes one value into `settings`; empty when it is taken, else why not.
std::string TakeValue(TSetting which, std::string_view value, TPlayerSettings& settings) {
  // Each case stores a value or returns a message that names the accepted values, which the player
  // then sees beside the line.
  switch (which) {
    case TSetting::FullScreen:
      if (const auto yes = ParseYesNo(value)) {
        settings.FullScreen = *yes;
        return {};
      }
      return "fullscreen is yes or no";
    case TSetting::Scale:
      if (const auto choice = ParseScaleChoice(value)) {
        settings.Scale = *choice;
        return {};
      }
      return "scale is crisp, smooth or pixel";
    case TSetting::Volume:
      if (const auto volume = ParseWholeNumber(value, LeastVolume, MostVolume)) {
        settings.Volume = *volume;
        return {};
      }
      return "volume is a whole number from 0 to 100";
    case TSetting::Muted:
      if (const auto yes = ParseYesNo(value)) {
        settings.Muted = *yes;
        return {};
      }
      return "mute is yes or no";
    case TSetting::Speed:
      if (const auto speed = ParseWholeNumber(value, LeastSpeed, FullSpeed)) {
        settings.Speed = *speed;
        return {};
      }
      return "speed is a whole number from 50 to 100";
    case TSetting::Hall: {
      // "none" clears the hall, the same word SettingLine writes for an empty one, so a line the
      // game writes reads back to the same value.
      if (value == "none") {
        settings.Hall.clear();
        return {};
      }
      std::string why;
      // IsHallAddress puts the specific reason in `why`, which becomes this line's problem.
      if (IsHallAddress(std::string(value), why)) {
        settings.Hall = value;
        return {};
      }
      return why;
    }
    case TSetting::GamesStarted:
      if (const auto games = ParseWholeNumber(value, 0, MostGamesCounted)) {
        settings.GamesStarted = *games;
        return {};
      }
      return "games is a whole number from 0";
  }
  return "unknown setting";
}

// Splits on '\n' only, and a '\r' left at a line's end is dropped later by TrimBlanks; "a\nb\n"
// gives "a" and "b" with no empty line after them, and empty text gives no lines.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string Why(int error) { return std::strerror(error); }

// The file's text: empty for a file that is not there, nothing (with `error`) for one
// that cannot be read.
std::optional<std::string> ReadText(const std::string& path, std::string& error) {
  // Followed: the file a link leads to is read, as it is the one Remember also writes.
  const TBoundedRead read = ReadBoundedFile(path, MostSettingsBytes, TLinkAtTheEnd::Followed);
  // A missing file reads as empty text, so every setting keeps its default.
  if (read.Outcome == TBoundedRead::Missing) return std::string();
  if (!read.Done()) {
    error = read.Why();
    return std::nullopt;
  }
  // A file over the bound is refused whole rather than read in part, so a cut text is never used
  // or written back.
  if (read.Larger) {
    error = "too large to be settings";
    return std::nullopt;
  }
  return std::string(read.Bytes.begin(), read.Bytes.end());
}

}  // namespace

std::optional<TScaleChoice> ParseScaleChoice(std::string_view text) {
  for (const TScaleChoice choice : {TScaleChoice::Crisp, TScaleChoice::Smooth, TScaleChoice::Pixel}) {
    if (text == ScaleName(choice)) return choice;
  }
  return std::nullopt;
}

// Leading zeros are allowed ("050" is 50), while "+5", " 5" and "5%" are refused.
std::optional<int32_t> ParseWholeNumber(std::string_view text, int32_t least, int32_t most) {
  // Digits only: no sign, no blank, no "50%"; enough of them to hold any value asked for.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // With at most nine digits the value stays below 1000000000, within int32_t.
    value = value * 10 + (c - '0');
  }
  // The range is checked after the digits, so "150" fails where the range is 0 to 100.
  if (value < least || value > most) return std::nullopt;
  return value;
}

std::vector<TSettingsProblem> ReadSettingsText(std::string_view text, TPlayerSettings& settings) {
  std::vector<TSettingsProblem> problems;
  // Lines count from 1 and include blank and comment lines, so a reported number matches the line
  // in an editor.
  int32_t number = 0;
  for (const std::string_view line : Lines(text)) {
    ++number;
    const TLineParts parts = SplitLine(line);
    // A blank or comment-only line has neither '=' nor a name, and is passed over without a
    // problem.
    if (!parts.HasEquals && parts.Name.empty()) continue;
    std::string why;
    if (!parts.HasEquals) {
      why = "not \"setting = value\"";
    } else if (const auto which = SettingNamed(parts.Name)) {
      why = TakeValue(*which, parts.Value, settings);
    } else if (IsBindingSetting(parts.Name)) {
      why = TakeBinding(parts.Name, parts.Value, settings.Bindings);
    } else {
      why = "no such setting (there are fullscreen, scale, volume, mute, speed, hall, and key. and pad. bindings)";
    }
    // A bad line only adds a problem and reading goes on; when a setting appears twice, the later
    // good line overwrites the earlier one.
    if (!why.empty()) problems.push_back(TSettingsProblem{number, Quoted(line), why});
  }
  return problems;
}

// Each value is written in the form TakeValue reads, so a written line reads back unchanged.
std::string SettingLine(TSetting which, const TPlayerSettings& settings) {
  std::string value;
  switch (which) {
    case TSetting::FullScreen: value = YesNo(settings.FullScreen); break;
    case TSetting::Scale: value = ScaleName(settings.Scale); break;
    case TSetting::Volume: value = std::to_string(settings.Volume); break;
    case TSetting::Muted: value = YesNo(settings.Muted); break;
    case TSetting::Speed: value = std::to_string(settings.Speed); break;
    case TSetting::Hall: value = settings.Hall.empty() ? "none" : settings.Hall; break;
    case TSetting::GamesStarted: value = std::to_string(settings.GamesStarted); break;
  }
  return std::string(NameOf(which)) + " = " + value;
}

std::string SettingsTextWith(std::string_view text, TSetting which, const TPlayerSettings& settings) {
  std::vector<std::string> lines;
  for (const std::string_view line : Lines(text)) lines.emplace_back(line);
  // The loop keeps the last matching line, the one whose value wins on reading, and only that line
  // is replaced; `found == lines.size()` means there is none.
  size_t found = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    const TLineParts parts = SplitLine(lines[i]);
    if (parts.HasEquals && parts.Name == NameOf(which)) found = i;
  }
  std::string line = SettingLine(which, settings);
  if (found < lines.size()) {
    // The player's note on that line stays with it, and so does a Windows line end.
    const TLineParts parts = SplitLine(lines[found]);
    if (!parts.Comment.empty()) line += "  " + std::string(parts.Comment);
    if (!lines[found].empty() && lines[found].back() == '\r') line += '\r';
    lines[found] = line;
  } else {
    lines.push_back(line);
  }
  // The header goes only before empty text, which a missing file reads as; every kept line is
  // ended with '\n', so a last line that lacked one gains it.
  std::string out = text.empty() ? std::string(NewFileHeader) : std::string();
  for (const std::string& kept : lines) out += kept + "\n";
  return out;
}

bool IsHallAddress(const std::string& url, std::string& error) {
  const size_t scheme = url.find("://");
  const std::string name = scheme == std::string::npos ? "" : url.substr(0, scheme);
  if (name != "http" && name != "https") {
    error = "a hall's address begins with http:// or https://";
    return false;
  }
  const std::string rest = url.substr(scheme + 3);
  const std::string host = rest.substr(0, rest.find('/'));
  if (host.empty()) {
    error = "a hall's address names its host";
    return false;
  }
  // An '@' in the host part would carry a user name or password.
  if (host.find('@') != std::string::npos) {
    error = "a hall's address holds no user name or password";
    return false;
  }
  // The whole address is checked, scheme included: spaces, control characters, DEL, '?', '#', '\\'
  // and every byte above ASCII are refused.
  for (const char c : url) {
    if (c <= ' ' || c == 0x7F || c == '?' || c == '#' || c == '\\' || static_cast<unsigned char>(c) >= 0x80) {
      error = "a hall's address is a plain web address, with no query or fragment";
      return false;
    }
  }
  return true;
}

// When ConfigHome is empty the path is empty, which Load, Remember, Exists and MakeIfMissing each
// treat as having nowhere to keep the file.
std::string SettingsFilePath() {
  const std::string config = ConfigHome();
  return config.empty() ? "" : (fs::path(config) / "marovane" / "marovane.conf").string();
}

void TSettingsFile::Load(TPlayerSettings& settings, const std::function<void(const std::string&)>& complain) {
  // With no path the settings stay as the caller gave them.
  if (FPath.empty()) return;
  std::string error;
  const std::optional<std::string> text = ReadText(FPath, error);
  if (!text) {
    // An unreadable file leaves `settings` untouched, so they stay at their defaults.
    complain("marovane: cannot read the settings in " + FPath + " (" + error + "); the defaults are used");
    return;
  }
  const std::vector<TSettingsProblem> problems = ReadSettingsText(*text, settings);
  // With eight problems, say, the first five are named and then "3 more lines" is said.
  for (size_t i = 0; i < problems.size() && i < MostProblemsNamed; ++i) {
    const TSettingsProblem& problem = problems[i];
    complain("marovane: " + FPath + ":" + std::to_string(problem.Line) + ": \"" + problem.Text + "\": " + problem.Why +
             "; the line is ignored");
  }
  if (problems.size() > MostProblemsNamed) {
    complain("marovane: " + FPath + ": " + std::to_string(problems.size() - MostProblemsNamed) +
             " more lines cannot be used either and are ignored");
  }
}

bool TSettingsFile::Remember(TSetting which, const TPlayerSettings& settings, std::string& error) const {
  if (FPath.empty()) {
    error = "there is no home folder to keep them in";
    return false;
  }
  std::string why;
  // Links are resolved first, so that the rename replaces the file a link leads to and leaves the
  // link itself in place.
  const std::optional<fs::path> target = FinalLinkTarget(FPath, &why);
  if (!target) {
    error = "cannot follow " + FPath + ": " + why;
    return false;
  }
  std::string readError;
  // The file is reread now, so that settings written to it since Load stay; only `which` changes.
  const std::optional<std::string> text = ReadText(target->string(), readError);
  if (!text) {
    // What the player wrote there may still be worth more than one setting.
    error = "cannot read " + target->string() + " (" + readError + "), so it is left as it is";
    return false;
  }
  const fs::path folder = target->parent_path();
  // The folder is made private (0700) where it is missing, as the temporary file must sit beside
  // the target.
  if (!MakePrivateFolders(folder, error)) return false;

  struct stat old {};
  const bool oldExists = ::stat(target->c_str(), &old) == 0;
  // A file the player made read-only is left as it is, as the high-score table is.
  if (oldExists && !MayWriteOver(*target, old)) {
    error = target->string() + " is read-only, so it is left as it is";
    return false;
  }
  // A new file is made with the rights the player's umask gives, in the same folder, so
  // that the rename replaces the old one in one step.
  static std::atomic<int32_t> counter = 0;
  std::string temporaryName;
  int fd = -1;
  for (int32_t attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporaryName =
        target->string() + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    fd = ::open(temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  TFileDescriptor temporary(fd);
  if (!temporary.Open()) {
    error = "cannot write in " + folder.string() + ": " + Why(errno);
    return false;
  }
  const std::string newText = SettingsTextWith(*text, which, settings);
  // fchmod gives the new file the old one's permission bits, so replacing it keeps who may read
  // it; a new file keeps what the umask gives.
  const bool written = (!oldExists || ::fchmod(temporary.Get(), old.st_mode & 07777) == 0) &&
                       WriteAll(temporary.Get(), reinterpret_cast<const uint8_t*>(newText.data()), newText.size()) &&
                       ::fsync(temporary.Get()) == 0;
  // errno is saved here because Close below may change it.
  const int writeFault = errno;
  // The rename runs only once the text is written, synced and closed; on any failure the temporary
  // file is unlinked and the old file stays whole.
  if (!temporary.Close() || !written || std::rename(temporaryName.c_str(), target->c_str()) != 0) {
    error = "cannot write " + target->string() + ": " + Why(written ? errno : writeFault);
    ::unlink(temporaryName.c_str());
    return false;
  }
  return true;
}

bool TSettingsFile::Exists() const {
  struct stat info {};
  // lstat counts a dangling link as existing, so MakeIfMissing never writes through it.
  return !FPath.empty() && ::lstat(FPath.c_str(), &info) == 0;
}

bool TSettingsFile::MakeIfMissing(std::string& error) const {
  if (FPath.empty()) {
    error = "there is no home folder to keep them in";
    return false;
  }
  if (Exists()) return true;
  if (!MakePrivateFolders(fs::path(FPath).parent_path(), error)) return false;
  // O_EXCL neither follows a link at the name nor truncates a file made meanwhile; EEXIST from
  // such a race counts as done.
  TFileDescriptor file(::open(FPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!file.Open()) {
    if (errno == EEXIST) return true;
    error = "cannot write " + FPath + ": " + Why(errno);
    return false;
  }
  const std::string text(NewFileHeader);
  // On a failed write the part-written file is unlinked, so the next run finds no file rather than
  // a cut one.
  if (!WriteAll(file.Get(), reinterpret_cast<const uint8_t*>(text.data()), text.size()) || !file.Close()) {
    error = "cannot write " + FPath + ": " + Why(errno);
    ::unlink(FPath.c_str());
    return false;
  }
  return true;
}
