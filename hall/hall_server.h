// The hall's HTTP side, on cpp-httplib's server with its pool of threads:
//
//   POST /api/games                   one recording, application/octet-stream
//   GET  /api/scores?board=&limit=    the best of a board (full or slow), 1 to 100
//   GET  /api/games/ID                one entry
//   GET  /api/games/ID/recording      its recording
//   GET  /                            the page of the hall
//   GET  /game/FILE                   the browser build, with --game-folder
//
// Every refusal is one JSON object, {"error": word, "reason": line}, with its status.
// No request reaches moderation: there is no route that changes or removes an entry.
#pragma once

#include <httplib.h>

#include <optional>
#include <string>

#include "hall/game_folder.h"
#include "hall/hall_options.h"
#include "hall/hall_store.h"
#include "hall/rate_limit.h"
#include "hall/verifier_pool.h"

class THallServer {
 public:
  // Throws std::runtime_error when the settings name a game folder that holds no build.
  THallServer(const THallSettings& settings, THallStore& store, TVerifierPool& verifiers);

  // The port taken (any free one when the settings say 0), or -1 when none could be.
  int Bind();
  // Serves until Stop(); the requests under way are answered first.
  bool Run();
  bool Running() const { return FServer.is_running(); }
  // Does nothing before Run() has begun: wait for Running() first.
  void Stop();

 private:
  httplib::Server::HandlerResponse BeforeRouting(const httplib::Request& request, httplib::Response& response);
  void TakeUpload(const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& content);
  void TakeGame(const std::string& body, httplib::Response& response);
  void Scores(const httplib::Request& request, httplib::Response& response);
  void Entry(const httplib::Request& request, httplib::Response& response);
  void EntryRecording(const httplib::Request& request, httplib::Response& response);
  void Page(const httplib::Request& request, httplib::Response& response);
  std::string ClientAddress(const httplib::Request& request) const;

  THallSettings FSettings;
  THallStore& FStore;
  TVerifierPool& FVerifiers;
  TRateLimit FRequests;
  TRateLimit FGames;
  std::optional<TGameFolder> FGameFolder;
  httplib::Server FServer;
  int FListening = -1;
};

// Answers with a JSON refusal.
void Refuse(httplib::Response& response, int status, const std::string& error, const std::string& reason);
