#pragma once
// Shared by the chain client tests:
//   RecordingServer  a small HTTP server on loopback that answers with canned
//                    texts and records what each request carried on the wire;
//   ChainTest        a fresh engine (WorldTest) whose chain configuration
//                    points at a RecordingServer, with helpers to run frames
//                    until an exchange is over.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "chain/api/NFTConfig.h"
#include "chain/api/NFTServer.h"
#include "chain/api/NFTUtility.h"
#include "engine/net/Http.h"
#include "tests/support/TestWorld.h"

namespace tolvan::test {

struct RecordedRequest {
  std::string method;
  std::string path;    // decoded path
  std::string target;  // the raw request target (path and query as sent)
  std::string query;   // the raw query string, without "?"
  std::string body;
  std::map<std::string, std::string> headers;  // lower-case names, as received
  int remotePort = 0;                          // tells the client's connections apart

  bool Has(const std::string& header) const { return headers.count(header) != 0; }
  std::string Header(const std::string& header) const {
    auto it = headers.find(header);
    return it == headers.end() ? std::string() : it->second;
  }
};

class RecordingServer {
 public:
  struct Answer {
    int status = 200;
    std::string body = R"({"code":"0","data":null,"msg":"success","success":true})";
    std::string contentType = "application/json";
    bool hold = false;  // answer only after Release() (or when the server stops)
  };

  RecordingServer() {
    server_.new_task_queue = [] { return new httplib::ThreadPool(8); };
    server_.set_tcp_nodelay(true);  // answers leave at once, not after a delayed acknowledgement
    server_.set_keep_alive_max_count(1000);  // a connection is closed by the client, not after 5 requests
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); };
    server_.Get(".*", handler);
    server_.Post(".*", handler);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() before the serving loop runs would be missed by it.
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~RecordingServer() {
    Release();
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  RecordingServer(const RecordingServer&) = delete;
  RecordingServer& operator=(const RecordingServer&) = delete;

  int port() const { return port_; }
  std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string BaseUrl() const { return Origin() + "/api/v1/"; }

  // The answer for one path ("/api/v1/wallet:login"); other paths get the default.
  void Set(const std::string& path, Answer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_[path] = std::move(answer);
  }
  void SetDefault(Answer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    default_ = std::move(answer);
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    cv_.notify_all();
  }

  std::vector<RecordedRequest> Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }
  size_t Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.size();
  }
  RecordedRequest Last() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.empty() ? RecordedRequest{} : requests_.back();
  }

 private:
  void Handle(const httplib::Request& req, httplib::Response& res) {
    RecordedRequest r;
    r.method = req.method;
    r.path = req.path;
    r.target = req.target;
    auto q = req.target.find('?');
    if (q != std::string::npos) r.query = req.target.substr(q + 1);
    r.body = req.body;
    r.remotePort = req.remote_port;
    for (const auto& [k, v] : req.headers) {
      std::string name = k;
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // cpp-httplib adds the connection's addresses as pseudo headers.
      if (name == "remote_addr" || name == "remote_port" || name == "local_addr" || name == "local_port") continue;
      r.headers[name] = v;
    }
    Answer answer;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      requests_.push_back(std::move(r));
      cv_.notify_all();
      auto it = answers_.find(req.path);
      answer = it != answers_.end() ? it->second : default_;
      if (answer.hold) cv_.wait(lock, [&] { return released_; });
    }
    res.status = answer.status;
    res.set_content(answer.body, answer.contentType.c_str());
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = -1;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::map<std::string, Answer> answers_;
  Answer default_;
  std::vector<RecordedRequest> requests_;
  bool released_ = false;
};

inline std::string ReadWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class ChainTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    NFTConfig::ResetSwitches();
    NFTConfig::Instance()->Reload();
    NFT::Utility::SetClock(nullptr);
    // The recording server decrypts nothing; any usable key will do.
    NFTConfig::SetBackendOverride(server.BaseUrl(), NFTConfig::Instance()->TestRSAKey);
  }
  void TearDown() override {
    server.Release();
    WorldTest::TearDown();
    NFTConfig::ResetSwitches();
    NFTConfig::Instance()->Reload();
    NFT::Utility::SetClock(nullptr);
  }

  // Runs frames until `done` holds, waiting for network activity between
  // frames; false when it still does not hold after a few seconds.
  bool RunUntil(const std::function<bool()>& done, double maxSeconds = 5) {
    auto start = std::chrono::steady_clock::now();
    while (!done()) {
      if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(maxSeconds)) return false;
      RunFrames(1);
      engine::Http::WaitForActivity(2);
    }
    return true;
  }
  // Runs frames until the server has seen `n` requests.
  bool RunUntilRequests(size_t n) {
    return RunUntil([&] { return server.Count() >= n; });
  }
  // Runs frames until no request is in flight any more.
  bool RunUntilIdle() {
    return RunUntil([] { return engine::Http::InFlight() == 0; });
  }

  // Logs in without the back end: a login record with this token.
  void LogInWithToken(const std::string& token) {
    auto login = std::make_shared<EmailLoginData>();
    login->token = token;
    NFTServer::Instance()->SetLoginData(login);
  }

  RecordingServer server;
};

}  // namespace tolvan::test
