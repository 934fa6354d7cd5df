// The high-score module on its own, with no form or game around it, on real files in a
// scratch folder: what a load makes of each kind of thing in the file's place, and what
// one new score does to each, record by record and byte by byte on the disk. Then a few
// of the same files through the real game: the name entry it offers and the warning box.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "components/virtual_keys.h"
#include "highscores/high_score_table.h"
#include "tests/shell_test_support.h"

namespace {

namespace fs = std::filesystem;

const std::string FileName = HighScoreFileName;
// Where a table kept elsewhere lies, relative to the game's folder.
const std::string Elsewhere = "elsewhere/table.mv";
constexpr uid_t Nobody = 65534;

struct TEntry {
  std::string Name;
  int32_t Score;
  bool operator==(const TEntry&) const = default;
};

void PrintTo(const TEntry& entry, std::ostream* out) { *out << '"' << entry.Name << "\" " << entry.Score; }

}  // namespace

void PrintTo(THighScoreLoad outcome, std::ostream* out) {
  const char* const names[] = {"Loaded", "Missing", "Unreadable"};
  *out << names[int(outcome)];
}

namespace {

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

// Makes the current folder writable by anyone, so that only the file's own permissions
// stand in a player's way, and hands `path` to the user the test acts as without root's
// rights (a no-op for an ordinary user, who owns it already).
void OnlyTheFileStandsInTheWay(const std::string& path) {
  fs::permissions(".", fs::perms(0777));
  if (::geteuid() == 0) {
    ASSERT_EQ(::lchown(path.c_str(), Nobody, Nobody), 0);
  }
}

// What lies at a name, as far as a failed save must leave it alone.
struct TPlace {
  fs::file_type Type;
  std::string LinkText;
  std::vector<uint8_t> Bytes;        // of a plain file
  std::vector<std::string> Content;  // of a folder
  bool operator==(const TPlace&) const = default;
};

void PrintTo(const TPlace& place, std::ostream* out) {
  *out << "type " << int(place.Type) << ", link \"" << place.LinkText << "\", " << place.Bytes.size() << " bytes, "
       << place.Content.size() << " names inside";
}

TPlace PlaceAt(const std::string& name) {
  TPlace place{fs::symlink_status(name).type(), {}, {}, {}};
  if (place.Type == fs::file_type::symlink) place.LinkText = fs::read_symlink(name).string();
  if (place.Type == fs::file_type::regular) {
    // Even a file its owner may only write is read here, and left as it was.
    const fs::perms mode = fs::status(name).permissions();
    fs::permissions(name, fs::perms::owner_read, fs::perm_options::add);
    place.Bytes = ReadFileBytes(name);
    fs::permissions(name, mode);
  }
  if (place.Type == fs::file_type::directory) {
    for (const auto& entry : fs::directory_iterator(name)) place.Content.push_back(entry.path().string());
  }
  return place;
}

// Every name under the current folder, so that a temporary file left over shows.
std::set<std::string> EveryName() {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator("."))
    names.insert(entry.path().lexically_relative(".").string());
  return names;
}

// The new score that every starting file meets.
const TEntry NewEntry = {"NEW_________________", 31000};

struct TStartingFile {
  const char* Name;
  std::function<void()> Prepare;  // in the scratch folder
  bool WithoutRootRights;         // the case is about permissions
  THighScoreLoad Outcome;
  std::vector<TEntry> After;  // entries 1 to 10 once the new score is in
  bool Saved;
  std::string Holder = FileName;          // the file that must hold the saved table
  std::optional<fs::perms> HolderMode{};  // its permissions afterwards
};

// Ten records of 28 random bytes each: whatever a damaged file may hold.
std::vector<uint8_t> RandomFile() {
  std::mt19937 generator(20240607);
  std::vector<uint8_t> bytes(280);
  for (uint8_t& byte : bytes) byte = uint8_t(generator());
  return bytes;
}

