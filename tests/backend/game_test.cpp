// Creatures, level earnings, potions and the seven-day check-in.
#include <regex>
#include <set>

#include "tests/backend/BackendTestSupport.h"

using namespace backend_test;

// Plays through the game, product and task endpoints as a newly registered player and confirms
// each effect by reading it back through another endpoint: an earning shows up in both the stamina
// and the spending balance, a potion in the creature's properties. The exact comparisons with
// clock_ need time to stand still between Advance calls.
class BackendGame : public BackendFixture {
 protected:
  // The tests rely on the order of this list: index 0 is the free creature, index 1 the granted
  // one.
  Json Tolvans(const Wallet& w) { return client_->Get("nfts:myTolvans", {}, w.token).data(); }
  std::int64_t Stamina(const Wallet& w) { return client_->Get("game:stamina", {}, w.token).data(); }
  // The form in which getUsingTolvan names a creature and setUsingTolvan accepts it: the token
  // address if there is one, else the numeric id as text, so id 7 becomes "7".
  static std::string ID(const Json& t) { return t.contains("tokenAddress") ? t["tokenAddress"].get<std::string>() : std::to_string(t["id"].get<std::int64_t>()); }
};

TEST_P(BackendGame, ANewWalletOwnsOneFreeTolvanInUse) {
  Wallet w = Register();
  Json list = Tolvans(w);
  ASSERT_EQ(list.size(), 1u);
  const Json& t = list[0];
  EXPECT_EQ(t["type"], 0);
  EXPECT_EQ(t["quality"], 0);
  EXPECT_FALSE(t.contains("tokenAddress"));
  EXPECT_TRUE(std::regex_match(t["avatar"].get<std::string>(), std::regex("^[0-9A-F]{26}$")));
  // The properties come as a string that itself holds JSON, so they need a second parse.
  Json props = Json::parse(t["properties"].get<std::string>());
  ASSERT_GE(props["efficiency"].size(), 2u);
  // The pair is the lowest and highest earning of one level; EarningsSpendStaminaUntilSD072 uses
  // it as its bounds.
  EXPECT_LE(props["efficiency"][0], props["efficiency"][1]);
  EXPECT_GT(props["health"], 0);
  EXPECT_GT(props["stamina"], 0);
  EXPECT_EQ(props["healthStart"], t["createTime"]);
  EXPECT_EQ(t["personalized"], "");
  Reply r = client_->Get("game:getUsingTolvan", {}, w.token);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.data(), ID(t));
  EXPECT_EQ(Stamina(w), props["stamina"]);
}

TEST_P(BackendGame, GrantedTolvansAreTypeOneAndCanBeUsed) {
  Wallet w = Register();
  Wallet other = Register();
  std::string error;
  EXPECT_FALSE(server_->GrantCreature("0x0000000000000000000000000000000000000000", &error));
  EXPECT_FALSE(error.empty());
  ASSERT_TRUE(server_->GrantCreature(w.address, &error)) << error;
  Json list = Tolvans(w);
  ASSERT_EQ(list.size(), 2u);
  const Json& adv = list[1];
  EXPECT_EQ(adv["type"], 1);
  EXPECT_GE(adv["quality"], 1);
  ASSERT_TRUE(adv.contains("tokenAddress"));
  EXPECT_GT(adv["nftId"], 0);
  // Only a granted creature has JSON here. The free one has an empty string, which Json::parse
  // would reject by throwing.
  Json personal = Json::parse(adv["personalized"].get<std::string>());
  EXPECT_EQ(personal["tokenId"], adv["nftId"]);
  EXPECT_EQ(personal["avatar"], adv["image"]);
  Reply r = client_->Post("game:setUsingTolvan", {{"tolvan", ID(adv)}}, w.token);
  ASSERT_TRUE(r.ok()) << r.body;
  EXPECT_EQ(client_->Get("game:getUsingTolvan", {}, w.token).data(), ID(adv));
  // Stamina belongs to the creature in use, so after the switch the endpoint reports the granted
  // creature's own full value.
  EXPECT_EQ(Stamina(w), Json::parse(adv["properties"].get<std::string>())["stamina"]);
  // Not owned: refused; the other player's free creature by id too.
  EXPECT_EQ(client_->Post("game:setUsingTolvan", {{"tolvan", ID(adv)}}, other.token).code(), "GM001");
  EXPECT_EQ(client_->Post("game:setUsingTolvan", {{"tolvan", ID(Tolvans(other)[0])}}, w.token).code(), "GM001");
  // Text that is neither an id nor a token address gets the same code as a creature the player
  // does not own.
  EXPECT_EQ(client_->Post("game:setUsingTolvan", {{"tolvan", "1 OR 1=1"}}, w.token).code(), "GM001");
  // The advanced picture is served.
  auto res = client_->Raw().Get(("/images/tolvan/" + adv["image"].get<std::string>()).c_str());
  // Without a response there is nothing to dereference, so the test must stop here before it reads
  // the status.
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
}

