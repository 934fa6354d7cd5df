// The crab: where it enters, where its walks turn, its jumps by level, and the stage-4
// fish that eats it while it falls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tests/shark_manta_crab_scene.h"

namespace {

// Random(n) is 0 for every n: no jump, no random turn, and a landing crab walks right.
constexpr uint32_t QuietDraw = 0;

// Fixture for crab tests; each helper resets everything a case reads, so the cases in a loop do
// not inherit a crab, fish or global from the case before.
class CrabScene : public CreatureScene {
 protected:
  // The crab in play at (x, y), walking (or in the given jump phase), with its next
  // movement step in this frame when `stepNow`.
  TCrabSprite& PlaceCrab(double x, double y, int32_t speedX, int32_t jumpPhase = 0, bool stepNow = true) {
    TCrabSprite& crab = *Crabs[0];
    crab.Movable = true;
    crab.Collidable = true;
    crab.State = 0;
    crab.X = x;
    crab.Y = y;
    crab.SpeedX = speedX;
    crab.SpeedY = 0;
    crab.JumpPhase = jumpPhase;
    crab.JumpHeight = 0;
    crab.Fast = 0;
    crab.ImageBase = 0;
    crab.AnimFrame = 0;
    // 3 makes the next RunFrame a movement step; 0 keeps the crab where it is for that frame, so
    // the eating tests judge a crab that has not moved or landed.
    crab.MoveTick = stepNow ? 3 : 0;
    ShowPicture(crab, CrabPictures(), 0);
    crab.PixelExact = true;
    // CrabState and CrabJump mirror the crab's State and JumpPhase, and other creatures' outcomes
    // depend on them, so they must agree with the crab from the first frame.
    CrabState = 0;
    CrabJump = jumpPhase;
    return crab;
  }

  // The player's fish with its middle on the crab's middle, where both are solid.
  TMyFishSprite& FishOnTheCrab(int32_t stage, bool live) {
    const TCrabSprite& crab = *Crabs[0];
    TMyFishSprite& fish = live ? PlaceLiveFish(0, 0, stage) : PlaceStillFish(0, 0, stage);
    // Centres the fish on the crab. For example, crab X 100 and Width 74 with a fish 40 wide gives
    // X 100 + 17 = 117. PlayerX and PlayerY are set as well because the hooks read the published
    // position, not only the sprite's.
    fish.X = PlayerX = crab.X + (crab.Width - fish.Width) / 2;
    fish.Y = PlayerY = crab.Y + (crab.Height - fish.Height) / 2;
    return fish;
  }
};

}  // namespace

// --- Placement -------------------------------------------------------------------------

TEST_F(CrabScene, SpawnsOnTheFloorBeyondAnEdgeWithItsDrawsInOrder) {
  // Draws in SpawnCrab's order. Look 1 gives the fast crab (Fast 1, ImageBase 6). Side 0 puts X at
  // -74 minus the offset (59 gives -133), and side 1 puts it at 874 plus the offset. Direction 0
  // walks left and 1 walks right.
  struct TCase {
    int32_t Look, Side, Offset, Direction;
    double ExpectedX;
    int32_t ExpectedFast, ExpectedImageBase, ExpectedSpeedX;
  };
  const std::vector<TCase> cases = {
      {0, 0, 0, 0, -74, 0, 0, -1},
      {1, 0, 59, 1, -133, 1, 6, 1},
      {0, 1, 0, 1, 874, 0, 0, 1},
      {1, 1, 59, 0, 933, 1, 6, -1},
  };
  TCrabSprite& crab = *Crabs[0];
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.ExpectedX);
    // Leftovers of an eaten, sinking crab, so the spawn is seen to reset each of them.
    CrabState = 4;
    crab.JumpPhase = 6;
    crab.JumpHeight = 100;
    crab.State = 7;
    ScriptRandom({c.Look, c.Side, c.Offset, c.Direction});
    SpawnCrab(&crab);
    EXPECT_EQ(CrabState, 0);
    EXPECT_EQ(crab.State, 0);
    EXPECT_EQ(crab.Fast, c.ExpectedFast);
    EXPECT_EQ(crab.ImageBase, c.ExpectedImageBase);
    EXPECT_EQ(crab.X, c.ExpectedX);
    // 566 = 600 - 44 + 10 for a crab 44 high.
    EXPECT_EQ(crab.Y, 566) << "its lowest 10 pixels below the bottom edge";
    EXPECT_EQ(crab.SpeedX, c.ExpectedSpeedX);
    EXPECT_EQ(crab.SpeedY, 0);
    EXPECT_EQ(crab.JumpPhase, 0);
    EXPECT_EQ(crab.JumpHeight, 0);
    EXPECT_EQ(crab.Z, 400);
    EXPECT_EQ(crab.Image, CrabPictures().Item(0)) << "the first picture, whatever the look";
    EXPECT_EQ(crab.Width, 74);
    EXPECT_EQ(crab.Height, 44);
  }
}

