// The queue of games for a hall of fame, as the browser's page sends it (the answer comes
// later) and as the desktop's thread does (the answer comes before the post returns).
// Taken, already there and refused leave the queue, each with a line for the player;
// what the hall cannot take now stays, holds the games behind it, is said once, and is
// sent again when asked, after a wait that grows.
#include <gtest/gtest.h>

#include <deque>

#include "recordings/hall_queue.h"
#include "tests/recording_test_support.h"

namespace {

namespace fs = std::filesystem;

// The hall as the page reaches it: what was posted, each answered when the test says; or,
// as the desktop's thread reaches it, each answered at once with the next of `AtOnce`.
class TFakeHall : public THallTransport {
 public:
  void Post(const std::vector<uint8_t>& bytes, std::function<void(const THallAnswer&)> answered) override {
    Posted.push_back(bytes);
    FWaiting.push_back(std::move(answered));
    if (!AtOnce.empty()) {
      const int32_t status = AtOnce.front();
      AtOnce.pop_front();
      Answer(status);
    }
  }
  bool Waiting() const { return !FWaiting.empty(); }
  void Answer(int32_t status, const std::string& error = "", const std::string& reason = "") {
    ASSERT_FALSE(FWaiting.empty()) << "nothing was posted";
    auto answered = std::move(FWaiting.front());
    FWaiting.pop_front();
    THallAnswer answer;
    answer.Status = status;
    answer.Error = error;
    answer.Reason = reason;
    answered(answer);
  }
  std::vector<std::vector<uint8_t>> Posted;
  std::deque<int32_t> AtOnce;

 private:
  std::deque<std::function<void(const THallAnswer&)>> FWaiting;
};

class HallQueue : public ::testing::Test {
 protected:
  TScratchFolder Folder;
  TScratchDataHome Home{Folder.Path()};
  std::string QueueFolder = (Folder.Path() / "saved" / HallQueueFolderName).string();
  TFakeHall Hall;
  THallQueue Queue{QueueFolder, Hall, PageHallLine};
  std::vector<std::string> Lines;
  std::vector<int32_t> Waits;
  int32_t Changes = 0;

  void SetUp() override {
    Queue.Tell = [this](const std::string& line) { Lines.push_back(line); };
    Queue.TryAgainIn = [this](int32_t seconds) { Waits.push_back(seconds); };
    Queue.Changed = [this] { ++Changes; };
  }

  // A recording of the player's, as the game wrote it, claiming `score`; its bytes.
  std::vector<uint8_t> Recording(uint16_t score, const std::string& name) {
    if (!FGame) {
      TGameRecorder recorder(Home.Recordings());
      PlaySession(5, 11, 2500, &recorder);
      EXPECT_FALSE(recorder.Written().empty());
      if (recorder.Written().empty()) return {};
      FGame = ReadRecording(Home.Recordings() + "/" + recorder.Written().front());
    }
    TRecording recording = *FGame;
    recording.FinalScore = score;
    fs::create_directories(Home.Recordings());
    WriteRecording(Home.Recordings() + "/" + name, recording);
    return EncodeRecording(recording);
  }

  void Enqueue(const std::string& name) {
    std::string error;
    EXPECT_TRUE(Queue.Enqueue(Home.Recordings() + "/" + name, error)) << error;
  }

