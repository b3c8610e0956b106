// The program tolvan-backend: options, and a SIGKILL during a burst of writes followed by a
// restart (integrity check, every acknowledged change still there).
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <thread>

#include "tests/backend/BackendProgramTestSupport.h"
#include "tests/backend/BackendTestSupport.h"

using namespace backend_test;

namespace {

// Runs the backend as a child process and checks what shows from outside: exit statuses, printed
// text, HTTP replies and the stored data. RunToEnd() serves the commands that end by themselves;
// it collects the output, returns the exit status, and gives -1 when the program cannot start,
// which no test here expects. Tests of a running server hold a Program, talk to its port through a
// Client, then send a signal and wait. The server and the one-off commands meet in a shared data
// directory. The kill test prepares an account with an in-process server, stops it, and hands the
// same data to the program.
int RunToEnd(const std::vector<std::string>& args, std::string* output = nullptr) {
  Program p;
  if (!p.Start(args, false)) return -1;
  std::string all = p.ReadAll();
  if (output) *output = all;
  return p.Wait();
}

}  // namespace

TEST(BackendProgram, OptionErrorsExitWithStatusTwo) {
  EXPECT_EQ(RunToEnd({"--bogus"}), 2);
  EXPECT_EQ(RunToEnd({"--port"}), 2);
  // 70000 is a number but lies above 65535, the highest TCP port.
  EXPECT_EQ(RunToEnd({"--port", "70000"}), 2);
  EXPECT_EQ(RunToEnd({"--status", "paused"}), 2);
  EXPECT_EQ(RunToEnd({"--min-version", "x"}), 2);
  EXPECT_EQ(RunToEnd({"--data-dir"}), 2);
  // An offset needs a whole number, one optional sign and a known unit. "24" lacks the unit, "h"
  // the number, "1d" has a unit that is not taken, and "+-1s" has two signs. The row of twenty
  // nines is about 1e20, beyond the 9.2e18 that 64 bits hold, so overflow must be refused too.
  for (const char* bad : {"24", "1d", "x", "", "h", "--1h", "1.5h", "99999999999999999999h", "+-1s"})
    EXPECT_EQ(RunToEnd({"--clock-offset", bad}), 2) << bad;
  EXPECT_EQ(RunToEnd({"--clock-offset"}), 2);
}

TEST(BackendProgram, ClockOffsetMovesTheServersClock) {
  TempDir dir;
  SeedKeys(dir.path);
  std::string help;
  ASSERT_EQ(RunToEnd({"--help"}, &help), 0);
  EXPECT_NE(help.find("--clock-offset"), std::string::npos);
  EXPECT_NE(help.find("development"), std::string::npos);
  std::string key;
  ASSERT_EQ(RunToEnd({"--data-dir", dir.path.string(), "--print-public-key"}, &key), 0);
  // Cuts the line end that the command prints after the key. With no newline at the end this
  // erases nothing.
  key.erase(key.find_last_not_of('\n') + 1);
  struct Case {
    const char* offset;
    std::int64_t ms;
  };
  // 24h and 86400s must agree: 24 * 3600 * 1000 = 86400000 ms. The negative case moves the clock
  // back, and 0s is a valid offset.
  for (const Case& c : {Case{"86400s", 86400000}, Case{"24h", 86400000}, Case{"-30m", -1800000}, Case{"0s", 0}}) {
    Program p;
    // Port 0 lets the system pick a free port, which p.port then holds. The four runs share one
    // data directory, so the key printed above fits them all.
    ASSERT_TRUE(p.Start({"--port", "0", "--data-dir", dir.path.string(), "--quiet", "--clock-offset", c.offset}));
    Client client(p.port);
    Reply r = client.Post("wallet:register", {{"gid", "1"}, {"data", EncryptPayload(key, R"({"countryCode":"","timezone":"+00:00"})")}});
    ASSERT_TRUE(r.ok()) << r.body;
    // The minute of tolerance covers a slow start and request. It is far below the smallest offset
    // other than zero, 30 minutes, so an ignored option would still fail.
    EXPECT_NEAR(static_cast<double>(r.data()["loginTime"].get<std::int64_t>() - NowMs()), static_cast<double>(c.ms), 60000.0)
        << c.offset;
    p.Kill(SIGTERM);
    EXPECT_EQ(p.Wait(), 0);
  }
}

