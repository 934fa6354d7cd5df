// The title screen at 800 x 600: where every text stands, the colour cycle and the title
// sound, the table as the file gives it, the hidden picture and the start of play.
#include <gtest/gtest.h>

#include "components/dxinput.h"
#include "components/virtual_keys.h"
#include "tests/shell_test_support.h"

namespace {

struct TPlacedText {
  std::string Text;
  int32_t Size;
  int32_t Left;
  int32_t Top;
};

// Every text of a title frame with the default table, placed as the title's layout says.
std::vector<TPlacedText> TitleTexts() {
  const int32_t creditHeight = MeasureText("By Odran Velkist)", 18).Height;
  std::vector<TPlacedText> texts = {
      {"Marovane!", 26, CentredLeftAt800("Marovane!", 26), 300 - MeasureText("Marovane!", 26).Height / 2 - 70},
      {"By Odran Velkist", 18, CentredLeftAt800("By Odran Velkist", 18), 300 - creditHeight / 2 - 30},
      {"Press Button 1 to Start The Game", 14, CentredLeftAt800("Press Button 1 to Start The Game", 14), 570},
      {"--- High Scores Table ---", 14, CentredLeftAt800("--- High Scores Table ---", 14), 300 - creditHeight / 2 + 40},
      {"Ver. 1.2", 12, 740, 5},
  };
  for (int32_t k = 1; k <= 10; ++k) {
    texts.push_back({k == 1 ? "ODRAN VELKIST" : "EMPTY", 12, 250, 330 + 20 * k});
    texts.push_back({k == 1 ? "30000" : "1000", 12, 500, 330 + 20 * k});
  }
  return texts;
}

using TitleScreen = ShellGameTest;

TEST_F(TitleScreen, EveryTextStandsWhereTheLayoutPutsIt) {
  Game->Frame();
  ASSERT_EQ(TitleShowing, 1);
  for (const TPlacedText& text : TitleTexts()) {
    SCOPED_TRACE(text.Text);
    EXPECT_EQ(TextCoreShown(Screen(), text.Text, text.Size, text.Left, text.Top, clAqua), 1.0);
    // Two pixels to the side the text no longer fits: the check sees position, not just ink.
    EXPECT_LT(TextCoreShown(Screen(), text.Text, text.Size, text.Left + 2, text.Top, clAqua), 0.9);
  }
}

TEST_F(TitleScreen, ShowsNoBackdropCreaturesOrHeadsUpText) {
  Game->Frame();
  const uint32_t water = Screen().ColorMatch(clBlue);
  // The corners where the backdrop and the score would be.
  for (auto [x, y] : {std::pair{0, 599}, {100, 500}, {700, 560}, {5, 5}, {20, 30}}) {
    EXPECT_EQ(Screen().Pixel(x, y), water) << x << "," << y;
  }
}

TEST_F(TitleScreen, TheColourCyclesWithTheTitleSound) {
  struct TCase {
    int32_t Frame;
    TColor Colour;
    int32_t TitleSounds;  // wave 7 plays so far
  };
  // Aqua for the first 21 frames, then white for 249 and aqua for 252, every 501 frames.
  const TCase cases[] = {
      {1, clAqua, 0},   {20, clAqua, 0},  {21, clAqua, 1},   {22, clWhite, 1},  {270, clWhite, 1}, {271, clAqua, 1},
      {521, clAqua, 1}, {522, clAqua, 2}, {523, clWhite, 2}, {771, clWhite, 2}, {772, clAqua, 2},
  };
  const TPlacedText title = TitleTexts()[0];
  int32_t frame = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Frame);
    while (frame < c.Frame) {
      Game->Frame();
      ++frame;
    }
    EXPECT_EQ(TextCoreShown(Screen(), title.Text, title.Size, title.Left, title.Top, c.Colour), 1.0);
    EXPECT_EQ(WavePlays(7), c.TitleSounds);
  }
}

