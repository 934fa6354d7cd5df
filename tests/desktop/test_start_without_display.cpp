// Start-up on a machine with no display: the game says so in one line and leaves before
// anything else wakes. The real game is run in a scratch folder, with an environment
// that names no display; and the SDL host is seen to find its display without waking
// the sound.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/sdl/sdl_host.h"
#include "shell/command_line.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct TRun {
  int Status = -1;
  std::string Output, Errors;
};

class StartWithoutDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "marovane-no-display-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    Root = fs::canonical(pattern);
    Game = Root / "game";
    fs::create_directories(Game);
    fs::create_directories(Root / "home");
  }

  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(Root, ignored);
  }

  // Runs the game from its own folder with a home, a PATH and `environment`, and nothing
  // else but the sanitizers' settings: no display, no SDL driver asked for.
  TRun RunGame(std::map<std::string, std::string> environment, const std::vector<std::string>& arguments = {}) {
    environment.emplace("HOME", (Root / "home").string());
    environment.emplace("PATH", "/usr/bin:/bin");
    for (char** setting = environ; *setting; ++setting) {
      const std::string text = *setting;
      const std::string name = text.substr(0, text.find('='));
      if (name.ends_with("SAN_OPTIONS")) environment.emplace(name, text.substr(name.size() + 1));
    }
    std::vector<std::string> settings;
    for (const auto& [name, value] : environment) settings.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& setting : settings) envp.push_back(setting.data());
    envp.push_back(nullptr);
    std::string program = MAROVANE_GAME;
    std::vector<std::string> words = arguments;
    std::vector<char*> argv{program.data()};
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    // What the game prints is kept outside its folder.
    const fs::path output = Root / "output", errors = Root / "errors";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, Game.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    TRun run;
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
      ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(error);
      return run;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Output = ReadFile(output);
    run.Errors = ReadFile(errors);
    return run;
  }

  fs::path Root, Game;
};

// Where a desktop session would keep its compositor's socket, if there were one: libwayland
// complains on standard error of a runtime folder that is not set or not absolute.
struct TRuntimeFolderCase {
  const char* Name;
  bool Set;       // XDG_RUNTIME_DIR is set
  bool Absolute;  // to an empty folder of its own, else to a relative name
};

void PrintTo(const TRuntimeFolderCase& c, std::ostream* os) { *os << c.Name; }

class NoDisplay : public StartWithoutDisplay, public ::testing::WithParamInterface<TRuntimeFolderCase> {};

TEST_P(NoDisplay, OneLineExitOneAndNothingTouched) {
  const TRuntimeFolderCase& c = GetParam();
  std::map<std::string, std::string> environment;
  if (c.Set && c.Absolute) {
    fs::create_directories(Root / "runtime");
    environment["XDG_RUNTIME_DIR"] = (Root / "runtime").string();
  } else if (c.Set) {
    environment["XDG_RUNTIME_DIR"] = "runtime";
  }

  const TRun run = RunGame(environment);

  EXPECT_EQ(run.Status, 1);
  EXPECT_TRUE(run.Errors.starts_with("marovane: ")) << run.Errors;
  EXPECT_EQ(run.Errors.find('\n'), run.Errors.size() - 1) << "one line, and nothing from the libraries:\n"
                                                          << run.Errors;
  EXPECT_EQ(run.Output, "");
  EXPECT_TRUE(fs::is_empty(Game)) << "no high-score file, nor anything else";
}

INSTANTIATE_TEST_SUITE_P(, NoDisplay,
                         ::testing::Values(TRuntimeFolderCase{"NoRuntimeFolder", false, false},
                                           TRuntimeFolderCase{"RelativeRuntimeFolder", true, false},
                                           TRuntimeFolderCase{"EmptyRuntimeFolder", true, true}),
                         [](const ::testing::TestParamInfo<TRuntimeFolderCase>& test) {
                           return std::string(test.param.Name);
                         });

// The command line through the game itself, where there is no display: --help and
// --version answer on standard output and end well; a mistake in the options, or a file
// to watch that is no recording, is one line on standard error (then the usage, for the
// options) and status 2. None of them opens a window, wakes the sound or touches a
// file: there is no display here, so a run that went on would say so instead.
struct TCommandCase {
  const char* Name;
  std::vector<std::string> Arguments;  // "RECORDING" stands for a file made by the case
  std::vector<uint8_t> Recording;
  int Status;
  std::string Output;     // exactly, or empty
  std::string ErrorLine;  // the first line on standard error, or empty for none
  bool UsageAfterTheError;
};

