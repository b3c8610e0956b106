// Spending balances, exchange and withdrawal.
#include "tests/backend/BackendTestSupport.h"

using namespace backend_test;

// Adds nothing to the fixture; it only gives these cases a suite name of their own, which TEST_P
// and the macro on the last line must both use.
class BackendAssets : public BackendFixture {};

TEST_P(BackendAssets, BalancesOfANewWallet) {
  Wallet w = Register();
  Reply r = client_->Get("assets:balance", {}, w.token);
  ASSERT_TRUE(r.ok());
  // Fatal on purpose: the checks below index entries 0 and 1.
  ASSERT_EQ(r.data().size(), 2u);
  for (const auto& a : r.data()) {
    for (const char* key : {"assetsType", "balance", "order", "free", "freeze", "icon", "toUsd"})
      EXPECT_TRUE(a.contains(key)) << key;
    // Amounts travel as decimal strings, so these compare with "0" and not with the number 0.
    EXPECT_EQ(a["balance"], "0");
    EXPECT_EQ(a["free"], "0");
    EXPECT_EQ(a["freeze"], "0");
    EXPECT_EQ(a["toUsd"], "0");
  }
  EXPECT_EQ(r.data()[0]["assetsType"], "QVT");
  EXPECT_EQ(r.data()[1]["assetsType"], "USDC");
  Credit(w, "QVT", "5000");
  EXPECT_EQ(Spending(w, "QVT"), "5000");
  // 5000 QVT at the rate of 0.0001 is 0.5.
  EXPECT_EQ(Spending(w, "QVT", "toUsd"), "0.5");
}

TEST_P(BackendAssets, ExchangeQvtIntoUsdc) {
  Wallet w = Register();
  Reply r = client_->Get("assets:exchangeRate", {{"from", "QVT"}, {"to", "USDC"}}, w.token);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.data(), "0.0001");
  // The exchange goes one way only; the reverse pair has no rate and gives the same code as trying
  // to exchange it below.
  EXPECT_EQ(client_->Get("assets:exchangeRate", {{"from", "USDC"}, {"to", "QVT"}}, w.token).code(), "AS001");
  Credit(w, "QVT", "1000");
  // The wallet already holds 1000 QVT, so the form of the amount is the reason for each refusal.
  // "1.123456789" has nine decimals, one more than an amount can hold.
  for (const char* bad : {"abc", "-5", "0", "1e3", "1.123456789", "", " 10", "10 ", "1,5", "+5"}) {
    r = client_->Post("assets:exchange", {{"from", "QVT"}, {"amount", bad}, {"to", "USDC"}}, w.token);
    // A refused amount is still HTTP 200, with the reason in the code; only the missing field at
    // the end of this test gives 400.
    EXPECT_EQ(r.status, 200) << bad;
    EXPECT_EQ(r.code(), "AS002") << bad;
    EXPECT_FALSE(r.json["msg"].get<std::string>().empty());
  }
  // 0.00005 x 0.0001 = 0.000000005 USDC, half of the smallest unit 0.00000001, so there is nothing
  // to pay out.
  r = client_->Post("assets:exchange", {{"from", "QVT"}, {"amount", "0.00005"}, {"to", "USDC"}}, w.token);
  EXPECT_EQ(r.code(), "AS004");
  r = client_->Post("assets:exchange", {{"from", "QVT"}, {"amount", "1000.5"}, {"to", "USDC"}}, w.token);
  EXPECT_EQ(r.code(), "AS003");
  // The wallet has no USDC at this point, yet the answer is AS001 and not AS003: the pair is
  // checked before the balance.
  r = client_->Post("assets:exchange", {{"from", "USDC"}, {"amount", "1"}, {"to", "QVT"}}, w.token);
  EXPECT_EQ(r.code(), "AS001");
  r = client_->Post("assets:exchange", {{"from", "QVT"}, {"amount", "500"}, {"to", "USDC"}}, w.token);
  ASSERT_TRUE(r.ok()) << r.body;
  // 1000 - 500 also shows that none of the refused requests above took anything.
  EXPECT_EQ(Spending(w, "QVT"), "500");
  EXPECT_EQ(Spending(w, "USDC"), "0.05");
  // Spends exactly what is left, so an amount equal to the balance must pass.
  r = client_->Post("assets:exchange", {{"from", "QVT"}, {"amount", "500"}, {"to", "USDC"}}, w.token);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(Spending(w, "QVT"), "0");
  EXPECT_EQ(Spending(w, "USDC"), "0.1");
  EXPECT_EQ(client_->Post("assets:exchange", {{"from", "QVT"}, {"to", "USDC"}}, w.token).status, 400);
}

