// Two copies of the game on one high-score table: no name stored by one is lost by the
// other. The other copy is a real process, the replay tool playing the game-over replay
// (which stores "REPLAY 2" with 20 points); the order of the race is set by the table's
// own lock, which the test holds while it looks, never by waiting a while. Each case is
// played with the table in the folder itself and with the table reached through a link
// from another folder, which must share its lock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "components/virtual_keys.h"
#include "files/file_io.h"
#include "highscores/high_score_table.h"
#include "tests/shell_test_support.h"

namespace {

namespace fs = std::filesystem;

const fs::path Replays = fs::path(MAROVANE_REPLAYS);
const std::string ReplayName = "REPLAY 2____________";
constexpr int32_t ReplayScore = 20;
// The frame before the name entry opens (at 1430), where the second copy's score is set.
const std::string SecondCopysScore = "1420:Score=25";
// How long the test looks at most for the other copy to reach its store: far beyond what
// the replay takes, so that only a copy that never takes the lock runs into it.
constexpr auto LongestLook = std::chrono::minutes(5);

struct TWay {
  const char* Name;
  bool ThroughALink;
};
const TWay Ways[] = {{"in the folder", false}, {"through a link", true}};

// The table in "shared", as the game-over replay expects it; the folder each copy plays
// in ("shared" itself, or "linked" whose MV_Highscore.mv links to it).
struct TTablePlace {
  fs::path Table;
  fs::path PlayedIn;
};

TTablePlace MakeTable(const fs::path& root, const TWay& way) {
  fs::create_directories(root / "shared");
  fs::copy_file(Replays / "modest_table.mv", root / "shared" / HighScoreFileName);
  fs::path playedIn = root / "shared";
  if (way.ThroughALink) {
    playedIn = root / "linked";
    fs::create_directories(playedIn);
    fs::create_symlink("../shared/" + std::string(HighScoreFileName), playedIn / HighScoreFileName);
  }
  return {root / "shared" / HighScoreFileName, playedIn};
}

THighScores TableIn(const fs::path& file) {
  THighScores table;
  EXPECT_EQ(LoadHighScoreFile(file.string(), table), THighScoreLoad::Loaded);
  return table;
}

std::vector<std::pair<std::string, int32_t>> Shown(const THighScores& table) {
  std::vector<std::pair<std::string, int32_t>> entries;
  for (size_t k = 1; k <= 10; ++k) entries.emplace_back(table[k].NameText(), table[k].Score);
  return entries;
}

// The replay tool playing the game-over replay in `folder`, as another copy of the game.
pid_t StartTheOtherCopy(const fs::path& folder, const std::vector<std::string>& more = {}) {
  std::vector<std::string> words = {MAROVANE_REPLAY_TOOL, "--seed", "3", "--scores", folder.string()};
  words.insert(words.end(), more.begin(), more.end());
  words.push_back((Replays / "game_over_name_entry.replay").string());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(error, 0) << std::strerror(error);
  return error == 0 ? pid : -1;
}

int ExitOf(pid_t pid) {
  int status = 0;
  if (pid <= 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Watches the lock file for copies of the game that open it to store a score.
class TLockWatch {
 public:
  explicit TLockWatch(const fs::path& lockFile) : FFd(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
    EXPECT_GE(::inotify_add_watch(FFd, lockFile.c_str(), IN_OPEN), 0) << std::strerror(errno);
  }
  ~TLockWatch() { ::close(FFd); }

  // True once `count` openings have been seen; false when one of `copies` ended first,
  // having stored without the lock.
  bool SeeOpenings(int32_t count, const std::vector<pid_t>& copies) {
    const auto until = std::chrono::steady_clock::now() + LongestLook;
    while (FSeen < count && std::chrono::steady_clock::now() < until) {
      pollfd watch{FFd, POLLIN, 0};
      if (::poll(&watch, 1, 100) > 0) {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got = ::read(FFd, buffer, sizeof buffer), at = 0; got > 0 && at < got;) {
          const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
          if (event->mask & IN_OPEN) ++FSeen;
          at += ssize_t(sizeof(inotify_event) + event->len);
        }
        continue;
      }
      for (const pid_t copy : copies) {
        siginfo_t ended{};
        if (::waitid(P_PID, id_t(copy), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == copy)
          return FSeen >= count;
      }
    }
    return FSeen >= count;
  }

 private:
  int FFd;
  int32_t FSeen = 0;
};

using SharedTable = ShellGameTest;

// A game reads the table when its world is built and stores a name minutes later; in
// between another copy stores its own. The other's entry stays, and the game's table is
// what was written.
TEST_F(SharedTable, AGameKeepsWhatAnotherCopyStoredWhileItPlayed) {
  for (const TWay& way : Ways) {
    SCOPED_TRACE(way.Name);
    TScratchFolder root;
    const TTablePlace place = MakeTable(root.Path(), way);
    fs::current_path(place.PlayedIn);
    BuildGame();
    ReachTextPhase(500);
    ASSERT_EQ(NameEntryState, NameEntryTyping);
    for (const char c : std::string("ALPHA")) Game->Tap(VK_KEY(c));
    Game->Tap(VK_RETURN);

    const fs::path otherFolder = way.ThroughALink ? root.Path() / "shared" : place.PlayedIn;
    ASSERT_EQ(ExitOf(StartTheOtherCopy(otherFolder)), 0);
    Game->Frame();  // the name is stored
    ASSERT_EQ(NameEntryState, NameEntryStored);

    THighScores expected = WithHighScoreInserted(TableIn(Replays / "modest_table.mv"), ReplayName, ReplayScore);
    expected = WithHighScoreInserted(expected, "ALPHA_______________", 500);
    EXPECT_EQ(Shown(TableIn(place.Table)), Shown(expected));
    EXPECT_EQ(Shown(Form().HighScores), Shown(expected));
    EXPECT_TRUE(Game->Host().Warnings.empty());
    EXPECT_TRUE(fs::is_symlink(place.PlayedIn / HighScoreFileName) == way.ThroughALink);
    Game.reset();
  }
}

// Two copies finish together while a third holds the table's lock (the test, storing a
// name of its own as a copy of the game would). Neither writes until the lock is let go;
// then each reads the table again, and every entry stays.
TEST_F(SharedTable, CopiesThatStoreAtOnceWaitForTheLockAndLoseNothing) {
  for (const TWay& way : Ways) {
    SCOPED_TRACE(way.Name);
    TScratchFolder root;
    const TTablePlace place = MakeTable(root.Path(), way);
    const fs::path lockFile = place.Table.string() + ".lock";
    const std::vector<uint8_t> before = ReadFileBytes(place.Table.string());

    auto lock = std::make_unique<TFileLock>(lockFile.string());
    ASSERT_TRUE(lock->Held()) << lock->Error();
    TLockWatch watch(lockFile);
    const std::vector<pid_t> copies = {StartTheOtherCopy(place.PlayedIn),
                                       StartTheOtherCopy(place.PlayedIn, {"--set", SecondCopysScore})};
    const bool bothWaited = watch.SeeOpenings(2, copies);
    EXPECT_TRUE(bothWaited) << "a copy stored its score without taking the table's lock";
    EXPECT_EQ(ReadFileBytes(place.Table.string()), before) << "a copy wrote while the lock was held";
    // What the holder stores, read before the copies read again.
    THighScores held = WithHighScoreInserted(TableIn(place.Table), "HOLDER", 800);
    std::vector<uint8_t> heldBytes;
    for (size_t k = 1; k <= 10; ++k) {
      const THighScoreBytes record = EncodeHighScoreRecord(held[k]);
      heldBytes.insert(heldBytes.end(), record.begin(), record.end());
    }
    WriteFileBytes(place.Table.string(), heldBytes);
    lock.reset();
    for (const pid_t copy : copies) EXPECT_EQ(ExitOf(copy), 0);

    const auto stored = Shown(TableIn(place.Table));
    for (const auto& entry : std::vector<std::pair<std::string, int32_t>>{
             {"HOLDER", 800}, {ReplayName, ReplayScore}, {ReplayName, 25}, {"MARINA", 900}, {"BRINE", 100}}) {
      EXPECT_NE(std::find(stored.begin(), stored.end(), entry), stored.end()) << entry.first << " " << entry.second;
    }
  }
}

}  // namespace
