// What the hall takes, judged in this process as a verifier judges it: a whole game to a
// stored name, played again by the game's own code; the facts from the replay.
#include <gtest/gtest.h>

#include <set>

#include "hall/verdict.h"
#include "recordings/format.h"
#include "testkit/recording_playback.h"
#include "tests/hall/hall_test_support.h"

namespace {

using namespace HallTest;

TRecording Decoded(const std::vector<uint8_t>& bytes) {
  std::string error;
  auto recording = DecodeRecording(bytes.data(), bytes.size(), error);
  if (!recording) ADD_FAILURE() << error;
  return recording ? *recording : TRecording{};
}

TEST(HallVerdicts, TakeAWholeGameWithTheFactsOfItsReplay) {
  struct TCase {
    const char* Game;
    const char* Name;
    int32_t Speed;
  };
  for (const TCase& c : std::vector<TCase>{
           {HallGames::Whole, "ACE", 100},
           {HallGames::Slow, "ACE", 70},
           {HallGames::MarkupName, HallGames::MarkupNameText, 100},
       }) {
    SCOPED_TRACE(c.Game);
    const std::vector<uint8_t> bytes = Game(c.Game);
    const TRecording recording = Decoded(bytes);
    const TVerdict verdict = JudgeRecording(bytes, THallLimits{});
    ASSERT_TRUE(verdict.Taken()) << verdict.Code << ": " << verdict.Reason;
    EXPECT_EQ(verdict.Name, c.Name);
    EXPECT_EQ(verdict.Speed, c.Speed);
    EXPECT_EQ(verdict.Score, recording.FinalScore);
    EXPECT_EQ(verdict.Frames, recording.Frames);
    EXPECT_EQ(verdict.PlayedAt, recording.PlayStartedAt);
  }
}

// A recording that begins at the restart after a stored name starts from a game that
// stands at that name; the game it holds stored none of its own.
TEST(HallVerdicts, CountOnlyANameTheRecordedGameStoredItself) {
  const std::vector<uint8_t> bytes = Game(HallGames::AfterAStoredName);
  const TRecording recording = Decoded(bytes);
  ASSERT_EQ(recording.Start, TRecordingStart::RestartInFrame);
  const TPlaybackOutcome outcome = PlayRecordingHeadless(recording);
  EXPECT_TRUE(outcome.Reproduced) << outcome.Divergence;
  EXPECT_FALSE(outcome.EnteredTable) << outcome.EnteredName;
  EXPECT_EQ(JudgeRecording(bytes, THallLimits{}).Code, "no-name-entry");

  const TPlaybackOutcome whole = PlayRecordingHeadless(Decoded(Game(HallGames::Whole)));
  EXPECT_TRUE(whole.EnteredTable);
  EXPECT_EQ(whole.EnteredName, "ACE_________________");
}

TEST(HallVerdicts, RefuseWhatIsNoWholeGameOfTheirs) {
  const std::vector<uint8_t> whole = Game(HallGames::Whole);
  auto changed = [&](auto change) {
    TRecording recording = Decoded(whole);
    change(recording);
    return EncodeRecording(recording);
  };
  struct TCase {
    const char* What;
    std::vector<uint8_t> Bytes;
    THallLimits Limits;
    int32_t Status;
    const char* Code;
  };
  THallLimits shortGames;
  shortGames.MostFrames = 1000;
  THallLimits smallFiles;
  smallFiles.MostBytes = 100;
  for (const TCase& c : std::vector<TCase>{
           {"a game that stored no name", Game(HallGames::NoEntry), {}, 422, "no-name-entry"},
           {"a score it did not make", changed([](TRecording& r) { r.FinalScore += 10; }), {}, 422, "not-reproduced"},
           {"a game of format 1", changed([](TRecording& r) { r.FormatVersion = 1; }), {}, 422, "no-speed"},
           {"longer than the hall takes", whole, shortGames, 422, "too-long"},
           {"larger than the hall takes", whole, smallFiles, 413, "too-large"},
           {"a table name with a line feed",
            changed([](TRecording& r) { r.HighScores[3].Name = "EVIL\nNAME"; }),
            {},
            422,
            "control-characters"},
           {"garbage", {'G', 'I', 'F', '8', '9', 'a'}, {}, 400, "not-a-recording"},
       }) {
    SCOPED_TRACE(c.What);
    const TVerdict verdict = JudgeRecording(c.Bytes, c.Limits);
    EXPECT_EQ(verdict.Status, c.Status) << verdict.Reason;
    EXPECT_EQ(verdict.Code, c.Code) << verdict.Reason;
    EXPECT_FALSE(verdict.Reason.empty());
  }
}

// The time play began and a frame's LagCount are no part of the game: a file changed
// there holds the same game, which the hall takes once.
TEST(HallVerdicts, KnowTheSameGameInAnotherFile) {
  const std::vector<uint8_t> whole = Game(HallGames::Whole);
  const std::string key = GameKey(Decoded(whole));
  TRecording laterClock = Decoded(whole);
  laterClock.PlayStartedAt += 3600;
  TRecording lateFrame = Decoded(whole);
  std::vector<TRecordedItem> items;
  for (TRecordingCursor cursor(lateFrame.Stream); auto item = cursor.Next();) items.push_back(*item);
  // A frame in play, well after the second seed, comes late.
  int32_t seeds = 0;
  size_t frame = 0;
  while (seeds < 2 || items[frame].Kind != TRecordedItem::FrameItem || frame < 40)
    seeds += items[frame++].Kind == TRecordedItem::SeedItem ? 1 : 0;
  items[frame] = TRecordedItem::FrameOf(3);
  TRecordingStream stream;
  for (const TRecordedItem& item : items) stream.Append(item);
  lateFrame.Stream = stream.Bytes();
  for (const TRecording* copy : {&laterClock, &lateFrame}) {
    const std::vector<uint8_t> bytes = EncodeRecording(*copy);
    ASSERT_NE(bytes, whole);
    const TVerdict verdict = JudgeRecording(bytes, THallLimits{});
    EXPECT_TRUE(verdict.Taken()) << verdict.Reason;
    EXPECT_EQ(GameKey(Decoded(bytes)), key);
  }
  // Another game is another key.
  EXPECT_NE(GameKey(Decoded(Game(HallGames::BurstFile(1)))), key);
}

// Frames after the name went into the table change the file and its GameKey, never the
// play: eleven files of one play are one play; another play is another.
TEST(HallVerdicts, KnowOnePlayWhateverFollowsItsName) {
  std::string play;
  std::set<std::string> games;
  for (int32_t frames = 0; frames <= HallGames::MostTrailingFrames; ++frames) {
    SCOPED_TRACE(frames);
    const std::vector<uint8_t> bytes = Game(HallGames::TrailingFile(frames));
    const TVerdict verdict = JudgeRecording(bytes, THallLimits{});
    ASSERT_TRUE(verdict.Taken()) << verdict.Reason;
    EXPECT_EQ(verdict.Name, "ACE");
    EXPECT_FALSE(verdict.Play.empty());
    if (play.empty()) play = verdict.Play;
    EXPECT_EQ(verdict.Play, play);
    games.insert(GameKey(Decoded(bytes)));
  }
  EXPECT_EQ(games.size(), size_t(HallGames::MostTrailingFrames + 1)) << "the files should hold different games";
  EXPECT_EQ(JudgeRecording(Game(HallGames::Whole), THallLimits{}).Play, play);
  for (const char* other : {HallGames::MarkupName, HallGames::Slow}) {
    EXPECT_NE(JudgeRecording(Game(other), THallLimits{}).Play, play) << other;
  }
  EXPECT_NE(JudgeRecording(Game(HallGames::BurstFile(1)), THallLimits{}).Play, play);
}

TEST(HallVerdicts, TravelBetweenProcessesWhole) {
  TVerdict verdict;
  verdict.Score = 65535;
  verdict.Name = "<B&\"'>";
  verdict.Speed = 55;
  verdict.Frames = 123456789;
  verdict.PlayedAt = -5;
  verdict.Play = "play:0123456789abcdef:1234";
  verdict.CpuSeconds = 1.25;
  const TVerdict back = VerdictFromJson(nlohmann::json::parse(VerdictToJson(verdict).dump()));
  EXPECT_EQ(back.Status, verdict.Status);
  EXPECT_EQ(back.Score, verdict.Score);
  EXPECT_EQ(back.Name, verdict.Name);
  EXPECT_EQ(back.Speed, verdict.Speed);
  EXPECT_EQ(back.Frames, verdict.Frames);
  EXPECT_EQ(back.PlayedAt, verdict.PlayedAt);
  EXPECT_EQ(back.Play, verdict.Play);
  EXPECT_EQ(back.CpuSeconds, verdict.CpuSeconds);
  const TVerdict refusal = VerdictFromJson(VerdictToJson(Refusal(422, "too-long", "a long game")));
  EXPECT_EQ(refusal.Status, 422);
  EXPECT_EQ(refusal.Code, "too-long");
  EXPECT_EQ(refusal.Reason, "a long game");
}

}  // namespace
