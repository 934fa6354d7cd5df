#include "hall/hall_store.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view PostgresSchemes[] = {"postgresql://", "postgres://"};

// `{counter}` and `{bytes}` in a statement, replaced by the words of one database.
std::string WithWords(std::string text, const std::string& counterType, const std::string& bytesType) {
  for (const auto& [word, value] : {std::pair<std::string, std::string>{"{counter}", counterType},
                                    std::pair<std::string, std::string>{"{bytes}", bytesType}}) {
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + value.size()))
      text.replace(at, word.size(), value);
  }
  return text;
}

}  // namespace

#define HALL_ENTRY_COLUMNS "id, board, score, name, speed, frames, played_at, received_at"

namespace HallSql {
// Nothing is done on a conflict with either of the unique columns, id or game.
const char* const Insert = "INSERT INTO hall_games (" HALL_ENTRY_COLUMNS
                           ", game, recording, play)"
                           " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11) ON CONFLICT DO NOTHING";
// The entry that holds the very file first, then the same game, then the same play.
const char* const Holding =
    "SELECT id FROM hall_games WHERE id = $1 OR game = $2 OR play = $3"
    " ORDER BY CASE WHEN id = $1 THEN 0 WHEN game = $2 THEN 1 ELSE 2 END LIMIT 1";
// The rank: one more than the games of the board that stand above it. A day's sea is a
// board of its own (hall/daily_board.h), whatever the speed.
const char* const Find = "SELECT " HALL_ENTRY_COLUMNS
                         ", 1 + (SELECT COUNT(*) FROM hall_games above WHERE"
                         " (CASE WHEN entry.sea_date IS NULL THEN above.sea_date IS NULL AND above.board = entry.board"
                         " ELSE above.sea_date = entry.sea_date END)"
                         " AND (above.score > entry.score OR (above.score = entry.score AND above.seq < entry.seq)))"
                         ", entry.sea_date FROM hall_games entry WHERE entry.id = $1";
const char* const Top = "SELECT " HALL_ENTRY_COLUMNS
                        " FROM hall_games WHERE board = $1 AND sea_date IS NULL ORDER BY score DESC, seq ASC LIMIT $2";
const char* const Fetch = "SELECT recording FROM hall_games WHERE id = $1";
const char* const Remove = "DELETE FROM hall_games WHERE id = $1";
const char* const Ping = "SELECT 1";
const char* const Unkeyed = "SELECT id FROM hall_games WHERE play IS NULL ORDER BY seq LIMIT $1";
const char* const UnkeyedCount = "SELECT COUNT(*) FROM hall_games WHERE play IS NULL";
const char* const SetPlay =
    "UPDATE hall_games SET play = $2 WHERE id = $1 AND play IS NULL"
    " AND NOT EXISTS (SELECT 1 FROM hall_games other WHERE other.play = $2)";
const char* const MarkPlay = "UPDATE hall_games SET play = $2 WHERE id = $1 AND play IS NULL";
}  // namespace HallSql

const THallAddedColumn HallAddedColumns[2] = {{"play", "play TEXT"}, {"sea_date", "sea_date TEXT"}};

std::string PlaylessMark(const std::string& why, const std::string& id) { return why + ":" + id; }

#undef HALL_ENTRY_COLUMNS

const char* BoardName(THallBoard board) { return board == THallBoard::Full ? "full" : "slow"; }

std::optional<THallBoard> ParseBoard(const std::string& name) {
  if (name == "full") return THallBoard::Full;
  if (name == "slow") return THallBoard::Slow;
  return std::nullopt;
}

