// The game tells its host what it shows, after every frame and key event that changes
// it: the title, play, and a name being typed, when the host's keys type letters.
#include <gtest/gtest.h>

#include <string>

#include "components/virtual_keys.h"
#include "game/game_state.h"
#include "tests/shell_test_support.h"

namespace {

using ScreenShown = ShellGameTest;

TEST_F(ScreenShown, FollowsTheGameFromTheTitleToANameAndBack) {
  Game->Frames(3);
  EXPECT_EQ(Game->Host().Screen, TGameScreen::Title);
  LoseLastLife(31000);
  Game->Frame();
  EXPECT_EQ(Game->Host().Screen, TGameScreen::Play);
  Game->Frames(91);
  ASSERT_EQ(NameEntryState, NameEntryTyping);
  EXPECT_EQ(Game->Host().Screen, TGameScreen::NameEntry);
  Game->Tap(VK_KEY('P'));
  EXPECT_EQ(Game->Host().Screen, TGameScreen::NameEntry) << "P types a letter here";
  Game->Tap(VK_RETURN);
  EXPECT_EQ(Game->Host().Screen, TGameScreen::Play) << "told as the key is handled, before the next frame";
  Game->Frame();
  Game->Tap(VK_ESCAPE);
  EXPECT_EQ(Game->Host().Screen, TGameScreen::Title);
}

}  // namespace