TEST(BackendProgram, PrintsThePublicKeyAndServesStatusOptions) {
  TempDir dir;
  SeedKeys(dir.path);
  std::string out;
  ASSERT_EQ(RunToEnd({"--data-dir", dir.path.string(), "--print-public-key"}, &out), 0);
  // rfind() with position 0 can match just at the start, so this is a prefix test.
  EXPECT_EQ(out.rfind("<RSAKeyValue><Modulus>", 0), 0u);
  EXPECT_NE(out.find("</Modulus><Exponent>AQAB</Exponent></RSAKeyValue>"), std::string::npos);

  Program p;
  ASSERT_TRUE(p.Start({"--port", "0", "--data-dir", dir.path.string(), "--status", "stop", "--min-version", "12"}));
  Client c(p.port);
  Reply r = c.Get("server:status");
  ASSERT_TRUE(r.ok()) << r.body;
  EXPECT_EQ(r.data()["status"], "stop");
  EXPECT_EQ(r.data()["forceUpdateMinVersion"], 12);
  p.Kill(SIGTERM);
  EXPECT_EQ(p.Wait(), 0);
}

TEST(BackendProgram, GrantCreatureCommand) {
  TempDir dir;
  SeedKeys(dir.path);
  Program p;
  ASSERT_TRUE(p.Start({"--port", "0", "--data-dir", dir.path.string()}));
  Client c(p.port);
  std::string key;
  ASSERT_EQ(RunToEnd({"--data-dir", dir.path.string(), "--print-public-key"}, &key), 0);
  key.erase(key.find_last_not_of('\n') + 1);
  Reply r = c.Post("wallet:register", {{"gid", "1"}, {"data", EncryptPayload(key, R"({"countryCode":"","timezone":"+00:00"})")}});
  ASSERT_TRUE(r.ok()) << r.body;
  std::string address = r.data()["walletAddress"], token = r.data()["token"];
  // The grant works while the server runs (SQLite shares the database between processes).
  ASSERT_EQ(RunToEnd({"--data-dir", dir.path.string(), "--grant-creature", address}), 0);
  // An unknown address gives status 1, apart from the 2 of option errors.
  EXPECT_EQ(RunToEnd({"--data-dir", dir.path.string(), "--grant-creature", "0xnobody"}), 1);
  Json list = c.Get("nfts:myTolvans", {}, token).data();
  // One grant succeeded and one failed, so two entries mean that the account had one before the
  // grant.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1]["type"], 1);
}

class BackendProgramKill : public ::testing::TestWithParam<StoreKind> {};

