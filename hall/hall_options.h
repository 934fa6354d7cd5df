// The command line of marovane-hall: serve, remove a game, or (for the server's own use)
// be one of its verifiers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hall/verdict.h"

struct THallSettings {
  std::string Host = "127.0.0.1";
  // 0: any free port (the one taken is printed).
  int32_t Port = 8080;
  // An SQLite file, or a postgresql:// address.
  std::string Database;
  THallLimits Limits;
  int32_t Verifiers = 2;
  // Uploads waiting for a verifier or being verified; more are told to come back.
  int32_t MostPending = 32;
  // Per address: every request, and uploads of games (0: no limit).
  int32_t RequestsPerMinute = 600;
  int32_t GamesPerMinute = 10;
  // Per address, games verified at once and processor seconds of verification an hour
  // (TVerificationShares; 0: no bound).
  int32_t VerifyingPerAddress = 1;
  int32_t WorkSecondsPerHour = 120;
  // An upload must be whole within this; a connection that says nothing for the read
  // timeout is closed.
  int32_t UploadSeconds = 30;
  int32_t ReadTimeoutSeconds = 5;
  // Connections of one address at once (a trusted proxy's not counted; 0: any number),
  // and the time a request's whole head may take.
  int32_t ConnectionsPerAddress = 16;
  int32_t HeaderSeconds = 10;
  // The game's page in the browser, which plays a recording given as #watch=ID; none
  // unless --game-page names one or --game-folder serves it.
  std::string GamePage;
  // The browser build, served under /game/ when given; the game's page is then its own.
  std::string GameFolder;
  // A reverse proxy at this address: its X-Forwarded-For names the real client.
  std::string TrustedProxy;
};

struct THallCommandLine {
  enum TAction { Serve, Remove, ShowHelp, Verifier };
  TAction Action = Serve;
  THallSettings Settings;
  std::string RemoveId;
};

// Nothing, with `error`, when the command line is wrong.
std::optional<THallCommandLine> ParseHallCommandLine(const std::vector<std::string>& args, std::string& error);
std::string HallHelpText();
// HOST:PORT, [IPv6]:PORT; false when it is not one.
bool ParseListenAddress(const std::string& text, std::string& host, int32_t& port);
// The arguments that start a verifier with these limits (after the program's path).
std::vector<std::string> VerifierArguments(const THallLimits& limits);
