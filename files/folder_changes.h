// A folder that several copies of the program keep in one store, each copying the whole
// folder out to it and in from it: the browser's tabs of the game and the page's saved
// folder in IndexedDB. A copy in from the store makes the folder the store's, and so
// drops what this copy wrote since it last copied out; what this copy changed is noted
// just before (its changes since the folder was last kept), and put back just after, so
// that neither copy's files are lost and neither copy's deletions come back.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// What is known of a file: enough to tell that it changed.
struct TFileKept {
  uint64_t Size = 0;
  uint32_t Crc = 0;
  bool operator==(const TFileKept&) const = default;
};
// The plain files of a folder and of the folders in it, by their paths within it.
using TFolderSnapshot = std::map<std::string, TFileKept>;

TFolderSnapshot SnapshotOfFolder(const std::string& folder);

struct TFolderChanges {
  // Files made or changed since the snapshot, and what they hold now.
  std::map<std::string, std::vector<uint8_t>> Written;
  // Files of the snapshot that are gone.
  std::set<std::string> Removed;
  bool Empty() const { return Written.empty() && Removed.empty(); }
};

TFolderChanges ChangesSince(const std::string& folder, const TFolderSnapshot& kept);

// Makes the changes again in the folder as it is now: the files written are written
// (with the folders they need), the files removed are removed. What cannot be done is
// said in `error`, and the rest is still done.
bool PutBack(const std::string& folder, const TFolderChanges& changes, std::string& error);
