// Where the hall keeps its games: SQLite in one file by default, or PostgreSQL for a
// shared site. Both hold the same one table, and both are asked the same things, each
// with its parameters bound apart from the SQL, so that nothing a player sends ever
// becomes part of a statement. Every method may be called from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The boards: games at full speed, and games played slower, which are ranked apart.
enum class THallBoard { Full, Slow };
const char* BoardName(THallBoard board);
std::optional<THallBoard> ParseBoard(const std::string& name);

// A game in the hall. The facts come from the hall's own replay of the recording, never
// from the one who sent it; the id is the SHA-256 of the recording's bytes.
struct THallEntry {
  std::string Id;
  // The game itself, whatever file holds it (GameKey): the same game sent again in a
  // file changed where the game does not look (the time of play, a LagCount) is the
  // same game.
  std::string Game;
  THallBoard Board = THallBoard::Full;
  int32_t Score = 0;
  std::string Name;
  int32_t Speed = 100;
  int64_t Frames = 0;
  // When play began, as the recording says (seconds since 1970): the player's clock.
  int64_t PlayedAt = 0;
  // When the hall took it, by the hall's clock.
  int64_t ReceivedAt = 0;
  // The date of the day's sea it is a game of ("2026-12-17", hall/daily_board.h); empty
  // for a game of the clock's seeds.
  std::string SeaDate;
  // Its place on its board, from 1: by score, and among equal scores the one that came
  // first stays above, as in the game's own table.
  int64_t Rank = 0;
};

// A fault of the database itself (gone, full, refused): the request fails, the hall goes
// on.
class THallStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class THallStore {
 public:
  virtual ~THallStore() = default;

  // Adds the entry and its recording in one transaction, all or nothing. False when a
  // game with that id, or that same game, is already there (nothing is changed then).
  // Sets `entry.Rank`.
  virtual bool Add(THallEntry& entry, const std::vector<uint8_t>& recording) = 0;
  // The id of the entry that has this id or holds this game, if any.
  virtual std::optional<std::string> Holding(const std::string& id, const std::string& game) = 0;
  virtual std::optional<THallEntry> Find(const std::string& id) = 0;
  virtual std::optional<std::vector<uint8_t>> Recording(const std::string& id) = 0;
  // The best `limit` of a board, best first, ranked.
  virtual std::vector<THallEntry> Top(THallBoard board, int32_t limit) = 0;
  // The best `limit` of the board of the day's sea of `date`, best first, ranked.
  virtual std::vector<THallEntry> TopOfTheDay(const std::string& date, int32_t limit) = 0;
  // Moderation, from the machine only: false when there was no such game.
  virtual bool Remove(const std::string& id) = 0;
};

// `database` is a PostgreSQL connection string (postgresql://... or postgres://...) or
// else the path of an SQLite file, made with its folder when missing. Throws
// THallStoreError when it cannot be opened; the message never holds a password.
std::unique_ptr<THallStore> OpenHallStore(const std::string& database);

bool IsPostgresAddress(const std::string& database);
// The database as it may be shown: a PostgreSQL address without its user and password
// (and without any password=... parameter); a path as it is.
std::string DatabaseForShow(const std::string& database);
// A message about the database with every password of its address blotted out. libpq's
// own messages name the host and the user, never the password; this is for the day one
// quotes the address.
std::string WithoutSecrets(std::string message, const std::string& database);

// What both stores are made of: the one table and its index, with the two words that
// differ between them (the key that counts up, and the type of bytes).
std::vector<std::string> HallSchema(const std::string& counterType, const std::string& bytesType);

// The statements both stores run, the same text for both: parameters are $1, $2 ...,
// which SQLite takes as named parameters numbered in the order they first appear.
// An entry's columns come in the order of THallEntry: id, board, score, name, speed,
// frames, played_at, received_at.
namespace HallSql {
extern const char* const Insert;   // the entry's columns, then game and recording
extern const char* const Holding;  // id, game: the id
extern const char* const Find;     // id: the entry's columns, then its rank and its sea's date
extern const char* const Top;      // board, limit: the entries' columns, best first
extern const char* const Fetch;    // id: the recording
extern const char* const Remove;   // id
}  // namespace HallSql

// Each store keeps a few connections and lends them to one thread at a time.
std::unique_ptr<THallStore> OpenSqliteHallStore(const std::string& path);
std::unique_ptr<THallStore> OpenPostgresHallStore(const std::string& address);
