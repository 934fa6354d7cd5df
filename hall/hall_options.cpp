/*
 * Turns the program's arguments into a THallCommandLine: what to do, and the settings to do it
 * with. Each argument is taken in order. Numbers are checked against a table of names, ranges and
 * setters, and the remaining options are matched by name. A repeated option keeps its last value.
 * After the loop, a game folder supplies a default page, and a database is required unless the
 * process is a verifier. ParseListenAddress is also used alone, and VerifierArguments writes
 * limits back as options that this same parser accepts.
 */
#include "hall/hall_options.h"

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

const char* const HelpText =
    "Usage: marovane-hall --database FILE|postgresql://... [OPTION]...\n"
    "       marovane-hall --database FILE|postgresql://... --remove ID\n"
    "\n"
    "The hall of fame of Marovane: takes recorded games over HTTP, plays each one again\n"
    "with the game's own code, and keeps those that came to a name in the high-score table.\n"
    "\n"
    "  --listen HOST:PORT       where to listen (default 127.0.0.1:8080; port 0 takes any\n"
    "                           free port); the address taken is printed on standard output\n"
    "  --database FILE|URL      an SQLite file (made when missing), or a PostgreSQL address\n"
    "                           postgresql://USER@HOST:PORT/DATABASE (its password best in\n"
    "                           libpq's password file, PGPASSFILE: a command line is seen\n"
    "                           by every user of the machine)\n"
    "  --remove ID              take the game ID out of the hall, and end (moderation is\n"
    "                           done here, on the machine, never over HTTP)\n"
    "  --verifiers N            processes that play the games again (default: the cores)\n"
    "  --queue N                uploads waiting or being verified, at most (default 32)\n"
    "  --max-bytes N            the largest recording taken (default 1048576)\n"
    "  --max-frames N           the longest game taken, in frames of 20 ms (default 180000)\n"
    "  --cpu-seconds N          processor time one verification may take (default 60)\n"
    "  --verifier-memory N      a verifier's address space, in MiB (default 512)\n"
    "  --requests-per-minute N  requests per address (default 600; 0: no limit)\n"
    "  --games-per-minute N     uploads per address (default 10; 0: no limit)\n"
    "  --verifying-per-address N\n"
    "                           games of one address verified at once (default 1; 0: no\n"
    "                           bound); the others are told to come back\n"
    "  --work-per-hour N        processor seconds of verification per address and hour\n"
    "                           (default 120; 0: no budget)\n"
    "  --upload-seconds N       time an upload may take (default 30)\n"
    "  --read-timeout N         seconds a connection may stay silent (default 5)\n"
    "  --header-seconds N       time a request's whole head may take (default 10)\n"
    "  --connections-per-address N\n"
    "                           connections of one address at once (default 16; 0: no\n"
    "                           bound); the trusted proxy's are not counted\n"
    "  --game-folder DIR        serve the browser build in DIR (what make web builds in\n"
    "                           build-web) under /game/, the game's page at\n"
    "                           /game/marovane.html: it plays a game of the hall given as\n"
    "                           #watch=ID, and sends its own games to the hall\n"
    "  --game-page URL          the game's page that plays #watch=ID (with --game-folder\n"
    "                           game/marovane.html; without either, no Play or Watch)\n"
    "  --trusted-proxy ADDRESS  believe X-Forwarded-For on requests from ADDRESS only\n"
    "  --help                   show this help and end\n"
    "\n"
    "The hall never prints the user or password of a PostgreSQL address. SIGINT or\n"
    "SIGTERM ends it once the requests under way are answered. See docs/hall.md.\n";

// strtoll itself would take a leading "+" or space, so those are refused first. ERANGE in errno
// catches a number too long for a long long, and the end pointer must reach '\0', so "12x" fails.
// On any failure `value` is left untouched, as in "-5" with a least of 0.
bool WholeNumber(const std::string& text, int64_t least, int64_t most, int64_t& value) {
  if (text.empty() || text[0] == '+' || text[0] == ' ') return false;
  char* end = nullptr;
  errno = 0;
  const long long parsed = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || parsed < least || parsed > most) return false;
  value = parsed;
  return true;
}

