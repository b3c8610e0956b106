/*
 * Runs the game's HTTP server: it opens the database and keys, builds the Service on them and maps
 * addresses to handlers. Impl::Open does the part that needs no network, so the administrative
 * calls can work without Start. Start then registers the routes, binds the port and only after
 * that lets the worker threads run. An API request goes through Impl::Serve, which checks its
 * form, hands the fields to Service::Handle and writes the answer. Stop ends the HTTP side only;
 * the database, keys and service stay open for a later Start.
 */
#include "backend/Server.h"

#include <fcntl.h>
#include <httplib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <regex>
#include <thread>

#include "backend/HttpServer.h"
#include "backend/Images.h"
#include "backend/Log.h"
#include "backend/PgStore.h"
#include "backend/Service.h"
#include "backend/SqliteStore.h"
#include "backend/Storage.h"

namespace backend {

namespace {

// Applied twice in Start, to the HTTP library and to the request scanner's limits, so both agree
// on the largest body.
constexpr std::size_t kMaxBody = 16 * 1024;   // request bodies (forms are at most 8 KiB)
constexpr std::size_t kMaxQuery = 4 * 1024;   // query strings
const char* kJson = "application/json; charset=utf-8";

// Wall-clock time for the service. Serve times requests with the steady clock instead, which does
// not jump when the system time is set.
std::int64_t SystemClockMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string ErrorBody(const char* code, const char* msg) { return RefusalBody(code, msg); }

// The query string of a request target ("" when there is none).
std::string QueryOf(const std::string& target) {
  auto q = target.find('?');
  return q == std::string::npos ? std::string() : target.substr(q + 1);
}

// Creates the database file owner-only before SQLite opens it, and makes an older one
// owner-only too (SQLite gives its -wal and -shm companions the mode of the database file).
bool CreateOwnerOnly(const std::filesystem::path& file, std::string* error) {
  // There is no O_TRUNC, so an existing database keeps its contents. The mode here counts only
  // when the file is created, hence the fchmod below for one that already exists.
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (error) *error = "cannot create the database " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  ::fchmod(fd, 0600);
  ::close(fd);
  for (const char* companion : {"-wal", "-shm"}) ::chmod((file.string() + companion).c_str(), 0600);  // when present
  return true;
}

}  // namespace

// Members are destroyed in reverse order, so `http` goes first, then `service`, and only then the
// store, keys and log that the service was built from. Keep that order when adding fields.
struct Server::Impl {
  ServerOptions options;
  Log log;
  Keys keys;
  std::unique_ptr<Store> db;
  std::unique_ptr<Service> service;
  std::unique_ptr<HttpServer> http;
  // Atomic because request threads read it in imageHost while other threads may call Port or
  // BaseUrl.
  std::atomic<int> port{0};
  std::atomic<bool> running{false};
  // Guards `opened` and the whole of Open, so that concurrent callers set things up once.
  std::mutex openMutex;
  bool opened = false;

  // Empty means that each request works out its own address. Start writes it before the worker
  // threads exist, so they read it without a lock.
  std::string fixedImageBase;  // the picture address when it does not follow the Host header

  // "http://host:port/images" of this server, as the client reaches it.
  std::string imageBase(const httplib::Request& req) const {
    if (!fixedImageBase.empty()) return fixedImageBase;
    return imageHost(req) + "/images";
  }

  std::string imageHost(const httplib::Request& req) const {
    const std::string& listen = options.listen;
    std::string host = listen;
    if (listen == "0.0.0.0" || listen == "::" || listen.empty()) {
      // Listening on every address: answer with the host the client used, when well formed.
      static const std::regex pattern(R"(^[A-Za-z0-9.\-]{1,253}(:[0-9]{1,5})?$)");
      std::string h = req.get_header_value("Host");
      // The client's Host value already carries its port if one is needed, so none is added.
      if (std::regex_match(h, pattern)) return "http://" + h;
      host = "127.0.0.1";
    }
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    return "http://" + host + ":" + std::to_string(port.load());
  }