void PrintTo(const TCommandCase& c, std::ostream* os) { *os << c.Name; }

class CommandLineOfTheGame : public StartWithoutDisplay, public ::testing::WithParamInterface<TCommandCase> {};

TEST_P(CommandLineOfTheGame, AnswersWithoutADisplayAndStartsNothing) {
  const TCommandCase& c = GetParam();
  const fs::path recording = Root / "game.mvrec";
  std::ofstream(recording, std::ios::binary)
      .write(reinterpret_cast<const char*>(c.Recording.data()), std::streamsize(c.Recording.size()));
  std::vector<std::string> arguments = c.Arguments;
  for (std::string& word : arguments) {
    if (word == "RECORDING") word = recording.string();
  }
  std::string expectedError = c.ErrorLine;
  if (const size_t at = expectedError.find("RECORDING"); at != std::string::npos)
    expectedError.replace(at, 9, recording.string());

  const TRun run = RunGame({}, arguments);

  EXPECT_EQ(run.Status, c.Status);
  if (c.Output == "HELP") {
    EXPECT_EQ(run.Output, HelpText());
  } else {
    EXPECT_EQ(run.Output, c.Output);
  }
  if (expectedError.empty()) {
    EXPECT_EQ(run.Errors, "");
  } else {
    const std::string firstLine = run.Errors.substr(0, run.Errors.find('\n') + 1);
    if (expectedError.ends_with("...")) {
      EXPECT_TRUE(firstLine.starts_with(expectedError.substr(0, expectedError.size() - 3))) << firstLine;
    } else {
      EXPECT_EQ(firstLine, expectedError + "\n");
    }
    EXPECT_EQ(run.Errors.substr(firstLine.size()), c.UsageAfterTheError ? UsageText() : "") << run.Errors;
  }
  EXPECT_TRUE(fs::is_empty(Game)) << "no high-score file, nor anything else";
  EXPECT_TRUE(fs::is_empty(Root / "home")) << "no settings, no recording";
}

const std::string VolumeError = "marovane: --volume 101: the volume is a whole number from 0 to 100";
const std::vector<uint8_t> Magic = {'M', 'V', 'R', 'E', 'C', '\r', '\n', 0x1A};

