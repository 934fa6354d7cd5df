// The hall in one SQLite file. Write-ahead logging lets readers go on while a game is
// written, and a game is written in one transaction, synced before it is answered: a
// server killed in the middle of a write leaves the file as it was before that game.
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "hall/connection_pool.h"
#include "hall/daily_board.h"
#include "hall/hall_store.h"

namespace {

// How long a writer waits for another one before the request fails.
constexpr int32_t BusyTimeoutMs = 10'000;
constexpr size_t MostConnections = 16;

// A fault of SQLite's that passes: another writer holds the file past the wait, the disk
// is full, the file could not be read or written this once. Told as the database being
// away for now; every other fault is the request's own.
bool Passing(int code) {
  switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PROTOCOL: return true;
    default: return false;
  }
}

[[noreturn]] void Throw(int code, const std::string& message) {
  if (Passing(code)) throw THallStoreUnavailable(message);
  throw THallStoreError(message);
}

struct TCloseDatabase {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct TFinalize {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

class TSqliteConnection {
 public:
  explicit TSqliteConnection(const std::string& path) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    FDb.reset(db);
    if (opened != SQLITE_OK) Throw(opened, "cannot open " + path + ": " + (FDb ? sqlite3_errmsg(db) : "out of memory"));
    // SQLite opens a file it may not write for reading only, and says nothing: every
    // game would then fail to be kept.
    if (sqlite3_db_readonly(FDb.get(), "main") == 1)
      throw THallStoreError("cannot write to " + path + ": the file is read-only to this user");
    sqlite3_busy_timeout(FDb.get(), BusyTimeoutMs);
    Run("PRAGMA journal_mode = WAL");
    // Synced at every commit: a game answered as taken is on the disk.
    Run("PRAGMA synchronous = FULL");
  }
  TSqliteConnection(const TSqliteConnection&) = delete;
  TSqliteConnection& operator=(const TSqliteConnection&) = delete;

  [[noreturn]] void Fail(const std::string& what) const {
    Throw(sqlite3_extended_errcode(FDb.get()), what + ": " + sqlite3_errmsg(FDb.get()));
  }

  // A statement without parameters or rows.
  void Run(const std::string& sql) {
    char* error = nullptr;
    const int result = sqlite3_exec(FDb.get(), sql.c_str(), nullptr, nullptr, &error);
    if (result != SQLITE_OK) {
      const std::string why = error ? error : "failed";
      sqlite3_free(error);
      Throw(result, "the database refused a statement: " + why);
    }
  }

  // The prepared statement for `sql`, prepared once per connection, reset and cleared.
  sqlite3_stmt* Statement(const char* sql) {
    auto& statement = FStatements[sql];
    if (!statement) {
      sqlite3_stmt* prepared = nullptr;
      const int result = sqlite3_prepare_v2(FDb.get(), sql, -1, &prepared, nullptr);
      statement.reset(prepared);
      if (result != SQLITE_OK) Fail("cannot prepare");
    }
    sqlite3_reset(statement.get());
    sqlite3_clear_bindings(statement.get());
    return statement.get();
  }

  sqlite3* Db() const { return FDb.get(); }

 private:
  // Declared first, closed last: the statements are finalized before their database.
  std::unique_ptr<sqlite3, TCloseDatabase> FDb;
  std::map<const char*, std::unique_ptr<sqlite3_stmt, TFinalize>> FStatements;
};

// One statement's run: parameters bound by their names ($1, $2 ...), rows stepped.
class TQuery {
 public:
  TQuery(TSqliteConnection& connection, const char* sql)
      : FConnection(connection), FStatement(connection.Statement(sql)) {}
  ~TQuery() { sqlite3_reset(FStatement); }
  TQuery(const TQuery&) = delete;
  TQuery& operator=(const TQuery&) = delete;

