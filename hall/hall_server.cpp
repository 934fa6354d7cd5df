#include "hall/hall_server.h"

#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <regex>
#include <stdexcept>

#include "hall/client_address.h"
#include "hall/daily_board.h"
#include "hall/hall_page.h"
#include "hall/recording_id.h"
#include "recordings/format.h"

namespace {

constexpr const char* JsonType = "application/json; charset=utf-8";
constexpr const char* RecordingType = "application/octet-stream";
constexpr const char* GamesPath = "/api/games";
constexpr const char* IdPattern = "([0-9a-f]{64})";
// Threads kept for reading while uploads wait for their verdicts.
constexpr int32_t ThreadsBesideUploads = 16;
// A silent keep-alive connection holds a thread; it is let go soon.
constexpr time_t KeepAliveSeconds = 2;
constexpr int32_t DefaultScores = 10;
constexpr int32_t MostScores = 100;
// What the page shows of each board.
constexpr int32_t PageScores = 100;
// Seconds a client told "busy" should wait before it tries again.
constexpr int32_t BusyRetrySeconds = 10;
// Connections waiting to be accepted.
constexpr int ListenQueue = 1024;
// Connections inside the front door at once, whoever brings them.
constexpr int32_t FrontDoorMost = 4096;
// Seconds a client told the database is away should wait before it tries again.
constexpr int32_t DatabaseRetrySeconds = 30;
constexpr const char* MetricsType = "text/plain; version=0.0.4; charset=utf-8";

// Every address the hall answers and the methods it takes there; HEAD goes with GET.
struct TRoute {
  const char* Pattern;
  const char* Methods;
  bool GameFolderOnly;
};
const TRoute Routes[] = {
    {"/api/games", "POST", false},
    {"/api/scores", "GET, HEAD", false},
    {"/api/games/[0-9a-f]{64}", "GET, HEAD", false},
    {"/api/games/[0-9a-f]{64}/recording", "GET, HEAD", false},
    {"/", "GET, HEAD", false},
    {"/healthz", "GET, HEAD", false},
    {"/metrics", "GET, HEAD", false},
    {"/game", "GET, HEAD", true},
    {"/game/.*", "GET, HEAD", true},
};

bool Takes(const std::string& methods, const std::string& method) {
  size_t at = 0;
  while (at < methods.size()) {
    const size_t comma = std::min(methods.find(',', at), methods.size());
    if (methods.compare(at, comma - at, method) == 0) return true;
    at = comma + 2;
  }
  return false;
}

void ReplyJson(httplib::Response& response, int status, const nlohmann::json& json) {
  response.status = status;
  response.set_content(JsonText(json), JsonType);
}

// "application/octet-stream; charset=..." is application/octet-stream.
std::string MediaType(const std::string& contentType) {
  std::string type = contentType.substr(0, contentType.find(';'));
  while (!type.empty() && type.back() == ' ') type.pop_back();
  for (char& c : type) c = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
  return type;
}

int64_t Now() { return int64_t(std::time(nullptr)); }

// As httplib tells a request that waits for "100 Continue" before its body.
bool AskedToGoOn(const httplib::Request& request) { return request.get_header_value("Expect") == "100-continue"; }

void Log(const std::string& line) { std::fprintf(stderr, "marovane-hall: %s\n", line.c_str()); }

}  // namespace

void Refuse(httplib::Response& response, int status, const std::string& error, const std::string& reason) {
  ReplyJson(response, status, nlohmann::json{{"error", error}, {"reason", reason}});
}

