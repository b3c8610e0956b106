// Requests an attacker or a careless client sends: fields in the wrong place, other methods,
// numbers out of range, hostile heads and bodies, slow clients, idle kept-alive connections.
// Each gets a clear refusal and changes nothing; none delays the other clients.
#include <sys/stat.h>

#include <thread>

#include "tests/backend/BackendTestSupport.h"

using namespace backend_test;

namespace {

std::int64_t ElapsedMs(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

class BackendHardening : public BackendFixture {
 protected:
  // Small enough that one test sees the deadline pass, large enough for sanitizer builds.
  static constexpr int kRequestTimeoutMs = 1000;
  void Configure(backend::ServerOptions& o) override {
    o.threads = 4;
    o.requestTimeoutMs = kRequestTimeoutMs;
  }
  std::string Head(const std::string& requestLine, const std::string& extra = "") {
    return requestLine + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra + "\r\n";
  }
};

TEST_P(BackendHardening, FieldsAreTakenOnlyFromTheirOwnPlace) {
  Wallet w = Register();
  Credit(w, "QVT", "1000");
  httplib::Headers auth{{"authorization", w.token}};
  // POST fields in the query string, with an empty body or beside a proper one: refused.
  Reply r = Client::Wrap(client_->Raw().Post("/api/v1/assets:exchange?from=QVT&amount=100&to=USDC", auth, "",
                                             "application/x-www-form-urlencoded"));
  EXPECT_EQ(r.status, 400) << r.body;
  EXPECT_EQ(r.code(), "BAD_REQUEST");
  r = Client::Wrap(client_->Raw().Post("/api/v1/assets:exchange?amount=100", auth, "from=QVT&to=USDC",
                                       "application/x-www-form-urlencoded"));
  EXPECT_EQ(r.status, 400) << r.body;
  // GET fields in a body: refused.
  r = Client::Wrap(client_->Raw().Get("/api/v1/assets:exchangeRate", auth));
  EXPECT_EQ(r.status, 400);  // missing fields
  httplib::Request get;
  get.method = "GET";
  get.path = "/api/v1/product:buy";
  get.headers = auth;
  get.body = "productId=1001";
  get.set_header("Content-Type", "application/x-www-form-urlencoded");
  r = Client::Wrap(client_->Raw().send(get));
  EXPECT_EQ(r.status, 400) << r.body;
  EXPECT_EQ(Spending(w, "QVT"), "1000");
  EXPECT_EQ(Spending(w, "USDC"), "0");
  // Each in its own place works.
  EXPECT_TRUE(client_->Post("assets:exchange", {{"from", "QVT"}, {"amount", "100"}, {"to", "USDC"}}, w.token).ok());
  EXPECT_TRUE(client_->Get("assets:exchangeRate", {{"from", "QVT"}, {"to", "USDC"}}, w.token).ok());
  EXPECT_EQ(Spending(w, "QVT"), "900");
}

TEST_P(BackendHardening, OtherMethodsAnswer405WithTheResultRecord) {
  for (const char* method : {"PUT", "PATCH", "DELETE", "OPTIONS"}) {
    for (const char* path : {"/api/v1/wallet:login", "/api/v1/server:status", "/api/v1/nothing:here"}) {
      httplib::Request req;
      req.method = method;
      req.path = path;
      Reply r = Client::Wrap(client_->Raw().send(req));
      EXPECT_EQ(r.status, 405) << method << " " << path;
      ASSERT_TRUE(r.json.is_object()) << method << " " << path << ": " << r.body;
      EXPECT_EQ(r.code(), "METHOD_NOT_ALLOWED");
      EXPECT_EQ(r.json["success"], false);
      EXPECT_TRUE(r.json.contains("data") && r.json.contains("msg"));
    }
  }
}

TEST_P(BackendHardening, IntegersOutOfRangeAre400) {
  Wallet w = Register();
  for (const char* bad : {"9999999999999999999", "99999999999999999999", "-9223372036854775809", "+1", " 1", "1 ",
                          "", "0x1", "1e3", "-"}) {
    Reply r = client_->Post("tasks:do", {{"taskId", bad}}, w.token);
    EXPECT_EQ(r.status, 400) << "taskId \"" << bad << "\": " << r.body;
    r = client_->Get("tasks:records", {{"taskId", "1"}, {"pageStart", bad}, {"pageSize", "5"}}, w.token);
    EXPECT_EQ(r.status, 400) << "pageStart \"" << bad << "\"";
  }
  // The largest values still parse (and name no task).
  EXPECT_EQ(client_->Post("tasks:do", {{"taskId", "9223372036854775807"}}, w.token).code(), "TK001");
  EXPECT_EQ(client_->Post("tasks:do", {{"taskId", "-9223372036854775807"}}, w.token).code(), "TK001");
  EXPECT_EQ(client_->Post("wallet:register", {{"gid", "2147483648"}, {"data", "x"}}).status, 400);
  EXPECT_EQ(Spending(w, "QVT"), "0");
}

TEST_P(BackendHardening, HeadsWithTooManyOrTooLargeHeadersAre431) {
  std::string many;
  for (int i = 0; i < 101; ++i) many += "X-Filler-" + std::to_string(i) + ": 1\r\n";
  std::string large = "X-Large: " + std::string(70 * 1024, 'a') + "\r\n";
  std::string fine;
  for (int i = 0; i < 50; ++i) fine += "X-Filler-" + std::to_string(i) + ": 1\r\n";
  struct Case {
    const char* name;
    std::string extra;
    int status;
  };
  const Case cases[] = {{"101 headers", many, 431}, {"a 70 KiB header", large, 431}, {"50 headers", fine, 200}};
  for (const auto& c : cases) {
    RawConnection conn(server_->Port());
    ASSERT_TRUE(conn.connected());
    conn.Send(Head("GET /api/v1/server:status", c.extra));
    std::string answer = conn.ReadUntilClosed(200);
    EXPECT_EQ(RawConnection::Status(answer), c.status) << c.name << ": " << answer.substr(0, 200);
    if (c.status != 200) {
      EXPECT_NE(RawConnection::Body(answer).find("\"success\":false"), std::string::npos) << c.name;
    }
  }
}

TEST_P(BackendHardening, ABodyAnnouncedLargerThanTheLimitIsRefusedAtOnce) {
  Wallet w = Register();
  RawConnection conn(server_->Port());
  ASSERT_TRUE(conn.connected());
  auto started = std::chrono::steady_clock::now();
  conn.Send(Head("POST /api/v1/user:modifyName",
                 "authorization: " + w.token +
                     "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: 1000000000\r\n"));
  conn.Send("name=");  // and never the rest
  bool closed = false;
  std::string answer = conn.ReadUntilClosed(3000, &closed);
  EXPECT_EQ(RawConnection::Status(answer), 413) << answer;
  EXPECT_NE(RawConnection::Body(answer).find("TOO_LARGE"), std::string::npos);
  EXPECT_LT(ElapsedMs(started), kRequestTimeoutMs / 2) << "answered at once, not after the read deadline";
  EXPECT_TRUE(closed);
}

TEST_P(BackendHardening, ARequestSentWholeBeforeTheClientClosesItsSideIsAnswered) {
  RawConnection conn(server_->Port());
  ASSERT_TRUE(conn.connected());
  conn.Send(Head("GET /api/v1/server:status"));
  conn.CloseSending();
  bool closed = false;
  std::string answer = conn.ReadUntilClosed(3000, &closed);
  EXPECT_EQ(RawConnection::Status(answer), 200) << answer;
  EXPECT_TRUE(closed);
}

TEST_P(BackendHardening, ContinueAndPipelinedRequestsAreServed) {
  // A client that waits for "100 Continue" before its body gets one, and one only.
  RawConnection conn(server_->Port());
  ASSERT_TRUE(conn.connected());
  conn.Send(Head("POST /api/v1/wallet:login",
                 "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 10\r\nExpect: 100-continue\r\n"));
  std::string interim = conn.ReadUntilClosed(200);
  EXPECT_EQ(interim, "HTTP/1.1 100 Continue\r\n\r\n");
  conn.Send("mnemonic=x");
  std::string answer = conn.ReadUntilClosed(300);
  EXPECT_EQ(RawConnection::Status(answer), 200) << answer;
  EXPECT_NE(answer.find("WL003"), std::string::npos);
  EXPECT_EQ(answer.find("100 Continue"), std::string::npos);
  // Two requests sent at once on one connection: two answers, in order.
  conn.Send(Head("GET /api/v1/server:status") + Head("GET /api/v1/nothing:here"));
  answer = conn.ReadUntilClosed(300);
  EXPECT_EQ(RawConnection::Status(answer), 200) << answer;
  auto second = answer.find("HTTP/1.1 ", 1);
  ASSERT_NE(second, std::string::npos) << answer;
  EXPECT_EQ(RawConnection::Status(answer.substr(second)), 404);
}

TEST_P(BackendHardening, ARequestThatArrivesTooSlowlyIsCutAtItsDeadline) {
  RawConnection conn(server_->Port());
  ASSERT_TRUE(conn.connected());
  auto started = std::chrono::steady_clock::now();
  conn.Send("GET /api/v1/server:status HTTP/1.1\r\n");
  // One header line every 100 ms: never idle for long, never done.
  bool closed = false;
  for (int i = 0; i < 40 && !closed; ++i) {
    if (!conn.Send("X-Slow-" + std::to_string(i) + ": 1\r\n")) break;
    conn.ReadUntilClosed(100, &closed);
  }
  EXPECT_TRUE(closed);
  EXPECT_GE(ElapsedMs(started), kRequestTimeoutMs - 100);
  EXPECT_LT(ElapsedMs(started), kRequestTimeoutMs + 1500);
}

TEST_P(BackendHardening, SlowClientsDoNotDelayOthers) {
  // 100 connections that each sent part of a head and then stall (more than the serving
  // threads, more than the whole pool of a default server).
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < 100; ++i) {
    slow.push_back(std::make_unique<RawConnection>(server_->Port()));
    ASSERT_TRUE(slow.back()->connected());
    slow.back()->Send("POST /api/v1/wallet:login HTTP/1.1\r\nHost: x\r\n");
  }
  auto started = std::chrono::steady_clock::now();
  Reply r = client_->Get("server:status");
  EXPECT_TRUE(r.ok()) << r.body;
  EXPECT_LT(ElapsedMs(started), 1000);
  // A fresh connection too.
  Client other(server_->Port());
  started = std::chrono::steady_clock::now();
  EXPECT_TRUE(other.Get("server:status").ok());
  EXPECT_LT(ElapsedMs(started), 1000);
}

TEST_P(BackendHardening, IdleKeptAliveConnectionsHoldNoServingThread) {
  // More idle kept-alive connections than serving threads (4 here): a request on yet
  // another connection is answered at once, not when one of them times out.
  std::vector<std::unique_ptr<httplib::Client>> idle;
  for (int i = 0; i < 8; ++i) {
    idle.push_back(std::make_unique<httplib::Client>("127.0.0.1", server_->Port()));
    idle.back()->set_keep_alive(true);
    auto res = idle.back()->Get("/api/v1/server:status");
    ASSERT_TRUE(res && res->status == 200);
  }
  auto started = std::chrono::steady_clock::now();
  Client fresh(server_->Port());
  EXPECT_TRUE(fresh.Get("server:status").ok());
  EXPECT_LT(ElapsedMs(started), 1000);
  // The kept-alive connections still serve their next request.
  for (auto& c : idle) {
    auto res = c->Get("/api/v1/server:status");
    EXPECT_TRUE(res && res->status == 200);
  }
}

TEST_P(BackendHardening, BusyClientsBeyondTheServingThreadsAreServedInTurn) {
  // Twice as many clients as serving threads (4 here), each sending its next request on its
  // kept-alive connection as soon as the last is answered: none may keep a thread to itself
  // while the others wait, so every client has its first answer long before any has its last.
  constexpr int kClients = 8, kRequests = 200;
  std::atomic<int> finished{0};
  std::vector<int> answeredBeforeAnyFinished(kClients, -1);
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.emplace_back([&, i] {
      httplib::Client c("127.0.0.1", server_->Port());
      c.set_keep_alive(true);
      for (int n = 0; n < kRequests; ++n) {
        auto res = c.Get("/api/v1/server:status");
        if (!res || res->status != 200) break;
        if (n == 0) answeredBeforeAnyFinished[i] = finished.load() == 0 ? 1 : 0;
      }
      ++finished;
    });
  }
  for (auto& t : clients) t.join();
  for (int i = 0; i < kClients; ++i) EXPECT_EQ(answeredBeforeAnyFinished[i], 1) << "client " << i;
}

