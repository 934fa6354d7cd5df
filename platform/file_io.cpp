/*
 * Wraps POSIX close, read and write so that interrupted calls are tried again and short reads and
 * writes carry on until done.
 */
#include "platform/file_io.h"

#include <unistd.h>

#include <cerrno>

bool TFileDescriptor::Close() {
  if (FFd < 0) return true;
  const int result = ::close(FFd);
  // Forgotten even when close fails, so the destructor never closes it twice.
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
  // The buffer was sized to the limit; it shrinks to what was read.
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
