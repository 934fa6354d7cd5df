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

#include "platform/sdl_host.h"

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
  TRun RunGame(std::map<std::string, std::string> environment) {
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
    char* argv[] = {program.data(), nullptr};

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
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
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
