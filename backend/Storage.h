// SQLite storage: a small pool of connections (one per serving thread at a time), WAL mode,
// schema version in PRAGMA user_version with ordered migrations, and a serialised writer:
// every write runs in one BEGIN IMMEDIATE transaction under the writer lock.
#pragma once

#include <sqlite3.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace backend {

struct DbError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A prepared statement borrowed from a connection's cache; reset when it goes away.
class Stmt {
 public:
  Stmt(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  Stmt(Stmt&& other) noexcept : db_(other.db_), stmt_(other.stmt_) { other.stmt_ = nullptr; }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  ~Stmt();

  Stmt& Bind(int index, std::int64_t value);
  Stmt& Bind(int index, int value) { return Bind(index, static_cast<std::int64_t>(value)); }
  Stmt& Bind(int index, std::string_view value);
  Stmt& Bind(int index, const char* value) { return Bind(index, std::string_view(value)); }
  Stmt& Bind(int index, const std::string& value) { return Bind(index, std::string_view(value)); }
  Stmt& BindBlob(int index, const std::vector<std::uint8_t>& value);
  Stmt& BindNull(int index);
  Stmt& Bind(int index, const std::optional<std::string>& value) {
    return value ? Bind(index, *value) : BindNull(index);
  }

  // Steps once: true when a row is available.
  bool Step();
  // Steps to the end (for statements without rows).
  void Run();

  std::int64_t Int(int column) const;
  std::string Text(int column) const;
  std::optional<std::string> OptText(int column) const;
  std::vector<std::uint8_t> Blob(int column) const;
  bool IsNull(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_;
};

class Connection {
 public:
  explicit Connection(sqlite3* db) : db_(db) {}
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // A cached prepared statement for `sql` (a constant text of the code, never a request value).
  Stmt Prepare(const char* sql);
  void Exec(const char* sql);
  // Runs a cached statement without values or rows ("BEGIN IMMEDIATE", "COMMIT").
  void Step(const char* sql);
  std::int64_t Changes() const { return sqlite3_changes64(db_); }
  std::int64_t LastInsertId() const { return sqlite3_last_insert_rowid(db_); }
  sqlite3* Raw() const { return db_; }

 private:
  sqlite3* db_;
  std::map<const char*, sqlite3_stmt*> cache_;
};

class Database {
 public:
  explicit Database(std::filesystem::path path) : path_(std::move(path)) {}
  ~Database();

  // Opens the first connection, switches to WAL, runs the migrations.
  bool Open(std::string* error);
  int SchemaVersion() const { return schemaVersion_; }
  static int LatestSchemaVersion();

  // Runs `work` in one BEGIN IMMEDIATE transaction (committed when it returns, rolled back
  // when it throws). Writers are serialised within the process; across processes SQLite's
  // lock with a busy timeout does the same.
  template <typename F>
  auto Write(F&& work) -> decltype(work(std::declval<Connection&>())) {
    Lease lease(*this);
    // A write starts from the latest data: the pinned read snapshot ends first, before the
    // wait for the writer lock (an open snapshot keeps checkpoints from finishing).
    lease.EndRead();
    std::lock_guard<std::mutex> writer(writeMutex_);
    Connection& c = *lease.connection;
    c.Step("BEGIN IMMEDIATE");
    try {
      if constexpr (std::is_void_v<decltype(work(c))>) {
        work(c);
        c.Step("COMMIT");
      } else {
        auto result = work(c);
        c.Step("COMMIT");
        return result;
      }
    } catch (...) {
      sqlite3_exec(c.Raw(), "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

  // Runs `work` on committed data. Without a pin each statement reads the latest commit; on
  // a pinned connection the reads until the next write or the pin's end share one read
  // transaction, so they see one snapshot and take SQLite's file locks once.
  template <typename F>
  auto Read(F&& work) -> decltype(work(std::declval<Connection&>())) {
    Lease lease(*this);
    lease.BeginRead();
    return work(*lease.connection);
  }

  // Pins one connection to this thread until Unpin: its Read and Write calls on the database
  // then use that connection (taken at the first call, given back by Unpin) instead of one
  // from the pool each, so a request takes the pool's lock once. False, pinning nothing,
  // when the thread already has a pin (of this database or another).
  bool PinThread();
  void UnpinThread();

 private:
  // The connection of one call: the thread's pinned one, or one from the pool.
  struct Lease {
    explicit Lease(Database& db);
    ~Lease();
    void BeginRead();  // opens the pinned read transaction, when pinned
    void EndRead();    // closes it
    Database& db;
    Connection* connection = nullptr;
    std::unique_ptr<Connection> pooled;
  };
  // What a thread has pinned: at most one database at a time.
  struct Pinned {
    Database* db = nullptr;
    std::unique_ptr<Connection> connection;
    bool reading = false;  // a read transaction is open on it
  };
  static Pinned& ThreadPin();
  std::unique_ptr<Connection> OpenConnection();
  std::unique_ptr<Connection> TakeConnection();
  void GiveConnection(std::unique_ptr<Connection> c);

  std::filesystem::path path_;
  std::mutex poolMutex_;
  std::vector<std::unique_ptr<Connection>> idle_;
  std::mutex writeMutex_;
  int schemaVersion_ = 0;
};

}  // namespace backend