// The random file's records as a reader of the layout sees them, and the new entry: all
// eleven scores differ, so the ten best, highest first, are the only right table.
std::vector<TEntry> RandomFileWithTheNewEntry() {
  const std::vector<uint8_t> bytes = RandomFile();
  std::vector<TEntry> entries = {NewEntry};
  for (size_t at = 0; at < bytes.size(); at += 28) {
    const size_t length = std::min<size_t>(bytes[at], 20);
    uint32_t score = 0;
    for (size_t i = 0; i < 4; ++i) score |= uint32_t(bytes[at + 24 + i]) << (8 * i);
    entries.push_back(
        {std::string(bytes.begin() + long(at) + 1, bytes.begin() + long(at + 1 + length)), int32_t(score)});
  }
  std::set<int32_t> scores;
  for (const TEntry& entry : entries) scores.insert(entry.Score);
  EXPECT_EQ(scores.size(), entries.size()) << "the seed must give eleven different scores";
  std::sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) { return a.Score > b.Score; });
  entries.pop_back();
  return entries;
}

TEST(HighScoreModule, OneNewScoreLosesNoRecordWhateverFileItMeets) {
  const auto withNew = [](const std::vector<TEntry>& ranked) {
    std::vector<TEntry> after = {NewEntry};
    after.insert(after.end(), ranked.begin(), ranked.end() - 1);
    return after;
  };
  const std::vector<TEntry> defaultsWithNew = withNew(Defaults);
  const TStartingFile cases[] = {
      {"no file", [] {}, false, THighScoreLoad::Missing, defaultsWithNew, true},
      {"a file the game wrote", [] { WriteFileBytes(FileName, FileOf(Ranking)); }, false, THighScoreLoad::Loaded,
       withNew(Ranking), true},
      {"a hand-edited table out of order",
       [] {
         WriteFileBytes(FileName, FileOf({{"LOW", 100},
                                          {"CHAMPION", 50000},
                                          {"C", 50},
                                          {"D", 40},
                                          {"E", 30},
                                          {"F", 20},
                                          {"G", 10},
                                          {"H", 5},
                                          {"I", 2},
                                          {"J", 1}}));
       },
       false,
       THighScoreLoad::Loaded,
       {{"CHAMPION", 50000},
        NewEntry,
        {"LOW", 100},
        {"C", 50},
        {"D", 40},
        {"E", 30},
        {"F", 20},
        {"G", 10},
        {"H", 5},
        {"I", 2}},
       true},
      // Compared as unsigned numbers, the most negative score would rank above them all.
      {"negative scores, hand-made",
       [] {
         WriteFileBytes(FileName, FileOf({{"MINUS", -1},
                                          {"ZERO", 0},
                                          {"DEEP", -2147483647 - 1},
                                          {"TOP", 2147483647},
                                          {"A", 5},
                                          {"B", -5},
                                          {"C", 7},
                                          {"D", -7},
                                          {"E", 1},
                                          {"F", -100}}));
       },
       false,
       THighScoreLoad::Loaded,
       {{"TOP", 2147483647},
        NewEntry,
        {"C", 7},
        {"A", 5},
        {"E", 1},
        {"ZERO", 0},
        {"MINUS", -1},
        {"B", -5},
        {"D", -7},
        {"F", -100}},
       true},
      // Nine whole records and a piece: the default row 10 ranks above the rows of 0.
      {"279 bytes",
       [] {
         auto bytes = FileOf({{"A", 900},
                              {"B", 700},
                              {"C", 500},
                              {"D", 300},
                              {"E", 0},
                              {"F", 0},
                              {"G", 0},
                              {"H", 0},
                              {"I", 0},
                              {"CUT SHORT", 99999}});
         bytes.pop_back();
         WriteFileBytes(FileName, bytes);
       },
       false,
       THighScoreLoad::Loaded,
       {NewEntry,
        {"EMPTY", 1000},
        {"A", 900},
        {"B", 700},
        {"C", 500},
        {"D", 300},
        {"E", 0},
        {"F", 0},
        {"G", 0},
        {"H", 0}},
       true},
      {"280 random bytes", [] { WriteFileBytes(FileName, RandomFile()); }, false, THighScoreLoad::Loaded,
       RandomFileWithTheNewEntry(), true},
      {"a read-only file",
       [] {
         WriteFileBytes(FileName, FileOf(Ranking));
         fs::permissions(FileName, fs::perms(0444));
         OnlyTheFileStandsInTheWay(FileName);
       },
       true, THighScoreLoad::Loaded, withNew(Ranking), false},
      {"a write-only file",
       [] {
         WriteFileBytes(FileName, FileOf(Ranking));
         fs::permissions(FileName, fs::perms(0200));
         OnlyTheFileStandsInTheWay(FileName);
       },
       true, THighScoreLoad::Unreadable, defaultsWithNew, false},
      {"a pipe", [] { ASSERT_EQ(::mkfifo(FileName.c_str(), 0666), 0); }, false, THighScoreLoad::Unreadable,
       defaultsWithNew, false},
      {"a folder",
       [] {
         fs::create_directory(FileName);
         WriteFileBytes(FileName + "/keep", {1, 2, 3});
       },
       false, THighScoreLoad::Unreadable, defaultsWithNew, false},
      {"a link to a file in another folder",
       [] {
         fs::create_directory("elsewhere");
         WriteFileBytes(Elsewhere, FileOf(Ranking));
         fs::permissions(Elsewhere, fs::perms(0640));
         fs::create_symlink(Elsewhere, FileName);
       },
       false, THighScoreLoad::Loaded, withNew(Ranking), true, Elsewhere, fs::perms(0640)},
      {"a link that leads nowhere yet",
       [] {
         fs::create_directory("elsewhere");
         fs::create_symlink(fs::absolute(Elsewhere), FileName);
       },
       false, THighScoreLoad::Missing, defaultsWithNew, true, Elsewhere},
  };
  for (const TStartingFile& c : cases) {
    SCOPED_TRACE(c.Name);
    TScratchFolder folder;
    c.Prepare();
    const TPlace before = PlaceAt(FileName);
    std::set<std::string> names = EveryName();

    THighScores table;
    THighScoreLoad outcome;
    bool saved;
    {
      std::optional<TWithoutRootRights> rights;
      if (c.WithoutRootRights) {
        rights.emplace();
        ASSERT_TRUE(rights->Effective());
      }
      outcome = LoadHighScoreFile(FileName, table);
      table = WithHighScoreInserted(table, NewEntry.Name, NewEntry.Score);
      saved = SaveHighScoreFile(table, FileName);
    }

    EXPECT_EQ(outcome, c.Outcome);
    EXPECT_EQ(Shown(table), c.After);
    EXPECT_EQ(saved, c.Saved);
    const TPlace after = PlaceAt(FileName);
    if (c.Saved) {
      EXPECT_EQ(ReadFileBytes(c.Holder), FileOf(c.After));
      if (c.HolderMode) {
        EXPECT_EQ(fs::status(c.Holder).permissions(), *c.HolderMode);
      }
      // A link stays the same link; a plain file stays a plain file.
      EXPECT_EQ(after.Type, before.Type == fs::file_type::not_found ? fs::file_type::regular : before.Type);
      EXPECT_EQ(after.LinkText, before.LinkText);
      THighScores again;
      EXPECT_EQ(LoadHighScoreFile(FileName, again), THighScoreLoad::Loaded);
      EXPECT_EQ(Shown(again), c.After);
      // The table's lock stays beside it, for the next save.
      names.insert(c.Holder);
      names.insert(c.Holder + ".lock");
    } else {
      EXPECT_EQ(after, before);
    }
    EXPECT_EQ(EveryName(), names) << "no temporary file is left over";
  }
}

