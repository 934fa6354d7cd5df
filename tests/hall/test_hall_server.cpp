// The real marovane-hall on 127.0.0.1, on a real SQLite file and on the tests' own
// PostgreSQL: the same tests on both.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>

#include "components/virtual_keys.h"
#include "hall/hall_options.h"
#include "hall/hall_server.h"
#include "hall/hall_store.h"
#include "hall/recording_id.h"
#include "hall/verdict.h"
#include "recordings/format.h"
#include "tests/hall/hall_test_support.h"

namespace {

using namespace HallTest;

// Under the sanitizers every frame costs several times as much; the burst is smaller.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
constexpr int32_t BurstGames = 50;
#else
constexpr int32_t BurstGames = HallGames::BurstCount;
#endif

std::string IdOf(const std::vector<uint8_t>& bytes) { return RecordingId(bytes.data(), bytes.size()); }

TRecording Decoded(const std::vector<uint8_t>& bytes) {
  std::string error;
  auto recording = DecodeRecording(bytes.data(), bytes.size(), error);
  if (!recording) ADD_FAILURE() << error;
  return recording ? *recording : TRecording{};
}

std::vector<TRecordedItem> ItemsOf(const TRecording& recording) {
  std::vector<TRecordedItem> items;
  TRecordingCursor cursor(recording.Stream);
  while (auto item = cursor.Next()) items.push_back(*item);
  return items;
}

std::vector<uint8_t> StreamOf(const std::vector<TRecordedItem>& items) {
  TRecordingStream stream;
  for (const TRecordedItem& item : items) stream.Append(item);
  return stream.Bytes();
}

// Where play began: just after the stream's second seed.
size_t PlayBegins(const std::vector<TRecordedItem>& items) {
  int32_t seeds = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].Kind == TRecordedItem::SeedItem && ++seeds == 2) return i + 1;
  }
  ADD_FAILURE() << "no start of play";
  return items.size();
}

std::vector<uint8_t> Changed(const std::vector<uint8_t>& bytes, const std::function<void(TRecording&)>& change) {
  TRecording recording = Decoded(bytes);
  change(recording);
  return EncodeRecording(recording);
}

// The same game, claiming `frames` more of them, right after play began.
std::vector<uint8_t> WithFramesAdded(const std::vector<uint8_t>& bytes, int64_t frames) {
  return Changed(bytes, [frames](TRecording& r) {
    std::vector<TRecordedItem> items = ItemsOf(r);
    items.insert(items.begin() + long(PlayBegins(items)), size_t(frames), TRecordedItem::FrameOf(1));
    r.Stream = StreamOf(items);
    r.Frames += frames;
  });
}

