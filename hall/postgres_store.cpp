// The hall in PostgreSQL, through libpqxx: the same table and statements as SQLite's,
// prepared on every connection, a game written in one transaction. The address may hold
// a password; no message of this file ever shows it.
#include <pqxx/pqxx>
#include <string>
#include <type_traits>
#include <vector>

#include "hall/connection_pool.h"
#include "hall/daily_board.h"
#include "hall/hall_store.h"

namespace {

// The most connections handed to the pool, shared by every request of this store.
constexpr size_t MostConnections = 16;

struct TPostgresConnection {
  explicit TPostgresConnection(const std::string& address) : Connection(address) {
    // Every statement is prepared when a connection opens, so any connection the pool hands out
    // can run any of them; a connection that cannot prepare fails inside Open.
    Connection.prepare("insert", HallSql::Insert);
    Connection.prepare("holding", HallSql::Holding);
    Connection.prepare("find", HallSql::Find);
    Connection.prepare("top", HallSql::Top);
    Connection.prepare("fetch", HallSql::Fetch);
    Connection.prepare("remove", HallSql::Remove);
    Connection.prepare("ping", HallSql::Ping);
    Connection.prepare("unkeyed", HallSql::Unkeyed);
    Connection.prepare("unkeyed-count", HallSql::UnkeyedCount);
    Connection.prepare("set-play", HallSql::SetPlay);
    Connection.prepare("mark-play", HallSql::MarkPlay);
    Connection.prepare("day-date", DailySql::SetDate);
    Connection.prepare("day-top", DailySql::Top);
  }
  pqxx::connection Connection;
};

// Reads columns 0 to 7 in the order the shared statements give them; Find's rank and sea date,
// columns 8 and 9, are read by its caller.
THallEntry EntryFrom(const pqxx::row& row) {
  THallEntry entry;
  entry.Id = row[0].as<std::string>();
  // A board name that does not parse falls back to the full board rather than failing the row.
  entry.Board = ParseBoard(row[1].as<std::string>()).value_or(THallBoard::Full);
  entry.Score = row[2].as<int32_t>();
  entry.Name = row[3].as<std::string>();
  entry.Speed = row[4].as<int32_t>();
  entry.Frames = row[5].as<int64_t>();
  entry.PlayedAt = row[6].as<int64_t>();
  entry.ReceivedAt = row[7].as<int64_t>();
  return entry;
}

class TPostgresHallStore : public THallStore {
 public:
  explicit TPostgresHallStore(std::string address)
      : FAddress(std::move(address)), FPool([this] { return Open(); }, MostConnections) {
    // The schema is made before any statement is prepared: a table of an earlier hall
    // gains its columns `play` and `sea_date` first.
    try {
      // A connection outside the pool, closed at the end of this block, runs the whole schema in
      // one transaction.
      pqxx::connection connection(FAddress);
      pqxx::work work(connection);
      const std::vector<std::string> schema = HallSchema("BIGINT GENERATED ALWAYS AS IDENTITY", "BYTEA");
      for (size_t i = 0; i < schema.size(); ++i) {
        for (const THallAddedColumn& column : HallAddedColumns) {
          // The added columns run just before the statement at HallSchemaTable; IF NOT EXISTS
          // leaves a table that already has them as it is, so every start may run them again.
          if (i == HallSchemaTable)
            work.exec(std::string("ALTER TABLE hall_games ADD COLUMN IF NOT EXISTS ") + column.Definition);
        }
        work.exec(schema[i]);
      }
      work.commit();
    } catch (const pqxx::broken_connection& e) {
      // A server out of reach at start is reported as away, any other failure as an error, both
      // with the address passed through DatabaseForShow.
      throw THallStoreUnavailable("cannot connect to " + DatabaseForShow(FAddress) + ": " + Reason(e));
    } catch (const std::exception& e) {
      throw THallStoreError("cannot make the hall's table in " + DatabaseForShow(FAddress) + ": " + Reason(e));
    }
  }

