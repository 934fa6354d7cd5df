// The few POSIX file steps that the files the program keeps (the high-score table, the
// recordings, the settings, the screenshots) all take: a descriptor that closes itself, a
// read that stops at a limit, a write that puts every byte or says why not, the file a
// link leads to, whether a file may be written over, a folder made with its parents, a
// lock that other copies of the game respect, and temporary files that are cleaned up
// once they are stale.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TFileDescriptor {
 public:
  explicit TFileDescriptor(int fd = -1) : FFd(fd) {}
  ~TFileDescriptor() { Close(); }
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  TFileDescriptor(TFileDescriptor&& other) noexcept : FFd(other.FFd) { other.FFd = -1; }
  TFileDescriptor& operator=(TFileDescriptor&& other) noexcept {
    if (this != &other) {
      Close();
      FFd = other.FFd;
      other.FFd = -1;
    }
    return *this;
  }

  int Get() const { return FFd; }
  bool Open() const { return FFd >= 0; }
  // False when the close itself reported a failure (a late write error, for instance).
  bool Close();

 private:
  int FFd;
};

// Reads until the end of the file or until `limit` bytes; false on a read error (errno
// says which).
bool ReadUpTo(int fd, size_t limit, std::vector<uint8_t>& bytes);

// A file read whole, within a bound, as every file the game keeps is read: opened
// without blocking, so that a pipe or a device put where the file should be can neither
// hang the reader nor fill its memory, and only when it is a plain file.
struct TBoundedRead {
  enum TOutcome {
    Read,        // `Bytes` holds the file, or its first `limit` bytes when `Larger`
    Missing,     // nothing is there (`Error` is ENOENT)
    Unreadable,  // it could not be opened, looked at or read (`Error` says why)
    NotAFile,    // a folder, a pipe, a device...
  };
  TOutcome Outcome = Unreadable;
  int Error = 0;
  // The file holds more than the limit: one byte more was read to tell, and dropped.
  bool Larger = false;
  struct stat Info {};
  std::vector<uint8_t> Bytes;

  bool Done() const { return Outcome == Read; }
  // Why the file was not read, in a few words: the system's, or "not a file".
  std::string Why() const;
};
// Whether a link at the end of the path is followed to the file, or refused: a file
// that was found by following the links already is opened without them.
enum class TLinkAtTheEnd { Followed, Refused };
// Reads the plain file at `path`, no more than `limit` bytes of it and never more than
// its size and a byte, so that a large limit costs nothing for a small file.
TBoundedRead ReadBoundedFile(const std::string& path, size_t limit, TLinkAtTheEnd link);

// Writes every byte; false when that could not be done (errno says why; a write that
// took nothing counts as an input/output error).
bool WriteAll(int fd, const uint8_t* data, size_t size);

// The file that a write must replace so that a file the player keeps elsewhere and links
// in stays where it is kept: `path` itself, or the end of its chain of symbolic links
// (which need not exist yet). A link is followed only where the kernel's own protection
// would follow it: not in a folder that anyone may write and only owners may delete from
// (/tmp), when the link belongs neither to that folder's owner nor to the player, since
// another user could have planted it there. Nothing, with `why` when given, for such a
// link, a loop of links or a path that cannot be looked at.
std::optional<std::filesystem::path> FinalLinkTarget(const std::filesystem::path& path, std::string* why = nullptr);

// Whether the file `info` describes (at `path`) may be written over: a plain file that the
// player may write and has not made read-only. A file without any write permission stays
// as it is even for root, who could write it all the same.
bool MayWriteOver(const std::filesystem::path& path, const struct stat& info);

// Makes `folder` and the folders above it that are missing, with the usual modes; true
// when it is there afterwards, else false with "cannot make <folder>: <why>" in `error`.
bool MakeFolders(const std::string& folder, std::string& error);
// The same, but the folders made are private to the player (0700), as the XDG rules ask
// of the folders a program makes for the player's data and settings.
bool MakePrivateFolders(const std::filesystem::path& folder, std::string& error);

// How long a lock is waited for before the file it guards is given up: another copy of the
// game holds it for a few milliseconds. Far longer means something else holds it, and the
// game should not stand still for it.
constexpr uint32_t MostLockWaitMs = 20000;

// An advisory lock (flock) on a lock file, held for as long as this lives. Every copy of
// the game takes the lock beside a file before it reads that file to change it, and keeps
// it until the changed file is in place, so that two copies never change it at once.
class TFileLock {
 public:
  // Takes the lock on `lockFile`, which is made when missing and never reached through a
  // link, waiting at most `waitMs` for another holder to let go.
  explicit TFileLock(const std::string& lockFile, uint32_t waitMs = MostLockWaitMs);
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

  bool Held() const { return FFile.Open(); }
  // Why the lock is not held.
  const std::string& Error() const { return FError; }

 private:
  TFileDescriptor FFile;
  std::string FError;
};

// Makes a new file from `pattern`, whose last six characters are XXXXXX (as mkstemp), and
// locks it for as long as it stays open: a clean-up of stale temporaries (below) leaves a
// file alone while another copy of the game is still writing it. The descriptor, or -1
// with errno set; `pattern` holds the name made.
int MakeLockedTemporary(std::string& pattern);

// Whether `name` is `prefix` and six characters of mkstemp's.
bool IsTemporaryName(std::string_view name, std::string_view prefix);

// Temporaries that a write cut off (by a kill, a crash, a power cut) left behind: in
// `folder`, the plain files named `prefix` and six characters of mkstemp's, older than a
// day and locked by no one, are removed. Returns how many were.
constexpr int64_t StaleAfterSeconds = 24 * 60 * 60;
int32_t RemoveStaleTemporaries(const std::filesystem::path& folder, std::string_view prefix);
