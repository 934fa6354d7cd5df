// The keyboard commands of the form's key-down event: quit, abandon, the hidden sequence,
// typing a high-score name, rubbing out, committing, and the pause. Every test runs for
// every key, in this order; one that matches does not stop the ones after it.
#include "components/canvas.h"
#include "components/virtual_keys.h"
#include "game/game_state.h"
#include "shell/form.h"

namespace {

// The hidden sequence on the title screen: the author's initials.
constexpr uint16_t HiddenFirstLetter = VK_KEY('O');
constexpr uint16_t HiddenSecondLetter = VK_KEY('V');

constexpr uint16_t PauseKey = VK_KEY('P');
// Codes from the space bar to Z type their own character; 33 to 47 are the navigation
// keys, which type punctuation.
constexpr uint16_t FirstTypedKey = VK_SPACE;
constexpr uint16_t LastTypedKey = VK_KEY('Z');

constexpr TColor PausedRed = RGB(255, 0, 0);

}  // namespace

void TForm1::FormKeyDown(uint16_t Key) {
  if (Key == VK_ESCAPE && TitleShowing == FlagSet && NameEntryState != NameEntryTyping) {
    DXDraw1.Finalize();
    FormDestroy();
    Close();
  }

  // Not while a committed name waits for the next frame to store it: the name would be
  // lost with the restart.
  if (Key == VK_ESCAPE && TitleShowing != FlagSet && NameEntryState != NameEntryTyping &&
      NameEntryState != NameEntryCommitted)
    RestartGame();

  if (TitleShowing == FlagSet) {
    if (Key == HiddenFirstLetter) HiddenKeyStage = HiddenFirstKeyTyped;
    if (HiddenKeyStage == HiddenFirstKeyTyped && Key == HiddenSecondLetter) HiddenKeyStage = HiddenSequenceTyped;
    if (HiddenKeyStage > HiddenSequenceNone && Key != HiddenFirstLetter && Key != HiddenSecondLetter)
      HiddenKeyStage = HiddenSequenceNone;
  }

  if (NameEntryState == NameEntryTyping && Key != VK_BACK && Key != VK_RETURN && NameCursor <= PlayerNameLength &&
      Key >= FirstTypedKey && Key <= LastTypedKey) {
    PlayerName[size_t(NameCursor - 1)] = char(Key);
    ++NameCursor;
  }

  // A rubbed-out place becomes a space, not an underscore: the stored name shows where.
  if (NameEntryState == NameEntryTyping && Key == VK_BACK && NameCursor > 1) {
    --NameCursor;
    PlayerName[size_t(NameCursor - 1)] = ' ';
  }

  if (NameEntryState == NameEntryTyping && Key == VK_RETURN) {
    NameEntryState = NameEntryCommitted;
    // The one sound the game-over music lets through.
    PlayWave(WaveGrowth);
  }

  if (Key == PauseKey && NameEntryState != NameEntryTyping) {
    if (Paused == FlagClear) {
      Paused = FlagSet;
      DXTimer1.SetEnabled(false);
      // The back surface still holds the last frame; the word goes over it.
      if (DXDraw1.CanDraw()) {
        TDirectDrawSurfaceCanvas& canvas = DXDraw1.Surface()->Canvas();
        canvas.Brush.Style = bsClear;
        canvas.Font.Color = PausedRed;
        canvas.Font.Size = 24;
        const std::string paused = "PAUSED";
        canvas.TextOut(CentredLeft(canvas, paused), ScreenHeight / 2 - canvas.TextHeight(paused) / 2, paused);
        canvas.Release();
        DXDraw1.Flip();
      }
    } else {
      Paused = FlagClear;
      DXTimer1.SetEnabled(true);
    }
  }
}
