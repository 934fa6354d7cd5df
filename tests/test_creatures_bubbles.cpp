// The bubbles: rising at their own pace, leaving above the top, coming back below the
// bottom and pulling a partner down with them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "creatures/creature.h"
#include "tests/creatures_test_support.h"

namespace {

class BubbleScene : public SmallCreatureScene {
 public:
  TBubbleSprite& Rising(int32_t index, double x, double y, int32_t moveDelay) {
    TBubbleSprite& bubble = *Bubbles[size_t(index)];
    bubble.Movable = true;
    bubble.Collidable = true;
    bubble.X = x;
    bubble.Y = y;
    bubble.MoveDelay = moveDelay;
    bubble.MoveTick = 0;
    return bubble;
  }
};

TEST_F(BubbleScene, RisesAPixelEveryThirdOrFourthFrame) {
  for (int32_t delay : {0, 1}) {
    SCOPED_TRACE("MoveDelay " + std::to_string(delay));
    ClearScene();
    TDrawCounter neverRedrawn;  // Random(30) draws 15, never 8
    TBubbleSprite& bubble = Rising(0, 300, 300, delay);
    std::vector<int32_t> steps;
    for (int32_t frame = 1; frame <= 16; ++frame) {
      const double before = bubble.Y;
      Game->Frame();
      if (bubble.Y != before) {
        EXPECT_EQ(bubble.Y, before - 1);
        steps.push_back(frame);
      }
    }
    EXPECT_EQ(bubble.X, 300);  // never sideways
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(steps[0], delay + 4);
    for (size_t i = 1; i < steps.size(); ++i) EXPECT_EQ(steps[i] - steps[i - 1], delay + 3);
  }
}

TEST_F(BubbleScene, OneFrameInThirtyItDrawsItsPaceAgain) {
  struct TRedrawCase {
    std::vector<int32_t> Draws;
    int32_t Expected;
  };
  const TRedrawCase cases[] = {{{8, 1}, 1}, {{8, 0}, 0}, {{7}, 0}, {{29}, 0}};
  for (const TRedrawCase& c : cases) {
    ClearScene();
    TDrawCounter counter;
    TBubbleSprite& bubble = Rising(0, 300, 300, 0);
    ScriptRandom(c.Draws);
    Game->Frame();
    EXPECT_EQ(bubble.MoveDelay, c.Expected);
    EXPECT_EQ(counter.Count, 0);
    EXPECT_TRUE(counter.ScriptUsedUp());
  }
}

// The step that starts above -50 marks the bubble as gone and still moves it up; the next
// frame places it below the bottom edge.
TEST_F(BubbleScene, LeavesAboveTheTopAndComesBackBelowTheBottom) {
  TDrawCounter counter;
  TBubbleSprite& bubble = Rising(0, 300, -50, 0);
  bubble.MoveTick = 3;
  Game->Frame();
  EXPECT_EQ(bubble.Y, -51);
  EXPECT_TRUE(bubble.Collidable);
  bubble.MoveTick = 3;
  Game->Frame();
  EXPECT_EQ(bubble.Y, -52);
  EXPECT_FALSE(bubble.Collidable);

  Game->Frame();
  EXPECT_TRUE(bubble.Collidable);
  // Random(n) gives n / 2 here: 10 + 125 below the bottom, 50 + 450 from the left.
  EXPECT_EQ(bubble.Y, 600 + 10 + 125);
  EXPECT_EQ(bubble.MoveDelay, 1);
  EXPECT_EQ(bubble.MoveTick, 0);
  EXPECT_EQ(bubble.SpeedY, -1);
  EXPECT_EQ(bubble.Z, 1);
}

// Re-entering, a bubble looks for a partner among all bubbles in index order, one draw per
// index, takes the first that wins its draw and is above -20, pulls it 2 to 11 pixels
// below itself, lines up with it, and stops looking.
TEST_F(BubbleScene, ARisingBubbleBackAtTheBottomPullsAPartnerDown) {
  struct TPartnerCase {
    std::string What;
    std::vector<double> Y;       // of bubbles 0 to 5 before the frame; bubble 3 re-enters
    std::vector<int32_t> Draws;  // the partner search only
    int32_t Partner;             // -1: none
    double ExpectedPartnerY;     // relative to the newcomer's Y
    double ExpectedX;            // of the newcomer, relative to the partner's X
  };
  const std::vector<TPartnerCase> cases = {
      {"first winner above -20",
       {100, -30, -40, 0, -60, -70},
       {1, 0, 1, 3, 0, 2},  // 0 wins but is low, 1 loses, 2 wins: gap 2 + 3, left by 2
       2,
       5,
       -2},
      {"right by 1", {-25, -30, -40, 0, -60, -70}, {1, 6, 1, 1}, 0, 8, +1},
      {"a bubble between -50 and -20 on its way out", {0, 0, 0, 0, 0, -21}, {0, 0, 0, 0, 0, 1, 9, 0, 0}, 5, 11, 0},
      {"-20 itself is not above", {-20, -20, -20, 0, -20, -20}, {1, 1, 1, 1, 1, 1}, -1, 0, 0},
      {"nobody wins", {-30, -30, -30, 0, -30, -30}, {0, 0, 0, 0, 0, 0}, -1, 0, 0},
  };
  for (const TPartnerCase& c : cases) {
    SCOPED_TRACE(c.What);
    ClearScene();
    for (int32_t i = 0; i <= 5; ++i) Bubbles[size_t(i)]->X = 100 + 100 * i;
    for (int32_t i = 0; i <= 5; ++i) Bubbles[size_t(i)]->Y = c.Y[size_t(i)];
    TBubbleSprite& newcomer = *Bubbles[3];
    newcomer.Movable = true;
    newcomer.Collidable = false;  // it has left: this frame brings it back
    TDrawCounter counter;
    // SpawnBubble first: MoveDelay, how far below, how far from the left.
    std::vector<int32_t> draws = {0, 20, 300};
    draws.insert(draws.end(), c.Draws.begin(), c.Draws.end());
    ScriptRandom(draws);

    Game->Frame();

    EXPECT_EQ(counter.Count, 0);
    EXPECT_TRUE(counter.ScriptUsedUp());
    EXPECT_TRUE(newcomer.Collidable);
    EXPECT_EQ(newcomer.Y, 600 + 10 + 20);
    for (int32_t i = 0; i <= 5; ++i) {
      if (i == 3) continue;
      SCOPED_TRACE("bubble " + std::to_string(i));
      if (i == c.Partner) {
        EXPECT_EQ(Bubbles[size_t(i)]->Y, newcomer.Y + c.ExpectedPartnerY);
        EXPECT_EQ(newcomer.X, Bubbles[size_t(i)]->X + c.ExpectedX);
        EXPECT_EQ(Bubbles[size_t(i)]->X, 100 + 100 * i);  // the partner keeps its X
      } else {
        EXPECT_EQ(Bubbles[size_t(i)]->Y, c.Y[size_t(i)]);
      }
    }
    if (c.Partner < 0) {
      EXPECT_EQ(newcomer.X, 50 + 300);
    }
  }
}

// A partner goes on rising from where it was put, at its own pace.
TEST_F(BubbleScene, APartnerKeepsItsPace) {
  TBubbleSprite& partner = Rising(0, 200, -30, 1);
  partner.MoveTick = 2;
  partner.Movable = false;  // only the newcomer moves in the frame of the pull
  TBubbleSprite& newcomer = *Bubbles[1];
  newcomer.Movable = true;
  newcomer.Collidable = false;
  ScriptRandom({0, 20, 300, 1, 4, 1, 0});
  Game->Frame();
  EXPECT_EQ(partner.Y, 630 + 6);
  EXPECT_EQ(partner.MoveDelay, 1);
  EXPECT_EQ(partner.MoveTick, 2);
  EXPECT_TRUE(partner.Collidable);
}

}  // namespace
