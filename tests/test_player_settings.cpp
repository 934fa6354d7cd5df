// The player's settings file: what each line gives, which lines are refused and why
// (the rest still counting), how one setting the player changes is written back with
// the rest of the file left as it was, where the file lives, and what happens when it
// cannot be read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "files/player_settings.h"
#include "tests/environment_test_support.h"
#include "tests/shell_test_support.h"

namespace fs = std::filesystem;

namespace {

TPlayerSettings With(void (*change)(TPlayerSettings&)) {
  TPlayerSettings settings;
  change(settings);
  return settings;
}

struct TTextCase {
  const char* Name;
  std::string Text;
  TPlayerSettings Settings;
  std::vector<TSettingsProblem> Problems;
};

void PrintTo(const TTextCase& c, std::ostream* os) { *os << c.Name; }

class SettingsText : public ::testing::TestWithParam<TTextCase> {};

TEST_P(SettingsText, GivesItsSettingsAndNamesItsBadLines) {
  const TTextCase& c = GetParam();
  TPlayerSettings settings;
  const std::vector<TSettingsProblem> problems = ReadSettingsText(c.Text, settings);
  EXPECT_EQ(settings, c.Settings);
  ASSERT_EQ(problems.size(), c.Problems.size());
  for (size_t i = 0; i < problems.size(); ++i) {
    EXPECT_EQ(problems[i].Line, c.Problems[i].Line);
    EXPECT_EQ(problems[i].Text, c.Problems[i].Text);
    EXPECT_EQ(problems[i].Why, c.Problems[i].Why);
  }
}

const std::string NoSuchSetting =
    "no such setting (there are fullscreen, scale, volume, mute, speed, hall, and key. and pad. bindings)";

INSTANTIATE_TEST_SUITE_P(
    , SettingsText,
    ::testing::Values(
        TTextCase{"Empty", "", {}, {}},
        TTextCase{"CommentsAndBlankLines", "# my settings\n\n   \n\t# more\n#volume = 3\n", {}, {}},
        TTextCase{"EverySetting",
                  "fullscreen = no\nscale = pixel\nvolume = 35\nmute = yes\nspeed = 70\n",
                  With([](TPlayerSettings& s) {
                    s.FullScreen = false;
                    s.Scale = TScaleChoice::Pixel;
                    s.Volume = 35;
                    s.Muted = true;
                    s.Speed = 70;
                  }),
                  {}},
        TTextCase{"BlanksAroundOrNone",
                  "volume=35\n  speed\t=\t60  \n",
                  With([](TPlayerSettings& s) {
                    s.Volume = 35;
                    s.Speed = 60;
                  }),
                  {}},
        TTextCase{
            "ACommentAfterTheValue", "volume = 35  # evenings\n", With([](TPlayerSettings& s) { s.Volume = 35; }), {}},
        TTextCase{"WindowsLineEnds",
                  "mute = yes\r\nscale = smooth\r\n",
                  With([](TPlayerSettings& s) {
                    s.Muted = true;
                    s.Scale = TScaleChoice::Smooth;
                  }),
                  {}},
        TTextCase{"NoLineEndAtTheEnd", "speed = 50", With([](TPlayerSettings& s) { s.Speed = 50; }), {}},
        TTextCase{"OtherWaysToSayYesAndNo",
                  "mute = on\nfullscreen = false\n",
                  With([](TPlayerSettings& s) {
                    s.Muted = true;
                    s.FullScreen = false;
                  }),
                  {}},
        TTextCase{
            "TwiceTheLastCounts", "volume = 10\nvolume = 90\n", With([](TPlayerSettings& s) { s.Volume = 90; }), {}},
        TTextCase{"ABadValueIsIgnoredAndTheRestCounts",
                  "volume = loud\nmute = yes\n",
                  With([](TPlayerSettings& s) { s.Muted = true; }),
                  {{1, "volume = loud", "volume is a whole number from 0 to 100"}}},
        TTextCase{"ABadLineKeepsTheGoodValueBeforeIt",
                  "volume = 40\nvolume = 140\n",
                  With([](TPlayerSettings& s) { s.Volume = 40; }),
                  {{2, "volume = 140", "volume is a whole number from 0 to 100"}}},
        TTextCase{"SpeedTooSlow", "speed = 49\n", {}, {{1, "speed = 49", "speed is a whole number from 50 to 100"}}},
        TTextCase{"AHall",
                  "hall = https://hall.example.org/marovane\n",
                  With([](TPlayerSettings& s) { s.Hall = "https://hall.example.org/marovane"; }),
                  {}},
        TTextCase{"AHallTakenBackByNone", "hall = http://127.0.0.1:8080\nhall = none\n", {}, {}},
        TTextCase{"AHallOfAnotherKind",
                  "hall = ftp://hall.example.org/\n",
                  {},
                  {{1, "hall = ftp://hall.example.org/", "a hall's address begins with http:// or https://"}}},
        TTextCase{
            "AHallWithAPassword",
            "hall = https://me:secret@hall.example.org/\n",
            {},
            {{1, "hall = https://me:secret@hall.example.org/", "a hall's address holds no user name or password"}}},
        TTextCase{"ScaleUnknown", "scale = big\n", {}, {{1, "scale = big", "scale is crisp, smooth or pixel"}}},
        TTextCase{
            "FullScreenUnknown", "fullscreen = maybe\n", {}, {{1, "fullscreen = maybe", "fullscreen is yes or no"}}},
        TTextCase{"MuteUnknown", "mute = 1\n", {}, {{1, "mute = 1", "mute is yes or no"}}},
        TTextCase{"AValueMissing", "volume =\n", {}, {{1, "volume =", "volume is a whole number from 0 to 100"}}},
        TTextCase{"NoEquals", "\n\nvolume 40\n", {}, {{3, "volume 40", "not \"setting = value\""}}},
        TTextCase{"UnknownSetting", "colour = red\n", {}, {{1, "colour = red", NoSuchSetting}}},
        TTextCase{"SettingsAreLowerCase", "Volume = 40\n", {}, {{1, "Volume = 40", NoSuchSetting}}},
        TTextCase{"ControlCharactersAreNotEchoed",
                  "volume = \x1b[2J\n",
                  {},
                  {{1, "volume = \\x1B[2J", "volume is a whole number from 0 to 100"}}},
        TTextCase{"ALongLineIsCut",
                  "volume = " + std::string(200, '9') + "\n",
                  {},
                  {{1, "volume = " + std::string(51, '9') + "...", "volume is a whole number from 0 to 100"}}}),
    [](const ::testing::TestParamInfo<TTextCase>& test) { return std::string(test.param.Name); });

struct TRewriteCase {
  const char* Name;
  std::string Text;
  TSetting Which;
  std::string Written;
};

void PrintTo(const TRewriteCase& c, std::ostream* os) { *os << c.Name; }

class OneSettingWritten : public ::testing::TestWithParam<TRewriteCase> {};

// The player's settings of the run: the volume at 80, muted, in a window.
TPlayerSettings TheRun() {
  return With([](TPlayerSettings& s) {
    s.Volume = 80;
    s.Muted = true;
    s.FullScreen = false;
  });
}

TEST_P(OneSettingWritten, LeavesTheRestAsItWas) {
  const TRewriteCase& c = GetParam();
  EXPECT_EQ(SettingsTextWith(c.Text, c.Which, TheRun()), c.Written);
}

INSTANTIATE_TEST_SUITE_P(
    , OneSettingWritten,
    ::testing::Values(TRewriteCase{"ReplacedWhereItStands", "# mine\nvolume = 30\nspeed = 60\n", TSetting::Volume,
                                   "# mine\nvolume = 80\nspeed = 60\n"},
                      TRewriteCase{"AddedAtTheEnd", "speed = 60\n", TSetting::Muted, "speed = 60\nmute = yes\n"},
                      TRewriteCase{"AddedAfterALastLineWithoutItsEnd", "speed = 60", TSetting::FullScreen,
                                   "speed = 60\nfullscreen = no\n"},
                      TRewriteCase{"TheLastOfTwoIsReplaced", "volume = 10\nvolume = 20\n", TSetting::Volume,
                                   "volume = 10\nvolume = 80\n"},
                      TRewriteCase{"ItsCommentStays", "volume = 30   # evenings\n", TSetting::Volume,
                                   "volume = 80  # evenings\n"},
                      TRewriteCase{"AWindowsLineEndStays", "volume = 30\r\nspeed = 60\r\n", TSetting::Volume,
                                   "volume = 80\r\nspeed = 60\r\n"},
                      TRewriteCase{"ABadLineOfItIsMended", "volume = loud\n", TSetting::Volume, "volume = 80\n"},
                      TRewriteCase{"OtherBadLinesStay", "colour = red\nvolume 3\n", TSetting::Volume,
                                   "colour = red\nvolume 3\nvolume = 80\n"}),
    [](const ::testing::TestParamInfo<TRewriteCase>& test) { return std::string(test.param.Name); });

TEST(SettingsTextWritten, ExplainsItselfInANewFileAndReadsBack) {
  const std::string text = SettingsTextWith("", TSetting::Volume, TheRun());
  std::istringstream lines(text);
  std::string line, last;
  int32_t comments = 0;
  while (std::getline(lines, line)) {
    if (line.starts_with("#")) ++comments;
    last = line;
  }
  EXPECT_GE(comments, 5);
  EXPECT_EQ(last, "volume = 80");
  for (const char* name : {"fullscreen", "scale", "volume", "mute", "speed", "hall"}) {
    EXPECT_NE(text.find(std::string("#   ") + name + " = "), std::string::npos) << name;
  }
  TPlayerSettings read;
  EXPECT_TRUE(ReadSettingsText(text, read).empty());
  EXPECT_EQ(read, With([](TPlayerSettings& s) { s.Volume = 80; }));
}

TEST(SettingsTextWritten, ReadsBackEverySetting) {
  const TPlayerSettings odd = With([](TPlayerSettings& s) {
    s.FullScreen = false;
    s.Scale = TScaleChoice::Smooth;
    s.Volume = 0;
    s.Muted = true;
    s.Speed = 55;
    s.Hall = "http://127.0.0.1:8080/hall";
  });
  std::string text;
  for (const TSetting which :
       {TSetting::FullScreen, TSetting::Scale, TSetting::Volume, TSetting::Muted, TSetting::Speed, TSetting::Hall})
    text = SettingsTextWith(text, which, odd);
  TPlayerSettings read;
  EXPECT_TRUE(ReadSettingsText(text, read).empty());
  EXPECT_EQ(read, odd);
}

TEST(SettingsFilePath, FollowsTheConfigHome) {
  struct TCase {
    std::optional<std::string> Config, Home;
    std::string Path;
  };
  for (const TCase& c : std::vector<TCase>{
           {"/x/config", "/x/home", "/x/config/marovane/marovane.conf"},
           {std::nullopt, "/x/home", "/x/home/.config/marovane/marovane.conf"},
           {"", "/x/home", "/x/home/.config/marovane/marovane.conf"},
           // The XDG rules ignore a relative path.
           {"config", "/x/home", "/x/home/.config/marovane/marovane.conf"},
           {std::nullopt, std::nullopt, ""},
           {std::nullopt, "home", ""},
           {"/x/config", std::nullopt, "/x/config/marovane/marovane.conf"},
       }) {
    TScopedEnvironment environment;
    environment.Set("XDG_CONFIG_HOME", c.Config);
    environment.Set("HOME", c.Home);
    EXPECT_EQ(SettingsFilePath(), c.Path) << c.Config.value_or("(none)") << " " << c.Home.value_or("(none)");
  }
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

class SettingsFile : public ::testing::Test {
 protected:
  TScratchFolder Folder;
  fs::path Path = Folder.Path() / "config" / "marovane" / "marovane.conf";
  TSettingsFile File{Path.string()};
  std::vector<std::string> Told;

  TPlayerSettings Load() {
    TPlayerSettings settings;
    File.Load(settings, [this](const std::string& line) { Told.push_back(line); });
    return settings;
  }
};

TEST_F(SettingsFile, MissingIsNoFault) {
  EXPECT_EQ(Load(), TPlayerSettings());
  EXPECT_TRUE(Told.empty());
}

TEST_F(SettingsFile, EachBadLineIsToldOnceAndTheRestCounts) {
  WriteText(Path, "volume = 40\nvolume = much\nspeed = 20\nmute = yes\n");
  EXPECT_EQ(Load(), With([](TPlayerSettings& s) {
              s.Volume = 40;
              s.Muted = true;
            }));
  EXPECT_EQ(Told, (std::vector<std::string>{
                      "marovane: " + Path.string() +
                          ":2: \"volume = much\": volume is a whole number from 0 to 100; the line is ignored",
                      "marovane: " + Path.string() +
                          ":3: \"speed = 20\": speed is a whole number from 50 to 100; the line is ignored",
                  }));
}

struct TUnreadableCase {
  const char* Name;
  void (*Make)(const fs::path& path);
  bool NeedsRightsDropped;
  const char* Why;
};

void PrintTo(const TUnreadableCase& c, std::ostream* os) { *os << c.Name; }

class UnreadableSettingsFile : public SettingsFile, public ::testing::WithParamInterface<TUnreadableCase> {};

TEST_P(UnreadableSettingsFile, IsToldOnceUsesTheDefaultsAndIsNeverWrittenOver) {
  const TUnreadableCase& c = GetParam();
  c.Make(Path);
  std::optional<TWithoutRootRights> withoutRoot;
  if (c.NeedsRightsDropped) {
    withoutRoot.emplace();
    if (!withoutRoot->Effective()) GTEST_SKIP() << "cannot give up root's rights";
  }
  EXPECT_EQ(Load(), TPlayerSettings());
  ASSERT_EQ(Told.size(), 1u);
  EXPECT_EQ(Told[0],
            "marovane: cannot read the settings in " + Path.string() + " (" + c.Why + "); the defaults are used");

  std::string error;
  EXPECT_FALSE(File.Remember(TSetting::Volume, TheRun(), error));
  EXPECT_NE(error.find("left as it is"), std::string::npos) << error;
  withoutRoot.reset();
  EXPECT_TRUE(fs::is_directory(Path) || ReadText(Path).starts_with("volume = 5")) << "written over";
}

INSTANTIATE_TEST_SUITE_P(
    , UnreadableSettingsFile,
    ::testing::Values(TUnreadableCase{"AFolderInItsPlace", [](const fs::path& path) { fs::create_directories(path); },
                                      false, "not a file"},
                      TUnreadableCase{"NoRightToReadIt",
                                      [](const fs::path& path) {
                                        WriteText(path, "volume = 5\n");
                                        fs::permissions(path, fs::perms::none);
                                        fs::permissions(path.parent_path(), fs::perms(0777));
                                      },
                                      true, "Permission denied"},
                      TUnreadableCase{
                          "TooLarge",
                          [](const fs::path& path) { WriteText(path, "volume = 5\n" + std::string(100 * 1024, '#')); },
                          false, "too large to be settings"}),
    [](const ::testing::TestParamInfo<TUnreadableCase>& test) { return std::string(test.param.Name); });

TEST_F(SettingsFile, ASettingIsKeptInFoldersMadePrivate) {
  std::string error;
  ASSERT_TRUE(File.Remember(TSetting::Muted, TheRun(), error)) << error;
  EXPECT_EQ(ModeOf(Folder.Path() / "config"), 0700u);
  EXPECT_EQ(ModeOf(Path.parent_path()), 0700u);
  EXPECT_EQ(Load(), With([](TPlayerSettings& s) { s.Muted = true; }))
      << "only the setting changed is written, not the rest of the run's";
  EXPECT_EQ(Folder.Names().size(), 1u);
  EXPECT_EQ(std::distance(fs::directory_iterator(Path.parent_path()), fs::directory_iterator()), 1)
      << "no temporary file left behind";
}

TEST_F(SettingsFile, TheRestOfTheFileAndItsRightsStay) {
  WriteText(Path, "# mine\nspeed = 60\nvolume = 30\n");
  fs::permissions(Path, fs::perms(0640));
  std::string error;
  ASSERT_TRUE(File.Remember(TSetting::Volume, TheRun(), error)) << error;
  EXPECT_EQ(ReadText(Path), "# mine\nspeed = 60\nvolume = 80\n");
  EXPECT_EQ(ModeOf(Path), 0640u);
}

TEST_F(SettingsFile, ALinkedFileIsWrittenWhereItLies) {
  const fs::path kept = Folder.Path() / "dotfiles" / "marovane.conf";
  WriteText(kept, "speed = 60\n");
  fs::create_directories(Path.parent_path());
  fs::create_symlink("../../dotfiles/marovane.conf", Path);
  std::string error;
  ASSERT_TRUE(File.Remember(TSetting::FullScreen, TheRun(), error)) << error;
  EXPECT_TRUE(fs::is_symlink(Path));
  EXPECT_EQ(ReadText(kept), "speed = 60\nfullscreen = no\n");
}

TEST_F(SettingsFile, WithoutAHomeNothingIsKept) {
  std::string error;
  EXPECT_FALSE(TSettingsFile("").Remember(TSetting::Volume, TheRun(), error));
  EXPECT_FALSE(error.empty());
}

// A file of many bad lines (something else written over it) is not quoted line by line:
// the first five are named, the rest counted in one line, and nothing of it reaches the
// terminal but plain characters.
TEST_F(SettingsFile, ManyBadLinesAreNamedFirstThenCounted) {
  std::string binary;
  std::mt19937 bytes(25);
  for (size_t i = 0; i < 60 * 1024; ++i) binary += char(bytes());
  std::string many;
  for (int32_t i = 0; i < 30000; ++i) many += "x\n";
  for (const std::string& text : {many, binary}) {
    SCOPED_TRACE(text.size());
    TPlayerSettings scratch;
    const size_t bad = ReadSettingsText(text, scratch).size();
    ASSERT_GT(bad, 5u);
    WriteText(Path, text);
    Told.clear();
    Load();
    ASSERT_EQ(Told.size(), 6u);
    EXPECT_EQ(Told.back(), "marovane: " + Path.string() + ": " + std::to_string(bad - 5) +
                               " more lines cannot be used either and are ignored");
    for (const std::string& line : Told) {
      EXPECT_LT(line.size(), 400u);
      EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) << line;
    }
  }
  EXPECT_EQ(ReadSettingsText(many, *std::make_unique<TPlayerSettings>()).size(), 30000u);
}

// A settings file the player made read-only is left as it is, as a read-only table is,
// even for root; the reason says so.
TEST_F(SettingsFile, AFileThePlayerMadeReadOnlyIsNeverWrittenOver) {
  WriteText(Path, "volume = 30\n");
  fs::permissions(Path, fs::perms(0444));
  std::string error;
  EXPECT_FALSE(File.Remember(TSetting::Volume, TheRun(), error));
  EXPECT_EQ(error, Path.string() + " is read-only, so it is left as it is");
  EXPECT_EQ(ReadText(Path), "volume = 30\n");
  EXPECT_EQ(ModeOf(Path), 0444u);
}

}  // namespace