std::vector<std::string> HallSchema(const std::string& counterType, const std::string& bytesType) {
  // `seq` counts the games in the order they were taken: among equal scores the first
  // stays above. The id is the recording's SHA-256, `game` the game it holds and `play`
  // the play up to its name, so a game is taken once, in whichever file, and a play once
  // however its file goes on; `sea_date` is the date of a day's sea, NULL for a game of
  // the clock's seeds.
  const char* const statements[] = {
      "CREATE TABLE IF NOT EXISTS hall_games (\n"
      "  seq {counter} PRIMARY KEY,\n"
      "  id TEXT NOT NULL UNIQUE CHECK (length(id) = 64),\n"
      "  game TEXT NOT NULL UNIQUE,\n"
      "  board TEXT NOT NULL CHECK (board IN ('full', 'slow')),\n"
      "  score INTEGER NOT NULL CHECK (score BETWEEN 0 AND 65535),\n"
      "  name TEXT NOT NULL,\n"
      "  speed INTEGER NOT NULL CHECK (speed BETWEEN 50 AND 100),\n"
      "  frames BIGINT NOT NULL CHECK (frames > 0),\n"
      "  played_at BIGINT NOT NULL,\n"
      "  received_at BIGINT NOT NULL,\n"
      "  recording {bytes} NOT NULL,\n"
      "  play TEXT,\n"
      "  sea_date TEXT)",
      "CREATE INDEX IF NOT EXISTS hall_games_by_rank ON hall_games (board, score DESC, seq)",
      // The games of a day's sea, by the date (NULL for the others: hall/daily_board.h).
      "CREATE INDEX IF NOT EXISTS hall_games_by_day ON hall_games (sea_date, score DESC, seq)",
      // Entries kept before the hall knew plays have none until they are played again.
      "CREATE UNIQUE INDEX IF NOT EXISTS hall_games_by_play ON hall_games (play)",
  };
  std::vector<std::string> schema;
  for (const char* statement : statements) schema.push_back(WithWords(statement, counterType, bytesType));
  return schema;
}

bool IsPostgresAddress(const std::string& database) {
  for (const std::string_view scheme : PostgresSchemes) {
    if (database.rfind(scheme, 0) == 0) return true;
  }
  return false;
}

namespace {

// A PostgreSQL address taken apart: postgresql://USER:PASSWORD@HOSTS/DATABASE?PARAMETERS.
struct TAddressParts {
  std::string Scheme;                   // "postgresql://"
  std::string UserInfo;                 // "USER:PASSWORD", or empty
  std::string Hosts;                    // "host:port", several with commas, or empty
  std::string Path;                     // "/DATABASE", or empty
  std::vector<std::string> Parameters;  // "key=value" each
};

TAddressParts PartsOf(const std::string& address) {
  TAddressParts parts;
  const size_t afterScheme = address.find("://") + 3;
  parts.Scheme = address.substr(0, afterScheme);
  // The authority ends at the path or the parameters; its user and password, if any,
  // end at its last '@' (an '@' inside a password is written %40).
  const size_t authorityEnd = std::min(address.find_first_of("/?", afterScheme), address.size());
  const std::string authority = address.substr(afterScheme, authorityEnd - afterScheme);
  const size_t at = authority.rfind('@');
  if (at != std::string::npos) parts.UserInfo = authority.substr(0, at);
  parts.Hosts = at == std::string::npos ? authority : authority.substr(at + 1);
  const size_t query = std::min(address.find('?', authorityEnd), address.size());
  parts.Path = address.substr(authorityEnd, query - authorityEnd);
  for (size_t start = query + 1; start <= address.size();) {
    const size_t end = std::min(address.find('&', start), address.size());
    if (end > start) parts.Parameters.push_back(address.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// password, sslpassword ...
bool CarriesAPassword(const std::string& parameter) {
  return parameter.substr(0, parameter.find('=')).find("password") != std::string::npos;
}

}  // namespace

std::string DatabaseForShow(const std::string& database) {
  if (!IsPostgresAddress(database)) return database;
  const TAddressParts parts = PartsOf(database);
  std::string kept;
  for (const std::string& parameter : parts.Parameters) {
    if (!CarriesAPassword(parameter)) kept += (kept.empty() ? "?" : "&") + parameter;
  }
  // Neither the user nor the password: who connects is no business of a log.
  return parts.Scheme + parts.Hosts + parts.Path + kept;
}

std::string WithoutSecrets(std::string message, const std::string& database) {
  if (!IsPostgresAddress(database)) return message;
  const TAddressParts parts = PartsOf(database);
  std::vector<std::string> secrets;
  if (const size_t colon = parts.UserInfo.find(':'); colon != std::string::npos)
    secrets.push_back(parts.UserInfo.substr(colon + 1));
  for (const std::string& parameter : parts.Parameters) {
    if (CarriesAPassword(parameter) && parameter.find('=') != std::string::npos)
      secrets.push_back(parameter.substr(parameter.find('=') + 1));
  }
  for (const std::string& secret : secrets) {
    if (secret.empty()) continue;
    for (size_t at = message.find(secret); at != std::string::npos; at = message.find(secret, at + 3))
      message.replace(at, secret.size(), "***");
  }
  return message;
}

std::unique_ptr<THallStore> OpenHallStore(const std::string& database) {
  if (IsPostgresAddress(database)) return OpenPostgresHallStore(database);
  return OpenSqliteHallStore(database);
}
