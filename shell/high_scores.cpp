// The form's side of the high-score table: the table and its file are the high-score
// module's; the form hands it the file's name, the score and the typed name, and tells the
// player when the file could not be used: the box, and on standard error which file and
// why. The game goes on either way.
#include <cstdio>
#include <string>

#include "components/application.h"
#include "files/shown_text.h"
#include "game/game_state.h"
#include "highscores/high_score_table.h"
#include "shell/form.h"
#include "shell/recorded_game.h"

namespace {

void ShowFileAccessError(const std::string& what, const std::string& why) {
  const std::string file = HighScoreFilePath.empty() ? "" : " " + ShownText(HighScoreFilePath);
  std::fprintf(stderr, "marovane: %s%s: %s\n", what.c_str(), file.c_str(), ShownText(why).c_str());
  if (Application) Application->MessageBox("File access error");
}

}  // namespace

std::string HighScoreFilePath = HighScoreFileName;

void TForm1::LoadHighScores() {
  std::string why;
  switch (LoadHighScoreFile(HighScoreFilePath, HighScores, &why)) {
    case THighScoreLoad::Loaded:
    case THighScoreLoad::Missing: return;
    case THighScoreLoad::Unreadable:
      ShowFileAccessError("cannot read the high-score table", why + "; the default table is shown");
      return;
  }
}

void TForm1::SaveHighScores() {
  std::string why;
  if (!SaveHighScoreFile(HighScores, HighScoreFilePath, &why))
    ShowFileAccessError("cannot keep the high-score table", why);
}

void TForm1::InsertHighScore() {
  // The whole typed name, trailing underscores and spaces too.
  HighScores = WithHighScoreInserted(HighScores, PlayerName, int32_t(Score));
}

void TForm1::StoreHighScore() {
  // A recorded game played back stores into the recording's table, never into a file.
  if (RecordedRun.Player) {
    InsertHighScore();
    return;
  }
  std::string why;
  if (!StoreHighScoreInFile(HighScoreFilePath, PlayerName, int32_t(Score), HighScores, &why))
    ShowFileAccessError("cannot store the score in the high-score table", why);
}