  bool Add(THallEntry& entry, const std::vector<uint8_t>& recording) override {
    return Use([&](pqxx::connection& connection) {
      pqxx::work work(connection);
      const pqxx::result inserted =
          work.exec_prepared("insert", entry.Id, std::string(BoardName(entry.Board)), entry.Score, entry.Name,
                             entry.Speed, entry.Frames, entry.PlayedAt, entry.ReceivedAt, entry.Game,
                             pqxx::binarystring(recording.data(), recording.size()), entry.Play);
      // No affected row means the insert added nothing: then no date is written, no rank read, and
      // false is returned after the commit.
      const bool added = inserted.affected_rows() == 1;
      // Written in the same transaction as the game, so a failure here undoes the insert as well.
      if (added && !entry.SeaDate.empty()) work.exec_prepared("day-date", entry.Id, entry.SeaDate);
      if (added) {
        const pqxx::result found = work.exec_prepared("find", entry.Id);
        // Read inside the transaction, so the rank counts the row just inserted.
        if (!found.empty()) entry.Rank = found[0][8].as<int64_t>();
      }
      work.commit();
      return added;
    });
  }

  std::optional<std::string> Holding(const std::string& id, const std::string& game, const std::string& play) override {
    return Use([&](pqxx::connection& connection) -> std::optional<std::string> {
      // Read transactions: none of the lookups writes.
      pqxx::read_transaction work(connection);
      const pqxx::result found = work.exec_prepared("holding", id, game, play);
      if (found.empty()) return std::nullopt;
      return found[0][0].as<std::string>();
    });
  }

  std::optional<THallEntry> Find(const std::string& id) override {
    return Use([&](pqxx::connection& connection) -> std::optional<THallEntry> {
      pqxx::read_transaction work(connection);
      const pqxx::result found = work.exec_prepared("find", id);
      if (found.empty()) return std::nullopt;
      THallEntry entry = EntryFrom(found[0]);
      entry.Rank = found[0][8].as<int64_t>();
      // A null sea date leaves the field empty.
      if (!found[0][9].is_null()) entry.SeaDate = found[0][9].as<std::string>();
      return entry;
    });
  }

  std::optional<std::vector<uint8_t>> Recording(const std::string& id) override {
    return Use([&](pqxx::connection& connection) -> std::optional<std::vector<uint8_t>> {
      pqxx::read_transaction work(connection);
      const pqxx::result found = work.exec_prepared("fetch", id);
      if (found.empty()) return std::nullopt;
      // binarystring unescapes the bytea column; its bytes are copied into a new vector.
      const pqxx::binarystring bytes(found[0][0]);
      return std::vector<uint8_t>(bytes.data(), bytes.data() + bytes.size());
    });
  }

  std::vector<THallEntry> Top(THallBoard board, int32_t limit) override {
    return Use([&](pqxx::connection& connection) {
      pqxx::read_transaction work(connection);
      std::vector<THallEntry> entries;
      for (const pqxx::row& row : work.exec_prepared("top", std::string(BoardName(board)), limit)) {
        entries.push_back(EntryFrom(row));
        // Ranks are positions in the returned rows, 1 for the first; unlike Find's, they are not
        // read from the database.
        entries.back().Rank = int64_t(entries.size());
      }
      return entries;
    });
  }

  std::vector<THallEntry> TopOfTheDay(const std::string& date, int32_t limit) override {
    return Use([&](pqxx::connection& connection) {
      pqxx::read_transaction work(connection);
      std::vector<THallEntry> entries;
      for (const pqxx::row& row : work.exec_prepared("day-top", date, limit)) {
        entries.push_back(EntryFrom(row));
        // The rows carry no date of their own, so each gets the date asked for.
        entries.back().SeaDate = date;
        entries.back().Rank = int64_t(entries.size());
      }
      return entries;
    });
  }

  bool Remove(const std::string& id) override {
    return Use([&](pqxx::connection& connection) {
      pqxx::work work(connection);
      // True only when one row went; an id the table does not hold gives false.
      const bool removed = work.exec_prepared("remove", id).affected_rows() == 1;
      work.commit();
      return removed;
    });
  }

  void Ping() override {
    Use([](pqxx::connection& connection) {
      pqxx::read_transaction work(connection);
      work.exec_prepared("ping");
      return 0;
    });
  }

  std::vector<std::string> Unkeyed(int32_t limit) override {
    return Use([&](pqxx::connection& connection) {
      pqxx::read_transaction work(connection);
      std::vector<std::string> ids;
      for (const pqxx::row& row : work.exec_prepared("unkeyed", limit)) ids.push_back(row[0].as<std::string>());
      return ids;
    });
  }

