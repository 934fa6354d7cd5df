// The player's fish: steering, the boost, the edges, blinking and the spawn guard, growth
// and levels by score, dying, re-spawning, parking after the last life and playing again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "components/dxinput.h"
#include "components/virtual_keys.h"
#include "creatures/creature.h"
#include "tests/creatures_test_support.h"

namespace {

constexpr uint16_t Button1 = VK_KEY('Z');
constexpr uint16_t Button2 = VK_KEY('X');

class PlayerFish : public SmallCreatureScene {
 public:
  // The fish in open water at stage `size`, a movement step due in the next frame.
  TMyFishSprite& Swimmer(int32_t size, double x = 400, double y = 300) {
    TMyFishSprite& fish = BringPlayer(x, y, size);
    fish.X = x;
    fish.Y = y;
    PlayerX = x;
    PlayerY = y;
    fish.MoveTick = 2;
    return fish;
  }
  void ReleaseAll() {
    for (uint16_t key : {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, Button1, Button2}) Game->KeyUp(key);
  }
};

TEST_F(PlayerFish, HeldDirectionsSetTheCourseRightAndDownWinning) {
  struct TSteerCase {
    std::string What;
    std::vector<uint16_t> Keys;
    int32_t SpeedX, SpeedY;
  };
  const std::vector<TSteerCase> cases = {
      {"left", {VK_LEFT}, -1, 0},
      {"right", {VK_RIGHT}, +1, 0},
      {"up", {VK_UP}, 0, -1},
      {"down and left", {VK_DOWN, VK_LEFT}, -1, +1},
      {"left and right", {VK_LEFT, VK_RIGHT}, +1, 0},
      {"up and down", {VK_UP, VK_DOWN}, 0, +1},
      {"all four", {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT}, +1, +1},
  };
  for (const TSteerCase& c : cases) {
    SCOPED_TRACE(c.What);
    ClearScene();
    TMyFishSprite& fish = Swimmer(2);
    fish.Speed = 2;
    for (uint16_t key : c.Keys) Game->KeyDown(key);
    Game->Frame();
    ReleaseAll();
    EXPECT_EQ(fish.SpeedX, 2 * c.SpeedX);
    EXPECT_EQ(fish.SpeedY, 2 * c.SpeedY);
    EXPECT_EQ(fish.X, 400 + 2 * c.SpeedX);
    EXPECT_EQ(fish.Y, 300 + 2 * c.SpeedY);
    EXPECT_EQ(PlayerX, fish.X);
    EXPECT_EQ(PlayerY, fish.Y);
  }
}

TEST_F(PlayerFish, LetGoItGlidesOnUntilButton2StopsIt) {
  TMyFishSprite& fish = Swimmer(1);
  Game->KeyDown(VK_RIGHT);
  Game->KeyDown(VK_UP);
  Game->Frame();
  ReleaseAll();
  for (int32_t frame = 1; frame <= 5; ++frame) {
    Game->Frame();
    EXPECT_EQ(fish.X, 400 + 1 + frame);
    EXPECT_EQ(fish.Y, 300 - 1 - frame);
  }
  Game->KeyDown(Button2);
  Game->Frame();
  EXPECT_EQ(fish.SpeedX, 0);
  EXPECT_EQ(fish.SpeedY, 0);
  EXPECT_FALSE(Form().DXInput1.States[isButton2]);  // the press is used up
  const double stoppedAt = fish.X;
  Game->Frame();
  EXPECT_EQ(fish.X, stoppedAt);
}

// At stage 1 a boost gives speed 3 until the second swim tick after the press, 2 until
// the third, then 1; held down, the button boosts only once.
TEST_F(PlayerFish, ABoostRunsDownOneSpeedAtATimeOnSwimTicks) {
  TMyFishSprite& fish = Swimmer(1, 100, 300);
  fish.SpeedX = 1;
  SwimTick = 0;  // frame k sees SwimTick k - 1: swim ticks in frames 11, 22, 33
  Game->KeyDown(Button1);
  std::vector<double> steps;
  for (int32_t frame = 1; frame <= 45; ++frame) {
    const double before = fish.X;
    Game->Frame();
    steps.push_back(fish.X - before);
  }
  for (int32_t frame = 1; frame <= 45; ++frame) {
    const double expected = frame < 22 ? 3 : frame < 33 ? 2 : 1;
    EXPECT_EQ(steps[size_t(frame - 1)], expected) << "frame " << frame;
  }
  EXPECT_FALSE(Form().DXInput1.States[isButton1]);

  // Pressed anew, it boosts anew.
  Game->KeyUp(Button1);
  Game->Frame();
  Game->KeyDown(Button1);
  Game->Frame();
  EXPECT_EQ(fish.Speed, 3);
  EXPECT_EQ(fish.SpeedX, 3);
}

TEST_F(PlayerFish, ANewCourseEndsABoostAtOnce) {
  struct TCourseCase {
    std::string What;
    int32_t SpeedX, SpeedY;
    uint16_t Key;
    int32_t ExpectedSpeed;
  };
  const std::vector<TCourseCase> cases = {
      {"from a standstill, a first direction", 0, 0, VK_RIGHT, 1},
      {"swimming right, turning left", 1, 0, VK_LEFT, 1},
      {"swimming right, steering down", 1, 0, VK_DOWN, 1},
      {"swimming right, holding right", 1, 0, VK_RIGHT, 3},
  };
  for (const TCourseCase& c : cases) {
    SCOPED_TRACE(c.What);
    ClearScene();
    TMyFishSprite& fish = Swimmer(1);
    fish.SpeedX = c.SpeedX;
    fish.SpeedY = c.SpeedY;
    Game->KeyDown(Button1);
    Game->Frame();
    Game->KeyUp(Button1);
    ASSERT_EQ(fish.Speed, 3);
    Game->KeyDown(c.Key);
    Game->Frame();
    ReleaseAll();
    EXPECT_EQ(fish.Speed, c.ExpectedSpeed);
    EXPECT_EQ(std::max(std::abs(fish.SpeedX), std::abs(fish.SpeedY)), c.ExpectedSpeed);
  }
}

// Growing keeps the old speed: a fish that never boosts swims at 1 at every stage, and a
// boost that has run down leaves it at its stage.
TEST_F(PlayerFish, GrowingDoesNotChangeTheSpeedButABoostRunningDownDoes) {
  TMyFishSprite& fish = Swimmer(2, 100, 300);
  fish.Speed = 1;
  fish.SpeedX = 1;
  Game->Frame();
  EXPECT_EQ(fish.X, 101);

  SwimTick = 0;
  Game->KeyDown(Button1);
  Game->Frame();
  Game->KeyUp(Button1);
  EXPECT_EQ(fish.Speed, 4);
  Game->Frames(60);
  EXPECT_EQ(fish.Speed, 2);
  const double before = fish.X;
  Game->Frame();
  EXPECT_EQ(fish.X, before + 2);
}

TEST_F(PlayerFish, TheEdgesAreTestedBeforeTheMove) {
  struct TEdgeCase {
    std::string What;
    double X, Y;
    int32_t SpeedX, SpeedY;
    double FirstX, FirstY;    // after the first step
    double SecondX, SecondY;  // after the second: stopped
  };
  // A stage-1 fish is 37 x 27.
  const std::vector<TEdgeCase> cases = {
      {"left at speed 3 from 1", 1, 300, -3, 0, -2, 300, -2, 300},
      {"right at speed 3", 762, 300, +3, 0, 765, 300, 765, 300},
      {"up at speed 3 from 1", 400, 1, 0, -3, 400, -2, 400, -2},
      {"down at speed 3", 400, 572, 0, +3, 400, 575, 400, 575},
  };
  for (const TEdgeCase& c : cases) {
    SCOPED_TRACE(c.What);
    ClearScene();
    TMyFishSprite& fish = Swimmer(1, c.X, c.Y);
    // A boost that will not run down during the test.
    fish.Speed = 3;
    fish.BoostTicks = 1000;
    fish.SpeedX = c.SpeedX;
    fish.SpeedY = c.SpeedY;
    Game->Frame();
    EXPECT_EQ(fish.X, c.FirstX);
    EXPECT_EQ(fish.Y, c.FirstY);
    Game->Frame();
    EXPECT_EQ(fish.X, c.SecondX);
    EXPECT_EQ(fish.Y, c.SecondY);
  }
}

// ---------------------------------------------------------------------------------------

// After a spawn: hidden in the frames where BlinkTicks is 90, 84, ..., 6, and caught by
// nothing until BlinkTicks reaches 0, in the 90th frame.
TEST_F(PlayerFish, AfterASpawnItBlinksAndCannotBeCaughtForEightyNineFrames) {
  BringPlayer(400, 300, 1);
  MyFish->State = 8;
  MyFish->Collidable = false;  // gone: the next frame spawns it
  Lives = 3;
  Game->Frame();
  ASSERT_TRUE(MyFish->Collidable);
  ASSERT_EQ(MyFish->BlinkTicks, 90);

  // A small fish that kills a stage-1 fish lies where it came back.
  TFishSprite& killer = BringStill(*Fishes[0], 400 + 18, 300 + 13);
  killer.Movable = false;
  ASSERT_TRUE(killer.Overlaps(MyFish));

  std::vector<int32_t> hidden;
  int32_t caughtIn = 0;
  for (int32_t frame = 1; frame <= 95 && caughtIn == 0; ++frame) {
    Game->Frame();
    if (MyFish->X == -5000) hidden.push_back(frame);
    if (MyFish->State != 0) caughtIn = frame;
  }

  std::vector<int32_t> expectedHidden;
  for (int32_t ticks = 90; ticks > 0; ticks -= 6) expectedHidden.push_back(91 - ticks);
  EXPECT_EQ(hidden, expectedHidden);
  EXPECT_EQ(caughtIn, 90);
  EXPECT_EQ(MyFish->SpawnGuard, 0);
}

// The spawn leaves MoveTick at 0 and the spawn frame itself stops early: the first step
// comes in the second frame after the spawn.
TEST_F(PlayerFish, AfterASpawnTheFirstStepComesInTheSecondFrame) {
  BringPlayer(400, 300, 1);
  MyFish->State = 8;
  MyFish->Collidable = false;
  Lives = 3;
  Game->KeyDown(VK_RIGHT);
  std::vector<double> playerX;
  for (int32_t frame = 0; frame < 4; ++frame) {
    Game->Frame();
    playerX.push_back(PlayerX);
  }
  EXPECT_EQ(playerX, (std::vector<double>{400, 400, 401, 402}));
}

TEST_F(PlayerFish, GrowsAtEachThresholdAndStopsAtTheFourthStage) {
  struct TGrowthCase {
    std::string What;
    int32_t Size;
    uint16_t Score, NextGrowScore;
    int32_t ExpectedSize;
    bool Heard;
    uint16_t ExpectedNext;
    int32_t ExpectedBlink;
  };
  const std::vector<TGrowthCase> cases = {
      {"just short", 1, 199, 200, 1, false, 200, 0},
      {"exactly 200", 1, 200, 200, 2, true, 400, 99},
      {"past it", 2, 450, 400, 3, true, 600, 99},
      {"to the last stage", 3, 600, 600, 4, true, 800, 99},
      {"at the last stage", 4, 800, 800, 4, false, 1000, 0},
      {"the threshold wraps", 4, 65500, 65400, 4, false, 64, 0},
  };
  for (const TGrowthCase& c : cases) {
    SCOPED_TRACE(c.What);
    ClearScene();
    TMyFishSprite& fish = Swimmer(c.Size);
    Score = c.Score;
    NextGrowScore = c.NextGrowScore;
    NextLevelScore = 65535;
    const int32_t before = WavePlays(WaveGrowth);
    Game->Frame();
    EXPECT_EQ(PlayerSize, c.ExpectedSize);
    EXPECT_EQ(WavePlays(WaveGrowth), before + (c.Heard ? 1 : 0));
    EXPECT_EQ(NextGrowScore, c.ExpectedNext);
    EXPECT_EQ(fish.BlinkTicks, c.ExpectedBlink);
    const int32_t swimming[] = {0, 0, 10, 20, 28};
    EXPECT_EQ(fish.ImageBase, swimming[c.ExpectedSize]);
    EXPECT_EQ(fish.Speed, c.Size);  // growing leaves the speed alone
  }
}

// Growing blinks one frame in five, without protection.
TEST_F(PlayerFish, AGrowingFishBlinksOneFrameInFiveAndCanBeCaught) {
  TMyFishSprite& fish = Swimmer(1);
  Score = 200;
  std::vector<int32_t> hidden;
  for (int32_t frame = 1; frame <= 100; ++frame) {
    Game->Frame();
    if (fish.X == -5000) hidden.push_back(frame);
  }
  ASSERT_EQ(hidden.size(), 20u);
  for (size_t i = 0; i < hidden.size(); ++i) EXPECT_EQ(hidden[i], 1 + 5 * int32_t(i));
  EXPECT_EQ(fish.SpawnGuard, 0);
  EXPECT_EQ(fish.BlinkTicks, 0);
}

TEST_F(PlayerFish, TheLevelRisesWithTheScoreAndStopsAt35) {
  Swimmer(1);
  Level = 1;
  NextLevelScore = 500;
  std::vector<uint16_t> levelStarts = {0, 0};  // the score at which each level began
  for (int32_t frame = 0; frame < 45; ++frame) {
    const uint16_t score = NextLevelScore;
    Score = score;
    NextGrowScore = 65535;
    const int32_t before = Level;
    Game->Frame();
    ASSERT_LE(Level, 35);
    if (before < 35) {
      ASSERT_EQ(Level, before + 1);
      levelStarts.push_back(score);
    } else {
      EXPECT_EQ(Level, 35);
    }
  }
  EXPECT_EQ(levelStarts[2], 500);
  EXPECT_EQ(levelStarts[3], 950);
  EXPECT_EQ(levelStarts[4], 1450);
  EXPECT_EQ(levelStarts[5], 2000);
  EXPECT_EQ(levelStarts[6], 2600);
  EXPECT_EQ(levelStarts[7], 3250);
  EXPECT_EQ(levelStarts[35], 41750);

  // From 35 on the threshold keeps rising by 2150, in 16 bits.
  NextLevelScore = 65000;
  Score = 65000;
  Game->Frame();
  EXPECT_EQ(Level, 35);
  EXPECT_EQ(NextLevelScore, uint16_t(65000 + 2150));
}

// ---------------------------------------------------------------------------------------

// Caught: the sound, the dying pair of its stage shifted 5 to the right over everyone but
// the crab, a life taken; two swim ticks per dying state; then gone, and back at the
// centre at stage 1 in the next frame.
TEST_F(PlayerFish, DiesShowingItsStagesRemainsAndComesBackAtTheCentre) {
  struct TDeathCase {
    int32_t Size;
    int32_t State;  // 1: the shark, 2: anyone else
    int32_t DyingBase;
  };
  const TDeathCase cases[] = {{1, 2, 8}, {2, 1, 18}, {3, 2, 18}, {4, 2, 36}};
  for (const TDeathCase& c : cases) {
    SCOPED_TRACE("stage " + std::to_string(c.Size));
    ClearScene();
    TMyFishSprite& fish = Swimmer(c.Size, 200, 100);
    fish.State = c.State;
    fish.ImageBase = (c.Size == 1 ? 0 : c.Size == 2 ? 10 : c.Size == 3 ? 20 : 28);
    Lives = 3;
    NextGrowScore = 800;
    const int32_t heard = WavePlays(WavePlayerEaten);
    Game->KeyDown(VK_LEFT);  // a dying fish is not steered
    Game->Frame();
    EXPECT_EQ(WavePlays(WavePlayerEaten), heard + 1);
    EXPECT_EQ(fish.State, 4);
    EXPECT_EQ(Lives, 2);
    EXPECT_EQ(fish.Image, Form().DXImageList8.Item(c.DyingBase));
    EXPECT_EQ(fish.X, 205);
    EXPECT_EQ(PlayerX, 200);
    EXPECT_EQ(fish.Z, 100);
    EXPECT_EQ(PlayerState, c.State);

    const int32_t expectedStates[] = {4, 5, 5, 6, 6, 8};
    for (int32_t tick = 0; tick < 6; ++tick) {
      SwimTick = SwimTickDue;
      Game->Frame();
      EXPECT_EQ(fish.State, expectedStates[tick]) << tick;
      EXPECT_EQ(fish.X, 205) << tick;
    }
    EXPECT_FALSE(fish.Collidable);
    Game->KeyUp(VK_LEFT);

    Game->Frame();
    EXPECT_TRUE(fish.Collidable);
    EXPECT_EQ(fish.State, 0);
    EXPECT_EQ(fish.X, 400);
    EXPECT_EQ(fish.Y, 300);
    EXPECT_EQ(PlayerSize, 1);
    EXPECT_EQ(fish.Z, 5);  // over every prey
    EXPECT_EQ(fish.BlinkTicks, 90);
    EXPECT_EQ(NextGrowScore, 800);  // kept: the fish grows again at the next threshold
    EXPECT_EQ(Lives, 2);
  }
}

TEST_F(PlayerFish, AfterTheLastLifeItIsParkedAndTheGameEnds) {
  TMyFishSprite& fish = Swimmer(1);
  fish.State = 2;
  Lives = 1;
  Game->Frame();
  EXPECT_EQ(Lives, 0);
  for (int32_t tick = 0; tick < 6; ++tick) {
    SwimTick = SwimTickDue;
    Game->Frame();
    EXPECT_EQ(Lives, 0);  // the last dying animation shows with no life left
  }
  ASSERT_EQ(fish.State, 8);
  Game->Frame();
  EXPECT_EQ(Lives, -1);
  EXPECT_EQ(fish.X, 900);
  EXPECT_EQ(fish.Y, 650);
  Game->Frames(3);
  EXPECT_EQ(Lives, -1);
  EXPECT_EQ(fish.X, 900);
  EXPECT_FALSE(fish.Collidable);
}

TEST_F(PlayerFish, Button1AfterTheGameOverStartsANewGameOnlyOnceTheTextsShow) {
  struct TAgainCase {
    std::string What;
    int32_t GameOverTicks;
    int32_t NameEntryState;
    bool Restarts;
  };
  const std::vector<TAgainCase> cases = {
      {"music still playing", 50, 0, false},
      {"texts showing", 101, 0, true},
      {"music over", 1, 0, true},
      {"a name being typed", 101, 1, false},
  };
  for (const TAgainCase& c : cases) {
    SCOPED_TRACE(c.What);
    if (TitleShowing == 1) StartPlay();
    ClearScene();
    BringPlayer(400, 300, 1);
    MyFish->State = 8;
    MyFish->Collidable = false;
    Lives = -1;
    Score = 0;
    GameOverTicks = c.GameOverTicks;
    NameEntryState = c.NameEntryState;
    Game->KeyDown(Button1);
    Game->Frame();
    EXPECT_EQ(TitleShowing, c.Restarts ? 1 : 0);
    EXPECT_EQ(Lives, c.Restarts ? 5 : -1);
    EXPECT_EQ(Form().DXInput1.States[isButton1], !c.Restarts);
    Game->KeyUp(Button1);
    Game->Frame();
  }
}

}  // namespace
