// The game-over overlay: "GAME OVER", after a pause the rating, the high-score name entry
// and the prompt to play again, with the game-over music. Drawn at the end of every play
// frame once the lives are spent.
#include <string>

#include "components/canvas.h"
#include "components/dxinput.h"
#include "game/game_state.h"
#include "shell/form.h"

namespace {

constexpr TColor GameOverRed = RGB(255, 0, 0);

// The texts appear once the music has played for 91 frames, and stay after it stops.
constexpr int32_t TextPhaseAfter = 100;
constexpr int32_t MusicStartsAt = GameOverMusicFrom + 1;
constexpr int32_t MusicStopsAfter = 1430;
constexpr int32_t MusicStopped = 1;
// Every wave but the music itself and the crab's two, which finish by themselves.
constexpr TWave WavesSilencedByTheMusic[] = {WaveAmbient,      WaveRandomAmbient, WaveTakenByShark, WaveEaten,
                                             WaveSharkSinking, WaveGrowth,        WaveRoar,         WavePlayerEaten};

struct TRating {
  int32_t From;  // lowest score that earns it
  const char* Text;
};
// Highest first; a score of 8000 or less earns no rating.
constexpr TRating Ratings[] = {
    {26000, "Superb Score!"},
    {15000, "Great Score!"},
    {8001, "Good Score!"},
};

bool InTextPhase() { return GameOverTicks > TextPhaseAfter || GameOverTicks == MusicStopped; }

const char* RatingFor(uint16_t score) {
  for (const TRating& rating : Ratings) {
    if (score >= rating.From) return rating.Text;
  }
  return nullptr;
}

// Centred on the text's own width and height, `offset` below the screen's middle.
void DrawCentred(TForm1& form, TDirectDrawSurfaceCanvas& canvas, const std::string& text, int32_t offset) {
  canvas.TextOut(form.CentredLeft(canvas, text), ScreenHeight / 2 - canvas.TextHeight(text) / 2 + offset, text);
}

}  // namespace

// Scores are compared as 32-bit signed numbers: a hand-made table may hold negatives.
bool TForm1::ScoreBeatsEntryTen() const { return int32_t(Score) > HighScores[HighScoreShown].Score; }

bool TForm1::HighScoreEntryDueOrUnderWay() const {
  return NameEntryState == NameEntryCommitted || (NameEntryState == NameEntryNone && ScoreBeatsEntryTen());
}

bool TForm1::PlayAgainAllowed() {
  // Waiting for the entry keeps a qualifying score, or a name already committed, from
  // being thrown away by a press that came before the overlay could deal with it.
  return Lives <= 0 && InTextPhase() && DXInput1.States[isButton1] && NameEntryState != NameEntryTyping &&
         !HighScoreEntryDueOrUnderWay();
}

void TForm1::DrawGameOver() {
  TDirectDrawSurfaceCanvas& canvas = DXDraw1.Surface()->Canvas();
  canvas.Brush.Style = bsClear;
  canvas.Font.Color = GameOverRed;
  canvas.Font.Size = 24;
  DrawCentred(*this, canvas, "GAME OVER", 0);
  canvas.Font.Size = 14;

  if (InTextPhase()) {
    if (const char* rating = RatingFor(Score)) DrawCentred(*this, canvas, rating, 60);
    if (NameEntryState == NameEntryNone && ScoreBeatsEntryTen()) {
      NameEntryState = NameEntryTyping;
      NameCursor = 1;
    }
    if (NameEntryState == NameEntryTyping) {
      DrawCentred(*this, canvas, "Congratulations! Please Enter Your Name (Using The Keyboard):", 90);
      DrawCentred(*this, canvas, PlayerName, 110);
    }
    if (NameEntryState == NameEntryCommitted) {
      // A failed store has already told the player; the entry counts as stored all the
      // same.
      StoreHighScore();
      NameEntryState = NameEntryStored;
    }
    if (NameEntryState != NameEntryTyping) DrawCentred(*this, canvas, "Press Button 1 to Play Again", 30);
  }

  if (GameOverTicks == 0) {
    GameOverTicks = MusicStartsAt;
    for (TWave wave : WavesSilencedByTheMusic) StopWave(wave);
    PlayWave(WaveGameOverMusic);
  }
  if (GameOverTicks > GameOverMusicFrom) ++GameOverTicks;
  if (GameOverTicks > MusicStopsAfter) {
    GameOverTicks = MusicStopped;
    StopWave(WaveGameOverMusic);
  }
}