std::vector<uint8_t> Gzipped(const std::vector<uint8_t>& bytes) {
  z_stream zip{};
  deflateInit2(&zip, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  std::vector<uint8_t> out(compressBound(uLong(bytes.size())) + 64);
  zip.next_in = const_cast<Bytef*>(bytes.data());
  zip.avail_in = uInt(bytes.size());
  zip.next_out = out.data();
  zip.avail_out = uInt(out.size());
  deflate(&zip, Z_FINISH);
  out.resize(zip.total_out);
  deflateEnd(&zip);
  return out;
}

// A connection of its own that writes a request as slowly as it likes and reads the
// answer raw.
class TRawConnection {
 public:
  // From `from` (any address of 127/8 is this machine's), or the usual 127.0.0.1.
  explicit TRawConnection(int port, const char* from = nullptr) {
    FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (from) {
      sockaddr_in local{};
      local.sin_family = AF_INET;
      ::inet_pton(AF_INET, from, &local.sin_addr);
      if (::bind(FSocket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) ADD_FAILURE() << "cannot bind";
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    FConnected = ::connect(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (!FConnected) ADD_FAILURE() << "no connection";
    timeval wait{60, 0};
    ::setsockopt(FSocket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  }
  ~TRawConnection() { ::close(FSocket); }
  TRawConnection(const TRawConnection&) = delete;
  TRawConnection& operator=(const TRawConnection&) = delete;

  bool Send(const std::string& text) {
    return ::send(FSocket, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size());
  }
  // Whatever comes until the other side closes (or a minute passes).
  std::string ReadAll() {
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::recv(FSocket, buffer, sizeof buffer, 0)) > 0;) text.append(buffer, size_t(got));
    return text;
  }
  // True when something (an answer, or the end) is waiting to be read.
  bool Answered() {
    char byte;
    return ::recv(FSocket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) >= 0;
  }
  bool Connected() const { return FConnected; }

 private:
  int FSocket = -1;
  bool FConnected = false;
};

std::string UploadHeaders(size_t length) {
  return "POST /api/games HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
         std::to_string(length) + "\r\n\r\n";
}

class HallServer : public ::testing::TestWithParam<TDatabaseKind> {
 protected:
  // A client whose upload the hall refused early writes into a closed connection.
  void SetUp() override { ::signal(SIGPIPE, SIG_IGN); }

  TScratchDatabase Database{GetParam()};

  // The hall on this test's database, with the usual bounds but for `more`.
  std::unique_ptr<THallProcess> StartHall(std::vector<std::string> more = {}) {
    std::vector<std::string> arguments = {"--listen",         "127.0.0.1:0", "--database",
                                          Database.Address(), "--verifiers", "2"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return std::make_unique<THallProcess>(arguments, Database.Scratch() / "hall.err");
  }

  // Every entry of a board (the hall has fewer than a hundred in these tests).
  static nlohmann::json Board(THallProcess& hall, const std::string& board) {
    httplib::Client client = hall.Client();
    const nlohmann::json scores = Json(client.Get("/api/scores?board=" + board + "&limit=100"));
    return scores.is_object() ? scores.at("scores") : nlohmann::json();
  }
};

TEST_P(HallServer, TakesAWholeGameAndShowsIt) {
  auto hall = StartHall();
  httplib::Client client = hall->Client();
  const std::vector<uint8_t> whole = Game(HallGames::Whole);
  const TRecording recording = Decoded(whole);
  const std::string id = IdOf(whole);

  const auto taken = PostGame(client, whole);
  ASSERT_TRUE(taken);
  ASSERT_EQ(taken->status, 201) << taken->body;
  EXPECT_EQ(taken->get_header_value("Location"), "/api/games/" + id);
  const nlohmann::json entry = Json(taken);
  EXPECT_EQ(entry.at("id"), id);
  EXPECT_EQ(entry.at("board"), "full");
  EXPECT_EQ(entry.at("rank"), 1);
  EXPECT_EQ(entry.at("name"), "ACE");
  EXPECT_EQ(entry.at("score"), recording.FinalScore);
  EXPECT_EQ(entry.at("speed"), 100);
  EXPECT_EQ(entry.at("frames"), recording.Frames);
  EXPECT_FALSE(entry.contains("watch")) << "no page of the game to watch it on";

  const auto fetched = client.Get("/api/games/" + id);
  ASSERT_TRUE(fetched);
  EXPECT_EQ(fetched->status, 200);
  EXPECT_EQ(Json(fetched), entry);

  const auto file = client.Get("/api/games/" + id + "/recording");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->status, 200);
  EXPECT_EQ(file->get_header_value("Content-Type"), "application/octet-stream");
  EXPECT_NE(file->get_header_value("Content-Disposition").find(".mvrec\""), std::string::npos);
  EXPECT_TRUE(file->body == AsText(whole)) << "the recording came back changed";

  // A game played slower goes on a board of its own.
  const auto slow = PostGame(client, Game(HallGames::Slow));
  ASSERT_TRUE(slow);
  ASSERT_EQ(slow->status, 201) << slow->body;
  EXPECT_EQ(Json(slow).at("board"), "slow");
  EXPECT_EQ(Json(slow).at("speed"), 70);
  EXPECT_EQ(Json(slow).at("rank"), 1);
  const nlohmann::json full = Board(*hall, "full");
  ASSERT_EQ(full.size(), 1u);
  EXPECT_EQ(full[0].at("id"), id);
  ASSERT_EQ(Board(*hall, "slow").size(), 1u);

  // A name of markup characters: escaped on the page, whole in the JSON.
  const auto markup = PostGame(client, Game(HallGames::MarkupName));
  ASSERT_TRUE(markup);
  ASSERT_EQ(markup->status, 201) << markup->body;
  EXPECT_EQ(Json(markup).at("name"), HallGames::MarkupNameText);
  const auto page = client.Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_NE(page->body.find("<td>&lt;B&amp;&quot;&#39;&gt;</td>"), std::string::npos);
  EXPECT_EQ(page->body.find(HallGames::MarkupNameText), std::string::npos);
  EXPECT_EQ(page->body.find("Watch"), std::string::npos) << "no page of the game to watch it on";
  EXPECT_EQ(page->body.find("Play Marovane"), std::string::npos);
  EXPECT_NE(page->body.find("<td>ACE</td>"), std::string::npos);
}

// Runs `statements` on the test's database itself, as a hall of an older build left it.
void RunOnTheDatabase(const TScratchDatabase& database, const std::vector<std::string>& statements) {
  if (database.Kind() == TDatabaseKind::Postgres) {
    pqxx::connection connection(database.Address());
    pqxx::work work(connection);
    for (const std::string& statement : statements) work.exec(statement);
    work.commit();
    return;
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(database.Address().c_str(), &db), SQLITE_OK);
  for (const std::string& statement : statements)
    EXPECT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Every day's sea has a board of its own: the day's games ranked, on no other board, and
// taken only with the day's seeds, on that day or the next. A hall whose database was
// made before the boards of the days keeps its games and takes the days' as well.
TEST_P(HallServer, KeepsABoardForEachDaysSea) {
  // The table as the hall made it before a day's sea had a board, with a game in it.
  const std::vector<uint8_t> whole = Game(HallGames::Whole);
  const bool postgres = GetParam() == TDatabaseKind::Postgres;
  RunOnTheDatabase(
      Database,
      {std::string("CREATE TABLE hall_games (seq ") + (postgres ? "BIGINT GENERATED ALWAYS AS IDENTITY" : "INTEGER") +
           " PRIMARY KEY, id TEXT NOT NULL UNIQUE CHECK (length(id) = 64), game TEXT NOT NULL UNIQUE,"
           " board TEXT NOT NULL CHECK (board IN ('full', 'slow')), score INTEGER NOT NULL,"
           " name TEXT NOT NULL, speed INTEGER NOT NULL, frames BIGINT NOT NULL, played_at BIGINT NOT "
           "NULL, received_at BIGINT NOT NULL, recording " +
           (postgres ? "BYTEA" : "BLOB") + " NOT NULL)",
       "INSERT INTO hall_games (id, game, board, score, name, speed, frames, played_at, received_at, "
       "recording) VALUES ('" +
           std::string(64, 'a') + "', 'an old game', 'full', 9, 'OLD', 100, 50, 0, 0, " +
           (postgres ? "'\\x00'" : "x'00'") + ")"});
  // "Watch" on the day's board as on every board: the hall is told the game's page.
  auto hall = StartHall({"--games-per-minute", "0", "--game-page", "marovane.html"});
  httplib::Client client = hall->Client();
  ASSERT_EQ(Board(*hall, "full").size(), 1u);
  EXPECT_EQ(Board(*hall, "full")[0].at("name"), "OLD");

  const std::vector<uint8_t> day = Game(HallGames::DailyToday), other = Game(HallGames::DailyTodayOther);
  const TRecording recording = Decoded(day);
  ASSERT_TRUE(recording.DailySea);
  const std::string date = SeaDateText(*recording.DailySea);
  ASSERT_EQ(Decoded(other).DailySea, recording.DailySea);
  const auto dayBoard = [&](const std::string& asked) {
    return Json(client.Get("/api/scores?board=daily&limit=100" + (asked.empty() ? "" : "&date=" + asked)));
  };

  // Refused, 422, and nothing kept: a day long gone, a day's game that claims another
  // day, a game of the clock that claims a day.
  const TSeaDate dayBefore = DayBefore(*recording.DailySea);
  const struct {
    const char* What;
    std::vector<uint8_t> Bytes;
    const char* Error;
  } refused[] = {
      {"a game of a sea three days old", Game(HallGames::DailyLongAgo), "day-closed"},
      {"a day's game that claims the day before", Changed(day, [&](TRecording& r) { r.DailySea = dayBefore; }),
       "not-the-days-sea"},
      {"a game of the clock that claims the day",
       Changed(whole, [&](TRecording& r) { r.DailySea = recording.DailySea; }), "not-the-days-sea"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.What);
    const auto answer = PostGame(client, c.Bytes);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 422) << answer->body;
    EXPECT_EQ(Json(answer).value("error", ""), c.Error) << answer->body;
    EXPECT_EQ(client.Get("/api/games/" + IdOf(c.Bytes))->status, 404);
  }
  const std::string longAgo = SeaDateText(*Decoded(Game(HallGames::DailyLongAgo)).DailySea);
  EXPECT_EQ(dayBoard(longAgo).at("scores").size(), 0u);
  EXPECT_EQ(dayBoard(date).at("scores").size(), 0u);

  for (const auto* bytes : {&day, &other}) {
    const auto taken = PostGame(client, *bytes);
    ASSERT_TRUE(taken);
    ASSERT_EQ(taken->status, 201) << taken->body;
    EXPECT_EQ(Json(taken).at("board"), "daily");
    EXPECT_EQ(Json(taken).at("date"), date);
  }
  // Ranked by score, the game taken first above among equals; on no other board.
  const nlohmann::json board = dayBoard(date);
  EXPECT_EQ(board.at("board"), "daily");
  EXPECT_EQ(board.at("date"), date);
  const nlohmann::json scores = board.at("scores");
  ASSERT_EQ(scores.size(), 2u);
  const bool dayFirst = Decoded(day).FinalScore >= Decoded(other).FinalScore;
  EXPECT_EQ(scores[0].at("id"), IdOf(dayFirst ? day : other));
  EXPECT_EQ(scores[1].at("id"), IdOf(dayFirst ? other : day));
  EXPECT_GE(scores[0].at("score").get<int>(), scores[1].at("score").get<int>());
  for (size_t k = 0; k < scores.size(); ++k) {
    EXPECT_EQ(scores[k].at("rank"), int(k + 1));
    EXPECT_EQ(scores[k].at("watch"), "marovane.html#watch=" + scores[k].at("id").get<std::string>());
    EXPECT_EQ(Json(client.Get("/api/games/" + scores[k].at("id").get<std::string>())), scores[k]);
  }
  ASSERT_EQ(Board(*hall, "full").size(), 1u);
  EXPECT_EQ(dayBoard(SeaDateText(dayBefore)).at("scores").size(), 0u);
  // Today's board is the one asked for without a date, and the page shows it; the games
  // were played today unless midnight came between.
  if (*recording.DailySea == SeaDateAt(int64_t(std::time(nullptr)))) {
    EXPECT_EQ(dayBoard("").at("scores"), scores);
    const std::string page = client.Get("/")->body;
    EXPECT_NE(page.find("Today&#39;s sea, " + date), std::string::npos) << page;
    EXPECT_NE(page.find("<a href=\"marovane.html#watch=" + IdOf(day) + "\">Watch</a>"), std::string::npos);
  }

  for (const std::string& query : std::vector<std::string>{"board=daily&date=2026-02-30", "board=daily&date=17.12.2026",
                                                           "board=full&date=" + date, "board=weekly"}) {
    SCOPED_TRACE(query);
    const auto answer = client.Get("/api/scores?" + query);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 400);
  }
}

TEST_P(HallServer, RefusesEveryHostileSubmissionAndStoresNothingOfIt) {
  auto hall = StartHall({"--games-per-minute", "0"});
  httplib::Client client = hall->Client();
  const std::vector<uint8_t> whole = Game(HallGames::Whole);

  std::vector<uint8_t> scoreByte = whole;
  // The final score is the varint after the game's version, the speed, the time of play
  // and the start and end bytes; its byte flipped, the checksum no longer matches.
  scoreByte[8 + 1 + 4 + 1 + 5 + 2] ^= 0x04;
  const std::vector<uint8_t> scoreClaimed = Changed(whole, [](TRecording& r) { r.FinalScore += 5; });
  const std::vector<uint8_t> otherInput = Changed(whole, [](TRecording& r) {
    std::vector<TRecordedItem> items = ItemsOf(r);
    for (size_t i = PlayBegins(items); i < items.size(); ++i) {
      THostEvent& event = items[i].Event;
      if (items[i].Kind == TRecordedItem::EventItem && event.Kind == THostEvent::KeyDown && event.Key == VK_LEFT) {
        event.Key = VK_RIGHT;  // the fish steered the other way
        break;
      }
    }
    r.Stream = StreamOf(items);
  });
  std::vector<uint8_t> otherVersion = whole;
  otherVersion[8] = 9;

  struct TCase {
    const char* What;
    std::vector<uint8_t> Bytes;
    const char* Type;
    int Status;
    const char* Error;
  };
  const char* Octets = "application/octet-stream";
  const std::vector<TCase> cases = {
      {"a changed score byte", scoreByte, Octets, 400, "not-a-recording"},
      {"a score claimed that the game did not make", scoreClaimed, Octets, 422, "not-reproduced"},
      {"a changed input", otherInput, Octets, 422, "not-reproduced"},
      {"a game that did not enter the table", Game(HallGames::NoEntry), Octets, 422, "no-name-entry"},
      {"a game after a stored name, with none of its own", Game(HallGames::AfterAStoredName), Octets, 422,
       "no-name-entry"},
      {"a truncated file", std::vector<uint8_t>(whole.begin(), whole.begin() + long(whole.size() / 2)), Octets, 400,
       "not-a-recording"},
      {"a format this game does not read", otherVersion, Octets, 400, "not-a-recording"},
      {"a recording of format 1, which has no speed", Changed(whole, [](TRecording& r) { r.FormatVersion = 1; }),
       Octets, 422, "no-speed"},
      {"a name with control characters", Changed(whole, [](TRecording& r) { r.HighScores[9].Name = "\x1B[2J\r\n"; }),
       Octets, 422, "control-characters"},
      {"a game longer than the hall takes", WithFramesAdded(whole, 200'000), Octets, 422, "too-long"},
      {"garbage", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0}, Octets, 400, "not-a-recording"},
      {"nothing", {}, Octets, 400, "not-a-recording"},
      {"a form instead of the file", whole, "multipart/form-data; boundary=x", 415, "not-octet-stream"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const auto answer = PostGame(client, c.Bytes, c.Type);
    ASSERT_TRUE(answer) << httplib::to_string(answer.error());
    EXPECT_EQ(answer->status, c.Status) << answer->body;
    const nlohmann::json error = Json(answer);
    ASSERT_TRUE(error.is_object()) << answer->body;
    EXPECT_EQ(error.value("error", ""), c.Error) << answer->body;
    EXPECT_FALSE(error.value("reason", "").empty());
  }

  // Refused on their headers alone, before a byte of the upload is read: a huge file
  // (at once to a client that asks first with Expect: 100-continue, as curl does), a
  // compressed one (never unpacked, so no bomb goes off), one sent in chunks without a
  // length. Each is sent with the first bytes of its upload, the rest held back, and is
  // answered all the same.
  struct TRefusedOnSight {
    const char* What;
    std::string Headers;
    std::string Sent;
    const char* Answer;
    const char* Error;
  };
  const std::string octets =
      "POST /api/games HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/octet-stream\r\n";
  const std::string bomb = AsText(Gzipped(std::vector<uint8_t>(size_t(64) << 20, 0)));
  for (const TRefusedOnSight& c : std::vector<TRefusedOnSight>{
           {"a huge file, asked for first", octets + "Content-Length: 3221225472\r\nExpect: 100-continue\r\n\r\n", "",
            "HTTP/1.1 413", "too-large"},
           {"a huge file", octets + "Content-Length: 3221225472\r\n\r\n", AsText(whole), "HTTP/1.1 413", "too-large"},
           {"a compressed file",
            octets + "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(bomb.size()) + "\r\n\r\n",
            bomb.substr(0, 4096), "HTTP/1.1 415", "compressed"},
           {"a file in chunks", octets + "Transfer-Encoding: chunked\r\n\r\n",
            "1000\r\n" + AsText(whole).substr(0, 4096), "HTTP/1.1 411", "length-required"},
       }) {
    SCOPED_TRACE(c.What);
    TRawConnection connection(hall->Port());
    ASSERT_TRUE(connection.Send(c.Headers + c.Sent));
    const std::string answer = connection.ReadAll();
    EXPECT_EQ(answer.rfind(c.Answer, 0), 0u) << answer;
    EXPECT_NE(answer.find("\"" + std::string(c.Error) + "\""), std::string::npos) << answer;
  }

  // The same recording twice: taken once.
  const auto first = PostGame(client, whole);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->status, 201) << first->body;
  const auto again = PostGame(client, whole);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 409) << again->body;
  EXPECT_EQ(Json(again).value("error", ""), "already-taken");
  EXPECT_EQ(again->get_header_value("Location"), "/api/games/" + IdOf(whole));
  // The same game in another file: changed only where the game does not look.
  const std::vector<uint8_t> laterClock = Changed(whole, [](TRecording& r) { r.PlayStartedAt += 3600; });
  const std::vector<uint8_t> lateFrame = Changed(whole, [](TRecording& r) {
    std::vector<TRecordedItem> items = ItemsOf(r);
    size_t frame = PlayBegins(items) + 10;
    while (items[frame].Kind != TRecordedItem::FrameItem) ++frame;
    items[frame] = TRecordedItem::FrameOf(3);
    r.Stream = StreamOf(items);
  });
  for (const std::vector<uint8_t>& copy : {laterClock, lateFrame}) {
    ASSERT_NE(IdOf(copy), IdOf(whole));
    const auto answer = PostGame(client, copy);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 409) << answer->body;
    EXPECT_EQ(Json(answer).value("reason", ""), "this game is in the hall already, in another file");
    EXPECT_EQ(answer->get_header_value("Location"), "/api/games/" + IdOf(whole));
  }

  const nlohmann::json full = Board(*hall, "full");
  ASSERT_EQ(full.size(), 1u) << full.dump();
  EXPECT_EQ(full[0].at("id"), IdOf(whole));
  EXPECT_TRUE(Board(*hall, "slow").empty());
  for (const TCase& c : cases) {
    if (c.Bytes == whole) continue;  // the form was refused, the same file taken after
    const auto entry = client.Get("/api/games/" + IdOf(c.Bytes));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->status, 404) << c.What;
  }
}