TEST_P(BackendHardening, TheDatabaseAndItsCompanionsAreOwnerOnly) {
  if (OnPostgres()) GTEST_SKIP() << "a PostgreSQL database has no file of the back end's own";
  // Also a database made readable to others earlier, once the server opens it again.
  client_.reset();
  server_->Stop();
  server_.reset();
  ::chmod((dir_->path / "backend.sqlite").c_str(), 0644);
  StartServer();
  Register();
  for (const char* name : {"backend.sqlite", "backend.sqlite-wal", "backend.sqlite-shm"}) {
    struct stat st {};
    ASSERT_EQ(::stat((dir_->path / name).c_str(), &st), 0) << name;
    EXPECT_EQ(st.st_mode & 0077, 0u) << name << " mode " << std::oct << (st.st_mode & 0777);
  }
}

TEST_P(BackendHardening, TheStaminaPotionCoolDownIsEachPlayersRemainingTime) {
  Wallet w = Register();
  Wallet other = Register();
  auto coolDown = [&](const Wallet& who, const char* product) {
    for (const auto& p : client_->Get("product:list", {}, who.token).data())
      if (p["productName"] == product) return p["coolDownTime"];
    return Json();
  };
  auto expectCoolDown = [&](const Wallet& who, const char* product, const std::string& unit, std::int64_t duration) {
    Json c = coolDown(who, product);
    EXPECT_EQ(c["unit"], unit) << product << " " << c.dump();
    EXPECT_EQ(c["duration"], duration) << product << " " << c.dump();
  };
  expectCoolDown(w, "Potion Of Stamina", "", 0);
  expectCoolDown(w, "Potion Of Health", "", 0);
  // Buy a stamina potion (stamina must not be full).
  ASSERT_TRUE(client_->Post("game:earnedCalculation", {}, w.token).ok());
  Credit(w, "QVT", "100");
  ASSERT_TRUE(client_->Get("product:buy", {{"productId", "1001"}}, w.token).ok());
  // Four hours left, counted down and rounded up in the largest whole unit.
  struct Step {
    std::int64_t advanceMs;
    const char* unit;
    std::int64_t duration;
  };
  const std::int64_t kMinute = 60 * 1000;
  const Step steps[] = {
      {0, "hour", 4},                          // 4 h
      {kMinute, "hour", 4},                    // 3 h 59 min
      {3 * kHour - kMinute, "hour", 1},        // 1 h exactly
      {1000, "minute", 60},                    // 59 min 59 s
      {30 * kMinute - 1000, "minute", 30},     // 30 min
      {29 * kMinute + 15 * 1000, "second", 45},  // 45 s
      {45 * 1000 - 1, "second", 1},            // 1 ms
      {1, "", 0},                              // over
  };
  for (const auto& s : steps) {
    Advance(s.advanceMs);
    expectCoolDown(w, "Potion Of Stamina", s.unit, s.duration);
  }
  // Per player and per product.
  expectCoolDown(other, "Potion Of Stamina", "", 0);
  expectCoolDown(w, "Potion Of Health", "", 0);
}

