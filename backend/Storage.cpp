/*
 * Runs SQLite behind RAII wrappers: Database::Open migrates the file on one connection and puts it
 * in the idle pool, and later calls borrow a connection through a Lease. A Lease uses the thread's
 * pinned connection if there is one, otherwise one from the pool. Statements are compiled once per
 * connection and lent out as Stmt objects that reset themselves. The pool is guarded by
 * poolMutex_, while the pin is thread-local and needs no lock. SQLite errors surface as DbError,
 * which Open turns into false and a message.
 */
#include "backend/Storage.h"

namespace backend {

namespace {

// sqlite3_errmsg describes the latest call on the connection, so Fail has to run before any other
// call on it.
[[noreturn]] void Fail(sqlite3* db, const char* what) {
  throw DbError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

// Ordered migrations: entry i brings the schema from version i to version i + 1.
const std::vector<const char*>& SqliteMigrations() {
  // The list's length is the latest schema version. Append new entries at the end: a database
  // already at version 1 skips entry 0, so an edit there would reach new files only.
  static const std::vector<const char*> migrations = {
      // 1: the first schema.
      R"sql(
CREATE TABLE users(
  id INTEGER PRIMARY KEY,
  address TEXT NOT NULL UNIQUE,
  mnemonic_hash TEXT NOT NULL UNIQUE,
  private_key BLOB NOT NULL,
  gid INTEGER NOT NULL,
  country TEXT NOT NULL,
  timezone TEXT NOT NULL,
  name TEXT NOT NULL,
  email TEXT UNIQUE,
  avatar TEXT NOT NULL,
  using_tolvan INTEGER,
  created_at INTEGER NOT NULL);
CREATE TABLE sessions(
  token_hash TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id),
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL);
CREATE INDEX sessions_user ON sessions(user_id);
CREATE TABLE balances(
  user_id INTEGER NOT NULL REFERENCES users(id),
  asset TEXT NOT NULL,
  free INTEGER NOT NULL DEFAULT 0 CHECK(free >= 0),
  freeze INTEGER NOT NULL DEFAULT 0 CHECK(freeze >= 0),
  PRIMARY KEY(user_id, asset)) WITHOUT ROWID;
CREATE TABLE wallet_balances(
  user_id INTEGER NOT NULL REFERENCES users(id),
  asset TEXT NOT NULL,
  amount INTEGER NOT NULL DEFAULT 0 CHECK(amount >= 0),
  update_time INTEGER NOT NULL,
  PRIMARY KEY(user_id, asset)) WITHOUT ROWID;
CREATE TABLE ledger(
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id),
  account TEXT NOT NULL,
  asset TEXT NOT NULL,
  delta INTEGER NOT NULL,
  kind TEXT NOT NULL,
  ref TEXT NOT NULL,
  time INTEGER NOT NULL);
CREATE INDEX ledger_user ON ledger(user_id, account, asset);
CREATE TABLE tolvans(
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id),
  name TEXT NOT NULL,
  level INTEGER NOT NULL,
  quality INTEGER NOT NULL,
  category INTEGER NOT NULL,
  type INTEGER NOT NULL,
  image TEXT NOT NULL,
  description TEXT NOT NULL,
  balance INTEGER NOT NULL,
  nft_id INTEGER NOT NULL,
  token_address TEXT UNIQUE,
  token_id INTEGER NOT NULL,
  mint_time INTEGER NOT NULL,
  eff_min INTEGER NOT NULL,
  eff_max INTEGER NOT NULL,
  health INTEGER NOT NULL,
  health_start INTEGER NOT NULL,
  stamina_max INTEGER NOT NULL,
  stamina_left INTEGER NOT NULL CHECK(stamina_left >= 0),
  stamina_day INTEGER NOT NULL,
  avatar TEXT NOT NULL,
  create_time INTEGER NOT NULL);
CREATE INDEX tolvans_user ON tolvans(user_id);
CREATE TABLE orders(
  order_id TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id),
  product_id TEXT NOT NULL,
  price INTEGER NOT NULL,
  currency TEXT NOT NULL,
  quantity INTEGER NOT NULL,
  status INTEGER NOT NULL,
  properties TEXT NOT NULL,
  fee INTEGER NOT NULL,
  tolvan_id INTEGER NOT NULL,
  create_time INTEGER NOT NULL,
  update_time INTEGER NOT NULL);
CREATE INDEX orders_user_product ON orders(user_id, product_id, create_time);
CREATE TABLE task_records(
  record_id TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id),
  task_id INTEGER NOT NULL,
  cycle INTEGER NOT NULL,
  sub_id INTEGER NOT NULL,
  progress INTEGER NOT NULL,
  status INTEGER NOT NULL,
  update_time INTEGER NOT NULL,
  UNIQUE(user_id, task_id, cycle, sub_id));