TEST_P(HallServer, KeepsTwoHundredGamesSentAtOnceEachOnceInOrder) {
  // Fewer places in the queue than games: those told "busy" come back, as a client does.
  // Every game from 127.0.0.1: two hundred players at once, each with its own share.
  auto hall = StartHall({"--games-per-minute", "0", "--requests-per-minute", "0", "--queue", "24",
                         "--verifying-per-address", "0", "--work-per-hour", "0", "--connections-per-address", "0"});
  struct TSent {
    std::vector<uint8_t> Bytes;
    std::string Id;
    int32_t Score = 0;
    int Status = 0;
    int32_t Busy = 0;
  };
  std::vector<TSent> games;
  games.resize(size_t(BurstGames));
  for (int32_t i = 0; i < BurstGames; ++i) {
    games[size_t(i)].Bytes = Game(HallGames::BurstFile(i));
    games[size_t(i)].Id = IdOf(games[size_t(i)].Bytes);
    games[size_t(i)].Score = Decoded(games[size_t(i)].Bytes).FinalScore;
  }
  std::atomic<int32_t> ready{0};
  std::vector<std::thread> senders;
  for (TSent& game : games) {
    senders.emplace_back([&] {
      httplib::Client client = hall->Client();
      ++ready;
      while (ready < BurstGames) std::this_thread::yield();
      // Told "busy", or no answer at all: tried again, as a client does. A game whose
      // answer was lost may have been taken then: "already taken" says so.
      bool answerLost = false;
      for (;;) {
        const auto answer = PostGame(client, game.Bytes);
        game.Status = answer ? answer->status : -1;
        if (game.Status == 409 && answerLost) game.Status = 201;
        if (game.Status != 503 && game.Status != -1) break;
        answerLost = answerLost || game.Status == -1;
        ++game.Busy;
        std::this_thread::sleep_for(std::chrono::milliseconds(50 + 7 * (game.Busy % 13)));
      }
    });
  }
  for (std::thread& sender : senders) sender.join();

  std::set<std::string> ids;
  for (const TSent& game : games) {
    EXPECT_EQ(game.Status, 201) << game.Id;
    ids.insert(game.Id);
  }
  EXPECT_EQ(ids.size(), games.size()) << "two games with one id";

  // None lost: each is there, once.
  httplib::Client client = hall->Client();
  for (const TSent& game : games) {
    const auto entry = client.Get("/api/games/" + game.Id);
    ASSERT_TRUE(entry);
    ASSERT_EQ(entry->status, 200) << game.Id;
    EXPECT_EQ(Json(entry).at("score"), game.Score);
  }
  // None doubled: each again is refused.
  for (const TSent& game : games) {
    const auto answer = PostGame(client, game.Bytes);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 409) << game.Id;
  }
  // The order: the best hundred by score, ranked 1 to 100, equal scores together.
  std::vector<int32_t> scores;
  std::map<std::string, int32_t> scoreOf;
  for (const TSent& game : games) {
    scores.push_back(game.Score);
    scoreOf[game.Id] = game.Score;
  }
  std::sort(scores.rbegin(), scores.rend());
  const nlohmann::json top = Json(client.Get("/api/scores?board=full&limit=100"));
  const nlohmann::json listed = top.at("scores");
  ASSERT_EQ(listed.size(), std::min<size_t>(100, games.size()));
  std::set<std::string> seen;
  for (size_t k = 0; k < listed.size(); ++k) {
    EXPECT_EQ(listed[k].at("rank"), k + 1);
    EXPECT_EQ(listed[k].at("score"), scores[k]) << "place " << k + 1;
    EXPECT_EQ(scoreOf.at(listed[k].at("id")), listed[k].at("score"));
    EXPECT_TRUE(seen.insert(listed[k].at("id")).second) << "listed twice";
  }
  // An entry's own rank is its place in the list.
  const nlohmann::json tenth = Json(client.Get("/api/games/" + listed[9].at("id").get<std::string>()));
  EXPECT_EQ(tenth.at("rank"), 10);
}