  // The form checks run from cheapest to strictest, and the first that fails sets the answer, so
  // Service::Handle sees only requests whose fields came from the one place their method allows.
  void Serve(const httplib::Request& req, httplib::Response& res, const std::string& method) {
    auto started = std::chrono::steady_clock::now();
    // Group 1 of the route pattern, such as "product:buy".
    const std::string endpoint = req.matches.size() > 1 ? req.matches[1].str() : std::string();
    ApiResponse out;
    // Cut from the raw target, so the length limit counts the bytes as sent, before
    // percent-decoding.
    const std::string query = QueryOf(req.target);
    if (query.size() > kMaxQuery) {
      out = ApiResponse{400, ErrorBody("BAD_REQUEST", "The query string is too long")};
    } else if (method == "POST" && !req.body.empty() &&
               req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) != 0) {
      // Only the start of the header is compared, so "; charset=UTF-8" may follow. A POST with an
      // empty body needs no Content-Type.
      out = ApiResponse{400, ErrorBody("BAD_REQUEST", "POST bodies must be application/x-www-form-urlencoded")};
    } else if (method == "POST" && !query.empty()) {
      // A POST's fields come from its form body only: a field in the address is refused,
      // so a link or a redirect cannot carry a request that moves money.
      out = ApiResponse{400, ErrorBody("BAD_REQUEST", "POST fields belong in the form body, not the query string")};
    } else if (method == "GET" && !req.body.empty()) {
      out = ApiResponse{400, ErrorBody("BAD_REQUEST", "GET fields belong in the query string; a GET has no body")};
    } else {
      ApiRequest api;
      api.method = method;
      api.endpoint = endpoint;
      httplib::Params fields;
      // A form body and a query string share one encoding, so one parser serves both methods.
      httplib::detail::parse_query_text(method == "POST" ? req.body : query, fields);
      for (auto& [k, v] : fields) api.params.emplace(k, std::move(v));
      // The token stays at its default when the header is absent; deciding whether an endpoint
      // needs one is left to the service.
      if (req.has_header("authorization")) api.token = req.get_header_value("authorization");
      api.imageBase = imageBase(req);
      out = service->Handle(api);
    }
    res.status = out.status;
    res.body = std::move(out.body);  // what set_content does, without copying the answer
    res.set_header("Content-Type", kJson);
    if (options.logRequests) {
      auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count();
      // Only names from the catalogue reach the log; never fields, headers or bodies.
      log.Info(method + " " + (Service::Known(endpoint) ? endpoint : std::string("<unknown>")) + " " +
               std::to_string(out.status) + " " + std::to_string(us) + "us");
    }
  }