TEST_F(CrabScene, HeadingAwayFromTheScreenItIsGoneAtItsFirstStep) {
  struct TCase {
    int32_t Look, Side, Direction;
    int32_t FirstStepFrame;  // MoveTick counts 1 a frame, 2 for the fast look
    bool WalksIn;
  };
  const std::vector<TCase> cases = {{0, 0, 1, 4, true}, {0, 0, 0, 4, false}, {1, 1, 0, 3, true}, {1, 1, 1, 3, false}};
  TDrawSource draws(QuietDraw);
  TCrabSprite& crab = *Crabs[0];
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "side " << c.Side << ", direction draw " << c.Direction);
    crab.Movable = crab.Collidable = true;
    // Queued in the order SpawnCrab draws: look, side, offset, direction; any later draw gets
    // QuietDraw.
    draws.Queue(c.Look, 2);
    draws.Queue(c.Side, 2);
    draws.Queue(0, 60);
    draws.Queue(c.Direction, 2);
    SpawnCrab(&crab);
    const double startX = crab.X;
    // The crab holds still until its first step frame, 4 for the slow look and 3 for the fast one.
    for (int32_t frame = 1; frame < c.FirstStepFrame; ++frame) {
      RunFrame();
      EXPECT_EQ(crab.X, startX) << "frame " << frame;
    }
    RunFrame();
    EXPECT_EQ(crab.Collidable, c.WalksIn);
    EXPECT_EQ(crab.State, c.WalksIn ? 0 : 7);
    EXPECT_EQ(CrabState, crab.State);
    // A crab that is removed still takes its step, so X moves by SpeedX either way.
    EXPECT_EQ(crab.X, startX + crab.SpeedX);
    // The following frame places it again with quiet draws.
    RunFrame();
    EXPECT_TRUE(crab.Collidable) << "placed again";
  }
}

// --- Walking ---------------------------------------------------------------------------

TEST_F(CrabScene, WalksOnlyOverTheBottomCorners) {
  struct TCase {
    const char* What;
    double X;
    int32_t SpeedX;
    int32_t ScreenHeight;
    int32_t Turn;  // the right edge where a rightward walk turns, or the left edge where a
                   // leftward one does
  };
  const std::vector<TCase> cases = {
      {"from the left", 200, 1, 600, 321},
      {"from the right", 700, -1, 600, 599},
      // The right-hand turn's bound is the screen's height, not its width.
      {"from the right, 650 lines", 700, -1, 650, 649},
      {"from the right, 520 lines", 700, -1, 520, 519},
  };
  TDrawSource draws(QuietDraw);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // Only the leftward walk's turn depends on this. With 650 lines, the crab's left edge stops at
    // 649 before it turns.
    ScreenHeight = c.ScreenHeight;
    TCrabSprite& crab = PlaceCrab(c.X, 566, c.SpeedX);
    // The furthest right edge for a rightward walk, or the furthest left X for a leftward one.
    double extreme = c.SpeedX > 0 ? crab.X + crab.Width : crab.X;
    int32_t turns = 0;
    int32_t speed = c.SpeedX;
    for (int32_t frame = 0; frame < 600; ++frame) {  // 200 steps: in, and partly out again
      RunFrame();
      extreme = c.SpeedX > 0 ? std::max(extreme, crab.X + crab.Width) : std::min(extreme, crab.X);
      // Quiet draws give no random turn, so exactly one change of SpeedX is the edge turn.
      turns += crab.SpeedX != speed;
      speed = crab.SpeedX;
    }
    EXPECT_EQ(extreme, c.Turn);
    EXPECT_EQ(turns, 1);
    EXPECT_EQ(crab.SpeedX, -c.SpeedX) << "it walks back out the way it came";
  }
}

// --- Jumping ---------------------------------------------------------------------------

