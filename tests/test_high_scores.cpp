// The high-score table and its file: the record layout, loading with every kind of file
// a player's disk can hold, saving that never loses the old table, and the insertion.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include "game/game_state.h"
#include "highscores/high_score_table.h"
#include "shell/form.h"
#include "testkit/headless_game.h"
#include "tests/shell_test_support.h"

namespace {

const std::string FileName = HighScoreFileName;
const std::string FileAccessError = "File access error";

// One record as a hand-made file would hold it; the bytes without meaning are `filler`.
std::vector<uint8_t> RecordBytes(uint8_t length, const std::string& characters, int32_t score, uint8_t filler = 0) {
  std::vector<uint8_t> bytes(28, filler);
  bytes[0] = length;
  for (size_t i = 0; i < characters.size() && i < 20; ++i) bytes[1 + i] = uint8_t(characters[i]);
  for (size_t i = 0; i < 4; ++i) bytes[24 + i] = uint8_t(uint32_t(score) >> (8 * i));
  return bytes;
}

std::string PlaceName(int32_t k) { return "PLAYER" + std::to_string(k); }
int32_t PlaceScore(int32_t k) { return 50000 - 100 * k; }

// A file of `count` records, record k named PLAYERk with a score falling with k, and
// junk in every byte without meaning.
std::vector<uint8_t> FileOfRecords(int32_t count) {
  std::vector<uint8_t> bytes;
  for (int32_t k = 1; k <= count; ++k) {
    const std::string name = PlaceName(k);
    const auto record = RecordBytes(uint8_t(name.size()), name, PlaceScore(k), 0xA5);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

struct TEntry {
  std::string Name;
  int32_t Score;
};

TEntry DefaultEntry(int32_t k) { return k == 1 ? TEntry{"ODRAN VELKIST", 30000} : TEntry{"EMPTY", 1000}; }

// The game built in a folder of its own; its start-up has already looked for the file
// there, and made nothing.
class HighScoreFile : public ::testing::Test {
 protected:
  void SetUp() override { Game = std::make_unique<THeadlessGame>(1, false); }
  void TearDown() override { Game.reset(); }

  TForm1& Form() { return Game->Form(); }
  std::vector<std::string>& Warnings() { return Game->Host().Warnings; }

  // Junk in every entry, so that a load has to put each one back.
  void SpoilTable() {
    for (THighScoreRecord& entry : Form().HighScores) {
      entry.SetName("JUNK");
      entry.Score = -7;
    }
  }

  TScratchFolder Folder;
  std::unique_ptr<THeadlessGame> Game;
};

TEST(HighScoreRecord, EncodesTheFileLayoutLittleEndianWithZerosWhereNothingIsMeant) {
  THighScoreRecord record;
  std::memset(record.Name, 'x', sizeof(record.Name));
  std::memset(record.Alignment, 0x77, sizeof(record.Alignment));
  record.NameLength = 3;
  std::memcpy(record.Name, "ACE", 3);
  record.Score = -2;
  const THighScoreBytes bytes = EncodeHighScoreRecord(record);
  const auto expected = RecordBytes(3, "ACE", -2);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), expected);
  EXPECT_EQ(bytes[24], 0xFE);
  EXPECT_EQ(bytes[27], 0xFF);
}

TEST(HighScoreRecord, DecodesWhatAHandMadeFileHolds) {
  struct TCase {
    uint8_t Length;
    std::string Characters;
    int32_t Score;
    std::string Name;
  };
  const TCase cases[] = {
      {5, "EMPTYqqqqq", 1000, "EMPTY"},
      {0, "IGNORED", 12, ""},
      {20, "ABCDEFGHIJKLMNOPQRST", 0x12345678, "ABCDEFGHIJKLMNOPQRST"},
      {255, "ABCDEFGHIJKLMNOPQRST", -40000, "ABCDEFGHIJKLMNOPQRST"},  // above 20: taken as 20
      {21, "ABCDEFGHIJKLMNOPQRST", 7, "ABCDEFGHIJKLMNOPQRST"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Length));
    const auto raw = RecordBytes(c.Length, c.Characters, c.Score, 0x5A);
    THighScoreBytes bytes;
    std::copy(raw.begin(), raw.end(), bytes.begin());
    const THighScoreRecord record = DecodeHighScoreRecord(bytes);
    EXPECT_EQ(record.NameText(), c.Name);
    EXPECT_LE(record.NameLength, 20);
    EXPECT_EQ(record.Score, c.Score);
  }
}

