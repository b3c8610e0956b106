#include "backend/Server.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <regex>
#include <thread>

#include "backend/Images.h"
#include "backend/Log.h"
#include "backend/Service.h"
#include "backend/Storage.h"

namespace backend {

namespace {

constexpr std::size_t kMaxBody = 16 * 1024;   // request bodies (forms are at most 8 KiB)
constexpr std::size_t kMaxQuery = 4 * 1024;   // query strings
const char* kJson = "application/json; charset=utf-8";

std::int64_t SystemClockMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string ErrorBody(const char* code, const char* msg) {
  return std::string("{\"code\":\"") + code + "\",\"data\":null,\"msg\":\"" + msg + "\",\"success\":false}";
}

// cpp-httplib listens with a backlog of 5 (a compile-time constant of the Debian build), so
// bursts of new connections overflow the accept queue and wait for a SYN retransmission (1 s).
// Linux lets listen() be called again on a listening socket to change its backlog.
void WidenBacklog(int port) {
  for (int fd = 0; fd < 4096; ++fd) {
    int listening = 0;
    socklen_t len = sizeof listening;
    if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len) != 0 || !listening) continue;
    sockaddr_storage addr{};
    socklen_t alen = sizeof addr;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &alen) != 0) continue;
    int p = addr.ss_family == AF_INET    ? ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port)
            : addr.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port)
                                         : -1;
    if (p == port) ::listen(fd, SOMAXCONN);
  }
}

}  // namespace

struct Server::Impl {
  ServerOptions options;
  Log log;
  Keys keys;
  std::unique_ptr<Database> db;
  std::unique_ptr<Service> service;
  std::unique_ptr<httplib::Server> http;
  std::thread thread;
  std::atomic<int> port{0};
  std::atomic<bool> running{false};
  std::mutex openMutex;
  bool opened = false;

  std::string imageHost(const httplib::Request& req) const {
    const std::string& listen = options.listen;
    std::string host = listen;
    if (listen == "0.0.0.0" || listen == "::" || listen.empty()) {
      // Listening on every address: answer with the host the client used, when well formed.
      static const std::regex pattern(R"(^[A-Za-z0-9.\-]{1,253}(:[0-9]{1,5})?$)");
      std::string h = req.get_header_value("Host");
      if (std::regex_match(h, pattern)) return "http://" + h;
      host = "127.0.0.1";
    }
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    return "http://" + host + ":" + std::to_string(port.load());
  }

  void Serve(const httplib::Request& req, httplib::Response& res, const std::string& method) {
    auto started = std::chrono::steady_clock::now();
    const std::string endpoint = req.matches.size() > 1 ? req.matches[1].str() : std::string();
    ApiResponse out;
    auto q = req.target.find('?');
    if (q != std::string::npos && req.target.size() - q - 1 > kMaxQuery) {
      out = ApiResponse{400, ErrorBody("BAD_REQUEST", "The query string is too long")};
    } else if (method == "POST" && !req.body.empty() &&
               req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) != 0) {
      out = ApiResponse{400, ErrorBody("BAD_REQUEST", "POST bodies must be application/x-www-form-urlencoded")};
    } else {
      ApiRequest api;
      api.method = method;
      api.endpoint = endpoint;
      for (const auto& [k, v] : req.params) api.params.emplace(k, v);
      if (req.has_header("authorization")) api.token = req.get_header_value("authorization");
      api.imageBase = imageHost(req) + "/images";
      out = service->Handle(api);
    }
    res.status = out.status;
    res.set_content(out.body, kJson);
    if (options.logRequests) {
      auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count();
      // Only names from the catalogue reach the log; never fields, headers or bodies.
      log.Info(method + " " + (Service::Known(endpoint) ? endpoint : std::string("<unknown>")) + " " +
               std::to_string(out.status) + " " + std::to_string(us) + "us");
    }
  }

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
    if (!keys.LoadOrCreate(options.dataDir, log, error)) return false;
    if (options.db.empty()) options.db = options.dataDir / "backend.sqlite";
    db = std::make_unique<Database>(options.db);
    if (!db->Open(error)) {
      db.reset();
      return false;
    }
    auto clock = options.clock ? options.clock : std::function<std::int64_t()>(SystemClockMs);
    service = std::make_unique<Service>(*db, keys, log, clock, options.dataDir / "mailbox.txt");
    service->SetStatus(options.status, options.minVersion);
    opened = true;
    return true;
  }
};

