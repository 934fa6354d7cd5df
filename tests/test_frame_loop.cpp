// The frame loop and the frame timer: what a frame counts, plays and writes, and when a
// frame runs at all.
#include <gtest/gtest.h>

#include <vector>

#include "components/virtual_keys.h"
#include "game/random.h"
#include "tests/shell_test_support.h"

namespace {

// Fixture for driving the shell frame by frame; its helpers read the game's own globals and the
// host's audio log after each frame.
class FrameLoop : public ShellGameTest {
 protected:
  // Play with the creatures standing still, so that the frame loop's own draws are the
  // only ones made.
  void StartQuietPlay() {
    // StartPlay already runs one title frame, so play counters start from what that frame left.
    Game->StartPlay();
    Form().DXSpriteEngine1.Root->Movable = false;
  }

  // Collects the frame numbers at which a given wave was started, in log order; stops and other
  // entries of the same wave are skipped.
  std::vector<int32_t> PlaysOf(int32_t wave) {
    std::vector<int32_t> frames;
    for (const TWaveLogEntry& entry : Game->Host().AudioLog().Log) {
      // Frame is the presented count when the play was logged, so it matches Presented read just
      // before the frame that played it.
      if (entry.Kind == TWaveLogEntry::Play && entry.Wave == wave) frames.push_back(int32_t(entry.Frame));
    }
    return frames;
  }
};

TEST_F(FrameLoop, LagCountIsTheWholeIntervalsSinceTheLastFrame) {
  std::vector<int32_t> lags;
  Form().DXTimer1.OnTimer = [&](int32_t LagCount) {
    lags.push_back(LagCount);
    Form().Timer(LagCount);
  };
  // Nineteen units are short of one 20-unit interval; the next one completes it, giving a lag of
  // 1.
  EXPECT_FALSE(Game->Advance(19));  // not yet due
  EXPECT_TRUE(Game->Advance(1));
  // 65 since the last frame holds three whole 20s, so LagCount is 3; the later 45 and 20 give 2
  // and 1.
  EXPECT_TRUE(Game->Advance(65));
  EXPECT_TRUE(Game->Advance(45));
  EXPECT_TRUE(Game->Advance(20));
  EXPECT_EQ(lags, (std::vector<int32_t>{1, 3, 2, 1}));
}

TEST_F(FrameLoop, NoFrameRunsWhileAnotherWindowIsInFront) {
  Game->Frame();
  const int64_t shown = Game->Host().Presented;
  const int32_t ticks = Form().TitleTicks;
  // With the window in the background, Frame returns false and neither presents nor runs a title
  // tick.
  Game->Host().WindowActive = false;
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(Game->Frame());
  EXPECT_EQ(Game->Host().Presented, shown);
  EXPECT_EQ(Form().TitleTicks, ticks);

  // Coming back owes no lag for the time away.
  std::vector<int32_t> lags;
  Form().DXTimer1.OnTimer = [&](int32_t LagCount) { lags.push_back(LagCount); };
  Game->Host().WindowActive = true;
  Game->Frame();
  EXPECT_EQ(lags, (std::vector<int32_t>{1}));
}

TEST_F(FrameLoop, ASkippedFrameDrawsNothingAndReadsNoInput) {
  StartQuietPlay();
  const int64_t shown = Game->Host().Presented;
  // While Restarting is set, the timer still fires but the frame neither flips nor copies held
  // keys into DXInput1.States.
  Restarting = 1;
  Game->KeyDown(VK_LEFT);
  EXPECT_TRUE(Game->Frame());  // the timer fires, the frame does nothing
  EXPECT_EQ(Game->Host().Presented, shown);
  EXPECT_FALSE(Form().DXInput1.States[isLeft]);
  Restarting = 0;
  // Once cleared, the same held key is read and exactly one more picture is presented.
  Game->Frame();
  EXPECT_TRUE(Form().DXInput1.States[isLeft]);
  EXPECT_EQ(Game->Host().Presented, shown + 1);
}

TEST_F(FrameLoop, CountersCycleAndWrapAsTheLoopCountsThem) {
  StartQuietPlay();
  // StartPlay ran one title frame; title frames count nothing.
  EXPECT_EQ(SwimTick, 0);
  EXPECT_EQ(SharkTick, 0);
  std::vector<uint16_t> swim, backdrop;
  for (int frame = 0; frame < 300; ++frame) {
    Game->Frame();
    swim.push_back(SwimTick);
    backdrop.push_back(BackdropTick);
  }
  // SwimTick runs 1 through 10 and then 0, so after frame i it is (i + 1) mod 11.
  for (size_t i = 0; i < swim.size(); ++i) EXPECT_EQ(swim[i], (i + 1) % 11) << i;
  EXPECT_EQ(backdrop[0], 1);
  // BackdropTick reaches 298 on the 298th frame and is reset to 0 in that same frame, so index 297
  // reads 0 and index 298 reads 1.
  EXPECT_EQ(backdrop[296], 297);
  EXPECT_EQ(backdrop[297], 0);  // 298 was drawn, then reset
  EXPECT_EQ(backdrop[298], 1);
  EXPECT_EQ(SharkTick, SwimTick);
}

TEST_F(FrameLoop, BackdropFramesAlternateEvery149PlayFrames) {
  StartQuietPlay();
  // Hiding the sprites leaves only the backdrop and text, so the screen pixel can be compared with
  // the backdrop picture.
  Form().DXSpriteEngine1.Root->Visible = false;
  // The left backdrop's two frames differ somewhere; find where.
  TPictureCollectionItem& frame0 = *Form().DXImageList2.Item(0);
  TPictureCollectionItem& frame1 = *Form().DXImageList2.Item(1);
  int32_t sx = -1, sy = -1;
  for (int32_t y = 0; y < frame0.Height() && sx < 0; ++y) {
    for (int32_t x = 0; x < frame0.Width(); ++x) {
      const uint32_t a = frame0.PatternSurfaces(0)->Pixel(x, y), b = frame1.PatternSurfaces(0)->Pixel(x, y);
      // Only a pixel that is opaque in both frames and differs between them shows which frame was
      // drawn.
      if (a != b && a != frame0.PatternSurfaces(0)->TransparentColor() &&
          b != frame1.PatternSurfaces(0)->TransparentColor()) {
        sx = x;
        sy = y;
        break;
      }
    }
  }
  ASSERT_GE(sx, 0);
  auto shows = [&](TPictureCollectionItem& item) {
    // The left backdrop's row sy is expected on screen row 359 + sy, at the same x.
    return Screen().Pixel(sx, 359 + sy) == item.PatternSurfaces(0)->Pixel(sx, sy);
  };
  Game->Frames(149);  // BackdropTick 1..149: frame 0
  EXPECT_TRUE(shows(frame0));
  Game->Frame();  // 150: frame 1
  EXPECT_TRUE(shows(frame1));
  Game->Frames(148);  // 298: still frame 1
  EXPECT_TRUE(shows(frame1));
  Game->Frame();  // back to 1
  EXPECT_TRUE(shows(frame0));
}

TEST_F(FrameLoop, AmbientWavePlaysOnTheFirstPlayFrameAndThenEvery599) {
  StartQuietPlay();
  const int64_t first = Game->Host().Presented;  // plays are logged with the flips before them
  Game->Frames(1200);
  const std::vector<int32_t> plays = PlaysOf(0);
  // 1200 frames give plays at 0, 599 and 1198 after the first; the next would be at 1797.
  ASSERT_EQ(plays.size(), 3u);
  EXPECT_EQ(plays[0], first);
  EXPECT_EQ(plays[1], first + 599);
  EXPECT_EQ(plays[2], first + 2 * 599);
}

TEST_F(FrameLoop, AfterARestartTheAmbientWaveWaitsItsTurn) {
  StartQuietPlay();
  Game->Frame();
  Game->Tap(VK_ESCAPE);  // abandon: back to the title
  Game->StartPlay();
  Form().DXSpriteEngine1.Root->Movable = false;
  const size_t before = PlaysOf(0).size();
  const int64_t first = Game->Host().Presented;  // plays are logged with the flips before them
  Game->Frames(600);
  const std::vector<int32_t> plays = PlaysOf(0);
  ASSERT_EQ(plays.size(), before + 1);
  // A restart sets the ambient counter so the first play comes 599 frames in, not on the first
  // frame.
  EXPECT_NE(plays.back(), first);  // the ticks started at 1, not 0
  EXPECT_EQ(plays.back(), first + 599);
}

TEST_F(FrameLoop, RandomWaveGetsItsFirstChanceOnThe222ndPlayFrame) {
  StartQuietPlay();
  Game->Frames(221);
  EXPECT_TRUE(PlaysOf(1).empty());
  ScriptRandom({4});
  const int64_t frame = Game->Host().Presented;
  Game->Frame();
  ASSERT_EQ(PlaysOf(1).size(), 1u);
  EXPECT_EQ(PlaysOf(1)[0], frame);
  // Playing the random wave resets its counter to 0, and the frame then counts it once more.
  EXPECT_EQ(RandomSoundTick, 1);  // reset to 0, then counted
}

TEST_F(FrameLoop, GameOverMusicSilencesTheAmbientWavesButNotTheirCounters) {
  StartQuietPlay();
  // A nonzero GameOverTicks silences both waves for this frame while their counters still move.
  GameOverTicks = 9;
  AmbientTick = 0;
  RandomSoundTick = 300;
  ScriptRandom({4});
  Game->Frame();
  EXPECT_TRUE(PlaysOf(0).empty());
  EXPECT_TRUE(PlaysOf(1).empty());
  EXPECT_EQ(AmbientTick, 2);
  EXPECT_EQ(RandomSoundTick, 1);
}

TEST_F(FrameLoop, HeadsUpTextShowsScoreLivesAndLevel) {
  StartQuietPlay();
  Form().DXSpriteEngine1.Root->Visible = false;
  struct Case {
    uint16_t Score;
    int32_t Lives, Level;
    const char *ScoreText, *LivesText, *LevelText;
  };
  const Case cases[] = {
      {0, 5, 1, "Score: 0", "Lives: 5", "Level: 1"},
      {65535, 0, 35, "Score: 65535", "Lives: 0", "Level: 35"},
      {uint16_t(65535 + 20), -1, 2, "Score: 19", "Lives: 0", "Level: 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ScoreText);
    Score = c.Score;
    Lives = c.Lives;
    Level = c.Level;
    Game->Frame();
    // The three lines are drawn in size 8 at x 0, on rows 0, 12 and 24.
    EXPECT_EQ(TextCoreShown(Screen(), c.ScoreText, 8, 0, 0, clWhite), 1.0);
    EXPECT_EQ(TextCoreShown(Screen(), c.LivesText, 8, 0, 12, clWhite), 1.0);
    EXPECT_EQ(TextCoreShown(Screen(), c.LevelText, 8, 0, 24, clWhite), 1.0);
  }
}

TEST_F(FrameLoop, TheWaterIsPureBlue) {
  StartQuietPlay();
  Form().DXSpriteEngine1.Root->Visible = false;
  Game->Frame();
  // With the sprites hidden, the middle of the 800 by 600 screen shows only the water colour.
  EXPECT_EQ(Screen().Pixel(400, 200), Screen().ColorMatch(RGB(0, 0, 255)));
  EXPECT_EQ(Screen().Width(), 800);
  EXPECT_EQ(Screen().Height(), 600);
}

}  // namespace
