// The PostgreSQL store below the endpoints: migrations, rollback, serialization retries, and
// passwords kept out of log lines.
#include <thread>

#include "backend/PgConnection.h"
#include "backend/PgStore.h"
#include "backend/Storage.h"
#include "tests/backend/BackendTestSupport.h"

using namespace backend;
using backend_test::PgDatabase;

TEST(BackendPgStore, RedactUriHidesThePasswordOnly) {
  struct Case {
    const char* uri;
    const char* shown;
  } cases[] = {
      {"postgresql://tolvan:s3cret@db:5432/run", "postgresql://tolvan:***@db:5432/run"},
      {"postgresql://tolvan@db/run", "postgresql://tolvan@db/run"},
      {"postgres://u:p%40ss@/run?host=/tmp/x", "postgres://u:***@/run?host=/tmp/x"},
      {"postgresql:///run?user=u&password=s3cret&port=5", "postgresql:///run?user=u&password=***&port=5"},
      {"postgresql://u:a@b@h/run", "postgresql://u:***@h/run"},
  };
  for (const auto& c : cases) EXPECT_EQ(RedactUri(c.uri), c.shown) << c.uri;
}

TEST(BackendPgStore, MigratesOnceAndRefusesNewerSchemas) {
  PgDatabase pg;
  TOLVAN_OPEN_PG_DATABASE(pg);
  std::string error;
  {
    PgStore store(pg.Uri());
    ASSERT_TRUE(store.Open(&error)) << error;
    EXPECT_EQ(store.SchemaVersion(), Database::LatestSchemaVersion());
    EXPECT_EQ(store.Wallets(), 0);
  }
  PgStore again(pg.Uri());  // opening twice runs no migration again
  ASSERT_TRUE(again.Open(&error)) << error;
  EXPECT_EQ(pg.Query("SELECT version FROM schema_version"), std::to_string(Database::LatestSchemaVersion()));
  EXPECT_EQ(pg.Query("UPDATE schema_version SET version = 99"), "");
  PgStore newer(pg.Uri());
  EXPECT_FALSE(newer.Open(&error));
  EXPECT_NE(error.find("newer"), std::string::npos) << error;
  // A wrong password fails with a message that does not hold it.
  std::string wrong = pg.Uri(false);
  wrong.replace(wrong.find("@"), 1, ":not-the-password@");
  PgStore refused(wrong);
  EXPECT_FALSE(refused.Open(&error));
  EXPECT_EQ(error.find("not-the-password"), std::string::npos) << error;
}

TEST(BackendPgStore, WritesRollBackOnThrowAndRetryOnConflict) {
  PgDatabase pg;
  TOLVAN_OPEN_PG_DATABASE(pg);
  PgStore store(pg.Uri());
  std::string error;
  ASSERT_TRUE(store.Open(&error)) << error;
  NewUser u;
  u.address = "0xAbC";
  u.mnemonicHash = "h";
  u.sealedKey = {0, 1, 2, 255};
  std::int64_t user = store.Write([&](StoreTransaction& t) {
    std::int64_t id = t.InsertUser(u);
    t.OpenAccounts(id, 0);
    return id;
  });
  EXPECT_EQ(store.Read([&](StoreTransaction& t) { return t.Key(user)->sealed; }), u.sealedKey);
  EXPECT_EQ(store.Read([&](StoreTransaction& t) { return t.UserByAddress("0xabc"); }), user);

  EXPECT_THROW(store.Write([&](StoreTransaction& t) {
    t.AddSpending(user, "QVT", 5, "k", "r", 0);
    throw std::runtime_error("the handler failed after its change");
  }),
               std::runtime_error);
  EXPECT_EQ(store.Read([&](StoreTransaction& t) { return t.Spending(user, "QVT").free; }), 0);
  // The database refuses a negative balance as the last guard.
  EXPECT_THROW(store.Write([&](StoreTransaction& t) { t.AddSpending(user, "QVT", -1, "k", "r", 0); }), DbError);

  // Read-then-write from many threads at once (a value set from what was read, which loses
  // updates under weaker isolation): every one lands, as the losers of a collision run again.
  std::int64_t creature = store.Write([&](StoreTransaction& t) { return t.InsertTolvan(user, Tolvan{}); });
  constexpr int kThreads = 12;
  std::atomic<int> runs{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&] {
      store.Write([&](StoreTransaction& t) {
        runs++;
        std::int64_t seen = t.Tolvans(user).at(0).staminaLeft;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));  // widen the window
        t.SetStamina(creature, seen + 1, 0);
      });
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(store.Read([&](StoreTransaction& t) { return t.Tolvans(user).at(0).staminaLeft; }), kThreads);
  EXPECT_GT(runs.load(), kThreads);  // some ran again
}

TEST(BackendPgStore, ChangesOfDifferentPlayersAtOnceDoNotFailEachOther) {
  PgDatabase pg;
  TOLVAN_OPEN_PG_DATABASE(pg);
  PgStore store(pg.Uri());
  std::string error;
  ASSERT_TRUE(store.Open(&error)) << error;
  std::vector<std::int64_t> users;
  for (const char* address : {"0xone", "0xtwo"}) {
    NewUser u;
    u.address = address;
    u.mnemonicHash = std::string("hash of ") + address;
    u.sealedKey = {1};
    users.push_back(store.Write([&](StoreTransaction& t) {
      std::int64_t id = t.InsertUser(u);
      t.OpenAccounts(id, 0);
      return id;
    }));
  }
  // With statistics of small tables the planner would read whole tables, and a SERIALIZABLE
  // read of a whole table conflicts with every change to it.
  EXPECT_EQ(pg.Query("ANALYZE"), "");
  // Two players' exchanges overlapping in time: each reads its balance, waits, then changes
  // it. They touch different rows, so neither has to run again.
  std::atomic<int> runs{0};
  std::vector<std::thread> threads;
  for (std::int64_t user : users) {
    threads.emplace_back([&, user] {
      store.Write([&](StoreTransaction& t) {
        runs++;
        std::int64_t free = t.Spending(user, "QVT").free;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        t.AddSpending(user, "QVT", free + 5, "k", "r", 0);
      });
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(runs.load(), 2);
  for (std::int64_t user : users) {
    EXPECT_EQ(store.Read([&](StoreTransaction& t) { return t.Spending(user, "QVT").free; }), 5);
  }
}
