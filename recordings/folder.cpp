/*
 * Names, lists, reads, writes and prunes the recording files of one folder, and keeps its index of
 * high-score links. A name carries the local start time, a five-digit score and an optional
 * sequence number, and ParseRecordingName alone decides what counts as a recording, both when
 * listing and when accepting index lines. Recordings and the index are written to a locked
 * temporary and then linked or renamed into place. KeepRecordings holds a lock file while it reads
 * the index, drops links whose file or table entry is gone, deletes the oldest unlinked recordings
 * beyond the count to keep, and rewrites the index only when it changed.
 */
#include "recordings/folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include "files/file_io.h"
#include "files/xdg_folders.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t StampLength = 19;  // "2026-12-16_19-04-33"
const char* const ScoreMark = "_score-";
// RecordingFileName pads with %05u, so every uint16_t score fills exactly these five digits.
constexpr size_t ScoreDigits = 5;
// Recordings and the links are written under these names first, then renamed.
const char* const WritingPrefix = ".writing-";
const char* const LinksWritingPrefix = ".links-";
// Taken while the links are read, changed and written, and while recordings are pruned.
const char* const LinksLockFileName = "high-score-links.lock";
// The index is a line per linked recording; anything this large is something else.
constexpr size_t MostLinksBytes = size_t(1) << 20;

std::string Why(int error) { return std::strerror(error); }

