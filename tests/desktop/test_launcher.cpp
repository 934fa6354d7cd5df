// The launcher the desktop menu runs: it starts the game installed beside it, with its
// options, in the folder the menu starts it in; the game keeps its scores in the
// player's data folder by itself (the tests of DefaultHighScoreFile), so the launcher
// makes no folder and changes none. Each test runs the real script from a scratch
// folder, next to a stand-in game that writes down where it was started and with which
// arguments.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The stand-in game: exits with a status of its own so that the launcher is seen to hand
// over to it rather than run it and go on.
constexpr const char* StandInGame =
    "#!/bin/sh\n"
    "pwd -P > \"$STAND_IN_REPORT.folder\"\n"
    "for a; do printf '%s\\n' \"$a\"; done > \"$STAND_IN_REPORT.arguments\"\n"
    "exit 7\n";
constexpr int StandInStatus = 7;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

struct TLaunch {
  int Status = -1;
  fs::path StartedIn;                  // where the game started, symbolic links resolved
  std::vector<std::string> Arguments;  // what the game was given, one by one
  bool GameRan = false;
};

class Launcher : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "marovane-launcher-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    Root = fs::canonical(pattern);
    Home = Root / "home";
    fs::create_directories(Home);
    InstallTo(Root / "games");
  }

  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(Root, ignored);
  }

  // The launcher and the stand-in game side by side, as the package installs them in
  // /usr/games.
  void InstallTo(const fs::path& games) {
    fs::create_directories(games);
    fs::copy_file(MAROVANE_LAUNCHER, games / "marovane-desktop", fs::copy_options::overwrite_existing);
    WriteFile(games / "marovane", StandInGame);
    for (const char* name : {"marovane-desktop", "marovane"}) {
      fs::permissions(games / name, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    }
  }

  // Runs `program` from the folder `from`, in an environment of exactly `environment`
  // (plus where the stand-in reports), the way a menu starts a program: no terminal, and
  // no arguments unless some are given.
  TLaunch Run(const std::string& program, const fs::path& from, std::map<std::string, std::string> environment,
              std::vector<std::string> arguments = {}) {
    const fs::path report = Root / "report";
    fs::remove(report.string() + ".folder");
    environment["STAND_IN_REPORT"] = report.string();
    environment.emplace("PATH", "/usr/bin:/bin");
    std::vector<std::string> settings;
    for (const auto& [name, value] : environment) settings.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& setting : settings) envp.push_back(setting.data());
    envp.push_back(nullptr);
    std::string argv0 = program;
    std::vector<char*> argv{argv0.data()};
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, from.c_str());
    pid_t pid = 0;
    TLaunch launch;
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
      ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(error);
      return launch;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    launch.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const fs::path folder = report.string() + ".folder";
    if (fs::exists(folder)) {
      launch.GameRan = true;
      // pwd ends its line; a folder name may hold line breaks of its own.
      std::string name = ReadFile(folder);
      if (!name.empty() && name.back() == '\n') name.pop_back();
      launch.StartedIn = name;
      std::istringstream given(ReadFile(report.string() + ".arguments"));
      for (std::string line; std::getline(given, line);) launch.Arguments.push_back(line);
    }
    return launch;
  }

  // By its full path, as the installed menu entry names it.
  TLaunch RunInstalled(std::map<std::string, std::string> environment, std::vector<std::string> arguments = {}) {
    return Run((Root / "games" / "marovane-desktop").string(), Root, std::move(environment), std::move(arguments));
  }

  fs::path Root, Home;
};

