// `marovane --list`: the recorded games, newest first, a line each with when play began,
// the score, how long it was played, the name it entered into the table, and its file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "recordings/folder.h"
#include "shell/recording_list.h"
#include "tests/recording_test_support.h"

namespace {

class RecordingList : public ::testing::Test {
 protected:
  // A game with 20 frames on the title, 150 of play, and Escape: three seconds of play.
  std::string RecordAGame() {
    TGameRecorder recorder(RecordingsFolder());
    const std::string written = RecordAShortGame(recorder);
    EXPECT_EQ(recorder.Written().size(), 1u);
    return written;
  }

  TScratchFolder Folder;
  TScratchDataHome Home{Folder.Path()};
};

TEST_F(RecordingList, SaysWhenThereAreNone) {
  EXPECT_EQ(RecordingListText(Home.Recordings()), "No recorded games yet in " + Home.Recordings() + ".\n");
  EXPECT_EQ(RecordingListText(""), "There is no home folder, so there are no recorded games.\n");
}

TEST_F(RecordingList, GivesEachGameALineNewestFirst) {
  const std::string older = RecordAGame();
  // A later game, as the name of its file says, whose name went into the table; and a
  // file that only looks like a recording.
  const std::string newer = "2099-01-01_12-30-00_score-00040.mvrec";
  std::filesystem::copy_file(Home.Recordings() + "/" + older, Home.Recordings() + "/" + newer);
  const std::string broken = "2098-01-01_00-00-00_score-00000.mvrec";
  std::ofstream(Home.Recordings() + "/" + broken) << "not a recording";
  std::ofstream(Home.Recordings() + "/" + HighScoreLinksFileName)
      << newer << "\t0\tACE\x1B[2J_____________\t/somewhere/MV_Highscore.mv\n";

  const std::string text = RecordingListText(Home.Recordings());
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(text.substr(at, end - at));
  ASSERT_EQ(lines.size(), 4u) << text;
  EXPECT_TRUE(lines[0].starts_with("Recorded games in " + Home.Recordings() + ", newest first")) << lines[0];
  EXPECT_TRUE(lines[1].ends_with("  ACE?[2J" + std::string(13 + 2, ' ') + newer))
      << lines[1] << " (no control characters)";
  EXPECT_TRUE(lines[2].starts_with(broken + ": cannot be read: ")) << lines[2];
  // When play began is the file's own date; the title's wait is not counted.
  const std::string began = older.substr(0, 10) + " " + older.substr(11, 2) + ":" + older.substr(14, 2);
  EXPECT_EQ(lines[3], began + "      0 points    0:03 played    0:00 paused  -                     " + older);
}

// A game held up for 25 s (its window behind another): the frame after it runs with the
// lag, which the list tells apart from the time played, the frames the hall counts too.
TEST_F(RecordingList, TellsTimePlayedFromTimePaused) {
  TGameRecorder recorder(RecordingsFolder());
  {
    THeadlessGame game(5, true, nullptr, TRecordedRun{&recorder});
    game.SendThroughTheHost();
    game.Frames(20);
    game.StartPlay();
    game.Frames(100);
    game.Frame(25 * 50 + 1);
    game.Frames(49);
    game.Tap(VK_ESCAPE);
    game.Frames(5);
    RecordProgramEnd(game.Form());
  }
  ASSERT_EQ(recorder.Written().size(), 1u);
  const std::string text = RecordingListText(Home.Recordings());
  EXPECT_NE(text.find("    0:03 played    0:25 paused  "), std::string::npos) << text;
}

}  // namespace