TEST_F(TitleScreen, TheTitleSoundKeepsQuietWhileTheGameOverMusicCounts) {
  GameOverTicks = 9;
  Game->Frames(21);
  EXPECT_EQ(WavePlays(7), 0);
  EXPECT_EQ(Form().TitleTicks, 0);  // the cycle goes on all the same
}

TEST_F(TitleScreen, ShowsTheTableTheFileHolds) {
  // Record 1 with an empty name and a negative score, record 2 with a full twenty. Ranked,
  // the negative one goes below the eight defaults, to the bottom row.
  std::vector<uint8_t> bytes(56, 0);
  bytes[0] = 0;
  for (size_t i = 24; i < 28; ++i) bytes[i] = 0xFF;  // -1
  bytes[28] = 20;
  for (size_t i = 0; i < 20; ++i) bytes[29 + i] = uint8_t(i < 3 ? "ACE"[i] : '_');
  bytes[28 + 24] = 0x39;  // 12345
  bytes[28 + 25] = 0x30;
  WriteFileBytes(HighScoreFileName, bytes);
  BuildGame();
  Game->Frame();

  EXPECT_EQ(TextCoreShown(Screen(), "ACE_________________", 12, 250, 350, clAqua), 1.0);
  EXPECT_EQ(TextCoreShown(Screen(), "12345", 12, 500, 350, clAqua), 1.0);
  EXPECT_EQ(TextCoreShown(Screen(), "EMPTY", 12, 250, 370, clAqua), 1.0);
  EXPECT_EQ(TextCoreShown(Screen(), "-1", 12, 500, 530, clAqua), 1.0);
  const uint32_t water = Screen().ColorMatch(clBlue);
  for (int32_t y = 530; y < 550; ++y) {
    for (int32_t x = 250; x < 450; ++x) ASSERT_EQ(Screen().Pixel(x, y), water) << x << "," << y;
  }
}

TEST_F(TitleScreen, TheHiddenPictureShowsOnlyAtTheEndOfTheSequence) {
  const TPictureCollectionItem* picture = Form().DXImageList2.Item(2);
  ASSERT_NE(picture, nullptr);
  ASSERT_NE(picture->PatternSurfaces(0), nullptr);
  const TDirectDrawSurface& pattern = *picture->PatternSurfaces(0);
  auto pictureShown = [&] {
    for (int32_t y = 0; y < pattern.Height(); ++y) {
      for (int32_t x = 0; x < pattern.Width(); ++x) {
        if (Screen().Pixel(x, y) != pattern.Pixel(x, y)) return false;
      }
    }
    return true;
  };

  Game->Tap(VK_KEY('O'));
  Game->Frame();
  EXPECT_FALSE(pictureShown());
  Game->Tap(VK_KEY('V'));
  Game->Frame();
  EXPECT_TRUE(pictureShown());
  // Drawn without its colour key: every pixel of it, at the top-left corner.
  EXPECT_EQ(pattern.Width(), 114);
  EXPECT_EQ(pattern.Height(), 154);
  Game->Tap(VK_KEY('O'));
  Game->Frame();
  EXPECT_FALSE(pictureShown());
}

TEST_F(TitleScreen, Button1StartsPlayAndIsUsedUp) {
  Game->Frame();
  Game->KeyDown(VK_SPACE);
  Game->Frame();
  EXPECT_EQ(TitleShowing, 0);
  EXPECT_FALSE(Form().DXInput1.States[isButton1]);
  const int64_t flips = Form().DXDraw1.FlipCount();
  Game->Frame();  // a play frame: the backdrop moves on
  EXPECT_EQ(BackdropTick, 1);
  EXPECT_EQ(Form().DXDraw1.FlipCount(), flips + 1);
}

TEST_F(TitleScreen, TitleFramesCountOnlyThemselves) {
  Game->Frames(30);
  EXPECT_EQ(Form().TitleTicks, 9);  // 480 + 30 passes 500 once, at the 21st frame
  EXPECT_EQ(BackdropTick, 0);
  EXPECT_EQ(SharkTick, 0);
  EXPECT_EQ(AmbientTick, 0);
}

}  // namespace
