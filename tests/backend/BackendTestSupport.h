// Helpers of the back-end tests: a real server on loopback with an injectable clock, and a
// small HTTP client that sends requests the way the game client does.
#pragma once

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "backend/Crypto.h"
#include "backend/Server.h"
#include "tests/backend/PgClusterTestSupport.h"

namespace backend_test {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Fields = std::vector<std::pair<std::string, std::string>>;

inline std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A fresh temporary folder, removed at the end.
struct TempDir {
  fs::path path;
  TempDir() {
    std::random_device rd;
    path = fs::temp_directory_path() / ("tolvan-backend-test-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(rd()));
    fs::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// RSA key generation costs time under the sanitizers, and CTest runs every test case in a
// process of its own: the first fixture makes a key pair and later ones copy it.
inline void SeedKeys(const fs::path& dataDir) {
  const fs::path cache = fs::temp_directory_path() / "tolvan-backend-test-keys";
  fs::create_directories(cache);
  const fs::path pem = cache / "rsa_private.pem";
  if (!fs::exists(pem)) {
    backend::RsaKey key;
    std::string error;
    if (!key.Generate(2048, &error)) return;
    fs::path tmp = cache / ("rsa_private.pem." + std::to_string(::getpid()));
    if (!backend::WriteSecretFile(tmp, key.PrivatePem(), &error)) return;
    fs::rename(tmp, pem);  // atomic: concurrent test processes see a whole file or none
  }
  fs::create_directories(dataDir);
  std::error_code ec;
  fs::copy_file(pem, dataDir / "rsa_private.pem", fs::copy_options::overwrite_existing, ec);
  fs::permissions(dataDir / "rsa_private.pem", fs::perms::owner_read | fs::perms::owner_write, ec);
}

inline std::string Encode(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

inline std::string FormBody(const Fields& fields) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) out += '&';
    out += Encode(fields[i].first) + "=" + Encode(fields[i].second);
  }
  return out;
}

struct Reply {
  int status = 0;  // 0: transport failure
  Json json;
  std::string body;
  bool ok() const { return status == 200 && json.is_object() && json.value("success", false); }
  std::string code() const { return json.is_object() ? json.value("code", std::string()) : std::string(); }
  Json data() const { return json.is_object() && json.contains("data") ? json["data"] : Json(); }
};

class Client {
 public:
  explicit Client(int port) : http_("127.0.0.1", port) {
    http_.set_connection_timeout(10, 0);
    http_.set_read_timeout(30, 0);
  }

  Reply Get(const std::string& endpoint, const Fields& fields = {}, const std::string* token = nullptr) {
    std::string path = "/api/v1/" + endpoint;
    if (!fields.empty()) path += "?" + FormBody(fields);
    httplib::Headers headers;
    if (token) headers.emplace("authorization", *token);
    return Wrap(http_.Get(path.c_str(), headers));
  }
  Reply Get(const std::string& endpoint, const Fields& fields, const std::string& token) {
    return Get(endpoint, fields, &token);
  }

  Reply Post(const std::string& endpoint, const Fields& fields = {}, const std::string* token = nullptr) {
    std::string path = "/api/v1/" + endpoint;
    httplib::Headers headers;
    if (token) headers.emplace("authorization", *token);
    if (fields.empty()) return Wrap(http_.Post(path.c_str(), headers, "", "application/x-www-form-urlencoded"));
    return Wrap(http_.Post(path.c_str(), headers, FormBody(fields), "application/x-www-form-urlencoded"));
  }
  Reply Post(const std::string& endpoint, const Fields& fields, const std::string& token) {
    return Post(endpoint, fields, &token);
  }

  httplib::Client& Raw() { return http_; }

  static Reply Wrap(const httplib::Result& r) {
    Reply out;
    if (!r) return out;
    out.status = r->status;
    out.body = r->body;
    out.json = Json::parse(r->body, nullptr, false);
    return out;
  }

 private:
  httplib::Client http_;
};

// A bare TCP connection for requests no HTTP client would send: half-sent heads, hostile
// headers, bodies announced but never sent.
class RawConnection {
 public:
  explicit RawConnection(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~RawConnection() {
    if (fd_ >= 0) ::close(fd_);
  }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool connected() const { return fd_ >= 0; }
  void CloseSending() { ::shutdown(fd_, SHUT_WR); }
  bool Send(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }
  // Everything the server sends until it closes the connection or `timeoutMs` pass without a
  // byte; `closed` tells which.
  std::string ReadUntilClosed(int timeoutMs, bool* closed = nullptr) {
    std::string all;
    if (closed) *closed = false;
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, timeoutMs) <= 0) return all;
      char buf[4096];
      ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) {
        if (closed) *closed = true;
        return all;
      }
      all.append(buf, static_cast<std::size_t>(n));
    }
  }
  // The status code of the first answer in `text` (0 when there is none).
  static int Status(const std::string& text) {
    if (text.rfind("HTTP/1.1 ", 0) != 0 || text.size() < 12) return 0;
    return std::atoi(text.substr(9, 3).c_str());
  }
  // The body of an answer (what follows the blank line).
  static std::string Body(const std::string& text) {
    auto at = text.find("\r\n\r\n");
    return at == std::string::npos ? std::string() : text.substr(at + 4);
  }

 private:
  int fd_ = -1;
};

struct Wallet {
  std::string token, words, address;
  std::int64_t userId = 0;
};