TEST_P(BackendHardening, ClockOffsetMovesTheServersTime) {
  // The check-in claimed today is claimable again on a server a day ahead.
  Wallet w = Register();
  ASSERT_TRUE(client_->Post("tasks:do", {{"taskId", "1"}}, w.token).ok());
  EXPECT_EQ(client_->Post("tasks:do", {{"taskId", "1"}}, w.token).code(), "TK002");
  client_.reset();
  server_->Stop();
  server_.reset();
  SeedKeys(dir_->path);
  backend::ServerOptions o;
  o.dataDir = dir_->path;
  o.clock = [this] { return clock_.load(); };
  o.clockOffsetMs = 24 * kHour;
  o.logToStderr = false;
  if (pg_) o.db = pg_->Uri();
  server_ = std::make_unique<backend::Server>(o);
  std::string error;
  ASSERT_TRUE(server_->Start(&error)) << error;
  client_ = std::make_unique<Client>(server_->Port());
  Reply r = client_->Post("tasks:do", {{"taskId", "1"}}, w.token);
  ASSERT_TRUE(r.ok()) << r.body;
  EXPECT_EQ(r.data()[0]["rewardTime"], clock_.load() + 24 * kHour);
  r = client_->Post("wallet:login", {{"mnemonic", w.words}});
  EXPECT_EQ(r.data()["loginTime"], clock_.load() + 24 * kHour);
}

TOLVAN_ON_BOTH_STORES(BackendHardening);
