// The store in one SQLite file (backend/Storage.h: WAL mode, one serialised writer).
#pragma once

#include <filesystem>

#include "backend/Storage.h"
#include "backend/Store.h"

namespace backend {

// Adapts one Database to the Store interface: opening, schema version and thread pinning are
// forwarded straight to db_. PinThread must be overridden, because the default in Store returns
// false and a Store::Pin would then hold nothing.
class SqliteStore : public Store {
 public:
  explicit SqliteStore(std::filesystem::path path) : db_(std::move(path)) {}

  bool Open(std::string* error) override { return db_.Open(error); }
  int SchemaVersion() const override { return db_.SchemaVersion(); }
  std::int64_t Wallets() override;

 protected:
  void RunWrite(const std::function<void(StoreTransaction&)>& work) override;
  void RunRead(const std::function<void(StoreTransaction&)>& work) override;
  bool PinThread() override { return db_.PinThread(); }
  void UnpinThread() override { db_.UnpinThread(); }

 private:
  Database db_;
};

}  // namespace backend
