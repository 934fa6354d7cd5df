// The mantas: where they enter, how they park beyond the edges until the fish is fully
// grown, the overhang rule, and being eaten by the shark alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/shark_manta_crab_scene.h"

using MantaScene = CreatureScene;

namespace {

// Random(n) is 0 for every n: no random turn, no new course except where a margin draws
// one (and then it is +1, downward).
constexpr uint32_t QuietDraw = 0;

}  // namespace

// --- Placement -------------------------------------------------------------------------

TEST_F(MantaScene, SpawnsBeyondAnEdgeWithItsDrawsInOrder) {
  struct TCase {
    int32_t Side, Y, Offset, SpeedXDraw, SpeedYDraw;
    double ExpectedX;
    int32_t ExpectedSpeedX, ExpectedSpeedY;
  };
  const std::vector<TCase> cases = {
      {0, 0, 0, 0, 0, -150, -1, -1},
      {0, 599, 499, 1, 1, -649, -1, 0},
      {1, 300, 0, 2, 2, 900, 1, 1},
      {1, 42, 499, 2, 0, 1399, 1, -1},
  };
  TMantaSprite& manta = *Mantas[0];
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.ExpectedX);
    manta.State = 7;
    manta.ImageBase = 8;
    ScriptRandom({c.Side, c.Y, c.Offset, c.SpeedXDraw, c.SpeedYDraw});
    SpawnManta(&manta);
    EXPECT_EQ(manta.X, c.ExpectedX);
    EXPECT_EQ(manta.Y, c.Y);
    EXPECT_EQ(manta.SpeedX, c.ExpectedSpeedX);
    EXPECT_EQ(manta.SpeedY, c.ExpectedSpeedY);
    EXPECT_EQ(manta.State, 0);
    EXPECT_EQ(manta.ImageBase, 0);
    EXPECT_EQ(manta.Z, 1);
    EXPECT_EQ(manta.Image, MantaPictures().Item(0));
    EXPECT_EQ(manta.Width, 175);
    EXPECT_EQ(manta.Height, 81);
  }
}

// --- Parking and crossing --------------------------------------------------------------

TEST_F(MantaScene, ParksBeyondTheEdgesUntilTheFishIsFullyGrown) {
  struct TCase {
    double X;
    int32_t SpeedX;
    int32_t Stage;
    double ExpectedX;  // after 100 frames: the first frame after placing takes no step
  };
  const std::vector<TCase> cases = {
      // Far out on the right, heading out: parked below stage 4, turned back at 4.
      {1000, 1, 1, 1000},
      {1000, 1, 2, 1000},
      {1000, 1, 3, 1000},
      {1000, 1, 4, 1000 - 99},
      // Far out on the left.
      {-300, -1, 1, -300},
      {-300, -1, 3, -300},
      {-300, -1, 4, -300 + 99},
      // Between the parking line (850) and the turning line (900), heading in.
      {870, -1, 1, 870},
      {870, -1, 4, 870 - 99},
      // On the screen it swims on whatever the stage, and leaves it below stage 4: it
      // parks once past 850.
      {760, 1, 1, 851},
      {760, 1, 4, 859},
  };
  TDrawSource draws(QuietDraw);
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.X << " at stage " << c.Stage);
    PlayerSize = c.Stage;
    TMantaSprite& manta = *Mantas[0];
    manta.Movable = manta.Collidable = true;
    manta.State = 0;
    manta.ImageBase = 0;
    manta.AnimFrame = 0;
    manta.X = c.X;
    manta.Y = 260;
    manta.SpeedX = c.SpeedX;
    manta.SpeedY = 0;
    manta.MoveTick = 0;
    ShowPicture(manta, MantaPictures(), 0);
    for (int32_t frame = 0; frame < 100; ++frame) {
      manta.Y = 260;  // kept well inside the screen's height
      RunFrame();
    }
    EXPECT_EQ(manta.X, c.ExpectedX);
    EXPECT_EQ(manta.State, 0) << "never re-placed";
  }
}