TEST_P(BackendGame, EarningsSpendStaminaUntilSD072) {
  Wallet w = Register();
  Json props = Json::parse(Tolvans(w)[0]["properties"].get<std::string>());
  const std::int64_t lo = props["efficiency"][0], hi = props["efficiency"][1], stamina = props["stamina"];
  std::int64_t total = 0;
  for (std::int64_t i = 0; i < stamina; ++i) {
    // Each call plays one level: it costs one stamina and returns the amount earned. With a
    // stamina of 10, the reading falls to 9 after the first call and to 0 after the last.
    Reply r = client_->Post("game:earnedCalculation", {}, w.token);
    ASSERT_TRUE(r.ok()) << r.body;
    std::int64_t earned = r.data();
    EXPECT_GE(earned, lo);
    EXPECT_LE(earned, hi);
    total += earned;
    EXPECT_EQ(Stamina(w), stamina - i - 1);
  }
  EXPECT_EQ(Spending(w, "QVT"), std::to_string(total));
  Reply r = client_->Post("game:earnedCalculation", {}, w.token);
  // A game refusal still travels as HTTP 200; only the success flag and the code tell it from an
  // earning.
  EXPECT_EQ(r.status, 200);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.code(), "SD072");
  EXPECT_EQ(Spending(w, "QVT"), std::to_string(total));
  // Stamina is full again on the next UTC day.
  Advance(kDay);
  // A whole day crosses midnight UTC exactly once, whatever time the test clock started at.
  EXPECT_EQ(Stamina(w), stamina);
  EXPECT_TRUE(client_->Post("game:earnedCalculation", {}, w.token).ok());
}

TEST_P(BackendGame, HealthRunsOutAfterItsDaysAndSD071) {
  Wallet w = Register();
  Json props = Json::parse(Tolvans(w)[0]["properties"].get<std::string>());
  const std::int64_t health = props["health"];
  // Health is counted in days from healthStart. With a health of 30, a level on day 29 still earns
  // and one on day 30 is refused. Stamina has refilled by then, so SD072 cannot be the cause.
  Advance((health - 1) * kDay);
  EXPECT_TRUE(client_->Post("game:earnedCalculation", {}, w.token).ok());
  Advance(kDay);
  w.token = client_->Post("wallet:login", {{"mnemonic", w.words}}).data()["token"];  // tokens last 30 days
  Reply r = client_->Post("game:earnedCalculation", {}, w.token);
  EXPECT_EQ(r.code(), "SD071");
  // A health potion restores it.
  Credit(w, "QVT", "1000");
  Json products = client_->Get("product:list", {}, w.token).data();
  std::string healthId;
  for (const auto& p : products)
    if (p["productName"] == "Potion Of Health") healthId = p["productId"];
  ASSERT_FALSE(healthId.empty());
  r = client_->Get("product:buy", {{"productId", healthId}}, w.token);
  ASSERT_TRUE(r.ok()) << r.body;
  EXPECT_TRUE(client_->Post("game:earnedCalculation", {}, w.token).ok());
  props = Json::parse(Tolvans(w)[0]["properties"].get<std::string>());
  // The potion works by restarting the count at the time of purchase.
  EXPECT_EQ(props["healthStart"], clock_.load());
}