TEST(HighScoreRecord, SetNameKeepsAtMostTwentyCharacters) {
  THighScoreRecord record;
  record.SetName("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(record.NameText(), "ABCDEFGHIJKLMNOPQRST");
  record.SetName("AB");
  EXPECT_EQ(record.NameText(), "AB");
  EXPECT_EQ(EncodeHighScoreRecord(record)[3], 0);  // the old characters are not kept
}

TEST_F(HighScoreFile, StartUpWithoutAFileShowsTheDefaultsAndMakesNothing) {
  for (int32_t k = 1; k <= 10; ++k) {
    EXPECT_EQ(Form().HighScores[size_t(k)].NameText(), DefaultEntry(k).Name) << k;
    EXPECT_EQ(Form().HighScores[size_t(k)].Score, DefaultEntry(k).Score) << k;
  }
  EXPECT_TRUE(Warnings().empty());
  EXPECT_TRUE(Folder.Names().empty());
}

struct TLoadCase {
  const char* Name;
  std::function<void()> Prepare;
  bool WithoutRootRights;  // the case is about permissions
  bool Warning;
  int32_t RecordsRead;  // entries 1 to this come from the file
};

TEST_F(HighScoreFile, LoadCopesWithEveryKindOfFile) {
  const TLoadCase cases[] = {
      {"missing", [] { std::filesystem::remove(FileName); }, false, false, 0},
      {"empty", [] { WriteFileBytes(FileName, {}); }, false, false, 0},
      {"279 bytes: nine records and a piece",
       [] {
         auto bytes = FileOfRecords(10);
         bytes.pop_back();
         WriteFileBytes(FileName, bytes);
       },
       false, false, 9},
      {"ten records", [] { WriteFileBytes(FileName, FileOfRecords(10)); }, false, false, 10},
      {"eleven records", [] { WriteFileBytes(FileName, FileOfRecords(11)); }, false, false, 11},
      {"25 records", [] { WriteFileBytes(FileName, FileOfRecords(25)); }, false, false, 20},
      {"read-only file",
       [] {
         WriteFileBytes(FileName, FileOfRecords(10));
         std::filesystem::permissions(FileName, std::filesystem::perms(0444));
       },
       true, false, 10},
      {"a file nobody may read",
       [] {
         WriteFileBytes(FileName, FileOfRecords(10));
         std::filesystem::permissions(FileName, std::filesystem::perms(0));
       },
       true, true, 0},
      {"a folder where the file should be",
       [] {
         std::filesystem::remove(FileName);
         std::filesystem::create_directory(FileName);
       },
       false, true, 0},
      // Nothing is made at a load, so nothing fails to be made: the box waits for a score
      // that cannot be stored.
      {"missing, in a folder nobody may write",
       [] {
         std::filesystem::remove(FileName);
         std::filesystem::permissions(".", std::filesystem::perms(0555));
       },
       true, false, 0},
  };
  for (const TLoadCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TScratchFolder folder;
    WriteFileBytes(FileName, {});
    c.Prepare();
    SpoilTable();
    Warnings().clear();
    {
      std::optional<TWithoutRootRights> rights;
      if (c.WithoutRootRights) {
        rights.emplace();
        ASSERT_TRUE(rights->Effective());
      }
      Form().LoadHighScores();
    }
    EXPECT_EQ(Warnings(), c.Warning ? std::vector<std::string>{FileAccessError} : std::vector<std::string>{});
    for (int32_t k = 1; k <= 10; ++k) {
      const TEntry expected = k <= c.RecordsRead ? TEntry{PlaceName(k), PlaceScore(k)} : DefaultEntry(k);
      EXPECT_EQ(Form().HighScores[size_t(k)].NameText(), expected.Name) << k;
      EXPECT_EQ(Form().HighScores[size_t(k)].Score, expected.Score) << k;
    }
    // Records beyond the tenth fill the spare entries, and nothing past the twentieth.
    for (int32_t k = 11; k <= c.RecordsRead; ++k) EXPECT_EQ(Form().HighScores[size_t(k)].Score, PlaceScore(k)) << k;
    EXPECT_EQ(Form().HighScores[0].NameText(), "JUNK");
  }
}

TEST_F(HighScoreFile, AMissingFileIsNotMadeAndAFolderInItsPlaceIsLeftAlone) {
  std::filesystem::remove(FileName);
  Form().LoadHighScores();
  EXPECT_FALSE(std::filesystem::exists(FileName));

  std::filesystem::remove(FileName);
  std::filesystem::create_directory(FileName);
  Form().LoadHighScores();
  EXPECT_TRUE(std::filesystem::is_directory(FileName));
}

TEST_F(HighScoreFile, ALengthByteOf255IsTakenAs20) {
  auto bytes = RecordBytes(255, "ABCDEFGHIJKLMNOPQRST", 4242, 0xEE);
  WriteFileBytes(FileName, bytes);
  Form().LoadHighScores();
  EXPECT_EQ(Form().HighScores[1].NameLength, 20);
  EXPECT_EQ(Form().HighScores[1].NameText(), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(Form().HighScores[1].Score, 4242);
  // Saved back, the record claims no more than it holds.
  Form().SaveHighScores();
  EXPECT_EQ(ReadFileBytes(FileName)[0], 20);
}

TEST_F(HighScoreFile, SaveWritesTheTenEntriesInTableOrderAndNothingElse) {
  WriteFileBytes(FileName, FileOfRecords(25));
  Form().LoadHighScores();
  Form().HighScores[4].Score = -123456;
  Form().SaveHighScores();

  std::vector<uint8_t> expected;
  for (int32_t k = 1; k <= 10; ++k) {
    const std::string name = PlaceName(k);
    const auto record = RecordBytes(uint8_t(name.size()), name, k == 4 ? -123456 : PlaceScore(k));
    expected.insert(expected.end(), record.begin(), record.end());
  }
  EXPECT_EQ(ReadFileBytes(FileName), expected);
  // No temporary file left over; the table's lock stays beside it for the next save.
  EXPECT_EQ(Folder.Names(), (std::vector<std::string>{FileName, FileName + ".lock"}));
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(HighScoreFile, TheDefaultsAreSavedWhenThereWasNoFile) {
  std::filesystem::remove(FileName);
  Form().LoadHighScores();
  Form().SaveHighScores();
  const auto bytes = ReadFileBytes(FileName);
  ASSERT_EQ(bytes.size(), 280u);
  SpoilTable();
  Form().LoadHighScores();
  for (int32_t k = 1; k <= 10; ++k) EXPECT_EQ(Form().HighScores[size_t(k)].NameText(), DefaultEntry(k).Name);
  const auto firstRecord = RecordBytes(13, "ODRAN VELKIST", 30000);
  EXPECT_TRUE(std::equal(firstRecord.begin(), firstRecord.end(), bytes.begin()));
}

TEST_F(HighScoreFile, ASavedFileKeepsThePermissionsOfTheOneItReplaces) {
  WriteFileBytes(FileName, FileOfRecords(10));
  std::filesystem::permissions(FileName, std::filesystem::perms(0640));
  Form().SaveHighScores();
  EXPECT_EQ(std::filesystem::status(FileName).permissions(), std::filesystem::perms(0640));
}

// Stops every file of this process from growing beyond `limit` bytes while it lives; a
// write past it fails instead of ending the process.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t limit) {
    ::getrlimit(RLIMIT_FSIZE, &FOld);
    FOldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = FOld;
    lowered.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~TFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &FOld);
    ::signal(SIGXFSZ, FOldHandler);
  }

 private:
  rlimit FOld{};
  void (*FOldHandler)(int) = nullptr;
};