THallServer::THallServer(const THallSettings& settings, THallStore& store, TVerifierPool& verifiers)
    : FSettings(settings),
      FStore(store),
      FVerifiers(verifiers),
      FRequests(settings.RequestsPerMinute),
      FGames(settings.GamesPerMinute),
      FShares(settings.VerifyingPerAddress, settings.WorkSecondsPerHour),
      FDoor(TFrontDoorSettings{settings.Host, settings.Port, settings.ConnectionsPerAddress, settings.TrustedProxy,
                               settings.HeaderSeconds,
                               std::max(settings.UploadSeconds, settings.ReadTimeoutSeconds) * 2, FrontDoorMost}) {
  const size_t threads = size_t(FSettings.MostPending + ThreadsBesideUploads);
  FServer.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  FServer.set_read_timeout(FSettings.ReadTimeoutSeconds, 0);
  FServer.set_write_timeout(FSettings.ReadTimeoutSeconds, 0);
  FServer.set_keep_alive_timeout(KeepAliveSeconds);
  // An answer is written in two pieces, its head and its body: without this the body
  // waits for the client's delayed acknowledgement of the head, some 40 ms.
  FServer.set_tcp_nodelay(true);
  FServer.set_payload_max_length(FSettings.Limits.MostBytes);
  // The listening socket is made with httplib's usual options; it is noted to lengthen
  // its queue once it listens.
  FServer.set_socket_options([this](socket_t socket) {
    httplib::default_socket_options(socket);
    FListening = socket;
  });

  // A client that asks first (Expect: 100-continue, as curl does with a large file) is
  // answered before it sends a byte of its upload; one that does not is answered as soon
  // as its headers are read. Either way an upload refused is never read. A request that
  // asked is looked at once, when it asks.
  FServer.set_expect_100_continue_handler([this](const httplib::Request& request, httplib::Response& response) {
    return BeforeRouting(request, response) == httplib::Server::HandlerResponse::Handled ? response.status : 100;
  });
  FServer.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
    if (AskedToGoOn(request)) return httplib::Server::HandlerResponse::Unhandled;
    return BeforeRouting(request, response);
  });
  FServer.Post(GamesPath, [this](const httplib::Request& request, httplib::Response& response,
                                 const httplib::ContentReader& content) { TakeUpload(request, response, content); });
  FServer.Get("/api/scores", [this](const httplib::Request& q, httplib::Response& r) { Scores(q, r); });
  FServer.Get(std::string(GamesPath) + "/" + IdPattern,
              [this](const httplib::Request& q, httplib::Response& r) { Entry(q, r); });
  FServer.Get(std::string(GamesPath) + "/" + IdPattern + "/recording",
              [this](const httplib::Request& q, httplib::Response& r) { EntryRecording(q, r); });
  FServer.Get("/", [this](const httplib::Request& q, httplib::Response& r) { Page(q, r); });
  FServer.Get("/healthz", [this](const httplib::Request& q, httplib::Response& r) { Health(q, r); });
  FServer.Get("/metrics", [this](const httplib::Request& q, httplib::Response& r) { Metrics(q, r); });
  if (!FSettings.GameFolder.empty()) {
    std::string error;
    FGameFolder = TGameFolder::Open(FSettings.GameFolder, error);
    if (!FGameFolder) throw std::runtime_error(error);
    // The page's files are named from the folder's address: /game is /game/.
    FServer.Get("/game", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/game/", 301); });
    FServer.Get("/game/(.*)", [this](const httplib::Request& q, httplib::Response& r) { FGameFolder->Serve(q, r); });
  }

  // Whatever ended without a body of its own (no such route, a request httplib could not
  // read) still answers in JSON.
  FServer.set_error_handler([](const httplib::Request&, httplib::Response& response) {
    if (!response.body.empty()) return;
    switch (response.status) {
      case 404: Refuse(response, 404, "not-found", "there is nothing here"); break;
      case 405: Refuse(response, 405, "method-not-allowed", "this address does not take that method"); break;
      case 413: Refuse(response, 413, "too-large", "the request is too large"); break;
      default: Refuse(response, response.status, "bad-request", "the request could not be read"); break;
    }
  });
  FServer.set_exception_handler([this](const httplib::Request&, httplib::Response& response, std::exception_ptr fault) {
    std::string why = "an unknown fault";
    bool away = false;
    try {
      if (fault) std::rethrow_exception(fault);
    } catch (const THallStoreUnavailable& e) {
      why = e.what();
      away = true;
    } catch (const std::exception& e) {
      why = e.what();
    } catch (...) {
    }
    Log("a request failed: " + why);
    // The database away is the hall's fault of the moment, not the request's: the same
    // request later may well be answered, and the client is told when to try.
    if (away) {
      response.set_header("Retry-After", std::to_string(DatabaseRetrySeconds));
      return Refused(response, 503, "database-unavailable",
                     "the hall cannot reach its database just now; try again later");
    }
    Refused(response, 500, "server-fault", "the hall could not answer; try again later");
  });
  // Every answer: no sniffing of types, and the page allows nothing but its own style.
  FServer.set_post_routing_handler([](const httplib::Request&, httplib::Response& response) {
    response.set_header("X-Content-Type-Options", "nosniff");
  });
}

