// The shark: where it enters, its jaws and its tail, the bites that beat it, the flinch,
// the sinking, the roar and its steering.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/shark_manta_crab_scene.h"

using SharkScene = CreatureScene;

namespace {

// A raw draw that gives Random(17) = 7 and misses every other chance the shark takes
// (its turn, its dive, the chase at any level), so that a shark fed only this roars
// whenever it may and otherwise keeps its course.
constexpr uint32_t RoarDraw = RawDrawFor(7, 17) + 1000;

}  // namespace

// --- Placement -------------------------------------------------------------------------

struct TSharkSpawnCase {
  int32_t Side, Y, Offset, SpeedXDraw, SpeedYDraw;
  double ExpectedX;
  int32_t ExpectedSpeedX, ExpectedSpeedY;
};

TEST_F(SharkScene, SpawnsOffScreenWithItsDrawsInOrder) {
  const std::vector<TSharkSpawnCase> cases = {
      {0, 0, 0, 0, 0, -150, -1, -1},    // left, as near as it gets; sets off left and up
      {0, 599, 399, 1, 1, -549, 1, 0},  // left, as far as it gets; right and level
      {1, 300, 0, 2, 2, 900, 1, 1},     // right, as near as it gets; right and down
      {1, 17, 399, 0, 1, 1299, -1, 0},  // right, as far as it gets
  };
  for (const TSharkSpawnCase& c : cases) {
    SCOPED_TRACE(c.ExpectedX);
    SharkDefeated = 1;
    SharkBites = 9;
    SharkSpeed = 4;
    ScriptRandom({c.Side, c.Y, c.Offset, c.SpeedXDraw, c.SpeedYDraw});
    SpawnShark(Shark);
    EXPECT_EQ(Shark->X, c.ExpectedX);
    EXPECT_EQ(Shark->Y, c.Y);
    EXPECT_EQ(Shark->SpeedX, c.ExpectedSpeedX);
    EXPECT_EQ(Shark->SpeedY, c.ExpectedSpeedY);
    EXPECT_EQ(Shark->State, 0);
    EXPECT_EQ(Shark->Z, 1);
    EXPECT_EQ(Shark->Width, 229);
    EXPECT_EQ(Shark->Height, 73);
    EXPECT_EQ(SharkX, c.ExpectedX);
    EXPECT_EQ(SharkY, c.Y);
    EXPECT_EQ(SharkFacing, 0);
    EXPECT_EQ(SharkDefeated, 0);
    EXPECT_EQ(SharkBites, 0);
    EXPECT_EQ(SharkSpeed, 1);
  }
}

// --- Jaws and tail ---------------------------------------------------------------------

struct TZoneCase {
  int32_t SpeedX;
  double FishX;
  bool Caught;  // by the jaws (the fish's own hook)
  bool Bites;   // the fish bites the tail (the shark's hook)
};

// Shark at X 100 swimming left: the tail begins past X + 154. Swimming right: before
// X + 45. On the boundary itself neither happens.
const std::vector<TZoneCase> ZoneCases = {
    {-1, 253, true, false}, {-1, 254, false, false}, {-1, 255, false, true},
    {+1, 146, true, false}, {+1, 145, false, false}, {+1, 144, false, true},
};

TEST_F(SharkScene, TailIsBittenOnlyBeyondTheBoundary) {
  for (const TZoneCase& c : ZoneCases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.SpeedX << ", fish at " << c.FishX);
    Score = 0;
    PlaceShark(100, 200, c.SpeedX);
    PlaceStillFish(c.FishX, 223, 1);
    SharkTick = 0;
    RunFrame();
    ASSERT_EQ(Root().HitCount, 1) << "the shark must touch the fish for the case to say anything";
    EXPECT_EQ(Shark->State, c.Bites ? 1 : 0);
    EXPECT_EQ(Score, c.Bites ? 25 : 0);
    EXPECT_EQ(SharkBites, c.Bites ? 2 : 0);
  }
}

