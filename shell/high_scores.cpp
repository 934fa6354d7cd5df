// The form's side of the high-score table: the table and its file are the high-score
// module's; the form hands it the file's name, the score and the typed name, and tells the
// player when the file could not be used. The game goes on either way.
#include "components/application.h"
#include "game/game_state.h"
#include "highscores/high_score_table.h"
#include "shell/form.h"

namespace {

void ShowFileAccessError() {
  if (Application) Application->MessageBox("File access error");
}

}  // namespace

void TForm1::LoadHighScores() {
  switch (LoadHighScoreFile(HighScoreFileName, HighScores)) {
    case THighScoreLoad::Loaded:
    case THighScoreLoad::Created: return;
    case THighScoreLoad::NotCreated:
    case THighScoreLoad::Unreadable: ShowFileAccessError(); return;
  }
}

void TForm1::SaveHighScores() {
  if (!SaveHighScoreFile(HighScores, HighScoreFileName)) ShowFileAccessError();
}

void TForm1::InsertHighScore() {
  // The whole typed name, trailing underscores and spaces too.
  HighScores = WithHighScoreInserted(HighScores, PlayerName, int32_t(Score));
}