int THallServer::Bind() {
  std::string error;
  const int port = FDoor.Listen(error);
  if (port < 0) {
    Log("cannot listen on " + FSettings.Host + ":" + std::to_string(FSettings.Port) + ": " + error);
    return -1;
  }
  FServerPort = FServer.bind_to_any_port("127.0.0.1");
  if (FServerPort < 0) {
    Log("cannot listen on 127.0.0.1 for the front door");
    return -1;
  }
  // httplib listens with a queue of 5 connections, which a burst of players overflows
  // (their connections then wait a second and more to be tried again); listening again
  // on the same socket makes the queue longer. Should that fail, the hall still serves
  // with the short queue, and says so.
  if (FListening >= 0 && ::listen(FListening, ListenQueue) != 0)
    Log(std::string("cannot lengthen the queue of connections waiting to be accepted: ") + std::strerror(errno));
  return port;
}

void THallServer::KeyOldEntries() { FPlayKeys.emplace(FStore, FVerifiers); }

bool THallServer::Run() {
  FDoor.Open(FServerPort);
  const bool served = FServer.listen_after_bind();
  FDoor.Close();
  return served;
}

void THallServer::Stop() {
  // The games waiting for a verifier are answered "busy" at once, so that the stop waits
  // for the games being verified only, never for a whole queue of them.
  FVerifiers.StopTaking();
  FDoor.StopAccepting();
  FServer.stop();
}

void THallServer::Refused(httplib::Response& response, int status, const std::string& error,
                          const std::string& reason) {
  FMetrics.Refused(status, error);
  Refuse(response, status, error, reason);
}

std::string THallServer::MethodsOf(const std::string& path) const {
  static const std::vector<std::regex> patterns = [] {
    std::vector<std::regex> compiled;
    for (const TRoute& route : Routes) compiled.emplace_back(route.Pattern);
    return compiled;
  }();
  for (size_t i = 0; i < std::size(Routes); ++i) {
    if (Routes[i].GameFolderOnly && !FGameFolder) continue;
    if (std::regex_match(path, patterns[i])) return Routes[i].Methods;
  }
  return "";
}

std::string THallServer::ClientAddress(const httplib::Request& request) const {
  // Every request comes through the door, which says whom from; one that did not (from
  // this machine, straight to the server's own port) is this machine's.
  const std::string peer = FDoor.PeerOf(request.get_header_value(TFrontDoor::PeerHeader)).value_or(request.remote_addr);
  // Behind a reverse proxy every request comes from the proxy; it names the client as
  // the last address of X-Forwarded-For. No one else is believed.
  if (!FSettings.TrustedProxy.empty() && peer == FSettings.TrustedProxy && request.has_header("X-Forwarded-For")) {
    std::string forwarded = request.get_header_value("X-Forwarded-For");
    forwarded = forwarded.substr(forwarded.rfind(',') == std::string::npos ? 0 : forwarded.rfind(',') + 1);
    while (!forwarded.empty() && forwarded.front() == ' ') forwarded.erase(forwarded.begin());
    if (!forwarded.empty()) return forwarded;
  }
  return peer;
}