// hardware_concurrency gives 0 when it cannot tell; one verifier is then the default.
int32_t Cores() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : int32_t(cores);
}

}  // namespace

std::string HallHelpText() { return HelpText; }

// A bracketed host may hold colons: "[::1]:8080" gives host "::1" and port 8080. An unbracketed
// one splits at the last colon and must hold no other colon, so "::1:8080" is refused. ":8080"
// fails for its empty host. `host` may already be written when false is returned, but `port` is
// not.
bool ParseListenAddress(const std::string& text, std::string& host, int32_t& port) {
  size_t colon;
  if (!text.empty() && text[0] == '[') {
    const size_t close = text.find(']');
    // This also refuses "[::1]" with nothing after the bracket, and "[::1]8080" with no colon.
    if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') return false;
    host = text.substr(1, close - 1);
    colon = close + 1;
  } else {
    colon = text.rfind(':');
    if (colon == std::string::npos) return false;
    host = text.substr(0, colon);
    if (host.find(':') != std::string::npos) return false;
  }
  int64_t value = 0;
  if (host.empty() || !WholeNumber(text.substr(colon + 1), 0, 65535, value)) return false;
  port = int32_t(value);
  return true;
}

// "--verifier" makes ParseHallCommandLine pick the Verifier action, which needs no database. The
// four limits are the same names as in its table of numbers, so a child process parses them with
// the same ranges.
std::vector<std::string> VerifierArguments(const THallLimits& limits) {
  return {"--verifier",
          "--max-bytes",
          std::to_string(limits.MostBytes),
          "--max-frames",
          std::to_string(limits.MostFrames),
          "--cpu-seconds",
          std::to_string(limits.CpuSeconds),
          "--verifier-memory",
          std::to_string(limits.VerifierMemoryMiB)};
}

