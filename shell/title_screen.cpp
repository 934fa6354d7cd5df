// The title screen: title, credit, start prompt, the top ten and the version, in a colour
// that changes with the title sound's rhythm; the hidden picture once its keys are typed.
#include <string>

#include "components/canvas.h"
#include "components/dxinput.h"
#include "game/game_state.h"
#include "game/random.h"
#include "shell/form.h"

namespace {

constexpr int32_t HiddenPictureItem = 2;
// The colour turns from white to aqua halfway through each title-sound cycle.
constexpr int32_t AquaFrom = 250;
constexpr int32_t TitleSoundAfter = 500;

// The table stands at fixed pixels, not relative to the screen.
constexpr int32_t TableNameLeft = 250;
constexpr int32_t TableScoreLeft = 500;
constexpr int32_t TableTop = 330;
constexpr int32_t TableRowHeight = 20;

}  // namespace

void TForm1::DrawTitleScreen() {
  ++TitleTicks;
  TDirectDrawSurface& back = *DXDraw1.Surface();
  if (HiddenKeyStage == HiddenSequenceTyped) {
    if (TPictureCollectionItem* picture = ImageList(BackdropLeftPictures).Item(HiddenPictureItem))
      picture->Draw(&back, 0, 0, 0);
  }

  TDirectDrawSurfaceCanvas& canvas = back.Canvas();
  canvas.Brush.Style = bsClear;
  canvas.Font.Color = TitleTicks < AquaFrom ? clWhite : clAqua;
  const int32_t middle = ScreenHeight / 2;

  canvas.Font.Size = 26;
  const std::string title = "Marovane!";
  canvas.TextOut(CentredLeft(canvas, title), middle - canvas.TextHeight(title) / 2 - 70, title);

  // The credit's height has always been taken from the text with a stray closing
  // parenthesis; the heading below hangs from the same measure.
  canvas.Font.Size = 18;
  const std::string credit = "By Odran Velkist";
  const int32_t creditHeight = canvas.TextHeight("By Odran Velkist)");
  canvas.TextOut(CentredLeft(canvas, credit), middle - creditHeight / 2 - 30, credit);

  canvas.Font.Size = 14;
  const std::string prompt = "Press Button 1 to Start The Game";
  canvas.TextOut(CentredLeft(canvas, prompt), ScreenHeight - 30, prompt);
  const std::string heading = "--- High Scores Table ---";
  canvas.TextOut(CentredLeft(canvas, heading), middle - creditHeight / 2 + 40, heading);

  canvas.Font.Size = 12;
  canvas.TextOut(ScreenWidth - 60, 5, "Ver. 1.2");
  for (int32_t k = 1; k <= HighScoreShown; ++k) {
    const THighScoreRecord& entry = HighScores[size_t(k)];
    const int32_t top = TableTop + TableRowHeight * k;
    canvas.TextOut(TableNameLeft, top, entry.NameText());
    canvas.TextOut(TableScoreLeft, top, std::to_string(entry.Score));
  }
  canvas.Release();

  if (TitleTicks > TitleSoundAfter) {
    TitleTicks = 0;
    // The title sound is the shark's roar.
    if (SoundsAllowed()) PlayWave(WaveRoar);
  }

  if (DXInput1.States[isButton1]) {
    Randomize();
    // Used up: a button held through a restart starts play only when pressed again.
    DXInput1.States.reset(isButton1);
    TitleShowing = FlagClear;
  }

  DXDraw1.Flip();
}