std::vector<uint8_t> Followed(std::vector<uint8_t> bytes, const std::vector<uint8_t>& more) {
  bytes.insert(bytes.end(), more.begin(), more.end());
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    , CommandLineOfTheGame,
    ::testing::Values(
        TCommandCase{"Version", {"--version"}, {}, 0, std::string("marovane ") + MAROVANE_VERSION + "\n", "", false},
        TCommandCase{"Help", {"--help"}, {}, 0, "HELP", "", false},
        TCommandCase{"HelpWithOtherOptions", {"--window", "--help", "--volume", "3"}, {}, 0, "HELP", "", false},
        TCommandCase{"UnknownOption", {"--bogus"}, {}, 2, "", "marovane: unknown option --bogus", true},
        TCommandCase{"VolumeTooLoud", {"--volume", "101"}, {}, 2, "", VolumeError, true},
        TCommandCase{"SpeedTooSlow",
                     {"--speed", "49"},
                     {},
                     2,
                     "",
                     "marovane: --speed 49: the speed is a whole number of per cent from 50 to 100",
                     true},
        TCommandCase{"ScaleBig",
                     {"--scale", "big"},
                     {},
                     2,
                     "",
                     "marovane: --scale big: the scaling is crisp, smooth or pixel",
                     true},
        TCommandCase{"AValueMissing",
                     {"--window", "--volume"},
                     {},
                     2,
                     "",
                     "marovane: --volume needs a value: the volume is a whole number from 0 to 100",
                     true},
        TCommandCase{"AMistakeAfterGoodOptions",
                     {"--window", "--fullscreen", "--mute", "--volume=101"},
                     {},
                     2,
                     "",
                     VolumeError,
                     true},
        TCommandCase{"NothingToWatch", {"--play"}, {}, 2, "", "marovane: --play needs a value", true},
        TCommandCase{"NoSuchRecording",
                     {"--play", "/nonexistent/game.mvrec"},
                     {},
                     2,
                     "",
                     "marovane: /nonexistent/game.mvrec: cannot read it: No such file or directory",
                     false},
        TCommandCase{"AnEmptyRecording", {"--play", "RECORDING"}, {}, 2, "", "marovane: RECORDING: ...", false},
        TCommandCase{"ATruncatedRecording",
                     {"--play", "RECORDING"},
                     Followed(Magic, {1, 3, '1'}),
                     2,
                     "",
                     "marovane: RECORDING: ...",
                     false},
        TCommandCase{
            "AnotherFormat", {"--play", "RECORDING"}, Followed(Magic, {9}), 2, "", "marovane: RECORDING: ...", false},
        TCommandCase{"NotARecording",
                     {"--play", "RECORDING"},
                     {0x7F, 'E', 'L', 'F', 2, 1, 1, 0, 0, 0},
                     2,
                     "",
                     "marovane: RECORDING: ...",
                     false},
        // Whatever is quoted back is escaped and cut short: nothing reaches the terminal
        // but plain characters.
        TCommandCase{"AnEscapeInTheNameOfARecording",
                     {"--play", "/nonexistent/\x1b]0;owned\x07.mvrec"},
                     {},
                     2,
                     "",
                     "marovane: /nonexistent/\\x1B]0;owned\\x07.mvrec: cannot read it: No such file or directory",
                     false},
        TCommandCase{"AnEscapeInAnOption", {"--\x1b[2J"}, {}, 2, "", "marovane: unknown option --\\x1B[2J", true},
        TCommandCase{"AnOptionOfAThousandCharacters",
                     {"--" + std::string(1000, 'a')},
                     {},
                     2,
                     "",
                     "marovane: unknown option --" + std::string(198, 'a') + "...",
                     true},
        TCommandCase{"ARecordingThatClaimsAVersionWithAnEscape",
                     {"--play", "RECORDING"},
                     Followed(Magic, {1, 5, 0x1B, '[', '2', 'J', '!'}),
                     2,
                     "",
                     "marovane: RECORDING: recorded by Marovane \\x1B[2J!, but this is Marovane 1.2",
                     false},
        TCommandCase{"AGoodCommandLineStillNeedsADisplay",
                     {"--window", "--scale", "pixel", "--speed", "50"},
                     {},
                     1,
                     "",
                     "marovane: cannot open the display (...",
                     false}),
    [](const ::testing::TestParamInfo<TCommandCase>& test) { return std::string(test.param.Name); });

// A bad line in the settings file is told, once, and the rest of the file still counts.
TEST_F(StartWithoutDisplay, ABadSettingIsToldInOneLine) {
  const fs::path settings = Root / "home" / ".config" / "marovane" / "marovane.conf";
  fs::create_directories(settings.parent_path());
  std::ofstream(settings) << "volume = 40\nspeed = fast\n";
  const TRun run = RunGame({});
  EXPECT_EQ(run.Status, 1);
  EXPECT_TRUE(run.Errors.starts_with("marovane: " + settings.string() +
                                     ":2: \"speed = fast\": speed is a whole number from 50 to 100; the line is "
                                     "ignored\nmarovane: cannot open the display"))
      << run.Errors;
}

// A display that is named but cannot be opened is named in the one line, escaped.
TEST_F(StartWithoutDisplay, ADisplayThatCannotBeOpenedIsNamed) {
  struct TCase {
    std::string Display, Shown;
  };
  for (const TCase& c : std::vector<TCase>{{":99999", "\":99999\""}, {"\x1b]0;x\x07:0", "\"\\x1B]0;x\\x07:0\""}}) {
    SCOPED_TRACE(c.Shown);
    const TRun run = RunGame({{"DISPLAY", c.Display}});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Errors,
              "marovane: cannot open the display (no display could be opened at DISPLAY=" + c.Shown + ")\n");
  }
}

// The display is found before the sound is opened, and finding it does not wake SDL's
// sound: on a machine without a display the sound drivers never get to speak.
TEST(SdlHostStart, FindingTheDisplayWakesNoSound) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::unique_ptr<THost> host = CreateSdlHost();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

  ASSERT_TRUE(host->FindDisplay()) << host->Error();
  EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  EXPECT_EQ(host->Audio(), nullptr);

  host->OpenAudio();
  EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  EXPECT_NE(host->Audio(), nullptr);
}

}  // namespace
