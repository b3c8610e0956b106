// The boot and the game flow: the start scene boots into the game, the
// level counter picks the level, the messages drive the level cycle, the
// network watch pauses the squad, a logout boots the game again.

#include <algorithm>
#include <fstream>

#include "chain/api/NFTServer.h"
#include "chain/ui/NFT_OpenScreen.h"
#include "chain/ui/NFT_User.h"
#include "chain/ui/NFT_WalletCreate.h"
#include "core/ReferencePool.h"
#include "core/TableDataMgr.h"
#include "engine/render/Camera.h"
#include "engine/render/DepthFogEffect.h"
#include "engine/time/Time.h"
#include "engine/ui/GUI.h"
#include "monetisation/InsertADPlayMgr.h"
#include "monetisation/NetworkHelper.h"
#include "tests/game/GameFlowTestSupport.h"
#include "ui/FailUI.h"
#include "ui/SucceedUI.h"
#include "ui/UIRoot.h"

using namespace engine;

namespace {

class GameFlowTest : public tolvan::test::GameFlowTest {
 protected:
  void Enter(bool next, int id) {
    game()->SendMessage(ReferencePool::Acquire<EventMsgArgs_EnterGame>()->Fill(next, id));
    RunFrames(1);
  }
  void PostResult(bool win, int value) {
    game()->SendMessage(ReferencePool::Acquire<EventMsgArgs_Result>()->Fill(win, value, 0));
  }
};

}  // namespace

TEST_F(GameFlowTest, TheStartSceneBootsIntoTheMainScreenWithLevelOne) {
  ASSERT_TRUE(SceneManager::LoadScene("Init"));
  RunSeconds(0.9);
  // Still booting: the splash shows and no level is loaded.
  ASSERT_NE(UIRoot::Instance()->Splash.get(), nullptr);
  EXPECT_TRUE(UIRoot::Instance()->Splash->gameObject()->activeSelf());
  EXPECT_FALSE(game()->initialised());
  // At 1 s the splash goes and the gate's opening screen shows; the game
  // flow starts when it has been on screen for 4 s (no back end: no wallet).
  ASSERT_TRUE(RunUntil([&] { return !UIRoot::Instance()->Splash->gameObject()->activeSelf(); }, 20));
  EXPECT_NE(UIRoot::Instance()->FindUI<NFT_OpenScreen>(), nullptr);
  const float gateFrom = Time::time();
  ASSERT_TRUE(RunUntil([&] { return game()->initialised(); }, kBootFrames));
  EXPECT_GE(Time::time() - gateFrom, 4.0f - 0.02f);
  RunFrames(2);
  EXPECT_EQ(UIRoot::Instance()->FindUI<NFT_OpenScreen>(), nullptr);
  EXPECT_EQ(UIRoot::Instance()->FindUI<NFT_WalletCreate>(), nullptr);  // no onboarding without a back end
  EXPECT_EQ(Init::Existing()->bootRuns(), 1);
  EXPECT_TRUE(Init::Existing()->gateDone());  // the gate called back (with false: no wallet)
  EXPECT_EQ(loadedLevel(), 1);
  ASSERT_NE(mainUI(), nullptr);
  EXPECT_EQ(mainUI()->levelText()->text(), "1");
  EXPECT_TRUE(mainUI()->startArea()->activeSelf());
  EXPECT_FALSE(mainUI()->progress()->activeSelf());
  // First-run skins: six, the first one worn.
  ASSERT_EQ(save().Skins.size(), 6u);
  EXPECT_TRUE(save().Skins[0].Active);
  EXPECT_FALSE(save().Skins[1].Active);
  EXPECT_EQ(save().SkinSelectID, 1);
  EXPECT_EQ(game()->maxLevel(), 32);
  EXPECT_EQ(mgr()->MaxEndGroup, 20);
  EXPECT_EQ(InsertADPlayMgr::Instance()->m_interADGap, 2);
  // The scene has the overlay camera, a light and the track's depth fog.
  Camera* main = Camera::main();
  ASSERT_NE(main, nullptr);
  EXPECT_NE(main->transform()->Find("Other"), nullptr);
  EXPECT_NE(game()->gameObject()->GetComponentInChildren<DepthFogEffect>(true), nullptr);
}

TEST_F(GameFlowTest, TheTestLabelShowsOnlyInATestBuild) {
  for (bool test : {false, true}) {
    SCOPED_TRACE(test);
    Init::SetTestOverride(test);
    Boot();
    RunFrames(1);
    const auto& labels = GUI::labels();
    auto it = std::find_if(labels.begin(), labels.end(), [](const GUILabel& l) { return l.text == "test version"; });
    if (!test) {
      EXPECT_EQ(it, labels.end());
    } else {
      ASSERT_NE(it, labels.end());
      EXPECT_EQ(it->fontSize, 25);
      EXPECT_EQ(it->rect.x, 0);
      EXPECT_EQ(it->rect.y, 0);
      EXPECT_EQ(it->rect.width, 100);
      EXPECT_EQ(it->rect.height, 100);
      EXPECT_EQ(it->color, Color::red());
    }
    TearDown();
    SetUp();
  }
}

