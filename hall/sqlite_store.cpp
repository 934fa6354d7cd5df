// The hall in one SQLite file. Write-ahead logging lets readers go on while a game is
// written, and a game is written in one transaction, synced before it is answered: a
// server killed in the middle of a write leaves the file as it was before that game.
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <string>

#include "hall/connection_pool.h"
#include "hall/daily_board.h"
#include "hall/hall_store.h"

namespace {

// How long a writer waits for another one before the request fails.
constexpr int32_t BusyTimeoutMs = 10'000;
constexpr size_t MostConnections = 16;

class TSqliteConnection {
 public:
  explicit TSqliteConnection(const std::string& path) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &FDb, flags, nullptr) != SQLITE_OK) {
      const std::string why = FDb ? sqlite3_errmsg(FDb) : "out of memory";
      sqlite3_close(FDb);
      throw THallStoreError("cannot open " + path + ": " + why);
    }
    sqlite3_busy_timeout(FDb, BusyTimeoutMs);
    Run("PRAGMA journal_mode = WAL");
    // Synced at every commit: a game answered as taken is on the disk.
    Run("PRAGMA synchronous = FULL");
  }
  ~TSqliteConnection() {
    for (auto& [sql, statement] : FStatements) sqlite3_finalize(statement);
    sqlite3_close(FDb);
  }
  TSqliteConnection(const TSqliteConnection&) = delete;
  TSqliteConnection& operator=(const TSqliteConnection&) = delete;

  void Fail(const std::string& what) const { throw THallStoreError(what + ": " + sqlite3_errmsg(FDb)); }

  // A statement without parameters or rows.
  void Run(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(FDb, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      const std::string why = error ? error : "failed";
      sqlite3_free(error);
      throw THallStoreError("the database refused a statement: " + why);
    }
  }

  // The prepared statement for `sql`, prepared once per connection, reset and cleared.
  sqlite3_stmt* Statement(const char* sql) {
    sqlite3_stmt*& statement = FStatements[sql];
    if (!statement && sqlite3_prepare_v2(FDb, sql, -1, &statement, nullptr) != SQLITE_OK) Fail("cannot prepare");
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return statement;
  }

  sqlite3* Db() const { return FDb; }

 private:
  sqlite3* FDb = nullptr;
  std::map<const char*, sqlite3_stmt*> FStatements;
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
      for (const std::string& statement : HallSchema("INTEGER", "BLOB")) connection->Run(statement);
      // The date of a day's sea, added in place to a table made before it.
      bool hasDate = false;
      {
        TQuery column(*connection, DailySql::HasColumn);
        hasDate = column.Step();
      }
      if (!hasDate) connection->Run(DailySql::AddColumn);
      connection->Run(DailySql::Index);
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
            .Bind(10, recording);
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

  std::optional<std::string> Holding(const std::string& id, const std::string& game) override {
    auto connection = FPool.Take();
    TQuery holding(*connection, HallSql::Holding);
    holding.Bind(1, id).Bind(2, game);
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

 private:
  TConnectionPool<TSqliteConnection> FPool;
};

}  // namespace

std::unique_ptr<THallStore> OpenSqliteHallStore(const std::string& path) {
  const std::filesystem::path file(path);
  std::error_code fault;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), fault);
  if (fault) throw THallStoreError("cannot make the folder of " + path + ": " + fault.message());
  return std::make_unique<TSqliteHallStore>(path);
}
