// Start-up and restart: the start values of a game, what a restart keeps and what it
// builds afresh.
#include <gtest/gtest.h>

#include "components/virtual_keys.h"
#include "tests/shell_test_support.h"

namespace {

using StartUp = ShellGameTest;

TEST_F(StartUp, TheProgramOpensOnTheTitleWithEveryStartValue) {
  // The program starts on the title, with the timer running and 480 title ticks.
  EXPECT_EQ(TitleShowing, 1);
  EXPECT_TRUE(Form().DXTimer1.Enabled());
  EXPECT_EQ(Form().TitleTicks, 480);
  EXPECT_EQ(Score, 0);
  EXPECT_EQ(Lives, 5);
  EXPECT_EQ(Level, 1);
  EXPECT_EQ(NameCursor, 1);
  EXPECT_EQ(PlayerName, std::string(20, '_'));
  EXPECT_EQ(ScreenWidth, 800);
  EXPECT_EQ(ScreenHeight, 600);
  EXPECT_EQ(NextGrowScore, 200);
  EXPECT_EQ(NextLevelScore, 500);
  EXPECT_EQ(SharkTick, 0);
  EXPECT_EQ(AmbientTick, 0);
  EXPECT_EQ(RandomSoundTick, 0);
  // The host's cursor is hidden from the start.
  EXPECT_FALSE(Game->Host().CursorVisible);
}

TEST_F(StartUp, ARestartKeepsTheWorldAndBuildsANewGame) {
  Game->StartPlay();
  Game->Frames(37);
  const uint16_t swimTick = SwimTick;
  // The sprite tree's size and its first sprite are noted, so the restart can be shown to keep the
  // same objects.
  const int32_t creatures = Form().DXSpriteEngine1.Root->ChildCount();
  TSprite* first = Form().DXSpriteEngine1.Root->ChildAt(0);
  Score = 1234;
  Lives = 2;
  Level = 3;
  GameOverTicks = 50;
  Form().DXWaveList1.Item(10)->Play(false);
  // The restart is made while paused and must clear the pause.
  Game->Tap('P');  // paused
  ASSERT_EQ(Paused, 1);
  Game->Tap(VK_ESCAPE);

  EXPECT_EQ(Paused, 0);
  EXPECT_TRUE(Form().DXTimer1.Enabled());
  EXPECT_EQ(TitleShowing, 1);
  EXPECT_EQ(Score, 0);
  EXPECT_EQ(Lives, 5);
  EXPECT_EQ(Level, 1);
  EXPECT_EQ(GameOverTicks, 0);
  // After a restart these ticks are 1, not the 0 they have at start-up.
  EXPECT_EQ(SharkTick, 1);
  EXPECT_EQ(AmbientTick, 1);
  EXPECT_EQ(RandomSoundTick, 1);
  EXPECT_EQ(SwimTick, swimTick);
  EXPECT_EQ(Form().DXSpriteEngine1.Root->ChildCount(), creatures);
  EXPECT_EQ(Form().DXSpriteEngine1.Root->ChildAt(0), first);
  // Wave 10 started before the restart still sounds.
  EXPECT_EQ(Game->Host().AudioLog().Sounding(10), 1);
  EXPECT_TRUE(Form().DXDraw1.Initialized());
}

TEST_F(StartUp, ARestartShowsTheTableTheFileHolds) {
  // The table is changed only in memory; the restart shows the file's entry instead.
  Form().HighScores[1].SetName("ONLY IN MEMORY");
  Form().HighScores[1].Score = 64000;
  Game->StartPlay();
  Game->Tap(VK_ESCAPE);
  EXPECT_EQ(Form().HighScores[1].NameText(), "ODRAN VELKIST");
  EXPECT_EQ(Form().HighScores[1].Score, 30000);
}

TEST(StartUpWithoutDisplay, ShowingTheFormFailsAndNoFrameRuns) {
  TScratchFolder folder;
  THeadlessGame game(1, false);
  game.Host().DisplayAvailable = false;
  // With no display, Show fails, the timer stays off, Frame returns false and nothing is
  // presented.
  EXPECT_FALSE(game.Form().Show());
  EXPECT_FALSE(game.Form().DXTimer1.Enabled());
  EXPECT_FALSE(game.Frame());
  EXPECT_EQ(game.Host().Presented, 0);
}

}  // namespace