TEST_P(BackendAssets, WithdrawUsdcToTheWallet) {
  Wallet w = Register();
  // The fee can be asked for with an empty wallet. The "amount" in the answer is the fee, not the
  // 2.5 sent.
  Reply r = client_->Get("withdraw:queryFee", {{"asset", "USDC"}, {"amount", "2.5"}}, w.token);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.data()["amount"], "0.01");
  EXPECT_EQ(r.data()["asset"], "USDC");
  EXPECT_EQ(client_->Get("withdraw:queryFee", {{"asset", "QVT"}, {"amount", "1"}}, w.token).code(), "WD001");
  EXPECT_EQ(client_->Get("withdraw:queryFee", {{"asset", "USDC"}, {"amount", "1E-05"}}, w.token).code(), "AS002");

  r = client_->Post("withdraw:apply", {{"asset", "USDC"}, {"amount", "2.5"}}, w.token);
  EXPECT_EQ(r.code(), "AS003");
  Credit(w, "USDC", "3");
  // The balance of 3 covers this, so it is the size of the withdrawal that is refused.
  EXPECT_EQ(client_->Post("withdraw:apply", {{"asset", "USDC"}, {"amount", "0.05"}}, w.token).code(), "WD002");
  // The fee counts too: 2.995 + 0.01 = 3.005, just over the 3 available.
  EXPECT_EQ(client_->Post("withdraw:apply", {{"asset", "USDC"}, {"amount", "2.995"}}, w.token).code(), "AS003");
  EXPECT_EQ(client_->Post("withdraw:apply", {{"asset", "USDC"}, {"amount", "-1"}}, w.token).code(), "AS002");
  r = client_->Post("withdraw:apply", {{"asset", "USDC"}, {"amount", "2.5"}}, w.token);
  ASSERT_TRUE(r.ok()) << r.body;
  std::string id = r.data()["withdrawId"];
  EXPECT_EQ(r.data()["assetsType"], "USDC");
  EXPECT_EQ(r.data()["userId"], w.userId);
  // 3 - 2.5 - 0.01 = 0.49: the fee comes on top, so the wallet below receives the full 2.5.
  EXPECT_EQ(Spending(w, "USDC"), "0.49");
  Reply wb = client_->Get("wallet:balance", {}, w.token);
  ASSERT_TRUE(wb.ok());
  EXPECT_EQ(wb.data()[0]["balance"], "2.5");
  EXPECT_EQ(wb.data()[0]["toUsd"], "2.5");

  r = client_->Get("withdraw:userRecords", {{"ids", id}}, w.token);
  ASSERT_TRUE(r.ok()) << r.body;
  ASSERT_EQ(r.data()["count"], 1);
  Json rec = r.data()["list"][0];
  EXPECT_EQ(rec["withdrawId"], id);
  EXPECT_EQ(rec["amount"], "2.5");
  EXPECT_EQ(rec["unread"], 1);
  EXPECT_FALSE(rec["description"].get<std::string>().empty());
  // 0.49 + 1 = 1.49 pays for a second withdrawal of 1 + 0.01, which gives the list a second
  // record.
  Credit(w, "USDC", "1");
  ASSERT_TRUE(client_->Post("withdraw:apply", {{"asset", "USDC"}, {"amount", "1"}}, w.token).ok());
  r = client_->Get("withdraw:userRecords", {{"ids", ""}}, w.token);
  EXPECT_EQ(r.data()["count"], 2);
  r = client_->Post("withdraw:updateUnread", {{"ids", id}}, w.token);
  ASSERT_TRUE(r.ok());
  // The answer is the number of records changed, not a list.
  EXPECT_EQ(r.data(), 1);
  EXPECT_EQ(client_->Get("withdraw:userRecords", {{"ids", id}}, w.token).data()["list"][0]["unread"], 0);
  EXPECT_EQ(client_->Get("withdraw:userRecords", {{"ids", "x,y"}}, w.token).code(), "WD003");
  // A valid id in front does not help: one bad entry refuses the whole list.
  EXPECT_EQ(client_->Get("withdraw:userRecords", {{"ids", id + ",' OR 1=1 --"}}, w.token).code(), "WD003");
  // Another player's records are not visible.
  Wallet other = Register();
  // Asking for someone else's id is no error; it simply finds nothing.
  EXPECT_EQ(client_->Get("withdraw:userRecords", {{"ids", id}}, other.token).data()["count"], 0);
  // Only the second withdrawal is still unread, as the first was marked above, so one record
  // changes.
  EXPECT_EQ(client_->Post("withdraw:updateUnread", {{"ids", ""}}, w.token).data(), 1);
}

// GoogleTest runs TEST_P cases only once their suite is instantiated; without this line none of
// the cases above would run.
TOLVAN_ON_BOTH_STORES(BackendAssets);