TEST(HighScoreModule, AFileTheGameWroteReadsBackAndSavesByteForByte) {
  TScratchFolder folder;
  // Equal scores, which only the order of the file tells apart, and typed names.
  THighScores table;
  SetDefaultHighScores(table);
  table = WithHighScoreInserted(table, "ACE_________________", 5000);
  table = WithHighScoreInserted(table, "B B_________________", 5000);
  table = WithHighScoreInserted(table, "CAT_________________", 1001);
  ASSERT_TRUE(SaveHighScoreFile(table, FileName));
  const std::vector<uint8_t> written = ReadFileBytes(FileName);
  const std::vector<TEntry> expected = {{"ODRAN VELKIST", 30000},
                                        {"ACE_________________", 5000},
                                        {"B B_________________", 5000},
                                        {"CAT_________________", 1001},
                                        {"EMPTY", 1000},
                                        {"EMPTY", 1000},
                                        {"EMPTY", 1000},
                                        {"EMPTY", 1000},
                                        {"EMPTY", 1000},
                                        {"EMPTY", 1000}};
  EXPECT_EQ(written, FileOf(expected));

  THighScores loaded;
  ASSERT_EQ(LoadHighScoreFile(FileName, loaded), THighScoreLoad::Loaded);
  EXPECT_EQ(Shown(loaded), expected);
  ASSERT_TRUE(SaveHighScoreFile(loaded, FileName));
  EXPECT_EQ(ReadFileBytes(FileName), written);
}