  TQuery& Bind(int32_t number, const std::string& text) {
    Check(sqlite3_bind_text(FStatement, Index(number), text.data(), int(text.size()), SQLITE_TRANSIENT));
    return *this;
  }
  TQuery& Bind(int32_t number, int64_t value) {
    Check(sqlite3_bind_int64(FStatement, Index(number), value));
    return *this;
  }
  TQuery& Bind(int32_t number, const std::vector<uint8_t>& bytes) {
    Check(sqlite3_bind_blob64(FStatement, Index(number), bytes.data(), bytes.size(), SQLITE_TRANSIENT));
    return *this;
  }
  // True while there is a row.
  bool Step() {
    const int result = sqlite3_step(FStatement);
    if (result == SQLITE_ROW) return true;
    if (result != SQLITE_DONE) FConnection.Fail("the database failed");
    return false;
  }
  int64_t Integer(int32_t column) const { return sqlite3_column_int64(FStatement, column); }
  std::string Text(int32_t column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStatement, column));
    return text ? std::string(text, size_t(sqlite3_column_bytes(FStatement, column))) : std::string();
  }
  std::vector<uint8_t> Bytes(int32_t column) const {
    const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(FStatement, column));
    return bytes ? std::vector<uint8_t>(bytes, bytes + sqlite3_column_bytes(FStatement, column))
                 : std::vector<uint8_t>();
  }
  int32_t Changes() const { return sqlite3_changes(FConnection.Db()); }

 private:
  int Index(int32_t number) const {
    const int index = sqlite3_bind_parameter_index(FStatement, ("$" + std::to_string(number)).c_str());
    if (index == 0) throw THallStoreError("a statement without parameter $" + std::to_string(number));
    return index;
  }
  void Check(int result) const {
    if (result != SQLITE_OK) FConnection.Fail("cannot bind a parameter");
  }
  TSqliteConnection& FConnection;
  sqlite3_stmt* FStatement;
};

THallEntry EntryFrom(const TQuery& row) {
  THallEntry entry;
  entry.Id = row.Text(0);
  entry.Board = ParseBoard(row.Text(1)).value_or(THallBoard::Full);
  entry.Score = int32_t(row.Integer(2));
  entry.Name = row.Text(3);
  entry.Speed = int32_t(row.Integer(4));
  entry.Frames = row.Integer(5);
  entry.PlayedAt = row.Integer(6);
  entry.ReceivedAt = row.Integer(7);
  return entry;
}

class TSqliteHallStore : public THallStore {
 public:
  explicit TSqliteHallStore(const std::string& path)
      : FPool([path] { return std::make_unique<TSqliteConnection>(path); }, MostConnections) {
    auto connection = FPool.Take();
    connection->Run("BEGIN IMMEDIATE");
    try {
      const std::vector<std::string> schema = HallSchema("INTEGER", "BLOB");
      for (size_t i = 0; i < schema.size(); ++i) {
        for (const THallAddedColumn& column : HallAddedColumns) {
          if (i == HallSchemaTable && !HasColumn(*connection, column.Name))
            connection->Run(std::string("ALTER TABLE hall_games ADD COLUMN ") + column.Definition);
        }
        connection->Run(schema[i]);
      }
      connection->Run("COMMIT");
    } catch (...) {
      connection->Run("ROLLBACK");
      throw;
    }
  }

  bool Add(THallEntry& entry, const std::vector<uint8_t>& recording) override {
    auto connection = FPool.Take();
    // Immediate: the write lock is taken at once, so that two writers never meet half
    // way and one of them fail.
    connection->Run("BEGIN IMMEDIATE");
    try {
      bool added = false;
      {
        TQuery insert(*connection, HallSql::Insert);
        insert.Bind(1, entry.Id)
            .Bind(2, std::string(BoardName(entry.Board)))
            .Bind(3, int64_t(entry.Score))
            .Bind(4, entry.Name)
            .Bind(5, int64_t(entry.Speed))
            .Bind(6, entry.Frames)
            .Bind(7, entry.PlayedAt)
            .Bind(8, entry.ReceivedAt)
            .Bind(9, entry.Game)
            .Bind(10, recording)
            .Bind(11, entry.Play);
        insert.Step();
        added = insert.Changes() == 1;
      }
      if (added && !entry.SeaDate.empty()) {
        TQuery date(*connection, DailySql::SetDate);
        date.Bind(1, entry.Id).Bind(2, entry.SeaDate);
        date.Step();
      }
      if (added) {
        TQuery find(*connection, HallSql::Find);
        find.Bind(1, entry.Id);
        if (find.Step()) entry.Rank = find.Integer(8);
      }
      connection->Run("COMMIT");
      return added;
    } catch (...) {
      // The transaction is undone whole; a connection that cannot even do that is
      // closed, which undoes it as well.
      try {
        connection->Run("ROLLBACK");
      } catch (const THallStoreError&) {
        connection.Drop();
      }
      throw;
    }
  }

  std::optional<std::string> Holding(const std::string& id, const std::string& game, const std::string& play) override {
    auto connection = FPool.Take();
    TQuery holding(*connection, HallSql::Holding);
    holding.Bind(1, id).Bind(2, game).Bind(3, play);
    if (!holding.Step()) return std::nullopt;
    return holding.Text(0);
  }

