// Watching a recorded game: the watcher's keys (Space pauses, Right doubles the speed up
// to eight times, Left halves it, Escape stops), what the host is told to show over the
// picture, and the pace itself: at eight times the speed, eight frames run in the time
// of one.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "components/application.h"
#include "game/game_state.h"
#include "recordings/playback_host.h"
#include "recordings/player.h"
#include "tests/recording_test_support.h"

namespace {

class Watching : public ::testing::Test {
 protected:
  void SetUp() override {
    // A short game: the title, play started with Space, 150 frames of play, and Escape.
    TGameRecorder recorder(RecordingsFolder());
    const std::string written = RecordAShortGame(recorder);
    ASSERT_FALSE(written.empty());
    Recording = ReadRecording(Home.Recordings() + "/" + written);
    ASSERT_GT(Recording.Frames, 150);
  }

  // The recording played in a headless game whose clock (the real one, to the playback)
  // the test moves.
  void StartWatching() {
    Player = std::make_unique<TRecordingPlayer>(Recording);
    Game = std::make_unique<THeadlessGame>(1, true, nullptr, TRecordedRun{nullptr, Player.get()});
    StageTheGameBeforeTheRecording(Game->Form());
  }
  TPlaybackHost& Playback() { return *Game->Playback(); }

  // Every frame due at `now`: the loop's passes, as long as one runs a frame or hands on
  // an event.
  void PaceAt(uint32_t now) {
    Game->Host().Clock = now;
    for (;;) {
      const int64_t before = Player->FramesRun();
      Application->ProcessMessages();
      if (Application->Terminated()) return;
      Application->HandleTimers();
      if (Player->FramesRun() == before) return;
    }
  }

  // The watcher presses a key of the window.
  void Press(uint16_t key, bool repeat = false) { Playback().ViewerEvent(THostEvent::OfKey(true, key, repeat)); }