TEST_P(HallServer, StopsAVerificationThatTakesTooMuchProcessorTime) {
  auto hall = StartHall({"--cpu-seconds", "1", "--max-frames", "5000000"});
  httplib::Client client = hall->Client();
  // Three million frames of a game: a minute and more of a processor.
  const auto answer = PostGame(client, WithFramesAdded(Game(HallGames::Whole), 3'000'000));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 422) << answer->body;
  EXPECT_EQ(Json(answer).value("error", ""), "cpu-limit") << answer->body;
  // The next game has a verifier again.
  const auto next = PostGame(client, Game(HallGames::Whole));
  ASSERT_TRUE(next);
  EXPECT_EQ(next->status, 201) << next->body;
}

TEST_P(HallServer, ServesOthersWhileSlowClientsTrickle) {
  auto hall = StartHall({"--upload-seconds", "120", "--read-timeout", "30"});
  const std::vector<uint8_t> whole = Game(HallGames::Whole);
  std::atomic<bool> trickling{true};
  std::vector<std::unique_ptr<TRawConnection>> slow;
  std::vector<std::thread> tricklers;
  for (int32_t i = 0; i < 8; ++i) {
    slow.push_back(std::make_unique<TRawConnection>(hall->Port()));
    TRawConnection& connection = *slow.back();
    ASSERT_TRUE(connection.Send(UploadHeaders(whole.size()) + AsText(whole).substr(0, 16)));
    tricklers.emplace_back([&connection, &trickling, &whole] {
      for (size_t at = 16; trickling && at < whole.size(); ++at) {
        connection.Send(std::string(1, char(whole[at])));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
    });
  }
  httplib::Client client = hall->Client();
  const auto taken = PostGame(client, whole);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->status, 201) << taken->body;
  const auto page = client.Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  // The slow ones are still sending, unanswered.
  for (auto& connection : slow) EXPECT_FALSE(connection->Answered());
  trickling = false;
  for (std::thread& trickler : tricklers) trickler.join();
}

TEST_P(HallServer, CutsAnUploadThatTakesTooLong) {
  auto hall = StartHall({"--upload-seconds", "1", "--read-timeout", "30"});
  const std::vector<uint8_t> whole = Game(HallGames::Whole);
  TRawConnection connection(hall->Port());
  ASSERT_TRUE(connection.Send(UploadHeaders(whole.size())));
  for (size_t at = 0; at < whole.size() && !connection.Answered(); ++at) {
    connection.Send(std::string(1, char(whole[at])));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const std::string answer = connection.ReadAll();
  EXPECT_EQ(answer.rfind("HTTP/1.1 408", 0), 0u) << answer;
  EXPECT_NE(answer.find("\"too-slow\""), std::string::npos) << answer;
  EXPECT_TRUE(Board(*hall, "full").empty());
}

// Two games and eight requests a minute: a bucket of two games, one more every 30 s, and
// one of eight requests, one more every 7.5 s. However slow the machine, what is let
// through is what the buckets held and what the time since has put back.
TEST_P(HallServer, TellsAnAddressThatSendsTooMuchWhenToComeBack) {
  auto hall = StartHall({"--games-per-minute", "2", "--requests-per-minute", "8"});
  httplib::Client client = hall->Client();
  const auto started = std::chrono::steady_clock::now();
  auto refilled = [&](double everySeconds) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() / everySeconds;
  };
  for (const char* game : {HallGames::Whole, HallGames::Slow}) {
    const auto answer = PostGame(client, Game(game));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 201) << answer->body;
  }
  // The next is refused, or, on a machine so slow that the bucket had one again, the one
  // after it.
  const std::vector<uint8_t> third = Game(HallGames::MarkupName);
  int32_t posts = 2, gamesLetThrough = 2;
  std::string refusal;
  for (int32_t tries = 0; tries < 6 && refusal.empty(); ++tries) {
    const auto answer = PostGame(client, third);
    ASSERT_TRUE(answer);
    ++posts;
    if (answer->status != 429) {
      ++gamesLetThrough;
      continue;
    }
    refusal = Json(answer).value("error", "");
    EXPECT_GE(std::stoi(answer->get_header_value("Retry-After")), 1);
  }
  EXPECT_EQ(refusal, "too-many-games");
  EXPECT_LE(gamesLetThrough, 2 + refilled(30));
  // Reading goes on, up to its own bound.
  int32_t reads = 0;
  refusal.clear();
  for (int32_t tries = 0; tries < 40 && refusal.empty(); ++tries) {
    const auto page = client.Get("/api/scores");
    ASSERT_TRUE(page);
    if (page->status == 200) {
      ++reads;
    } else {
      EXPECT_EQ(page->status, 429);
      refusal = Json(page).value("error", "");
    }
  }
  EXPECT_EQ(refusal, "too-many-requests");
  EXPECT_GE(reads, 8 - posts);
  EXPECT_LE(posts + reads, 8 + refilled(7.5));
}

TEST_P(HallServer, IsModeratedOnTheMachineOnlyNeverOverHttp) {
  auto hall = StartHall();
  httplib::Client client = hall->Client();
  const std::vector<uint8_t> whole = Game(HallGames::Whole);
  const std::string id = IdOf(whole);
  const auto taken = PostGame(client, whole);
  ASSERT_TRUE(taken);
  ASSERT_EQ(taken->status, 201) << taken->body;

  // No request changes or removes an entry, whatever its method or address: an entry is
  // read only, the games' address only takes new ones.
  const std::string entry = "/api/games/" + id;
  EXPECT_EQ(client.Delete(entry)->status, 405);
  EXPECT_EQ(client.Put(entry, "", "application/json")->status, 405);
  EXPECT_EQ(client.Patch(entry, "{\"score\": 65535}", "application/json")->status, 405);
  EXPECT_EQ(client.Post(entry, "", "application/octet-stream")->status, 405);
  EXPECT_EQ(client.Delete("/api/games?id=" + id)->status, 405);
  EXPECT_EQ(client.Post("/api/remove", "id=" + id, "application/x-www-form-urlencoded")->status, 404);
  EXPECT_EQ(client.Get("/api/games/" + id + "?remove=1")->status, 200);
  EXPECT_EQ(Json(client.Get(entry)).at("id"), id);
  EXPECT_EQ(Board(*hall, "full").size(), 1u);

  // On the machine: --remove, beside the running server.
  const TRun removed = RunHall({"--database", Database.Address(), "--remove", id}, Database.Scratch());
  EXPECT_EQ(removed.Status, 0) << removed.Err;
  EXPECT_NE(removed.Out.find("removed " + id), std::string::npos) << removed.Out;
  EXPECT_EQ(client.Get(entry)->status, 404);
  EXPECT_EQ(client.Get(entry + "/recording")->status, 404);
  EXPECT_TRUE(Board(*hall, "full").empty());

  const TRun again = RunHall({"--database", Database.Address(), "--remove", id}, Database.Scratch());
  EXPECT_EQ(again.Status, 1);
  EXPECT_NE(again.Err.find("no game " + id), std::string::npos) << again.Err;
  const TRun bad =
      RunHall({"--database", Database.Address(), "--remove", "'; DROP TABLE hall_games; --"}, Database.Scratch());
  EXPECT_EQ(bad.Status, 2);
  EXPECT_NE(bad.Err.find("is not the id of a game"), std::string::npos) << bad.Err;
  // Taken again after its removal: the hall still stands.
  const auto retaken = PostGame(client, whole);
  ASSERT_TRUE(retaken);
  EXPECT_EQ(retaken->status, 201) << retaken->body;
}

