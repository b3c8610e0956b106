// Concurrent double-spend and double-claim attempts: every balance change is one checked
// transaction, so parallel requests can never overspend or claim twice.
#include <thread>

#include "tests/backend/BackendTestSupport.h"

using namespace backend_test;

class BackendConcurrency : public BackendFixture {
 protected:
  // Runs `count` copies of `request` at once (one client and thread each); returns how many
  // answered success.
  template <typename F>
  int Burst(int count, F request) {
    std::atomic<int> ok{0};
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) {
      threads.emplace_back([&, i] {
        Client c(server_->Port());
        ready++;
        while (ready.load() < count) std::this_thread::yield();
        Reply r = request(c, i);
        EXPECT_EQ(r.status, 200) << r.body;
        if (r.ok()) ok++;
      });
    }
    for (auto& t : threads) t.join();
    return ok.load();
  }
};

TEST_P(BackendConcurrency, ExchangesNeverOverspend) {
  Wallet w = Register();
  Credit(w, "QVT", "100");
  int ok = Burst(24, [&](Client& c, int) {
    return c.Post("assets:exchange", {{"from", "QVT"}, {"amount", "10"}, {"to", "USDC"}}, w.token);
  });
  EXPECT_EQ(ok, 10);
  EXPECT_EQ(Spending(w, "QVT"), "0");
  EXPECT_EQ(Spending(w, "USDC"), "0.01");
}

TEST_P(BackendConcurrency, WithdrawalsNeverOverspend) {
  Wallet w = Register();
  Credit(w, "USDC", "1.1");  // room for exactly two withdrawals of 0.5 + 0.01 fee
  int ok = Burst(16, [&](Client& c, int) {
    return c.Post("withdraw:apply", {{"asset", "USDC"}, {"amount", "0.5"}}, w.token);
  });
  EXPECT_EQ(ok, 2);
  EXPECT_EQ(Spending(w, "USDC"), "0.08");
  EXPECT_EQ(client_->Get("wallet:balance", {}, w.token).data()[0]["balance"], "1");
}

TEST_P(BackendConcurrency, CheckInIsClaimedOnce) {
  Wallet w = Register();
  int ok = Burst(16, [&](Client& c, int) { return c.Post("tasks:do", {{"taskId", "1"}}, w.token); });
  EXPECT_EQ(ok, 1);
  Json rec = client_->Get("tasks:records", {{"taskId", "1"}, {"pageStart", "0"}, {"pageSize", "500"}}, w.token).data();
  EXPECT_EQ(rec["count"], 1);
  EXPECT_EQ(Spending(w, "QVT"), "10");
}

TEST_P(BackendConcurrency, EarningsStopAtStaminaAndPotionsAtBalance) {
  Wallet w = Register();
  int ok = Burst(20, [&](Client& c, int) { return c.Post("game:earnedCalculation", {}, w.token); });
  EXPECT_EQ(ok, 10);  // the free creature's stamina
  EXPECT_EQ(client_->Get("game:stamina", {}, w.token).data(), 0);
  // Two potions of health on different creatures cannot be paid from 200 QVT... one order only.
  std::string balance = Spending(w, "QVT");
  Credit(w, "QVT", "200");
  ok = Burst(8, [&](Client& c, int) { return c.Get("product:buy", {{"productId", "1002"}}, w.token); });
  EXPECT_EQ(ok, 1);  // the cool-down allows one
  EXPECT_EQ(std::stod(Spending(w, "QVT")), std::stod(balance));
}

TEST_P(BackendConcurrency, ManyPlayersAtOnce) {
  std::vector<Wallet> wallets;
  for (int i = 0; i < 4; ++i) wallets.push_back(Register());
  for (auto& w : wallets) Credit(w, "QVT", "1");
  int ok = Burst(16, [&](Client& c, int i) {
    const Wallet& w = wallets[static_cast<std::size_t>(i % 4)];
    return c.Post("assets:exchange", {{"from", "QVT"}, {"amount", "0.5"}, {"to", "USDC"}}, w.token);
  });
  EXPECT_EQ(ok, 8);
  for (auto& w : wallets) EXPECT_EQ(Spending(w, "QVT"), "0");
}

TOLVAN_ON_BOTH_STORES(BackendConcurrency);
