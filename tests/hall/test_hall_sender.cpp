// The game's side of the hall: a game that went into the player's table is queued and
// sent, in the background, to the real marovane-hall; what the hall cannot take now
// waits and is sent later; what it refuses leaves the queue, and the player is told.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "files/player_settings.h"
#include "recordings/format.h"
#include "recordings/hall_sender.h"
#include "recordings/recorder.h"
#include "tests/hall/hall_test_support.h"

namespace {

using namespace HallTest;

struct TAddressCase {
  const char* Url;
  bool Good;
};

TEST(HallAddress, IsAPlainWebAddress) {
  const TAddressCase cases[] = {
      {"http://127.0.0.1:8080", true},
      {"https://hall.example.org/", true},
      {"https://example.org/marovane/hall", true},
      {"ftp://hall.example.org", false},
      {"hall.example.org", false},
      {"http://", false},
      {"https://user:secret@hall.example.org", false},
      {"https://hall.example.org/?board=slow", false},
      {"https://hall.example.org/#top", false},
      {"https://hall.example.org/a b", false},
      {"https://hall.example.org/\x1b[2J", false},
  };
  for (const TAddressCase& c : cases) {
    std::string error;
    EXPECT_EQ(IsHallAddress(c.Url, error), c.Good) << c.Url;
    EXPECT_EQ(error.empty(), c.Good) << c.Url;
  }
}

TEST(HallAnswer, TellsWhatBecomesOfTheGame) {
  const std::pair<int32_t, THallOutcome> cases[] = {
      {201, THallOutcome::Taken},    {409, THallOutcome::AlreadyThere}, {400, THallOutcome::Refused},
      {413, THallOutcome::Refused},  {422, THallOutcome::Refused},      {0, THallOutcome::TryLater},
      {408, THallOutcome::TryLater}, {429, THallOutcome::TryLater},     {500, THallOutcome::TryLater},
      {503, THallOutcome::TryLater}, {302, THallOutcome::TryLater},
  };
  for (const auto& [status, outcome] : cases) {
    THallAnswer answer;
    answer.Status = status;
    EXPECT_EQ(OutcomeOf(answer), outcome) << status;
  }
}

class HallSender : public ::testing::Test {
 protected:
  void SetUp() override { ::signal(SIGPIPE, SIG_IGN); }

  std::unique_ptr<THallProcess> StartHall(const std::string& listen = "127.0.0.1:0") {
    return std::make_unique<THallProcess>(
        std::vector<std::string>{"--listen", listen, "--database", Database.Address(), "--verifiers", "1"},
        Database.Scratch() / "hall.err");
  }
  static std::string UrlOf(int port) { return "http://127.0.0.1:" + std::to_string(port); }

  std::string Queue() const { return (Database.Scratch() / "recordings" / HallQueueFolderName).string(); }

  // A game the hall's tests played, as a recording of the player's own.
  std::string Recording(const std::string& game) {
    const std::filesystem::path folder = Database.Scratch() / "recordings";
    std::filesystem::create_directories(folder);
    const std::string name = "2026-12-16_19-04-3" + std::to_string(++FRecordings) + "_score-00100.mvrec";
    std::ofstream(folder / name, std::ios::binary) << AsText(Game(game));
    return (folder / name).string();
  }

  // What the player was told, a line each; waits up to a minute for the `count`th.
  std::vector<std::string> Told(size_t count = 0) {
    std::unique_lock<std::mutex> lock(FMutex);
    FHeard.wait_for(lock, std::chrono::seconds(60), [&] { return FTold.size() >= count; });
    return FTold;
  }
  std::function<void(const std::string&)> Listen() {
    return [this](const std::string& line) {
      std::lock_guard<std::mutex> lock(FMutex);
      FTold.push_back(line);
      FHeard.notify_all();
    };
  }

  TScratchDatabase Database{TDatabaseKind::Sqlite};