Server::Server(ServerOptions options) : impl_(std::make_unique<Impl>()) { impl_->options = std::move(options); }

Server::~Server() { Stop(); }

bool Server::Open(std::string* error) { return impl_->Open(error); }

bool Server::Start(std::string* error) {
  if (impl_->running) return true;
  if (!impl_->Open(error)) return false;
  Impl* d = impl_.get();
  d->http = std::make_unique<httplib::Server>();
  httplib::Server& http = *d->http;
  int threads = d->options.threads > 0
                    ? d->options.threads
                    : static_cast<int>(std::max(16u, 2 * std::max(1u, std::thread::hardware_concurrency())));
  http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
  http.set_payload_max_length(kMaxBody);
  http.set_keep_alive_max_count(100000);
  // An idle keep-alive connection holds a serving thread until this timeout: keep it short so
  // a client with more open connections than threads waits at most this long.
  http.set_keep_alive_timeout(2);
  http.set_tcp_nodelay(true);
  // SO_REUSEADDR only: cpp-httplib's default also sets SO_REUSEPORT, which would let a second
  // back end share a port that is already in use instead of failing.
  http.set_socket_options([](int sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  http.set_read_timeout(10, 0);
  http.set_write_timeout(10, 0);

  const std::string api = R"(/api/v1/([A-Za-z]+:[A-Za-z]+))";
  http.Get(api, [d](const httplib::Request& req, httplib::Response& res) { d->Serve(req, res, "GET"); });
  http.Post(api, [d](const httplib::Request& req, httplib::Response& res) { d->Serve(req, res, "POST"); });
  auto image = [](const std::map<std::string, std::string>& set) {
    return [&set](const httplib::Request& req, httplib::Response& res) {
      // Only names of the fixed picture set are served.
      auto it = set.find(req.matches[1].str());
      if (it == set.end()) {
        res.status = 404;
        res.set_content(ErrorBody("NOT_FOUND", "Unknown picture"), kJson);
        return;
      }
      res.set_header("Cache-Control", "max-age=86400");
      res.set_content(it->second, "image/png");
    };
  };
  http.Get(R"(/images/tolvan/([A-Za-z0-9_]+\.png))", image(TolvanImages()));
  http.Get(R"(/images/props/([A-Za-z0-9_]+\.png))", image(PropsImages()));
  http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    const char* code = res.status == 404 ? "NOT_FOUND" : res.status == 413 ? "TOO_LARGE" : "BAD_REQUEST";
    const char* msg = res.status == 404 ? "Unknown address" : res.status == 413 ? "The request is too large"
                                                                                  : "Malformed request";
    res.set_content(ErrorBody(code, msg), kJson);
  });
  http.set_exception_handler([d](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    d->log.Info("internal error while serving a request");
    res.status = 500;
    res.set_content(ErrorBody("SERVER_ERROR", "Internal error"), kJson);
  });

  int port = 0;
  if (d->options.port == 0) {
    port = http.bind_to_any_port(d->options.listen);
  } else {
    port = http.bind_to_port(d->options.listen, d->options.port) ? d->options.port : -1;
  }
  if (port <= 0) {
    if (error) *error = "cannot listen on " + d->options.listen + ":" + std::to_string(d->options.port);
    d->http.reset();
    return false;
  }
  d->port = port;
  WidenBacklog(port);
  d->running = true;
  d->thread = std::thread([d] { d->http->listen_after_bind(); });
  // Stop() must find the server listening, or stop() would be lost.
  while (!d->http->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  d->log.Info("serving " + BaseUrl() + " (database " + d->options.db.string() + ", schema version " +
              std::to_string(d->db->SchemaVersion()) + ")");
  return true;
}

void Server::Stop() {
  if (!impl_ || !impl_->running) return;
  impl_->http->stop();
  if (impl_->thread.joinable()) impl_->thread.join();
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
  impl_->options.status = status;
  impl_->options.minVersion = minVersion;
  if (impl_->service) impl_->service->SetStatus(status, minVersion);
}

}  // namespace backend
