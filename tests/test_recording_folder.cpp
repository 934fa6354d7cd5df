// Where recordings are kept and which of them: named by time and score, the newest fifty,
// and every game whose score stands in the high-score table for as long as it stands.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>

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

}  // namespace
