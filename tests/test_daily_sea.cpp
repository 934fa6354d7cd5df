// Today's sea: the seeds of a date by the rule everyone keeps, the host that gives them,
// the recording that says its day, and verification that holds it to that day's seeds.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "recordings/daily_sea.h"
#include "tests/environment_test_support.h"
#include "tests/recording_test_support.h"

namespace {

// 2026-12-17 12:00 UTC, and a day later.
constexpr int64_t Noon17 = 1'797'508'800;
constexpr int64_t SecondsPerDay = 86'400;

TEST(DailySea, SeedsComeFromTheDateByTheWrittenRule) {
  // SplitMix64 from the date's digits as one number: docs/recordings.md says the same.
  const struct {
    TSeaDate Date;
    uint64_t World, PlayStart;
  } cases[] = {
      {{2026, 12, 17}, 0x87e69f41832e848cull, 0x8ba83c8b9c6b44bdull},
      {{2026, 12, 18}, 0xf43c31ee46c29a99ull, 0x42e35223ef35ffecull},
      {{1970, 1, 1}, 0x64eff6d05ce141feull, 0x527df925d176b96aull},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(SeaDateText(c.Date));
    EXPECT_EQ(SeedsOfTheSea(c.Date), (TSeaSeeds{c.World, c.PlayStart}));
  }
}

TEST(DailySea, DatesAreDaysOfTheCalendarInUtc) {
  const struct {
    const char* Text;
    std::optional<TSeaDate> Date;
  } parsed[] = {
      {"2026-12-17", TSeaDate{2026, 12, 17}}, {"2024-02-29", TSeaDate{2024, 2, 29}}, {"2026-02-29", std::nullopt},
      {"1900-02-29", std::nullopt},           {"2000-02-29", TSeaDate{2000, 2, 29}}, {"2026-12-32", std::nullopt},
      {"2026-13-01", std::nullopt},           {"2026-1-17", std::nullopt},           {"1969-12-31", std::nullopt},
      {"2026-12-17 ", std::nullopt},          {"+026-12-17", std::nullopt},          {"", std::nullopt},
  };
  for (const auto& c : parsed) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(ParseSeaDate(c.Text), c.Date);
    if (c.Date) {
      EXPECT_EQ(SeaDateText(*c.Date), c.Text);
    }
  }
  const struct {
    int64_t Seconds;
    TSeaDate Date;
  } days[] = {
      {0, {1970, 1, 1}},
      {SecondsPerDay - 1, {1970, 1, 1}},
      {SecondsPerDay, {1970, 1, 2}},
      {Noon17, {2026, 12, 17}},
      {Noon17 + SecondsPerDay / 2 - 1, {2026, 12, 17}},  // a second before midnight
      {Noon17 + SecondsPerDay / 2, {2026, 12, 18}},
      {951'782'400, {2000, 2, 29}},
  };
  for (const auto& c : days) {
    SCOPED_TRACE(c.Seconds);
    EXPECT_EQ(SeaDateAt(c.Seconds), c.Date);
  }
  const struct {
    TSeaDate Date, Before;
  } before[] = {
      {{2026, 12, 17}, {2026, 12, 16}},
      {{2026, 1, 1}, {2025, 12, 31}},
      {{2024, 3, 1}, {2024, 2, 29}},
      {{2026, 3, 1}, {2026, 2, 28}},
  };
  for (const auto& c : before) EXPECT_EQ(DayBefore(c.Date), c.Before) << SeaDateText(c.Date);
}

