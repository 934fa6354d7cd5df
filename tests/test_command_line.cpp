// The command line, as a table of what a player may type: every good line gives the run
// it asks for, and every bad one is refused with one line that names what is wrong,
// before anything starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "files/player_settings.h"
#include "highscores/high_score_table.h"
#include "shell/command_line.h"
#include "tests/environment_test_support.h"

namespace {

// A command line that must parse. It holds the action it asks for, the recording it names, and the
// settings ApplyTo leaves on fresh defaults.
struct TGoodLine {
  const char* Name;
  std::vector<std::string> Arguments;
  TCommandLine::TAction Action;
  // What the run plays with when the settings file holds the defaults.
  TPlayerSettings Settings;
  std::string Recording;
};

// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const TGoodLine& c, std::ostream* os) { *os << c.Name; }

// Builds default settings and applies one captureless lambda to them, so each table entry states
// only what differs from the defaults.
TPlayerSettings With(void (*change)(TPlayerSettings&)) {
  TPlayerSettings settings;
  change(settings);
  return settings;
}

class GoodCommandLine : public ::testing::TestWithParam<TGoodLine> {};

// Parsing must succeed with an empty error. The line's effect is then measured by applying it to
// fresh defaults and comparing the whole settings value.
TEST_P(GoodCommandLine, AsksForItsRun) {
  const TGoodLine& c = GetParam();
  std::string error;
  const std::optional<TCommandLine> line = ParseCommandLine(c.Arguments, error);
  // ASSERT stops the test before an empty optional is dereferenced, and prints the parser's error.
  ASSERT_TRUE(line) << error;
  EXPECT_EQ(error, "");
  EXPECT_EQ(line->Action, c.Action);
  EXPECT_EQ(line->Recording, c.Recording);
  TPlayerSettings settings;
  line->ApplyTo(settings);
  EXPECT_EQ(settings, c.Settings);
}

using enum TCommandLine::TAction;

// Help wins over version, version over list, and list over play. Even then the --play file is
// still recorded, as "HelpWinsOverPlay" keeps game.mvrec. Entries expecting {}, such as
// --fullscreen and --volume 100, show that those values are the defaults. Of two repeated options
// the last counts. A value may follow as its own argument or after "=", and a --play file may
// begin with a dash.
INSTANTIATE_TEST_SUITE_P(
    , GoodCommandLine,
    ::testing::Values(
        TGoodLine{"Nothing", {}, PlayTheGame, {}, ""}, TGoodLine{"Help", {"--help"}, ShowHelp, {}, ""},
        TGoodLine{"Version", {"--version"}, ShowVersion, {}, ""},
        TGoodLine{"HelpWinsOverVersion", {"--version", "--help"}, ShowHelp, {}, ""},
        TGoodLine{"HelpWinsOverPlay", {"--play", "game.mvrec", "--help"}, ShowHelp, {}, "game.mvrec"},
        TGoodLine{"List", {"--list"}, ListRecordings, {}, ""},
        TGoodLine{"ListWinsOverPlay", {"--play", "game.mvrec", "--list"}, ListRecordings, {}, "game.mvrec"},
        TGoodLine{"VersionWinsOverList", {"--list", "--version"}, ShowVersion, {}, ""},
        TGoodLine{"HelpWinsOverList", {"--list", "--help"}, ShowHelp, {}, ""},
        TGoodLine{"Window", {"--window"}, PlayTheGame, With([](TPlayerSettings& s) { s.FullScreen = false; }), ""},
        TGoodLine{"FullScreen", {"--fullscreen"}, PlayTheGame, {}, ""},
        TGoodLine{"WindowThenFullScreenTheLastCounts", {"--window", "--fullscreen"}, PlayTheGame, {}, ""},
        TGoodLine{"FullScreenThenWindowTheLastCounts",
                  {"--fullscreen", "--window"},
                  PlayTheGame,
                  With([](TPlayerSettings& s) { s.FullScreen = false; }),
                  ""},
        TGoodLine{"ScaleSmooth",
                  {"--scale", "smooth"},
                  PlayTheGame,
                  With([](TPlayerSettings& s) { s.Scale = TScaleChoice::Smooth; }),
                  ""},
        TGoodLine{"ScaleWithEquals",
                  {"--scale=pixel"},
                  PlayTheGame,
                  With([](TPlayerSettings& s) { s.Scale = TScaleChoice::Pixel; }),
                  ""},
        TGoodLine{"VolumeNone", {"--volume", "0"}, PlayTheGame, With([](TPlayerSettings& s) { s.Volume = 0; }), ""},
        TGoodLine{"VolumeFull", {"--volume", "100"}, PlayTheGame, {}, ""},
        TGoodLine{"VolumeTwiceTheLastCounts",
                  {"--volume", "20", "--volume=35"},
                  PlayTheGame,
                  With([](TPlayerSettings& s) { s.Volume = 35; }),
                  ""},
        TGoodLine{"Mute", {"--mute"}, PlayTheGame, With([](TPlayerSettings& s) { s.Muted = true; }), ""},
        TGoodLine{"SpeedSlowest", {"--speed", "50"}, PlayTheGame, With([](TPlayerSettings& s) { s.Speed = 50; }), ""},
        TGoodLine{"SpeedWithEquals", {"--speed=75"}, PlayTheGame, With([](TPlayerSettings& s) { s.Speed = 75; }), ""},
        TGoodLine{"Hall",
                  {"--hall", "https://hall.example.org/"},
                  PlayTheGame,
                  With([](TPlayerSettings& s) { s.Hall = "https://hall.example.org/"; }),
                  ""},
        TGoodLine{"Play", {"--play", "game.mvrec"}, WatchARecording, {}, "game.mvrec"},
        TGoodLine{"PlayAFileNamedWithADash", {"--play", "-odd.mvrec"}, WatchARecording, {}, "-odd.mvrec"},
        TGoodLine{"PlayWithOptions",
                  {"--window", "--play=game.mvrec", "--mute", "--volume", "40"},
                  WatchARecording,
                  With([](TPlayerSettings& s) {
                    // Options placed around --play still change the settings while a recording is
                    // watched.
                    s.FullScreen = false;
                    s.Muted = true;
                    s.Volume = 40;
                  }),
                  "game.mvrec"}),
    [](const ::testing::TestParamInfo<TGoodLine>& test) { return std::string(test.param.Name); });

// A command line that must be refused, with the exact one-line error it gives.
struct TBadLine {
  const char* Name;
  std::vector<std::string> Arguments;
  std::string Error;
};

void PrintTo(const TBadLine& c, std::ostream* os) { *os << c.Name; }

class BadCommandLine : public ::testing::TestWithParam<TBadLine> {};

// A refused line must give no command line, the expected error, and an error with no line break in
// it.
TEST_P(BadCommandLine, IsRefusedInOneLine) {
  const TBadLine& c = GetParam();
  std::string error;
  EXPECT_FALSE(ParseCommandLine(c.Arguments, error));
  EXPECT_EQ(error, c.Error);
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

// The "=" form reports only the option's name, as in "unknown option --colour". --volume followed
// by --mute counts as a missing value, though --play takes -odd.mvrec as its file. --scale is
// case-sensitive. A second --play is refused, naming the second file. An error after --help is
// still refused. A control character in a value is echoed escaped, as \x1B, not raw.
INSTANTIATE_TEST_SUITE_P(
    , BadCommandLine,
    ::testing::Values(
        TBadLine{"UnknownOption", {"--fast"}, "unknown option --fast"},
        TBadLine{"UnknownOptionWithAValue", {"--colour=red"}, "unknown option --colour"},
        TBadLine{"ShortOption", {"-h"}, "unknown option -h"},
        TBadLine{
            "AWordAlone", {"game.mvrec"}, "\"game.mvrec\" is not an option (a recording is watched with --play FILE)"},
        TBadLine{"VolumeTooLoud", {"--volume", "101"}, "--volume 101: the volume is a whole number from 0 to 100"},
        TBadLine{"VolumeBelowNothing", {"--volume", "-1"}, "--volume -1: the volume is a whole number from 0 to 100"},
        TBadLine{"VolumeInPerCent", {"--volume", "50%"}, "--volume 50%: the volume is a whole number from 0 to 100"},
        TBadLine{"VolumeWithAFraction", {"--volume=7.5"}, "--volume 7.5: the volume is a whole number from 0 to 100"},
        TBadLine{"VolumeMissingAtTheEnd",
                 {"--volume"},
                 "--volume needs a value: the volume is a whole number from 0 to 100"},
        TBadLine{"VolumeMissingBeforeAnotherOption",
                 {"--volume", "--mute"},
                 "--volume needs a value: the volume is a whole number from 0 to 100"},
        TBadLine{"VolumeEmpty", {"--volume="}, "--volume needs a value: the volume is a whole number from 0 to 100"},
        TBadLine{
            "SpeedTooSlow", {"--speed", "49"}, "--speed 49: the speed is a whole number of per cent from 50 to 100"},
        TBadLine{
            "SpeedTooFast", {"--speed", "101"}, "--speed 101: the speed is a whole number of per cent from 50 to 100"},
        TBadLine{"SpeedMissing",
                 {"--speed"},
                 "--speed needs a value: the speed is a whole number of per cent from 50 to 100"},
        TBadLine{"ScaleBig", {"--scale", "big"}, "--scale big: the scaling is crisp, smooth or pixel"},
        TBadLine{"ScaleInCapitals", {"--scale", "Crisp"}, "--scale Crisp: the scaling is crisp, smooth or pixel"},
        TBadLine{"ScaleMissing", {"--scale"}, "--scale needs a value: the scaling is crisp, smooth or pixel"},
        TBadLine{"PlayMissing", {"--play"}, "--play needs a value"},
        TBadLine{"HallOfAnotherKind",
                 {"--hall", "file:///etc/passwd"},
                 "--hall file:///etc/passwd: a hall's address begins with http:// or https://"},
        TBadLine{"HallWithAQuery",
                 {"--hall=http://hall.example.org/?x=1"},
                 "--hall http://hall.example.org/?x=1: a hall's address is a plain web address, with no query or "
                 "fragment"},
        TBadLine{"PlayTwice",
                 {"--play", "a.mvrec", "--play", "b.mvrec"},
                 "--play b.mvrec: only one recording can be watched at a time"},
        TBadLine{"AFlagWithAValue", {"--mute=yes"}, "--mute takes no value"},
        TBadLine{"AMistakeAfterHelp", {"--help", "--bogus"}, "unknown option --bogus"},
        TBadLine{"AControlCharacterIsNotEchoed",
                 {"--volume", "9\x1b[2J"},
                 "--volume 9\\x1B[2J: the volume is a whole number from 0 to 100"}),
    [](const ::testing::TestParamInfo<TBadLine>& test) { return std::string(test.param.Name); });

// A choice on the command line wins over the settings file; what it does not name stays
// as the file has it.
TEST(CommandLine, WinsOverTheSettingsFileOnlyForWhatItNames) {
  // Settings as the file would give them, with fullscreen, volume, speed and hall all away from
  // their defaults.
  TPlayerSettings fromFile;
  fromFile.FullScreen = false;
  fromFile.Volume = 30;
  fromFile.Speed = 60;
  fromFile.Hall = "https://hall.example.org/";
  std::string error;
  // The line names only the volume and the scale, so only those two may change.
  const auto line = ParseCommandLine({"--volume", "80", "--scale", "pixel"}, error);
  ASSERT_TRUE(line) << error;
  line->ApplyTo(fromFile);
  // FullScreen stays false because neither --window nor --fullscreen appears on the line.
  EXPECT_FALSE(fromFile.FullScreen);
  EXPECT_EQ(fromFile.Volume, 80);
  EXPECT_EQ(fromFile.Scale, TScaleChoice::Pixel);
  EXPECT_EQ(fromFile.Speed, 60);
  EXPECT_FALSE(fromFile.Muted);
  EXPECT_EQ(fromFile.Hall, "https://hall.example.org/");
  // "none" sends nowhere for this run, whatever the file says.
  const auto noHall = ParseCommandLine({"--hall", "none"}, error);
  ASSERT_TRUE(noHall) << error;
  noHall->ApplyTo(fromFile);
  EXPECT_EQ(fromFile.Hall, "");
}

// Every option must appear in the help, and the help must begin with the usage text up to its
// "Try" line. The usage may hold at most three line breaks, and the version text is exact.
TEST(CommandLine, HelpNamesEveryOptionAndTheUsageIsShort) {
  for (const char* option : {"--fullscreen", "--window", "--scale", "--volume", "--mute", "--speed", "--play", "--list",
                             "--scores", "--hall", "--help", "--version"}) {
    EXPECT_NE(HelpText().find(option), std::string::npos) << option;
  }
  const std::string usage = UsageText();
  // If the usage had no "Try", find would return npos and substr would take the whole usage.
  EXPECT_TRUE(HelpText().starts_with(usage.substr(0, usage.find("Try"))));
  EXPECT_LE(std::count(usage.begin(), usage.end(), '\n'), 3);
  EXPECT_EQ(VersionText(), "marovane 1.2");
}

// The table is the player's, in the data folder, whatever folder the game starts in (the
// launcher once moved into that folder to find it; the game now looks there itself), or
// the one in the folder --scores names.
TEST(HighScoreFileOfTheRun, IsInTheDataFolderOrWhereScoresSays) {
  // DataHome and Home use std::nullopt for a variable that is unset, which is distinct from one
  // set to an empty string.
  struct TCase {
    const char* Name;
    std::optional<std::string> DataHome, Home;
    std::vector<std::string> Arguments;
    std::string File;
  };
  // Taken before the cases run, because a relative --scores folder is expected to resolve against
  // the current folder.
  const std::string cwd = std::filesystem::current_path().string();
  // The data-home variable is used only when it is absolute. When it is unset, empty or relative,
  // the path falls back to HOME/.local/share. Either value is joined as written, with no trimming
  // or quoting, so a trailing newline stays in the path. With neither variable set the file is "".
  // --scores overrides both, even with no home, and a relative --scores folder is made absolute.
  const TCase cases[] = {
      {"data home unset", std::nullopt, "/home/ann", {}, "/home/ann/.local/share/marovane/MV_Highscore.mv"},
      {"data home empty", "", "/home/ann", {}, "/home/ann/.local/share/marovane/MV_Highscore.mv"},
      {"data home relative", "data", "/home/ann", {}, "/home/ann/.local/share/marovane/MV_Highscore.mv"},
      {"data home absolute", "/data", "/home/ann", {}, "/data/marovane/MV_Highscore.mv"},
      {"odd characters",
       "/-n d a t a $HOME `id` \"q\" 'q' \\ *",
       "/home/ann",
       {},
       "/-n d a t a $HOME `id` \"q\" 'q' \\ */marovane/MV_Highscore.mv"},
      {"a line break at its end", "/data\n", "/home/ann", {}, "/data\n/marovane/MV_Highscore.mv"},
      {"a home with spaces and a leading dash",
       std::nullopt,
       "/-home of a player",
       {},
       "/-home of a player/.local/share/marovane/MV_Highscore.mv"},
      {"no home at all", std::nullopt, std::nullopt, {}, ""},
      {"--scores, absolute", "/data", "/home/ann", {"--scores", "/srv/games"}, "/srv/games/MV_Highscore.mv"},
      {"--scores=, relative", "/data", "/home/ann", {"--scores=club"}, cwd + "/club/MV_Highscore.mv"},
      {"--scores with no home", std::nullopt, std::nullopt, {"--scores", "/srv/games"}, "/srv/games/MV_Highscore.mv"},
  };
  for (const TCase& c : cases) {
    // Labels any failure with the case's name, since all cases share one test.
    SCOPED_TRACE(c.Name);
    // Each case gets a new environment object, and both variables are set for every case.
    TScopedEnvironment environment;
    environment.Set("XDG_DATA_HOME", c.DataHome);
    environment.Set("HOME", c.Home);
    std::string error;
    const std::optional<TCommandLine> line = ParseCommandLine(c.Arguments, error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(HighScoreFileOf(*line), c.File);
  }
}

}  // namespace