 private:
  std::optional<TRecording> FGame;
};

TEST_F(HallQueue, TellsWhatBecameOfEachGameAndKeepsWhatTheHallCannotTakeNow) {
  struct TCase {
    int32_t Status;
    const char* Error;
    const char* Reason;
    bool StaysQueued;
    const char* Line;  // what the player is told
  };
  const std::vector<TCase> cases = {
      {201, "", "", false, "The hall took your game: 1234 points"},
      {200, "", "", false, "The hall took your game: 1234 points"},
      {409, "already-taken", "this recording is in the hall already", false,
       "The hall had your game already: 1234 points"},
      {422, "not-reproduced", "the game did not play as recorded: at frame 7", false,
       "The hall refused your game of 1234 points: the game did not play as recorded: at frame 7 (status 422)"},
      {413, "too-large", "", false, "The hall refused your game of 1234 points: too-large (status 413)"},
      {400, "not-a-recording", "bad\x1b[2J\nbytes", false,
       "The hall refused your game of 1234 points: bad?[2J?bytes (status 400)"},
      {0, "Failed to fetch", "", true, "The hall cannot be reached; your game will be sent later"},
      {503, "busy", "", true, "The hall cannot take your game now (status 503); it will be sent later"},
      {429, "too-many-games", "", true, "The hall cannot take your game now (status 429); it will be sent later"},
      {408, "too-slow", "", true, "The hall cannot take your game now (status 408); it will be sent later"},
      {500, "server-fault", "", true, "The hall cannot take your game now (status 500); it will be sent later"},
      {302, "", "", true, "The hall cannot take your game now (status 302); it will be sent later"},
  };
  const std::string name = "2026-12-16_19-04-33_score-01234.mvrec";
  const std::vector<uint8_t> bytes = Recording(1234, name);
  for (const TCase& c : cases) {
    TFakeHall hall;
    THallQueue queue((Folder.Path() / ("queue-" + std::to_string(c.Status) + c.Error)).string(), hall, PageHallLine);
    std::vector<std::string> lines;
    queue.Tell = [&lines](const std::string& line) { lines.push_back(line); };
    std::string error;
    ASSERT_TRUE(queue.Enqueue(Home.Recordings() + "/" + name, error)) << error;
    queue.SendQueued();
    ASSERT_EQ(hall.Posted.size(), 1u) << c.Status;
    EXPECT_TRUE(hall.Posted[0] == bytes) << c.Status << ": the recording went otherwise than written";
    hall.Answer(c.Status, c.Error, c.Reason);
    EXPECT_EQ(queue.Queued().size(), c.StaysQueued ? 1u : 0u) << c.Status;
    ASSERT_EQ(lines.size(), 1u) << c.Status;
    EXPECT_EQ(lines[0], c.Line) << c.Status;
    EXPECT_FALSE(queue.Sending()) << c.Status;
  }
}

TEST_F(HallQueue, SendsOneGameAtATimeAndWhatWaitsLaterOldestFirst) {
  const std::vector<uint8_t> first = Recording(100, "2026-12-16_19-04-33_score-00100.mvrec");
  const std::vector<uint8_t> second = Recording(250, "2026-12-16_19-09-01_score-00250.mvrec");
  Enqueue("2026-12-16_19-09-01_score-00250.mvrec");
  Enqueue("2026-12-16_19-04-33_score-00100.mvrec");
  // The recordings themselves may be pruned: the queue holds names of its own.
  fs::remove_all(Home.Recordings());

  Queue.SendQueued();
  Queue.SendQueued();  // a game on its way already: nothing more goes
  ASSERT_EQ(Hall.Posted.size(), 1u);
  EXPECT_TRUE(Hall.Posted[0] == first);
  Hall.Answer(503, "busy");
  // The game behind waits as well; the wait grows with every try that fails.
  EXPECT_EQ(Hall.Posted.size(), 1u);
  EXPECT_EQ(Queue.Queued().size(), 2u);
  Queue.SendQueued();
  Hall.Answer(0, "Failed to fetch");
  Queue.SendQueued();
  Hall.Answer(0, "Failed to fetch");
  EXPECT_EQ(Waits, (std::vector<int32_t>{30, 60, 120}));
  EXPECT_EQ(Lines.size(), 1u) << "the hall's trouble is said once";

  Queue.SendQueued();
  ASSERT_EQ(Hall.Posted.size(), 4u);
  EXPECT_TRUE(Hall.Posted[3] == first);
  Hall.Answer(201);
  // Taken: the next goes at once, without being asked.
  ASSERT_EQ(Hall.Posted.size(), 5u);
  EXPECT_TRUE(Hall.Posted[4] == second);
  Hall.Answer(409, "already-taken");
  EXPECT_TRUE(Queue.Queued().empty());
  EXPECT_FALSE(Hall.Waiting());
  EXPECT_EQ(Changes, 2);
  EXPECT_EQ(Lines, (std::vector<std::string>{"The hall cannot take your game now (status 503); it will be sent later",
                                             "The hall took your game: 100 points",
                                             "The hall had your game already: 250 points"}));

  // After a pass that emptied the queue, the next trouble waits the first wait again.
  Recording(300, "2026-12-16_19-20-00_score-00300.mvrec");
  Enqueue("2026-12-16_19-20-00_score-00300.mvrec");
  Queue.SendQueued();
  Hall.Answer(503, "busy");
  EXPECT_EQ(Waits.back(), 30);
}

TEST_F(HallQueue, DropsAFileThatIsNoRecordingAndSendsTheRest) {
  const std::vector<uint8_t> good = Recording(700, "2026-12-16_19-04-33_score-00700.mvrec");
  Enqueue("2026-12-16_19-04-33_score-00700.mvrec");
  fs::create_directories(QueueFolder + "/2026-01-01_00-00-00_score-00001.mvrec");  // a folder in a game's name
  Queue.SendQueued();
  ASSERT_EQ(Hall.Posted.size(), 1u);
  EXPECT_TRUE(Hall.Posted[0] == good);
  ASSERT_EQ(Lines.size(), 1u);
  EXPECT_NE(Lines[0].find("is no recording"), std::string::npos) << Lines[0];
}

TEST_F(HallQueue, SendsOnWithinOnePostWhenTheAnswerComesBeforeThePostReturns) {
  for (int32_t score : {100, 200, 300, 400}) {
    const std::string name =
        "2026-12-16_19-0" + std::to_string(score / 100) + "-00_score-00" + std::to_string(score) + ".mvrec";
    Recording(uint16_t(score), name);
    Enqueue(name);
  }
  Hall.AtOnce = {201, 422, 503};
  Queue.SendQueued();
  // Two left the queue; the third stays, and holds the fourth, until asked again.
  EXPECT_EQ(Hall.Posted.size(), 3u);
  EXPECT_FALSE(Queue.Sending());
  EXPECT_EQ(Queue.Queued().size(), 2u);
  EXPECT_EQ(Waits, (std::vector<int32_t>{30}));
  Hall.AtOnce = {201, 201};
  Queue.SendQueued();
  EXPECT_EQ(Hall.Posted.size(), 5u);
  EXPECT_TRUE(Queue.Queued().empty());
  EXPECT_EQ(Changes, 4);
}

// The desktop tells standard error, and names the hall the player chose.
TEST(HallWording, TheTerminalNamesTheHallAndWhatWaits) {
  const THallWording terminal = TerminalHallWording("https://hall.example");
  struct TCase {
    THallNews::TKind Kind;
    int32_t Status;
    std::optional<int32_t> Points;
    const char* Line;
  };
  const std::vector<TCase> cases = {
      {THallNews::Taken, 201, 1234, "the hall of fame at https://hall.example took your game of 1234 points"},
      {THallNews::AlreadyThere, 409, 1234,
       "the hall of fame at https://hall.example had your game of 1234 points already"},
      {THallNews::Refused, 422, std::nullopt,
       "the hall of fame at https://hall.example refused a game: not-reproduced (status 422)"},
      {THallNews::TryLater, 503, 1234,
       "the hall of fame at https://hall.example cannot take games now (status 503); 2 waiting, to be sent later"},
      {THallNews::TryLater, 0, 1234,
       "the hall of fame at https://hall.example cannot take games now (Failed to connect); 2 waiting, to be sent "
       "later"},
  };
  for (const TCase& c : cases) {
    THallNews news;
    news.Kind = c.Kind;
    news.Points = c.Points;
    news.Answer.Status = c.Status;
    news.Answer.Error = c.Status == 0 ? "Failed to connect" : "not-reproduced";
    news.Waiting = 2;
    EXPECT_EQ(terminal(news), c.Line);
  }
}

}  // namespace
