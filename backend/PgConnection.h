// One libpq connection with its prepared statements. Every statement of the store is a
// constant text of the code, prepared once per connection under a name of its own and run
// with its values passed apart from the text, never spliced into it.
#pragma once

#include <libpq-fe.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/Storage.h"

namespace backend {

// A failure the database asks to be retried in a fresh transaction (a serialization failure
// or a deadlock).
struct PgRetry : DbError {
  using DbError::DbError;
};

// One value of a statement: text, a byte string, or NULL.
struct PgValue {
  PgValue(std::int64_t v) : text(std::to_string(v)) {}
  PgValue(int v) : text(std::to_string(v)) {}
  PgValue(std::string v) : text(std::move(v)) {}
  PgValue(const char* v) : text(v) {}
  PgValue(const std::optional<std::string>& v) : text(v.value_or("")), null(!v) {}
  PgValue(const std::vector<std::uint8_t>& v) : text(v.begin(), v.end()), binary(true) {}
  std::string text;
  bool null = false;
  bool binary = false;
};

// The rows of one statement, read as text.
class PgRows {
 public:
  explicit PgRows(PGresult* r) : r_(r, PQclear) {}
  int Count() const { return PQntuples(r_.get()); }
  bool Empty() const { return Count() == 0; }
  bool IsNull(int row, int column) const { return PQgetisnull(r_.get(), row, column) != 0; }
  std::int64_t Int(int row, int column) const;
  std::string Text(int row, int column) const;
  std::optional<std::string> OptText(int row, int column) const;
  std::vector<std::uint8_t> Bytes(int row, int column) const;  // a bytea column
  std::int64_t Changed() const;                                // rows an UPDATE or DELETE touched

 private:
  std::unique_ptr<PGresult, void (*)(PGresult*)> r_;
};

class PgConnection {
 public:
  // Connects with a libpq connection URI; the password may come from the URI, PGPASSWORD or
  // ~/.pgpass, as libpq reads them.
  explicit PgConnection(const std::string& uri);
  ~PgConnection();
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  // Runs the prepared statement for `sql` ($1, $2, ... for its values).
  PgRows Run(const char* sql, const std::vector<PgValue>& values = {});
  // Runs fixed text without values (transaction control, migrations).
  void Exec(const char* sql);
  // Opens a transaction with `sql` ("BEGIN ..."), sent in one piece with the next statement
  // (libpq's pipeline mode): the transaction costs no round trip of its own. A COMMIT or
  // ROLLBACK before any statement has nothing to end.
  void Begin(const char* sql) { pendingBegin_ = sql; }
  // Ends the open transaction, if any, without a word: the connection may already be broken.
  void Rollback() noexcept {
    if (pendingBegin_) {
      pendingBegin_ = nullptr;
      return;
    }
    PQclear(PQexec(conn_, "ROLLBACK"));
  }
  // Connected, and not left in pipeline mode by a failure in the middle of a Begin.
  bool Healthy() const { return PQstatus(conn_) == CONNECTION_OK && PQpipelineStatus(conn_) == PQ_PIPELINE_OFF; }

 private:
  // The prepared statement's result, after the pending BEGIN when there is one.
  PGresult* Execute(const std::string& name, int count, const char* const* data, const int* lengths,
                    const int* formats);

  PGconn* conn_ = nullptr;
  std::map<const char*, std::string> prepared_;  // statement text -> its name
  const char* pendingBegin_ = nullptr;
};

// A connection URI with its password replaced, for log lines.
std::string RedactUri(const std::string& uri);

}  // namespace backend
