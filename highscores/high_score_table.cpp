// The high-score table and its file. The file is a headerless run of 28-byte records;
// the game writes ten and reads up to twenty.
//
// Several things differ from a plain typed-file reading and writing, all on purpose, so
// that no file a player's disk can hold ever costs a record:
// - a new name is stored as a merge: under a lock that every copy of the game takes
//   (a lock file beside the table), the file is read again and the new score placed in
//   what it holds now. A table read when a game began and written back whole at its end
//   would drop whatever another copy of the game stored in between;
// - a save never truncates the old file in place: the records go to a temporary file in
//   the same folder, which is flushed to the disk and then renamed over the old one, so a
//   save that fails half-way leaves the previous table whole. The new file keeps the old
//   one's permissions and, where the process may set them, its owner and group;
// - a save through a symbolic link writes the file the link leads to, so that a table
//   kept elsewhere and linked into the game's folder stays where it is; a link that
//   another user planted in a shared folder is not followed;
// - a load only needs to read the file, so a read-only file still gives its scores, and
//   a load makes nothing: the file and its folder are made by the first score stored;
// - a load that meets something it cannot read (a file it may not read, a pipe, a folder)
//   keeps the defaults but marks the table, and no save replaces that thing with them;
//   nor is a file the player made read-only written over, even by root;
// - a load ranks entries 1 to 10, since the insertion only works on a ranking: a
//   hand-edited file in another order would otherwise get the new name twice and lose a
//   better score, and a short file would leave a default row below the file's own;
// - nothing a damaged or hand-made file holds can reach beyond the table: records past
//   the twentieth are not read, a name cannot be longer than twenty characters, and a
//   trailing piece shorter than a record is ignored.
#include "highscores/high_score_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "files/file_io.h"
#include "files/xdg_folders.h"

