// The few POSIX file steps that the files the program keeps (the high-score table, the
// recordings, the settings, the screenshots) all take: a descriptor that closes itself, a
// read that stops at a limit, a write that puts every byte or says why not, the file a
// link leads to, and a folder made with its parents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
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

// The file that a write must replace so that a file the player keeps elsewhere and links
// in stays where it is kept: `path` itself, or the end of its chain of symbolic links
// (which need not exist yet). Nothing for a loop of links or a path that cannot be
// looked at.
std::optional<std::filesystem::path> FinalLinkTarget(const std::filesystem::path& path);

// Makes `folder` and the folders above it that are missing, with the usual modes; true
// when it is there afterwards, else false with "cannot make <folder>: <why>" in `error`.
bool MakeFolders(const std::string& folder, std::string& error);