  TScratchFolder Folder;
  TScratchDataHome Home{Folder.Path()};
  TRecording Recording;
  std::unique_ptr<TRecordingPlayer> Player;
  std::unique_ptr<THeadlessGame> Game;
};

struct TKeysCase {
  const char* Name;
  std::vector<std::pair<uint16_t, bool>> Keys;  // key, repeat
  int32_t Speed;
  bool Paused;
  std::string StatusLine;
  bool FastFrames;
};

void PrintTo(const TKeysCase& c, std::ostream* os) { *os << c.Name; }

class WatchersKeys : public Watching, public ::testing::WithParamInterface<TKeysCase> {};

TEST_P(WatchersKeys, SetTheSpeedAndThePauseAndTellTheHost) {
  const TKeysCase& c = GetParam();
  StartWatching();
  for (const auto& [key, repeat] : c.Keys) Press(key, repeat);
  EXPECT_EQ(Playback().Speed(), c.Speed);
  EXPECT_EQ(Playback().Paused(), c.Paused);
  EXPECT_EQ(Playback().StatusLine(), c.StatusLine);
  EXPECT_EQ(Game->Host().StatusLine, c.StatusLine);
  EXPECT_EQ(Game->Host().FastFrames, c.FastFrames);
  EXPECT_FALSE(Player->Finished());
}

const std::string Times = "\xC3\x97";

INSTANTIATE_TEST_SUITE_P(
    , WatchersKeys,
    ::testing::Values(
        TKeysCase{"Nothing", {}, 1, false, "", false},
        TKeysCase{"RightDoubles", {{VK_RIGHT, false}}, 2, false, "2" + Times, true},
        TKeysCase{"RightThreeTimesIsEightTimes",
                  {{VK_RIGHT, false}, {VK_RIGHT, false}, {VK_RIGHT, false}},
                  8,
                  false,
                  "8" + Times,
                  true},
        TKeysCase{"NeverFasterThanEight",
                  {{VK_RIGHT, false}, {VK_RIGHT, false}, {VK_RIGHT, false}, {VK_RIGHT, false}},
                  8,
                  false,
                  "8" + Times,
                  true},
        TKeysCase{"LeftHalves", {{VK_RIGHT, false}, {VK_RIGHT, false}, {VK_LEFT, false}}, 2, false, "2" + Times, true},
        TKeysCase{"NeverSlowerThanTheGamesOwn", {{VK_LEFT, false}, {VK_LEFT, false}}, 1, false, "", false},
        TKeysCase{"BackToTheGamesOwn", {{VK_RIGHT, false}, {VK_LEFT, false}}, 1, false, "", false},
        TKeysCase{
            "ARepeatDoesNothing", {{VK_RIGHT, false}, {VK_RIGHT, true}, {VK_RIGHT, true}}, 2, false, "2" + Times, true},
        TKeysCase{"SpacePauses", {{VK_SPACE, false}}, 1, true, "Paused", false},
        TKeysCase{"SpaceResumes", {{VK_SPACE, false}, {VK_SPACE, false}}, 1, false, "", false},
        TKeysCase{"PausedFast", {{VK_RIGHT, false}, {VK_SPACE, false}}, 2, true, "Paused, 2" + Times, false},
        TKeysCase{
            "OtherKeysDoNothing", {{VK_KEY('P'), false}, {VK_UP, false}, {VK_RETURN, false}}, 1, false, "", false}),
    [](const ::testing::TestParamInfo<TKeysCase>& test) { return std::string(test.param.Name); });

TEST_F(Watching, EscapeStops) {
  StartWatching();
  Press(VK_ESCAPE);
  EXPECT_TRUE(Player->Finished());
  EXPECT_EQ(Player->Divergence(), "");
}

// The pace, on the headless host's clock: at the game's own speed a frame every 20 ms, at
// eight times eight of them; paused, none, and the pace goes on from where it resumed.
TEST_F(Watching, EightTimesRunsEightFramesInTheTimeOfOne) {
  StartWatching();
  // Only frames of one interval each: the pace of any other is its LagCount's.
  for (const TRecordedItem& item : ItemsOf(Recording)) {
    if (item.Kind == TRecordedItem::FrameItem) {
      ASSERT_EQ(item.LagCount, 1);
    }
  }
  uint32_t now = 1000;
  PaceAt(now);  // the first frame is due at once
  EXPECT_EQ(Player->FramesRun(), 1);
  now += 100;
  PaceAt(now);
  EXPECT_EQ(Player->FramesRun(), 6);

  Press(VK_RIGHT);
  Press(VK_RIGHT);
  Press(VK_RIGHT);
  now += 100;
  PaceAt(now);
  EXPECT_EQ(Player->FramesRun(), 6 + 40);

  Press(VK_SPACE);
  now += 100;
  PaceAt(now);
  EXPECT_EQ(Player->FramesRun(), 46) << "paused";
  now += 1000;
  Press(VK_SPACE);
  PaceAt(now);
  now += 20;
  PaceAt(now);
  EXPECT_EQ(Player->FramesRun(), 46 + 8) << "eight frames in the 20 ms after resuming";

  while (!Player->Finished()) PaceAt(now += 20);
  EXPECT_EQ(Player->Divergence(), "");
  EXPECT_EQ(Player->FramesRun(), Recording.Frames);
}

// Watching begins where play does: the recorded game's 20 frames on its title run at
// once, unseen and unheard, with a line that says so, and the pace begins with play.
TEST_F(Watching, PassesOverTheTitleToTheFirstFrameOfPlay) {
  StartWatching();
  Playback().PassOverTheTitle();
  EXPECT_TRUE(Game->Host().PassingOver);
  EXPECT_EQ(Game->Host().StatusLine, "Passing over the title \xC2\xB7 a key shows it");
  PaceAt(1000);
  EXPECT_EQ(TitleShowing, FlagClear);
  EXPECT_TRUE(Player->PlayHasBegun());
  EXPECT_FALSE(Playback().PassingOver());
  EXPECT_FALSE(Game->Host().PassingOver);
  EXPECT_EQ(Game->Host().StatusLine, "");
  const int64_t atPlay = Player->FramesRun();
  EXPECT_GT(atPlay, 20);
  PaceAt(1000 + 20);
  EXPECT_EQ(Player->FramesRun(), atPlay + 1) << "from here on at the game's own pace";
  while (!Player->Finished()) PaceAt(Game->Host().Clock + 20);
  EXPECT_EQ(Player->Divergence(), "");
}

TEST_F(Watching, AKeyShowsTheTitle) {
  StartWatching();
  Playback().PassOverTheTitle();
  Press(VK_UP);
  EXPECT_FALSE(Playback().PassingOver());
  EXPECT_FALSE(Game->Host().PassingOver);
  EXPECT_FALSE(Playback().Paused()) << "the key does only that";
  PaceAt(1000);
  EXPECT_EQ(Player->FramesRun(), 1);
  EXPECT_EQ(TitleShowing, FlagSet);
}

// Behind another window, or with the help up, the one watching sees nothing: the
// playback waits, and goes on from where it stood rather than racing to catch up.
TEST_F(Watching, WaitsWhileTheWindowTakesNoInput) {
  StartWatching();
  PaceAt(1000);
  ASSERT_EQ(Player->FramesRun(), 1);
  Game->Host().WindowActive = false;
  PaceAt(1200);
  EXPECT_EQ(Player->FramesRun(), 1);
  Game->Host().WindowActive = true;
  PaceAt(1200);
  PaceAt(1220);
  EXPECT_EQ(Player->FramesRun(), 2);
}

// The title after the recorded game shows the table that game left (here as if it had
// stored a name), not the one it began with.
TEST_F(Watching, TheTitleAfterTheGameShowsTheTableItLeft) {
  StartWatching();
  Playback().SetUnpaced();
  Application->ProcessMessages();
  Application->HandleTimers();
  ASSERT_EQ(Game->Form().HighScores[1].NameText(), Recording.HighScores[0].Name);
  Game->Form().HighScores[1].SetName("LEFT BY THE GAME");
  while (!Application->Terminated()) {
    Application->ProcessMessages();
    if (!Application->Terminated()) Application->HandleTimers();
  }
  ASSERT_EQ(Player->World(), TRecordingPlayer::WorldAfterTheRecording) << "ends with Escape, back to the title";
  EXPECT_EQ(Player->Divergence(), "");
  EXPECT_EQ(Game->Form().HighScores[1].NameText(), "LEFT BY THE GAME");
}

}  // namespace