// Every name under `folder` but the stand-in's reports, so that a folder the launcher
// made would show.
std::vector<std::string> EveryName(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with("report.")) continue;
    names.push_back(entry.path().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Whatever the data folder's variables say, the game starts where the menu started it,
// and the launcher leaves the data folder to the game.
TEST_F(Launcher, StartsTheGameWhereTheMenuDoesAndMakesNothing) {
  const std::vector<std::map<std::string, std::string>> environments = {
      {{"HOME", Home.string()}},
      {{"HOME", Home.string()}, {"XDG_DATA_HOME", (Root / "data").string()}},
      {{"HOME", Home.string()}, {"XDG_DATA_HOME", "relative"}},
      {},
  };
  for (const auto& environment : environments) {
    SCOPED_TRACE(environment.size());
    const std::vector<std::string> before = EveryName(Root);
    const TLaunch launch = RunInstalled(environment);
    ASSERT_TRUE(launch.GameRan);
    EXPECT_EQ(launch.Status, StandInStatus);
    EXPECT_EQ(launch.StartedIn, Root);
    EXPECT_EQ(launch.Arguments, std::vector<std::string>{}) << "the menu gives no options";
    EXPECT_EQ(EveryName(Root), before);
  }
}

// A table the launcher of earlier versions kept in the data folder stays there, untouched,
// where the game now looks for it itself.
TEST_F(Launcher, LeavesTheScoresInTheDataFolderAsTheyAre) {
  const fs::path folder = Home / ".local/share/marovane";
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  const std::string scores(280, '\x2a');
  WriteFile(folder / "MV_Highscore.mv", scores);

  const TLaunch launch = RunInstalled({{"HOME", Home.string()}});

  ASSERT_TRUE(launch.GameRan);
  EXPECT_EQ(ReadFile(folder / "MV_Highscore.mv"), scores);
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all,
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

// Options given to the launcher reach the game as they were given, one word each.
TEST_F(Launcher, HandsTheGameItsOptions) {
  const std::vector<std::string> options{"--window", "--volume=40", "--play", "a game $HOME `x`.mvrec"};
  const TLaunch launch = RunInstalled({{"HOME", Home.string()}}, options);
  ASSERT_TRUE(launch.GameRan);
  EXPECT_EQ(launch.Arguments, options);
}

TEST_F(Launcher, HomeWithSpacesAndALeadingDash) {
  const fs::path home = Root / "-home of a player";
  fs::create_directories(home);

  const TLaunch launch = RunInstalled({{"HOME", home.string()}});

  ASSERT_TRUE(launch.GameRan);
  EXPECT_EQ(launch.StartedIn, Root);
  EXPECT_TRUE(fs::is_empty(home));
}

// A relative path to the launcher finds the game beside it, even in a folder whose name
// would trip a careless script.
TEST_F(Launcher, FindsTheGameBesideItFromARelativePath) {
  InstallTo(Root / "odd $PATH `bin` \"here\"");

  const TLaunch launch = Run("./odd $PATH `bin` \"here\"/marovane-desktop", Root, {{"HOME", Home.string()}});

  ASSERT_TRUE(launch.GameRan);
  EXPECT_EQ(launch.Status, StandInStatus);
  EXPECT_EQ(launch.StartedIn, Root);
}

// Run through the PATH, as a terminal runs it by name, the launcher starts the game
// beside it, not another one that comes earlier on the PATH.
TEST_F(Launcher, RunThroughThePathStartsTheGameBesideIt) {
  const fs::path decoy = Root / "decoy";
  fs::create_directories(decoy);
  WriteFile(decoy / "marovane", "#!/bin/sh\nexit 9\n");
  fs::permissions(decoy / "marovane", fs::perms::owner_all);
  // A shell, reduced to what it does: look the command up on the PATH and run it.
  WriteFile(Root / "shell", "#!/bin/sh\nexec marovane-desktop\n");
  fs::permissions(Root / "shell", fs::perms::owner_all);
  const std::string path = decoy.string() + ":" + (Root / "games").string() + ":/usr/bin:/bin";

  const TLaunch launch = Run((Root / "shell").string(), Root, {{"HOME", Home.string()}, {"PATH", path}});

  ASSERT_TRUE(launch.GameRan);
  EXPECT_EQ(launch.Status, StandInStatus);
  EXPECT_EQ(launch.StartedIn, Root);
}

}  // namespace
