// The chain protocol as plain functions of a parsed request: no HTTP here. The handlers
// live in one file per endpoint group (see backend/Endpoints.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "backend/Crypto.h"
#include "backend/Log.h"
#include "backend/Store.h"

namespace backend {

// The back end's secrets, kept in its data folder (files of mode 0600):
// rsa_private.pem (2048-bit RSA key, PKCS#8 PEM) and master.key (32 random bytes, hex).
struct Keys {
  RsaKey rsa;
  Bytes master;
  std::string publicXml;
  // Loads the keys of `dir`; missing ones are made only when `mayCreate` (a database that
  // already holds wallets needs the keys that sealed them, never new ones).
  bool LoadOrCreate(const std::filesystem::path& dir, Log& log, std::string* error, bool mayCreate = true);
};

struct ApiRequest {
  std::string method;    // "GET" or "POST"
  std::string endpoint;  // "wallet:login", ...
  std::multimap<std::string, std::string> params;
  std::optional<std::string> token;  // the raw "authorization" header
  std::string imageBase;             // "http://host:port/images"
};

struct ApiResponse {
  int status = 200;
  std::string body;  // JSON result record
};

class Service {
 public:
  Service(Store& store, Keys& keys, Log& log, std::function<std::int64_t()> clock,
          std::filesystem::path mailbox);

  ApiResponse Handle(const ApiRequest& request);
  // True when `endpoint` is in the catalogue.
  static bool Known(const std::string& endpoint);

  void SetStatus(const std::string& status, int minVersion);
  bool GrantCreature(const std::string& address, std::string* error);
  bool Credit(const std::string& address, const std::string& asset, const std::string& amount, std::string* error);

  // What a handler sees of one request (backend/Endpoints.h).
  struct Context;

 private:
  Store& store_;
  Keys& keys_;
  Log& log_;
  std::function<std::int64_t()> clock_;
  std::filesystem::path mailbox_;
  std::mutex mailboxMutex_;
  std::mutex statusMutex_;
  std::string status_ = "running";
  int minVersion_ = 0;

};

// Rule constants (see docs/backend.md).
namespace rules {
constexpr std::int64_t kTokenLifetimeSeconds = 30 * 24 * 3600;
constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;
constexpr std::int64_t kCodeCooldownSeconds = 60;
constexpr std::int64_t kCodeLifetimeMs = 10 * 60 * 1000;
constexpr int kCodeMaxAttempts = 5;
constexpr std::int64_t kExchangeDivisor = 10000;  // 1 QVT = 0.0001 USDC
constexpr std::int64_t kWithdrawFee = 1000000;    // 0.01 USDC
constexpr std::int64_t kWithdrawMin = 10000000;   // 0.1 USDC
constexpr int kCheckInDays = 7;
constexpr std::int64_t kCheckInTaskId = 1;
constexpr int kRecordsPageMax = 500;
constexpr std::size_t kFieldMax = 4096;
}  // namespace rules

}  // namespace backend