CREATE TABLE withdrawals(
  seq INTEGER PRIMARY KEY,
  withdraw_id TEXT NOT NULL UNIQUE,
  user_id INTEGER NOT NULL REFERENCES users(id),
  asset TEXT NOT NULL,
  amount INTEGER NOT NULL,
  fee INTEGER NOT NULL,
  status INTEGER NOT NULL,
  unread INTEGER NOT NULL,
  time INTEGER NOT NULL,
  description TEXT NOT NULL);
CREATE INDEX withdrawals_user ON withdrawals(user_id);
CREATE TABLE verify_codes(
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id),
  email TEXT NOT NULL,
  type TEXT NOT NULL,
  code TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0,
  used INTEGER NOT NULL DEFAULT 0);
CREATE INDEX verify_codes_user ON verify_codes(user_id, type, created_at);
)sql",
  };
  return migrations;
}

}  // namespace

// The handle stays in the connection's cache, so it must go back reset: SQLite refuses to bind to
// a statement in mid-run, and an unfinished SELECT holds its read lock. A moved-from Stmt has a
// null handle and does nothing.
Stmt::~Stmt() {
  if (stmt_) {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
}

Stmt& Stmt::Bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) Fail(db_, "bind");
  return *this;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's string may die before Step.
// Parameter indexes start at 1, while the column indexes of the readers start at 0.
Stmt& Stmt::Bind(int index, std::string_view value) {
  if (sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK)
    Fail(db_, "bind");
  return *this;
}

Stmt& Stmt::BindBlob(int index, const std::vector<std::uint8_t>& value) {
  if (sqlite3_bind_blob64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT) != SQLITE_OK)
    Fail(db_, "bind");
  return *this;
}

Stmt& Stmt::BindNull(int index) {
  if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) Fail(db_, "bind");
  return *this;
}

// Whatever is neither a row nor the end throws, including a failed CHECK or UNIQUE constraint and
// a lock still held after the busy timeout.
bool Stmt::Step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  Fail(db_, "step");
}

void Stmt::Run() {
  while (Step()) {
  }
}

std::int64_t Stmt::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

// The text is fetched before its byte count, because fetching may convert the value and change its
// length. NULL reads as an empty string; OptText keeps the two apart.
std::string Stmt::Text(int column) const {
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
              : std::string();
}

std::optional<std::string> Stmt::OptText(int column) const {
  // The type is asked before the text is read, since SQLite leaves sqlite3_column_type undefined
  // after a conversion.
  if (IsNull(column)) return std::nullopt;
  return Text(column);
}

std::vector<std::uint8_t> Stmt::Blob(int column) const {
  const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
  int n = sqlite3_column_bytes(stmt_, column);
  // SQLite returns a null pointer for a zero-length blob too, so NULL and an empty blob both give
  // an empty vector.
  return data ? std::vector<std::uint8_t>(data, data + n) : std::vector<std::uint8_t>();
}

bool Stmt::IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

Connection::~Connection() {
  // Statements are finalized first: sqlite3_close_v2 would otherwise keep the connection alive
  // until the last of them is gone.
  for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
  sqlite3_close_v2(db_);
}

// The cache is keyed by the pointer, not the text, so `sql` must stay valid and unchanged as long
// as the connection lives; a reused buffer would fetch the old statement. Two live Stmts for the
// same pointer share one handle and would disturb each other's position.
Stmt Connection::Prepare(const char* sql) {
  auto it = cache_.find(sql);
  if (it == cache_.end()) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) Fail(db_, "prepare");
    it = cache_.emplace(sql, stmt).first;
  }
  return Stmt(db_, it->second);
}

// Runs every statement in the text, as the migrations need, whereas Prepare compiles just the
// first. Nothing is cached, so temporary strings are fine here.
void Connection::Exec(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message ? message : "error";
    sqlite3_free(message);
    throw DbError(std::string("exec: ") + text);
  }
}

void Connection::Step(const char* sql) {
  Prepare(sql).Run();
}

Database::~Database() = default;

int Database::LatestSchemaVersion() { return static_cast<int>(SqliteMigrations().size()); }

std::unique_ptr<Connection> Database::OpenConnection() {
  // SQLite's memory statistics take one process-wide lock on every allocation of every
  // connection; nothing reads them. Only possible before SQLite's first use in the process
  // (else SQLITE_MISUSE, and the statistics stay on).
  static const int noMemoryStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  (void)noMemoryStatistics;
  sqlite3* db = nullptr;
  // NOMUTEX turns off SQLite's own locking of the connection, so two threads must not use it at
  // once; the pool and the pins hand it to one at a time.
  int rc = sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open can still leave a handle. Its message is copied before the handle is closed,
    // because the text belongs to it.
    std::string message = db ? sqlite3_errmsg(db) : "cannot open";
    sqlite3_close_v2(db);
    throw DbError("open " + path_.string() + ": " + message);
  }
  auto c = std::make_unique<Connection>(db);
  // Set before the switch to WAL, which may itself have to wait for a lock: up to 10000 ms, or 10
  // seconds.
  sqlite3_busy_timeout(db, 10000);
  c->Exec("PRAGMA journal_mode=WAL");
  // FULL: a transaction acknowledged to a client survives a crash of the process and of the
  // machine.
  c->Exec("PRAGMA synchronous=FULL");
  // Foreign key enforcement is a setting of the connection, not of the file, so each new one turns
  // it on.
  c->Exec("PRAGMA foreign_keys=ON");
  return c;
}

