// The few POSIX file steps that the files the program keeps (the high-score table, the
// recordings, the settings) all take: a descriptor that closes itself, a read that stops
// at a limit, and a write that puts every byte or says why not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TFileDescriptor {
 public:
  explicit TFileDescriptor(int fd = -1) : FFd(fd) {}
  ~TFileDescriptor() { Close(); }
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;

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

// Writes every byte; false when that could not be done (errno says why; a write that
// took nothing counts as an input/output error).
bool WriteAll(int fd, const uint8_t* data, size_t size);
