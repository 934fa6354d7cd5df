// The soak: a restless random player for 200,000 frames of play, through titles, games,
// deaths, game overs, name entries, pauses and restarts, with every invariant of the game
// checked after every single frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "highscores/high_score_table.h"
#include "testkit/game_invariants.h"
#include "testkit/headless_game.h"
#include "testkit/random_steering.h"
#include "tests/shell_test_support.h"

namespace {

constexpr int64_t PlayFramesByDefault = 200'000;

// The sanitizer build runs fewer frames: each is many times slower there, and the frames
// it runs are of the same kind.
int64_t PlayFramesWanted() {
  if (const char* wanted = std::getenv("MAROVANE_SOAK_PLAY_FRAMES")) {
    const int64_t frames = std::strtoll(wanted, nullptr, 10);
    if (frames > 0) return frames;
  }
  return PlayFramesByDefault;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) joined += "\n  " + line;
  return joined;
}

// A table whose last rows are easy to beat, so that random play reaches the name entry
// and the save as well.
void WriteModestTable() {
  std::vector<uint8_t> bytes;
  for (int32_t k = 1; k <= HighScoreShown; ++k) {
    THighScoreRecord record;
    record.SetName("SOAK" + std::to_string(k));
    record.Score = k <= 5 ? 5000 - 1000 * k : 0;
    const THighScoreBytes encoded = EncodeHighScoreRecord(record);
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  }
  WriteFileBytes(HighScoreFileName, bytes);
}

// What the run went through, so that a soak that never left the title cannot pass.
struct TVisited {
  int64_t GamesStarted = 0;
  int64_t LivesLost = 0;
  int64_t GamesOver = 0;
  int64_t NamesTyped = 0;
  int64_t Pauses = 0;
  int32_t LargestStage = 0;
};

struct TSoakCase {
  uint64_t GameSeed;
  uint64_t SteeringSeed;
};

class Soak : public ::testing::TestWithParam<TSoakCase> {};

TEST_P(Soak, EveryInvariantHoldsAfterEveryFrame) {
  TScratchFolder folder;
  WriteModestTable();
  THeadlessGame game(GetParam().GameSeed);
  TRandomSteering steering(GetParam().SteeringSeed);
  const int64_t wanted = PlayFramesWanted() / 2;  // two runs share the work
  int64_t playFrames = 0, frames = 0;
  TVisited visited;

  ASSERT_EQ(BrokenInvariants(game.Form()), std::vector<std::string>{}) << "at start-up";
  while (playFrames < wanted) {
    const int32_t titleBefore = TitleShowing, livesBefore = Lives, nameEntryBefore = NameEntryState,
                  pausedBefore = Paused;
    const int32_t lagCount = steering.BeforeFrame(game);
    const bool inPlay = TitleShowing == 0;
    const bool ran = game.Frame(lagCount);
    ++frames;
    if (ran && inPlay) ++playFrames;

    const std::vector<std::string> broken = BrokenInvariants(game.Form());
    ASSERT_TRUE(broken.empty()) << "after frame " << frames << " (play frame " << playFrames << "):" << Joined(broken);
    ASSERT_FALSE(game.Ended()) << "the steering never quits from the title";

    visited.GamesStarted += titleBefore == 1 && TitleShowing == 0;
    visited.LivesLost += Lives < livesBefore && TitleShowing == 0;
    visited.GamesOver += livesBefore >= 0 && Lives < 0;
    visited.NamesTyped += nameEntryBefore != 3 && NameEntryState == 3;
    visited.Pauses += pausedBefore == 0 && Paused == 1;
    visited.LargestStage = std::max(visited.LargestStage, PlayerSize);
  }

  RecordProperty("frames", std::to_string(frames));
  // A whole run goes everywhere a game goes; the shortened run under the sanitizers is
  // too short for all of that and checks the invariants only.
  if (wanted < PlayFramesByDefault / 2) return;
  EXPECT_GT(visited.GamesStarted, 1) << "play began and began again";
  EXPECT_GT(visited.LivesLost, 5);
  EXPECT_GT(visited.GamesOver, 0);
  EXPECT_GT(visited.NamesTyped, 0) << "a name was typed and stored";
  EXPECT_GT(visited.Pauses, 0);
  EXPECT_GT(visited.LargestStage, 1) << "the fish grew";
}

INSTANTIATE_TEST_SUITE_P(TwoPlayers, Soak, ::testing::Values(TSoakCase{1, 101}, TSoakCase{2, 202}),
                         [](const auto& test) {
                           return "Game" + std::to_string(test.param.GameSeed) + "Player" +
                                  std::to_string(test.param.SteeringSeed);
                         });

}  // namespace