  std::optional<THallEntry> Find(const std::string& id) override {
    auto connection = FPool.Take();
    TQuery find(*connection, HallSql::Find);
    find.Bind(1, id);
    if (!find.Step()) return std::nullopt;
    THallEntry entry = EntryFrom(find);
    entry.Rank = find.Integer(8);
    entry.SeaDate = find.Text(9);
    return entry;
  }

  std::optional<std::vector<uint8_t>> Recording(const std::string& id) override {
    auto connection = FPool.Take();
    TQuery fetch(*connection, HallSql::Fetch);
    fetch.Bind(1, id);
    if (!fetch.Step()) return std::nullopt;
    return fetch.Bytes(0);
  }

  std::vector<THallEntry> Top(THallBoard board, int32_t limit) override {
    auto connection = FPool.Take();
    TQuery top(*connection, HallSql::Top);
    top.Bind(1, std::string(BoardName(board))).Bind(2, int64_t(limit));
    std::vector<THallEntry> entries;
    while (top.Step()) {
      entries.push_back(EntryFrom(top));
      entries.back().Rank = int64_t(entries.size());
    }
    return entries;
  }

  std::vector<THallEntry> TopOfTheDay(const std::string& date, int32_t limit) override {
    auto connection = FPool.Take();
    TQuery top(*connection, DailySql::Top);
    top.Bind(1, date).Bind(2, int64_t(limit));
    std::vector<THallEntry> entries;
    while (top.Step()) {
      entries.push_back(EntryFrom(top));
      entries.back().SeaDate = date;
      entries.back().Rank = int64_t(entries.size());
    }
    return entries;
  }

  bool Remove(const std::string& id) override {
    auto connection = FPool.Take();
    TQuery remove(*connection, HallSql::Remove);
    remove.Bind(1, id);
    remove.Step();
    return remove.Changes() == 1;
  }

  void Ping() override {
    auto connection = FPool.Take();
    TQuery ping(*connection, HallSql::Ping);
    ping.Step();
  }

  std::vector<std::string> Unkeyed(int32_t limit) override {
    auto connection = FPool.Take();
    TQuery unkeyed(*connection, HallSql::Unkeyed);
    unkeyed.Bind(1, int64_t(limit));
    std::vector<std::string> ids;
    while (unkeyed.Step()) ids.push_back(unkeyed.Text(0));
    return ids;
  }

  int64_t UnkeyedCount() override {
    auto connection = FPool.Take();
    TQuery count(*connection, HallSql::UnkeyedCount);
    return count.Step() ? count.Integer(0) : 0;
  }

  bool SetPlay(const std::string& id, const std::string& play) override {
    auto connection = FPool.Take();
    {
      TQuery set(*connection, HallSql::SetPlay);
      set.Bind(1, id).Bind(2, play);
      set.Step();
      if (set.Changes() == 1) return true;
    }
    TQuery mark(*connection, HallSql::MarkPlay);
    mark.Bind(1, id).Bind(2, PlaylessMark("copy", id));
    mark.Step();
    return false;
  }

  void MarkUnplayable(const std::string& id, const std::string& why) override {
    auto connection = FPool.Take();
    TQuery mark(*connection, HallSql::MarkPlay);
    mark.Bind(1, id).Bind(2, PlaylessMark(why, id));
    mark.Step();
  }

 private:
  static bool HasColumn(TSqliteConnection& connection, const std::string& column) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(connection.Db(), "PRAGMA table_info(hall_games)", -1, &raw, nullptr) != SQLITE_OK)
      connection.Fail("cannot read the table's columns");
    const std::unique_ptr<sqlite3_stmt, TFinalize> info(raw);
    while (sqlite3_step(raw) == SQLITE_ROW) {
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(raw, 1));
      if (name && column == name) return true;
    }
    return false;
  }

  TConnectionPool<TSqliteConnection> FPool;
};

}  // namespace

std::unique_ptr<THallStore> OpenSqliteHallStore(const std::string& path) {
  const std::filesystem::path file(path);
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  std::error_code fault;
  std::filesystem::create_directories(folder, fault);
  if (fault)
    throw THallStoreError("cannot make the folder " + folder.string() + " for " + path + ": " + fault.message());
  // SQLite writes its journal beside the file: a folder the hall may not write in keeps
  // every game out even when the file itself may be written. Said here, with its path,
  // rather than as SQLite's "unable to open database file".
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    throw THallStoreError("cannot write in the folder " + folder.string() + ", where " + path +
                          " and its journal are kept: " + std::strerror(errno));
  }
  if (std::filesystem::exists(file, fault) && ::access(path.c_str(), R_OK | W_OK) != 0)
    throw THallStoreError("cannot write to " + path + ": " + std::strerror(errno));
  return std::make_unique<TSqliteHallStore>(path);
}