TEST_F(MantaScene, ParkedMantaDriftsOnlyUpAndDownWithANewCourseEachStep) {
  TDrawSource draws(QuietDraw);
  PlayerSize = 1;
  TMantaSprite& manta = *Mantas[0];
  manta.Movable = manta.Collidable = true;
  manta.State = 0;
  manta.X = 1000;
  manta.Y = 300;
  manta.SpeedX = 0;
  manta.SpeedY = -1;
  manta.MoveTick = 2;
  ShowPicture(manta, MantaPictures(), 0);

  // One step: the margin's course Random(3), then Random(6000) and Random(790).
  draws.Queue(2, 3);  // up
  draws.Queue(5, 6000);
  draws.Queue(1, 2);  // the random turn: rightward, which parking undoes at the next step
  draws.Queue(0, 790);
  RunFrame();
  EXPECT_EQ(draws.QueuedLeft(), 0u);
  EXPECT_EQ(draws.Calls(), 4);
  EXPECT_EQ(manta.X, 1000);
  EXPECT_EQ(manta.Y, 299);
  EXPECT_EQ(manta.SpeedX, 1);
  EXPECT_EQ(manta.FacingOffset, 4);

  draws.Queue(0, 3);  // down
  RunFrame();
  EXPECT_EQ(manta.X, 1000) << "parked again before it moved";
  EXPECT_EQ(manta.Y, 300);
  EXPECT_EQ(manta.SpeedX, 0);
  EXPECT_EQ(manta.FacingOffset, 4) << "standing still keeps the facing";
  EXPECT_EQ(draws.Calls(), 7);
}

// --- Overhang --------------------------------------------------------------------------

TEST_F(MantaScene, OverhangingMantaIsPlacedAgainBelowTheLastStage) {
  struct TCase {
    double X, Y;
    int32_t Stage;
    bool Replaced;
  };
  const std::vector<TCase> cases = {
      {300, 520, 1, true},   // 520 + 81 = 601: one pixel below the bottom edge
      {300, 519, 1, false},  // exactly down to the edge
      {300, -1, 2, true},    // one pixel above the top
      {300, 0, 2, false},    {300, 520, 3, true},  {300, 520, 4, false},  // the last stage lets it show cut off
      {300, -40, 4, false},  {-175, 560, 1, true},                        // its right edge on the screen's first column
      {-176, 560, 1, false},                                              // wholly left of the screen
      {800, 560, 1, true},   {801, 560, 1, false},
  };
  TDrawSource draws(QuietDraw);
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "at (" << c.X << ", " << c.Y << "), stage " << c.Stage);
    PlayerSize = c.Stage;
    TMantaSprite& manta = *Mantas[0];
    manta.Movable = manta.Collidable = true;
    manta.State = 0;
    manta.X = c.X;
    manta.Y = c.Y;
    manta.SpeedX = 0;
    manta.SpeedY = 0;
    manta.MoveTick = 0;
    ShowPicture(manta, MantaPictures(), 0);
    draws.Queue(1, 2);  // a placement: right side, Y 77, 0 beyond the edge,
    draws.Queue(77, 600);
    draws.Queue(0, 500);
    draws.Queue(2, 3);  // heading right, level
    draws.Queue(1, 3);
    RunFrame();
    if (c.Replaced) {
      EXPECT_EQ(draws.QueuedLeft(), 0u);
      EXPECT_EQ(manta.X, 900);
      EXPECT_EQ(manta.Y, 77);
      EXPECT_TRUE(manta.Collidable);
    } else {
      EXPECT_EQ(draws.QueuedLeft(), 5u);
      EXPECT_EQ(manta.X, c.X);
      EXPECT_EQ(manta.Y, c.Y);
    }
    // Start the next case with nothing left over.
    while (draws.QueuedLeft() > 0) Random(2);
  }
}

// --- Eaten by the shark ----------------------------------------------------------------

struct TMantaMeetsSharkCase {
  const char* What;
  double MantaX;  // before its step of one pixel to the left
  int16_t Defeated;
  int32_t EatSoundDelay;
  bool Caught;
  bool Heard;
};