// Also false when the range runs past the end, so callers need not check the length first.
bool AllDigits(const std::string& text, size_t from, size_t count) {
  if (from + count > text.size()) return false;
  return std::all_of(text.begin() + long(from), text.begin() + long(from + count),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// The order of a recording's name: its time, then its number within that second.
struct TNameOrder {
  std::string Stamp;
  int64_t Sequence = 1;
  std::string Name;
  // Compared field by field: the zero-padded stamp sorts as text in time order, the sequence
  // compares as a number so that 10 follows 9, and the name breaks any tie left.
  bool operator<(const TNameOrder& other) const {
    return std::tie(Stamp, Sequence, Name) < std::tie(other.Stamp, other.Sequence, other.Name);
  }
};

// The stamp is checked only at its six two-digit positions, not at its separators; a name ending
// in _score-00420-2 and the extension gets Sequence 2, and one without the suffix keeps 1.
std::optional<TNameOrder> ParseRecordingName(const std::string& name) {
  const std::string extension = RecordingFileExtension;
  const size_t scoreAt = StampLength;
  const size_t digitsAt = scoreAt + std::strlen(ScoreMark);
  if (name.size() < digitsAt + ScoreDigits + extension.size()) return std::nullopt;
  if (name.compare(name.size() - extension.size(), extension.size(), extension) != 0) return std::nullopt;
  if (name.compare(scoreAt, std::strlen(ScoreMark), ScoreMark) != 0) return std::nullopt;
  for (const size_t field : {0, 5, 8, 11, 14, 17}) {
    if (!AllDigits(name, field, 2)) return std::nullopt;
  }
  if (!AllDigits(name, digitsAt, ScoreDigits)) return std::nullopt;
  TNameOrder order{name.substr(0, StampLength), 1, name};
  const std::string rest = name.substr(digitsAt + ScoreDigits, name.size() - extension.size() - digitsAt - ScoreDigits);
  if (!rest.empty()) {
    // The suffix must be '-' followed by one to nine digits, so std::stoll always gets a value it
    // can hold.
    if (rest[0] != '-' || rest.size() < 2 || rest.size() > 10 || !AllDigits(rest, 1, rest.size() - 1))
      return std::nullopt;
    order.Sequence = std::stoll(rest.substr(1));
  }
  return order;
}

// The links file keeps a name and a path per line; bytes that would break the line are
// written as %XX.
std::string Escape(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == '%' || byte >= 0x7F) {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<std::string> Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // A % without two hex digits after it makes the whole field unreadable, and ReadHighScoreLinks
    // then drops its line.
    if (i + 2 >= text.size()) return std::nullopt;
    const std::string hex = text.substr(i + 1, 2);
    if (!std::isxdigit(static_cast<unsigned char>(hex[0])) || !std::isxdigit(static_cast<unsigned char>(hex[1])))
      return std::nullopt;
    out += char(std::stoi(hex, nullptr, 16));
    i += 2;
  }
  return out;
}

// Writes one tab-separated line per link: recording name, score, escaped player name and escaped
// table path. The lines go to a temporary in the same folder that is then renamed over the index,
// so a reader sees either the old file or the new one whole.
bool WriteLinks(const std::string& folder, const std::vector<THighScoreLink>& links, std::string& error) {
  std::string text;
  for (const THighScoreLink& link : links) {
    text += link.Recording + '\t' + std::to_string(link.Score) + '\t' + Escape(link.Name) + '\t' + Escape(link.Table) +
            '\n';
  }
  const fs::path path = fs::path(folder) / HighScoreLinksFileName;
  std::string temporary = (fs::path(folder) / (std::string(LinksWritingPrefix) + "XXXXXX")).string();
  TFileDescriptor file(MakeLockedTemporary(temporary));
  if (!file.Open()) {
    error = "cannot write " + path.string() + ": " + Why(errno);
    return false;
  }
  const bool written = WriteAll(file.Get(), reinterpret_cast<const uint8_t*>(text.data()), text.size());
  // errno is saved before Close can change it, so the message names the write's cause when the
  // write failed, and otherwise whatever Close or rename set.
  const int fault = errno;
  if (!file.Close() || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = "cannot write " + path.string() + ": " + Why(written ? errno : fault);
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

// The links of the table in view that its entries still hold, newest first, each entry
// holding one link at most.
std::vector<THighScoreLink> LinksStillHeld(const std::vector<THighScoreLink>& links,
                                           const THighScoreTableInView& table) {
  std::map<std::pair<std::string, int32_t>, int32_t> entries;
  // Counts entries per name and score, so two equal entries can hold two links but not a third.
  for (const TRecordedHighScore& entry : table.Entries) ++entries[{entry.Name, entry.Score}];
  std::vector<THighScoreLink> newestFirst = links;
  // Newest first, so that when an entry has fewer matches than links, the newest links keep it;
  // names that do not parse fall back to reverse text order.
  std::sort(newestFirst.begin(), newestFirst.end(), [](const THighScoreLink& a, const THighScoreLink& b) {
    const auto orderA = ParseRecordingName(a.Recording), orderB = ParseRecordingName(b.Recording);
    return orderA && orderB ? *orderB < *orderA : a.Recording > b.Recording;
  });
  std::vector<THighScoreLink> held;
  for (const THighScoreLink& link : newestFirst) {
    // Links of another table, or of a table that could not be read, are kept as they are, since
    // their entries are not known here.
    if (link.Table != table.Path || !table.Read) {
      held.push_back(link);
      continue;
    }
    int32_t& left = entries[{link.Name, link.Score}];
    if (left > 0) {
      --left;
      held.push_back(link);
    }
  }
  return held;
}

}  // namespace

std::string RecordingsFolder() {
  const std::string data = DataHome();
  // Empty when DataHome gives nothing; RemoveStaleRecordingTemporaries treats that as no folder.
  return data.empty() ? "" : (fs::path(data) / "marovane" / "recordings").string();
}

// The stamp follows the local clock at the start of play; a time localtime_r cannot convert leaves
// every field zero. A sequence of 1 or less adds no suffix.
std::string RecordingFileName(int64_t playStartedAt, uint16_t score, int32_t sequence) {
  const std::time_t when = std::time_t(playStartedAt);
  std::tm local{};
  if (!::localtime_r(&when, &local)) local = std::tm{};
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
  char name[96];
  std::snprintf(name, sizeof name, "%s%s%05u", stamp, ScoreMark, unsigned(score));
  std::string out = name;
  if (sequence > 1) out += "-" + std::to_string(sequence);
  return out + RecordingFileExtension;
}

std::vector<std::string> RecordingsNewestFirst(const std::string& folder) {
  std::vector<TNameOrder> found;
  std::error_code fault;
  // Names that do not parse, the dot-prefixed temporaries among them, are passed over; an
  // unreadable folder gives an empty or partial list and no error.
  for (fs::directory_iterator it(folder, fault), end; !fault && it != end; it.increment(fault)) {
    if (auto order = ParseRecordingName(it->path().filename().string())) found.push_back(*order);
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  for (auto it = found.rbegin(); it != found.rend(); ++it) names.push_back(it->Name);
  return names;
}

std::optional<TRecording> ReadRecordingFile(const std::string& path, std::string& error) {
  // A file that grew while it was read shows as one byte more than it said it held, which
  // no recording decodes.
  const TBoundedRead read = ReadBoundedFile(path, MaxRecordingBytes, TLinkAtTheEnd::Followed);
  if (read.Outcome == TBoundedRead::NotAFile) {
    error = "not a file";
    return std::nullopt;
  }
  if (!read.Done()) {
    error = "cannot read it: " + read.Why();
    return std::nullopt;
  }
  if (read.Larger) {
    error = "larger than any recording can be";
    return std::nullopt;
  }
  return DecodeRecording(read.Bytes.data(), read.Bytes.size(), error);
}

std::optional<std::string> WriteRecordingFile(const std::string& folder, const TRecording& recording,
                                              std::string& error) {
  // Creates the folder first, so that even the first recording has somewhere to go.
  if (!MakeFolders(folder, error)) return std::nullopt;
  const std::vector<uint8_t> bytes = EncodeRecording(recording);
  // Written under a name no reader takes for a recording, then renamed: a reader never
  // finds half a game.
  std::string temporary = (fs::path(folder) / (std::string(WritingPrefix) + "XXXXXX")).string();
  TFileDescriptor file(MakeLockedTemporary(temporary));
  if (!file.Open()) {
    error = "cannot write in " + folder + ": " + Why(errno);
    return std::nullopt;
  }
  // 0644 lets the owner write the recording and everyone else read it.
  const bool written = WriteAll(file.Get(), bytes.data(), bytes.size()) && ::fchmod(file.Get(), 0644) == 0;
  const int writeFault = errno;
  if (!file.Close() || !written) {
    error = "cannot write in " + folder + ": " + Why(written ? errno : writeFault);
    ::unlink(temporary.c_str());
    return std::nullopt;
  }
  // Tries sequences from 1 upward, so games started in the same second get names ending -2, -3 and
  // so on, with at most 999 tries.
  for (int32_t sequence = 1; sequence < 1000; ++sequence) {
    const std::string name = RecordingFileName(recording.PlayStartedAt, recording.FinalScore, sequence);
    const fs::path path = fs::path(folder) / name;
    // A hard link fails on a name already taken, whatever took it since a look would have
    // been made; the temporary name then goes.
    if (::link(temporary.c_str(), path.c_str()) == 0) {
      ::unlink(temporary.c_str());
      return name;
    }
    // EEXIST means the name is taken, and the next sequence is tried.
    if (errno == EEXIST) continue;
    // A file system without hard links (a FAT memory stick): a look first, then the rename.
    struct stat taken {};
    // A name that exists, or whose state cannot be learned, is passed over.
    if (::lstat(path.c_str(), &taken) == 0 || errno != ENOENT) continue;
    // rename would replace an existing file, which is why the look above comes first.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) break;
    return name;
  }
  error = "cannot name the recording in " + folder + ": " + Why(errno);
  ::unlink(temporary.c_str());
  return std::nullopt;
}

// A missing index gives no links and no error; an unreadable one also gives no links, and the
// reason is set only when error is given.
std::vector<THighScoreLink> ReadHighScoreLinks(const std::string& folder, std::string* error) {
  std::vector<THighScoreLink> links;
  const fs::path path = fs::path(folder) / HighScoreLinksFileName;
  const auto unreadable = [&](const std::string& why) {
    if (error) *error = "cannot read " + path.string() + ": " + why;
    return std::vector<THighScoreLink>{};
  };
  // Not through a link: the index is the folder's own.
  const TBoundedRead read = ReadBoundedFile(path.string(), MostLinksBytes, TLinkAtTheEnd::Refused);
  if (read.Outcome == TBoundedRead::Missing) return links;
  if (read.Outcome == TBoundedRead::NotAFile) return unreadable("it is not a file");
  if (!read.Done()) return unreadable(read.Why());
  if (read.Larger) return unreadable("it is larger than any index of links can be");
  std::istringstream in(std::string(read.Bytes.begin(), read.Bytes.end()));
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream parts(line);
    for (std::string field; std::getline(parts, field, '\t');) fields.push_back(field);
    // A line that does not read is dropped rather than trusted.
    if (fields.size() != 4 || !ParseRecordingName(fields[0])) continue;
    char* end = nullptr;
    errno = 0;
    const long long score = std::strtoll(fields[1].c_str(), &end, 10);
    const auto name = Unescape(fields[2]);
    const auto table = Unescape(fields[3]);
    // The score must fill its whole field and fit int32_t; an empty field is refused too, as
    // strtoll would read it as 0.
    if (errno != 0 || *end != '\0' || fields[1].empty() || score < INT32_MIN || score > INT32_MAX || !name || !table)
      continue;
    links.push_back(THighScoreLink{fields[0], int32_t(score), *name, *table});
  }
  return links;
}

void RemoveStaleRecordingTemporaries(const std::string& folder) {
  if (folder.empty()) return;
  // Both prefixes are swept; which temporaries count as stale is for RemoveStaleTemporaries to
  // decide.
  for (const char* prefix : {WritingPrefix, LinksWritingPrefix}) RemoveStaleTemporaries(folder, prefix);
}

bool KeepRecordings(const std::string& folder, size_t keep, const THighScoreTableInView& table,
                    const std::optional<THighScoreLink>& newLink, std::string& error) {
  // The lock is held until return, so it covers the read of the links, the pruning and the write.
  const TFileLock lock((fs::path(folder) / LinksLockFileName).string());
  if (!lock.Held()) {
    error = lock.Error();
    return false;
  }
  std::string readError;
  const std::vector<THighScoreLink> before = ReadHighScoreLinks(folder, &readError);
  // Which recordings the links hold is not known: none may be deleted, and the links are
  // not written over.
  if (!readError.empty()) {
    error = readError;
    return false;
  }
  std::vector<THighScoreLink> links = before;
  if (newLink) links.push_back(*newLink);
  std::error_code fault;
  // A link whose recording is gone is dropped; an error from exists also counts as gone.
  std::erase_if(links,
                [&](const THighScoreLink& link) { return !fs::exists(fs::path(folder) / link.Recording, fault); });
  links = LinksStillHeld(links, table);

  bool kept = true;
  const std::vector<std::string> names = RecordingsNewestFirst(folder);
  // The newest keep recordings stay whatever their links; an older one is deleted unless a link
  // still holds it, and a keep of 0 leaves every recording to its links.
  for (size_t i = keep; i < names.size(); ++i) {
    const bool linked =
        std::any_of(links.begin(), links.end(), [&](const THighScoreLink& link) { return link.Recording == names[i]; });
    if (linked) continue;
    // A file already gone is no error, since remove then gives false without setting fault.
    if (!fs::remove(fs::path(folder) / names[i], fault) && fault) {
      error = "cannot delete " + names[i] + ": " + fault.message();
      kept = false;
    }
  }
  // The index is rewritten only when its links changed, and a failed deletion still makes the
  // result false.
  if (links != before && !WriteLinks(folder, links, error)) return false;
  return kept;
}