TEST_F(SharkScene, JawsCatchTheFishThatTheTailDoesNot) {
  for (const TZoneCase& c : ZoneCases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.SpeedX << ", fish at " << c.FishX);
    Score = 0;
    PlaceShark(100, 200, c.SpeedX);
    TMyFishSprite& fish = PlaceLiveFish(c.FishX, 223, 1);
    SharkTick = 0;
    RunFrame();
    ASSERT_EQ(Root().HitCount, 1) << "the shark must touch the fish for the case to say anything";
    EXPECT_EQ(fish.State, c.Caught ? 1 : 0);
    EXPECT_EQ(Shark->State, c.Bites ? 1 : 0);
  }
}

TEST_F(SharkScene, NoBiteWhileTheFishIsCaughtOrTheSharkFlinchesOrIsBeaten) {
  struct TCase {
    int16_t FishState;
    int32_t SharkState;
  };
  for (const TCase& c : std::vector<TCase>{{1, 0}, {4, 0}, {0, 5}, {0, 2001}}) {
    SCOPED_TRACE(testing::Message() << "fish " << c.FishState << ", shark " << c.SharkState);
    Score = 0;
    TSharkSprite& shark = PlaceShark(100, 200, -1);
    PlaceStillFish(255, 223, 1);
    PlayerState = c.FishState;
    shark.State = c.SharkState;
    // The bitten and beaten pictures are what such a shark shows.
    shark.FacingOffset = c.SharkState >= 2000 ? 32 : c.SharkState >= 3 ? 16 : 0;
    SharkFacing = shark.FacingOffset;
    SharkTick = 0;
    RunFrame();
    ASSERT_EQ(Root().HitCount, 1);
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(SharkBites, 0);
  }
}

// --- Beating the shark -----------------------------------------------------------------

TEST_F(SharkScene, BitesToBeatAFreshSharkByStage) {
  struct TCase {
    int32_t Stage, Bites;
  };
  for (const TCase& c : std::vector<TCase>{{1, 7}, {2, 5}, {3, 4}, {4, 3}}) {
    SCOPED_TRACE(testing::Message() << "stage " << c.Stage);
    Score = 0;
    Lives = 5;
    const int32_t soundsBefore = WavePlays(4);
    TSharkSprite& shark = PlaceShark(100, 200, -1);
    PlaceStillFish(260, 215, c.Stage);

    int32_t bites = 0;
    while (SharkDefeated == 0 && bites < 20) {
      shark.MoveTick = 0;  // held in place
      SharkTick = 0;
      RunFrame();
      ASSERT_TRUE(shark.State == 1 || shark.State == 2000) << "bite " << bites + 1 << " missed";
      ++bites;
      if (shark.State == 2000) break;
      shark.MoveTick = 0;
      RunFrame();  // the flinch begins; cut it short for the next bite
      EXPECT_EQ(shark.State, 4);
      shark.State = 0;
    }
    EXPECT_EQ(bites, c.Bites);
    EXPECT_EQ(SharkDefeated, 1);
    EXPECT_EQ(SharkBites, c.Bites * (1 + c.Stage));
    EXPECT_EQ(Score, 25 * c.Bites);
    EXPECT_EQ(Lives, 5);

    shark.MoveTick = 0;
    RunFrame();  // the beating shows
    EXPECT_EQ(shark.State, 2001);
    EXPECT_EQ(Score, 25 * c.Bites + 40);
    EXPECT_EQ(Lives, 6);
    EXPECT_EQ(WavePlays(4), soundsBefore + 1);
    EXPECT_EQ(shark.FacingOffset, 32);
  }
}