TEST_F(CrabScene, JumpsHigherWithTheLevelUpTo450) {
  struct TCase {
    int32_t Level, JumpHeight;
    double Top;  // the first Y above 600 - JumpHeight (steps of 4 from 566), then 12 more
  };
  // The rows fit JumpHeight = 50 + 12 × Level, capped at 450. For level 1 that is 62, so the limit
  // is 538; the first 4-pixel step from 566 above it is 534, and 12 more gives 522.
  const std::vector<TCase> cases = {{1, 62, 522}, {10, 170, 414}, {33, 446, 138}, {34, 450, 134}, {35, 450, 134}};
  TDrawSource draws(QuietDraw);
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.Level);
    Level = c.Level;
    const int32_t jumpsHeard = WavePlays(9);
    TCrabSprite& crab = PlaceCrab(100, 566, 1);
    // Draw 10 starts a jump, and 9 does not (see the next test).
    draws.Queue(10, 120);

    double top = crab.Y;
    bool sawFalling = false;
    int32_t frames = 0;
    // Runs until the crab is back on the floor, with a cap of 1000 frames so that a crab that
    // never lands fails the test instead of hanging it.
    do {
      RunFrame();
      ++frames;
      top = std::min(top, crab.Y);
      // Phase 6 is the fall after the rise.
      sawFalling |= CrabJump == 6;
      if (crab.JumpPhase > 0) {
        EXPECT_EQ(crab.X, 100) << "straight up and down";
      }
    } while (crab.JumpPhase > 0 && frames < 1000);

    EXPECT_EQ(crab.JumpHeight, c.JumpHeight);
    EXPECT_EQ(top, c.Top);
    EXPECT_TRUE(sawFalling);
    EXPECT_EQ(WavePlays(9), jumpsHeard + 1);
    EXPECT_EQ(CrabJump, 0);
    EXPECT_EQ(crab.SpeedY, 0);
    EXPECT_EQ(crab.SpeedX, 1) << "walks on in the drawn direction";
    EXPECT_EQ(crab.Y, 566) << "exactly on the floor again";
  }
}

TEST_F(CrabScene, JumpsOnlyWhollyOnTheScreenAndFromTheFloor) {
  struct TCase {
    const char* What;
    double X;
    int32_t SpeedX, JumpPhase, Draw;
    bool Jumps;
  };
  // A jump needs the left edge above 1 and the right edge (X + 74) below 800.
  const std::vector<TCase> cases = {
      {"left edge at 2", 2, 1, 0, 10, true},       {"left edge at 1", 1, 1, 0, 10, false},
      {"right edge at 799", 725, -1, 0, 10, true}, {"right edge at 800", 726, -1, 0, 10, false},
      {"another draw", 100, 1, 0, 9, false},       {"in the air", 100, 0, 3, 10, false},
  };
  TDrawSource draws(QuietDraw);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const int32_t jumpsHeard = WavePlays(9);
    // An airborne crab is placed off the floor, at 400.
    TCrabSprite& crab = PlaceCrab(c.X, c.JumpPhase > 0 ? 400 : 566, c.SpeedX, c.JumpPhase);
    draws.Queue(c.Draw, 120);
    RunFrame();
    EXPECT_EQ(crab.JumpHeight, c.Jumps ? 62 : 0);
    EXPECT_EQ(WavePlays(9), jumpsHeard + (c.Jumps ? 1 : 0));
    if (c.JumpPhase == 0) {
      EXPECT_EQ(crab.JumpPhase, c.Jumps ? 1 : 0);
    }
  }
}

// --- Eaten by the fully grown fish -----------------------------------------------------

