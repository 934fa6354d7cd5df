// The hall's small parts, each by its rule: the id of a recording, the names it shows,
// the addresses it prints, its command line and its rate limit.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "hall/client_address.h"
#include "hall/daily_board.h"
#include "hall/game_folder.h"
#include "hall/hall_options.h"
#include "hall/hall_page.h"
#include "hall/hall_store.h"
#include "hall/rate_limit.h"
#include "hall/recording_id.h"
#include "hall/verdict.h"
#include "hall/verification_shares.h"
#include "hall/verifier_pool.h"
#include "recordings/format.h"

namespace {

// A day's board takes games on its day and the next, never before and never later: the
// hall's today is given, as it would be at any moment.
TEST(DailyBoards, TakeGamesOnTheirDayAndTheNext) {
  const struct {
    TSeaDate Date, Today;
    bool Taken;
  } cases[] = {
      {{2026, 12, 17}, {2026, 12, 17}, true},  {{2026, 12, 17}, {2026, 12, 18}, true},
      {{2026, 12, 17}, {2026, 12, 19}, false}, {{2026, 12, 18}, {2026, 12, 17}, false},
      {{2026, 12, 31}, {2027, 1, 1}, true},    {{2024, 2, 29}, {2024, 3, 1}, true},
      {{2026, 11, 17}, {2026, 12, 17}, false}, {{2025, 12, 17}, {2026, 12, 17}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(SeaDateText(c.Date) + " on " + SeaDateText(c.Today));
    EXPECT_EQ(DayStillTaken(c.Date, c.Today), c.Taken);
    TRecording recording;
    recording.DailySea = c.Date;
    const auto refusal = DailyWindowRefusal(recording, c.Today);
    EXPECT_EQ(!refusal, c.Taken);
    if (refusal) {
      EXPECT_EQ(refusal->Status, 422);
      EXPECT_EQ(refusal->Code, "day-closed");
    }
  }
  // A game of the clock's seeds is on no day's board: no day closes on it.
  EXPECT_FALSE(DailyWindowRefusal(TRecording{}, TSeaDate{2026, 12, 17}));
}

TEST(RecordingIds, AreTheSha256OfTheBytes) {
  struct TCase {
    std::string Bytes;
    const char* Id;
  };
  for (const TCase& c : std::vector<TCase>{
           {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
           {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
           {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
       }) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(c.Bytes.data());
    EXPECT_EQ(RecordingId(bytes, c.Bytes.size()), c.Id) << '"' << c.Bytes << '"';
    EXPECT_TRUE(IsRecordingId(c.Id));
  }
}

TEST(RecordingIds, AreLookedUpOnlyInTheirOwnShape) {
  const std::string id = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  const std::vector<std::string> others = {std::string(""),
                                           id.substr(1),
                                           id + "0",
                                           std::string(64, 'g'),
                                           "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD",
                                           "' OR 1=1 --" + id.substr(11),
                                           id.substr(0, 63) + "\n"};
  for (const std::string& other : others) {
    EXPECT_FALSE(IsRecordingId(other)) << other;
  }
}

TEST(HallNames, AreShownWithoutTheUntypedPlaces) {
  struct TCase {
    const char* Typed;
    const char* Shown;
  };
  for (const TCase& c : std::vector<TCase>{
           {"ACE_________________", "ACE"},
           {"____________________", ""},
           {"A B ________________", "A B"},  // a space typed in the middle stays
           {"AB   _______________", "AB"},   // rubbed out at the end: spaces, gone
           {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
           {"<B&\"'>______________", "<B&\"'>"},
       }) {
    EXPECT_EQ(NameForTheHall(c.Typed), c.Shown) << c.Typed;
  }
}

TEST(HallNames, WithControlCharactersAreTold) {
  for (const std::string& name : {std::string("A\nB"), std::string("\x1B[31mRED"), std::string("TAB\t"),
                                  std::string(1, '\0') + "NUL", std::string("DEL\x7F")}) {
    EXPECT_TRUE(HoldsControlCharacters(name)) << name;
  }
  for (const std::string& name : {std::string("ACE"), std::string(" !\"#$%&'()*+,-./09:;<=>?@AZ"), std::string(""),
                                  std::string("\xC3\xA9T\xC3\xA9")}) {
    EXPECT_FALSE(HoldsControlCharacters(name)) << name;
  }
}

TEST(HallPage, EscapesNamesInHtmlAndJson) {
  EXPECT_EQ(EscapedHtml("<script>alert('x')</script> & \"so\""),
            "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;so&quot;");
  THallEntry entry;
  entry.Id = std::string(64, 'a');
  entry.Name = "</td><script>\"&";
  entry.Rank = 1;
  entry.Frames = 9000;
  const std::string page = HallPage({entry}, {}, "marovane.html");
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  EXPECT_NE(page.find("&lt;/td&gt;&lt;script&gt;&quot;&amp;"), std::string::npos);
  EXPECT_NE(page.find("<a href=\"marovane.html#watch=" + entry.Id + "\">Watch</a>"), std::string::npos);
  // JSON: the name comes back whole, its quote escaped in the text.
  const std::string json = JsonText(EntryJson(entry, "marovane.html"));
  EXPECT_NE(json.find(R"("name":"</td><script>\"&")"), std::string::npos) << json;
  EXPECT_EQ(nlohmann::json::parse(json).at("name"), entry.Name);
  // A byte that is no UTF-8 never breaks the answer.
  entry.Name = "\xFF";
  EXPECT_EQ(nlohmann::json::parse(JsonText(EntryJson(entry, "m.html"))).at("name"), "\xEF\xBF\xBD");
}

// "Play" and "Watch" lead to the game's page when the hall knows one, and are not there
// when it knows none (they would lead nowhere); the recording is always there.
TEST(HallPage, LinksTheGamesPageOnlyWhenThereIsOne) {
  THallEntry entry;
  entry.Id = std::string(64, 'b');
  entry.Name = "ACE";
  entry.Rank = 1;
  struct TCase {
    const char* GamePage;
    bool Links;
  };
  for (const TCase c : {TCase{"game/marovane.html", true}, TCase{"/play/", true}, TCase{"", false}}) {
    const std::string page = HallPage({entry}, {}, c.GamePage);
    const std::string watch = "<a href=\"" + std::string(c.GamePage) + "#watch=" + entry.Id + "\">Watch</a>";
    const std::string play = "<a class=\"play\" href=\"" + std::string(c.GamePage) + "\">Play Marovane</a>";
    EXPECT_EQ(page.find(watch) != std::string::npos, c.Links) << c.GamePage;
    EXPECT_EQ(page.find(play) != std::string::npos, c.Links) << c.GamePage;
    EXPECT_EQ(page.find("Watch") != std::string::npos, c.Links) << c.GamePage;
    EXPECT_NE(page.find("<a href=\"/api/games/" + entry.Id + "/recording\" download>Recording</a>"), std::string::npos);
    EXPECT_EQ(EntryJson(entry, c.GamePage).contains("watch"), c.Links) << c.GamePage;
  }
}

TEST(HallPage, TellsTimesAsPeopleReadThem) {
  EXPECT_EQ(PlayingTime(0), "0:00");
  EXPECT_EQ(PlayingTime(1663), "0:33");
  EXPECT_EQ(PlayingTime(30000), "10:00");
  EXPECT_EQ(PlayingTime(50 * 3723), "1:02:03");
  EXPECT_EQ(UtcTime(1'797'447'873), "2026-12-16T19:04:33Z");
  EXPECT_EQ(UtcTime(0), "1970-01-01T00:00:00Z");
}

TEST(DatabaseAddresses, AreShownWithoutCredentials) {
  struct TCase {
    const char* Given;
    const char* Shown;
    const char* Secret;
  };
  for (const TCase& c : std::vector<TCase>{
           {"postgresql://hall:s3cret@db.example.org:5432/hall", "postgresql://db.example.org:5432/hall", "s3cret"},
           {"postgres://hall:p%40ss@10.0.0.2/hall?sslmode=require", "postgres://10.0.0.2/hall?sslmode=require",
            "p%40ss"},
           {"postgresql://hall@localhost/hall?password=hunter2&application_name=hall",
            "postgresql://localhost/hall?application_name=hall", "hunter2"},
           {"postgresql://localhost/hall?sslpassword=keypass", "postgresql://localhost/hall", "keypass"},
           {"postgresql://a:b@c", "postgresql://c", "b"},
           {"postgresql:///hall", "postgresql:///hall", ""},
           {"/var/lib/marovane/hall.sqlite", "/var/lib/marovane/hall.sqlite", ""},
       }) {
    EXPECT_EQ(DatabaseForShow(c.Given), c.Shown) << c.Given;
    if (*c.Secret) {
      const std::string message = std::string("failed for ") + c.Given + " (" + c.Secret + ")";
      const std::string told = WithoutSecrets(message, c.Given);
      EXPECT_EQ(told.find(c.Secret), std::string::npos) << told;
    }
  }
  EXPECT_TRUE(IsPostgresAddress("postgresql://x/y"));
  EXPECT_TRUE(IsPostgresAddress("postgres://x/y"));
  EXPECT_FALSE(IsPostgresAddress("hall.sqlite"));
  EXPECT_FALSE(IsPostgresAddress("./postgresql://x"));
}

TEST(HallCommandLine, TakesWhereToListenAndWhatToKeep) {
  std::string error;
  const auto line = ParseHallCommandLine({"--listen", "0.0.0.0:0", "--database=hall.sqlite", "--verifiers", "3",
                                          "--queue=5", "--cpu-seconds", "2", "--games-per-minute", "0"},
                                         error);
  ASSERT_TRUE(line) << error;
  EXPECT_EQ(line->Action, THallCommandLine::Serve);
  EXPECT_EQ(line->Settings.Host, "0.0.0.0");
  EXPECT_EQ(line->Settings.Port, 0);
  EXPECT_EQ(line->Settings.Database, "hall.sqlite");
  EXPECT_EQ(line->Settings.Verifiers, 3);
  EXPECT_EQ(line->Settings.MostPending, 5);
  EXPECT_EQ(line->Settings.Limits.CpuSeconds, 2);
  EXPECT_EQ(line->Settings.GamesPerMinute, 0);

  const auto remove = ParseHallCommandLine({"--database", "h.sqlite", "--remove", "abc"}, error);
  ASSERT_TRUE(remove) << error;
  EXPECT_EQ(remove->Action, THallCommandLine::Remove);
  EXPECT_EQ(remove->RemoveId, "abc");

  struct TBad {
    std::vector<std::string> Args;
    const char* Says;
  };
  for (const TBad& bad : std::vector<TBad>{
           {{}, "--database is needed"},
           {{"--database"}, "--database wants"},
           {{"--database", "h", "--listen", "8080"}, "--listen wants HOST:PORT"},
           {{"--database", "h", "--listen", "host:65536"}, "--listen wants"},
           {{"--database", "h", "--verifiers", "0"}, "--verifiers wants a whole number from 1"},
           {{"--database", "h", "--queue", "lots"}, "--queue wants"},
           {{"--database", "h", "--cpu-seconds"}, "--cpu-seconds wants"},
           {{"--database", "h", "--delete", "x"}, "unknown option \"--delete\""},
           {{"--database", "h", "--\x1B[2J"}, "unknown option \"--?[2J\""},
       }) {
    error.clear();
    EXPECT_FALSE(ParseHallCommandLine(bad.Args, error));
    EXPECT_NE(error.find(bad.Says), std::string::npos) << error;
  }
}

TEST(HallCommandLine, WithAGameFolderLinksToTheGameItServes) {
  struct TCase {
    std::vector<std::string> Args;
    const char* GameFolder;
    const char* GamePage;
  };
  for (const TCase& c : std::vector<TCase>{
           {{"--database", "h"}, "", ""},
           {{"--database", "h", "--game-page", "marovane.html"}, "", "marovane.html"},
           {{"--database", "h", "--game-folder", "build-web"}, "build-web", "game/marovane.html"},
           {{"--game-folder=build-web", "--database", "h", "--game-page", "/play/"}, "build-web", "/play/"},
           {{"--game-page", "/play/", "--game-folder", "build-web", "--database", "h"}, "build-web", "/play/"},
       }) {
    std::string error;
    const auto line = ParseHallCommandLine(c.Args, error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->Settings.GameFolder, c.GameFolder);
    EXPECT_EQ(line->Settings.GamePage, c.GamePage);
  }
  std::string error;
  EXPECT_FALSE(ParseHallCommandLine({"--database", "h", "--game-folder"}, error));
  EXPECT_NE(error.find("--game-folder wants"), std::string::npos) << error;
}

TEST(GameFolder, ServesThePagesKindsOfFilesOnly) {
  struct TCase {
    const char* Path;
    const char* Type;  // nullptr: not served
  };
  for (const TCase& c : std::vector<TCase>{
           {"marovane.html", "text/html; charset=utf-8"},
           {"marovane.js", "text/javascript; charset=utf-8"},
           {"marovane.wasm", "application/wasm"},
           {"manifest.webmanifest", "application/manifest+json"},
           {"icons/marovane-32.png", "image/png"},
           {"sw.js", "text/javascript; charset=utf-8"},
           {"compile_commands.json", nullptr},
           {"marovane.wasm.br", nullptr},
           {"CMakeCache.txt", nullptr},
           {"icons", nullptr},
       }) {
    const auto type = GameFileType(c.Path);
    EXPECT_EQ(type.has_value(), c.Type != nullptr) << c.Path;
    if (type && c.Type) {
      EXPECT_EQ(*type, c.Type) << c.Path;
    }
  }
  for (const char* path : {"marovane.html", "icons/marovane-32.png", "tools/replay/marovane-replay.js"})
    EXPECT_TRUE(IsGameFilePath(path)) << path;
  for (const char* path :
       {"", "../secret.html", "icons/../../secret.html", "./marovane.html", ".hidden.html", "icons/",
        "/etc/passwd.html", "icons//x.png", "a\\..\\b.html", "x y.html", "caf\xC3\xA9.html", "icons/.git/x.png"})
    EXPECT_FALSE(IsGameFilePath(path)) << path;
}

TEST(GameFolder, AllowsThePagesOwnScriptsByTheirHashes) {
  const std::string page =
      "<!doctype html><script>alert(1)</script>\n<p>text</p>\n"
      "<script src=\"marovane.js\"></script><script>\n  'use strict';\n  go();\n</script>";
  const std::string policy = GamePagePolicy(page);
  const std::string scripts =
      policy.substr(policy.find("script-src"), policy.find(';', policy.find("script-src")) - policy.find("script-src"));
  EXPECT_EQ(scripts,
            "script-src 'self' 'wasm-unsafe-eval' 'sha256-bhHHL3z2vDgxUt0W3dWQOrprscmda2Y5pLsLg4GF+pI=' "
            "'sha256-zS2IAIBn1lP+2Noi/4YXZTizavKbmJWygy8M9cqiV1w='");
  for (const char* part :
       {"default-src 'self'", "connect-src 'self'", "object-src 'none'", "base-uri 'none'", "frame-ancestors 'none'"})
    EXPECT_NE(policy.find(part), std::string::npos) << part << " in " << policy;
}

TEST(HallCommandLine, ReadsListenAddressesOfBothFamilies) {
  struct TCase {
    const char* Text;
    bool Good;
    const char* Host;
    int32_t Port;
  };
  for (const TCase& c : std::vector<TCase>{
           {"127.0.0.1:8080", true, "127.0.0.1", 8080},
           {"localhost:0", true, "localhost", 0},
           {"[::1]:443", true, "::1", 443},
           {"::1:443", false, "", 0},
           {"[::1]", false, "", 0},
           {":8080", false, "", 0},
           {"host:", false, "", 0},
           {"host:-1", false, "", 0},
       }) {
    std::string host;
    int32_t port = -1;
    EXPECT_EQ(ParseListenAddress(c.Text, host, port), c.Good) << c.Text;
    if (c.Good) {
      EXPECT_EQ(host, c.Host);
      EXPECT_EQ(port, c.Port);
    }
  }
}

TEST(RateLimits, LetAMinutesWorthThroughThenSayWhenToComeBack) {
  TRateLimit limit(6);  // one every ten seconds, six at once
  const auto start = TRateLimit::TClock::time_point() + std::chrono::hours(1);
  int32_t retry = 0;
  for (int32_t i = 0; i < 6; ++i) EXPECT_TRUE(limit.Take("192.0.2.1", start, retry)) << i;
  EXPECT_FALSE(limit.Take("192.0.2.1", start, retry));
  EXPECT_EQ(retry, 10);
  // Another address has a bucket of its own.
  EXPECT_TRUE(limit.Take("192.0.2.2", start, retry));
  // Four seconds on, still nothing; ten seconds on, one more.
  EXPECT_FALSE(limit.Take("192.0.2.1", start + std::chrono::seconds(4), retry));
  EXPECT_EQ(retry, 6);
  EXPECT_TRUE(limit.Take("192.0.2.1", start + std::chrono::seconds(10), retry));
  EXPECT_FALSE(limit.Take("192.0.2.1", start + std::chrono::seconds(10), retry));
  // A minute of quiet fills the bucket again, and buckets full again are forgotten.
  for (int32_t i = 0; i < 6; ++i) EXPECT_TRUE(limit.Take("192.0.2.1", start + std::chrono::seconds(80), retry));
  EXPECT_TRUE(limit.Take("192.0.2.3", start + std::chrono::minutes(10), retry));
  EXPECT_EQ(limit.Remembered(), 1u);
}

TEST(RateLimits, OfZeroLetEverythingThrough) {
  TRateLimit limit(0);
  int32_t retry = 0;
  for (int32_t i = 0; i < 1000; ++i) ASSERT_TRUE(limit.Take("192.0.2.1", TRateLimit::TClock::now(), retry));
  EXPECT_EQ(limit.Remembered(), 0u);
}

// An IPv6 subscriber holds a /64 and may take any address in it: its addresses share one
// limit. IPv4, written either way, is its own.
TEST(LimitKeys, CountAnIpv6SubscribersWholePrefixAsOne) {
  struct TCase {
    const char* Address;
    const char* Key;
  };
  for (const TCase& c : std::vector<TCase>{
           {"2001:db8:1:2::1", "2001:db8:1:2::/64"},
           {"2001:db8:1:2:ffff:ffff:ffff:ffff", "2001:db8:1:2::/64"},
           {"2001:0DB8:0001:0002:dead:beef:0:1", "2001:db8:1:2::/64"},
           {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
           {"::1", "::/64"},
           {"fe80::1", "fe80::/64"},
           {"192.0.2.7", "192.0.2.7"},
           {"::ffff:192.0.2.7", "192.0.2.7"},
           {"127.0.0.1", "127.0.0.1"},
           {"not an address", "not an address"},
       }) {
    EXPECT_EQ(LimitKey(c.Address), c.Key) << c.Address;
  }
}

// One game of an address verified at a time, and a budget of processor time (here 60 s
// an hour, a second a minute) that its games spend and that fills again at that pace;
// addresses apart.
TEST(VerificationShares, LetAnAddressVerifyOneGameAtATimeWithinItsWork) {
  using TClock = TVerificationShares::TClock;
  using TAnswer = TVerificationShares::TAnswer;
  TVerificationShares shares(1, 60);
  const TClock::time_point start{};
  struct TStep {
    const char* What;
    int32_t Second;
    const char* Address;
    double Ended;  // >= 0: the address's game ends first, having cost that
    TAnswer Answer;
    int32_t Retry;  // for an answer other than Go
  };
  for (const TStep& step : std::vector<TStep>{
           {"the first game", 0, "a", -1, TAnswer::Go, 0},
           {"a second while the first is verified", 1, "a", -1, TAnswer::Busy, 10},
           {"another address at once", 1, "b", -1, TAnswer::Go, 0},
           {"the first ended, having cost 90 s of the 60", 2, "a", 90, TAnswer::Spent, 1800},
           {"twenty minutes on, 20 s of it back", 1202, "a", -1, TAnswer::Spent, 600},
           {"half an hour and a minute on, a second left", 1862, "a", -1, TAnswer::Go, 0},
           {"the other address, its game ended cheaply", 1862, "b", 1, TAnswer::Go, 0},
       }) {
    SCOPED_TRACE(step.What);
    const TClock::time_point now = start + std::chrono::seconds(step.Second);
    if (step.Ended >= 0) shares.End(step.Address, step.Ended, now);
    int32_t retry = 0;
    EXPECT_EQ(shares.Begin(step.Address, now, retry), step.Answer);
    if (step.Answer != TAnswer::Go) {
      EXPECT_EQ(retry, step.Retry);
    }
  }
  // No budget: only one at a time; no bound at all: any number.
  TVerificationShares unbudgeted(1, 0);
  int32_t retry = 0;
  EXPECT_EQ(unbudgeted.Begin("a", start, retry), TAnswer::Go);
  unbudgeted.End("a", 1e6, start);
  EXPECT_EQ(unbudgeted.Begin("a", start, retry), TAnswer::Go);
  EXPECT_EQ(unbudgeted.Begin("a", start, retry), TAnswer::Busy);
  TVerificationShares unbounded(0, 0);
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(unbounded.Begin("a", start, retry), TAnswer::Go);
}

// systemd kills a service that takes longer than TimeoutStopSec to stop: the hall's
// unit must wait for a game under way, its upload and its longest verification.
TEST(HallService, WaitsForTheLongestGameUnderWayWhenItStops) {
  std::ifstream unit(MAROVANE_SOURCE_DIR "/hall/marovane-hall.service");
  ASSERT_TRUE(unit) << "no hall/marovane-hall.service";
  const std::string text((std::istreambuf_iterator<char>(unit)), std::istreambuf_iterator<char>());
  std::smatch found;
  ASSERT_TRUE(std::regex_search(text, found, std::regex("\nTimeoutStopSec=([0-9]+)\n")));
  const THallSettings defaults;
  // The unit leaves the bounds at their defaults: no line but a comment names them.
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("#", 0) == 0) continue;
    EXPECT_EQ(line.find("--cpu-seconds"), std::string::npos) << line;
    EXPECT_EQ(line.find("--upload-seconds"), std::string::npos) << line;
  }
  EXPECT_GT(std::stoi(found[1]), defaults.UploadSeconds + LongestVerificationSeconds(defaults.Limits));
}

TEST(HallSchema, IsOneForBothDatabases) {
  const std::vector<std::string> sqlite = HallSchema("INTEGER", "BLOB");
  const std::vector<std::string> postgres = HallSchema("BIGINT GENERATED ALWAYS AS IDENTITY", "BYTEA");
  ASSERT_EQ(sqlite.size(), postgres.size());
  for (size_t i = 0; i < sqlite.size(); ++i) {
    EXPECT_EQ(sqlite[i].find('{'), std::string::npos) << sqlite[i];
    EXPECT_EQ(postgres[i].find('{'), std::string::npos) << postgres[i];
  }
  EXPECT_NE(sqlite[0].find("seq INTEGER PRIMARY KEY"), std::string::npos);
  EXPECT_NE(postgres[0].find("recording BYTEA NOT NULL"), std::string::npos);
}

}  // namespace
