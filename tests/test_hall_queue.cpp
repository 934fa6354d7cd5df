// The queue of games for a hall of fame, as the browser's page sends it (the answer comes
// later) and as the desktop's thread does (the answer comes before the post returns).
// Taken, already there and refused leave the queue, each with a line for the player;
// what the hall cannot take now stays, holds the games behind it, is said once, and is
// sent again when asked, after a wait that grows.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>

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
    if (WhilePosting) WhilePosting();
    if (!AtOnce.empty()) {
      const int32_t status = AtOnce.front();
      AtOnce.pop_front();
      // The hall names every refusal in its JSON.
      Answer(status, status >= 400 ? "refused" : "");
    }
  }
  bool Waiting() const { return !FWaiting.empty(); }
  // The hall's own answer, in its JSON.
  void Answer(int32_t status, const std::string& error = "", const std::string& reason = "") {
    THallAnswer answer;
    answer.Status = status;
    answer.HallJson = status != 0;
    answer.Error = error;
    answer.Reason = reason;
    AnswerWith(answer);
  }
  // An answer as it came, from the hall or from whatever answered in its place.
  void AnswerWith(const THallAnswer& answer) {
    ASSERT_FALSE(FWaiting.empty()) << "nothing was posted";
    auto answered = std::move(FWaiting.front());
    FWaiting.pop_front();
    answered(answer);
  }
  std::vector<std::vector<uint8_t>> Posted;
  std::deque<int32_t> AtOnce;
  // What happens while a game is on its way, before the hall answers.
  std::function<void()> WhilePosting;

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

