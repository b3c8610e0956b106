#include "backend/PgConnection.h"

#include <cstdlib>
#include <cstring>

namespace backend {

namespace {

// Serialization failure and deadlock: the transaction may succeed when run again.
bool IsRetryable(const PGresult* r) {
  const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
  return state && (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0);
}

[[noreturn]] void Fail(PGconn* conn, PGresult* r, const char* what) {
  std::string message = std::string(what) + ": " + (r ? PQresultErrorMessage(r) : PQerrorMessage(conn));
  while (!message.empty() && message.back() == '\n') message.pop_back();
  bool retry = IsRetryable(r);
  PQclear(r);
  if (retry) throw PgRetry(message);
  throw DbError(message);
}

}  // namespace

std::int64_t PgRows::Int(int row, int column) const {
  return std::strtoll(PQgetvalue(r_.get(), row, column), nullptr, 10);
}

std::string PgRows::Text(int row, int column) const {
  return std::string(PQgetvalue(r_.get(), row, column),
                     static_cast<std::size_t>(PQgetlength(r_.get(), row, column)));
}

std::optional<std::string> PgRows::OptText(int row, int column) const {
  if (IsNull(row, column)) return std::nullopt;
  return Text(row, column);
}

std::vector<std::uint8_t> PgRows::Bytes(int row, int column) const {
  std::size_t n = 0;
  unsigned char* raw =
      PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(r_.get(), row, column)), &n);
  if (!raw) throw DbError("cannot read a bytea value");
  std::vector<std::uint8_t> out(raw, raw + n);
  PQfreemem(raw);
  return out;
}

std::int64_t PgRows::Changed() const { return std::strtoll(PQcmdTuples(r_.get()), nullptr, 10); }

PgConnection::PgConnection(const std::string& uri) {
  conn_ = PQconnectdb(uri.c_str());
  if (PQstatus(conn_) != CONNECTION_OK) {
    std::string message = PQerrorMessage(conn_);
    while (!message.empty() && message.back() == '\n') message.pop_back();
    PQfinish(conn_);
    conn_ = nullptr;
    // libpq's messages name the host and user, never the password.
    throw DbError("cannot connect to " + RedactUri(uri) + ": " + message);
  }
  PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
  // Every statement finds its rows through an index. On small tables the planner prefers
  // reading the whole table, and under SERIALIZABLE such a read marks the whole table as
  // read: then any two balance changes at once, even of different players, fail each other
  // and run again, and the exchanges of many players collapse into retries.
  PGresult* r = PQexec(conn_, "SET enable_seqscan = off");
  const bool set = PQresultStatus(r) == PGRES_COMMAND_OK;
  PQclear(r);
  if (!set) {
    std::string message = PQerrorMessage(conn_);
    while (!message.empty() && message.back() == '\n') message.pop_back();
    PQfinish(conn_);
    conn_ = nullptr;
    throw DbError("cannot set up the connection to " + RedactUri(uri) + ": " + message);
  }
}

PgConnection::~PgConnection() {
  if (conn_) PQfinish(conn_);
}

PgRows PgConnection::Run(const char* sql, const std::vector<PgValue>& values) {
  auto it = prepared_.find(sql);
  if (it == prepared_.end()) {
    std::string name = "s" + std::to_string(prepared_.size());
    PGresult* r = PQprepare(conn_, name.c_str(), sql, 0, nullptr);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) Fail(conn_, r, "prepare");
    PQclear(r);
    it = prepared_.emplace(sql, std::move(name)).first;
  }
  std::vector<const char*> data(values.size());
  std::vector<int> lengths(values.size()), formats(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    data[i] = values[i].null ? nullptr : values[i].text.c_str();
    lengths[i] = static_cast<int>(values[i].text.size());
    formats[i] = values[i].binary ? 1 : 0;
  }
  PGresult* r = Execute(it->second, static_cast<int>(values.size()), data.data(), lengths.data(), formats.data());
  ExecStatusType status = PQresultStatus(r);
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) Fail(conn_, r, "statement");
  return PgRows(r);
}

PGresult* PgConnection::Execute(const std::string& name, int count, const char* const* data, const int* lengths,
                                const int* formats) {
  if (!pendingBegin_) return PQexecPrepared(conn_, name.c_str(), count, data, lengths, formats, 0);
  const char* begin = pendingBegin_;
  pendingBegin_ = nullptr;
  // BEGIN and the statement go out together, then one sync point: their results come back in
  // that order, each ended by a null result, then the sync's.
  if (PQenterPipelineMode(conn_) != 1 || PQsendQueryParams(conn_, begin, 0, nullptr, nullptr, nullptr, nullptr, 0) != 1 ||
      PQsendQueryPrepared(conn_, name.c_str(), count, data, lengths, formats, 0) != 1 || PQpipelineSync(conn_) != 1) {
    PQexitPipelineMode(conn_);
    Fail(conn_, nullptr, "begin");
  }
  PGresult* results[2] = {nullptr, nullptr};
  for (PGresult*& result : results) {
    while (PGresult* r = PQgetResult(conn_)) {
      if (!result) {
        result = r;
      } else {
        PQclear(r);
      }
    }
  }
  PGresult* sync = PQgetResult(conn_);
  const bool synced = sync && PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
  PQclear(sync);
  PQexitPipelineMode(conn_);
  if (!synced || PQresultStatus(results[0]) != PGRES_COMMAND_OK) {
    PQclear(results[1]);
    if (!synced) {
      PQclear(results[0]);
      Fail(conn_, nullptr, "begin");
    }
    Fail(conn_, results[0], "begin");
  }
  PQclear(results[0]);
  return results[1];
}

void PgConnection::Exec(const char* sql) {
  if (const char* begin = pendingBegin_) {
    pendingBegin_ = nullptr;
    // Ended right after Begin, the transaction never started; anything else runs inside it.
    if (std::strcmp(sql, "COMMIT") == 0 || std::strcmp(sql, "ROLLBACK") == 0) return;
    Exec(begin);
  }
  PGresult* r = PQexec(conn_, sql);
  ExecStatusType status = PQresultStatus(r);
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) Fail(conn_, r, "exec");
  PQclear(r);
}

std::string RedactUri(const std::string& uri) {
  // postgresql://user:password@host/db?password=...: the password goes, the rest stays.
  std::string out = uri;
  auto scheme = out.find("://");
  if (scheme != std::string::npos) {
    auto start = scheme + 3;
    auto end = out.find_first_of("/?", start);
    auto at = out.rfind('@', end == std::string::npos ? out.size() : end);
    if (at != std::string::npos && at >= start) {
      auto colon = out.find(':', start);
      if (colon != std::string::npos && colon < at) out.replace(colon + 1, at - colon - 1, "***");
    }
  }
  for (std::size_t at = out.find("password="); at != std::string::npos; at = out.find("password=", at + 1)) {
    auto end = out.find('&', at);
    out.replace(at + 9, (end == std::string::npos ? out.size() : end) - at - 9, "***");
  }
  return out;
}

}  // namespace backend