TEST_P(BackendProgramKill, SurvivesAKillDuringABurstOfWrites) {
  TempDir dir;
  SeedKeys(dir.path);
  const std::string data = dir.path.string();
  std::string address, token;
  PgDatabase pg;
  std::vector<std::string> args = {"--port", "0", "--data-dir", data, "--quiet"};
  if (GetParam() == StoreKind::Postgres) {
    TOLVAN_OPEN_PG_DATABASE(pg);
    // The program takes the password from its environment, never from its command line.
    ::setenv("PGPASSWORD", pg.Cluster().Password().c_str(), 1);
    // The variable is set in this process before p.Start(args), so the child can inherit it. The
    // restart uses the same args and so the same database.
    args.insert(args.end(), {"--db", pg.Uri(false)});
  }
  {
    // This server lives in its own block, so it is destroyed before the program opens the same
    // data. The credit of 100000 QVT is far more than the burst can spend at 1 QVT a request.
    backend::ServerOptions o;
    o.dataDir = dir.path;
    o.logToStderr = false;
    if (GetParam() == StoreKind::Postgres) o.db = pg.Uri();
    backend::Server s(o);
    std::string error;
    ASSERT_TRUE(s.Start(&error)) << error;
    Client c(s.Port());
    Reply r = c.Post("wallet:register", {{"gid", "1"}, {"data", EncryptPayload(s.PublicKeyXml(), R"({"countryCode":"SE","timezone":"+01:00"})")}});
    ASSERT_TRUE(r.ok()) << r.body;
    address = r.data()["walletAddress"];
    token = r.data()["token"];
    s.Stop();
    ASSERT_TRUE(s.Credit(address, "QVT", "100000", &error)) << error;
  }

  Program p;
  ASSERT_TRUE(p.Start(args));
  const int port = p.port;
  std::atomic<bool> stop{false};
  std::atomic<int> acknowledged{0};
  std::atomic<int> names{0};
  std::vector<std::thread> writers;
  // Thread 0 changes the name while the other five exchange, so different kinds of writes overlap.
  // Each thread has its own Client and sends its next request after the reply to the last, which
  // leaves at most one request per thread open at the kill.
  for (int t = 0; t < 6; ++t) {
    writers.emplace_back([&, t] {
      Client c(port);
      for (int i = 0; !stop; ++i) {
        Reply r = t == 0 ? c.Post("user:modifyName", {{"name", "n" + std::to_string(i)}}, token)
                         : c.Post("assets:exchange", {{"from", "QVT"}, {"amount", "1"}, {"to", "USDC"}}, token);
        if (r.status == 0) break;  // the server is gone
        // Counted after the reply has arrived. A request cut off by the kill may or may not be
        // stored, and it stays out of the count.
        if (r.ok()) (t == 0 ? names : acknowledged)++;
      }
    });
  }
  // Let the burst run, then kill the server in the middle of it.
  for (int i = 0; i < 200 && acknowledged.load() < 150; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Reached after 150 acknowledged exchanges or after 200 naps of 10 ms, about 2 s, whichever
  // comes first.
  p.Kill(SIGKILL);
  p.Wait();
  stop = true;
  // The counters are final once the threads are joined. The join also has to come before the next
  // ASSERT: a failed one returns, and destroying a joinable std::thread ends the whole process.
  for (auto& w : writers) w.join();
  ASSERT_GT(acknowledged.load(), 0);
  RecordProperty("acknowledged", acknowledged.load());
  std::cout << "acknowledged exchanges before the kill: " << acknowledged.load() << std::endl;

  // Restart: the database is whole and holds every acknowledged exchange.
  Program again;
  ASSERT_TRUE(again.Start(args));
  Client c(again.port);
  Reply r = c.Get("assets:balance", {}, token);
  ASSERT_TRUE(r.ok()) << r.body;
  std::string qvt, usdc;
  // Whatever is not QVT lands in usdc, so this relies on the reply listing just these two assets.
  for (const auto& a : r.data()) (a["assetsType"] == "QVT" ? qvt : usdc) = a["balance"];
  // Each exchange costs 1 QVT, so the missing QVT counts the stored exchanges. With 150
  // acknowledged and 99848 left, 152 were stored, which lies within 150 to 156.
  const double exchanged = 100000 - std::stod(qvt);
  EXPECT_GE(exchanged, acknowledged.load());
  EXPECT_LE(exchanged, acknowledged.load() + 6);  // at most the requests in flight at the kill
  // 1 QVT buys 0.0001 USDC, so 152 exchanges give 0.0152, and times 10000 that is 152 again. A
  // debit stored without its credit would break the match.
  EXPECT_NEAR(std::stod(usdc) * 10000, exchanged, 1e-6);  // nothing half done
  again.Kill(SIGTERM);
  EXPECT_EQ(again.Wait(), 0);

  // Counts the balances that differ from the sum of their ledger changes. COALESCE turns the NULL
  // sum of an account without ledger rows into 0; a comparison with NULL would leave that row out
  // of the count.
  const char* ledgerDisagrees =
      "SELECT COUNT(*) FROM balances b WHERE free != (SELECT COALESCE(SUM(delta), 0) FROM ledger l "
      "WHERE l.user_id = b.user_id AND l.asset = b.asset AND l.account = 'spending')";
  if (GetParam() == StoreKind::Postgres) {
    EXPECT_EQ(pg.Query(ledgerDisagrees), "0");  // the server keeps itself whole; the ledger agrees
    return;
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir.path / "backend.sqlite").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok");
  sqlite3_finalize(s);
  // The ledger agrees with the balances.
  ASSERT_EQ(sqlite3_prepare_v2(db, ledgerDisagrees, -1, &s, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(s, 0), 0);
  sqlite3_finalize(s);
  sqlite3_close(db);
}

TOLVAN_ON_BOTH_STORES(BackendProgramKill);
