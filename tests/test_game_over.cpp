// The game-over sequence: its timeline and music, the rating, the name entry and its
// storing, and the way back to the title that never loses a score that is due.
#include <gtest/gtest.h>

#include "components/dxinput.h"
#include "components/virtual_keys.h"
#include "creatures/creature.h"
#include "creatures/my_fish.h"
#include "engine/sprite.h"
#include "tests/shell_test_support.h"

namespace {

const TColor Red = RGB(255, 0, 0);
const std::string PlayAgain = "Press Button 1 to Play Again";
const std::string NamePrompt = "Congratulations! Please Enter Your Name (Using The Keyboard):";

// Tops as the overlay places them: the screen's middle less half the text's height, plus
// the text's own offset.
int32_t TopAt600(const std::string& text, int32_t size, int32_t offset) {
  return 300 - MeasureText(text, size).Height / 2 + offset;
}

double ShownInRed(const TDirectDrawSurface& screen, const std::string& text, int32_t size, int32_t offset) {
  return TextCoreShown(screen, text, size, CentredLeftAt800(text, size), TopAt600(text, size, offset), Red);
}

class GameOver : public ShellGameTest {
 protected:
  GameOver() { WithPlayAgainStep = true; }

  bool PlayAgainShown() { return ShownInRed(Screen(), PlayAgain, 14, 30) == 1.0; }
  bool NameEntryShown() { return ShownInRed(Screen(), NamePrompt, 14, 90) == 1.0; }
};

TEST_F(GameOver, FollowsItsTimeline) {
  LoseLastLife(500);
  auto& log = Game->Host().AudioLog().Log;

  size_t before = log.size();
  Game->Frame();  // frame 1
  EXPECT_EQ(GameOverTicks, 11);
  EXPECT_EQ(ShownInRed(Screen(), "GAME OVER", 24, 0), 1.0);
  EXPECT_LT(ShownInRed(Screen(), PlayAgain, 14, 30), 0.1);
  // What the overlay did to the sounds, after whatever the frame played before it.
  std::vector<std::pair<TWaveLogEntry::TKind, int32_t>> overlay, expected;
  for (size_t i = before; i < log.size(); ++i) {
    if (log[i].Kind == TWaveLogEntry::Stop || !overlay.empty()) overlay.emplace_back(log[i].Kind, log[i].Wave);
  }
  for (int32_t wave : {0, 1, 2, 3, 4, 5, 7, 8}) expected.emplace_back(TWaveLogEntry::Stop, wave);
  expected.emplace_back(TWaveLogEntry::Play, 6);
  EXPECT_EQ(overlay, expected);

  before = log.size();
  Game->Frames(90);  // frames 2 to 91: the music alone
  EXPECT_EQ(GameOverTicks, 101);
  EXPECT_EQ(ShownInRed(Screen(), "GAME OVER", 24, 0), 1.0);
  EXPECT_LT(ShownInRed(Screen(), PlayAgain, 14, 30), 0.1);
  EXPECT_EQ(log.size(), before);

  Game->Frame();  // frame 92: the texts
  EXPECT_EQ(GameOverTicks, 102);
  EXPECT_TRUE(PlayAgainShown());
  EXPECT_EQ(NameEntryState, 0);  // 500 does not beat entry 10

  Game->Frames(1328);  // frames 93 to 1420
  EXPECT_EQ(GameOverTicks, 1430);
  EXPECT_EQ(WavePlays(6), 1);
  before = log.size();
  Game->Frame();  // frame 1421: the music stops
  EXPECT_EQ(GameOverTicks, 1);
  ASSERT_EQ(log.size(), before + 1);
  EXPECT_EQ(log.back().Kind, TWaveLogEntry::Stop);
  EXPECT_EQ(log.back().Wave, 6);
  EXPECT_TRUE(PlayAgainShown());

  Game->Frame();  // frame 1422 and on: the texts stay, the counter stays
  EXPECT_EQ(GameOverTicks, 1);
  EXPECT_TRUE(PlayAgainShown());
  EXPECT_EQ(ShownInRed(Screen(), "GAME OVER", 24, 0), 1.0);
}

TEST_F(GameOver, RatesTheScore) {
  // No score can enter this table, so the rating stands alone.
  WriteTableWithTenth(65535);
  BuildGame();
  const std::string ratings[] = {"Good Score!", "Great Score!", "Superb Score!"};
  struct TCase {
    uint16_t Score;
    int32_t Rating;  // index into ratings, -1 for none
  };
  const TCase cases[] = {
      {0, -1}, {8000, -1}, {8001, 0}, {14999, 0}, {15000, 1}, {25999, 1}, {26000, 2}, {65535, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Score);
    ReachTextPhase(c.Score);
    for (int32_t r = 0; r < 3; ++r) {
      if (r == c.Rating) {
        EXPECT_EQ(ShownInRed(Screen(), ratings[r], 14, 60), 1.0) << ratings[r];
      } else {
        EXPECT_LT(ShownInRed(Screen(), ratings[r], 14, 60), 0.9) << ratings[r];
      }
    }
    // No rating: nothing red on the rating's line, between the two backdrop pictures.
    const int32_t top = TopAt600("Good Score!", 14, 60);
    const TRect line{324, top, 592, top + MeasureText("Good Score!", 14).Height};
    EXPECT_EQ(PixelsOfColour(Screen(), line, Red) == 0, c.Rating < 0);
    EXPECT_EQ(NameEntryState, 0);
    Game->Tap(VK_ESCAPE);  // back to the title for the next case
    ASSERT_EQ(TitleShowing, 1);
  }
}

TEST_F(GameOver, OffersTheNameEntryOnlyAboveEntryTen) {
  struct TCase {
    int32_t Tenth;
    uint16_t Score;
    bool Entry;
  };
  const TCase cases[] = {
      {1000, 1000, false},
      {1000, 1001, true},
      {40000, 39999, false},
      {40000, 40001, true},
      {65535, 65535, false},
      // Compared as signed numbers: a hand-made negative entry is beaten by 0.
      {-1, 0, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Score);
    WriteTableWithTenth(c.Tenth);
    BuildGame();
    LoseLastLife(c.Score);
    Game->Frames(91);
    EXPECT_EQ(NameEntryState, 0);  // never offered before the texts
    Game->Frame();
    EXPECT_EQ(NameEntryState, c.Entry ? 1 : 0);
    EXPECT_EQ(NameCursor, 1);
    EXPECT_EQ(NameEntryShown(), c.Entry);
    EXPECT_EQ(ShownInRed(Screen(), std::string(20, '_'), 14, 110) == 1.0, c.Entry);
    EXPECT_EQ(PlayAgainShown(), !c.Entry);
  }
}

TEST_F(GameOver, EnterAtOnceStoresTwentyUnderscoresAndSavesTheTable) {
  ReachTextPhase(5000);
  ASSERT_EQ(NameEntryState, 1);
  const int32_t confirmations = WavePlays(5);
  Game->Tap(VK_RETURN);
  EXPECT_EQ(NameEntryState, 2);
  EXPECT_EQ(WavePlays(5), confirmations + 1);  // the one sound that plays over the music
  Game->Frame();
  EXPECT_EQ(NameEntryState, 3);
  EXPECT_EQ(Form().HighScores[2].NameText(), std::string(20, '_'));
  EXPECT_EQ(Form().HighScores[2].Score, 5000);
  EXPECT_EQ(Form().HighScores[3].NameText(), "EMPTY");
  EXPECT_TRUE(PlayAgainShown());
  EXPECT_FALSE(NameEntryShown());

  const auto bytes = ReadFileBytes(HighScoreFileName);
  ASSERT_EQ(bytes.size(), 280u);
  EXPECT_EQ(bytes[28], 20);
  EXPECT_EQ(bytes[28 + 1], '_');
  EXPECT_EQ(bytes[28 + 24] | bytes[28 + 25] << 8, 5000);
}

TEST_F(GameOver, ANewBestScoreIsTypedSavedAndShownOnTheNextTitle) {
  ReachTextPhase(31000);
  for (char c : std::string("ACE")) Game->Tap(VK_KEY(c));
  Game->Tap(VK_RETURN);
  Game->Frame();
  EXPECT_EQ(NameEntryState, 3);

  // Button 1 back to the title, which shows the table read again from the file.
  Game->KeyDown(VK_KEY('Z'));
  Game->Frame();
  Game->KeyUp(VK_KEY('Z'));
  ASSERT_EQ(TitleShowing, 1);
  Game->Frame();
  EXPECT_EQ(TextCoreShown(Screen(), "ACE_________________", 12, 250, 350, clAqua), 1.0);
  EXPECT_EQ(TextCoreShown(Screen(), "31000", 12, 500, 350, clAqua), 1.0);
  EXPECT_EQ(TextCoreShown(Screen(), "ODRAN VELKIST", 12, 250, 370, clAqua), 1.0);
  EXPECT_EQ(TextCoreShown(Screen(), "30000", 12, 500, 370, clAqua), 1.0);
}

TEST_F(GameOver, AFailedSaveStillEndsTheEntryAndTheNextGameShowsTheFile) {
  ReachTextPhase(5000);
  Game->Tap(VK_RETURN);
  std::filesystem::permissions(".", std::filesystem::perms(0555));
  {
    TWithoutRootRights rights;
    ASSERT_TRUE(rights.Effective());
    Game->Frame();
  }
  EXPECT_EQ(Game->Host().Warnings, std::vector<std::string>{"File access error"});
  EXPECT_EQ(NameEntryState, 3);
  EXPECT_TRUE(PlayAgainShown());
  EXPECT_EQ(Form().HighScores[2].Score, 5000);  // in memory until the next load

  Game->Tap(VK_ESCAPE);
  EXPECT_EQ(Form().HighScores[2].Score, 1000);
  EXPECT_EQ(Form().HighScores[2].NameText(), "EMPTY");
}

// Button 1 goes down at game-over frame 50 and is let go after frame 95.
void HoldButton1FromFrame50To95(THeadlessGame& game, const std::function<void(int32_t frame)>& afterFrame) {
  for (int32_t frame = 1; frame <= 100; ++frame) {
    if (frame == 50) game.KeyDown(VK_KEY('Z'));
    game.Frame();
    afterFrame(frame);
    if (frame == 95) game.KeyUp(VK_KEY('Z'));
  }
}

TEST_F(GameOver, AHeldButtonDoesNotSkipADueEntry) {
  LoseLastLife(5000);
  HoldButton1FromFrame50To95(*Game, [&](int32_t frame) {
    SCOPED_TRACE(frame);
    ASSERT_EQ(TitleShowing, 0);
    EXPECT_EQ(NameEntryState, frame < 92 ? 0 : 1);
    // Not used up while it waits for the entry: it leaves the set only when let go.
    if (frame >= 50 && frame <= 95) {
      EXPECT_TRUE(Form().DXInput1.States[isButton1]);
    }
  });
  EXPECT_TRUE(NameEntryShown());
  EXPECT_EQ(PlayerName, std::string(20, '_'));
}

TEST_F(GameOver, AHeldButtonEndsAGameWithNoEntryAsTheTextsAppear) {
  LoseLastLife(500);
  int32_t restartFrame = 0;
  HoldButton1FromFrame50To95(*Game, [&](int32_t frame) {
    if (restartFrame == 0 && TitleShowing == 1) restartFrame = frame;
  });
  EXPECT_EQ(restartFrame, 92);
}

TEST_F(GameOver, EnterThenEscapeBeforeTheNextFrameStillStoresTheName) {
  ReachTextPhase(5000);
  Game->Tap(VK_KEY('A'));
  Game->Tap(VK_RETURN);
  Game->Tap(VK_ESCAPE);
  EXPECT_EQ(TitleShowing, 0);
  Game->Frame();
  EXPECT_EQ(NameEntryState, 3);
  EXPECT_EQ(Form().HighScores[2].NameText(), "A___________________");
  const auto bytes = ReadFileBytes(HighScoreFileName);
  ASSERT_EQ(bytes.size(), 280u);
  EXPECT_EQ(bytes[28 + 1], 'A');
  // Once stored, Escape leaves as before.
  Game->Tap(VK_ESCAPE);
  EXPECT_EQ(TitleShowing, 1);
}

TEST_F(GameOver, EnterWithButton1HeldStoresTheNameBeforeAnyRestart) {
  ReachTextPhase(5000);
  Game->KeyDown(VK_KEY('Z'));  // types Z, and holds button 1
  Game->Frame();
  ASSERT_TRUE(Form().DXInput1.States[isButton1]);
  Game->Tap(VK_RETURN);
  Game->Frame();
  EXPECT_EQ(TitleShowing, 0);
  EXPECT_EQ(NameEntryState, 3);
  EXPECT_EQ(Form().HighScores[2].NameText(), "Z___________________");

  Game->KeyUp(VK_KEY('Z'));
  Game->Frame();
  EXPECT_EQ(TitleShowing, 0);
  Game->KeyDown(VK_KEY('Z'));
  Game->Frame();
  EXPECT_EQ(TitleShowing, 1);
}

// The same two cases with the real creatures and the player fish's own play-again step:
// the last life is lost to a catch, which ends the game in the same frame.
using GameOverWithThePlayerFish = ShellGameTest;

TEST_F(GameOverWithThePlayerFish, AHeldButtonRestartsOnlyWhenNoEntryIsDue) {
  struct TCase {
    uint16_t Score;
    int32_t RestartFrame;  // 0: none
  };
  const TCase cases[] = {{5000, 0}, {500, 92}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Score);
    BuildGame();
    Game->StartPlay();
    ASSERT_NE(MyFish, nullptr);
    Score = c.Score;
    Lives = 0;
    MyFish->State = StateCaught;
    int32_t restartFrame = 0;
    HoldButton1FromFrame50To95(*Game, [&](int32_t frame) {
      if (frame == 1) {
        EXPECT_LT(Lives, 0);
      }
      if (restartFrame == 0 && TitleShowing == 1) restartFrame = frame;
    });
    EXPECT_EQ(restartFrame, c.RestartFrame);
    if (c.RestartFrame == 0) {
      EXPECT_EQ(NameEntryState, 1);
    }
  }
}