TEST_F(CrabScene, OnlyAFullyGrownFishEatsAndOnlyAFallingCrab) {
  struct TCase {
    int32_t Stage, JumpPhase;
    bool Eaten;
  };
  const std::vector<TCase> cases = {{4, 6, true},  {3, 6, false}, {1, 6, false}, {4, 0, false},
                                    {4, 1, false}, {4, 3, false}, {4, 5, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage " << c.Stage << ", jump phase " << c.JumpPhase);
    Score = 0;
    // No step this frame, so the crab stays in its jump phase while it is touched.
    PlaceCrab(100, 400, 0, c.JumpPhase, false);
    FishOnTheCrab(c.Stage, false);
    RunFrame();
    // Without exactly one hit, a "not eaten" row could pass only because the two never met.
    ASSERT_EQ(Root().HitCount, 1) << "the crab must touch the fish for the case to say anything";
    EXPECT_EQ(Crabs[0]->State, c.Eaten ? 2 : 0);
    EXPECT_EQ(Score, c.Eaten ? 50 : 0);
  }
}

TEST_F(CrabScene, EatenCrabGivesALifeAndSinksOutOfSight) {
  TDrawSource draws(QuietDraw);
  Lives = 2;
  TCrabSprite& crab = PlaceCrab(100, 400, 0, 6, false);
  FishOnTheCrab(4, false);
  RunFrame();
  ASSERT_EQ(crab.State, 2);
  EXPECT_EQ(CrabState, 0) << "published before the crab was touched";
  EXPECT_EQ(Lives, 2);

  // Stops the fish touching the sinking crab again.
  MyFish->Collidable = false;
  RunFrame();
  // One frame after the bite, the eaten crab plays wave 10, adds a life and switches to ImageBase
  // 4.
  EXPECT_EQ(WavePlays(10), 1);
  EXPECT_EQ(Lives, 3);
  EXPECT_EQ(crab.State, 4);
  EXPECT_EQ(CrabState, 4);
  EXPECT_EQ(crab.ImageBase, 4);
  EXPECT_EQ(crab.Z, 400) << "still over everything";
  EXPECT_TRUE(crab.Image == CrabPictures().Item(4) || crab.Image == CrabPictures().Item(5));

  double lastY = crab.Y;
  int32_t frames = 0;
  // Sinks until it is taken out of play, with a cap of 1000 frames.
  while (crab.Collidable && frames < 1000) {
    RunFrame();
    ++frames;
    EXPECT_TRUE(crab.Y == lastY || crab.Y == lastY + 2) << "sinks 2 pixels a step";
    EXPECT_EQ(crab.X, 100);
    if (crab.Collidable) {
      // While still in play it never passes 602, and it is removed once Y exceeds 601.
      EXPECT_LE(crab.Y, 602);
    }
    lastY = crab.Y;
  }
  EXPECT_EQ(crab.State, 7);
  EXPECT_GT(crab.Y, 601);
  EXPECT_EQ(Lives, 3);

  // Quiet draws place it back on the floor, at 566.
  RunFrame();
  EXPECT_TRUE(crab.Collidable);
  EXPECT_EQ(crab.State, 0);
  EXPECT_EQ(CrabState, 0);
  EXPECT_EQ(crab.Y, 566);
}

TEST_F(CrabScene, CrabLandingInTheFrameItIsTouchedIsNotEaten) {
  struct TCase {
    double Y;  // falling, with a step in this frame
    bool Lands;
  };
  TDrawSource draws(QuietDraw);
  // At 566 the falling step lands the crab, JumpPhase becomes 0 and the touch no longer eats it.
  // At 562 it is still in phase 6 after the frame and is eaten.
  for (const TCase& c : std::vector<TCase>{{566, true}, {562, false}}) {
    SCOPED_TRACE(c.Y);
    Score = 0;
    TCrabSprite& crab = PlaceCrab(100, c.Y, 0, 6);
    FishOnTheCrab(4, false);
    RunFrame();
    ASSERT_EQ(Root().HitCount, 1);
    EXPECT_EQ(crab.JumpPhase, c.Lands ? 0 : 6);
    EXPECT_EQ(crab.State, c.Lands ? 0 : 2);
    EXPECT_EQ(Score, c.Lands ? 0 : 50);
  }
}

// With the fish's own hook as well: the crab that a stage-4 fish may eat cannot kill it,
// and every other crab does.
TEST_F(CrabScene, FishAndCrabAgreeOnWhoEatsWhom) {
  struct TCase {
    int32_t Stage, JumpPhase;
    bool FishDies, CrabEaten;
  };
  const std::vector<TCase> cases = {{4, 6, false, true}, {3, 6, true, false}, {4, 0, true, false}, {4, 1, true, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage " << c.Stage << ", jump phase " << c.JumpPhase);
    Score = 0;
    TCrabSprite& crab = PlaceCrab(100, 400, 0, c.JumpPhase, false);
    // A live fish runs its own hook too, so each case checks that both hooks agree: only a stage-4
    // fish against a crab in phase 6 survives and eats.
    TMyFishSprite& fish = FishOnTheCrab(c.Stage, true);
    RunFrame();
    EXPECT_EQ(fish.State, c.FishDies ? 2 : 0);
    EXPECT_EQ(crab.State, c.CrabEaten ? 2 : 0);
    EXPECT_EQ(Score, c.CrabEaten ? 50 : 0);
  }
}
