#include "files/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

// As many links as the kernel itself follows before it gives up.
constexpr int32_t MostLinksFollowed = 40;
// How often a lock held by another is tried again while it is waited for.
constexpr uint32_t LockRetryMs = 10;
// The characters mkstemp puts in place of XXXXXX.
constexpr std::string_view TemporaryCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr size_t TemporaryTailLength = 6;

std::string Why(int error) { return std::strerror(error); }

// The kernel's rule for links in shared folders (fs.protected_symlinks): in a folder that
// is sticky and writable by anyone, a link is followed only by its owner or when it
// belongs to the folder's owner.
bool PlantedByAnotherUser(const std::filesystem::path& link, const struct stat& linkInfo) {
  const std::filesystem::path folder = link.has_parent_path() ? link.parent_path() : std::filesystem::path(".");
  struct stat folderInfo {};
  if (::stat(folder.c_str(), &folderInfo) != 0) return true;
  const bool shared = (folderInfo.st_mode & S_ISVTX) != 0 && (folderInfo.st_mode & S_IWOTH) != 0;
  return shared && linkInfo.st_uid != folderInfo.st_uid && linkInfo.st_uid != ::geteuid();
}

void SleepMs(uint32_t milliseconds) {
  timespec pause{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000L};
  while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

}  // namespace

bool TFileDescriptor::Close() {
  if (FFd < 0) return true;
  const int result = ::close(FFd);
  FFd = -1;
  return result == 0;
}

bool ReadUpTo(int fd, size_t limit, std::vector<uint8_t>& bytes) {
  bytes.assign(limit, 0);
  size_t done = 0;
  while (done < limit) {
    const ssize_t got = ::read(fd, bytes.data() + done, limit - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    done += size_t(got);
  }
  bytes.resize(done);
  return true;
}

std::string TBoundedRead::Why() const {
  return Outcome == NotAFile ? std::string("not a file") : std::string(std::strerror(Error));
}

TBoundedRead ReadBoundedFile(const std::string& path, size_t limit, TLinkAtTheEnd link) {
  TBoundedRead read;
  const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (link == TLinkAtTheEnd::Refused ? O_NOFOLLOW : 0);
  TFileDescriptor file(::open(path.c_str(), flags));
  if (!file.Open() || ::fstat(file.Get(), &read.Info) != 0) {
    read.Error = errno;
    if (!file.Open() && errno == ENOENT) read.Outcome = TBoundedRead::Missing;
    return read;
  }
  if (!S_ISREG(read.Info.st_mode)) {
    read.Outcome = TBoundedRead::NotAFile;
    return read;
  }
  const size_t size = size_t(std::max<off_t>(read.Info.st_size, 0));
  if (!ReadUpTo(file.Get(), std::min(size, limit) + 1, read.Bytes)) {
    read.Error = errno;
    read.Bytes.clear();
    return read;
  }
  if (read.Bytes.size() > limit) {
    read.Larger = true;
    read.Bytes.resize(limit);
  }
  read.Outcome = TBoundedRead::Read;
  return read;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t put = ::write(fd, data + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = EIO;
      return false;
    }
    done += size_t(put);
  }
  return true;
}

std::optional<std::filesystem::path> FinalLinkTarget(const std::filesystem::path& path, std::string* why) {
  const auto fail = [why](const std::string& reason) -> std::optional<std::filesystem::path> {
    if (why) *why = reason;
    return std::nullopt;
  };
  std::filesystem::path at = path;
  for (int32_t followed = 0; followed <= MostLinksFollowed; ++followed) {
    struct stat info {};
    if (::lstat(at.c_str(), &info) != 0) {
      if (errno == ENOENT) return at;
      return fail(Why(errno));
    }
    if (!S_ISLNK(info.st_mode)) return at;
    if (PlantedByAnotherUser(at, info)) {
      return fail(at.string() + " is a link that another user made in a shared folder, and is not followed");
    }
    std::error_code fault;
    const std::filesystem::path leadsTo = std::filesystem::read_symlink(at, fault);
    if (fault) return fail(fault.message());
    // A relative link is relative to the folder the link lies in; an absolute one
    // replaces the whole path.
    at = at.parent_path() / leadsTo;
  }
  return fail(Why(ELOOP));
}