bool Database::Open(std::string* error) {
  try {
    auto c = OpenConnection();
    int version = 0;
    {
      // A new file reports 0, so the loop below runs entry 0 and stores version 1; the next Open
      // reads 1 and runs nothing.
      Stmt s = c->Prepare("PRAGMA user_version");
      if (s.Step()) version = static_cast<int>(s.Int(0));
    }
    const auto& migrations = SqliteMigrations();
    if (version > static_cast<int>(migrations.size())) {
      if (error) *error = "the database has schema version " + std::to_string(version) +
                          ", newer than this back end (" + std::to_string(migrations.size()) + ")";
      return false;
    }
    for (int v = version; v < static_cast<int>(migrations.size()); ++v) {
      // Each migration commits together with its version number. A failure at entry v rolls back
      // both, leaving the file whole at version v.
      c->Exec("BEGIN IMMEDIATE");
      try {
        c->Exec(migrations[static_cast<std::size_t>(v)]);
        c->Exec(("PRAGMA user_version=" + std::to_string(v + 1)).c_str());
        c->Exec("COMMIT");
      } catch (...) {
        // Called directly so that a failing ROLLBACK cannot throw and hide the first error.
        sqlite3_exec(c->Raw(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
      }
    }
    schemaVersion_ = static_cast<int>(migrations.size());
    std::lock_guard<std::mutex> lock(poolMutex_);
    idle_.push_back(std::move(c));
    return true;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
}

// One pin per thread, shared by all Database objects, which is why callers compare pinned.db with
// themselves.
Database::Pinned& Database::ThreadPin() {
  static thread_local Pinned pinned;
  return pinned;
}

// The lock is released before OpenConnection does its file work. The pool has no upper limit: an
// empty one means a new connection, not a wait.
std::unique_ptr<Connection> Database::TakeConnection() {
  {
    std::lock_guard<std::mutex> lock(poolMutex_);
    if (!idle_.empty()) {
      auto c = std::move(idle_.back());
      idle_.pop_back();
      return c;
    }
  }
  return OpenConnection();
}

void Database::GiveConnection(std::unique_ptr<Connection> c) {
  std::lock_guard<std::mutex> lock(poolMutex_);
  idle_.push_back(std::move(c));
}

// Only marks the thread; the connection is taken by the first Lease, so a pin without calls costs
// none.
bool Database::PinThread() {
  Pinned& pinned = ThreadPin();
  if (pinned.db) return false;
  pinned.db = this;
  return true;
}

void Database::UnpinThread() {
  Pinned& pinned = ThreadPin();
  if (pinned.db != this) return;
  if (pinned.connection) {
    // The read transaction must end before the connection returns to the pool, or the next
    // borrower's BEGIN would fail inside it.
    if (pinned.reading) {
      try {
        pinned.connection->Step("COMMIT");
      } catch (const DbError&) {
        // A read transaction holds no change: a failed end only leaves it to be rolled back.
        sqlite3_exec(pinned.connection->Raw(), "ROLLBACK", nullptr, nullptr, nullptr);
      }
    }
    GiveConnection(std::move(pinned.connection));
  }
  pinned.reading = false;
  pinned.db = nullptr;
}

// `pooled` stays null exactly when the pinned connection is used; the destructor, BeginRead and
// EndRead rely on that to tell the cases apart.
Database::Lease::Lease(Database& d) : db(d) {
  Pinned& pinned = ThreadPin();
  if (pinned.db == &d) {
    if (!pinned.connection) pinned.connection = d.TakeConnection();
    connection = pinned.connection.get();
    return;
  }
  pooled = d.TakeConnection();
  connection = pooled.get();
}

Database::Lease::~Lease() {
  if (pooled) db.GiveConnection(std::move(pooled));
}

void Database::Lease::BeginRead() {
  Pinned& pinned = ThreadPin();
  if (pooled || pinned.reading) return;
  // A plain BEGIN is deferred: the snapshot is fixed by the first read after it, not here. The
  // flag is set afterwards, so a failed BEGIN leaves it false.
  connection->Step("BEGIN");
  pinned.reading = true;
}

// Write calls this before BEGIN IMMEDIATE, which SQLite refuses while a transaction is open.
void Database::Lease::EndRead() {
  Pinned& pinned = ThreadPin();
  if (pooled || !pinned.reading) return;
  pinned.reading = false;
  connection->Step("COMMIT");
}

}  // namespace backend
