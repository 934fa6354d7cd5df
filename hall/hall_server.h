// The hall's HTTP side, on cpp-httplib's server with its pool of threads:
//
//   POST /api/games                   one recording, application/octet-stream
//   GET  /api/scores?board=&limit=    the best of a board (full or slow), 1 to 100
//   GET  /api/games/ID                one entry
//   GET  /api/games/ID/recording      its recording
//   GET  /                            the page of the hall
//   GET  /game/FILE                   the browser build, with --game-folder
//   GET  /healthz                     200 when the database answers and the verifiers
//                                     run, 503 otherwise: for a load balancer
//   GET  /metrics                     counters and gauges, in Prometheus's text format
//
// Connections come in by the front door (front_door.h), which bounds each address's
// connections and the time a request's head may take. Every refusal is one JSON object, {"error": word, "reason":
// line}, with its status; a known address asked with another method is told 405 with the methods it takes in Allow. No
// request reaches moderation: there is no route that changes or removes an entry.
#pragma once

#include <httplib.h>

#include <optional>
#include <string>

#include "hall/front_door.h"
#include "hall/game_folder.h"
#include "hall/hall_metrics.h"
#include "hall/hall_options.h"
#include "hall/hall_store.h"
#include "hall/play_keys.h"
#include "hall/rate_limit.h"
#include "hall/verification_shares.h"
#include "hall/verifier_pool.h"

class THallServer {
 public:
  // Throws std::runtime_error when the settings name a game folder that holds no build.
  THallServer(const THallSettings& settings, THallStore& store, TVerifierPool& verifiers);

  // The port taken (any free one when the settings say 0), or -1 when none could be.
  int Bind();
  // Plays the entries of an earlier hall again, in the background, to give them their
  // play (TPlayKeys); stopped with the server.
  void KeyOldEntries();
  // Serves until Stop(); the requests under way are answered first.
  bool Run();
  bool Running() const { return FServer.is_running(); }
  // Does nothing before Run() has begun: wait for Running() first.
  void Stop();

 private:
  httplib::Server::HandlerResponse BeforeRouting(const httplib::Request& request, httplib::Response& response);
  void TakeUpload(const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& content);
  // `sender`: the LimitKey of the client's address.
  void TakeGame(const std::string& sender, const std::string& body, httplib::Response& response);
  void Scores(const httplib::Request& request, httplib::Response& response);
  void Entry(const httplib::Request& request, httplib::Response& response);
  void EntryRecording(const httplib::Request& request, httplib::Response& response);
  void Page(const httplib::Request& request, httplib::Response& response);
  void Health(const httplib::Request& request, httplib::Response& response);
  void Metrics(const httplib::Request& request, httplib::Response& response);
  std::string ClientAddress(const httplib::Request& request) const;
  // The methods `path` takes ("GET, HEAD"), or empty when no route has it.
  std::string MethodsOf(const std::string& path) const;
  void Refused(httplib::Response& response, int status, const std::string& error, const std::string& reason);

  THallSettings FSettings;
  THallStore& FStore;
  TVerifierPool& FVerifiers;
  TRateLimit FRequests;
  TRateLimit FGames;
  TVerificationShares FShares;
  THallMetrics FMetrics;
  std::optional<TGameFolder> FGameFolder;
  httplib::Server FServer;
  int FListening = -1;
  // Where clients come in; the server itself listens on 127.0.0.1 for the door alone.
  TFrontDoor FDoor;
  int FServerPort = -1;
  // Last: stopped first, before the verifiers it asks.
  std::optional<TPlayKeys> FPlayKeys;
};

// Answers with a JSON refusal.
void Refuse(httplib::Response& response, int status, const std::string& error, const std::string& reason);