bool MayWriteOver(const std::filesystem::path& path, const struct stat& info) {
  return S_ISREG(info.st_mode) && (info.st_mode & 0222) != 0 &&
         ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

bool MakeFolders(const std::string& folder, std::string& error) {
  std::error_code fault;
  std::filesystem::create_directories(folder, fault);
  if (!fault) return true;
  error = "cannot make " + folder + ": " + fault.message();
  return false;
}

bool MakePrivateFolders(const std::filesystem::path& folder, std::string& error) {
  std::filesystem::path at;
  for (const std::filesystem::path& part : folder) {
    at /= part;
    struct stat info {};
    if (::stat(at.c_str(), &info) == 0) continue;
    if (::mkdir(at.c_str(), 0700) != 0 && errno != EEXIST) {
      error = "cannot make " + at.string() + ": " + Why(errno);
      return false;
    }
  }
  return true;
}

TFileLock::TFileLock(const std::string& lockFile, uint32_t waitMs) {
  // Read and write where that may be, since a lock over NFS needs a file open for
  // writing; read only where the player may only read it, which is enough here.
  constexpr int Flags = O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  TFileDescriptor file(::open(lockFile.c_str(), O_RDWR | Flags, 0666));
  if (!file.Open() && errno == EACCES) file = TFileDescriptor(::open(lockFile.c_str(), O_RDONLY | Flags, 0666));
  struct stat info {};
  if (!file.Open() || ::fstat(file.Get(), &info) != 0) {
    const int fault = errno;
    FError = fault == ELOOP ? "its lock file " + lockFile + " is a link, which is never followed"
                            : "cannot open its lock file " + lockFile + ": " + Why(fault);
    return;
  }
  if (!S_ISREG(info.st_mode)) {
    FError = "its lock file " + lockFile + " is not a file";
    return;
  }
  for (uint32_t waited = 0;; waited += LockRetryMs) {
    if (::flock(file.Get(), LOCK_EX | LOCK_NB) == 0) break;
    if (errno != EWOULDBLOCK && errno != EINTR) {
      FError = "cannot lock " + lockFile + ": " + Why(errno);
      return;
    }
    if (waited >= waitMs) {
      FError =
          "another program has held its lock file " + lockFile + " for " + std::to_string(waitMs / 1000) + " seconds";
      return;
    }
    SleepMs(LockRetryMs);
  }
  FFile = std::move(file);
}

bool IsTemporaryName(std::string_view name, std::string_view prefix) {
  if (name.size() != prefix.size() + TemporaryTailLength || !name.starts_with(prefix)) return false;
  return std::all_of(name.begin() + long(prefix.size()), name.end(),
                     [](char c) { return TemporaryCharacters.find(c) != std::string_view::npos; });
}

int MakeLockedTemporary(std::string& pattern) {
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  // A new file of our own: nobody else can hold its lock yet.
  if (fd >= 0) ::flock(fd, LOCK_EX | LOCK_NB);
  return fd;
}

int32_t RemoveStaleTemporaries(const std::filesystem::path& folder, std::string_view prefix) {
  TFileDescriptor handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!handle.Open()) return 0;
  DIR* listing = ::fdopendir(::dup(handle.Get()));
  if (!listing) return 0;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(listing)) {
    if (IsTemporaryName(entry->d_name, prefix)) names.emplace_back(entry->d_name);
  }
  ::closedir(listing);

  const time_t staleBefore = std::time(nullptr) - time_t(StaleAfterSeconds);
  int32_t removed = 0;
  for (const std::string& name : names) {
    TFileDescriptor file(::openat(handle.Get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!file.Open() || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_mtime >= staleBefore)
      continue;
    // A writer still at work holds its lock; one that was cut off holds nothing.
    if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) continue;
    // The name must still be the file just looked at, not one put there since.
    struct stat atName {};
    if (::fstatat(handle.Get(), name.c_str(), &atName, AT_SYMLINK_NOFOLLOW) != 0 || atName.st_ino != info.st_ino ||
        atName.st_dev != info.st_dev)
      continue;
    if (::unlinkat(handle.Get(), name.c_str(), 0) == 0) ++removed;
  }
  return removed;
}