TEST(HighScoreModule, RootSavingOverAPlayersTableLeavesItThePlayers) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file away";
  TScratchFolder folder;
  WriteFileBytes(FileName, FileOf(Ranking));
  fs::permissions(FileName, fs::perms(0640));
  ASSERT_EQ(::chown(FileName.c_str(), Nobody, Nobody), 0);
  THighScores table;
  ASSERT_EQ(LoadHighScoreFile(FileName, table), THighScoreLoad::Loaded);
  ASSERT_TRUE(SaveHighScoreFile(WithHighScoreInserted(table, NewEntry.Name, NewEntry.Score), FileName));
  struct stat info {};
  ASSERT_EQ(::stat(FileName.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, Nobody);
  EXPECT_EQ(info.st_gid, Nobody);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFileBytes(FileName)[1], 'N');
}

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
      {"no file", [] {}, false, THighScoreLoad::Missing, Defaults},
      {"no file, in a folder nobody may write", [] { fs::permissions(".", fs::perms(0555)); }, true,
       THighScoreLoad::Missing, Defaults},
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

// A load makes nothing: the file, and the folders it lies in, come with the first score
// stored, made private to the player as data folders are.
TEST(HighScoreModule, NothingIsMadeUntilThereIsAScoreToStore) {
  TScratchFolder folder;
  const std::string file = "data/marovane/" + FileName;
  THighScores table;
  ASSERT_EQ(LoadHighScoreFile(file, table), THighScoreLoad::Missing);
  EXPECT_EQ(Shown(table), Defaults);
  EXPECT_TRUE(folder.Names().empty());

  ASSERT_TRUE(StoreHighScoreInFile(file, NewEntry.Name, NewEntry.Score, table));
  EXPECT_EQ(ReadFileBytes(file), FileOf({NewEntry, Defaults[0], Defaults[1], Defaults[2], Defaults[3], Defaults[4],
                                         Defaults[5], Defaults[6], Defaults[7], Defaults[8]}));
  EXPECT_EQ(fs::status("data").permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::status("data/marovane").permissions() & fs::perms::all, fs::perms::owner_all);
}