httplib::Server::HandlerResponse THallServer::BeforeRouting(const httplib::Request& request,
                                                            httplib::Response& response) {
  using THandled = httplib::Server::HandlerResponse;
  const std::string address = ClientAddress(request);
  int32_t retry = 0;
  if (!FRequests.Take(LimitKey(address), TRateLimit::TClock::now(), retry)) {
    response.set_header("Retry-After", std::to_string(retry));
    response.set_header("Connection", "close");
    Refuse(response, 429, "too-many-requests", "too many requests from your address; try again later");
    return THandled::Handled;
  }
  const std::string methods = MethodsOf(request.path);
  if (!methods.empty() && !Takes(methods, request.method)) {
    response.set_header("Allow", methods);
    Refuse(response, 405, "method-not-allowed", "this address takes " + methods);
    return THandled::Handled;
  }
  if (request.method != "POST" || request.path != GamesPath) return THandled::Unhandled;

  // An upload is looked at before a byte of it is read: what is refused here is never
  // read at all, however large it claims to be.
  auto refuse = [&](int status, const std::string& error, const std::string& reason) {
    response.set_header("Connection", "close");
    Refused(response, status, error, reason);
    return THandled::Handled;
  };
  if (!FGames.Take(LimitKey(address), TRateLimit::TClock::now(), retry)) {
    response.set_header("Retry-After", std::to_string(retry));
    return refuse(429, "too-many-games", "too many games sent from your address; try again later");
  }
  if (request.has_header("Transfer-Encoding") || !request.has_header("Content-Length")) {
    return refuse(411, "length-required", "send the recording whole, with its Content-Length");
  }
  if (request.has_header("Content-Encoding") && MediaType(request.get_header_value("Content-Encoding")) != "identity") {
    return refuse(415, "compressed", "the hall takes recordings as they are, not compressed");
  }
  if (MediaType(request.get_header_value("Content-Type")) != RecordingType) {
    return refuse(415, "not-octet-stream", "send the recording as application/octet-stream");
  }
  const std::string length = request.get_header_value("Content-Length");
  if (length.empty() || length.find_first_not_of("0123456789") != std::string::npos) {
    return refuse(400, "bad-length", "the Content-Length is no number");
  }
  // Longer than any number of bytes the hall takes, or larger: too large either way.
  if (length.size() > 12 || std::stoull(length) > FSettings.Limits.MostBytes) {
    return refuse(413, "too-large",
                  "larger than the " + std::to_string(FSettings.Limits.MostBytes) + " bytes the hall takes");
  }
  return THandled::Unhandled;
}

void THallServer::TakeUpload(const httplib::Request& request, httplib::Response& response,
                             const httplib::ContentReader& content) {
  std::string body;
  bool tooLarge = false, tooSlow = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(FSettings.UploadSeconds);
  const bool whole = content([&](const char* data, size_t size) {
    if (body.size() + size > FSettings.Limits.MostBytes) {
      tooLarge = true;
      return false;
    }
    // A client that trickles its upload holds a thread: it has a time for the whole.
    if (std::chrono::steady_clock::now() > deadline) {
      tooSlow = true;
      return false;
    }
    body.append(data, size);
    return true;
  });
  if (!whole || tooLarge || tooSlow) {
    response.set_header("Connection", "close");
    if (tooLarge) return Refused(response, 413, "too-large", "the recording is larger than it said");
    if (tooSlow) {
      return Refused(response, 408, "too-slow",
                     "the upload took more than " + std::to_string(FSettings.UploadSeconds) + " s");
    }
    return Refused(response, 400, "broken-upload", "the upload broke off");
  }
  TakeGame(LimitKey(ClientAddress(request)), body, response);
}

