// Where recordings are kept and which of them: named by time and score, the newest fifty,
// and every game whose score stands in the high-score table for as long as it stands.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <memory>

#include "files/file_io.h"
#include "recordings/player.h"
#include "tests/environment_test_support.h"
#include "tests/recording_test_support.h"

namespace {

// The local time is UTC while this lives, so that names are the same on every machine.
class TInUtc {
 public:
  TInUtc() {
    if (const char* old = std::getenv("TZ")) FOld = old;
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
  ~TInUtc() {
    if (FOld) {
      ::setenv("TZ", FOld->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::optional<std::string> FOld;
};

TEST(RecordingNames, SayWhenPlayBeganAndTheScore) {
  TInUtc utc;
  struct TCase {
    int64_t When;
    uint16_t Score;
    int32_t Sequence;
    const char* Name;
  };
  for (const TCase& c : std::vector<TCase>{
           {1'797'447'873, 1234, 1, "2026-12-16_19-04-33_score-01234.mvrec"},
           {0, 0, 1, "1970-01-01_00-00-00_score-00000.mvrec"},
           {1'797'447'873, 65535, 2, "2026-12-16_19-04-33_score-65535-2.mvrec"},
       }) {
    EXPECT_EQ(RecordingFileName(c.When, c.Score, c.Sequence), c.Name);
  }
}

TEST(RecordingNames, OrderTheRecordingsAndNothingElse) {
  TScratchFolder folder;
  for (const char* name : {"2026-12-16_19-04-33_score-00010-10.mvrec", "2026-12-16_19-04-33_score-00010.mvrec",
                           "2026-12-16_19-04-33_score-00010-2.mvrec", "2025-01-01_00-00-00_score-99999.mvrec",
                           "2027-01-01_00-00-00_score-1.mvrec", "notes.txt",
                           "2027-01-01_00-00-00_score-00001.mvrec.bak", HighScoreLinksFileName}) {
    WriteFileBytes(name, {});
  }
  EXPECT_EQ(
      RecordingsNewestFirst(folder.Path().string()),
      (std::vector<std::string>{"2026-12-16_19-04-33_score-00010-10.mvrec", "2026-12-16_19-04-33_score-00010-2.mvrec",
                                "2026-12-16_19-04-33_score-00010.mvrec", "2025-01-01_00-00-00_score-99999.mvrec"}));
}

TEST(RecordingsFolder, FollowsTheDataHome) {
  const char* oldData = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  const std::optional<std::string> data = oldData ? std::optional<std::string>(oldData) : std::nullopt;
  const std::optional<std::string> home = oldHome ? std::optional<std::string>(oldHome) : std::nullopt;
  struct TCase {
    const char* Data;
    const char* Home;
    const char* Folder;
  };
  for (const TCase& c : std::vector<TCase>{
           {"/data", "/home/ann", "/data/marovane/recordings"},
           {nullptr, "/home/ann", "/home/ann/.local/share/marovane/recordings"},
           {"relative/data", "/home/ann", "/home/ann/.local/share/marovane/recordings"},
           {"", "/home/ann", "/home/ann/.local/share/marovane/recordings"},
           {nullptr, nullptr, ""},
       }) {
    c.Data ? ::setenv("XDG_DATA_HOME", c.Data, 1) : ::unsetenv("XDG_DATA_HOME");
    c.Home ? ::setenv("HOME", c.Home, 1) : ::unsetenv("HOME");
    EXPECT_EQ(RecordingsFolder(), c.Folder) << (c.Data ? c.Data : "(none)") << " " << (c.Home ? c.Home : "(none)");
  }
  data ? ::setenv("XDG_DATA_HOME", data->c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
  home ? ::setenv("HOME", home->c_str(), 1) : ::unsetenv("HOME");
}

class RecordingsKept : public ::testing::Test {
 protected:
  TScratchFolder Folder;
  TScratchDataHome Home{Folder.Path()};
  TGameRecorder Recorder{RecordingsFolder()};
  int64_t Now = 1'797'447'873;
  std::unique_ptr<THeadlessGame> Game;

  void SetUp() override {
    // A minute between games, so that every game has a name of its own.
    Recorder.WallClock = [this] { return Now += 60; };
    Game = std::make_unique<THeadlessGame>(7, true, nullptr, TRecordedRun{&Recorder});
  }

  // Play begun, and given up with Escape.
  void ShortGame() {
    Game->StartPlay();
    Game->Frames(2);
    Game->Tap(VK_ESCAPE);
    Game->Frame();
  }

  // A game whose score goes into the table under the name "ACE", given up afterwards.
  void HighScoreGame(uint16_t score) {
    Game->StartPlay();
    // The creatures stand still, so that nothing changes the score behind the test's back.
    TSprite& root = *Form().DXSpriteEngine1.Root;
    for (int32_t i = 0; i < root.ChildCount(); ++i) root.ChildAt(i)->Movable = false;
    Score = score;
    Lives = -1;
    Game->Frames(92);
    ASSERT_EQ(NameEntryState, NameEntryTyping);
    for (const char c : std::string("ACE")) Game->Tap(VK_KEY(c));
    Game->Tap(VK_RETURN);
    Game->Frame();
    ASSERT_EQ(NameEntryState, NameEntryStored);
    Game->Tap(VK_ESCAPE);
    Game->Frame();
    for (int32_t i = 0; i < root.ChildCount(); ++i) root.ChildAt(i)->Movable = true;
  }

  TForm1& Form() { return Game->Form(); }
  std::vector<std::string> Kept() const { return RecordingsNewestFirst(Home.Recordings()); }
  bool IsKept(const std::string& name) const {
    const std::vector<std::string> kept = Kept();
    return std::find(kept.begin(), kept.end(), name) != kept.end();
  }
};

TEST_F(RecordingsKept, AreTheNewestFifty) {
  for (int32_t game = 1; game <= 51; ++game) ShortGame();
  ASSERT_EQ(Recorder.Written().size(), 51u);
  const std::vector<std::string> kept = Kept();
  EXPECT_EQ(kept.size(), 50u);
  EXPECT_FALSE(IsKept(Recorder.Written().front()));
  EXPECT_EQ(kept.back(), Recorder.Written()[1]);
  EXPECT_EQ(kept.front(), Recorder.Written().back());
}

TEST_F(RecordingsKept, HoldAGameOfTheHighScoreTableForAsLongAsItsEntryStands) {
  HighScoreGame(1500);
  const std::string best = Recorder.Written().front();
  EXPECT_EQ(ReadHighScoreLinks(Home.Recordings()),
            (std::vector<THighScoreLink>{
                {best, 1500, "ACE_________________", std::filesystem::absolute(HighScoreFileName).string()}}));

  for (int32_t game = 1; game <= 50; ++game) ShortGame();
  EXPECT_EQ(Kept().size(), 51u);
  EXPECT_TRUE(IsKept(best));

  // The table goes back to its defaults: the entry is gone, and at the end of the next
  // game so is its recording, the oldest of all.
  std::filesystem::remove(HighScoreFileName);
  ShortGame();
  EXPECT_EQ(Kept().size(), 50u);
  EXPECT_FALSE(IsKept(best));
  EXPECT_TRUE(ReadHighScoreLinks(Home.Recordings()).empty());
}

TEST_F(RecordingsKept, HoldOnlyAsManyGamesAsTheTableHoldsEntries) {
  // Two games of the same name and score; a table that keeps one of the two entries
  // holds the newer recording.
  HighScoreGame(1500);
  HighScoreGame(1500);
  const std::string older = Recorder.Written()[0], newer = Recorder.Written()[1];
  EXPECT_EQ(ReadHighScoreLinks(Home.Recordings()).size(), 2u);

  std::vector<uint8_t> table = ReadFileBytes(HighScoreFileName);
  ASSERT_EQ(table.size(), 280u);
  // One of the two entries takes another name.
  table[28 + 1] = 'B';
  WriteFileBytes(HighScoreFileName, table);
  Recorder.Keep = 1;
  ShortGame();
  EXPECT_TRUE(IsKept(newer));
  EXPECT_FALSE(IsKept(older));
  EXPECT_EQ(ReadHighScoreLinks(Home.Recordings()).size(), 1u);
}

TEST_F(RecordingsKept, LeaveOtherFilesAlone) {
  std::filesystem::create_directories(Home.Recordings());
  const std::string notes = Home.Recordings() + "/notes.txt";
  WriteFileBytes(notes, {'h', 'i'});
  Recorder.Keep = 1;
  for (int32_t game = 1; game <= 3; ++game) ShortGame();
  EXPECT_EQ(Kept().size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(notes));
}

// The table of one game cannot be read (the box shows, the game plays on with the
// default table): its end must not take the defaults for the table and prune a recording
// that an entry on the disk still holds. A table that is gone holds nothing any more.
TEST_F(RecordingsKept, AreNotPrunedOnTheWordOfATableThatCouldNotBeRead) {
  struct TCase {
    const char* Table;
    std::function<void()> ForOneGame;
    bool Kept;
  };
  const TCase cases[] = {
      {"readable", [] {}, true},
      {"unreadable for one game",
       [] {
         std::filesystem::rename(HighScoreFileName, "aside.mv");
         std::filesystem::create_directory(HighScoreFileName);
       },
       true},
      {"gone", [] { std::filesystem::remove(HighScoreFileName); }, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Table);
    std::filesystem::remove_all(Home.Recordings());
    std::filesystem::remove(HighScoreFileName);
    HighScoreGame(1500);
    const std::string best = Recorder.Written().back();
    Recorder.Keep = 1;
    ShortGame();
    c.ForOneGame();
    ShortGame();  // its end prunes with the table its start loaded
    if (std::filesystem::is_directory(HighScoreFileName)) {
      std::filesystem::remove(HighScoreFileName);
      std::filesystem::rename("aside.mv", HighScoreFileName);
    }
    ShortGame();
    EXPECT_EQ(IsKept(best), c.Kept);
    EXPECT_EQ(ReadHighScoreLinks(Home.Recordings()).size(), c.Kept ? 1u : 0u);
    Recorder.Keep = ::RecordingsKept;
  }
}

// Two games ending in the same second with the same score: the name is claimed in one
// step that never replaces whatever holds it, even what a look would not have seen.
TEST(RecordingNames, AreClaimedWithoutReplacingWhatHoldsThem) {
  TInUtc utc;
  TScratchFolder folder;
  TRecording recording;
  recording.PlayStartedAt = 1'797'447'873;
  recording.FinalScore = 1234;
  const std::string first = "2026-12-16_19-04-33_score-01234.mvrec";
  struct TCase {
    const char* Holder;
    std::function<void()> Make;
  };
  const TCase cases[] = {
      {"another game's recording", [&] { WriteFileBytes(first, {'x'}); }},
      {"a link that leads nowhere", [&] { std::filesystem::create_symlink("nowhere", first); }},
      {"a folder", [&] { std::filesystem::create_directory(first); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Holder);
    for (const std::string& name : folder.Names()) std::filesystem::remove_all(name);
    c.Make();
    const auto before = std::filesystem::symlink_status(first).type();
    std::string error;
    const auto name = WriteRecordingFile(folder.Path().string(), recording, error);
    ASSERT_TRUE(name) << error;
    EXPECT_EQ(*name, "2026-12-16_19-04-33_score-01234-2.mvrec");
    EXPECT_EQ(std::filesystem::symlink_status(first).type(), before);
    EXPECT_EQ(folder.Names().size(), 2u) << "no temporary file is left over";
  }
}

// The index of linked recordings is read only as a plain file of a sane size: a pipe
// put in its place would hang the game's end, a link to /dev/zero fill its memory. The
// recordings are then left alone, and the index is not written over.
TEST(HighScoreLinksIndex, IsReadOnlyAsAPlainFileOfASaneSize) {
  struct TCase {
    const char* What;
    std::function<void(const std::string&)> Make;
  };
  const TCase cases[] = {
      {"a pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
      {"a link to /dev/zero", [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
      {"a file larger than any index",
       [](const std::string& path) { WriteFileBytes(path, std::vector<uint8_t>((size_t(1) << 20) + 1, 'x')); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TScratchFolder folder;
    const std::string index = (folder.Path() / HighScoreLinksFileName).string();
    c.Make(index);
    for (const char* name : {"2026-01-01_00-00-00_score-00001.mvrec", "2026-01-02_00-00-00_score-00002.mvrec"})
      WriteFileBytes(name, {'x'});
    std::string error;
    EXPECT_TRUE(ReadHighScoreLinks(folder.Path().string(), &error).empty());
    EXPECT_NE(error.find(HighScoreLinksFileName), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(KeepRecordings(folder.Path().string(), 1, THighScoreTableInView{}, std::nullopt, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(RecordingsNewestFirst(folder.Path().string()).size(), 2u) << "nothing is pruned";
    EXPECT_EQ(std::filesystem::symlink_status(index).type(),
              c.What == std::string("a link to /dev/zero") ? std::filesystem::file_type::symlink
              : c.What == std::string("a pipe")            ? std::filesystem::file_type::fifo
                                                           : std::filesystem::file_type::regular);
  }
}

// What a write cut off by a kill leaves behind, beside the table and among the
// recordings, goes at the next start once it is a day old and nobody holds it; nothing
// else in those folders does.
TEST(StaleFiles, TemporariesAreRemovedOnceADayOldAndUnlocked) {
  TScratchFolder folder;
  const auto make = [](const std::string& name, bool old) {
    WriteFileBytes(name, {'x'});
    if (!old) return;
    const timespec twoDaysAgo{std::time(nullptr) - 2 * StaleAfterSeconds, 0};
    const timespec times[2] = {twoDaysAgo, twoDaysAgo};
    ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  };
  make(".MV_Highscore.mv.saving-Ab3xYz", true);
  make(".writing-Q1w2E3", true);
  make(".links-zzzzzz", true);
  make(".writing-fresh1", false);
  make(".writing-held01", true);
  make(".writing-short", true);
  make("MV_Highscore.mv.backup", true);
  make("MV_Highscore.mv", true);
  std::filesystem::create_directory(".writing-folder");
  std::filesystem::create_symlink(".writing-Q1w2E3", ".writing-link01");
  // Another copy of the game still writing it.
  TFileDescriptor held(::open(".writing-held01", O_RDONLY | O_CLOEXEC));
  ASSERT_EQ(::flock(held.Get(), LOCK_EX), 0);

  RemoveStaleHighScoreTemporaries(HighScoreFileName);
  RemoveStaleRecordingTemporaries(folder.Path().string());

  EXPECT_EQ(folder.Names(),
            (std::vector<std::string>{".writing-folder", ".writing-fresh1", ".writing-held01", ".writing-link01",
                                      ".writing-short", "MV_Highscore.mv", "MV_Highscore.mv.backup"}));
}

// Playing a recording back makes no folder now (RecordedGames.AreVerifiedFromTheirFile...);
// those that earlier versions left in the temporary folder, a day old and holding only
// their table, go.
TEST(StaleFiles, PlaybackFoldersOfEarlierVersionsGo) {
  TScratchFolder folder;
  TScopedEnvironment environment;
  environment.Set("TMPDIR", folder.Path().string());
  const auto age = [](const std::string& name) {
    const timespec twoDaysAgo{std::time(nullptr) - 2 * StaleAfterSeconds, 0};
    const timespec times[2] = {twoDaysAgo, twoDaysAgo};
    ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  };
  for (const char* name :
       {"marovane-playback-aaaaaa", "marovane-playback-bbbbbb", "marovane-playback-cccccc", "marovane-playback-dddddd"})
    std::filesystem::create_directory(name);
  WriteFileBytes("marovane-playback-aaaaaa/MV_Highscore.mv", std::vector<uint8_t>(280, 0));
  WriteFileBytes("marovane-playback-bbbbbb/notes", {'x'});
  WriteFileBytes("marovane-playback-dddddd/MV_Highscore.mv", {});
  std::filesystem::create_directory("elsewhere");
  std::filesystem::create_symlink("elsewhere", "marovane-playback-eeeeee");
  for (const char* name :
       {"marovane-playback-aaaaaa", "marovane-playback-bbbbbb", "marovane-playback-cccccc", "marovane-playback-eeeeee"})
    age(name);

  RemoveStalePlaybackFolders();

  // The fresh one stays, and so do those holding something else or not a folder.
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"elsewhere", "marovane-playback-bbbbbb",
                                                      "marovane-playback-dddddd", "marovane-playback-eeeeee"}));
}

}  // namespace