  int64_t UnkeyedCount() override {
    return Use([](pqxx::connection& connection) {
      pqxx::read_transaction work(connection);
      return work.exec_prepared("unkeyed-count")[0][0].as<int64_t>();
    });
  }

  bool SetPlay(const std::string& id, const std::string& play) override {
    return Use([&](pqxx::connection& connection) {
      pqxx::work work(connection);
      const bool set = work.exec_prepared("set-play", id, play).affected_rows() == 1;
      // With no row set, the entry is marked as a copy in the same transaction, with a mark built
      // from the reason and the id.
      if (!set) work.exec_prepared("mark-play", id, PlaylessMark("copy", id));
      work.commit();
      return set;
    });
  }

  void MarkUnplayable(const std::string& id, const std::string& why) override {
    Use([&](pqxx::connection& connection) {
      pqxx::work work(connection);
      work.exec_prepared("mark-play", id, PlaylessMark(why, id));
      work.commit();
      return 0;
    });
  }

 private:
  // libpq's messages end with a line break; the hall's lines are its own.
  std::string Reason(const std::exception& e) const {
    // Passed through WithoutSecrets with the address, so that a password inside it is not
    // repeated.
    std::string reason = WithoutSecrets(e.what(), FAddress);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
    // Inner breaks and tabs become spaces: a message of two lines stays one line of the log.
    for (char& c : reason) c = c == '\n' || c == '\t' ? ' ' : c;
    return reason;
  }

  // A server that cannot be reached now is away, not wrong: asked again later it may
  // answer (a PostgreSQL started again, the network back).
  std::unique_ptr<TPostgresConnection> Open() {
    try {
      return std::make_unique<TPostgresConnection>(FAddress);
    } catch (const pqxx::broken_connection& e) {
      throw THallStoreUnavailable("cannot connect to " + DatabaseForShow(FAddress) + ": " + Reason(e));
    } catch (const std::exception& e) {
      // Other failures, such as a statement that cannot be prepared, are errors of the request,
      // not an absence.
      throw THallStoreError("cannot connect to " + DatabaseForShow(FAddress) + ": " + Reason(e));
    }
  }

  // Runs `work` on a connection of the pool. A transaction that fails is undone by
  // libpqxx; a connection that broke is dropped with every idle one (a server that went
  // away took them all), and the work is tried once more on a new connection: a broken
  // connection never committed anything (a commit cut off is in doubt, and said so). A
  // database that cannot be reached fails the request as away for now.
  template <typename TWork>
  std::invoke_result_t<TWork, pqxx::connection&> Use(TWork work) {
    // Two attempts at most: the first break drops the connections and loops; on the second,
    // attempt is 2, and the loss is thrown.
    for (int32_t attempt = 1;; ++attempt) {
      // Taken outside the try: a connection that cannot be opened fails with Open's own exception
      // and is not retried here.
      auto connection = FPool.Take();
      try {
        return work(connection->Connection);
      } catch (const pqxx::broken_connection& e) {
        connection.Drop();
        FPool.DropIdle();
        if (attempt < 2) continue;
        throw THallStoreUnavailable("lost the database: " + Reason(e));
      } catch (const pqxx::in_doubt_error& e) {
        connection.Drop();
        FPool.DropIdle();
        // A commit in doubt is never retried, since the game may already be kept.
        throw THallStoreUnavailable("lost the database during a commit: " + Reason(e));
      } catch (const THallStoreError&) {
        // The store's own errors raised inside the work pass as they are, not wrapped as a
        // refusal.
        throw;
      } catch (const std::exception& e) {
        // Any other failure is the request's own and is not retried.
        throw THallStoreError("the database refused: " + Reason(e));
      }
    }
  }

  std::string FAddress;
  // Declared after FAddress, so the address is set before the pool, whose factory calls Open with
  // it, is built.
  TConnectionPool<TPostgresConnection> FPool;
};

}  // namespace

std::unique_ptr<THallStore> OpenPostgresHallStore(const std::string& address) {
  return std::make_unique<TPostgresHallStore>(address);
}
