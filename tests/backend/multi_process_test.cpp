// Several tolvan-backend processes on one PostgreSQL database serve the same players: a
// session, a code's cool-down and a balance made at one process hold at every other, and
// bursts of double-spend attempts spread over the processes never overspend.
#include <thread>

#include "tests/backend/BackendProgramTestSupport.h"
#include "tests/backend/BackendTestSupport.h"

using namespace backend_test;

namespace {

// Runs `count` requests at once, request i on process i % ports.size(); how many succeeded.
template <typename F>
int BurstAcross(const std::vector<int>& ports, int count, F request) {
  std::atomic<int> ok{0}, ready{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < count; ++i) {
    threads.emplace_back([&, i] {
      Client c(ports[static_cast<std::size_t>(i) % ports.size()]);
      ready++;
      while (ready.load() < count) std::this_thread::yield();
      Reply r = request(c);
      EXPECT_EQ(r.status, 200) << r.body;
      if (r.ok()) ok++;
    });
  }
  for (auto& t : threads) t.join();
  return ok.load();
}

}  // namespace

class BackendMultiProcess : public ::testing::TestWithParam<int> {};

TEST_P(BackendMultiProcess, ProcessesShareOneDatabaseWithoutOverspending) {
  const int processes = GetParam();
  PgDatabase pg;
  TOLVAN_OPEN_PG_DATABASE(pg);
  ::setenv("PGPASSWORD", pg.Cluster().Password().c_str(), 1);
  TempDir dir;
  const fs::path keys = dir.path / "keys";
  SeedKeys(keys);

  // An admin instance on the same database and key folder credits the accounts.
  backend::ServerOptions admin;
  admin.dataDir = dir.path / "admin";
  admin.keyDir = keys;
  admin.db = pg.Uri();
  admin.logToStderr = false;
  backend::Server adminServer(admin);
  std::string error;
  ASSERT_TRUE(adminServer.Open(&error)) << error;

  std::vector<std::unique_ptr<Program>> programs;
  std::vector<int> ports;
  for (int i = 0; i < processes; ++i) {
    programs.push_back(std::make_unique<Program>());
    ASSERT_TRUE(programs.back()->Start({"--port", "0", "--data-dir", (dir.path / ("p" + std::to_string(i))).string(),
                                        "--key-dir", keys.string(), "--db", pg.Uri(false), "--quiet"}));
    ports.push_back(programs.back()->port);
  }

  // Registered at the last process with the shared public key; the token works at the first.
  Client last(ports.back()), first(ports.front());
  Reply r = last.Post("wallet:register",
                      {{"gid", "1"}, {"data", EncryptPayload(adminServer.PublicKeyXml(), R"({"countryCode":"SE","timezone":"+01:00"})")}});
  ASSERT_TRUE(r.ok()) << r.body;
  const std::string token = r.data()["token"], address = r.data()["walletAddress"];
  ASSERT_TRUE(first.Get("assets:balance", {}, token).ok());
  // The private key sealed by one process opens at another: the master key is shared.
  EXPECT_TRUE(first.Get("wallet:exportKey", {}, token).ok());

  // A verification code's cool-down set at one process holds at the next.
  const Fields code = {{"email", "runner@example.com"}, {"type", "BindEmail"}};
  ASSERT_TRUE(first.Get("user:sendVerifyCode", code, token).ok());
  EXPECT_EQ(Client(ports[1]).Get("user:sendVerifyCode", code, token).code(), "US005");

  // 100 exchanges of 1 QVT against 40 QVT, and 100 withdrawals against room for two.
  ASSERT_TRUE(adminServer.Credit(address, "QVT", "40", &error)) << error;
  ASSERT_TRUE(adminServer.Credit(address, "USDC", "1.1", &error)) << error;
  int exchanged = BurstAcross(ports, 100, [&](Client& c) {
    return c.Post("assets:exchange", {{"from", "QVT"}, {"amount", "1"}, {"to", "USDC"}}, token);
  });
  int withdrawn = BurstAcross(ports, 100, [&](Client& c) {
    return c.Post("withdraw:apply", {{"asset", "USDC"}, {"amount", "0.5"}}, token);
  });
  EXPECT_EQ(exchanged, 40);
  EXPECT_EQ(withdrawn, 2);
  Reply balance = first.Get("assets:balance", {}, token);
  for (const auto& a : balance.data()) {
    const std::string expected = a["assetsType"] == "QVT" ? "0" : "0.084";  // USDC: 1.1 + 0.004 - 2 x 0.51
    EXPECT_EQ(a["balance"], expected) << a["assetsType"];
  }
  EXPECT_EQ(pg.Query("SELECT COUNT(*) FROM balances WHERE free < 0"), "0");
  EXPECT_EQ(pg.Query("SELECT COUNT(*) FROM balances b WHERE free != (SELECT COALESCE(SUM(delta), 0) FROM ledger l "
                     "WHERE l.user_id = b.user_id AND l.asset = b.asset AND l.account = 'spending')"),
            "0");
}

INSTANTIATE_TEST_SUITE_P(Processes, BackendMultiProcess, ::testing::Values(2, 4),
                         [](const ::testing::TestParamInfo<int>& i) { return std::to_string(i.param) + "processes"; });

// A second process given a key folder of its own must not make new keys for a database
// that already holds wallets: it refuses to start and says why.
class BackendSharedKeys : public ::testing::TestWithParam<StoreKind> {};

TEST_P(BackendSharedKeys, NoNewKeysForADatabaseWithWallets) {
  PgDatabase pg;
  TempDir dir;
  backend::ServerOptions o;
  if (GetParam() == StoreKind::Postgres) {
    TOLVAN_OPEN_PG_DATABASE(pg);
    o.db = pg.Uri();
  } else {
    o.db = dir.path / "shared.sqlite";
  }
  o.dataDir = dir.path / "one";
  o.logToStderr = false;
  SeedKeys(o.dataDir);
  backend::Server one(o);
  std::string error;
  ASSERT_TRUE(one.Start(&error)) << error;
  Client c(one.Port());
  ASSERT_TRUE(c.Post("wallet:register", {{"gid", "1"}, {"data", EncryptPayload(one.PublicKeyXml(), R"({"countryCode":"SE","timezone":"+01:00"})")}}).ok());
  o.dataDir = dir.path / "two";
  backend::Server two(o);
  EXPECT_FALSE(two.Start(&error));
  EXPECT_NE(error.find("--key-dir"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(dir.path / "two" / "master.key"));
  if (GetParam() == StoreKind::Sqlite) return;
  // The log names the database without its password.
  std::ifstream in(dir.path / "one" / "backend.log");
  std::string log((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(log.find("postgresql://"), std::string::npos);
  EXPECT_EQ(log.find(pg.Cluster().Password()), std::string::npos);
}

TOLVAN_ON_BOTH_STORES(BackendSharedKeys);