struct TFailedSaveCase {
  const char* Name;
  std::function<void()> Prepare;
  bool WithoutRootRights;
  bool FailMidWrite;  // the table's lock was taken, and stays beside it
};

TEST_F(HighScoreFile, AFailedSaveLeavesTheOldFileByteForByte) {
  const TFailedSaveCase cases[] = {
      {"a folder nobody may write", [] { std::filesystem::permissions(".", std::filesystem::perms(0555)); }, true,
       false},
      // The folder lets anyone write, so only the file's own permissions stand in the way.
      {"a read-only file",
       [] {
         std::filesystem::permissions(FileName, std::filesystem::perms(0444));
         std::filesystem::permissions(".", std::filesystem::perms(0777));
       },
       true, false},
      {"the disk refuses the records half-way", [] {}, false, true},
  };
  for (const TFailedSaveCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TScratchFolder folder;
    auto old = FileOfRecords(10);
    old.push_back(0x42);  // a stray byte: the old file must survive exactly, tail and all
    WriteFileBytes(FileName, old);
    Form().LoadHighScores();
    Form().HighScores[1].SetName("NEW BEST");
    Form().HighScores[1].Score = 60000;
    c.Prepare();
    Warnings().clear();
    {
      std::optional<TWithoutRootRights> rights;
      if (c.WithoutRootRights) {
        rights.emplace();
        ASSERT_TRUE(rights->Effective());
      }
      std::unique_ptr<TFileSizeLimit> limit;
      if (c.FailMidWrite) limit = std::make_unique<TFileSizeLimit>(100);
      Form().SaveHighScores();
    }
    EXPECT_EQ(Warnings(), std::vector<std::string>{FileAccessError});
    EXPECT_EQ(ReadFileBytes(FileName), old);
    EXPECT_EQ(folder.Names(), (c.FailMidWrite ? std::vector<std::string>{FileName, FileName + ".lock"}
                                              : std::vector<std::string>{FileName}));
    // The new entry stays in memory until the next load.
    EXPECT_EQ(Form().HighScores[1].Score, 60000);
  }
}

