// The keyboard commands: quit, abandon, the hidden sequence, typing a name, rubbing out,
// committing and the pause, each in the states where it acts and where it must not.
#include <gtest/gtest.h>

#include "components/dxinput.h"
#include "components/virtual_keys.h"
#include "tests/shell_test_support.h"

namespace {

using Keyboard = ShellGameTest;

bool PausedShown(const TDirectDrawSurface& screen) {
  // The text must be red, size 24, centred across 800 pixels and vertically centred on row 300;
  // only a result of exactly 1.0 counts as shown.
  return TextCoreShown(screen, "PAUSED", 24, CentredLeftAt800("PAUSED", 24), 300 - MeasureText("PAUSED", 24).Height / 2,
                       RGB(255, 0, 0)) == 1.0;
}

TEST_F(Keyboard, EscapeOnTheTitleQuits) {
  Game->Frame();
  Game->Tap(VK_ESCAPE);
  // Quitting closes the form, stops the timer and releases the drawing surface, after which Frame
  // returns false.
  EXPECT_TRUE(Form().Closed());
  EXPECT_FALSE(Form().DXTimer1.Enabled());
  EXPECT_FALSE(Form().DXDraw1.Initialized());
  EXPECT_FALSE(Game->Frame());
}

TEST_F(Keyboard, EscapeOutsideTheTitleStartsANewGame) {
  StartPlayWithCreaturesFrozen();
  Game->Frames(5);
  // Setting a score shows that Escape also sets it back to zero as it returns to the title.
  Score = 700;
  Game->Tap(VK_ESCAPE);
  EXPECT_EQ(TitleShowing, 1);
  EXPECT_EQ(Score, 0);
  EXPECT_FALSE(Form().Closed());
  EXPECT_TRUE(Form().DXTimer1.Enabled());
}

TEST_F(Keyboard, EscapeAbandonsTheGameOverScreenOutsideTheNameEntry) {
  struct TCase {
    const char* Name;
    uint16_t Score;
    int32_t Frames;  // game-over frames before Escape
    bool Restarts;
  };
  // Up to frame 91, Escape restarts even with a qualifying score; from frame 92 a qualifying score
  // has begun name entry and Escape is ignored, while a score of 500 never begins one. Lives stays
  // at -1 when nothing restarts and becomes 5 with a new game.
  const TCase cases[] = {
      {"first game-over frame, a score that will qualify", 5000, 1, true},
      {"frame 91, a score that will qualify", 5000, 91, true},
      {"texts showing, no entry", 500, 92, true},
      {"typing a name", 5000, 92, false},
      {"typing a name after the music", 5000, 1422, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case rebuilds the game, so nothing is carried over between cases.
    BuildGame();
    LoseLastLife(c.Score);
    Game->Frames(c.Frames);
    Game->Tap(VK_ESCAPE);
    EXPECT_EQ(TitleShowing, c.Restarts ? 1 : 0);
    EXPECT_FALSE(Form().Closed());
    EXPECT_EQ(Lives, c.Restarts ? 5 : -1);
  }
}

TEST_F(Keyboard, EscapeDuringNameEntryDoesNothing) {
  ReachTextPhase(5000);
  ASSERT_EQ(NameEntryState, 1);
  Game->Tap(VK_KEY('A'));
  Game->Tap(VK_ESCAPE);
  EXPECT_EQ(NameEntryState, 1);
  EXPECT_EQ(TitleShowing, 0);
  EXPECT_FALSE(Form().Closed());
  EXPECT_EQ(PlayerName, "A___________________");
  EXPECT_EQ(NameCursor, 2);
}

TEST_F(Keyboard, TypingPutsEachKeysOwnCharacterInTheName) {
  struct TCase {
    uint16_t Key;
    char Typed;  // 0: nothing typed
  };
  // A key's code is taken as its character, so VK_LEFT types '%', VK_PRIOR '!' and VK_DELETE '.';
  // the codes 31 and 91, numpad 0, F1 and Escape type nothing.
  const TCase cases[] = {
      {VK_KEY('A'), 'A'}, {VK_KEY('Z'), 'Z'}, {VK_KEY('0'), '0'}, {VK_KEY('9'), '9'}, {VK_SPACE, ' '},
      {VK_KEY('P'), 'P'}, {VK_LEFT, '%'},     {VK_PRIOR, '!'},    {VK_DELETE, '.'},   {VK_NUMPAD0, 0},
      {VK_F1, 0},         {uint16_t(91), 0},  {uint16_t(31), 0},  {VK_ESCAPE, 0},
  };
  ReachTextPhase(5000);
  ASSERT_EQ(NameEntryState, 1);
  std::string expected(20, '_');
  // The cursor counts from 1, so it writes index cursor - 1, and it moves on only when a character
  // is typed.
  int32_t cursor = 1;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Key);
    Game->Tap(c.Key);
    if (c.Typed != 0) expected[size_t(cursor++ - 1)] = c.Typed;
    EXPECT_EQ(PlayerName, expected);
    EXPECT_EQ(NameCursor, cursor);
  }
  EXPECT_EQ(Paused, 0);  // the P key typed, it did not pause
  EXPECT_TRUE(Form().DXTimer1.Enabled());
}