std::optional<THallCommandLine> ParseHallCommandLine(const std::vector<std::string>& args, std::string& error) {
  THallCommandLine line;
  THallSettings& settings = line.Settings;
  // Cores() stands in for THallSettings' default of 2 before any argument is read; "--verifiers"
  // then overrides it.
  settings.Verifiers = Cores();
  struct TNumber {
    const char* Name;
    int64_t Least, Most;
    std::function<void(int64_t)> Set;
  };
  // Each setter captures `settings` by reference and runs only inside this call. The frame bound
  // is a week of 50 frames a second: 50*60*60*24*7 = 30,240,000. Bytes are bounded at 16 MiB.
  const std::vector<TNumber> numbers = {
      {"--verifiers", 1, 256, [&](int64_t v) { settings.Verifiers = int32_t(v); }},
      {"--queue", 1, 4096, [&](int64_t v) { settings.MostPending = int32_t(v); }},
      {"--max-bytes", 64, int64_t(16) << 20, [&](int64_t v) { settings.Limits.MostBytes = size_t(v); }},
      {"--max-frames", 1, int64_t(50) * 60 * 60 * 24 * 7, [&](int64_t v) { settings.Limits.MostFrames = v; }},
      {"--cpu-seconds", 1, 3600, [&](int64_t v) { settings.Limits.CpuSeconds = int32_t(v); }},
      {"--verifier-memory", 64, 1 << 20, [&](int64_t v) { settings.Limits.VerifierMemoryMiB = int32_t(v); }},
      {"--requests-per-minute", 0, 1'000'000, [&](int64_t v) { settings.RequestsPerMinute = int32_t(v); }},
      {"--games-per-minute", 0, 1'000'000, [&](int64_t v) { settings.GamesPerMinute = int32_t(v); }},
      {"--verifying-per-address", 0, 4096, [&](int64_t v) { settings.VerifyingPerAddress = int32_t(v); }},
      {"--work-per-hour", 0, 1'000'000, [&](int64_t v) { settings.WorkSecondsPerHour = int32_t(v); }},
      {"--upload-seconds", 1, 3600, [&](int64_t v) { settings.UploadSeconds = int32_t(v); }},
      {"--read-timeout", 1, 3600, [&](int64_t v) { settings.ReadTimeoutSeconds = int32_t(v); }},
      {"--header-seconds", 1, 3600, [&](int64_t v) { settings.HeaderSeconds = int32_t(v); }},
      {"--connections-per-address", 0, 1'000'000, [&](int64_t v) { settings.ConnectionsPerAddress = int32_t(v); }},
  };
  bool databaseGiven = false;
  bool gamePageGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i], value;
    const size_t equals = name.find('=');
    // rfind("--", 0) == 0 tests for a "--" prefix, so "--queue=8" splits into "--queue" and "8",
    // while "-h=x" stays one unknown word.
    const bool inlineValue = name.rfind("--", 0) == 0 && equals != std::string::npos;
    if (inlineValue) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    // Without an inline value, the next argument is the value, and advancing i makes the loop skip
    // it; "--queue" as the last argument fails.
    auto takeValue = [&]() -> bool {
      if (inlineValue) return true;
      if (i + 1 >= args.size()) return false;
      value = args[++i];
      return true;
    };
    // Help returns at once: later arguments, even wrong ones, and the database check are never
    // looked at.
    if (name == "--help" || name == "-h") {
      line.Action = THallCommandLine::ShowHelp;
      return line;
    }
    if (name == "--verifier") {
      line.Action = THallCommandLine::Verifier;
      continue;
    }
    bool known = false;
    // The loop goes on after a match, but the names differ, so at most one setter runs.
    for (const TNumber& number : numbers) {
      if (name != number.Name) continue;
      known = true;
      int64_t parsed = 0;
      if (!takeValue() || !WholeNumber(value, number.Least, number.Most, parsed)) {
        error =
            name + " wants a whole number from " + std::to_string(number.Least) + " to " + std::to_string(number.Most);
        return std::nullopt;
      }
      number.Set(parsed);
    }
    // A number option needs no more matching; only the named string options are left below.
    if (known) continue;
    if (name == "--listen") {
      if (!takeValue() || !ParseListenAddress(value, settings.Host, settings.Port)) {
        error = "--listen wants HOST:PORT, such as 127.0.0.1:8080 or [::1]:8080";
        return std::nullopt;
      }
    } else if (name == "--database") {
      if (!takeValue() || value.empty()) {
        error = "--database wants an SQLite file or a postgresql:// address";
        return std::nullopt;
      }
      settings.Database = value;
      databaseGiven = true;
    } else if (name == "--remove") {
      if (!takeValue() || value.empty()) {
        error = "--remove wants the id of a game";
        return std::nullopt;
      }
      // Action is overwritten in order, so a later "--verifier" turns a removal into a verifier,
      // and the reverse also holds.
      line.Action = THallCommandLine::Remove;
      line.RemoveId = value;
    } else if (name == "--game-page") {
      if (!takeValue() || value.empty()) {
        error = "--game-page wants the address of the game's page";
        return std::nullopt;
      }
      settings.GamePage = value;
      gamePageGiven = true;
    } else if (name == "--game-folder") {
      if (!takeValue() || value.empty()) {
        error = "--game-folder wants the folder of the browser build (build-web)";
        return std::nullopt;
      }
      settings.GameFolder = value;
    } else if (name == "--trusted-proxy") {
      if (!takeValue() || value.empty()) {
        error = "--trusted-proxy wants the address of the reverse proxy";
        return std::nullopt;
      }
      settings.TrustedProxy = value;
    } else {
      // An unknown word is named, cut short and without control characters.
      std::string shown;
      // The first 40 bytes are shown, each control byte and DEL becoming '?': "--quue\n" is shown
      // as "--quue?". Bytes from 128 up are kept.
      for (const char c : name.substr(0, 40)) shown += (static_cast<unsigned char>(c) < 32 || c == 127) ? '?' : c;
      error = "unknown option \"" + shown + "\"";
      return std::nullopt;
    }
  }
  // The flag is checked after the loop, so an explicit --game-page wins whichever side of
  // --game-folder it comes on.
  if (!settings.GameFolder.empty() && !gamePageGiven) settings.GamePage = "game/marovane.html";
  // A verifier gets only its limits from VerifierArguments, so it is the one action allowed
  // without a database.
  if (line.Action != THallCommandLine::Verifier && !databaseGiven) {
    error = "--database is needed: an SQLite file or a postgresql:// address";
    return std::nullopt;
  }
  return line;
}