// A game leaves the queue only on the hall's own word: taken, already there, or refused
// in the hall's JSON. Whatever else answers (a proxy's 403, a captive portal's page, a
// plain server's 404 at an address that is the game's page, a redirection), and the
// hall's "not now", keep it to be tried again.
TEST_F(HallQueue, TellsWhatBecameOfEachGameAndKeepsAllButTheHallsOwnWord) {
  struct TCase {
    int32_t Status;
    bool HallJson;  // the body was a JSON object, as the hall answers
    const char* Error;
    const char* Reason;
    THallOutcome Outcome;
    const char* Line;  // what the player is told
  };
  const char* const later = "The hall cannot take your game now";
  const std::vector<TCase> cases = {
      {201, true, "", "", THallOutcome::Taken, "The hall took your game: 1234 points"},
      {409, true, "already-taken", "this recording is in the hall already", THallOutcome::AlreadyThere,
       "The hall had your game already: 1234 points"},
      {422, true, "not-reproduced", "the game did not play as recorded: at frame 7", THallOutcome::Refused,
       "The hall refused your game of 1234 points: the game did not play as recorded: at frame 7 (status 422)"},
      {413, true, "too-large", "", THallOutcome::Refused,
       "The hall refused your game of 1234 points: too-large (status 413)"},
      {415, true, "compressed", "", THallOutcome::Refused,
       "The hall refused your game of 1234 points: compressed (status 415)"},
      {411, true, "length-required", "", THallOutcome::Refused,
       "The hall refused your game of 1234 points: length-required (status 411)"},
      {400, true, "not-a-recording", "bad\x1b[2J\nbytes", THallOutcome::Refused,
       "The hall refused your game of 1234 points: bad?[2J?bytes (status 400)"},
      // Not now: no answer, the hall's trouble or too much at once, whoever says it.
      {0, false, "Failed to fetch", "", THallOutcome::TryLater,
       "The hall cannot be reached; your game will be sent later"},
      {503, true, "busy", "", THallOutcome::TryLater, later},
      {429, true, "too-many-games", "", THallOutcome::TryLater, later},
      {408, true, "too-slow", "", THallOutcome::TryLater, later},
      {500, true, "server-fault", "", THallOutcome::TryLater, later},
      {502, false, "", "", THallOutcome::TryLater, later},
      {429, false, "", "", THallOutcome::TryLater, later},
      // Not the hall's word: pages, other JSON, answers no hall gives to a game.
      {403, false, "", "", THallOutcome::NoHallThere, "The site answered your game as no hall does (status 403)"},
      {404, false, "", "", THallOutcome::NoHallThere, "The site answered your game as no hall does (status 404)"},
      {422, false, "", "", THallOutcome::NoHallThere, "The site answered your game as no hall does (status 422)"},
      {201, false, "", "", THallOutcome::NoHallThere, "The site answered your game as no hall does (status 201)"},
      {200, true, "", "", THallOutcome::NoHallThere, "The site answered your game as no hall does (status 200)"},
      {302, false, "", "", THallOutcome::NoHallThere, "The site answered your game as no hall does (status 302)"},
      {409, true, "", "", THallOutcome::NoHallThere, "The site answered your game as no hall does (status 409)"},
      {400, true, "", "", THallOutcome::NoHallThere, "The site answered your game as no hall does (status 400)"},
      {401, true, "unauthorized", "", THallOutcome::NoHallThere,
       "The site answered your game as no hall does (status 401)"},
      {403, true, "forbidden", "", THallOutcome::NoHallThere,
       "The site answered your game as no hall does (status 403)"},
      {404, true, "not-found", "there is nothing here", THallOutcome::NoHallThere,
       "The site answered your game as no hall does (status 404)"},
      {405, true, "method-not-allowed", "", THallOutcome::NoHallThere,
       "The site answered your game as no hall does (status 405)"},
  };
  const std::string name = "2026-12-16_19-04-33_score-01234.mvrec";
  const std::vector<uint8_t> bytes = Recording(1234, name);
  int32_t number = 0;
  for (const TCase& c : cases) {
    const std::string which =
        std::to_string(c.Status) + (c.HallJson ? " in the hall's JSON " : " as a page ") + c.Error;
    THallAnswer answer;
    answer.Status = c.Status;
    answer.HallJson = c.HallJson;
    answer.Error = c.Error;
    answer.Reason = c.Reason;
    EXPECT_EQ(OutcomeOf(answer), c.Outcome) << which;

    TFakeHall hall;
    THallQueue queue((Folder.Path() / ("queue-" + std::to_string(++number))).string(), hall, PageHallLine);
    std::vector<std::string> lines;
    std::vector<int32_t> waits;
    queue.Tell = [&lines](const std::string& line) { lines.push_back(line); };
    queue.TryAgainIn = [&waits](int32_t seconds) { waits.push_back(seconds); };
    std::string error;
    ASSERT_TRUE(queue.Enqueue(Home.Recordings() + "/" + name, error)) << error;
    queue.SendQueued();
    ASSERT_EQ(hall.Posted.size(), 1u) << which;
    EXPECT_TRUE(hall.Posted[0] == bytes) << which << ": the recording went otherwise than written";
    hall.AnswerWith(answer);
    const bool leaves = c.Outcome == THallOutcome::Taken || c.Outcome == THallOutcome::AlreadyThere ||
                        c.Outcome == THallOutcome::Refused;
    EXPECT_EQ(queue.Queued().size(), leaves ? 0u : 1u) << which;
    // What stays is tried again after the wait that grows.
    EXPECT_EQ(waits, leaves ? std::vector<int32_t>{} : std::vector<int32_t>{30}) << which;
    ASSERT_EQ(lines.size(), 1u) << which;
    EXPECT_TRUE(lines[0].starts_with(c.Line)) << which << ": " << lines[0];
    EXPECT_FALSE(queue.Sending()) << which;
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

TEST_F(HallQueue, SaysEachTroubleOnceAndANewOneAgain) {
  Recording(100, "2026-12-16_19-04-33_score-00100.mvrec");
  Enqueue("2026-12-16_19-04-33_score-00100.mvrec");
  THallAnswer page;
  page.Status = 404;
  for (int32_t i = 0; i < 2; ++i) {
    Queue.SendQueued();
    Hall.Answer(503, "busy");
  }
  for (int32_t i = 0; i < 2; ++i) {
    Queue.SendQueued();
    Hall.AnswerWith(page);
  }
  Queue.SendQueued();
  Hall.Answer(201);
  EXPECT_EQ(Lines, (std::vector<std::string>{"The hall cannot take your game now (status 503); it will be sent later",
                                             "The site answered your game as no hall does (status 404); it will be "
                                             "sent later",
                                             "The hall took your game: 100 points"}));
  EXPECT_EQ(Waits, (std::vector<int32_t>{30, 60, 120, 240}));
  EXPECT_TRUE(Queue.Queued().empty());
}

// A game that left the queue but whose file cannot be removed (a folder with a file in it
// took its name while the game was on its way: no one removes that as a file, root
// neither) is not sent again and again: the player is told once, the games behind it go,
// and the queue is empty for this run. So with a folder that is no game at all.
TEST_F(HallQueue, AGameThatCannotBeRemovedIsNotSentAgainAndSaidOnce) {
  const std::vector<std::string> names = {"2026-12-16_19-04-33_score-00100.mvrec",
                                          "2026-12-16_19-05-00_score-00200.mvrec",
                                          "2026-12-16_19-06-00_score-00300.mvrec"};
  std::vector<std::vector<uint8_t>> games;
  for (size_t i = 0; i < names.size(); ++i) {
    games.push_back(Recording(uint16_t(100 * (i + 1)), names[i]));
    Enqueue(names[i]);
  }
  const std::string notAGame = "2026-12-16_19-04-00_score-00050.mvrec";
  fs::create_directories(QueueFolder + "/" + notAGame);
  std::ofstream(QueueFolder + "/" + notAGame + "/inside") << "kept";
  // The first two sent cannot be removed; the third can.
  Hall.WhilePosting = [&] {
    const fs::path sent = fs::path(QueueFolder) / names[Hall.Posted.size() - 1];
    if (Hall.Posted.size() > 2) return;
    fs::remove(sent);
    fs::create_directories(sent);
    std::ofstream(sent / "inside") << "kept";
  };
  // As the desktop's thread sends: each answer before the post returns.
  Hall.AtOnce = {201, 409, 201};
  Queue.SendQueued();
  ASSERT_EQ(Hall.Posted.size(), 3u);
  for (size_t i = 0; i < games.size(); ++i) EXPECT_TRUE(Hall.Posted[i] == games[i]) << names[i];
  EXPECT_TRUE(Queue.Queued().empty());
  EXPECT_FALSE(Queue.Sending());
  ASSERT_EQ(Lines.size(), 5u);
  EXPECT_TRUE(Lines[0].starts_with("A game that left the queue for the hall stays in it (cannot remove " + QueueFolder +
                                   "/" + notAGame + ": "))
      << Lines[0];
  EXPECT_NE(Lines[1].find("is no recording"), std::string::npos) << Lines[1];
  EXPECT_EQ(Lines[2], "The hall took your game: 100 points");
  EXPECT_EQ(Lines[3], "The hall had your game already: 200 points");
  EXPECT_EQ(Lines[4], "The hall took your game: 300 points");
  EXPECT_FALSE(fs::exists(QueueFolder + "/" + names[2]));
  // Asked again, nothing goes.
  Queue.SendQueued();
  EXPECT_EQ(Hall.Posted.size(), 3u);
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
      {THallNews::NoHallThere, 404, 1234,
       "no hall of fame answers at https://hall.example (status 404, not a hall's answer): is the address right? 2 "
       "waiting, to be sent when a hall answers there"},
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
