// What the hall of fame pays to verify a game: a ten-minute game (30,000 frames) played
// back headless from its recording, as a verifier of marovane-hall does, in processor
// time of one core. The game is recorded here once: play until the fish's lives are
// spent, then the game-over screen, every creature still swimming, until the name is
// typed at frame 30,000.
//
// And what a player pays when someone floods the hall: the real marovane-hall on
// 127.0.0.1, one address sending games that claim the longest game the hall takes (each
// costs a verifier some 15 s before it is refused) as fast as its limits let it, while
// another address sends the ten-minute game; the time until that game's answer.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "components/application.h"
#include "components/virtual_keys.h"
#include "game/game_state.h"
#include "highscores/high_score_table.h"
#include "recordings/folder.h"
#include "recordings/format.h"
#include "recordings/player.h"
#include "recordings/recorder.h"
#include "testkit/headless_game.h"
#include "testkit/recording_playback.h"

#ifdef MAROVANE_HALL_PROGRAM
#include <httplib.h>
extern char** environ;
#endif

namespace {

constexpr int64_t TenMinutes = int64_t(50) * 60 * 10;
// A game seen to end quickly with the fish steered left from the start of play.
constexpr uint64_t QuickGameSeed = 18;
constexpr int32_t TitleFrames = 29;

// The recording of the ten-minute game, made in a folder of its own.
const TRecording& TenMinuteGame() {
  static const TRecording recording = [] {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::string folder = (std::filesystem::temp_directory_path() / "marovane-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) throw std::runtime_error("cannot make a scratch folder");
    std::filesystem::current_path(folder);
    // A table that any score beats, so that the game ends with a name typed.
    THighScores table;
    for (int32_t k = 1; k <= HighScoreShown; ++k) table[size_t(k)].Score = -1;
    SaveHighScoreFile(table, HighScoreFileName);
    TGameRecorder recorder(folder + "/recordings");
    {
      THeadlessGame game(QuickGameSeed, true, nullptr, TRecordedRun{&recorder});
      game.Frames(TitleFrames);
      game.StartPlay();
      game.KeyDown(VK_LEFT);
      while (game.FramesRun() < TenMinutes - 3) game.Frame();
      if (NameEntryState != NameEntryTyping) throw std::runtime_error("the game came to no name entry");
      for (const char c : std::string("TEN")) game.Tap(uint16_t(c));
      game.Tap(VK_RETURN);
      game.Frame();
      game.Tap(VK_ESCAPE);
    }
    std::string error;
    if (recorder.Written().empty()) throw std::runtime_error("no recording was written");
    const auto read = ReadRecordingFile(folder + "/recordings/" + recorder.Written().back(), error);
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
    if (!read) throw std::runtime_error(error);
    return *read;
  }();
  return recording;
}

void VerifyATenMinuteGame(benchmark::State& state) {
  const TRecording& recording = TenMinuteGame();
  for (auto _ : state) {
    const TPlaybackOutcome outcome = PlayRecordingHeadless(recording);
    if (!outcome.Reproduced || !outcome.EnteredTable) state.SkipWithError("the game did not verify");
    benchmark::DoNotOptimize(outcome.Score);
  }
  state.counters["frames"] = double(recording.Frames);
}
BENCHMARK(VerifyATenMinuteGame)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

#ifdef MAROVANE_HALL_PROGRAM

// The ten-minute game claiming `frames` more, right after play began: it plays them all
// before it is found out.
std::vector<uint8_t> CostlyGame(int64_t frames) {
  TRecording recording = TenMinuteGame();
  std::vector<TRecordedItem> items;
  for (TRecordingCursor cursor(recording.Stream); auto item = cursor.Next();) items.push_back(*item);
  int32_t seeds = 0;
  size_t at = 0;
  while (at < items.size() && seeds < 2) seeds += items[at++].Kind == TRecordedItem::SeedItem ? 1 : 0;
  items.insert(items.begin() + long(at), size_t(frames), TRecordedItem::FrameOf(1));
  TRecordingStream stream;
  for (const TRecordedItem& item : items) stream.Append(item);
  recording.Stream = stream.Bytes();
  recording.Frames += frames;
  return EncodeRecording(recording);
}

// marovane-hall on an SQLite file of its own, believing X-Forwarded-For from 127.0.0.1 so
// that two addresses can send from one machine.
class TBenchHall {
 public:
  explicit TBenchHall(const std::vector<std::string>& more) {
    std::string folder = (std::filesystem::temp_directory_path() / "marovane-bench-hall-XXXXXX").string();
    if (!::mkdtemp(folder.data())) throw std::runtime_error("cannot make a scratch folder");
    FFolder = folder;
    std::vector<std::string> words = {
        MAROVANE_HALL_PROGRAM, "--listen", "127.0.0.1:0",     "--database", FFolder + "/hall.sqlite",
        "--verifiers",         "2",        "--trusted-proxy", "127.0.0.1"};
    words.insert(words.end(), more.begin(), more.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int failed = ::posix_spawn(&FPid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (failed != 0) throw std::runtime_error("cannot start marovane-hall");
    FILE* output = ::fdopen(out[0], "r");
    char line[512];
    const std::string marker = "listening on http://127.0.0.1:";
    while (FPort == 0 && std::fgets(line, sizeof line, output)) {
      const std::string text = line;
      if (const size_t found = text.find(marker); found != std::string::npos)
        FPort = std::stoi(text.substr(found + marker.size()));
    }
    std::fclose(output);
    if (FPort == 0) throw std::runtime_error("marovane-hall did not start");
  }
  ~TBenchHall() {
    Kill();
    std::filesystem::remove_all(FFolder);
  }
  // Ends it at once: whatever waits for an answer gets none.
  void Kill() {
    if (FPid <= 0) return;
    ::kill(FPid, SIGKILL);
    ::waitpid(FPid, nullptr, 0);
    FPid = -1;
  }
  TBenchHall(const TBenchHall&) = delete;
  TBenchHall& operator=(const TBenchHall&) = delete;

  int Post(const std::vector<uint8_t>& bytes, const char* from) const {
    httplib::Client client("127.0.0.1", FPort);
    client.set_read_timeout(600);
    const auto answer = client.Post("/api/games", httplib::Headers{{"X-Forwarded-For", from}},
                                    std::string(bytes.begin(), bytes.end()), "application/octet-stream");
    return answer ? answer->status : -1;
  }
  // Games being verified now, from its metrics.
  int32_t Verifying() const {
    httplib::Client client("127.0.0.1", FPort);
    const auto answer = client.Get("/metrics");
    const std::string marker = "\nmarovane_hall_verifying ";
    if (!answer || answer->body.find(marker) == std::string::npos) return 0;
    return std::stoi(answer->body.substr(answer->body.find(marker) + marker.size()));
  }

 private:
  std::string FFolder;
  pid_t FPid = -1;
  int FPort = 0;
};

// Arg 0: no flood; 1: a flood, the hall as it is; 2: a flood, with every address's
// share of the verifiers unbounded (--verifying-per-address 0 --work-per-hour 0), as the
// hall was before it shared them.
void RealGamesWaitUnderAFlood(benchmark::State& state) {
  const int64_t mode = state.range(0);
  const std::vector<uint8_t> real = EncodeRecording(TenMinuteGame());
  const std::vector<uint8_t> costly = CostlyGame(int64_t(50) * 60 * 60 - TenMinutes - 10);
  constexpr int32_t Flooders = 6;
  for (auto _ : state) {
    TBenchHall hall(mode == 2 ? std::vector<std::string>{"--verifying-per-address", "0", "--work-per-hour", "0"}
                              : std::vector<std::string>{});
    std::atomic<bool> flooding{mode != 0};
    std::vector<std::thread> flood;
    for (int32_t i = 0; i < Flooders && mode != 0; ++i) {
      flood.emplace_back([&] {
        while (flooding) {
          // Told to come back, it comes back a little later, as a client would.
          if (hall.Post(costly, "203.0.113.9") == 429) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
      });
    }
    // The flood holds a verifier before the player comes.
    while (mode != 0 && hall.Verifying() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto start = std::chrono::steady_clock::now();
    const int status = hall.Post(real, "198.51.100.7");
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 201) state.SkipWithError(("the real game was answered " + std::to_string(status)).c_str());
    state.SetIterationTime(waited);
    state.counters["status"] = status;
    flooding = false;
    hall.Kill();
    for (std::thread& thread : flood) thread.join();
  }
}
BENCHMARK(RealGamesWaitUnderAFlood)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

#endif

}  // namespace
