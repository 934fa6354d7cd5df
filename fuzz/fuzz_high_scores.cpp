// Any bytes at all as the high-score file: the loader takes what it can, the title screen
// shows it, and a save and a load give back the same ten entries.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "highscores/high_score_table.h"
#include "shell/form.h"
#include "game/game_state.h"
#include "testkit/headless_game.h"

namespace {

THeadlessGame* Game = nullptr;

void WriteFile(const uint8_t* data, size_t size) {
  FILE* file = std::fopen(HighScoreFileName, "wb");
  if (!file) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

std::vector<THighScoreBytes> ShownEntries(const TForm1& form) {
  std::vector<THighScoreBytes> entries;
  for (int32_t k = 1; k <= HighScoreShown; ++k) entries.push_back(EncodeHighScoreRecord(form.HighScores[size_t(k)]));
  return entries;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MoveIntoAScratchFolder();
  Game = new THeadlessGame(1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TForm1& form = Game->Form();
  WriteFile(data, size);
  form.LoadHighScores();

  std::vector<std::string> why;
  for (int32_t k = 1; k <= HighScoreEntries; ++k) {
    const THighScoreRecord& entry = form.HighScores[size_t(k)];
    if (entry.NameLength > 20 || entry.NameText().size() > 20) {
      why.push_back("entry " + std::to_string(k) + " holds a name of " + std::to_string(entry.NameText().size()) +
                    " characters");
    }
  }
  if (!why.empty()) Broken(why);

  // The table as the title screen shows it, whatever its names hold.
  TitleShowing = 1;
  Game->Frame();

  const std::vector<THighScoreBytes> loaded = ShownEntries(form);
  form.SaveHighScores();
  form.LoadHighScores();
  if (ShownEntries(form) != loaded) Broken({"a saved table reads back differently"});
  return 0;
}