// A link in a folder that anyone may write and only owners may delete from (/tmp) is
// followed only where the kernel's own protection would follow it: a link another user
// planted there must not lead root's save onto a file of root's.
TEST(HighScoreModule, ALinkIsFollowedOnlyWhereTheKernelWouldFollowIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may make a link that another user owns";
  struct TLinkCase {
    const char* Name;
    fs::perms FolderMode;
    uid_t FolderOwner;
    uid_t LinkOwner;
    bool Followed;
  };
  const TLinkCase cases[] = {
      {"another user's link in a shared sticky folder", fs::perms(01777), 0, Nobody, false},
      {"the player's own link there", fs::perms(01777), 0, 0, true},
      {"the folder owner's link there", fs::perms(01777), Nobody, Nobody, true},
      {"another user's link in a folder that is not sticky", fs::perms(0777), 0, Nobody, true},
  };
  for (const TLinkCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TScratchFolder folder;
    fs::create_directory("private");
    WriteFileBytes("private/precious", FileOf(Ranking));
    fs::create_directory("shared");
    ASSERT_EQ(::chown("shared", c.FolderOwner, c.FolderOwner), 0);
    fs::permissions("shared", c.FolderMode);
    const std::string link = "shared/" + FileName;
    fs::create_symlink(fs::absolute("private/precious"), link);
    ASSERT_EQ(::lchown(link.c_str(), c.LinkOwner, c.LinkOwner), 0);

    THighScores table;
    std::string why;
    EXPECT_EQ(LoadHighScoreFile(link, table, &why), c.Followed ? THighScoreLoad::Loaded : THighScoreLoad::Unreadable);
    const bool stored = StoreHighScoreInFile(link, NewEntry.Name, NewEntry.Score, table, &why);
    EXPECT_EQ(stored, c.Followed);
    const std::vector<TEntry> ranked = {NewEntry,   Ranking[0], Ranking[1], Ranking[2], Ranking[3],
                                        Ranking[4], Ranking[5], Ranking[6], Ranking[7], Ranking[8]};
    EXPECT_EQ(ReadFileBytes("private/precious"), c.Followed ? FileOf(ranked) : FileOf(Ranking));
    EXPECT_TRUE(fs::is_symlink(link));
    if (!c.Followed) {
      EXPECT_NE(why.find("another user"), std::string::npos) << why;
      EXPECT_FALSE(fs::exists("private/precious.lock"));
    }
  }
}

// A table the player made read-only keeps its scores, even when root plays, who could
// write it all the same.
TEST(HighScoreModule, AReadOnlyTableStaysReadOnlyEvenForRoot) {
  TScratchFolder folder;
  WriteFileBytes(FileName, FileOf(Ranking));
  fs::permissions(FileName, fs::perms(0444));
  THighScores table;
  ASSERT_EQ(LoadHighScoreFile(FileName, table), THighScoreLoad::Loaded);
  std::string why;
  EXPECT_FALSE(StoreHighScoreInFile(FileName, NewEntry.Name, NewEntry.Score, table, &why));
  EXPECT_EQ(why, "it is read-only, so it is left as it is");
  EXPECT_FALSE(SaveHighScoreFile(table, FileName));
  EXPECT_EQ(ReadFileBytes(FileName), FileOf(Ranking));
  EXPECT_EQ(fs::status(FileName).permissions(), fs::perms(0444));
  EXPECT_EQ(folder.Names(), std::vector<std::string>{FileName});
  // The score stays in the table in memory, as the file holds it plus the new entry.
  EXPECT_EQ(Shown(table)[0], NewEntry);
}

// ---------------------------------------------------------------------------------------
// Through the real game: the form's load, insertion and save, and the warning box.

using HighScoreFileInTheGame = ShellGameTest;

TEST_F(HighScoreFileInTheGame, AShortFileOffersTheEntryToAScoreAboveItsZeros) {
  auto bytes =
      FileOf({{"A", 900}, {"B", 700}, {"C", 500}, {"D", 300}, {"E", 0}, {"F", 0}, {"G", 0}, {"H", 0}, {"I", 0}});
  bytes.push_back(0x42);
  WriteFileBytes(FileName, bytes);
  BuildGame();
  ReachTextPhase(800);
  ASSERT_EQ(NameEntryState, 1);
  Game->Tap(VK_KEY('Q'));
  Game->Tap(VK_RETURN);
  Game->Frame();
  EXPECT_EQ(NameEntryState, 3);
  EXPECT_EQ(ReadFileBytes(FileName), FileOf({{"EMPTY", 1000},
                                             {"A", 900},
                                             {"Q___________________", 800},
                                             {"B", 700},
                                             {"C", 500},
                                             {"D", 300},
                                             {"E", 0},
                                             {"F", 0},
                                             {"G", 0},
                                             {"H", 0}}));
  EXPECT_TRUE(Game->Host().Warnings.empty());
}

