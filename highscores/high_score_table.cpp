// The high-score table and its file. The file is a headerless run of 28-byte records;
// the game writes ten and reads up to twenty.
//
// Several things differ from a plain typed-file reading and writing, all on purpose, so
// that no file a player's disk can hold ever costs a record:
// - a save never truncates the old file in place: the records go to a temporary file in
//   the same folder, which is flushed to the disk and then renamed over the old one, so a
//   save that fails half-way leaves the previous table whole. The new file keeps the old
//   one's permissions and, where the process may set them, its owner and group;
// - a save through a symbolic link writes the file the link leads to, so that a table
//   kept elsewhere and linked into the game's folder stays where it is;
// - a load only needs to read the file, so a read-only file still gives its scores;
// - a load that meets something it cannot read (a file it may not read, a pipe, a folder)
//   keeps the defaults but marks the table, and no save replaces that thing with them;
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

namespace {

constexpr size_t MaxNameLength = sizeof(THighScoreRecord::Name);
constexpr size_t MaxFileBytes = size_t(HighScoreEntries) * HighScoreRecordSize;

struct TDefaultEntry {
  const char* Name;
  int32_t Score;
};
constexpr TDefaultEntry TopDefault{"ODRAN VELKIST", 30000};
constexpr TDefaultEntry OtherDefault{"EMPTY", 1000};

// A first run: an empty file, which the first save fills. Through a link that leads
// nowhere yet, the file is made where the link points. Never truncates: if something
// else came into the file's place since the load looked, it is left as it is.
THighScoreLoad CreateEmptyFile(const std::string& path, THighScores& table) {
  TFileDescriptor created(::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666));
  if (!created.Open()) return THighScoreLoad::NotCreated;
  struct stat info {};
  if (::fstat(created.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size != 0) {
    table.FileUnread = true;
    return THighScoreLoad::Unreadable;
  }
  return created.Close() ? THighScoreLoad::Created : THighScoreLoad::NotCreated;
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

}  // namespace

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

THighScoreLoad LoadHighScoreFile(const std::string& path, THighScores& table) {
  SetDefaultHighScores(table);
  table.FileUnread = false;

  // Without blocking, so that a pipe put where the file should be cannot hang the game.
  TFileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!file.Open()) {
    if (errno == ENOENT) return CreateEmptyFile(path, table);
    table.FileUnread = true;
    return THighScoreLoad::Unreadable;
  }

  struct stat info {};
  std::vector<uint8_t> bytes;
  if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) || !ReadUpTo(file.Get(), MaxFileBytes, bytes)) {
    table.FileUnread = true;
    return THighScoreLoad::Unreadable;
  }
  file.Close();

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

bool SaveHighScoreFile(const THighScores& table, const std::string& path) {
  if (table.FileUnread) return false;
  const std::optional<std::filesystem::path> target = FinalLinkTarget(path);
  if (!target) return false;

  struct stat old {};
  const bool oldExists = ::lstat(target->c_str(), &old) == 0;
  if (!oldExists && errno != ENOENT) return false;
  // Only a plain file is ours to replace; a file the player has made read-only keeps its
  // scores, as it always did.
  if (oldExists && (!S_ISREG(old.st_mode) || ::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0)) {
    return false;
  }

  std::vector<uint8_t> bytes;
  bytes.reserve(size_t(HighScoreShown) * HighScoreRecordSize);
  for (size_t k = 1; k <= size_t(HighScoreShown); ++k) {
    const THighScoreBytes record = EncodeHighScoreRecord(table[k]);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }

  std::string temporaryName = target->string() + ".XXXXXX";
  TFileDescriptor temporary(::mkostemp(temporaryName.data(), O_CLOEXEC));
  if (!temporary.Open()) return false;
  // The owner first: changing it may clear the set-id bits that the mode then restores.
  if (oldExists) KeepOwner(temporary.Get(), old);
  const bool written = ::fchmod(temporary.Get(), NewFileMode(oldExists ? &old : nullptr)) == 0 &&
                       WriteAll(temporary.Get(), bytes.data(), bytes.size()) && ::fsync(temporary.Get()) == 0 &&
                       temporary.Close();
  if (!written || std::rename(temporaryName.c_str(), target->c_str()) != 0) {
    temporary.Close();
    ::unlink(temporaryName.c_str());
    return false;
  }
  FlushFolder(FolderOf(*target));
  return true;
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
