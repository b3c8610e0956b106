// The development back end of Tolvan Run: an HTTP server speaking the chain protocol of
// the game client under "/api/v1/", with SQLite storage (or PostgreSQL, shared by several
// processes). Embeddable (the game starts it in-process) and used by the program
// tolvan-backend. See docs/backend.md.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace backend {

struct ServerOptions {
  std::string listen = "127.0.0.1";
  int port = 0;                   // 0: any free port (see Port())
  std::filesystem::path dataDir;  // keys, log, mailbox; created (mode 0700) when missing
  // A SQLite file (default dataDir / "backend.sqlite"), or a PostgreSQL connection URI
  // ("postgresql://user@host:port/db"; the password from the URI, PGPASSWORD or ~/.pgpass).
  std::filesystem::path db;
  // The RSA key pair and master key (default dataDir). Processes sharing one database share
  // this folder; keys are made only while the database holds no wallet.
  std::filesystem::path keyDir;
  std::string status = "running";  // answered by server:status ("running" or "stop")
  int minVersion = 0;              // forceUpdateMinVersion of server:status
  // Milliseconds since 1970-01-01 UTC; tests inject their own clock. Default: system clock.
  std::function<std::int64_t()> clock;
  // Development option: added to every reading of the clock (may be negative), so a screen
  // test can make tomorrow's check-in claimable now. Never set in production use.
  std::int64_t clockOffsetMs = 0;
  // A request must arrive whole (head and body) within this time of its first byte, and an
  // idle connection is closed after it.
  int requestTimeoutMs = 5000;
  bool logToStderr = true;    // log lines also go to standard error (always to dataDir/backend.log)
  bool logRequests = false;   // one log line per request (method, endpoint, status, time)
  // Serving threads; 0 = max(16, 2 x hardware threads). A thread is busy only while it answers
  // a request that has arrived whole: slow and idle connections hold none.
  int threads = 0;
};

class Server {
 public:
  explicit Server(ServerOptions options);
  ~Server();  // stops if running
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Creates the data folder, the RSA key pair and master key (first start), opens and
  // migrates the database, binds and serves on its own threads. False with `error` set when
  // any step fails.
  bool Start(std::string* error);
  // Stops serving and joins every thread. Safe to call twice.
  void Stop();
  bool Running() const;

  int Port() const;             // the bound port (0 before Start)
  std::string BaseUrl() const;  // "http://127.0.0.1:<port>/api/v1/"
  // <RSAKeyValue><Modulus>..</Modulus><Exponent>..</Exponent></RSAKeyValue>; available once
  // the keys are loaded (Start, or any admin call below).
  std::string PublicKeyXml() const;

  // Loads (or creates) the keys and opens the database without serving. Start and the admin
  // calls do it themselves.
  bool Open(std::string* error);

  // Admin: grants one advanced creature (type 1) to the wallet with this address.
  bool GrantCreature(const std::string& walletAddress, std::string* error);
  // Admin: credits the spending account of a wallet ("QVT" or "USDC"; amount as decimal text).
  bool Credit(const std::string& walletAddress, const std::string& asset, const std::string& amount,
              std::string* error);
  // Changes what server:status answers while running.
  void SetStatus(const std::string& status, int minVersion);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace backend