TEST(GameMainCounterTest, TheCounterCyclesOverTheNormalLevels) {
  struct Case {
    int n, max, want;
  };
  const Case cases[] = {{40, 20, 20}, {41, 20, 1}, {21, 20, 1}, {20, 20, 20}, {1, 20, 1},
                        {40, 32, 8},  {64, 32, 32}, {5, 1, 1},  {3, 0, 1}};
  for (const Case& c : cases) EXPECT_EQ(GameMain::LevelIdForCounter(c.n, c.max), c.want) << c.n << " of " << c.max;
}

TEST_F(GameFlowTest, ASavedCounterBeyondTheLevelsLoadsItsCycleAndTheNextLevelAddsOne) {
  ASSERT_TRUE(SceneManager::LoadScene("Init"));
  User::Instance()->load();
  save().level = 40;
  User::Instance()->save();
  ASSERT_TRUE(RunUntil([&] { return game()->initialised(); }, kBootFrames));
  EXPECT_EQ(loadedLevel(), 8);  // 40 with 32 normal levels
  EXPECT_EQ(mainUI()->levelText()->text(), "40");
  Enter(true, 0);
  EXPECT_EQ(save().level, 41);
  EXPECT_EQ(loadedLevel(), 9);
  User::Instance()->load();  // and it was saved
  EXPECT_EQ(save().level, 41);
}

TEST_F(GameFlowTest, EnterGameWithALevelIdLoadsItAndKeepsTheCounter) {
  Boot();
  Enter(false, 12);
  EXPECT_EQ(loadedLevel(), 12);
  EXPECT_EQ(save().level, 1);
}

TEST_F(GameFlowTest, LeavingAChallengeLevelReturnsToTheNormalLevelOfTheUnchangedCounter) {
  Boot();
  save().level = 5;
  Enter(false, 101);  // a challenge level
  ASSERT_TRUE(mgr()->ThreatLevel());
  EXPECT_FALSE(mainUI()->levelProgress()->activeSelf());
  EXPECT_FALSE(mainUI()->threatButton()->activeSelf());
  EXPECT_TRUE(mainUI()->backButton()->activeSelf());
  Enter(true, 0);  // the success panel's "next level" after a challenge win
  EXPECT_EQ(save().level, 5);
  EXPECT_EQ(loadedLevel(), 5);
  EXPECT_TRUE(mainUI()->levelProgress()->activeSelf());
  EXPECT_TRUE(mainUI()->threatButton()->activeSelf());
  EXPECT_FALSE(mainUI()->backButton()->activeSelf());
}

TEST_F(GameFlowTest, TheBackButtonLeavesAChallengeForTheCounterLevel) {
  Boot();
  save().level = 3;
  Enter(false, 102);
  ASSERT_TRUE(mgr()->ThreatLevel());
  ASSERT_TRUE(TapWidget(mainUI()->backButton()));
  EXPECT_EQ(loadedLevel(), 3);
  EXPECT_EQ(save().level, 3);
}

TEST_F(GameFlowTest, AResultWithNoInterstitialDueOpensAtOnceWithAdStateTwo) {
  Boot();
  StartRun();
  ASSERT_EQ(AnalyticsLines("\"Start\"").size(), 1u);
  PostResult(true, 30);  // the first result of a launch: no interstitial due
  ASSERT_NE(mainUI()->succeedUI(), nullptr);
  EXPECT_TRUE(mainUI()->succeedUI()->gameObject()->activeSelf());
  auto finished = AnalyticsLines("\"Complete\"");
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_NE(finished[0].find("AdNo"), std::string::npos);
}

TEST_F(GameFlowTest, ALossOpensTheFailurePanelAndIsReported) {
  Boot();
  StartRun();
  PostResult(false, 0);
  EXPECT_TRUE(mainUI()->failUI()->gameObject()->activeSelf());
  EXPECT_EQ(AnalyticsLines("\"Fail\"").size(), 1u);
}

TEST_F(GameFlowTest, ALevelThatCannotBeBuiltIsLoggedAndItsEventsGoUnreported) {
  Boot();
  Enter(false, 9999);
  EXPECT_EQ(mgr()->levelTable(), nullptr);
  game()->SendMessage(EventMsgID::GameStart);
  PostResult(false, 0);
  EXPECT_TRUE(AnalyticsLines("\"Start\"").empty());
  EXPECT_TRUE(AnalyticsLines("\"Fail\"").empty());
  // The game goes on: the next level loads.
  Enter(false, 0);
  EXPECT_EQ(loadedLevel(), 1);
}