void THallServer::TakeGame(const std::string& sender, const std::string& body, httplib::Response& response) {
  const std::vector<uint8_t> bytes(body.begin(), body.end());
  const std::string id = RecordingId(bytes.data(), bytes.size());
  auto refuse = [&](int status, const std::string& error, const std::string& reason) {
    Log(std::to_string(status) + " " + error + " " + id);
    Refused(response, status, error, reason);
  };
  TRecording recording;
  if (const auto refusal = RefusalBeforePlaying(bytes, FSettings.Limits, recording))
    return refuse(refusal->Status, refusal->Code, refusal->Reason);
  // A day's sea only on its day and the next; its seeds were looked at with the bytes.
  if (const auto refusal = DailyWindowRefusal(recording, SeaDateAt(Now())))
    return refuse(refusal->Status, refusal->Code, refusal->Reason);
  // The same file, or the same game in a file changed where the game does not look.
  // Asked before the game is played, to spare a verifier; a file that only claims a game
  // of the hall's is refused as well, which it would be anyway.
  const std::string game = GameKey(recording);
  auto already = [&](const std::string& held) {
    refuse(409, "already-taken",
           held == id ? "this recording is in the hall already" : "this game is in the hall already, in another file");
    response.set_header("Location", EntryPath(held));
  };
  if (const auto held = FStore.Holding(id, game)) return already(*held);
  // The sender's share of the verifiers: one game at a time, within its budget of work.
  int32_t retry = 0;
  switch (FShares.Begin(sender, TVerificationShares::TClock::now(), retry)) {
    case TVerificationShares::TAnswer::Go: break;
    case TVerificationShares::TAnswer::Busy:
      response.set_header("Retry-After", std::to_string(retry));
      return refuse(429, "one-at-a-time", "a game from your address is being verified; send the next after it");
    case TVerificationShares::TAnswer::Spent:
      response.set_header("Retry-After", std::to_string(retry));
      return refuse(429, "too-much-work",
                    "the games from your address took all the verification time it has for now; try again later");
  }
  TVerdict verdict;
  {
    auto pending = FVerifiers.Submit(bytes);
    if (!pending) {
      FShares.End(sender, 0, TVerificationShares::TClock::now());
      response.set_header("Retry-After", std::to_string(BusyRetrySeconds));
      return refuse(503, "busy", "the hall has many games to play through; try again later");
    }
    verdict = pending->get();
    FShares.End(sender, verdict.CpuSeconds, TVerificationShares::TClock::now());
    FMetrics.Verified(verdict.CpuSeconds);
  }
  if (verdict.Status == 503) response.set_header("Retry-After", std::to_string(BusyRetrySeconds));
  if (!verdict.Taken()) return refuse(verdict.Status, verdict.Code, verdict.Reason);

  THallEntry entry;
  entry.Id = id;
  entry.Game = game;
  entry.Play = verdict.Play;
  entry.Board = verdict.Speed >= RecordedFullSpeed ? THallBoard::Full : THallBoard::Slow;
  entry.Score = verdict.Score;
  entry.Name = verdict.Name;
  entry.Speed = verdict.Speed;
  entry.Frames = verdict.Frames;
  entry.PlayedAt = verdict.PlayedAt;
  entry.ReceivedAt = Now();
  if (recording.DailySea) entry.SeaDate = SeaDateText(*recording.DailySea);
  // The same game sent twice at once, or the same play in another file: both were
  // played, one is kept.
  if (!FStore.Add(entry, bytes)) {
    const std::string held = FStore.Holding(id, game, entry.Play).value_or(id);
    refuse(409, "already-taken",
           held == id ? "this recording is in the hall already"
                      : "this play is in the hall already, in a file that goes on otherwise after its name");
    response.set_header("Location", EntryPath(held));
    return;
  }
  FMetrics.Taken();
  Log("201 taken " + id + ": " + std::to_string(entry.Score) + " points, " +
      (entry.SeaDate.empty() ? std::string(BoardName(entry.Board)) : "daily " + entry.SeaDate) + " board, rank " +
      std::to_string(entry.Rank));
  response.set_header("Location", EntryPath(id));
  ReplyJson(response, StatusTaken, EntryJson(entry, FSettings.GamePage));
}

void THallServer::Health(const httplib::Request&, httplib::Response& response) {
  std::string fault;
  try {
    FStore.Ping();
  } catch (const std::exception& e) {
    fault = std::string("the database does not answer: ") + e.what();
  }
  if (fault.empty() && !FVerifiers.Alive()) fault = "a verifier cannot be started";
  response.set_header("Cache-Control", "no-store");
  if (!fault.empty()) {
    response.set_header("Retry-After", std::to_string(DatabaseRetrySeconds));
    return ReplyJson(response, 503, nlohmann::json{{"status", "unhealthy"}, {"reason", fault}});
  }
  ReplyJson(response, 200, nlohmann::json{{"status", "ok"}});
}

