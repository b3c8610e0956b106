// The level-earnings entry and screen against the development back end: a
// logged-out win goes on at once; a logged-in win settles once, counts up
// to exactly the settled amount and goes on only when skipped; the panels
// of a refused settlement follow the stamina potion's cool-down.

#include <gtest/gtest.h>

#include "chain/api/NFTServer.h"
#include "chain/ui/ChainScreens.h"
#include "chain/ui/NFTAmountText.h"
#include "chain/ui/NFTScreens.h"
#include "chain/ui/NFT_BuyStamina.h"
#include "chain/ui/NFT_Result.h"
#include "engine/ui/Text.h"
#include "tests/chainui/ChainUiTestSupport.h"

using namespace engine;

namespace {

// Plays won levels through NFTServer::GameResult and watches the NFT_Result screen it opens and
// the callback that lets the game go on. Stamina, creatures and balance live in the back end, so a
// test first brings the account into the wanted state and then wins. Holding the gate delays the
// back end's answers, which lets a test look at the screen before the settlement is known. Taps on
// the skip button end the screen and run the callback, counted in a local variable.
class EarningsTest : public tolvan::test::ChainScreenTest {
 protected:
  static NFT_Result* Screen() { return UIRoot::Instance()->FindUI<NFT_Result>(); }
  std::shared_ptr<GameEarnedCalculationResult> Settle() {
    return Ask<GameEarnedCalculationResult>(
        [](auto cb) { NFT::API::Game::Instance()->Game_EarnedCalculation(cb); });
  }
  // Settles until the back end answers with a refusal; its code.
  std::string SettleUntilRefused() {
    // Every accepted settlement brings the account nearer to its stamina limit. The bound of 40
    // ends the loop if no refusal comes, and the bracketed texts then make the caller's comparison
    // fail with a readable reason.
    for (int i = 0; i < 40; ++i) {
      auto r = Settle();
      if (!r) return "<no answer>";
      if (!r->success) return r->code.value_or("");
    }
    return "<never refused>";
  }
  // A won level handed to the earnings entry; counts the callback's runs.
  NFT_Result* Win(int& calls) {
    // The callback keeps a reference to the caller's counter, so the counter has to outlive the
    // screen. The check below is an EXPECT because ASSERT can't be used in a function that returns
    // a value.
    NFTServer::Instance()->GameResult([&calls] { ++calls; });
    EXPECT_TRUE(RunUntilIdle());
    return Screen();
  }
};

TEST_F(EarningsTest, LoggedOutTheGameGoesOnAtOnceWithoutAScreen) {
  ASSERT_EQ(NFTServer::Instance()->LoginData(), nullptr);
  int calls = 0;
  NFTServer::Instance()->GameResult([&] { ++calls; });
  // No frame runs between the call and this check, so the callback must have run inside GameResult
  // itself.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Screen(), nullptr);
}

TEST_F(EarningsTest, AWinSettlesOnceCountsUpToTheAmountAndGoesOnWhenSkipped) {
  NewPlayer();
  int calls = 0, secondCalls = 0;
  // The answers are held before the win, so the settlement request is still open during the 20
  // frames below.
  gate->Hold();
  NFTServer::Instance()->GameResult([&] { ++calls; });
  NFT_Result* s = Screen();
  ASSERT_NE(s, nullptr);
  // A second call for the same win settles nothing.
  NFTServer::Instance()->GameResult([&] { ++secondCalls; });
  RunFrames(20);
  EXPECT_FALSE(s->SkipBtn->gameObject()->activeSelf()) << "no way out before the settlement answers";
  // This is the text before any settlement; a settled zero would read 0=$0.000.
  EXPECT_EQ(s->TopRewardText->text(), "0=$0");
  gate->Release();
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(BackendRequests("game:earnedCalculation"), 1);
  EXPECT_TRUE(s->SkipBtn->gameObject()->activeSelf());
  EXPECT_EQ(s->shownPanel(), 5) << "settled, free creatures only";

  const std::string settled = nft_ui::TrimAmount(Balance("QVT"));  // the account started empty
  ASSERT_FALSE(settled.empty());
  // The exact value at 0.4 s depends on the frame steps, so only its range from zero to the
  // settled amount is checked. After 0.8 s more, 1.2 s in all, the count must have ended on the
  // exact text of the balance.
  RunSeconds(0.4);
  const long midway = std::stol(s->RewardText->text());
  EXPECT_GE(midway, 0);
  EXPECT_LE(midway, std::stol(settled));
  RunSeconds(0.8);
  EXPECT_EQ(s->RewardText->text(), settled);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(s->TopRewardText->text(), NFT_Result::TopText(settled));

  EXPECT_EQ(calls, 0) << "the game waits for the skip";
  // Ref turns false once its object is destroyed, which shows that the screen closed within the
  // tap. The plain pointer s must not be used after that.
  Ref<NFT_Result> ref(s);
  TapOn(s->SkipBtn.get());
  EXPECT_FALSE(ref);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(secondCalls, 0);
  RunFrames(5);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(BackendRequests("game:earnedCalculation"), 1);
}

TEST_F(EarningsTest, WithoutAnAnswerTheSkipButtonAppearsAfterTenSeconds) {
  NewPlayer();
  int calls = 0;
  gate->Hold();
  NFTServer::Instance()->GameResult([&] { ++calls; });
  NFT_Result* s = Screen();
  ASSERT_NE(s, nullptr);
  RunSeconds(9.5);
  EXPECT_FALSE(s->SkipBtn->gameObject()->activeSelf());
  // 9.5 s and then 10.2 s after the win lie on both sides of the ten-second limit.
  RunSeconds(0.7);
  EXPECT_TRUE(s->SkipBtn->gameObject()->activeSelf());
  EXPECT_EQ(s->shownPanel(), -1);
  TapOn(s->SkipBtn.get());
  EXPECT_EQ(calls, 1);
  // The held answer now arrives for a screen that is already closed, and it must not run the
  // callback again.
  gate->Release();
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(calls, 1) << "answers after the skip change nothing";
}

TEST_F(EarningsTest, AWinStartedFromTheSkipGetsAScreenOfItsOwn) {
  NewPlayer();
  int first = 0, second = 0;
  // The second win is reported from inside the first win's callback, while the first screen is
  // closing. It must count as a new win and not as a repeated call, hence two settlement requests
  // and a second screen.
  NFTServer::Instance()->GameResult([&] {
    ++first;
    NFTServer::Instance()->GameResult([&] { ++second; });
  });
  ASSERT_TRUE(RunUntilIdle());
  NFT_Result* s = Screen();
  ASSERT_NE(s, nullptr);
  Ref<NFT_Result> old(s);
  TapOn(s->SkipBtn.get());
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(first, 1);
  EXPECT_FALSE(old);
  NFT_Result* next = Screen();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(BackendRequests("game:earnedCalculation"), 2);
  TapOn(next->SkipBtn.get());
  EXPECT_EQ(second, 1);
}

TEST_F(EarningsTest, AnAdvancedCreatureChangesTheSuccessPanel) {
  const std::string address = NewPlayer();
  std::string error;
  // The granted creature makes the successful settlement show panel 4, where an account with only
  // free creatures gets panel 5.
  ASSERT_TRUE(backendServer->GrantCreature(address, &error)) << error;
  int calls = 0;
  NFT_Result* s = Win(calls);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->active());
  EXPECT_EQ(s->shownPanel(), 4);
  TapOn(s->WithdrawBtn.get());
  EXPECT_NE(NFT::Screens::FindByName("NFT_Blance"), nullptr) << "the panel leads to the balance screen";
}