TEST_F(SharkScene, FlinchLengthFallsWithTheLevel) {
  struct TCase {
    int32_t Level, SharkTicks;
  };
  const std::vector<TCase> cases = {{1, 6}, {2, 6}, {3, 5}, {5, 5}, {6, 4}, {14, 2}, {15, 1}, {35, 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.Level);
    Level = c.Level;
    const int32_t bitesHeard = WavePlays(3);
    TSharkSprite& shark = PlaceShark(300, 200, -1);
    shark.State = 1;  // as the tail bite leaves it
    SharkTick = 0;

    int32_t ticks = 0;
    for (int32_t frame = 0; frame < 200 && shark.State != 0; ++frame) {
      shark.MoveTick = 0;
      ticks += SharkTick >= 10;
      RunFrame();
      if (frame == 0) {
        EXPECT_EQ(shark.FacingOffset, 16) << "the bitten pictures";
        EXPECT_EQ(WavePlays(3), bitesHeard + 1);
      }
    }
    EXPECT_EQ(ticks, c.SharkTicks);
    EXPECT_EQ(shark.State, 0);
    EXPECT_EQ(shark.SpeedX, 1) << "it turns about";
    EXPECT_EQ(shark.FacingOffset, 8);
  }
}

TEST_F(SharkScene, BeatenSharkSinksOutAndAFreshOneEnters) {
  TSharkSprite& shark = PlaceShark(300, 590, 1);
  shark.MoveTick = 1;
  shark.State = 2000;  // as the beating bite leaves it
  SharkDefeated = 1;
  Lives = 3;
  Score = 100;

  RunFrame();
  EXPECT_EQ(shark.State, 2001);
  EXPECT_EQ(shark.FacingOffset, 34);
  EXPECT_EQ(Score, 140);
  EXPECT_EQ(Lives, 4);
  EXPECT_EQ(WavePlays(4), 1);
  EXPECT_EQ(Shark->Y, 591);

  double deepestInPlay = shark.Y;
  int32_t frames = 1;
  while (shark.Collidable && frames < 100) {
    deepestInPlay = shark.Y;
    EXPECT_GT(Game->Host().AudioLog().Sounding(4), 0) << "the sinking wave loops";
    EXPECT_EQ(WaveStops(4), 0);
    EXPECT_EQ(SharkDefeated, 1);
    RunFrame();
    ++frames;
    EXPECT_EQ(shark.X, 300) << "it no longer swims";
    EXPECT_TRUE(shark.Image == SharkPictures().Item(34) || shark.Image == SharkPictures().Item(35));
  }
  EXPECT_EQ(deepestInPlay, 610);
  EXPECT_EQ(shark.Y, 611);
  EXPECT_EQ(frames, 21);
  EXPECT_EQ(WaveStops(4), 1);
  EXPECT_EQ(Game->Host().AudioLog().Sounding(4), 0);

  ScriptRandom({0, 250, 100, 1, 2});
  RunFrame();
  EXPECT_TRUE(shark.Collidable);
  EXPECT_EQ(shark.State, 0);
  EXPECT_EQ(shark.X, -250);
  EXPECT_EQ(shark.Y, 250);
  EXPECT_EQ(SharkDefeated, 0);
  EXPECT_EQ(SharkBites, 0);
  EXPECT_EQ(Lives, 4);
}

// --- The roar --------------------------------------------------------------------------

struct TRoarCase {
  const char* What;
  double SharkX, SharkY;  // after this frame's step of +1 to the right
  double FishDX, FishDY;  // the fish's top-left from the shark's centre
  int32_t RoarTicks;
  bool Drawn;  // Random(17) is drawn
  bool Roars;
};

