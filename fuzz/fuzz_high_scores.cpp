// Any bytes at all as the high-score file: the loader takes what it can and ranks it, a
// new score lands once with only the lowest entry dropping out, and a save and a load give
// back the same ten entries. The table alone, with no form or game around it.
#include <algorithm>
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

int32_t CountOf(const std::vector<THighScoreBytes>& entries, const THighScoreBytes& entry) {
  return int32_t(std::count(entries.begin(), entries.end(), entry));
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
  for (size_t k = 2; k <= size_t(HighScoreShown); ++k) {
    if (table[k - 1].Score < table[k].Score) why.push_back("entry " + std::to_string(k) + " is above the one before");
  }
  if (!why.empty()) Broken(why);

  // A score made of the input's first bytes, under a name that the file may hold too:
  // then the new entry cannot be counted, and only the other rules are checked.
  const std::string newName = "FUZZ NEW ENTRY\x01____";
  const int32_t score = size >= 2 ? int32_t(data[0] | data[1] << 8) : 0;
  const std::vector<THighScoreBytes> before = ShownEntries(table);
  const THighScores inserted = WithHighScoreInserted(table, newName, score);
  const std::vector<THighScoreBytes> after = ShownEntries(inserted);
  const bool beats = score > table[size_t(HighScoreShown)].Score;
  int32_t named = 0, namedBefore = 0;
  for (size_t k = 1; k <= size_t(HighScoreShown); ++k) {
    named += inserted[k].NameText() == newName;
    namedBefore += table[k].NameText() == newName;
  }
  if (namedBefore == 0 && named != (beats ? 1 : 0)) {
    Broken({"the new entry appears " + std::to_string(named) + " times"});
  }
  // Entries 1 to 9 all stay (each as often as it is among them); entry 10 goes only when
  // the new score beats it.
  const std::vector<THighScoreBytes> aboveTheLowest(before.begin(), before.end() - 1);
  for (const THighScoreBytes& entry : aboveTheLowest) {
    if (CountOf(after, entry) < CountOf(aboveTheLowest, entry)) Broken({"an entry above the lowest was lost"});
  }
  if (!beats && after != before) Broken({"a score that beats nothing changed the table"});

  if (!SaveHighScoreFile(inserted, HighScoreFileName)) Broken({"the save failed"});
  THighScores reloaded;
  if (LoadHighScoreFile(HighScoreFileName, reloaded) != THighScoreLoad::Loaded || ShownEntries(reloaded) != after) {
    Broken({"a saved table reads back differently"});
  }
  return 0;
}