TEST_F(Keyboard, TwentyCharactersFillTheNameAndBackspaceRubsOutTheLast) {
  ReachTextPhase(5000);
  // Twenty letters fill every place and leave the cursor at 21, one past the end, where a further
  // letter is dropped.
  for (int32_t i = 0; i < 20; ++i) Game->Tap(VK_KEY(char('A' + i)));
  EXPECT_EQ(NameCursor, 21);
  EXPECT_EQ(PlayerName, "ABCDEFGHIJKLMNOPQRST");
  Game->Tap(VK_KEY('Q'));
  EXPECT_EQ(NameCursor, 21);
  EXPECT_EQ(PlayerName, "ABCDEFGHIJKLMNOPQRST");
  // Backspace steps the cursor back and leaves a space rather than the underscore.
  Game->Tap(VK_BACK);
  EXPECT_EQ(NameCursor, 20);
  EXPECT_EQ(PlayerName, "ABCDEFGHIJKLMNOPQRS ");
}

TEST_F(Keyboard, BackspaceLeavesASpaceThatIsStoredWithTheName) {
  ReachTextPhase(5000);
  // At cursor 1 there is nothing before the cursor, so both the name and the cursor stay
  // unchanged.
  Game->Tap(VK_BACK);  // nothing to rub out yet
  EXPECT_EQ(NameCursor, 1);
  EXPECT_EQ(PlayerName, std::string(20, '_'));
  for (char c : std::string("ABCD")) Game->Tap(VK_KEY(c));
  Game->Tap(VK_BACK);
  Game->Tap(VK_BACK);
  // After ABCD and two backspaces the cursor is at 3, with spaces at 3 and 4; X overwrites 3 and
  // the space at 4 remains.
  Game->Tap(VK_KEY('X'));
  EXPECT_EQ(PlayerName, "ABX ________________");
  Game->Tap(VK_RETURN);
  Game->Frame();
  // The space is kept in the committed name as it stands in the high score table.
  EXPECT_EQ(Form().HighScores[2].NameText(), "ABX ________________");
}

TEST_F(Keyboard, ThePKeyPausesAndResumesOutsideTheNameEntry) {
  StartPlayWithCreaturesFrozen();
  Game->Frames(3);
  // BackdropTick stays unchanged while paused and rises by exactly one on the first frame after
  // the pause ends.
  const uint16_t ticks = BackdropTick;
  Game->Tap(VK_KEY('P'));
  EXPECT_EQ(Paused, 1);
  EXPECT_FALSE(Form().DXTimer1.Enabled());
  EXPECT_TRUE(PausedShown(Screen()));
  EXPECT_FALSE(Game->Frame());
  EXPECT_EQ(BackdropTick, ticks);

  Game->Tap(VK_KEY('P'));
  EXPECT_EQ(Paused, 0);
  EXPECT_TRUE(Game->Frame());
  EXPECT_EQ(BackdropTick, ticks + 1);
  EXPECT_FALSE(PausedShown(Screen()));
}