TEST_F(SharkScene, RoarsOnlyWhenCloseRestedAndOnScreen) {
  // The shark is 229 x 73: its centre lies 114.5 and 36.5 from its top-left corner.
  const std::vector<TRoarCase> cases = {
      {"close", 300, 200, 100, 50, 0, true, true},
      {"299 across", 300, 200, 299.9, 0, 0, true, true},
      {"300 across", 300, 200, 300, 0, 0, false, false},
      {"300 across to the left", 300, 200, -300, 0, 0, false, false},
      {"199 down", 300, 200, 0, 199.9, 0, true, true},
      {"200 down", 300, 200, 0, 200, 0, false, false},
      {"200 up", 300, 200, 0, -200, 0, false, false},
      {"not rested", 300, 200, 0, 0, 5, false, false},
      {"left edge at 0", 0, 200, 0, 0, 0, true, false},
      {"left edge at 1", 1, 200, 0, 0, 0, true, true},
      {"left edge at 799", 799, 200, 0, 0, 0, true, true},
      {"left edge at 800", 800, 200, 0, 0, 0, true, false},
      {"top at 0", 300, 0, 0, 0, 0, true, false},
      {"top at 599", 300, 599, 0, 0, 0, true, true},
      {"top at 600", 300, 600, 0, 0, 0, true, false},
  };
  TDrawSource draws(RoarDraw);
  for (const TRoarCase& c : cases) {
    SCOPED_TRACE(c.What);
    const int32_t roarsBefore = WavePlays(7);
    TSharkSprite& shark = PlaceShark(c.SharkX - 1, c.SharkY, 1);
    shark.MoveTick = 1;
    shark.RoarTicks = c.RoarTicks;
    PlaceStillFish(-3000, -3000, 1);  // out of the shark's reach; only its position counts
    PlayerX = c.SharkX + 114.5 + c.FishDX;
    PlayerY = c.SharkY + 36.5 + c.FishDY;
    SharkTick = 0;
    const int64_t before = draws.Calls();
    RunFrame();
    ASSERT_EQ(shark.X, c.SharkX);
    EXPECT_EQ(draws.Calls() - before, c.Drawn ? 4 : 3);
    EXPECT_EQ(WavePlays(7), roarsBefore + (c.Roars ? 1 : 0));
    EXPECT_EQ(shark.RoarTicks, c.Roars ? 1 : c.RoarTicks);
  }
}

TEST_F(SharkScene, RoarsAtMostOncePerThirtySharkTicks) {
  TDrawSource draws(RoarDraw);
  TSharkSprite& shark = PlaceShark(300, 200, 1);
  PlaceStillFish(-3000, -3000, 1);
  PlayerX = 400;
  PlayerY = 250;
  SharkTick = 3;  // the first roar falls between two shark ticks

  std::vector<int32_t> roarFrames;
  for (int32_t frame = 0; frame < 1100; ++frame) {
    shark.X = 300;  // kept in place, close to the fish
    shark.Y = 200;
    const int32_t before = WavePlays(7);
    RunFrame();
    if (WavePlays(7) > before) roarFrames.push_back(frame);
  }
  ASSERT_EQ(roarFrames.size(), 4u);
  EXPECT_EQ(roarFrames[0], 1) << "its first movement step";
  // The rest counts from the roar's own frame to the thirtieth shark tick after it.
  EXPECT_EQ(roarFrames[1] - roarFrames[0], 29 * 11 + 6);
  EXPECT_EQ(roarFrames[2] - roarFrames[1], 30 * 11);
  EXPECT_EQ(roarFrames[3] - roarFrames[2], 30 * 11);
}

TEST_F(SharkScene, RoarIsSilentDuringTheGameOverMusic) {
  TDrawSource draws(RoarDraw);
  TSharkSprite& shark = PlaceShark(300, 200, 1);
  shark.MoveTick = 1;
  PlaceStillFish(-3000, -3000, 1);
  PlayerX = 400;
  PlayerY = 250;
  GameOverTicks = 9;
  SharkTick = 0;
  RunFrame();
  EXPECT_EQ(shark.RoarTicks, 1) << "it roared";
  EXPECT_EQ(WavePlays(7), 0) << "but nothing was heard";
}

// --- Steering --------------------------------------------------------------------------

struct TSteerCase {
  const char* What;
  double X, Y;
  int32_t SpeedX, SpeedY, State, Level;
  std::vector<std::pair<int32_t, int32_t>> Draws;  // (k, n): Random(n) gives k
  double FishX, FishY;
  int32_t ExpectedSpeedX, ExpectedSpeedY;
};