TEST(GameOverConditions, PlayAgainNeedsEveryPartOfItsCondition) {
  TScratchFolder folder;
  THeadlessGame game(1, false);
  struct TCase {
    const char* Name;
    int32_t Lives;
    int32_t Ticks;
    bool Button;
    int32_t Entry;
    uint16_t Score;
    bool Allowed;
  };
  const TCase cases[] = {
      {"texts showing, no entry", -1, 101, true, 0, 500, true},
      {"music over", -1, 1, true, 0, 500, true},
      {"entry stored", -1, 1, true, 3, 5000, true},
      {"no button", -1, 101, false, 0, 500, false},
      {"before the texts", -1, 100, true, 0, 500, false},
      {"game not over", 1, 0, true, 0, 500, false},
      {"typing", -1, 101, true, 1, 5000, false},
      {"committed, not stored", -1, 101, true, 2, 5000, false},
      {"entry about to be offered", -1, 101, true, 0, 1001, false},
      {"equal to entry 10", -1, 101, true, 0, 1000, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Lives = c.Lives;
    GameOverTicks = c.Ticks;
    game.Form().DXInput1.States.set(isButton1, c.Button);
    NameEntryState = c.Entry;
    Score = c.Score;
    EXPECT_EQ(Form1->PlayAgainAllowed(), c.Allowed);
    EXPECT_EQ(Form1->HighScoreEntryDueOrUnderWay(), c.Entry == 2 || (c.Entry == 0 && c.Score > 1000));
  }
}

}  // namespace
