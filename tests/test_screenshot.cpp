// Pictures the player takes: where they go (the pictures folder as the environment or
// xdg-user-dirs name it), what they are called, that they hold exactly the game's
// picture, and that a picture never replaces one already there.
#include <gtest/gtest.h>
#include <time.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "components/surface.h"
#include "files/screenshot.h"
#include "tests/environment_test_support.h"
#include "tests/png_test_support.h"
#include "tests/shell_test_support.h"

namespace fs = std::filesystem;

namespace {

// A nullopt Folder means the text names no usable pictures folder.
struct TUserDirsCase {
  const char* Name;
  std::string Text;
  std::optional<std::string> Folder;
};

// The home is given as "/h". The cases show that $HOME is replaced only when it stands alone
// before a slash or at the end, that quoting and backslash escapes are undone, that relative paths
// and commented or differently named lines are ignored, and that the last matching line wins.
TEST(UserDirs, NameThePicturesFolder) {
  const std::string header =
      "# This file is written by xdg-user-dirs-update\n"
      "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n";
  for (const TUserDirsCase& c : std::vector<TUserDirsCase>{
           {"Usual", header + "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/h/Pictures"},
           {"Translated", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/h/Bilder"},
           {"Absolute", "XDG_PICTURES_DIR=\"/data/pics\"\n", "/data/pics"},
           {"TheHomeItself", "XDG_PICTURES_DIR=\"$HOME\"\n", "/h"},
           {"Escaped", "XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\" \\$x\"\n", "/h/My \"Pics\" $x"},
           {"Unquoted", "XDG_PICTURES_DIR=$HOME/Pics\n", "/h/Pics"},
           {"Indented", "  XDG_PICTURES_DIR=\"$HOME/Pics\"\r\n", "/h/Pics"},
           {"TheLastCounts", "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", "/h/B"},
           {"CommentedOut", "#XDG_PICTURES_DIR=\"$HOME/Pics\"\n", std::nullopt},
           {"Relative", "XDG_PICTURES_DIR=\"Pics\"\n", std::nullopt},
           {"AnotherVariable", "XDG_PICTURES_DIRS=\"$HOME/Pics\"\n", std::nullopt},
           {"NotTheHome", "XDG_PICTURES_DIR=\"$HOMEPICS\"\n", std::nullopt},
           {"OnlyOthers", header, std::nullopt},
           {"Empty", "", std::nullopt},
       }) {
    EXPECT_EQ(PicturesFolderFromUserDirs(c.Text, "/h"), c.Folder) << c.Name;
  }
}

struct TFolderCase {
  const char* Name;
  std::optional<std::string> Pictures, Home;
  bool UserDirsFile;   // XDG_CONFIG_HOME/user-dirs.dirs names <scratch>/Fotos
  std::string Folder;  // under the scratch folder when it begins with "~"
};

TEST(ScreenshotsFolder, IsThePicturesFolderOfTheGame) {
  TScratchFolder scratch;
  const std::string root = scratch.Path().string();
  // The user-dirs file lives in the scratch folder and is found only when XDG_CONFIG_HOME points
  // there.
  std::ofstream(scratch.Path() / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n";
  // An absolute XDG_PICTURES_DIR comes first, then the user-dirs file, then $HOME/Pictures.
  // Marovane is added in each case, and with neither home nor variable the result is empty.
  for (const TFolderCase& c : std::vector<TFolderCase>{
           {"FromTheEnvironment", "/p", "/h", true, "/p/Marovane"},
           {"FromUserDirs", std::nullopt, root, true, root + "/Fotos/Marovane"},
           {"ARelativeOneIsIgnored", "p", root, true, root + "/Fotos/Marovane"},
           {"ByDefault", std::nullopt, "/h", false, "/h/Pictures/Marovane"},
           {"NoHome", std::nullopt, std::nullopt, false, ""},
           {"NoHomeButTheEnvironment", "/p", std::nullopt, false, "/p/Marovane"},
       }) {
    // A fresh TScopedEnvironment for each case, so one case's variables do not reach the next.
    TScopedEnvironment environment;
    environment.Set("XDG_PICTURES_DIR", c.Pictures);
    environment.Set("HOME", c.Home);
    // Cases without the file point at a folder that does not exist, so no user-dirs file is found.
    environment.Set("XDG_CONFIG_HOME", c.UserDirsFile ? std::optional(root) : std::optional(root + "/none"));
    EXPECT_EQ(ScreenshotsFolder(), c.Folder) << c.Name;
  }
}

class Screenshots : public ::testing::Test {
 protected:
  void SetUp() override {
    // tzset makes the C library read the changed TZ. In UTC the file names in the tests below do
    // not depend on the machine.
    Environment.Set("TZ", "UTC");
    ::tzset();
    for (int32_t y = 0; y < Picture.Height(); ++y) {
      for (int32_t x = 0; x < Picture.Width(); ++x)
        Picture.SetPixel(x, y, Picture.ColorMatch(RGB(uint8_t(x * 7), uint8_t(y * 3), uint8_t(x ^ y))));
    }
  }
  // Last of all, once TZ is back as it was.
  struct TTimeZoneAgain {
    // Declared before Environment, so it is destroyed after it. tzset then reads TZ as Environment
    // has put it back.
    ~TTimeZoneAgain() { ::tzset(); }
  } TimeZoneAgain;
  TScopedEnvironment Environment;
  TScratchFolder Scratch;
  // The folder does not exist at the start; the save below creates it.
  std::string Folder = (Scratch.Path() / "pictures" / "Marovane").string();
  TDirectDrawSurface Picture{800, 600, 16};
  static constexpr int64_t When = 1'797'447'873;  // 2026-12-16 19:04:33 UTC
};

TEST_F(Screenshots, AreNamedByTheirSecond) {
  EXPECT_EQ(ScreenshotFileName(When), "marovane-2026-12-16_19-04-33.png");
  // A second argument adds "-2" before the extension; without it the name has no counter.
  EXPECT_EQ(ScreenshotFileName(When, 2), "marovane-2026-12-16_19-04-33-2.png");
  EXPECT_EQ(ScreenshotFileName(0), "marovane-1970-01-01_00-00-00.png");
}

// The PNG is read back and must have the surface's size and every pixel equal to it.
TEST_F(Screenshots, HoldExactlyTheGamesPicture) {
  std::string error;
  const auto path = SaveScreenshot(Picture, Folder, When, error);
  ASSERT_TRUE(path) << error;
  EXPECT_EQ(*path, Folder + "/marovane-2026-12-16_19-04-33.png");
  const auto png = ReadPng(*path);
  ASSERT_TRUE(png);
  EXPECT_EQ(png->Width, 800);
  EXPECT_EQ(png->Height, 600);
  EXPECT_EQ(PixelsDifferingFrom(*png, Picture), 0);
}

// A name that is taken moves the save to the next free number, "-2" and then "-3". The first file
// keeps its text, and exactly three files remain.
TEST_F(Screenshots, NeverReplaceAFileAlreadyThere) {
  fs::create_directories(Folder);
  std::ofstream(Folder + "/marovane-2026-12-16_19-04-33.png") << "the player's own";
  std::string error;
  EXPECT_EQ(SaveScreenshot(Picture, Folder, When, error), Folder + "/marovane-2026-12-16_19-04-33-2.png") << error;
  EXPECT_EQ(SaveScreenshot(Picture, Folder, When, error), Folder + "/marovane-2026-12-16_19-04-33-3.png") << error;
  std::ifstream kept(Folder + "/marovane-2026-12-16_19-04-33.png");
  std::string text;
  std::getline(kept, text);
  EXPECT_EQ(text, "the player's own");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(Folder)) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names.size(), 3u) << "no half-written file left behind";
}

TEST_F(Screenshots, AFolderThatCannotBeWrittenSaysWhy) {
  fs::create_directories(Folder);
  // 0555 leaves the folder readable but not writable.
  fs::permissions(Folder, fs::perms(0555));
  TWithoutRootRights withoutRoot;
  // Root ignores folder permissions, so the test runs only if it can give up root's rights.
  if (!withoutRoot.Effective()) GTEST_SKIP() << "cannot give up root's rights";
  std::string error;
  EXPECT_FALSE(SaveScreenshot(Picture, Folder, When, error));
  EXPECT_NE(error.find(Folder), std::string::npos) << error;
  // The error names the folder and stays on one line.
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

}  // namespace