TEST_F(SharkScene, TurnsDivesChasesAndMargins) {
  const std::vector<TSteerCase> cases = {
      {"right margin", 951, 200, 1, 0, 0, 1, {{0, 1000}, {0, 360}, {0, 535}}, -3000, 0, -1, 0},
      {"just inside the right margin", 950, 200, 1, 0, 0, 1, {{0, 1000}, {0, 360}, {0, 535}}, -3000, 0, 1, 0},
      {"left margin", -151, 200, -1, 0, 0, 1, {{0, 1000}, {0, 360}, {0, 535}}, -3000, 0, 1, 0},
      {"bottom margin", 300, 751, 1, 1, 0, 1, {{0, 1000}, {0, 360}, {0, 535}}, -3000, 0, 1, -1},
      {"top margin", 300, -151, 1, -1, 0, 1, {{0, 1000}, {0, 360}, {0, 535}}, -3000, 0, 1, 1},
      {"random turn right", 300, 200, -1, 0, 0, 1, {{8, 1000}, {1, 2}, {0, 360}, {0, 535}}, -3000, 0, 1, 0},
      {"random turn left", 300, 200, 1, 0, 0, 1, {{8, 1000}, {0, 2}, {0, 360}, {0, 535}}, -3000, 0, -1, 0},
      {"random turn at level 20", 300, 200, -1, 0, 0, 20, {{8, 1000}, {1, 2}, {0, 360}, {0, 250}}, -3000, 0, 3, 0},
      {"dive", 300, 200, 1, 0, 0, 1, {{0, 1000}, {6, 360}, {0, 3}, {0, 535}}, -3000, 0, 1, 1},
      {"level", 300, 200, 1, 1, 0, 1, {{0, 1000}, {6, 360}, {1, 3}, {0, 535}}, -3000, 0, 1, 0},
      {"climb", 300, 200, 1, 0, 0, 1, {{0, 1000}, {6, 360}, {2, 3}, {0, 535}}, -3000, 0, 1, -1},
      {"no turn while flinching", 300, 200, -1, 0, 5, 1, {{8, 1000}, {6, 360}, {0, 535}}, -3000, 0, -1, 0},
      {"chase left from 30 away", 300, 200, 1, 0, 0, 1, {{0, 1000}, {0, 360}, {2, 535}}, 271, 200, -1, 0},
      {"no chase within 30", 300, 200, 1, 0, 0, 1, {{0, 1000}, {0, 360}, {2, 535}}, 272, 200, 1, 0},
      {"chase right from 30 away", 300, 200, -1, 0, 0, 1, {{0, 1000}, {0, 360}, {2, 535}}, 329, 200, 1, 0},
      {"chase down from 20 away", 300, 200, 1, 0, 0, 1, {{0, 1000}, {0, 360}, {2, 535}}, 301, 220, 1, 1},
      {"chase up from 20 away", 300, 200, 1, 0, 0, 1, {{0, 1000}, {0, 360}, {2, 535}}, 301, 180, 1, -1},
      {"no chase within 20", 300, 200, 1, 0, 0, 1, {{0, 1000}, {0, 360}, {2, 535}}, 301, 181, 1, 0},
      {"chase while flinching", 300, 200, 1, 0, 5, 1, {{0, 1000}, {0, 360}, {2, 535}}, 271, 200, -1, 0},
      {"chase at level 35", 300, 200, 1, 0, 0, 35, {{0, 1000}, {0, 360}, {2, 25}}, 100, 200, -4, 0},
  };
  for (const TSteerCase& c : cases) {
    SCOPED_TRACE(c.What);
    Level = c.Level;
    TDrawSource draws(RawDrawFor(0, 2));
    for (auto [k, n] : c.Draws) draws.Queue(k, n);
    TSharkSprite& shark = PlaceShark(c.X, c.Y, c.SpeedX);
    shark.SpeedY = c.SpeedY;
    shark.State = c.State;
    shark.MoveTick = 1;
    shark.RoarTicks = 5;  // not rested: no roar draw
    PlaceStillFish(-3000, -3000, 1);
    PlayerX = c.FishX;
    PlayerY = c.FishY;
    SharkTick = 0;
    RunFrame();
    EXPECT_EQ(draws.QueuedLeft(), 0u);
    EXPECT_EQ(draws.Calls(), int64_t(c.Draws.size())) << "no other draw";
    EXPECT_EQ(shark.SpeedX, c.ExpectedSpeedX);
    EXPECT_EQ(shark.SpeedY, c.ExpectedSpeedY);
  }
}
