// The screens the main screen hosts or opens when their templates are there
// (here stand-ins): the settings and lottery panels and the chain hub are
// made inside the main screen, the hub shows only while logged in and not
// during a run; shop and challenge screens open under the screen root and
// are kept; the museum root lives under the game flow and takes the main
// screen's place while it shows.

#include "chain/api/NFTServer.h"
#include "core/ReferencePool.h"
#include "tests/game/GameFlowTestSupport.h"
#include "ui/SucceedUI.h"
#include "ui/UIRoot.h"

using namespace engine;

namespace {

class HostedScreensTest : public tolvan::test::GameFlowTest {
 protected:
  std::vector<std::filesystem::path> ExtraAssetDirs() override {
    return {tolvan::test::SourceDir() / "tests/ui/hosted_assets"};
  }
  void TearDown() override {
    if (NFTServer* server = NFTServer::Existing()) server->SetLoginData(nullptr);
    tolvan::test::GameFlowTest::TearDown();
  }
  void NextLevel() {
    game()->SendMessage(ReferencePool::Acquire<EventMsgArgs_EnterGame>()->Fill(false, 0));
    RunFrames(1);
  }
};

}  // namespace

TEST_F(HostedScreensTest, ThePanelsAreMadeInsideTheMainScreenAboveItsWidgetsAndBelowTheResults) {
  Boot();
  Transform* root = mainUI()->transform();
  for (GameObject* panel : {mainUI()->settingUI(), mainUI()->lotteryUI(), mainUI()->nftMain()}) {
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->transform()->parent(), root) << panel->name;
    EXPECT_FALSE(panel->activeSelf()) << panel->name;
    EXPECT_GT(panel->transform()->GetSiblingIndex(), root->Find("Game")->GetSiblingIndex()) << panel->name;
    EXPECT_LT(panel->transform()->GetSiblingIndex(), root->Find("SucceedUI")->GetSiblingIndex()) << panel->name;
  }
  // A lookup under the screen root finds the screens inside the main screen too.
  EXPECT_EQ(UIRoot::Instance()->FindUI<SucceedUI>(), mainUI()->succeedUI());
  // The settings button opens and closes its panel; a run closes it.
  ASSERT_TRUE(TapWidget(mainUI()->settingButton()));
  EXPECT_TRUE(mainUI()->settingUI()->activeSelf());
  ASSERT_TRUE(TapWidget(mainUI()->settingButton()));
  EXPECT_FALSE(mainUI()->settingUI()->activeSelf());
  ASSERT_TRUE(TapWidget(mainUI()->settingButton()));
  StartRun();
  EXPECT_FALSE(mainUI()->settingUI()->activeSelf());
}

TEST_F(HostedScreensTest, TheHubShowsOnlyWhileLoggedInAndNotDuringARun) {
  Boot();
  EXPECT_FALSE(mainUI()->nftMain()->activeSelf());
  NFTServer::Instance()->SetLoginData(std::make_shared<EmailLoginData>());
  NextLevel();
  EXPECT_TRUE(mainUI()->nftMain()->activeSelf());
  StartRun();
  EXPECT_FALSE(mainUI()->nftMain()->activeSelf());
  NextLevel();
  EXPECT_TRUE(mainUI()->nftMain()->activeSelf());
  NFTServer::Instance()->SetLoginData(nullptr);
  NextLevel();
  EXPECT_FALSE(mainUI()->nftMain()->activeSelf());
}

TEST_F(HostedScreensTest, ShopAndChallengeScreensOpenUnderTheScreenRootAndAreKept) {
  Boot();
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(TapWidget(mainUI()->skinButton()));
    ASSERT_NE(mainUI()->shopUI(), nullptr);
    EXPECT_TRUE(mainUI()->shopUI()->activeSelf());
    EXPECT_EQ(mainUI()->shopUI()->transform()->parent(), UIRoot::Instance()->transform());
    mainUI()->shopUI()->SetActive(false);  // the shop closes itself
  }
  ASSERT_TRUE(TapWidget(mainUI()->threatButton()));
  ASSERT_NE(mainUI()->threatUI(), nullptr);
  EXPECT_TRUE(mainUI()->threatUI()->activeSelf());
  int shops = 0;
  for (Transform* child : UIRoot::Instance()->transform()->children())
    if (child->alive() && child->gameObject()->name.rfind("ShopUI", 0) == 0) ++shops;
  EXPECT_EQ(shops, 1);
}

TEST_F(HostedScreensTest, TheMuseumRootLivesUnderTheGameFlowAndTakesTheMainScreensPlace) {
  Boot();
  GameObject* museum = game()->museumRoot();
  ASSERT_NE(museum, nullptr);
  EXPECT_EQ(museum->transform()->parent(), game()->transform());
  EXPECT_FALSE(museum->activeSelf());
  ASSERT_TRUE(TapWidget(mainUI()->museumButton()));
  EXPECT_TRUE(museum->activeSelf());
  EXPECT_FALSE(mainUI()->gameObject()->activeSelf());
  game()->SendMessage(ReferencePool::Acquire<EventMsgArgs_Museum>()->Fill(false));
  EXPECT_FALSE(museum->activeSelf());
  EXPECT_TRUE(mainUI()->gameObject()->activeSelf());
}