// The game seeds twice a game, the world's and the play start's: the host gives them in
// turn, and takes the date when a world is built, so that a game under way at midnight
// is of its own day and the restart after it of the next.
TEST(DailySea, TheHostGivesTheWorldsSeedAndThePlayStartsInTurn) {
  int64_t now = Noon17;
  auto devices = std::make_unique<THeadlessHost>();
  THeadlessHost& inner = *devices;
  TDailySeaHost host(std::move(devices), [&] { return now; });
  EXPECT_FALSE(host.SeaOfTheWorld());
  const TSeaSeeds the17th = SeedsOfTheSea({2026, 12, 17}), the18th = SeedsOfTheSea({2026, 12, 18});

  EXPECT_EQ(host.RandomSeed(), the17th.World);
  EXPECT_EQ(inner.StatusLine, "Today's sea, 2026-12-17");
  now += SecondsPerDay;  // midnight passes on the title
  EXPECT_EQ(host.RandomSeed(), the17th.PlayStart);
  EXPECT_EQ(host.SeaOfTheWorld(), (TSeaDate{2026, 12, 17}));
  // The restart after the game over builds the new day's sea.
  EXPECT_EQ(host.RandomSeed(), the18th.World);
  EXPECT_EQ(host.RandomSeed(), the18th.PlayStart);
  EXPECT_EQ(host.SeaOfTheWorld(), (TSeaDate{2026, 12, 18}));
  EXPECT_EQ(inner.StatusLine, "Today's sea, 2026-12-18");
}

class DailyGames : public ::testing::Test {
 protected:
  TScratchFolder Folder;
  TScratchDataHome Home{Folder.Path()};

  struct TDailyGame {
    std::vector<TRecording> Recordings;
    std::string FirstFrame;      // the state after the first frame, on the title
    std::string FirstPlayFrame;  // and after the first frame of play
  };

  // A daily session on the clock `now`: `gameSeed` is what the host's clock seeds would
  // have been, `playerSeed` steers a host-like player for `frames` frames.
  TDailyGame Play(int64_t now, uint64_t gameSeed, uint64_t playerSeed, int32_t frames) {
    TGameRecorder recorder(RecordingsFolder());
    TDailyGame played;
    {
      THeadlessGame game(gameSeed, true, nullptr, TRecordedRun{&recorder}, [now] { return now; });
      game.SendThroughTheHost();
      game.Frame();
      played.FirstFrame = TraceLineJson(game.Form(), 0, {});
      game.StartPlay();
      played.FirstPlayFrame = TraceLineJson(game.Form(), 0, {});
      THostLikePlayer player(playerSeed);
      for (int32_t i = 0; i < frames && !game.Ended(); ++i) game.Frame(player.BeforeFrame(game));
      RecordProgramEnd(game.Form());
    }
    for (const std::string& name : recorder.Written()) {
      std::string error;
      auto recording = ReadRecordingFile(Home.Recordings() + "/" + name, error);
      EXPECT_TRUE(recording) << error;
      if (recording) played.Recordings.push_back(std::move(*recording));
    }
    std::filesystem::remove_all(Home.Recordings());
    return played;
  }

  static std::vector<uint64_t> Seeds(const TRecording& recording) {
    std::vector<uint64_t> seeds;
    TRecordingCursor cursor(recording.Stream);
    while (auto item = cursor.Next()) {
      if (item->Kind == TRecordedItem::SeedItem) seeds.push_back(item->Seed);
    }
    return seeds;
  }

  // Verified as `marovane-replay --verify` does.
  static std::pair<int, std::string> Verify(const TRecording& recording, const std::string& path) {
    const std::vector<uint8_t> bytes = EncodeRecording(recording);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    std::ostringstream out, err;
    const int exit = VerifyRecordingFile(path, false, out, err);
    return {exit, err.str()};
  }
};

