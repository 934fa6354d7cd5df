// Any bytes at all as the high-score file: the loader takes what it can, and a save and a
// load give back the same ten entries. The table alone, with no form or game around it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "highscores/high_score_table.h"

namespace {

void WriteFile(const uint8_t* data, size_t size) {
  FILE* file = std::fopen(HighScoreFileName, "wb");
  if (!file) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

std::vector<THighScoreBytes> ShownEntries(const THighScores& table) {
  std::vector<THighScoreBytes> entries;
  for (size_t k = 1; k <= size_t(HighScoreShown); ++k) entries.push_back(EncodeHighScoreRecord(table[k]));
  return entries;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MoveIntoAScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteFile(data, size);
  THighScores table;
  if (LoadHighScoreFile(HighScoreFileName, table) != THighScoreLoad::Loaded) Broken({"a plain file did not load"});

  std::vector<std::string> why;
  for (size_t k = 1; k <= size_t(HighScoreEntries); ++k) {
    if (table[k].NameLength > 20 || table[k].NameText().size() > 20) {
      why.push_back("entry " + std::to_string(k) + " holds a name of " + std::to_string(table[k].NameText().size()) +
                    " characters");
    }
  }
  if (!why.empty()) Broken(why);

  const std::vector<THighScoreBytes> loaded = ShownEntries(table);
  if (!SaveHighScoreFile(table, HighScoreFileName)) Broken({"the save failed"});
  THighScores reloaded;
  if (LoadHighScoreFile(HighScoreFileName, reloaded) != THighScoreLoad::Loaded || ShownEntries(reloaded) != loaded) {
    Broken({"a saved table reads back differently"});
  }
  return 0;
}