void THallServer::Metrics(const httplib::Request&, httplib::Response& response) {
  THallMetrics::TGauges gauges;
  gauges.Queue = FVerifiers.Waiting();
  gauges.Verifying = FVerifiers.Verifying();
  gauges.Connections = FDoor.Connections();
  try {
    gauges.UnkeyedGames = FStore.UnkeyedCount();
  } catch (const THallStoreError&) {
  }
  response.set_header("Cache-Control", "no-store");
  response.set_content(FMetrics.Text(gauges), MetricsType);
}

void THallServer::Scores(const httplib::Request& request, httplib::Response& response) {
  THallBoard board = THallBoard::Full;
  const bool daily = request.has_param("board") && request.get_param_value("board") == DailyBoardName;
  if (request.has_param("board") && !daily) {
    const auto named = ParseBoard(request.get_param_value("board"));
    if (!named) return Refuse(response, 400, "bad-board", "the board is full, slow or daily");
    board = *named;
  }
  // The day's board is of today in UTC unless a date is asked for.
  std::optional<TSeaDate> date = SeaDateAt(Now());
  if (request.has_param("date")) {
    date = ParseSeaDate(request.get_param_value("date"));
    if (!date || !daily) return Refuse(response, 400, "bad-date", "a date (YYYY-MM-DD) is asked of the daily board");
  }
  int32_t limit = DefaultScores;
  if (request.has_param("limit")) {
    const std::string text = request.get_param_value("limit");
    char* end = nullptr;
    const long parsed = text.empty() ? 0 : std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || parsed < 1 || parsed > MostScores) {
      return Refuse(response, 400, "bad-limit", "the limit is a whole number from 1 to " + std::to_string(MostScores));
    }
    limit = int32_t(parsed);
  }
  nlohmann::json scores = nlohmann::json::array();
  if (daily) {
    for (const THallEntry& entry : FStore.TopOfTheDay(SeaDateText(*date), limit))
      scores.push_back(EntryJson(entry, FSettings.GamePage));
    return ReplyJson(response, 200,
                     nlohmann::json{{"board", DailyBoardName}, {"date", SeaDateText(*date)}, {"scores", scores}});
  }
  for (const THallEntry& entry : FStore.Top(board, limit)) scores.push_back(EntryJson(entry, FSettings.GamePage));
  ReplyJson(response, 200, nlohmann::json{{"board", BoardName(board)}, {"scores", scores}});
}

void THallServer::Entry(const httplib::Request& request, httplib::Response& response) {
  const std::string id = request.matches[1];
  const auto entry = FStore.Find(id);
  if (!entry) return Refuse(response, 404, "not-found", "no game of that id in the hall");
  ReplyJson(response, 200, EntryJson(*entry, FSettings.GamePage));
}

void THallServer::EntryRecording(const httplib::Request& request, httplib::Response& response) {
  const std::string id = request.matches[1];
  const auto recording = FStore.Recording(id);
  if (!recording) return Refuse(response, 404, "not-found", "no game of that id in the hall");
  response.set_content(std::string(recording->begin(), recording->end()), RecordingType);
  response.set_header("Content-Disposition",
                      "attachment; filename=\"marovane-" + id.substr(0, 16) + RecordingFileExtension + "\"");
  // Named by its own digest, a recording never changes.
  response.set_header("Cache-Control", "public, max-age=31536000, immutable");
}

void THallServer::Page(const httplib::Request&, httplib::Response& response) {
  const std::string today = SeaDateText(SeaDateAt(Now()));
  response.set_content(HallPage(FStore.Top(THallBoard::Full, PageScores), FStore.Top(THallBoard::Slow, PageScores),
                                FSettings.GamePage, TDayOnThePage{today, FStore.TopOfTheDay(today, PageScores)}),
                       "text/html; charset=utf-8");
  response.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; form-action 'none'");
}