namespace {

constexpr size_t MaxNameLength = sizeof(THighScoreRecord::Name);
constexpr size_t MaxFileBytes = size_t(HighScoreEntries) * HighScoreRecordSize;

struct TDefaultEntry {
  const char* Name;
  int32_t Score;
};
constexpr TDefaultEntry TopDefault{"ODRAN VELKIST", 30000};
constexpr TDefaultEntry OtherDefault{"EMPTY", 1000};

// The lock every copy of the game takes beside the table before it reads the table to
// change it; beside the file itself, so that a table reached through links from several
// folders has one lock.
const char* const LockFileSuffix = ".lock";
// A save writes ".MV_Highscore.mv.saving-XXXXXX" beside the table, then renames it.
const char* const SavingPrefix = ".saving-";

std::string Why(int error) { return std::strerror(error); }

void Say(std::string* why, const std::string& text) {
  if (why) *why = text;
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// The permissions a new high-score file gets: those of the file it replaces, or what
// creating it afresh would have given.
mode_t NewFileMode(const struct stat* old) {
  if (old) return old->st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Best effort: root saving over a player's table must leave it the player's; anyone else
// may at most keep the group, and a file that ends up theirs is still a good table.
void KeepOwner(int fd, const struct stat& old) {
  if (::fchown(fd, old.st_uid, old.st_gid) == 0) return;
  [[maybe_unused]] const int ignored = ::fchown(fd, uid_t(-1), old.st_gid);
}

// Best effort: makes the rename itself durable. A folder that cannot be flushed still
// holds the new file.
void FlushFolder(const std::filesystem::path& folder) {
  TFileDescriptor handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (handle.Open()) ::fsync(handle.Get());
}

std::string TemporaryPrefixOf(const std::filesystem::path& target) {
  return "." + target.filename().string() + SavingPrefix;
}

// Reads the file at `target`, the end of its links, into `table` over the defaults.
THighScoreLoad LoadFinalFile(const std::filesystem::path& target, THighScores& table, std::string* why) {
  SetDefaultHighScores(table);
  table.FileUnread = false;
  const auto unreadable = [&](const std::string& reason) {
    Say(why, reason);
    table.FileUnread = true;
    return THighScoreLoad::Unreadable;
  };
  // Without blocking, so that a pipe put where the file should be cannot hang the game;
  // and not through a link put in its place since the links were followed.
  const TBoundedRead read = ReadBoundedFile(target.string(), MaxFileBytes, TLinkAtTheEnd::Refused);
  if (read.Outcome == TBoundedRead::Missing) return THighScoreLoad::Missing;
  if (read.Outcome == TBoundedRead::NotAFile) return unreadable("it is not a file");
  if (!read.Done()) return unreadable(read.Why());
  const std::vector<uint8_t>& bytes = read.Bytes;

  // Only whole records count; a shorter tail is not a record.
  const size_t records = bytes.size() / HighScoreRecordSize;
  for (size_t k = 1; k <= records; ++k) {
    THighScoreBytes record;
    std::memcpy(record.data(), &bytes[(k - 1) * HighScoreRecordSize], HighScoreRecordSize);
    table[k] = DecodeHighScoreRecord(record);
  }
  // Stable, so that a table the game wrote, equal scores and all, reads back unchanged.
  std::stable_sort(table.begin() + 1, table.begin() + 1 + HighScoreShown,
                   [](const THighScoreRecord& a, const THighScoreRecord& b) { return a.Score > b.Score; });
  return THighScoreLoad::Loaded;
}

// Whether the file at `target` (or nothing there yet) may be replaced: only a plain file
// is ours to replace, and a file the player has made read-only keeps its scores, as it
// always did. `old` and `oldExists` say what is there.
bool MayReplace(const std::filesystem::path& target, struct stat& old, bool& oldExists, std::string* why) {
  oldExists = ::lstat(target.c_str(), &old) == 0;
  if (!oldExists && errno != ENOENT) {
    Say(why, Why(errno));
    return false;
  }
  if (oldExists && !S_ISREG(old.st_mode)) {
    Say(why, "it is not a file");
    return false;
  }
  if (oldExists && !MayWriteOver(target, old)) {
    Say(why, "it is read-only, so it is left as it is");
    return false;
  }
  return true;
}

// Entries 1 to 10 in place of the file at `target`; the caller holds the table's lock.
bool WriteFinalFile(const THighScores& table, const std::filesystem::path& target, std::string* why) {
  struct stat old {};
  bool oldExists = false;
  if (!MayReplace(target, old, oldExists, why)) return false;

  std::vector<uint8_t> bytes;
  bytes.reserve(size_t(HighScoreShown) * HighScoreRecordSize);
  for (size_t k = 1; k <= size_t(HighScoreShown); ++k) {
    const THighScoreBytes record = EncodeHighScoreRecord(table[k]);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }

  std::string temporaryName = (FolderOf(target) / (TemporaryPrefixOf(target) + "XXXXXX")).string();
  TFileDescriptor temporary(MakeLockedTemporary(temporaryName));
  if (!temporary.Open()) {
    Say(why, "cannot write in its folder: " + Why(errno));
    return false;
  }
  // The owner first: changing it may clear the set-id bits that the mode then restores.
  if (oldExists) KeepOwner(temporary.Get(), old);
  const bool written = ::fchmod(temporary.Get(), NewFileMode(oldExists ? &old : nullptr)) == 0 &&
                       WriteAll(temporary.Get(), bytes.data(), bytes.size()) && ::fsync(temporary.Get()) == 0;
  const int writeFault = errno;
  if (!written || !temporary.Close() || std::rename(temporaryName.c_str(), target.c_str()) != 0) {
    Say(why, Why(written ? errno : writeFault));
    temporary.Close();
    ::unlink(temporaryName.c_str());
    return false;
  }
  FlushFolder(FolderOf(target));
  return true;
}

// The file at the end of the path's links, with its folder made, and the table's lock
// held in `lock`; nothing, with `why`, when either cannot be had.
std::optional<std::filesystem::path> LockedTarget(const std::string& path, std::optional<TFileLock>& lock,
                                                  std::string* why) {
  if (path.empty()) {
    Say(why, "there is no home folder to keep it in");
    return std::nullopt;
  }
  std::string reason;
  const std::optional<std::filesystem::path> target = FinalLinkTarget(path, &reason);
  if (!target) {
    Say(why, reason);
    return std::nullopt;
  }
  // Nothing is made, not even the lock, for a file that would not be written.
  struct stat old {};
  bool oldExists = false;
  if (!MayReplace(*target, old, oldExists, why)) return std::nullopt;
  if (!MakePrivateFolders(FolderOf(*target), reason)) {
    Say(why, reason);
    return std::nullopt;
  }
  lock.emplace(target->string() + LockFileSuffix);
  if (!lock->Held()) {
    Say(why, lock->Error());
    return std::nullopt;
  }
  return target;
}

}  // namespace

std::string DefaultHighScoreFile() {
  const std::string data = DataHome();
  return data.empty() ? "" : (std::filesystem::path(data) / "marovane" / HighScoreFileName).string();
}

std::string THighScoreRecord::NameText() const {
  return std::string(Name, std::min<size_t>(NameLength, MaxNameLength));
}

void THighScoreRecord::SetName(const std::string& name) {
  const size_t length = std::min(name.size(), MaxNameLength);
  std::memset(Name, 0, sizeof(Name));
  std::memcpy(Name, name.data(), length);
  NameLength = uint8_t(length);
}

THighScoreBytes EncodeHighScoreRecord(const THighScoreRecord& record) {
  THighScoreBytes bytes{};
  const size_t length = std::min<size_t>(record.NameLength, MaxNameLength);
  bytes[0] = uint8_t(length);
  std::memcpy(&bytes[1], record.Name, length);
  const uint32_t score = uint32_t(record.Score);
  for (size_t i = 0; i < 4; ++i) bytes[24 + i] = uint8_t(score >> (8 * i));
  return bytes;
}

THighScoreRecord DecodeHighScoreRecord(const THighScoreBytes& bytes) {
  THighScoreRecord record;
  record.NameLength = uint8_t(std::min<size_t>(bytes[0], MaxNameLength));
  std::memcpy(record.Name, &bytes[1], MaxNameLength);
  std::memcpy(record.Alignment, &bytes[21], sizeof(record.Alignment));
  uint32_t score = 0;
  for (size_t i = 0; i < 4; ++i) score |= uint32_t(bytes[24 + i]) << (8 * i);
  record.Score = int32_t(score);
  return record;
}

void SetDefaultHighScores(THighScores& table) {
  table[1].SetName(TopDefault.Name);
  table[1].Score = TopDefault.Score;
  for (size_t k = 2; k <= size_t(HighScoreShown); ++k) {
    table[k].SetName(OtherDefault.Name);
    table[k].Score = OtherDefault.Score;
  }
}

THighScoreLoad LoadHighScoreFile(const std::string& path, THighScores& table, std::string* why) {
  if (path.empty()) {
    SetDefaultHighScores(table);
    table.FileUnread = false;
    return THighScoreLoad::Missing;
  }
  std::string reason;
  const std::optional<std::filesystem::path> target = FinalLinkTarget(path, &reason);
  if (!target) {
    SetDefaultHighScores(table);
    table.FileUnread = true;
    Say(why, reason);
    return THighScoreLoad::Unreadable;
  }
  return LoadFinalFile(*target, table, why);
}

bool SaveHighScoreFile(const THighScores& table, const std::string& path, std::string* why) {
  if (table.FileUnread) {
    Say(why, "it could not be read, so it is left as it is");
    return false;
  }
  std::optional<TFileLock> lock;
  const std::optional<std::filesystem::path> target = LockedTarget(path, lock, why);
  return target && WriteFinalFile(table, *target, why);
}

bool StoreHighScoreInFile(const std::string& path, std::string_view name, int32_t score, THighScores& table,
                          std::string* why) {
  std::optional<TFileLock> lock;
  const std::optional<std::filesystem::path> target = LockedTarget(path, lock, why);
  if (!target) {
    table = WithHighScoreInserted(table, name, score);
    return false;
  }
  THighScores now;
  std::string reason;
  if (LoadFinalFile(*target, now, &reason) == THighScoreLoad::Unreadable) {
    Say(why, "it cannot be read (" + reason + "), so it is left as it is");
    table = WithHighScoreInserted(table, name, score);
    table.FileUnread = true;
    return false;
  }
  table = WithHighScoreInserted(now, name, score);
  return WriteFinalFile(table, *target, why);
}

void RemoveStaleHighScoreTemporaries(const std::string& path) {
  if (path.empty()) return;
  if (const std::optional<std::filesystem::path> target = FinalLinkTarget(path))
    RemoveStaleTemporaries(FolderOf(*target), TemporaryPrefixOf(*target));
}

THighScores WithHighScoreInserted(THighScores table, std::string_view name, int32_t score) {
  const std::string newName(name.substr(0, MaxNameLength));
  // The walk goes all the way to place 1, so a score above entry 1's becomes the new
  // entry 1: the table is a plain ranking. Equal scores stay above the new one.
  for (int32_t place = HighScoreShown; place >= 1; --place) {
    THighScoreRecord& entry = table[size_t(place)];
    if (entry.Score >= score) continue;
    if (place < HighScoreShown) table[size_t(place + 1)] = entry;
    entry.Score = score;
    entry.SetName(newName);
  }
  return table;
}
