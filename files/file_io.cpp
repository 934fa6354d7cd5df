#include "files/file_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// As many links as the kernel itself follows before it gives up.
constexpr int32_t MostLinksFollowed = 40;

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

std::optional<std::filesystem::path> FinalLinkTarget(const std::filesystem::path& path) {
  std::filesystem::path at = path;
  for (int32_t followed = 0; followed <= MostLinksFollowed; ++followed) {
    struct stat info {};
    if (::lstat(at.c_str(), &info) != 0) {
      if (errno == ENOENT) return at;
      return std::nullopt;
    }
    if (!S_ISLNK(info.st_mode)) return at;
    std::error_code fault;
    const std::filesystem::path leadsTo = std::filesystem::read_symlink(at, fault);
    if (fault) return std::nullopt;
    // A relative link is relative to the folder the link lies in; an absolute one
    // replaces the whole path.
    at = at.parent_path() / leadsTo;
  }
  return std::nullopt;
}

bool MakeFolders(const std::string& folder, std::string& error) {
  std::error_code fault;
  std::filesystem::create_directories(folder, fault);
  if (!fault) return true;
  error = "cannot make " + folder + ": " + fault.message();
  return false;
}