TEST_P(HallServer, KilledInTheMiddleOfABurstKeepsEveryEntryWhole) {
  constexpr int32_t Sent = 40;
  constexpr int32_t TakenBeforeTheKill = 8;
  std::vector<std::vector<uint8_t>> games;
  for (int32_t i = 0; i < Sent; ++i) games.push_back(Game(HallGames::BurstFile(i)));
  std::set<std::string> answeredTaken;
  {
    auto hall = StartHall({"--games-per-minute", "0", "--requests-per-minute", "0", "--queue", "64",
                           "--verifying-per-address", "0", "--work-per-hour", "0", "--connections-per-address", "0"});
    std::mutex mutex;
    std::condition_variable enough;
    int32_t answered = 0;
    std::vector<std::thread> senders;
    for (const std::vector<uint8_t>& bytes : games) {
      senders.emplace_back([&, port = hall->Port()] {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(120);
        const auto answer = PostGame(client, bytes);
        std::lock_guard<std::mutex> lock(mutex);
        if (answer && answer->status == 201) answeredTaken.insert(IdOf(bytes));
        ++answered;
        enough.notify_all();
      });
    }
    {
      // Killed once enough are taken; or, should the hall take too few, once every sender
      // has its answer, and the count below says so.
      std::unique_lock<std::mutex> lock(mutex);
      enough.wait(lock, [&] { return answeredTaken.size() >= size_t(TakenBeforeTheKill) || answered == Sent; });
    }
    const int status = hall->Signal(SIGKILL);
    EXPECT_TRUE(WIFSIGNALED(status));
    for (std::thread& sender : senders) sender.join();
  }
  ASSERT_GE(answeredTaken.size(), size_t(TakenBeforeTheKill));

  if (GetParam() == TDatabaseKind::Sqlite) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Database.Address().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* check = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
    sqlite3_close(db);
  }
  // Started again on the same database: every game answered as taken is there, and every
  // game there is whole (its recording is the very file its id names).
  auto hall = StartHall();
  httplib::Client client = hall->Client();
  const nlohmann::json kept = Board(*hall, "full");
  std::set<std::string> keptIds;
  for (const nlohmann::json& entry : kept) {
    const std::string id = entry.at("id");
    keptIds.insert(id);
    const auto file = client.Get("/api/games/" + id + "/recording");
    ASSERT_TRUE(file);
    ASSERT_EQ(file->status, 200);
    EXPECT_EQ(RecordingId(reinterpret_cast<const uint8_t*>(file->body.data()), file->body.size()), id);
  }
  for (const std::string& id : answeredTaken) EXPECT_EQ(keptIds.count(id), 1u) << id;
  EXPECT_LE(keptIds.size(), size_t(Sent));
  // And it takes games again.
  const auto next = PostGame(client, Game(HallGames::Whole));
  ASSERT_TRUE(next);
  EXPECT_EQ(next->status, 201) << next->body;
}

TEST_P(HallServer, EndsCleanlyOnSigintAndSigterm) {
  struct TCase {
    int Signal;
    const char* Game;
    const char* Board;
  };
  for (const TCase& c : {TCase{SIGINT, HallGames::Whole, "full"}, TCase{SIGTERM, HallGames::Slow, "slow"}}) {
    SCOPED_TRACE(c.Signal == SIGINT ? "SIGINT" : "SIGTERM");
    auto hall = StartHall();
    httplib::Client client = hall->Client();
    const auto taken = PostGame(client, Game(c.Game));
    ASSERT_TRUE(taken);
    ASSERT_EQ(taken->status, 201) << taken->body;
    // The verifiers it started, from the kernel's list of its children.
    std::vector<pid_t> verifiers;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(hall->Pid()) + "/task")) {
      std::istringstream children(ReadText(task.path() / "children"));
      for (pid_t child; children >> child;) verifiers.push_back(child);
    }
    EXPECT_FALSE(verifiers.empty());
    const int status = hall->Signal(c.Signal);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    for (const pid_t verifier : verifiers) EXPECT_NE(::kill(verifier, 0), 0) << "verifier " << verifier << " lives on";
    EXPECT_NE(hall->Errors().find("stopping on"), std::string::npos);
    // Its games are kept for the next start.
    auto next = StartHall();
    EXPECT_EQ(Board(*next, c.Board).size(), 1u);
    ::unlink((Database.Scratch() / "hall.err").c_str());
  }
}

