/*
 * Records a folder's plain files by size and CRC-32, finds what changed against such a record, and
 * replays those changes into another state of the folder. SnapshotOfFolder and ChangesSince both
 * walk the folder with EachFile, which reads each plain file whole within a bound and skips links
 * and anything it cannot read. ChangesSince keeps the current bytes of each new or differing file
 * and names each recorded path that is now absent. PutBack then writes those bytes and unlinks
 * those names, so the calls run in that order: snapshot, ChangesSince, PutBack.
 */
#include "files/folder_changes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "files/crc32.h"
#include "files/file_io.h"

namespace {

namespace fs = std::filesystem;

// Larger than anything the game keeps: a recording is refused beyond 16 MiB.
constexpr size_t MostFileBytes = size_t(32) << 20;

// The whole file, when it is a plain file of a sane size.
bool ReadWhole(const fs::path& path, std::vector<uint8_t>& bytes) {
  // Refused makes open fail on a link at the file's name, so such an entry is skipped rather than
  // read through.
  TBoundedRead read = ReadBoundedFile(path.string(), MostFileBytes, TLinkAtTheEnd::Refused);
  if (!read.Done()) return false;
  bytes = std::move(read.Bytes);
  return true;
}

// Each plain file of the folder, by its path within it, with what it holds.
template <typename TVisit>
void EachFile(const std::string& folder, TVisit visit) {
  std::error_code fault;
  // The walk and the type checks below share `fault`, so any error ends the walk, and files not
  // yet reached are simply absent.
  for (fs::recursive_directory_iterator it(folder, fault), end; !fault && it != end; it.increment(fault)) {
    // is_regular_file follows links, so a link to a plain file passes it; the is_symlink test is
    // what leaves links out.
    if (!it->is_regular_file(fault) || it->is_symlink(fault)) continue;
    std::vector<uint8_t> bytes;
    if (!ReadWhole(it->path(), bytes)) continue;
    // Paths are relative to the folder, so "/d/scores/a" walked from "/d" is "scores/a", and it
    // matches however the folder is named.
    visit(it->path().lexically_relative(folder).string(), bytes);
  }
}

// Two versions count as the same when both their size and their CRC-32 agree.
TFileKept KeptOf(const std::vector<uint8_t>& bytes) {
  return TFileKept{bytes.size(), Crc32(bytes.data(), bytes.size())};
}

}  // namespace

TFolderSnapshot SnapshotOfFolder(const std::string& folder) {
  TFolderSnapshot snapshot;
  EachFile(folder, [&](const std::string& path, const std::vector<uint8_t>& bytes) { snapshot[path] = KeptOf(bytes); });
  return snapshot;
}

TFolderChanges ChangesSince(const std::string& folder, const TFolderSnapshot& kept) {
  TFolderChanges changes;
  std::set<std::string> present;
  EachFile(folder, [&](const std::string& path, const std::vector<uint8_t>& bytes) {
    present.insert(path);
    const auto before = kept.find(path);
    // A path missing from the snapshot, or whose size or CRC differs, is kept with all of its
    // current bytes.
    if (before == kept.end() || !(before->second == KeptOf(bytes))) changes.Written[path] = bytes;
  });
  for (const auto& [path, file] : kept) {
    // A recorded path not seen on this walk, including one now unreadable or replaced by a link,
    // counts as removed.
    if (!present.count(path)) changes.Removed.insert(path);
  }
  return changes;
}

bool PutBack(const std::string& folder, const TFolderChanges& changes, std::string& error) {
  bool done = true;
  const auto fail = [&](const std::string& why) {
    // Only the first failure reaches `error`; later ones just keep `done` false.
    if (done) error = why;
    done = false;
  };
  for (const auto& [path, bytes] : changes.Written) {
    const fs::path file = fs::path(folder) / path;
    std::string why;
    // A file at "a/b/c" needs "a/b", which the folder being put back into may lack.
    if (!MakeFolders(file.parent_path().string(), why)) {
      fail(why);
      continue;
    }
    // Written in place: nothing else reads the folder while it is put back.
    TFileDescriptor out(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
    // O_NOFOLLOW makes a link at the name fail the open instead of being written through, and
    // Close is checked because a late write error can surface there.
    if (!out.Open() || !WriteAll(out.Get(), bytes.data(), bytes.size()) || !out.Close())
      fail("cannot write " + file.string() + ": " + std::strerror(errno));
  }
  for (const std::string& path : changes.Removed) {
    const fs::path file = fs::path(folder) / path;
    // ENOENT is no failure: the file already being gone is the wanted result.
    if (::unlink(file.c_str()) != 0 && errno != ENOENT)
      fail("cannot remove " + file.string() + ": " + std::strerror(errno));
  }
  // True only when every write and every removal succeeded.
  return done;
}