TEST_P(BackendGame, ProductListHasBothPotions) {
  Wallet w = Register();
  Reply r = client_->Get("product:list", {}, w.token);
  ASSERT_TRUE(r.ok());
  std::set<std::string> names;
  for (const auto& p : r.data()) {
    names.insert(p["productName"]);
    EXPECT_EQ(p["currency"], "QVT");
    EXPECT_FALSE(p["price"].get<std::string>().empty());
    // Nothing bought yet: no cool-down.
    EXPECT_EQ(p["coolDownTime"]["unit"], "");
    EXPECT_EQ(p["coolDownTime"]["duration"], 0);
    EXPECT_TRUE(p["properties"].is_object());
    EXPECT_TRUE(p["fee"].is_object());
  }
  EXPECT_TRUE(names.count("Potion Of Stamina"));
  EXPECT_TRUE(names.count("Potion Of Health"));
}

TEST_P(BackendGame, StaminaPotionRules) {
  Wallet w = Register();
  Json stamina;
  for (const auto& p : client_->Get("product:list", {}, w.token).data())
    if (p["productName"] == "Potion Of Stamina") stamina = p;
  const std::string id = stamina["productId"];
  EXPECT_EQ(client_->Get("product:buy", {{"productId", "999"}}, w.token).code(), "PD001");
  // The wallet has earned nothing yet, but the answer is not PD002: full stamina is checked before
  // the balance.
  EXPECT_EQ(client_->Get("product:buy", {{"productId", id}}, w.token).code(), "PD004");  // stamina is full
  const std::int64_t full = Stamina(w);
  // The condition does the work: it plays levels until the first refusal.
  while (client_->Post("game:earnedCalculation", {}, w.token).ok()) {
  }
  EXPECT_EQ(Stamina(w), 0);
  // Spend what was earned, so the balance is below the price.
  std::string before = Spending(w, "QVT");
  Reply r = client_->Get("product:buy", {{"productId", id}}, w.token);
  // Earnings vary within the efficiency range, so their sum may or may not reach the price. If it
  // does, the purchase above has already succeeded; if not, it must fail with PD002 and succeed
  // after the credit.
  if (std::stod(before) < std::stod(stamina["price"].get<std::string>())) {
    EXPECT_EQ(r.code(), "PD002");
    Credit(w, "QVT", "100");
    before = Spending(w, "QVT");
    r = client_->Get("product:buy", {{"productId", id}}, w.token);
  }
  ASSERT_TRUE(r.ok()) << r.body;
  Json order = r.data();
  EXPECT_EQ(order["productId"], id);
  EXPECT_EQ(order["userId"], w.userId);
  EXPECT_EQ(order["price"], stamina["price"]);
  EXPECT_EQ(order["status"], 1);
  EXPECT_FALSE(order["orderId"].get<std::string>().empty());
  EXPECT_EQ(Stamina(w), full);
  before = Spending(w, "QVT");
  // Cool-down: 4 hours.
  ASSERT_TRUE(client_->Post("game:earnedCalculation", {}, w.token).ok());
  // With stamina below full and enough balance, neither PD004 nor PD002 can apply, which leaves
  // the cool-down as the only reason to refuse.
  Credit(w, "QVT", "100");
  EXPECT_EQ(client_->Get("product:buy", {{"productId", id}}, w.token).code(), "PD003");
  for (const auto& p : client_->Get("product:list", {}, w.token).data())
    if (p["productName"] == "Potion Of Stamina") stamina = p;
  ASSERT_EQ(stamina["coolDownTime"]["unit"], "hour");
  // Moves to the very moment the wait ends, when buying must already be possible.
  Advance(stamina["coolDownTime"]["duration"].get<std::int64_t>() * kHour);
  EXPECT_TRUE(client_->Get("product:buy", {{"productId", id}}, w.token).ok());
  EXPECT_EQ(client_->Get("product:buy", {}, w.token).status, 400);
}