  // The database is opened (and migrated) before the keys are loaded, so keys are made only
  // while it holds no wallet. Processes starting together on a new database and one key
  // folder take a lock there: the first makes the keys, the others then load them.
  bool OpenStoreAndKeys(std::string* error) {
    if (PgStore::IsUri(options.db.string())) {
      db = std::make_unique<PgStore>(options.db.string());
    } else {
      // Written back into the options, so the log line in Start names the file actually used.
      if (options.db.empty()) options.db = options.dataDir / "backend.sqlite";
      // Must come before the store opens the file, or SQLite would create it with the process's
      // default mode.
      if (!CreateOwnerOnly(options.db, error)) return false;
      db = std::make_unique<SqliteStore>(options.db);
    }
    std::int64_t wallets = 0;
    // A store that throws is reported like one that returns false, so callers have one kind of
    // failure to handle.
    try {
      if (!db->Open(error)) return false;
      wallets = db->Wallets();
    } catch (const std::exception& e) {
      if (error) *error = e.what();
      return false;
    }
    int lock = ::open((options.keyDir / "keys.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Blocks until another process holding the lock is done, so key creation by two processes does
    // not overlap.
    if (lock >= 0) ::flock(lock, LOCK_EX);
    // The last argument allows new keys only while no wallet exists. With wallets already stored,
    // fresh keys would not match what was sealed under the old ones.
    bool loaded = keys.LoadOrCreate(options.keyDir, log, error, wallets == 0);
    // Closing the descriptor releases the lock; the kernel does the same if the process dies while
    // holding it.
    if (lock >= 0) ::close(lock);
    return loaded;
  }

  // The database as a log line may name it: a connection URI without its password.
  std::string DatabaseName() const {
    return PgStore::IsUri(options.db.string()) ? RedactUri(options.db.string()) : options.db.string();
  }

  // May be called again at any time: after a success it returns at once, and after a failure
  // `opened` is still false, so the next call tries afresh.
  bool Open(std::string* error) {
    std::lock_guard<std::mutex> lock(openMutex);
    if (opened) return true;
    if (options.dataDir.empty()) {
      if (error) *error = "no data folder given";
      return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    if (ec) {
      if (error) *error = "cannot create the data folder " + options.dataDir.string() + ": " + ec.message();
      return false;
    }
    ::chmod(options.dataDir.c_str(), 0700);
    log.Open(options.dataDir / "backend.log", options.logToStderr);
    // Must follow the check of dataDir and come before OpenStoreAndKeys, which puts the lock file
    // in this folder.
    if (options.keyDir.empty()) options.keyDir = options.dataDir;
    // Only a folder created here is made owner-only; an existing key folder keeps the mode its
    // owner gave it.
    if (!std::filesystem::exists(options.keyDir)) {
      std::filesystem::create_directories(options.keyDir, ec);
      ::chmod(options.keyDir.c_str(), 0700);
    }
    if (!OpenStoreAndKeys(error)) {
      // Drops a store that may be half opened, so that a retry builds a new one.
      db.reset();
      return false;
    }
    std::function<std::int64_t()> base = options.clock ? options.clock : std::function<std::int64_t()>(SystemClockMs);
    std::function<std::int64_t()> clock = base;
    if (options.clockOffsetMs != 0) {
      // Captures copies, because the clock is used long after these locals are gone. An offset of
      // 3,600,000 ms moves it one hour ahead and is logged as 3600 s.
      clock = [base, offset = options.clockOffsetMs] { return base() + offset; };
      log.Info("development clock offset of " + std::to_string(options.clockOffsetMs / 1000) + " s in effect");
    }
    service = std::make_unique<Service>(*db, keys, log, clock, options.dataDir / "mailbox.txt");
    // Applies the values in the options, including those that SetStatus stored before the service
    // existed.
    service->SetStatus(options.status, options.minVersion);
    opened = true;
    return true;
  }
};

Server::Server(ServerOptions options) : impl_(std::make_unique<Impl>()) { impl_->options = std::move(options); }

// Stops the worker threads before Impl is destroyed, since the route handlers hold a plain pointer
// to it.
Server::~Server() { Stop(); }

bool Server::Open(std::string* error) { return impl_->Open(error); }

// Does nothing when already running. The order matters: open, register routes, bind, record the
// port and picture address, then start the threads. `running` is set last, so a failed start
// leaves the server stopped and Start can be called again.
bool Server::Start(std::string* error) {
  if (impl_->running) return true;
  if (!impl_->Open(error)) return false;
  Impl* d = impl_.get();
  d->http = std::make_unique<HttpServer>();
  HttpServer& http = *d->http;
  http.set_payload_max_length(kMaxBody);

  // The parentheses capture the endpoint name that Serve reads: "/api/v1/product:buy" yields
  // "product:buy". Addresses of another shape match no route.
  const std::string api = R"(/api/v1/([A-Za-z]+:[A-Za-z]+))";
  http.Get(api, [d](const httplib::Request& req, httplib::Response& res) { d->Serve(req, res, "GET"); });
  http.Post(api, [d](const httplib::Request& req, httplib::Response& res) { d->Serve(req, res, "POST"); });
  // The protocol has GET and POST only: every other method anywhere is 405.
  auto notAllowed = [](const httplib::Request&, httplib::Response& res) {
    res.status = 405;
    res.set_header("Allow", "GET, POST");
    res.set_content(ErrorBody("METHOD_NOT_ALLOWED", "Use GET or POST"), kJson);
  };
  http.Put(".*", notAllowed);
  http.Patch(".*", notAllowed);
  http.Delete(".*", notAllowed);
  http.Options(".*", notAllowed);
  // Builds a handler for one picture set. The handler keeps a reference to the map, which
  // therefore has to outlive the routes.
  auto image = [](const std::map<std::string, std::string>& set) {
    return [&set](const httplib::Request& req, httplib::Response& res) {
      // Only names of the fixed picture set are served.
      auto it = set.find(req.matches[1].str());
      if (it == set.end()) {
        res.status = 404;
        res.set_content(ErrorBody("NOT_FOUND", "Unknown picture"), kJson);
        return;
      }
      // 86400 seconds, so clients may reuse a picture for a day.
      res.set_header("Cache-Control", "max-age=86400");
      res.set_content(it->second, "image/png");
    };
  };
  http.Get(R"(/images/tolvan/([A-Za-z0-9_]+\.png))", image(TolvanImages()));
  http.Get(R"(/images/props/([A-Za-z0-9_]+\.png))", image(PropsImages()));
  http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // A handler that already wrote its own error, such as a refusal or the 405 above, keeps it;
    // only bare errors get a JSON body here.
    if (!res.body.empty()) return;
    const char* code = res.status == 404 ? "NOT_FOUND" : res.status == 413 ? "TOO_LARGE" : "BAD_REQUEST";
    const char* msg = res.status == 404 ? "Unknown address" : res.status == 413 ? "The request is too large"
                                                                                  : "Malformed request";
    res.set_content(ErrorBody(code, msg), kJson);
  });
  http.set_exception_handler([d](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    // The exception's text goes to neither the log nor the client, since it could contain request
    // data.
    d->log.Info("internal error while serving a request");
    res.status = 500;
    res.set_content(ErrorBody("SERVER_ERROR", "Internal error"), kJson);
  });

  // Binding fails here, before any thread starts, so an occupied port is reported through `error`.
  if (!http.Bind(d->options.listen, d->options.port, error)) {
    d->http.reset();
    return false;
  }
  // Read back from the socket, since the port actually bound may differ from the one asked for. It
  // must be stored before imageHost is called below.
  d->port = http.BoundPort();
  // Pictures are at this server's own address unless it listens on every address.
  const std::string& listen = d->options.listen;
  const bool wildcard = listen == "0.0.0.0" || listen == "::" || listen.empty();
  // An empty request will do, because imageHost looks at the Host header only in the wildcard
  // case.
  d->fixedImageBase = wildcard ? std::string() : d->imageHost(httplib::Request()) + "/images";
  HttpServer::Settings settings;
  // By default twice the processor count but at least 16: 4 processors give 16 threads and 12 give
  // 24. The inner max covers hardware_concurrency returning 0 when the count is unknown.
  settings.threads = d->options.threads > 0
                         ? d->options.threads
                         : static_cast<int>(std::max(16u, 2 * std::max(1u, std::thread::hardware_concurrency())));
  // Raises zero or a negative setting to 1 ms.
  settings.requestTimeoutMs = std::max(1, d->options.requestTimeoutMs);
  settings.limits.maxBodyBytes = kMaxBody;
  http.Start(settings);
  d->running = true;
  d->log.Info("serving " + BaseUrl() + " (database " + d->DatabaseName() + ", schema version " +
              std::to_string(d->db->SchemaVersion()) + ")");
  return true;
}

void Server::Stop() {
  // Makes a second call harmless, including the one from the destructor after an explicit Stop.
  if (!impl_ || !impl_->running) return;
  // Shut down before the object is released, so that it is not destroyed while still serving.
  impl_->http->Shutdown();
  impl_->http.reset();
  impl_->running = false;
  impl_->log.Info("stopped");
}

bool Server::Running() const { return impl_->running; }

int Server::Port() const { return impl_->port; }

std::string Server::BaseUrl() const {
  std::string host = impl_->options.listen;
  if (host == "0.0.0.0" || host.empty()) host = "127.0.0.1";
  if (host == "::") host = "::1";
  if (host.find(':') != std::string::npos) host = "[" + host + "]";
  return "http://" + host + ":" + std::to_string(impl_->port.load()) + "/api/v1/";
}

std::string Server::PublicKeyXml() const { return impl_->keys.publicXml; }

// Opens the store and keys if needed, so it works without a running HTTP server. Credit does the
// same.
bool Server::GrantCreature(const std::string& walletAddress, std::string* error) {
  if (!impl_->Open(error)) return false;
  return impl_->service->GrantCreature(walletAddress, error);
}

bool Server::Credit(const std::string& walletAddress, const std::string& asset, const std::string& amount,
                    std::string* error) {
  if (!impl_->Open(error)) return false;
  return impl_->service->Credit(walletAddress, asset, amount, error);
}

void Server::SetStatus(const std::string& status, int minVersion) {
  // Kept in the options as well, so that a call made before Open still takes effect when the
  // service is built.
  impl_->options.status = status;
  impl_->options.minVersion = minVersion;
  if (impl_->service) impl_->service->SetStatus(status, minVersion);
}

}  // namespace backend