 private:
  std::mutex FMutex;
  std::condition_variable FHeard;
  std::vector<std::string> FTold;
  int32_t FRecordings = 0;
};

TEST_F(HallSender, SendsAGameThatWentIntoTheTableInTheBackground) {
  auto hall = StartHall();
  const std::string url = UrlOf(hall->Port());
  THallSender sender(url, Queue());
  sender.Tell = Listen();
  // The game itself, heard as the game's own program hears it: the recorder tells of its
  // recording when the game is given up.
  const std::string played = PlayAGameIntoTheTable((Database.Scratch() / "game").string(), "ACE",
                                                   [&](TGameRecorder& recorder) { sender.Hears(recorder); });
  ASSERT_EQ(played, "");
  // The game's folder is gone with its recordings; the queue keeps its own link.
  const std::vector<std::string> queued = sender.Queued();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_TRUE(queued[0].ends_with(".mvrec")) << queued[0];

  sender.Start();
  const std::vector<std::string> told = Told(1);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_TRUE(told[0].starts_with("the hall of fame at " + url + " took your game of ")) << told[0];
  EXPECT_TRUE(sender.Queued().empty());
  httplib::Client client = hall->Client();
  const nlohmann::json scores = Json(client.Get("/api/scores?board=full"));
  ASSERT_EQ(scores.at("scores").size(), 1u);
  EXPECT_EQ(scores.at("scores")[0].at("name"), "ACE");
}

TEST_F(HallSender, KeepsWhatTheHallCannotTakeAndSendsItLater) {
  // A hall that was there and is gone: nothing answers at its address.
  auto hall = StartHall();
  const int port = hall->Port();
  hall.reset();
  THallSender sender(UrlOf(port), Queue());
  sender.Tell = Listen();
  std::string error;
  ASSERT_TRUE(sender.Enqueue(Recording(HallGames::Whole), error)) << error;
  ASSERT_TRUE(sender.Enqueue(Recording(HallGames::Slow), error)) << error;

  sender.SendQueued();
  sender.SendQueued();
  std::vector<std::string> told = Told();
  ASSERT_EQ(told.size(), 1u) << "told once in a run";
  EXPECT_NE(told[0].find("cannot take games now"), std::string::npos) << told[0];
  EXPECT_NE(told[0].find("2 waiting"), std::string::npos) << told[0];
  EXPECT_EQ(sender.Queued().size(), 2u);

  // The hall is back, at the same address.
  hall = StartHall("127.0.0.1:" + std::to_string(port));
  sender.SendQueued();
  told = Told();
  ASSERT_EQ(told.size(), 3u);
  EXPECT_NE(told[1].find(" took your game of "), std::string::npos) << told[1];
  EXPECT_NE(told[2].find(" took your game of "), std::string::npos) << told[2];
  EXPECT_TRUE(sender.Queued().empty());
}

TEST_F(HallSender, ForgetsWhatTheHallRefusesAndSaysWhy) {
  auto hall = StartHall();
  THallSender sender(UrlOf(hall->Port()), Queue());
  sender.Tell = Listen();
  std::string error;
  ASSERT_TRUE(sender.Enqueue(Recording(HallGames::NoEntry), error)) << error;
  ASSERT_TRUE(sender.Enqueue(Recording(HallGames::Whole), error)) << error;
  ASSERT_TRUE(sender.Enqueue(Recording(HallGames::Whole), error)) << error;
  sender.SendQueued();
  const std::vector<std::string> told = Told();
  ASSERT_EQ(told.size(), 3u);
  EXPECT_NE(told[0].find(" refused your game of "), std::string::npos) << told[0];
  EXPECT_NE(told[0].find("(status 422)"), std::string::npos) << told[0];
  EXPECT_NE(told[1].find(" took your game of "), std::string::npos) << told[1];
  EXPECT_NE(told[2].find(" had your game of "), std::string::npos) << told[2];
  EXPECT_TRUE(sender.Queued().empty());
}

}  // namespace