TEST_P(BackendGame, CheckInSevenDaysWithTheTwentyFourHourRule) {
  Wallet w = Register();
  Reply r = client_->Get("tasks:list", {}, w.token);
  ASSERT_TRUE(r.ok());
  Json task;
  for (const auto& t : r.data())
    if (t["name"] == "CheckIn7Days") task = t;
  // A default Json is null, so this fails if no task had the name.
  ASSERT_TRUE(task.is_object());
  ASSERT_EQ(task["subTasks"].size(), 7u);
  for (const auto& s : task["subTasks"]) ASSERT_GE(s["rewards"].size(), 1u);
  const std::string id = std::to_string(task["id"].get<std::int64_t>());
  // Asks the server anew on each call; the page size is far above the seven records of a round.
  auto records = [&] {
    return client_->Get("tasks:records", {{"taskId", id}, {"pageStart", "0"}, {"pageSize", "500"}}, w.token).data();
  };
  EXPECT_EQ(records()["count"], 0);
  EXPECT_TRUE(records()["list"].empty());

  double expected = 0;
  for (int day = 0; day < 7; ++day) {
    r = client_->Post("tasks:do", {{"taskId", id}}, w.token);
    ASSERT_TRUE(r.ok()) << "day " << day << ": " << r.body;
    ASSERT_EQ(r.data().size(), 1u);
    EXPECT_EQ(r.data()[0]["amount"], task["subTasks"][day]["rewards"][0]["amount"]);
    EXPECT_EQ(r.data()[0]["assetsType"], "QVT");
    expected += std::stod(r.data()[0]["amount"].get<std::string>());
    Json rec = records();
    EXPECT_EQ(rec["count"], day + 1);
    // Records are listed oldest first, so the newest sits at index day.
    EXPECT_EQ(rec["list"][day]["subId"], day);
    EXPECT_EQ(rec["list"][day]["updateTime"], clock_.load());
    // Again before 24 hours: refused, nothing paid.
    Advance(23 * kHour);
    // This refused attempt must not restart the wait: the next claim comes one hour later, exactly
    // 24 hours after the last paid one.
    r = client_->Post("tasks:do", {{"taskId", id}}, w.token);
    EXPECT_EQ(r.code(), "TK002");
    EXPECT_FALSE(r.json["msg"].get<std::string>().empty());
    Advance(kHour);
  }
  EXPECT_EQ(std::stod(Spending(w, "QVT")), expected);
  // Paging.
  Json page = client_->Get("tasks:records", {{"taskId", id}, {"pageStart", "2"}, {"pageSize", "3"}}, w.token).data();
  // The count covers the whole round, not the page. The start is a record offset, not a page
  // number: start 2 with size 3 gives days 2, 3 and 4.
  EXPECT_EQ(page["count"], 7);
  ASSERT_EQ(page["list"].size(), 3u);
  EXPECT_EQ(page["list"][0]["subId"], 2);
  // After day 7 a new round starts with day 0.
  r = client_->Post("tasks:do", {{"taskId", id}}, w.token);
  // The loop's last Advance already completed the 24 hours after day 7, so this claim is due.
  ASSERT_TRUE(r.ok()) << r.body;
  Json rec = records();
  // Records cover the current round only, so the count drops from 7 to 1.
  EXPECT_EQ(rec["count"], 1);
  EXPECT_EQ(rec["list"][0]["subId"], 0);
  // Unknown tasks.
  EXPECT_EQ(client_->Post("tasks:do", {{"taskId", "2"}}, w.token).code(), "TK001");
  EXPECT_EQ(client_->Post("tasks:do", {{"taskId", "one"}}, w.token).status, 400);
  EXPECT_EQ(client_->Get("tasks:records", {{"taskId", "5"}, {"pageStart", "0"}, {"pageSize", "5"}}, w.token).code(), "TK001");
}

TEST_P(BackendGame, SmallEndpoints) {
  Wallet w = Register();
  Reply r = client_->Get("game:rewardRecords", {}, w.token);
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r.data().is_array());
  EXPECT_TRUE(r.data().empty());
  // The same endpoint answers POST as well as GET.
  EXPECT_TRUE(client_->Post("game:rewardRecords", {}, w.token).ok());
  r = client_->Get("game:vpnConfig", {{"key", "any"}}, w.token);
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r.data().is_string());
}

// TEST_P bodies run only once their suite is instantiated, here once for each store.
TOLVAN_ON_BOTH_STORES(BackendGame);