TEST_F(EarningsTest, OutOfStaminaThePanelFollowsThePotionsCoolDown) {
  const std::string address = NewPlayer();
  std::string error;
  ASSERT_TRUE(backendServer->Credit(address, "QVT", "500", &error)) << error;
  // With the stamina used up beforehand, the settlement that Win sends is refused too.
  ASSERT_EQ(SettleUntilRefused(), NFT_Result::kStaminaUsedUp);

  // The potion can be bought now: panel 0, whose button leads to it.
  int calls = 0;
  NFT_Result* s = Win(calls);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->shownPanel(), 0);
  EXPECT_TRUE(s->SkipBtn->gameObject()->activeSelf());
  EXPECT_EQ(s->RewardText->text(), "0") << "untouched by a refusal";
  TapOn(s->ReplenishStaminaBtn.get());
  auto* potion = UIRoot::Instance()->FindUI<NFT_BuyStamina>();
  ASSERT_NE(potion, nullptr);
  EXPECT_TRUE(potion->gameObject()->activeInHierarchy());
  // The potion screen has to receive its answers before the buy button is tapped.
  ASSERT_TRUE(RunUntilIdle());
  TapAndSettle(potion->BuyBtn.get());  // bought: the potion now cools down
  TapOn(s->SkipBtn.get());
  EXPECT_EQ(calls, 1);

  // The potion filled the stamina again, so it has to be used up a second time. The cool-down
  // started by the purchase now turns the same refusal into panel 1.
  ASSERT_EQ(SettleUntilRefused(), NFT_Result::kStaminaUsedUp);
  s = Win(calls);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->shownPanel(), 1) << "stamina used up while the potion cools down";
  TapOn(s->SkipBtn.get());
  EXPECT_EQ(calls, 2);
}

TEST(EarningsText, TheTopTextIsTheBalanceAndItsDollarsAt10000QvtADollar) {
  const struct {
    const char* balance;
    const char* shown;
  } cases[] = {{"800", "800=$0.080"}, {"0", "0=$0.000"}, {"12345.5", "12345.5=$1.235"},
               {"1234567.89", "1234567.89=$123.457"}, {"15.00000000", "15=$0.002"}};
  // The dollars are the balance divided by 10000 with three decimals: 800 gives 0.080 and 12345.5
  // gives 1.23455, shown as 1.235. Trailing zeros of the balance are dropped, so 15.00000000 shows
  // as 15, and its 0.0015 dollars are rounded to 0.002.
  for (const auto& c : cases) EXPECT_EQ(NFT_Result::TopText(c.balance), c.shown) << c.balance;
}

}  // namespace
