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
  // The play up to its name going into the table (PlayKey): one play is one entry,
  // whatever came after its name in the file. Empty for an entry kept before the hall
  // knew plays, until the hall has played it again (see THallStore::Unkeyed).
  std::string Play;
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

// The database cannot be reached now (PostgreSQL stopped or gone from the network,
// SQLite's file held by another writer or out of room): nothing was changed, and the
// same request may well succeed a little later, so it is answered 503 with Retry-After.
class THallStoreUnavailable : public THallStoreError {
 public:
  using THallStoreError::THallStoreError;
};

class THallStore {
 public:
  virtual ~THallStore() = default;

  // Adds the entry and its recording in one transaction, all or nothing. False when a
  // game with that id, or that same game, is already there (nothing is changed then).
  // Sets `entry.Rank`.
  virtual bool Add(THallEntry& entry, const std::vector<uint8_t>& recording) = 0;
  // The id of the entry that has this id, holds this game or this play (empty: any
  // play), if any.
  virtual std::optional<std::string> Holding(const std::string& id, const std::string& game,
                                             const std::string& play = "") = 0;
  virtual std::optional<THallEntry> Find(const std::string& id) = 0;
  virtual std::optional<std::vector<uint8_t>> Recording(const std::string& id) = 0;
  // The best `limit` of a board, best first, ranked.
  virtual std::vector<THallEntry> Top(THallBoard board, int32_t limit) = 0;
  // The best `limit` of the board of the day's sea of `date`, best first, ranked.
  virtual std::vector<THallEntry> TopOfTheDay(const std::string& date, int32_t limit) = 0;
  // Moderation, from the machine only: false when there was no such game.
  virtual bool Remove(const std::string& id) = 0;
  // Asks the database the least it can answer; throws when it cannot.
  virtual void Ping() = 0;

  // Entries kept before the hall knew plays: their ids, oldest first, at most `limit`.
  virtual std::vector<std::string> Unkeyed(int32_t limit) = 0;
  virtual int64_t UnkeyedCount() = 0;
  // Gives an unkeyed entry its play. False when another entry holds that play already:
  // the entry is then marked as a copy of it (PlaylessMark), kept, and never asked
  // for again.
  virtual bool SetPlay(const std::string& id, const std::string& play) = 0;
  // An unkeyed entry that could not be played again: kept, marked, never asked for again.
  virtual void MarkUnplayable(const std::string& id, const std::string& why) = 0;
};

// `database` is a PostgreSQL connection string (postgresql://... or postgres://...) or
// else the path of an SQLite file, made with its folder when missing. Throws
// THallStoreError when it cannot be opened or written (a read-only file, a folder the
// hall may not write in), naming the file or folder and why; the message never holds a
// password.
std::unique_ptr<THallStore> OpenHallStore(const std::string& database);

bool IsPostgresAddress(const std::string& database);
// The database as it may be shown: a PostgreSQL address without its user and password
// (and without any password=... parameter); a path as it is.
std::string DatabaseForShow(const std::string& database);
// A message about the database with every password of its address blotted out. libpq's
// own messages name the host and the user, never the password; this is for the day one
// quotes the address.
std::string WithoutSecrets(std::string message, const std::string& database);

// What both stores are made of: the one table and its indexes, with the two words that
// differ between them (the key that counts up, and the type of bytes). A table made
// before the hall knew plays lacks the column `play`, and one made before the days'
// boards the column `sea_date`: each store adds the one missing (HallAddedColumns)
// between the table and the indexes, keeping every row.
std::vector<std::string> HallSchema(const std::string& counterType, const std::string& bytesType);
// The statement of HallSchema after which the added columns must be there.
constexpr size_t HallSchemaTable = 1;
struct THallAddedColumn {
  const char* Name;        // "play"
  const char* Definition;  // "play TEXT"
};
extern const THallAddedColumn HallAddedColumns[2];

// The `play` of an entry that can never be given a play of its own (a second file of
// one play kept before the hall knew plays, or one the game no longer plays): unique, so
// that it never meets a real play.
std::string PlaylessMark(const std::string& why, const std::string& id);

// The statements both stores run, the same text for both: parameters are $1, $2 ...,
// which SQLite takes as named parameters numbered in the order they first appear.
// An entry's columns come in the order of THallEntry: id, board, score, name, speed,
// frames, played_at, received_at.
namespace HallSql {
extern const char* const Insert;   // the entry's columns, then game, recording and play
extern const char* const Holding;  // id, game, play: the id
extern const char* const Find;     // id: the entry's columns, then its rank and its sea's date
extern const char* const Top;      // board, limit: the entries' columns, best first
extern const char* const Fetch;    // id: the recording
extern const char* const Remove;   // id
extern const char* const Ping;
extern const char* const Unkeyed;       // limit: ids
extern const char* const UnkeyedCount;  // the count
extern const char* const SetPlay;       // id, play: changes one row, or none when the play is held
extern const char* const MarkPlay;      // id, mark
}  // namespace HallSql

// Each store keeps a few connections and lends them to one thread at a time.
std::unique_ptr<THallStore> OpenSqliteHallStore(const std::string& path);
std::unique_ptr<THallStore> OpenPostgresHallStore(const std::string& address);
