// What the hall of fame pays to verify a game: a ten-minute game (30,000 frames) played
// back headless from its recording, as a verifier of marovane-hall does, in processor
// time of one core. The game is recorded here once: play until the fish's lives are
// spent, then the game-over screen, every creature still swimming, until the name is
// typed at frame 30,000.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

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

}  // namespace