TEST_F(GameFlowTest, ANetworkLossPausesTheSquadAndItsReturnResumesIt) {
  Boot();
  StartRun();
  RunSeconds(1);
  float z = squad()->transform()->position().z;
  Network::SetOverride(Reachability::NotReachable);
  RunSeconds(0.5);
  EXPECT_TRUE(run()->IsPause);
  EXPECT_TRUE(NetworkHelper::Instance()->WarningShown());
  float pausedZ = squad()->transform()->position().z;
  EXPECT_GT(pausedZ, z);
  RunSeconds(1);
  EXPECT_FLOAT_EQ(squad()->transform()->position().z, pausedZ);
  Network::SetOverride(Reachability::ReachableViaLocalAreaNetwork);
  RunSeconds(0.5);
  EXPECT_FALSE(run()->IsPause);
  EXPECT_FALSE(NetworkHelper::Instance()->WarningShown());
  RunSeconds(0.5);
  EXPECT_GT(squad()->transform()->position().z, pausedZ);
}

TEST_F(GameFlowTest, AfterALogoutTheBootRunsAgainAndEveryMessageIsHandledOnce) {
  Boot();
  save().level = 7;
  save().money = 500;
  User::Instance()->save();
  Enter(false, 0);
  ASSERT_EQ(loadedLevel(), 7);
  Ref<MainUI> before(mainUI());
  // The chain layer's logout (confirmed): the login state and the save
  // record go, the scene "Init" is reloaded and the boot runs again.
  NFT_User::Logout();
  RunFrames(1);
  NFTServer::RestartBoot();  // asked again in the same frame: still one boot run
  ASSERT_TRUE(RunUntil([&] { return game()->initRuns() == 2; }, kBootFrames));
  RunFrames(2);
  EXPECT_EQ(Init::Existing()->bootRuns(), 2);
  EXPECT_EQ(loadedLevel(), 1);
  EXPECT_EQ(save().level, 1);
  EXPECT_EQ(save().money, 0);
  ASSERT_NE(mainUI(), nullptr);
  EXPECT_EQ(before.get(), nullptr);  // the old screen went with the old screen root
  EXPECT_EQ(mainUI()->diamondText()->text(), "0");
  EXPECT_EQ(UIRoot::Instance()->transform()->Find("MainUI") != nullptr, true);
  // Each handler once: one level advance, one analytics start.
  Enter(true, 0);
  EXPECT_EQ(save().level, 2);
  EXPECT_EQ(loadedLevel(), 2);
  StartRun();
  EXPECT_EQ(AnalyticsLines("\"Start\"").size(), 1u);
  game()->SendMessage(ReferencePool::Acquire<EventMsgArgs_Money>()->Fill(77));
  EXPECT_EQ(mainUI()->diamondText()->text(), "77");
  // One network listener: a loss pauses (and the return resumes) exactly as before.
  Network::SetOverride(Reachability::NotReachable);
  RunSeconds(0.5);
  EXPECT_TRUE(run()->IsPause);
}

namespace {

// The parameter table replaced by one of the test's own.
class InterstitialGapTest : public tolvan::test::GameFlowTest {
 protected:
  std::string paramTable = "{\"tables\": []}";
  std::filesystem::path assetDir;
  std::vector<std::filesystem::path> ExtraAssetDirs() override {
    assetDir = tolvan::test::MakeTempDir("params");
    std::filesystem::create_directories(assetDir / "Cfg");
    std::ofstream(assetDir / "Cfg" / "ParamTable.json") << paramTable;
    return {assetDir};
  }
  void TearDown() override {
    tolvan::test::GameFlowTest::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(assetDir, ec);
  }
};

}  // namespace

TEST_F(InterstitialGapTest, TheGapComesFromParameterRowTwoOrStaysAtItsDefault) {
  struct Case {
    const char* table;
    int want;
  };
  const Case cases[] = {
      {R"({"tables": [{"ID": 2, "Value": "3"}]})", 3},
      {R"({"tables": [{"ID": 1, "Value": "9"}]})", GameMain::kDefaultInterADGap},  // no row 2
      {R"({"tables": []})", GameMain::kDefaultInterADGap},
      {R"({"tables": [{"ID": 2, "Value": "often"}]})", GameMain::kDefaultInterADGap},
      {R"({"tables": [{"ID": 2, "Value": "0"}]})", GameMain::kDefaultInterADGap},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    TearDown();
    paramTable = c.table;
    SetUp();
    Boot();
    EXPECT_EQ(InsertADPlayMgr::Instance()->m_interADGap, c.want);
    EXPECT_EQ(loadedLevel(), 1);  // the game goes on either way
  }
}
