// The store on a PostgreSQL server that several back-end processes share.
//
// Every change runs in one SERIALIZABLE transaction: when two requests read and change the
// same balance at once, the server lets one commit and fails the other with a serialization
// failure, and the store runs the losing work again on fresh data (a few times, after a
// short random wait). No row locks are taken by hand, so a rule that reads before it writes
// needs nothing beyond its plain reads to be safe. Reads run statement by statement on
// committed data, as on SQLite.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "backend/PgConnection.h"
#include "backend/Store.h"

namespace backend {

class PgStore : public Store {
 public:
  explicit PgStore(std::string uri) : uri_(std::move(uri)) {}
  ~PgStore() override;

  // Connects and brings the schema to the latest version (one process at a time, under an
  // advisory lock, so processes starting together migrate once).
  bool Open(std::string* error) override;
  int SchemaVersion() const override { return schemaVersion_; }
  std::int64_t Wallets() override;

  static bool IsUri(const std::string& text) {
    return text.rfind("postgresql://", 0) == 0 || text.rfind("postgres://", 0) == 0;
  }

 protected:
  void RunWrite(const std::function<void(StoreTransaction&)>& work) override;
  void RunRead(const std::function<void(StoreTransaction&)>& work) override;
  bool PinThread() override;
  void UnpinThread() override;

 private:
  struct Lease;
  // What a thread has pinned: at most one store at a time, its connection taken at first use.
  struct Pinned {
    PgStore* store = nullptr;
    std::unique_ptr<PgConnection> connection;
  };
  static Pinned& ThreadPin();
  std::unique_ptr<PgConnection> Take();
  void Give(std::unique_ptr<PgConnection> c);

  std::string uri_;
  int schemaVersion_ = 0;
  mutable std::mutex poolMutex_;
  std::vector<std::unique_ptr<PgConnection>> idle_;
};

}  // namespace backend