TEST_F(HighScoreFile, ASaveOverAFolderFailsAndLeavesTheFolderAsItWas) {
  std::filesystem::remove(FileName);
  std::filesystem::create_directory(FileName);
  WriteFileBytes(FileName + "/keep", {1, 2, 3});
  Warnings().clear();
  Form().SaveHighScores();
  EXPECT_EQ(Warnings(), std::vector<std::string>{FileAccessError});
  EXPECT_TRUE(std::filesystem::is_directory(FileName));
  EXPECT_EQ(ReadFileBytes(FileName + "/keep"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(Folder.Names(), std::vector<std::string>{FileName});
}

// The table 10000, 9000, ..., 1000 in places 1 to 10.
class HighScoreInsertion : public HighScoreFile {
 protected:
  void SetUp() override {
    HighScoreFile::SetUp();
    for (int32_t k = 1; k <= 10; ++k) {
      Form().HighScores[size_t(k)].SetName("OLD" + std::to_string(k));
      Form().HighScores[size_t(k)].Score = 11000 - 1000 * k;
    }
  }
};

TEST_F(HighScoreInsertion, ANewScoreBubblesUpPastEveryLowerEntry) {
  struct TCase {
    uint16_t Score;
    int32_t Place;  // 0: not in the table
  };
  const TCase cases[] = {
      {999, 0},   {1000, 0},               // equal to entry 10 does not beat it
      {1001, 10},                          // beats only entry 10: replaces it, nothing else moves
      {5000, 7},                           // equal scores stay above the new one
      {5001, 6},  {10000, 2}, {10001, 1},  // above entry 1: the new entry 1
      {65535, 1},
  };
  const THighScores before = Form().HighScores;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Score);
    Form().HighScores = before;
    Score = c.Score;
    PlayerName = "NEW_________________";
    Form().InsertHighScore();
    for (int32_t k = 1; k <= 10; ++k) {
      const THighScoreRecord& entry = Form().HighScores[size_t(k)];
      if (c.Place != 0 && k == c.Place) {
        EXPECT_EQ(entry.NameText(), "NEW_________________");
        EXPECT_EQ(entry.Score, c.Score);
      } else {
        // Above the new entry nothing moves; below it, each entry is one place down.
        const int32_t from = c.Place != 0 && k > c.Place ? k - 1 : k;
        EXPECT_EQ(entry.NameText(), "OLD" + std::to_string(from)) << k;
        EXPECT_EQ(entry.Score, 11000 - 1000 * from) << k;
      }
    }
  }
}

TEST_F(HighScoreInsertion, TheWholeTwentyCharacterNameIsStored) {
  Score = 4500;
  PlayerName = "AB ___________CUT___";
  Form().InsertHighScore();
  EXPECT_EQ(Form().HighScores[7].NameText(), "AB ___________CUT___");
  EXPECT_EQ(Form().HighScores[7].NameLength, 20);
}

}  // namespace
