// The store interface on both databases, below the endpoints: one pinned connection per
// request, transactions that end before any statement, and balance changes of accounts that
// have no row yet.
#include <functional>
#include <optional>
#include <thread>

#include "backend/PgStore.h"
#include "backend/SqliteStore.h"
#include "tests/backend/BackendTestSupport.h"

using namespace backend;
using backend_test::StoreKind;

namespace {

class BackendStore : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    if (GetParam() == StoreKind::Postgres) {
      TOLVAN_OPEN_PG_DATABASE(pg_);
      store_ = std::make_unique<PgStore>(pg_.Uri());
    } else {
      store_ = std::make_unique<SqliteStore>(dir_.path / "store.sqlite");
    }
    std::string error;
    ASSERT_TRUE(store_->Open(&error)) << error;
  }

  // A user with or without its spending accounts.
  std::int64_t AddUser(const std::string& address, bool accounts) {
    NewUser u;
    u.address = address;
    u.mnemonicHash = "hash of " + address;
    u.sealedKey = {1, 2, 3};
    return store_->Write([&](StoreTransaction& t) {
      std::int64_t id = t.InsertUser(u);
      if (accounts) t.OpenAccounts(id, 0);
      return id;
    });
  }
  std::int64_t Free(std::int64_t user, const char* asset) {
    return store_->Read([&](StoreTransaction& t) { return t.Spending(user, asset).free; });
  }
  // Credits from another thread, which has no pin of its own.
  void CreditElsewhere(std::int64_t user, std::int64_t units) {
    std::thread([&] { store_->Write([&](StoreTransaction& t) { t.AddSpending(user, "QVT", units, "k", "r", 0); }); })
        .join();
  }

  backend_test::TempDir dir_;
  backend_test::PgDatabase pg_;
  std::unique_ptr<Store> store_;
};

TOLVAN_ON_BOTH_STORES(BackendStore);

TEST_P(BackendStore, AWriteInAPinnedRequestSeesWhatOthersCommittedAfterItsFirstRead) {
  const std::int64_t user = AddUser("0xpinned", true);
  Store::Pin pin(*store_);
  EXPECT_EQ(Free(user, "QVT"), 0);  // the request's first read (on SQLite it opens a snapshot)
  CreditElsewhere(user, 7);
  // A write starts from the latest data, never from the snapshot of the request's reads:
  // building on the 0 seen above would lose the other request's 7.
  std::int64_t seen = store_->Write([&](StoreTransaction& t) {
    std::int64_t free = t.Spending(user, "QVT").free;
    t.AddSpending(user, "QVT", 3, "k", "r", 0);
    return free;
  });
  EXPECT_EQ(seen, 7);
  EXPECT_EQ(Free(user, "QVT"), 10);  // and a read after the write sees it
  {
    Store::Pin inner(*store_);  // pins nest: the outer one keeps the connection
    CreditElsewhere(user, 1);
    store_->Write([&](StoreTransaction& t) { t.AddSpending(user, "QVT", 1, "k", "r", 0); });
  }
  EXPECT_EQ(Free(user, "QVT"), 12);
}

TEST_P(BackendStore, PinnedRequestsOnManyThreadsLoseNoChange) {
  const std::int64_t user = AddUser("0xreuse", true);
  // Short requests on a few threads, each a read, a change and a read on its pinned
  // connection, which goes back to the pool when the request ends.
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&] {
      for (int n = 0; n < 25; ++n) {
        Store::Pin pin(*store_);
        Free(user, "QVT");
        store_->Write([&](StoreTransaction& t) { t.AddSpending(user, "QVT", 1, "k", "r", 0); });
        Free(user, "USDC");
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(Free(user, "QVT"), 100);
}

TEST_P(BackendStore, TransactionsWithoutStatementsLeaveTheConnectionUsable) {
  const std::int64_t user = AddUser("0xempty", true);
  struct Case {
    const char* what;
    std::function<void(StoreTransaction&)> work;
    bool throws;
  } cases[] = {
      {"a write that runs nothing", [](StoreTransaction&) {}, false},
      {"a write that fails before its first statement",
       [](StoreTransaction&) { throw std::runtime_error("refused before any change"); }, true},
      {"a write that runs one statement", [&](StoreTransaction& t) { t.Spending(user, "QVT"); }, false},
  };
  std::int64_t expected = 0;
  for (const Case& c : cases) {
    for (bool pinned : {false, true}) {
      std::optional<Store::Pin> pin;
      if (pinned) pin.emplace(*store_);
      if (c.throws) {
        EXPECT_THROW(store_->Write(c.work), std::runtime_error) << c.what;
      } else {
        store_->Write(c.work);
      }
      // The same connection takes the next transaction as if nothing had happened.
      store_->Write([&](StoreTransaction& t) { t.AddSpending(user, "QVT", 1, "k", "r", 0); });
      EXPECT_EQ(Free(user, "QVT"), ++expected) << c.what << (pinned ? ", pinned" : "");
    }
  }
}

TEST_P(BackendStore, BalanceChangesOpenMissingAccountsAndRefuseBelowZero) {
  const std::int64_t user = AddUser("0xnoaccounts", false);
  store_->Write([&](StoreTransaction& t) {
    t.AddSpending(user, "USDC", 5, "credit", "a", 1);
    t.AddWallet(user, "USDC", 4, "withdraw", "b", 2);
  });
  EXPECT_EQ(Free(user, "USDC"), 5);
  auto wallet = store_->Read([&](StoreTransaction& t) { return t.WalletBalances(user); });
  ASSERT_EQ(wallet.size(), 1u);
  EXPECT_EQ(wallet[0].amount, 4);
  EXPECT_EQ(wallet[0].updateTime, 2);
  // Below zero is refused whether the account exists or not, and changes nothing.
  const std::int64_t other = AddUser("0xnothing", false);
  EXPECT_THROW(store_->Write([&](StoreTransaction& t) { t.AddSpending(other, "QVT", -1, "k", "r", 0); }), DbError);
  EXPECT_THROW(store_->Write([&](StoreTransaction& t) { t.AddSpending(user, "USDC", -6, "k", "r", 0); }), DbError);
  EXPECT_THROW(store_->Write([&](StoreTransaction& t) { t.AddWallet(user, "USDC", -5, "k", "r", 0); }), DbError);
  EXPECT_EQ(Free(user, "USDC"), 5);
  EXPECT_EQ(store_->Read([&](StoreTransaction& t) { return t.SpendingAccounts(other).size(); }), 0u);
}

}  // namespace
