// A folder that the browser's tabs each copy whole to and from one store: what one tab
// changed since it last kept the folder is made again after the folder was read back
// from the store, over whatever another tab kept there meanwhile.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

#include "files/folder_changes.h"
#include "tests/shell_test_support.h"

namespace {

namespace fs = std::filesystem;

// A folder's files by their paths within it, and what each holds.
using TFiles = std::map<std::string, std::string>;

void MakeFolderHold(const fs::path& folder, const TFiles& files) {
  for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
  for (const auto& [path, text] : files) {
    fs::create_directories((folder / path).parent_path());
    std::ofstream(folder / path, std::ios::binary) << text;
  }
}

TFiles FilesOf(const fs::path& folder) {
  TFiles files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().lexically_relative(folder).string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

struct TCase {
  const char* What;
  TFiles Kept;    // the folder when this tab last kept it
  TFiles Ours;    // as this tab left it since
  TFiles Theirs;  // as the store holds it now, another tab's changes in it
  TFiles Merged;
};

TEST(FolderChanges, OfOneTabAreMadeAgainOverAnothers) {
  const std::vector<TCase> cases = {
      {"each tab made a file", {}, {{"a", "1"}}, {{"b", "2"}}, {{"a", "1"}, {"b", "2"}}},
      {"a file this tab removed stays removed",
       {{"a", "1"}, {"b", "2"}},
       {{"a", "1"}},
       {{"a", "1"}, {"b", "2"}},
       {{"a", "1"}}},
      {"a file another tab removed stays removed",
       {{"a", "1"}, {"b", "2"}},
       {{"a", "1"}, {"b", "2"}},
       {{"a", "1"}},
       {{"a", "1"}}},
      {"a file this tab changed is this tab's", {{"a", "1"}}, {{"a", "22"}}, {{"a", "1"}}, {{"a", "22"}}},
      {"a file only another tab changed is the other's", {{"a", "1"}}, {{"a", "1"}}, {{"a", "333"}}, {{"a", "333"}}},
      {"a file both changed is this tab's", {{"a", "1"}}, {{"a", "22"}}, {{"a", "333"}}, {{"a", "22"}}},
      {"a change that keeps the size is seen", {{"a", "xy"}}, {{"a", "yx"}}, {{"a", "xy"}}, {{"a", "yx"}}},
      {"a file in folders the store lacks",
       {},
       {{"recordings/hall-queue/game.mvrec", "bytes"}},
       {},
       {{"recordings/hall-queue/game.mvrec", "bytes"}}},
      {"a file this tab removed that another changed stays removed", {{"a", "1"}}, {}, {{"a", "333"}}, {}},
      {"nothing changed here leaves the store's as it is",
       {{"a", "1"}},
       {{"a", "1"}},
       {{"a", "1"}, {"b", "2"}},
       {{"a", "1"}, {"b", "2"}}},
  };
  for (const TCase& c : cases) {
    TScratchFolder scratch;
    const fs::path folder = scratch.Path() / "saved";
    fs::create_directories(folder);
    MakeFolderHold(folder, c.Kept);
    const TFolderSnapshot kept = SnapshotOfFolder(folder.string());
    MakeFolderHold(folder, c.Ours);
    const TFolderChanges changes = ChangesSince(folder.string(), kept);
    MakeFolderHold(folder, c.Theirs);
    std::string error;
    EXPECT_TRUE(PutBack(folder.string(), changes, error)) << c.What << ": " << error;
    EXPECT_EQ(FilesOf(folder), c.Merged) << c.What;
  }
}

}  // namespace
