// The game-over overlay: "GAME OVER", after a pause the rating, the high-score name entry
// and the prompt to play again, with the game-over music. Drawn at the end of every play
// frame once the lives are spent.
#include "shell/game_over.h"

#include <string>

#include "platform/canvas.h"
#include "platform/dxinput.h"
#include "shell/form.h"
#include "shell/game_state.h"

namespace {

constexpr TColor GameOverRed = RGB(255, 0, 0);

// The texts appear once the music has played for 91 frames, and stay after it stops.
constexpr int32_t TextPhaseAfter = 100;
constexpr int32_t MusicStartsAt = 10;
constexpr int32_t MusicPlaysFrom = 9;
constexpr int32_t MusicStopsAfter = 1430;
constexpr int32_t MusicStopped = 1;
constexpr int32_t GameOverMusic = 6;
// Every wave but the music itself and the crab's two, which finish by themselves.
constexpr int32_t WavesSilencedByTheMusic[] = {0, 1, 2, 3, 4, 5, 7, 8};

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

// Scores are compared as 32-bit signed numbers: a hand-made table may hold negatives.
bool ScoreBeatsEntryTen() { return Form1 && int32_t(Score) > Form1->HighScores[HighScoreShown].Score; }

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

bool HighScoreEntryDueOrUnderWay() { return NameEntryState == 2 || (NameEntryState == 0 && ScoreBeatsEntryTen()); }

bool PlayAgainAllowed() {
  // Waiting for the entry keeps a qualifying score, or a name already committed, from
  // being thrown away by a press that came before the overlay could deal with it.
  return Form1 && Lives <= 0 && InTextPhase() && Form1->DXInput1.States[isButton1] && NameEntryState != 1 &&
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
    if (NameEntryState == 0 && ScoreBeatsEntryTen()) {
      NameEntryState = 1;
      NameCursor = 1;
    }
    if (NameEntryState == 1) {
      DrawCentred(*this, canvas, "Congratulations! Please Enter Your Name (Using The Keyboard):", 90);
      DrawCentred(*this, canvas, PlayerName, 110);
    }
    if (NameEntryState == 2) {
      InsertHighScore();
      // A failed save has already told the player; the entry counts as stored all the same.
      SaveHighScores();
      NameEntryState = 3;
    }
    if (NameEntryState != 1) DrawCentred(*this, canvas, "Press Button 1 to Play Again", 30);
  }

  if (GameOverTicks == 0) {
    GameOverTicks = MusicStartsAt;
    for (int32_t wave : WavesSilencedByTheMusic) StopWave(wave);
    PlayWave(GameOverMusic);
  }
  if (GameOverTicks > MusicPlaysFrom) ++GameOverTicks;
  if (GameOverTicks > MusicStopsAfter) {
    GameOverTicks = MusicStopped;
    StopWave(GameOverMusic);
  }
}