TEST_F(HighScoreFileInTheGame, AFileThePlayerMayNotReadIsNeverReplaced) {
  WriteFileBytes(FileName, FileOf(Ranking));
  fs::permissions(FileName, fs::perms(0200));
  OnlyTheFileStandsInTheWay(FileName);
  {
    TWithoutRootRights rights;
    ASSERT_TRUE(rights.Effective());
    BuildGame();
    EXPECT_EQ(Game->Host().Warnings, std::vector<std::string>{"File access error"});
    ReachTextPhase(5000);
    ASSERT_EQ(NameEntryState, 1);
    Game->Tap(VK_RETURN);
    Game->Frame();
  }
  EXPECT_EQ(NameEntryState, 3);
  EXPECT_EQ(Game->Host().Warnings, (std::vector<std::string>{"File access error", "File access error"}));
  EXPECT_EQ(Form().HighScores[2].Score, 5000);  // in memory until the next load
  fs::permissions(FileName, fs::perms(0600));
  EXPECT_EQ(PlaceAt(FileName).Bytes, FileOf(Ranking));

  // Readable again, the next game shows what the file holds.
  Game->Tap(VK_ESCAPE);
  ASSERT_EQ(TitleShowing, 1);
  EXPECT_EQ(Shown(Form().HighScores), Ranking);
}

// The game's table is the player's, wherever the game is started from: the start makes
// nothing, and the first name stored makes the folder, private to the player, and the
// file. Nothing lands in the folder the game was started in.
TEST_F(HighScoreFileInTheGame, LivesInItsOwnFolderWhateverTheCurrentFolder) {
  const fs::path data = Folder.Path() / "data";
  const std::string table = (data / "marovane" / FileName).string();
  HighScoreFilePath = table;
  fs::create_directory("started-here");
  fs::current_path("started-here");
  BuildGame();
  EXPECT_FALSE(fs::exists(data));
  ReachTextPhase(31000);
  Game->Tap(VK_RETURN);
  Game->Frame();
  HighScoreFilePath = HighScoreFileName;
  EXPECT_EQ(NameEntryState, 3);
  EXPECT_EQ(Shown(Form().HighScores)[0], (TEntry{"____________________", 31000}));
  THighScores saved;
  EXPECT_EQ(LoadHighScoreFile(table, saved), THighScoreLoad::Loaded);
  EXPECT_EQ(Shown(saved), Shown(Form().HighScores));
  EXPECT_EQ(fs::status(data / "marovane").permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_TRUE(fs::is_empty("."));
  EXPECT_TRUE(Game->Host().Warnings.empty());
}

// With the box, one line on standard error names the file and says why.
TEST_F(HighScoreFileInTheGame, TheBoxComesWithALineThatNamesTheFileAndWhy) {
  struct TFaultCase {
    const char* Name;
    std::function<void()> Prepare;
    std::string Says;
  };
  const std::string table = (Folder.Path() / FileName).string();
  const TFaultCase cases[] = {
      {"a file the player may not read",
       [] {
         WriteFileBytes(FileName, FileOf(Ranking));
         fs::permissions(FileName, fs::perms(0200));
         OnlyTheFileStandsInTheWay(FileName);
       },
       "marovane: cannot read the high-score table " + table +
           ": Permission denied; the default table is shown\n"
           "marovane: cannot store the score in the high-score table " +
           table + ": it cannot be read (Permission denied), so it is left as it is\n"},
      {"a read-only file",
       [] {
         WriteFileBytes(FileName, FileOf(Ranking));
         fs::permissions(FileName, fs::perms(0444));
       },
       "marovane: cannot store the score in the high-score table " + table +
           ": it is read-only, so it is left as it is\n"},
  };
  for (const TFaultCase& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove(FileName);
    c.Prepare();
    HighScoreFilePath = table;
    testing::internal::CaptureStderr();
    {
      TWithoutRootRights rights;
      ASSERT_TRUE(rights.Effective());
      BuildGame();
      ReachTextPhase(5000);
      Game->Tap(VK_RETURN);
      Game->Frame();
    }
    const std::string said = testing::internal::GetCapturedStderr();
    HighScoreFilePath = HighScoreFileName;
    EXPECT_EQ(said, c.Says);
    EXPECT_EQ(Game->Host().Warnings.size(), size_t(std::count(c.Says.begin(), c.Says.end(), '\n')));
    fs::permissions(FileName, fs::perms(0600));
  }
}

}  // namespace