// The registration payload, encrypted with the server's public key as the client does.
inline std::string EncryptPayload(const std::string& publicXml, const std::string& payload) {
  auto cipher = backend::RsaEncryptWithXmlKey(publicXml, backend::Bytes(payload.begin(), payload.end()));
  return cipher ? backend::Base64Encode(*cipher) : std::string();
}

// The two stores every back-end test runs against.
enum class StoreKind { Sqlite, Postgres };

inline std::string StoreName(const ::testing::TestParamInfo<StoreKind>& info) {
  return info.param == StoreKind::Sqlite ? "sqlite" : "postgres";
}

inline void PrintTo(StoreKind kind, std::ostream* out) { *out << (kind == StoreKind::Sqlite ? "SQLite" : "PostgreSQL"); }

// Runs every TEST_P of a fixture on both stores.
#define TOLVAN_ON_BOTH_STORES(Suite)                                                                   \
  INSTANTIATE_TEST_SUITE_P(Stores, Suite,                                                            \
                           ::testing::Values(backend_test::StoreKind::Sqlite,                        \
                                             backend_test::StoreKind::Postgres),                     \
                           backend_test::StoreName)

// The PostgreSQL test server with a fresh database for one test, or a failure that says why
// there is none (in CI, or with TOLVAN_REQUIRE_POSTGRES set; elsewhere a skip that says so).
class PgDatabase {
 public:
  // Empty when the server is missing; `why` then holds the reason.
  bool Open(std::string* why) {
    cluster_ = PgTestCluster::Shared(why);
    if (!cluster_) return false;
    try {
      name_ = cluster_->CreateDatabase();
    } catch (const std::exception& e) {
      *why = e.what();
      cluster_ = nullptr;
      return false;
    }
    return true;
  }
  ~PgDatabase() {
    if (cluster_ && !name_.empty()) cluster_->DropDatabase(name_);
  }
  std::string Uri(bool withPassword = true) const { return cluster_->Uri(name_, withPassword); }
  std::string Query(const std::string& sql) const { return cluster_->Query(name_, sql); }
  PgTestCluster& Cluster() const { return *cluster_; }

  static bool Required() { return std::getenv("CI") || std::getenv("TOLVAN_REQUIRE_POSTGRES"); }

 private:
  PgTestCluster* cluster_ = nullptr;
  std::string name_;
};

// In a test body or SetUp: a database on the test server, or the test ends with the reason.
#define TOLVAN_OPEN_PG_DATABASE(db)                                                  \
  do {                                                                               \
    std::string why_;                                                                \
    if (!(db).Open(&why_)) {                                                         \
      if (backend_test::PgDatabase::Required()) FAIL() << "PostgreSQL: " << why_;    \
      GTEST_SKIP() << "PostgreSQL: " << why_;                                        \
    }                                                                                \
  } while (0)

class BackendFixture : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    dir_ = std::make_unique<TempDir>();
    if (GetParam() == StoreKind::Postgres) {
      pg_ = std::make_unique<PgDatabase>();
      TOLVAN_OPEN_PG_DATABASE(*pg_);
    }
    clock_ = NowMs() / kDay * kDay + kHour;  // 01:00 UTC today: tests may add hours without crossing a day
    StartServer();
  }
  void TearDown() override {
    client_.reset();
    if (server_) server_->Stop();
    server_.reset();
    pg_.reset();
    dir_.reset();
  }

  // Fixtures that need other server settings change them here.
  virtual void Configure(backend::ServerOptions&) {}

  void StartServer() {
    SeedKeys(dir_->path);
    backend::ServerOptions o;
    o.dataDir = dir_->path;
    o.clock = [this] { return clock_.load(); };
    o.logToStderr = false;
    if (pg_) o.db = pg_->Uri();
    Configure(o);
    server_ = std::make_unique<backend::Server>(o);
    std::string error;
    ASSERT_TRUE(server_->Start(&error)) << error;
    client_ = std::make_unique<Client>(server_->Port());
  }

  void Advance(std::int64_t ms) { clock_ += ms; }
  static constexpr std::int64_t kHour = 3600LL * 1000;
  static constexpr std::int64_t kDay = 24 * kHour;

  Wallet Register(const std::string& payload = R"({"countryCode":"US","timezone":"+08:00"})") {
    Reply r = client_->Post("wallet:register", {{"gid", "1011"}, {"data", EncryptPayload(server_->PublicKeyXml(), payload)}});
    EXPECT_TRUE(r.ok()) << r.body;
    Wallet w;
    if (!r.ok()) return w;
    w.token = r.data()["token"];
    w.words = r.data()["words"];
    w.address = r.data()["walletAddress"];
    w.userId = r.data()["userId"];
    return w;
  }

  // Balance of an asset in the spending account, as decimal text ("" if absent).
  std::string Spending(const Wallet& w, const std::string& asset, const char* field = "balance") {
    Reply r = client_->Get("assets:balance", {}, w.token);
    if (!r.ok()) return "";
    for (const auto& a : r.data())
      if (a["assetsType"] == asset) return a[field];
    return "";
  }

  void Credit(const Wallet& w, const std::string& asset, const std::string& amount) {
    std::string error;
    ASSERT_TRUE(server_->Credit(w.address, asset, amount, &error)) << error;
  }

  std::string ReadText(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  bool OnPostgres() const { return GetParam() == StoreKind::Postgres; }

  std::unique_ptr<TempDir> dir_;
  std::unique_ptr<PgDatabase> pg_;
  std::atomic<std::int64_t> clock_{0};
  std::unique_ptr<backend::Server> server_;
  std::unique_ptr<Client> client_;
};

}  // namespace backend_test
