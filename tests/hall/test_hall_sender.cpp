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

// A web server of the test's own on 127.0.0.1 (httplib's), answering as `Routes` sets it
// up, until the test ends.
class TOtherServer {
 public:
  TOtherServer() = default;
  ~TOtherServer() {
    FServer.stop();
    if (FThread.joinable()) FThread.join();
  }
  TOtherServer(const TOtherServer&) = delete;
  TOtherServer& operator=(const TOtherServer&) = delete;
  httplib::Server& Routes() { return FServer; }
  // Listens; the address to name as the hall's.
  std::string Start() {
    const int port = FServer.bind_to_any_port("127.0.0.1");
    if (port <= 0) throw std::runtime_error("cannot listen on 127.0.0.1");
    FThread = std::thread([this] { FServer.listen_after_bind(); });
    return "http://127.0.0.1:" + std::to_string(port);
  }

 private:
  httplib::Server FServer;
  std::thread FThread;
};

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

// Whatever answers at the address without being a hall keeps the game, and the player is
// told that no hall answers there: a plain web server serving the game's page (the page's
// address given as the hall's), a proxy that forbids, and a proxy that lets the hall's
// scores through but forbids the upload. Given the hall's address, the same queue goes.
TEST_F(HallSender, KeepsTheGameWhenWhatAnswersIsNoHall) {
  auto hall = StartHall();
  const std::string hallUrl = UrlOf(hall->Port());
  const std::filesystem::path page = Database.Scratch() / "page";
  std::filesystem::create_directories(page);
  std::ofstream(page / "marovane.html") << "<!doctype html><title>Marovane</title>";
  const std::string forbidden = "<html><body><h1>403 Forbidden</h1></body></html>";

  TOtherServer plain;
  plain.Routes().set_mount_point("/", page.string());
  TOtherServer forbidding;
  forbidding.Routes().Get(".*", [&](const httplib::Request&, httplib::Response& response) {
    response.status = 403;
    response.set_content(forbidden, "text/html");
  });
  forbidding.Routes().Post(".*", [&](const httplib::Request&, httplib::Response& response) {
    response.status = 403;
    response.set_content(forbidden, "text/html");
  });
  TOtherServer uploadsForbidden;
  uploadsForbidden.Routes().Get(".*", [&](const httplib::Request& request, httplib::Response& response) {
    httplib::Client client = hall->Client();
    const httplib::Result passed = client.Get(request.target);
    if (!passed) {
      response.status = 502;
      return;
    }
    response.status = passed->status;
    response.set_content(passed->body, passed->get_header_value("Content-Type"));
  });
  uploadsForbidden.Routes().Post(".*", [&](const httplib::Request&, httplib::Response& response) {
    response.status = 403;
    response.set_content(forbidden, "text/html");
  });

  struct TCase {
    const char* What;
    std::string Url;
    int32_t Status;  // what the player is told the address answered
  };
  const TCase cases[] = {
      {"a plain web server at the game's page", plain.Start() + "/marovane.html", 404},
      {"a proxy that forbids", forbidding.Start(), 403},
      {"a proxy that forbids uploads", uploadsForbidden.Start(), 403},
  };
  std::string error;
  ASSERT_TRUE(THallSender(hallUrl, Queue()).Enqueue(Recording(HallGames::Whole), error)) << error;
  const std::vector<uint8_t> queued = ReadBytes(Queue() + "/" + THallSender(hallUrl, Queue()).Queued().at(0));
  size_t toldBefore = 0;
  for (const TCase& c : cases) {
    THallSender sender(c.Url, Queue());
    sender.Tell = Listen();
    sender.SendQueued();
    const std::vector<std::string> told = Told(toldBefore + 1);
    ASSERT_EQ(told.size(), toldBefore + 1) << c.What;
    toldBefore = told.size();
    EXPECT_EQ(told.back(), "no hall of fame answers at " + c.Url + " (status " + std::to_string(c.Status) +
                               ", not a hall's answer): is the address right? 1 waiting, to be sent when a hall "
                               "answers there")
        << c.What;
    ASSERT_EQ(sender.Queued().size(), 1u) << c.What << ": the game was dropped";
    EXPECT_TRUE(ReadBytes(Queue() + "/" + sender.Queued()[0]) == queued) << c.What;
  }
  httplib::Client client = hall->Client();
  EXPECT_EQ(Json(client.Get("/api/scores?board=full")).at("scores").size(), 0u)
      << "the hall's scores were let through, its uploads not";

  THallSender sender(hallUrl, Queue());
  sender.Tell = Listen();
  sender.SendQueued();
  const std::vector<std::string> told = Told(toldBefore + 1);
  ASSERT_EQ(told.size(), toldBefore + 1);
  EXPECT_NE(told.back().find(" took your game of "), std::string::npos) << told.back();
  EXPECT_TRUE(sender.Queued().empty());
  EXPECT_EQ(Json(client.Get("/api/scores?board=full")).at("scores").size(), 1u);
}

}  // namespace