TEST_F(DailyGames, OfOneDateMeetTheSameSeaWhateverThePlayerDoes) {
  const TDailyGame one = Play(Noon17, 3, 11, 400), other = Play(Noon17 + 3600, 29, 12, 400);
  ASSERT_FALSE(one.Recordings.empty());
  ASSERT_FALSE(other.Recordings.empty());
  const TSeaSeeds seeds = SeedsOfTheSea({2026, 12, 17});
  for (const TDailyGame* game : {&one, &other}) {
    for (const TRecording& recording : game->Recordings) {
      EXPECT_EQ(Seeds(recording), (std::vector<uint64_t>{seeds.World, seeds.PlayStart}));
      EXPECT_EQ(recording.DailySea, (TSeaDate{2026, 12, 17}));
    }
  }
  EXPECT_EQ(one.FirstFrame, other.FirstFrame);
  EXPECT_EQ(one.FirstPlayFrame, other.FirstPlayFrame);
  // Play differs by what each player does.
  EXPECT_NE(one.Recordings.front().Digest, other.Recordings.front().Digest);

  const TDailyGame nextDay = Play(Noon17 + SecondsPerDay, 3, 11, 400);
  ASSERT_FALSE(nextDay.Recordings.empty());
  EXPECT_EQ(nextDay.Recordings.front().DailySea, (TSeaDate{2026, 12, 18}));
  EXPECT_NE(Seeds(nextDay.Recordings.front()), Seeds(one.Recordings.front()));
  EXPECT_NE(nextDay.FirstFrame, one.FirstFrame);
}

// A restart in a daily run, after a game over or Escape, builds today's sea again, and
// each game of the run is recorded as one of the day's and verifies.
TEST_F(DailyGames, SayTheirDayAndVerifyGameAfterGame) {
  const TDailyGame run = Play(Noon17, 5, 7, 12'000);
  ASSERT_GE(run.Recordings.size(), 2u) << "the player gave up or lost no game in the run";
  const TSeaSeeds seeds = SeedsOfTheSea({2026, 12, 17});
  for (size_t k = 0; k < run.Recordings.size(); ++k) {
    SCOPED_TRACE("game " + std::to_string(k + 1));
    const TRecording& recording = run.Recordings[k];
    EXPECT_EQ(recording.FormatVersion, DailySeaFormatVersion);
    EXPECT_EQ(Seeds(recording), (std::vector<uint64_t>{seeds.World, seeds.PlayStart}));
    const auto [exit, err] = Verify(recording, (Folder.Path() / "daily.mvrec").string());
    EXPECT_EQ(exit, VerifyReproduced) << err;
  }
  // Written in format 3 and read back the same, byte for byte.
  const std::vector<uint8_t> bytes = EncodeRecording(run.Recordings.front());
  EXPECT_EQ(bytes[8], DailySeaFormatVersion);
  std::string error;
  const auto again = DecodeRecording(bytes.data(), bytes.size(), error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(*again, run.Recordings.front());
  EXPECT_EQ(EncodeRecording(*again), bytes);
}

TEST_F(DailyGames, WithSeedsNotOfTheirDayAreRefused) {
  const TDailyGame daily = Play(Noon17, 3, 11, 300);
  ASSERT_FALSE(daily.Recordings.empty());
  TGameRecorder recorder(RecordingsFolder());
  PlaySession(5, 11, 300, &recorder);
  ASSERT_FALSE(recorder.Written().empty());
  std::string error;
  const auto normal = ReadRecordingFile(Home.Recordings() + "/" + recorder.Written().front(), error);
  ASSERT_TRUE(normal) << error;
  EXPECT_FALSE(normal->DailySea);
  EXPECT_EQ(normal->FormatVersion, RecordingFormatVersion);

  const struct {
    const char* Name;
    TRecording Recording;
    TSeaDate Claimed;
  } cases[] = {
      {"a day's game that claims the next day", daily.Recordings.front(), {2026, 12, 18}},
      {"a day's game that claims the day before", daily.Recordings.front(), {2026, 12, 16}},
      {"a game of the clock that claims a day", *normal, {2026, 12, 17}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TRecording forged = c.Recording;
    forged.DailySea = c.Claimed;
    const auto [exit, err] = Verify(forged, (Folder.Path() / "forged.mvrec").string());
    EXPECT_EQ(exit, VerifyBadRecording);
    EXPECT_NE(err.find("its seeds are not those of the sea of " + SeaDateText(c.Claimed)), std::string::npos) << err;
  }
}

}  // namespace