TEST_F(MantaScene, OnlyTheSharkEatsAMantaAndOnlyOnScreen) {
  const std::vector<TMantaMeetsSharkCase> cases = {
      {"on the screen", 600, 0, 0, true, true},
      {"left edge on the last column", 801, 0, 0, true, true},
      {"wholly beyond the right edge", 802, 0, 0, false, false},
      {"beaten shark", 600, 1, 0, false, false},
      {"eating sound still resting", 600, 0, 20, true, false},
  };
  TDrawSource draws(QuietDraw);
  for (const TMantaMeetsSharkCase& c : cases) {
    SCOPED_TRACE(c.What);
    PlayerSize = 4;  // nothing parks or is placed again
    EatSoundDelay = c.EatSoundDelay;
    TSharkSprite& shark = PlaceShark(c.MantaX - 60, 240, -1);
    shark.Movable = false;  // the manta's own hook decides
    SharkDefeated = c.Defeated;
    TMantaSprite& manta = *Mantas[0];
    manta.Movable = manta.Collidable = true;
    manta.State = 0;
    manta.ImageBase = 0;
    manta.AnimFrame = 0;
    manta.X = c.MantaX;
    manta.Y = 236;
    manta.SpeedX = -1;
    manta.SpeedY = 0;
    manta.MoveTick = 2;
    ShowPicture(manta, MantaPictures(), 0);
    manta.SetZ(1);
    SwimTick = 0;  // no swim tick in the next two frames: the pictures stay put
    const int32_t heardBefore = WavePlays(2);

    RunFrame();
    ASSERT_EQ(manta.X, c.MantaX - 1);
    ASSERT_EQ(Root().HitCount, 1) << "the manta must touch the shark for the case to say anything";
    EXPECT_EQ(manta.State, c.Caught ? 1 : 0);

    if (!c.Caught) continue;

    RunFrame();
    EXPECT_EQ(manta.State, 4);
    EXPECT_EQ(manta.X, c.MantaX - 1 + 65);
    EXPECT_EQ(manta.Z, 100);
    EXPECT_EQ(manta.Image, MantaPictures().Item(8));
    EXPECT_EQ(manta.Width, 40);
    EXPECT_EQ(WavePlays(2), heardBefore + (c.Heard ? 1 : 0));
    if (c.Heard) {
      EXPECT_EQ(EatSoundDelay, 45 - 1) << "the frame loop counts it down at once";
    }
  }
}

TEST_F(MantaScene, EatenMantaShowsItsRemainsForFourSwimTicksThenComesBack) {
  TDrawSource draws(QuietDraw);
  PlayerSize = 1;
  TMantaSprite& manta = *Mantas[0];
  manta.Movable = manta.Collidable = true;
  manta.State = 1;  // as the shark leaves it
  manta.X = 300;
  manta.Y = 200;
  manta.MoveTick = 0;
  ShowPicture(manta, MantaPictures(), 0);
  SwimTick = 0;

  RunFrame();
  ASSERT_EQ(manta.State, 4);
  int32_t swimTicks = 0;
  int32_t frames = 0;
  while (manta.Collidable && frames < 100) {
    EXPECT_TRUE(manta.Image == MantaPictures().Item(8) || manta.Image == MantaPictures().Item(9));
    EXPECT_EQ(manta.X, 365) << "the remains stay in place";
    swimTicks += SwimTick >= 10;
    RunFrame();
    ++frames;
  }
  EXPECT_EQ(swimTicks, 4);
  EXPECT_EQ(manta.State, 7);

  draws.Queue(0, 2);  // placed on the left, 150 beyond the edge
  draws.Queue(10, 600);
  draws.Queue(0, 500);
  RunFrame();
  EXPECT_TRUE(manta.Collidable);
  EXPECT_EQ(manta.State, 0);
  EXPECT_EQ(manta.X, -150);
  EXPECT_EQ(manta.Y, 10);
  EXPECT_EQ(manta.Z, 1);
}
