// The game's speed for players who need more time: the host's clock runs at the chosen
// share of real time, and a wait the event loop asks for is stretched to match, so that
// frames come further apart while every frame stays the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "components/dxtimer.h"
#include "hosts/game_clock.h"

namespace {

struct TClockCase {
  int32_t Speed;
  uint64_t Real;
  uint32_t Game;
};

TEST(GameClock, RunsAtItsShareOfRealTime) {
  for (const TClockCase& c : std::vector<TClockCase>{
           {100, 0, 0},
           {100, 20, 20},
           {100, 12345, 12345},
           {50, 0, 0},
           {50, 40, 20},
           {50, 1000, 500},
           {50, 39, 19},
           {75, 1000, 750},
           {75, 26, 19},
           {75, 27, 20},
           // The game's milliseconds wrap as SDL's 32-bit ones did, never anything else.
           {100, 0x1'0000'0005, 5},
           {50, 0x2'0000'000A, 5},
       }) {
    EXPECT_EQ(TGameClock(c.Speed).GameMilliseconds(c.Real), c.Game) << c.Speed << "% at " << c.Real;
  }
}

struct TWaitCase {
  int32_t Speed;
  uint32_t Game;
  uint32_t Real;
};

TEST(GameClock, StretchesTheLoopsWaits) {
  for (const TWaitCase& c : std::vector<TWaitCase>{
           {100, 0, 0},
           {100, 20, 20},
           {100, 250, 250},
           {50, 0, 0},
           {50, 20, 40},
           {50, 1, 2},
           {75, 20, 27},  // 26.7 rounded up: a wait never ends before its frame is due
           {60, 20, 34},
       }) {
    EXPECT_EQ(TGameClock(c.Speed).RealMilliseconds(c.Game), c.Real) << c.Speed << "% for " << c.Game;
  }
}

// Whatever real millisecond a wait starts at, once it is over the game's clock has moved
// on by at least what was asked for.
TEST(GameClock, AStretchedWaitIsNeverShort) {
  for (const int32_t speed : {50, 51, 67, 75, 99, 100}) {
    const TGameClock clock(speed);
    for (uint64_t start = 0; start < 200; ++start) {
      for (const uint32_t wait : {1u, 7u, 20u}) {
        const uint32_t before = clock.GameMilliseconds(start);
        EXPECT_GE(clock.GameMilliseconds(start + clock.RealMilliseconds(wait)) - before, wait)
            << speed << "% from " << start << " waiting " << wait;
      }
    }
  }
}

// At half speed the frame timer, reading the game's clock, runs a frame every 40 real
// milliseconds, each with a LagCount of 1; a real stall of 130 ms is a LagCount of 6 at
// full speed, and of 3 at half speed, where it is 65 of the game's milliseconds.
TEST(GameClock, TheFrameTimerFollowsIt) {
  struct TCase {
    int32_t Speed;
    std::vector<uint64_t> RealTimes;
    std::vector<int32_t> LagCounts;
  };
  for (const TCase& c : std::vector<TCase>{
           {100, {20, 40, 60, 80}, {1, 1, 1, 1}},
           {50, {20, 39, 40, 60, 79, 80}, {1, 1}},
           {100, {130}, {6}},
           {50, {130}, {3}},
           {50, {40, 170}, {1, 3}},
       }) {
    const TGameClock clock(c.Speed);
    TDXTimer timer;
    timer.ActiveOnly = false;
    std::vector<int32_t> lagCounts;
    timer.OnTimer = [&](int32_t lagCount) { lagCounts.push_back(lagCount); };
    timer.SetEnabled(true);  // at 0 on every clock: no application here
    for (const uint64_t real : c.RealTimes) timer.Poll(clock.GameMilliseconds(real));
    EXPECT_EQ(lagCounts, c.LagCounts) << c.Speed << "%";
  }
}

}  // namespace