// A signal that comes as soon as the address is printed, before the server's loop has
// begun, ends it all the same.
TEST_P(HallServer, EndsOnASignalThatComesAtOnce) {
  for (int32_t i = 0; i < 30; ++i) {
    auto hall = StartHall();
    const int status = hall->Signal(i % 2 == 0 ? SIGTERM : SIGINT);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
}

// Two hundred connections from one address that send their heads a byte at a time: a
// few are let in and cut when their head's time is up, the others refused at once, and
// reads from another address are answered all the while.
TEST_P(HallServer, AnswersOthersWhileOneAddressTricklesItsHeads) {
  auto hall = StartHall({"--header-seconds", "3", "--connections-per-address", "8"});
  constexpr int32_t Slow = 200;
  std::vector<std::unique_ptr<TRawConnection>> slow;
  for (int32_t i = 0; i < Slow; ++i) {
    slow.push_back(std::make_unique<TRawConnection>(hall->Port()));
    slow.back()->Send("GET /api/scores HTTP/1.1\r\nHo");
  }
  std::atomic<bool> trickling{true};
  std::thread trickler([&] {
    while (trickling) {
      for (auto& connection : slow) {
        if (!connection->Answered()) connection->Send("s");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
  });
  for (int32_t read = 0; read < 6; ++read) {
    SCOPED_TRACE(read);
    TRawConnection reader(hall->Port(), "127.0.0.2");
    ASSERT_TRUE(reader.Send("GET /api/scores HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
    const std::string answer = reader.ReadAll();
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
  }
  // The slow ones: refused at once, or let in and cut when their head's time was up.
  int32_t refused = 0, cut = 0;
  for (auto& connection : slow) {
    const std::string answer = connection->ReadAll();
    if (answer.rfind("HTTP/1.1 429", 0) == 0 && answer.find("\"too-many-connections\"") != std::string::npos)
      ++refused;
    else if (answer.rfind("HTTP/1.1 408", 0) == 0)
      ++cut;
    else
      ADD_FAILURE() << answer;
  }
  trickling = false;
  trickler.join();
  EXPECT_EQ(refused + cut, Slow);
  EXPECT_GE(refused, Slow - 8 * 2) << "more were let in than the address may hold";
  EXPECT_GE(cut, 1);
}

// One play is one entry: frames after its name went into the table change the file and
// nothing the hall ranks. The same play with 0 to 10 frames after its name: one taken,
// each of the others refused, pointing at it.
TEST_P(HallServer, TakesOnePlayOnceWhateverFollowsItsName) {
  auto hall = StartHall({"--games-per-minute", "0"});
  httplib::Client client = hall->Client();
  std::string first;
  for (int32_t frames = 0; frames <= HallGames::MostTrailingFrames; ++frames) {
    SCOPED_TRACE(std::to_string(frames) + " frames after the name");
    const std::vector<uint8_t> bytes = Game(HallGames::TrailingFile(frames));
    const auto answer = PostGame(client, bytes);
    ASSERT_TRUE(answer);
    if (frames == 0) {
      ASSERT_EQ(answer->status, 201) << answer->body;
      first = IdOf(bytes);
      continue;
    }
    EXPECT_EQ(answer->status, 409) << answer->body;
    EXPECT_EQ(Json(answer).value("error", ""), "already-taken");
    EXPECT_EQ(answer->get_header_value("Location"), "/api/games/" + first);
  }
  const nlohmann::json full = Board(*hall, "full");
  ASSERT_EQ(full.size(), 1u) << full.dump();
  EXPECT_EQ(full[0].at("id"), first);
}

// What a hall kept before it knew plays stays, every row of it: each is played again in
// the background and given its play, and from then on a copy of it with other frames
// after the name is refused. Two files of one play that the earlier hall both took are
// both kept.
TEST_P(HallServer, KeepsTheEntriesOfAnEarlierHallAndLearnsTheirPlays) {
  struct TOld {
    std::vector<uint8_t> Bytes;
  };
  // Taken in this order.
  const std::vector<TOld> old = {
      {Game(HallGames::TrailingFile(2))}, {Game(HallGames::TrailingFile(7))}, {Game(HallGames::Slow)}};
  // The table as the hall made it before, without `play`.
  const std::string table = std::string(
      "CREATE TABLE hall_games (seq {counter} PRIMARY KEY,"
      " id TEXT NOT NULL UNIQUE CHECK (length(id) = 64), game TEXT NOT NULL UNIQUE,"
      " board TEXT NOT NULL CHECK (board IN ('full', 'slow')),"
      " score INTEGER NOT NULL CHECK (score BETWEEN 0 AND 65535), name TEXT NOT NULL,"
      " speed INTEGER NOT NULL CHECK (speed BETWEEN 50 AND 100),"
      " frames BIGINT NOT NULL CHECK (frames > 0), played_at BIGINT NOT NULL,"
      " received_at BIGINT NOT NULL, recording {bytes} NOT NULL)");
  const std::string insert =
      "INSERT INTO hall_games (id, game, board, score, name, speed, frames, played_at, received_at, recording)"
      " VALUES ($1, $2, $3, $4, 'ACE', $5, $6, $7, 1797500000, $8)";
  auto words = [&](const std::string& counter, const std::string& bytes) {
    std::string text = table;
    text.replace(text.find("{counter}"), 9, counter);
    text.replace(text.find("{bytes}"), 7, bytes);
    return text;
  };
  if (GetParam() == TDatabaseKind::Sqlite) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Database.Address().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, words("INTEGER", "BLOB").c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    for (const TOld& row : old) {
      const TRecording recording = Decoded(row.Bytes);
      sqlite3_stmt* statement = nullptr;
      ASSERT_EQ(sqlite3_prepare_v2(db, insert.c_str(), -1, &statement, nullptr), SQLITE_OK);
      const std::string id = IdOf(row.Bytes), game = GameKey(recording);
      const std::string board = recording.Speed == 100 ? "full" : "slow";
      sqlite3_bind_text(statement, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(statement, 2, game.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(statement, 3, board.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(statement, 4, recording.FinalScore);
      sqlite3_bind_int64(statement, 5, recording.Speed);
      sqlite3_bind_int64(statement, 6, recording.Frames);
      sqlite3_bind_int64(statement, 7, recording.PlayStartedAt);
      sqlite3_bind_blob(statement, 8, row.Bytes.data(), int(row.Bytes.size()), SQLITE_TRANSIENT);
      EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sqlite3_errmsg(db);
      sqlite3_finalize(statement);
    }
    sqlite3_close(db);
  } else {
    pqxx::connection connection(Database.Address());
    pqxx::work work(connection);
    work.exec(words("BIGINT GENERATED ALWAYS AS IDENTITY", "BYTEA"));
    for (const TOld& row : old) {
      const TRecording recording = Decoded(row.Bytes);
      work.exec_params(insert, IdOf(row.Bytes), GameKey(recording),
                       std::string(recording.Speed == 100 ? "full" : "slow"), int32_t(recording.FinalScore),
                       int32_t(recording.Speed), recording.Frames, recording.PlayStartedAt,
                       pqxx::binarystring(row.Bytes.data(), row.Bytes.size()));
    }
    work.commit();
  }

  auto hall = StartHall({"--games-per-minute", "0"});
  httplib::Client client = hall->Client();
  // Played again in the background: the hall says how many are left.
  const std::regex left("\nmarovane_hall_unkeyed_games ([0-9]+)\n");
  std::string metrics;
  for (int32_t tries = 0; tries < 1200; ++tries) {
    const auto answer = client.Get("/metrics");
    ASSERT_TRUE(answer);
    metrics = answer->body;
    std::smatch found;
    if (std::regex_search(metrics, found, left) && found[1] == "0") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_NE(metrics.find("\nmarovane_hall_unkeyed_games 0\n"), std::string::npos) << metrics;
  for (const TOld& row : old) {
    const auto entry = client.Get("/api/games/" + IdOf(row.Bytes));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->status, 200) << "an entry of the earlier hall was lost";
  }
  EXPECT_EQ(Board(*hall, "full").size(), 2u);
  EXPECT_EQ(Board(*hall, "slow").size(), 1u);
  // The play they hold is known now: a third file of it is refused, pointing at the
  // first, as is another file of the slow game's play.
  for (const auto& [file, holder] : std::vector<std::pair<std::vector<uint8_t>, std::vector<uint8_t>>>{
           {Game(HallGames::TrailingFile(5)), old[0].Bytes}, {Game(HallGames::Whole), old[0].Bytes}}) {
    const auto answer = PostGame(client, file);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 409) << answer->body;
    EXPECT_EQ(answer->get_header_value("Location"), "/api/games/" + IdOf(holder));
  }
  // Another play is taken.
  const auto other = PostGame(client, Game(HallGames::BurstFile(1)));
  ASSERT_TRUE(other);
  EXPECT_EQ(other->status, 201) << other->body;
}

// The database away answers 503 with Retry-After, so that a sender keeps its game for
// later; the database back, games are taken again without a restart of the hall. For
// SQLite, another writer holding the file past the wait; for PostgreSQL, its server
// stopped and started again (a server of this test's own, so as not to stop the other
// tests' one).
TEST_P(HallServer, AnswersBusyWhileItsDatabaseIsAwayAndTakesGamesWhenItIsBack) {
  std::function<void()> away, back;
  std::string address = Database.Address();
  sqlite3* holder = nullptr;
  const std::filesystem::path own = Database.Scratch() / "postgres";
  const std::string script = MAROVANE_SCRATCH_POSTGRES;
  if (GetParam() == TDatabaseKind::Sqlite) {
    away = [&] {
      ASSERT_EQ(sqlite3_open(address.c_str(), &holder), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    };
    back = [&] {
      sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(holder);
    };
  } else {
    ASSERT_EQ(std::system((script + " start " + own.string() + " >/dev/null").c_str()), 0);
    address = ReadText(own / "address");
    while (!address.empty() && address.back() == '\n') address.pop_back();
    away = [&] { ASSERT_EQ(std::system((script + " pause " + own.string()).c_str()), 0); };
    back = [&] { ASSERT_EQ(std::system((script + " resume " + own.string()).c_str()), 0); };
  }
  {
    auto hall = std::make_unique<THallProcess>(
        std::vector<std::string>{"--listen", "127.0.0.1:0", "--database", address, "--verifiers", "2"},
        Database.Scratch() / "hall.err");
    httplib::Client client = hall->Client();
    const auto before = PostGame(client, Game(HallGames::Slow));
    ASSERT_TRUE(before);
    ASSERT_EQ(before->status, 201) << before->body;

    away();
    const auto refused = PostGame(client, Game(HallGames::Whole));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 503) << refused->body;
    EXPECT_EQ(Json(refused).value("error", ""), "database-unavailable") << refused->body;
    EXPECT_GE(std::atoi(refused->get_header_value("Retry-After").c_str()), 1);
    if (GetParam() == TDatabaseKind::Postgres) {
      // Reading fails the same way, and the load balancer hears of it.
      const auto scores = client.Get("/api/scores");
      ASSERT_TRUE(scores);
      EXPECT_EQ(scores->status, 503) << scores->body;
      const auto health = client.Get("/healthz");
      ASSERT_TRUE(health);
      EXPECT_EQ(health->status, 503) << health->body;
    }
    back();

    const auto taken = PostGame(client, Game(HallGames::Whole));
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->status, 201) << taken->body;
    const auto health = client.Get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200) << health->body;
    EXPECT_EQ(Board(*hall, "full").size(), 1u);
  }
  if (GetParam() == TDatabaseKind::Postgres) std::system((script + " stop " + own.string()).c_str());
}

// For a load balancer and an operator: whether the hall can take games, and what it did.
// An address asked with a method it does not take says which it takes.
TEST_P(HallServer, TellsHowItIsWhatItDidAndWhichMethodsItTakes) {
  auto hall = StartHall();
  httplib::Client client = hall->Client();
  const auto health = client.Get("/healthz");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200) << health->body;
  EXPECT_EQ(Json(health).value("status", ""), "ok");

  for (const char* game : {HallGames::Whole, HallGames::NoEntry, HallGames::Whole}) {
    const auto answer = PostGame(client, Game(game));
    ASSERT_TRUE(answer);
  }
  const auto metrics = client.Get("/metrics");
  ASSERT_TRUE(metrics);
  EXPECT_EQ(metrics->status, 200);
  EXPECT_EQ(metrics->get_header_value("Content-Type").rfind("text/plain; version=0.0.4", 0), 0u);
  for (const char* line : {
           "# TYPE marovane_hall_games_taken_total counter\n",
           "\nmarovane_hall_games_taken_total 1\n",
           "\nmarovane_hall_games_refused_total{status=\"422\",reason=\"no-name-entry\"} 1\n",
           "\nmarovane_hall_games_refused_total{status=\"409\",reason=\"already-taken\"} 1\n",
           "\nmarovane_hall_verification_cpu_seconds_count 2\n",
           "\nmarovane_hall_queue_length 0\n",
           "\nmarovane_hall_verifying 0\n",
           "\nmarovane_hall_unkeyed_games 0\n",
           "# TYPE marovane_hall_connections gauge\n",
       }) {
    EXPECT_NE(metrics->body.find(line), std::string::npos) << line << " in\n" << metrics->body;
  }

  struct TCase {
    const char* Method;
    std::string Path;
    const char* Allow;
  };
  const std::string entry = "/api/games/" + IdOf(Game(HallGames::Whole));
  for (const TCase& c : std::vector<TCase>{
           {"GET", "/api/games", "POST"},
           {"DELETE", "/api/games", "POST"},
           {"POST", "/api/scores", "GET, HEAD"},
           {"DELETE", entry, "GET, HEAD"},
           {"PUT", entry + "/recording", "GET, HEAD"},
           {"POST", "/", "GET, HEAD"},
           {"POST", "/healthz", "GET, HEAD"},
           {"DELETE", "/metrics", "GET, HEAD"},
       }) {
    SCOPED_TRACE(std::string(c.Method) + " " + c.Path);
    TRawConnection connection(hall->Port());
    ASSERT_TRUE(connection.Send(std::string(c.Method) + " " + c.Path +
                                " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"));
    const std::string answer = connection.ReadAll();
    EXPECT_EQ(answer.rfind("HTTP/1.1 405", 0), 0u) << answer;
    EXPECT_NE(answer.find("\r\nAllow: " + std::string(c.Allow) + "\r\n"), std::string::npos) << answer;
    EXPECT_NE(answer.find("\"method-not-allowed\""), std::string::npos) << answer;
  }
  // HEAD goes where GET does.
  const auto head = client.Head("/api/scores");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
}

// Behind a proxy, an IPv6 client is known by its /64, which its owner holds whole: its
// other addresses share its limits; another /64 has its own.
TEST_P(HallServer, CountsAnIpv6ClientByItsSlash64) {
  auto hall = StartHall({"--requests-per-minute", "3", "--trusted-proxy", "127.0.0.1"});
  httplib::Client client = hall->Client();
  auto status = [&](const std::string& from) {
    const auto answer = client.Get("/api/scores", httplib::Headers{{"X-Forwarded-For", from}});
    return answer ? answer->status : -1;
  };
  struct TCase {
    const char* From;
    int Status;
  };
  for (const TCase& c : std::vector<TCase>{
           {"2001:db8:1:2::1", 200},
           {"2001:db8:1:2::2", 200},
           {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", 200},
           {"2001:db8:1:2:ffff::9", 429},
           {"2001:db8:1:3::1", 200},
           {"192.0.2.7", 200},
       }) {
    EXPECT_EQ(status(c.From), c.Status) << c.From;
  }
}

// A sender's games are verified one at a time and charged the processor time they took:
// an address that floods the hall with costly games within its limits holds one
// verifier, never the other, and is then told to come back; another address's game is
// taken meanwhile. (How long the other game waits is measured in bench/bench_hall.cpp.)
TEST_P(HallServer, GivesAnAddressThatFloodsItsShareOnly) {
  auto hall = StartHall({"--trusted-proxy", "127.0.0.1", "--cpu-seconds", "1", "--max-frames", "5000000",
                         "--work-per-hour", "1", "--games-per-minute", "0"});
  const std::vector<uint8_t> costly = WithFramesAdded(Game(HallGames::Whole), 3'000'000);
  const httplib::Headers flooder{{"X-Forwarded-For", "203.0.113.9"}};
  const httplib::Headers player{{"X-Forwarded-For", "198.51.100.7"}};
  constexpr int32_t Flood = 4;
  std::vector<int> statuses(Flood, 0);
  std::vector<std::string> errors(Flood);
  std::atomic<int32_t> ready{0};
  std::vector<std::thread> senders;
  for (int32_t i = 0; i < Flood; ++i) {
    senders.emplace_back([&, i] {
      httplib::Client client = hall->Client();
      ++ready;
      while (ready < Flood) std::this_thread::yield();
      const auto answer = client.Post("/api/games", flooder, AsText(costly), "application/octet-stream");
      statuses[size_t(i)] = answer ? answer->status : -1;
      errors[size_t(i)] = Json(answer).value("error", "");
    });
  }
  httplib::Client client = hall->Client();
  const auto taken = client.Post("/api/games", player, AsText(Game(HallGames::Whole)), "application/octet-stream");
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->status, 201) << taken->body;
  for (std::thread& sender : senders) sender.join();
  // One of the flood was played, to its limit (of processor time, or of the wall-clock
  // time on a machine busy with other work); the others were told to wait for it (or,
  // come after it, that its work was spent).
  EXPECT_EQ(
      std::count(errors.begin(), errors.end(), "cpu-limit") + std::count(errors.begin(), errors.end(), "too-slow"), 1)
      << ::testing::PrintToString(errors);
  for (int32_t i = 0; i < Flood; ++i) {
    if (errors[size_t(i)] == "cpu-limit" || errors[size_t(i)] == "too-slow") continue;
    EXPECT_EQ(statuses[size_t(i)], 429) << errors[size_t(i)];
    EXPECT_TRUE(errors[size_t(i)] == "one-at-a-time" || errors[size_t(i)] == "too-much-work") << errors[size_t(i)];
  }
  // Its hour's work spent, the flooder waits, whatever it sends; the player does not.
  const auto spent = client.Post("/api/games", flooder, AsText(Game(HallGames::Slow)), "application/octet-stream");
  ASSERT_TRUE(spent);
  EXPECT_EQ(spent->status, 429) << spent->body;
  EXPECT_EQ(Json(spent).value("error", ""), "too-much-work");
  EXPECT_GE(std::atoi(spent->get_header_value("Retry-After").c_str()), 1);
  const auto next = client.Post("/api/games", player, AsText(Game(HallGames::Slow)), "application/octet-stream");
  ASSERT_TRUE(next);
  EXPECT_EQ(next->status, 201) << next->body;
}

INSTANTIATE_TEST_SUITE_P(Databases, HallServer, ::testing::Values(TDatabaseKind::Sqlite, TDatabaseKind::Postgres),
                         [](const ::testing::TestParamInfo<TDatabaseKind>& kind) {
                           return kind.param == TDatabaseKind::Sqlite ? std::string("Sqlite") : std::string("Postgres");
                         });

// An SQLite file the hall cannot write is found at the start, not at the first game: it
// refuses to start, naming the file or the folder and why. (As root every file may be
// written: the hall is then run as nobody, the file and folder as a real user has them.)
TEST(HallOnSqlite, RefusesToStartOnADatabaseItCannotWrite) {
  struct TCase {
    const char* What;
    bool FolderWritable;
    bool FileThere;
    bool FileWritable;
    const char* Names;  // "file" or "folder"
  };
  for (const TCase& c : std::vector<TCase>{
           {"a read-only file", true, true, false, "file"},
           {"a folder it may not write in, without the file", false, false, false, "folder"},
           {"a file it may write in a folder it may not (no journal)", false, true, true, "folder"},
       }) {
    SCOPED_TRACE(c.What);
    TScratch scratch;
    const bool root = ::getuid() == 0;
    const std::filesystem::path folder = scratch.Path() / "hall";
    const std::filesystem::path file = folder / "hall.sqlite";
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(scratch.Path(), std::filesystem::perms(0755));
    if (c.FileThere) {
      // A hall's file, made by the hall, as an earlier start left it.
      TRun made = RunHall({"--database", file.string(), "--remove", std::string(64, '0')}, scratch.Path());
      ASSERT_EQ(made.Status, 1) << made.Err;
      ASSERT_TRUE(std::filesystem::exists(file));
    }
    std::vector<std::string> owned = {folder.string()};
    for (const auto& item : std::filesystem::directory_iterator(folder)) owned.push_back(item.path().string());
    if (root) {
      for (const std::string& path : owned) {
        // The folder is nobody's when it may be written; the file, when it is there.
        const bool nobodys = path == folder.string() ? c.FolderWritable : true;
        if (nobodys) {
          ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0) << path;
        }
      }
    }
    if (c.FileThere) ::chmod(file.c_str(), c.FileWritable ? 0644 : 0444);
    ::chmod(folder.c_str(), c.FolderWritable ? 0755 : 0555);
    std::vector<std::string> command = {"--listen", "127.0.0.1:0", "--database", file.string()};
    // Should it start after all, it is not left running.
    const TRun started = RunHall(command, scratch.Path(), root ? "timeout 60 runuser -u nobody --" : "timeout 60");
    EXPECT_EQ(started.Status, 1) << started.Out << started.Err;
    EXPECT_EQ(started.Out.find("listening"), std::string::npos) << started.Out;
    const std::string named = std::string(c.Names) == "file" ? file.string() : folder.string();
    EXPECT_NE(started.Err.find(named + (std::string(c.Names) == "file" ? ": " : ",")), std::string::npos)
        << started.Err;
    EXPECT_NE(started.Err.find("ermission denied"), std::string::npos) << started.Err;
    ::chmod(folder.c_str(), 0755);
  }
}

// A verifier plays in a box: should a file ever make one misbehave, it can neither grow
// past its memory, nor write a file, nor reach the network, nor start a process. The
// hall here runs in this process on an SQLite file, with the tests' own verifier that
// tries each of those (misbehaving_verifier.cpp): each is refused (422 or 500), nothing
// escapes, and the hall goes on to take a game. One that stops working is given up.
TEST(HallVerifiers, PlayInABoxTheyCannotLeave) {
  ::signal(SIGPIPE, SIG_IGN);
  TScratch scratch;
  // Only the box stands in the way: the folder and the port are open to anyone.
  const std::filesystem::path open = scratch.Path() / "open";
  std::filesystem::create_directories(open);
  std::filesystem::permissions(scratch.Path(), std::filesystem::perms(0755));
  std::filesystem::permissions(open, std::filesystem::perms(0777));
  const std::filesystem::path escape = open / "escaped";
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  ::setenv("MAROVANE_TEST_ESCAPE", escape.c_str(), 1);
  ::setenv("MAROVANE_TEST_PORT", std::to_string(ntohs(address.sin_port)).c_str(), 1);

  THallSettings settings;
  settings.Port = 0;
  settings.Database = (scratch.Path() / "hall.sqlite").string();
  settings.GamesPerMinute = 0;
  auto store = OpenHallStore(settings.Database);
  TVerifierSettings verifiers;
  verifiers.Command = {MAROVANE_MISBEHAVING_VERIFIER};
  for (const std::string& word : VerifierArguments(settings.Limits)) verifiers.Command.push_back(word);
  verifiers.Workers = 1;
  verifiers.Limits = settings.Limits;
  TVerifierPool pool(verifiers);
  THallServer server(settings, *store, pool);
  const int port = server.Bind();
  ASSERT_GT(port, 0);
  std::thread serving([&] { server.Run(); });
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(120);

  const std::vector<uint8_t> whole = Game(HallGames::Whole);
  for (const char* word : {"ALLOCATE", "WRITE", "SOCKET", "FORK"}) {
    SCOPED_TRACE(word);
    const auto answer = PostGame(client, Changed(whole, [word](TRecording& r) { r.HighScores[4].Name = word; }));
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->status == 422 || answer->status == 500) << answer->status << " " << answer->body;
    EXPECT_FALSE(std::filesystem::exists(escape));
  }
  // A verifier that stops working, taking no processor time, is given up and replaced,
  // and the game told why, however long its processor time would allow.
  const auto stalled = PostGame(client, Changed(whole, [](TRecording& r) { r.HighScores[4].Name = "STALL"; }));
  ASSERT_TRUE(stalled);
  EXPECT_EQ(stalled->status, 422) << stalled->body;
  EXPECT_EQ(Json(stalled).value("error", ""), "too-slow") << stalled->body;
  // Nothing came to the port.
  pollfd waiting{listener, POLLIN, 0};
  EXPECT_EQ(::poll(&waiting, 1, 0), 0) << "a verifier connected";
  ::close(listener);
  // And the hall goes on.
  const auto taken = PostGame(client, whole);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->status, 201) << taken->body;
  while (!server.Running()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  server.Stop();
  serving.join();
}

// A hall killed leaves its verifiers' temporary folders behind; the next start removes
// them, and leaves those of a hall still running alone.
TEST(HallVerifiers, LeaveNoFoldersBehindOnceStartedAgain) {
  TScratch scratch;
  const std::filesystem::path temporary = scratch.Path() / "tmp";
  auto folders = [&] {
    std::set<std::string> names;
    std::error_code ignored;
    for (const auto& item : std::filesystem::directory_iterator(temporary, ignored)) {
      const std::string name = item.path().filename().string();
      if (name.rfind("marovane-hall-verifier-", 0) == 0) names.insert(name);
    }
    return names;
  };
  auto start = [&] {
    return std::make_unique<THallProcess>(
        std::vector<std::string>{"--listen", "127.0.0.1:0", "--database", (scratch.Path() / "hall.sqlite").string(),
                                 "--verifiers", "2"},
        scratch.Path() / "hall.err");
  };
  auto wait = [&](size_t count) {
    for (int32_t tries = 0; tries < 600 && folders().size() < count; ++tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return folders();
  };
  auto killed = start();
  const std::set<std::string> left = wait(2);
  ASSERT_EQ(left.size(), 2u);
  killed->Signal(SIGKILL);
  ASSERT_EQ(folders(), left) << "the kill took them";

  auto running = start();
  const std::set<std::string> own = folders();
  for (const std::string& name : left) EXPECT_EQ(own.count(name), 0u) << name << " was left";
  const std::set<std::string> both = wait(2);
  // A second hall beside it keeps the first one's.
  auto beside = start();
  const std::set<std::string> all = wait(4);
  for (const std::string& name : both) EXPECT_EQ(all.count(name), 1u) << name << " of a running hall went";
}

// The address of a PostgreSQL database carries its password: no line of the hall's ever
// shows it, not even when the password is wrong.
TEST(HallOnPostgres, NeverShowsThePasswordOfItsDatabase) {
  const std::string address = PostgresAdministrator();
  ASSERT_FALSE(address.empty()) << "the tests' PostgreSQL is not running (hall.PostgresStart)";
  const std::string password = address.substr(address.find(':', 14) + 1, address.find('@') - address.find(':', 14) - 1);
  ASSERT_GE(password.size(), 16u);
  TScratch scratch;
  {
    THallProcess hall({"--listen", "127.0.0.1:0", "--database", address}, scratch.Path() / "hall.err");
    EXPECT_NE(hall.Output().find("games kept in postgresql://127.0.0.1:"), std::string::npos) << hall.Output();
    hall.Signal(SIGTERM);
    EXPECT_EQ((hall.Output() + hall.Errors()).find(password), std::string::npos);
  }
  std::string wrong = address;
  wrong.replace(wrong.find(password), password.size(), password + "x");
  const TRun refused = RunHall({"--listen", "127.0.0.1:0", "--database", wrong}, scratch.Path());
  EXPECT_EQ(refused.Status, 1);
  EXPECT_NE(refused.Err.find("password authentication failed"), std::string::npos) << refused.Err;
  EXPECT_EQ((refused.Out + refused.Err).find(password), std::string::npos) << refused.Err;
}

}  // namespace
