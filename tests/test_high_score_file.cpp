// The high-score module on its own, with no form or game around it, on real files in a
// scratch folder: what a load makes of each kind of thing in the file's place.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "highscores/high_score_table.h"
#include "tests/shell_test_support.h"

namespace {

namespace fs = std::filesystem;

const std::string FileName = HighScoreFileName;

struct TEntry {
  std::string Name;
  int32_t Score;
  bool operator==(const TEntry&) const = default;
};

void PrintTo(const TEntry& entry, std::ostream* out) { *out << '"' << entry.Name << "\" " << entry.Score; }

// One record as the game writes it: the name's length, its characters, zeros for the rest
// and the score in little-endian order.
std::vector<uint8_t> RecordBytes(const TEntry& entry) {
  std::vector<uint8_t> bytes(28, 0);
  bytes[0] = uint8_t(entry.Name.size());
  std::copy(entry.Name.begin(), entry.Name.end(), bytes.begin() + 1);
  for (size_t i = 0; i < 4; ++i) bytes[24 + i] = uint8_t(uint32_t(entry.Score) >> (8 * i));
  return bytes;
}

std::vector<uint8_t> FileOf(const std::vector<TEntry>& entries) {
  std::vector<uint8_t> bytes;
  for (const TEntry& entry : entries) {
    const auto record = RecordBytes(entry);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

// Entries 1 to 10.
std::vector<TEntry> Shown(const THighScores& table) {
  std::vector<TEntry> entries;
  for (size_t k = 1; k <= 10; ++k) entries.push_back({table[k].NameText(), table[k].Score});
  return entries;
}

const std::vector<TEntry> Defaults = {{"ODRAN VELKIST", 30000}, {"EMPTY", 1000}, {"EMPTY", 1000}, {"EMPTY", 1000},
                                      {"EMPTY", 1000},          {"EMPTY", 1000}, {"EMPTY", 1000}, {"EMPTY", 1000},
                                      {"EMPTY", 1000},          {"EMPTY", 1000}};

const std::vector<TEntry> Ranking = {{"MARINA", 900}, {"THEO", 700}, {"ODRAN", 500}, {"SAL", 300}, {"BRINE", 100},
                                     {"KELP", 90},    {"CORAL", 80}, {"REEF", 70},   {"TIDE", 60}, {"FOAM", 50}};

struct TLoadCase {
  const char* Name;
  std::function<void()> Prepare;
  bool WithoutRootRights;  // the case is about permissions
  THighScoreLoad Outcome;
  std::vector<TEntry> Table;
};

TEST(HighScoreModule, ALoadSaysWhatItFoundInTheFilesPlace) {
  const TLoadCase cases[] = {
      {"a plain file", [] { WriteFileBytes(FileName, FileOf(Ranking)); }, false, THighScoreLoad::Loaded, Ranking},
      {"no file", [] {}, false, THighScoreLoad::Created, Defaults},
      {"no file, in a folder nobody may write", [] { fs::permissions(".", fs::perms(0555)); }, true,
       THighScoreLoad::NotCreated, Defaults},
      {"a file nobody may read",
       [] {
         WriteFileBytes(FileName, FileOf(Ranking));
         fs::permissions(FileName, fs::perms(0));
       },
       true, THighScoreLoad::Unreadable, Defaults},
      {"a folder", [] { fs::create_directory(FileName); }, false, THighScoreLoad::Unreadable, Defaults},
  };
  for (const TLoadCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TScratchFolder folder;
    c.Prepare();
    THighScores table;
    std::optional<TWithoutRootRights> rights;
    if (c.WithoutRootRights) {
      rights.emplace();
      ASSERT_TRUE(rights->Effective());
    }
    EXPECT_EQ(LoadHighScoreFile(FileName, table), c.Outcome);
    EXPECT_EQ(Shown(table), c.Table);
  }
}

TEST(HighScoreModule, ANewFileIsCreatedEmpty) {
  TScratchFolder folder;
  THighScores table;
  ASSERT_EQ(LoadHighScoreFile(FileName, table), THighScoreLoad::Created);
  EXPECT_TRUE(fs::is_regular_file(FileName));
  EXPECT_EQ(fs::file_size(FileName), 0u);
}

}  // namespace