TEST_F(Keyboard, ThePauseHoldsTheTitleToo) {
  Game->Frames(5);
  Game->Tap(VK_KEY('P'));
  EXPECT_TRUE(PausedShown(Screen()));
  Game->Frames(5);
  // The title's tick count stays the same through the five paused frames and rises by one once
  // resumed.
  EXPECT_EQ(Form().TitleTicks, 485);
  Game->Tap(VK_KEY('P'));
  Game->Frame();
  EXPECT_EQ(Form().TitleTicks, 486);
}

TEST_F(Keyboard, ThePKeyPausesTheGameOverScreenWithoutAnEntry) {
  // A score of 500 starts no name entry, so P pauses here and nothing is typed.
  ReachTextPhase(500);
  Game->Tap(VK_KEY('P'));
  EXPECT_EQ(Paused, 1);
  EXPECT_EQ(PlayerName, std::string(20, '_'));
}

TEST_F(Keyboard, EscapeWhilePausedStartsANewGameUnpaused) {
  StartPlayWithCreaturesFrozen();
  Game->Frames(3);
  Game->Tap(VK_KEY('P'));
  ASSERT_EQ(Paused, 1);
  Game->Tap(VK_ESCAPE);
  // Escape clears the pause and re-enables the timer, so the title starts ticking on the very next
  // frame.
  EXPECT_EQ(Paused, 0);
  EXPECT_EQ(TitleShowing, 1);
  EXPECT_TRUE(Form().DXTimer1.Enabled());
  const int32_t ticks = Form().TitleTicks;
  EXPECT_TRUE(Game->Frame());
  EXPECT_EQ(Form().TitleTicks, ticks + 1);
}

TEST_F(Keyboard, EnterCommitsTheNameWithItsSound) {
  ReachTextPhase(5000);
  Game->Tap(VK_KEY('Q'));
  const int32_t plays = WavePlays(5);
  Game->Tap(VK_RETURN);
  // Enter moves NameEntryState from 1 to 2 and plays wave 5 once; from then on letters and
  // Backspace leave the name and cursor alone.
  EXPECT_EQ(NameEntryState, 2);
  EXPECT_EQ(WavePlays(5), plays + 1);
  // Further keys no longer type.
  Game->Tap(VK_KEY('R'));
  Game->Tap(VK_BACK);
  EXPECT_EQ(PlayerName, "Q___________________");
  EXPECT_EQ(NameCursor, 2);
}

TEST_F(Keyboard, TheHiddenSequenceNeedsItsTwoLettersInARow) {
  struct TCase {
    const char* Keys;
    int32_t Stage;
  };
  // O always gives stage 1 and V after stage 1 gives 2; any other letter resets to 0, V at stage 2
  // stays at 2, and a repeated O stays at 1 until V follows.
  const TCase cases[] = {
      {"O", 1}, {"OV", 2}, {"OOV", 2}, {"OXV", 0}, {"OVV", 2}, {"OVO", 1}, {"OVX", 0}, {"V", 0}, {"VO", 1}, {"XO", 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Keys);
    HiddenKeyStage = 0;  // as every game start leaves it
    for (const char* key = c.Keys; *key; ++key) Game->Tap(VK_KEY(*key));
    EXPECT_EQ(HiddenKeyStage, c.Stage);
  }
}

TEST_F(Keyboard, TheHiddenLettersDoNothingOutsideTheTitle) {
  Game->Tap(VK_KEY('O'));
  ASSERT_EQ(HiddenKeyStage, 1);
  // Into play by the joystick: the Z key would have reset the sequence on the title.
  Game->JoystickButton(1, true);
  Game->Frame();
  Game->JoystickButton(1, false);
  ASSERT_EQ(TitleShowing, 0);
  Game->Tap(VK_KEY('V'));
  Game->Tap(VK_KEY('X'));
  EXPECT_EQ(HiddenKeyStage, 1);
  // Escape starts a new game, and a new game resets the stage to 0.
  Game->Tap(VK_ESCAPE);  // a new game clears it
  EXPECT_EQ(HiddenKeyStage, 0);
}

}  // namespace
