// A player's first start is the one without a settings file: the title shows a hint then,
// and the file is made afterwards, holding only the comments that explain it, so that
// the hint is shown once. A file that is there is never touched.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "files/player_settings.h"
#include "tests/shell_test_support.h"

namespace fs = std::filesystem;

namespace {

std::string TextOf(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(FirstStart, MakesAFileOfCommentsOnly) {
  TScratchFolder folder;
  const fs::path path = fs::path(folder.Path()) / "config" / "marovane" / "marovane.conf";
  const TSettingsFile file(path.string());
  EXPECT_FALSE(file.Exists());
  std::string error;
  ASSERT_TRUE(file.MakeIfMissing(error)) << error;
  EXPECT_TRUE(file.Exists());
  const std::string text = TextOf(path);
  EXPECT_NE(text.find("key.up = up k kp8"), std::string::npos) << "it tells of the bindings";
  TPlayerSettings settings;
  EXPECT_TRUE(ReadSettingsText(text, settings).empty());
  EXPECT_EQ(settings, TPlayerSettings{}) << "nothing but comments";
  struct stat info {};
  ASSERT_EQ(::stat(path.parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u) << "its folder is the player's alone";
}

TEST(FirstStart, LeavesAFileThatIsThereAsItIs) {
  TScratchFolder folder;
  const fs::path path = fs::path(folder.Path()) / "marovane.conf";
  std::ofstream(path) << "volume = 30\n";
  std::string error;
  EXPECT_TRUE(TSettingsFile(path.string()).MakeIfMissing(error)) << error;
  EXPECT_EQ(TextOf(path), "volume = 30\n");
}

TEST(FirstStart, SaysWhyAFileCannotBeMade) {
  TScratchFolder folder;
  const fs::path locked = fs::path(folder.Path()) / "locked";
  fs::create_directory(locked);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                              fs::perms::others_exec | fs::perms::group_read | fs::perms::group_exec);
  TWithoutRootRights notRoot;
  if (!notRoot.Effective()) GTEST_SKIP() << "root's rights could not be given up";
  std::string error;
  EXPECT_FALSE(TSettingsFile((locked / "marovane.conf").string()).MakeIfMissing(error));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  EXPECT_FALSE(TSettingsFile("").MakeIfMissing(error));
}

}  // namespace
