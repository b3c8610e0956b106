// The potion screens against the development back end: the refusal of a
// stamina potion at full stamina, a health potion that restarts the
// creature's health, the locked buy button, a screen closed while its
// purchase is out, and the follow-up panel that leads to the community.

#include <gtest/gtest.h>

#include "chain/ui/NFTScreens.h"
#include "chain/ui/NFT_BuyStamina.h"
#include "chain/ui/NFT_BuyTips.h"
#include "chain/ui/NFT_Community.h"
#include "chain/ui/NFT_QuestionMarkTips.h"
#include "chain/ui/NFT_Renew.h"
#include "tests/chainui/ChainUiTestSupport.h"

using namespace engine;

namespace {

// Each test starts with a new player holding exactly 500 QVT, so the balance alone tells whether a
// purchase was charged, and how much.
class PotionTest : public tolvan::test::ChainScreenTest {
 protected:
  void SetUp() override {
    ChainScreenTest::SetUp();
    if (HasFatalFailure()) return;
    address = NewPlayer();
    std::string error;
    ASSERT_TRUE(backendServer->Credit(address, "QVT", "500", &error)) << error;
    ASSERT_EQ(Balance("QVT"), "500");
  }
  template <class T>
  T* Open() {
    // Waits for the screen's requests, so prices and cards are filled in when it returns. A
    // function with a return value cannot use ASSERT, so a null screen is only recorded here and
    // callers check the pointer themselves.
    T* screen = nft_ui::ShowScreen<T>(T::kPath);
    EXPECT_NE(screen, nullptr);
    EXPECT_TRUE(RunUntilIdle());
    return screen;
  }
  std::string address;
};

TEST_F(PotionTest, StaminaAtFullStaminaIsRefusedInTheMessageBoxAndSpendsNothing) {
  NFT_BuyStamina* buy = Open<NFT_BuyStamina>();
  ASSERT_NE(buy, nullptr);
  ASSERT_TRUE(buy->purchase().product());
  EXPECT_EQ(buy->PriceText->text(), "50 QVT");

  // Two quick taps while the answer is held: the button is locked, one request.
  gate->Hold();
  // Holding the answer keeps the purchase out across both taps. Otherwise a quick refusal could
  // unlock the button in between, and the second tap would rightly send a second request.
  TapOn(buy->BuyBtn.get());
  EXPECT_TRUE(buy->purchase().locked());
  EXPECT_FALSE(buy->BuyBtn->IsInteractable());
  TapOn(buy->BuyBtn.get());
  gate->Release();
  ASSERT_TRUE(RunUntilIdle());
  // Counted once everything is idle, so a late second request would show up here.
  EXPECT_EQ(BackendRequests("product:buy"), 1);

  auto* tips = UIRoot::Instance()->FindUI<NFT_QuestionMarkTips>();
  ASSERT_NE(tips, nullptr);
  EXPECT_TRUE(tips->gameObject()->activeInHierarchy());
  EXPECT_EQ(tips->TitelText->text(), "");
  EXPECT_EQ(tips->ContextText->text(), "Your Tolvan's stamina is already full");
  EXPECT_TRUE(tips->FuncBtn->gameObject()->activeSelf());
  ASSERT_NE(UIRoot::Instance()->FindUI<NFT_BuyStamina>(), nullptr) << "the screen stays open";
  EXPECT_TRUE(buy->BuyBtn->IsInteractable()) << "and can be used again";
  // A charge would have left 450.
  EXPECT_EQ(Balance("QVT"), "500");
}

TEST_F(PotionTest, AHealthPotionRestartsTheHealthOfTheCreatureInUse) {
  // Read before the purchase, so that the checks before and after it concern the same creature.
  const std::string inUse = UsingTolvan();
  NFT_Renew* renew = Open<NFT_Renew>();
  ASSERT_NE(renew, nullptr);
  // The card shows the creature in use.
  auto mine = MyTolvans();
  ASSERT_TRUE(mine && mine->data);
  // Points into the list that mine holds, so it is valid only until mine is fetched again below.
  const NFTSData* shown = nullptr;
  for (const auto& c : *mine->data)
    if (c.ID() == inUse) shown = &c;
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(renew->Tolvan->TokenText->text(), shown->IDName());
  EXPECT_TRUE(renew->Tolvan->Icon->gameObject()->activeSelf());
  EXPECT_EQ(renew->PriceText->text(), "200 QVT");

  // The new start of health must lie between these two readings, taken around the purchase. With
  // readings of 1000 and 1400, a start of 1200 passes and one left from before the purchase fails.
  const std::int64_t before = NFT::Utility::MillisecondNow();
  // The Ref turns false when the screen is destroyed. The raw pointer cannot tell, and must not be
  // used after the tap until it is assigned again.
  Ref<NFT_Renew> ref(renew);
  TapAndSettle(renew->RenewBtn.get());
  const std::int64_t after = NFT::Utility::MillisecondNow();
  EXPECT_FALSE(ref) << "an accepted purchase closes the screen";
  EXPECT_EQ(UIRoot::Instance()->FindUI<NFT_QuestionMarkTips>(), nullptr);
  // 500 less the price of 200.
  EXPECT_EQ(Balance("QVT"), "300");

  // Fetched again, because the earlier list still holds the values from before the purchase.
  mine = MyTolvans();
  ASSERT_TRUE(mine && mine->data);
  for (const auto& c : *mine->data) {
    if (c.ID() != inUse) continue;
    auto props = c.TolvansProperties();
    ASSERT_TRUE(props);
    EXPECT_GE(props->healthStart, before);
    EXPECT_LE(props->healthStart, after);
  }

  // A second one at once is refused by the back end's cool-down.
  renew = Open<NFT_Renew>();
  // This is a new screen, as the first closed itself. A refusal leaves it open and the balance at
  // 300; a second charge would have made it 100.
  TapAndSettle(renew->RenewBtn.get());
  auto* tips = UIRoot::Instance()->FindUI<NFT_QuestionMarkTips>();
  ASSERT_NE(tips, nullptr);
  EXPECT_NE(tips->ContextText->text().find("cooling down"), std::string::npos) << tips->ContextText->text();
  EXPECT_NE(UIRoot::Instance()->FindUI<NFT_Renew>(), nullptr);
  EXPECT_EQ(Balance("QVT"), "300");
}

TEST_F(PotionTest, AScreenClosedWhileItsPurchaseIsOutHearsNothing) {
  NFT_Renew* renew = Open<NFT_Renew>();
  ASSERT_NE(renew, nullptr);
  gate->Hold();
  TapOn(renew->RenewBtn.get());
  renew->Close();
  // Lets the closing finish before the answer is released, so the answer arrives with the screen
  // already gone.
  RunFrames(2);
  gate->Release();
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(UIRoot::Instance()->FindUI<NFT_Renew>(), nullptr);
  // A message box here would mean that the answer was still handled on behalf of the closed
  // screen.
  EXPECT_EQ(UIRoot::Instance()->FindUI<NFT_QuestionMarkTips>(), nullptr);
}

TEST_F(PotionTest, TheFollowUpPanelStaysOnTopAndLeadsToTheCommunity) {
  NFT_BuyStamina* below = Open<NFT_BuyStamina>();
  ASSERT_NE(below, nullptr);
  auto* panel = UIRoot::Instance()->LoadUI<NFT_BuyTips>(NFT_BuyTips::kPath);
  ASSERT_NE(panel, nullptr);
  // The last sibling is drawn on top. The panel was loaded first and is now covered, so the check
  // below passes only if Show itself moves the panel to the end.
  below->transform()->SetAsLastSibling();  // a screen opened after it
  panel->Show();
  auto& siblings = UIRoot::Instance()->transform()->children();
  EXPECT_EQ(siblings.back(), panel->transform()) << "on top";
  TapOn(panel->JoinBtn.get());
  auto* community = UIRoot::Instance()->FindUI<NFT_Community>();
  ASSERT_NE(community, nullptr);
  EXPECT_TRUE(community->gameObject()->activeInHierarchy());
  EXPECT_TRUE(panel->gameObject()->activeInHierarchy()) << "the panel stays open below";
  // Closed from the top down: the community screen lies over the panel, which is still open and
  // needs its own close.
  TapOn(community->CloseBtn.get());
  TapOn(panel->CloseBtn.get());
  EXPECT_EQ(UIRoot::Instance()->FindUI<NFT_BuyTips>(), nullptr);
}

}  // namespace
