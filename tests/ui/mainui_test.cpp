// The main screen in the running game: its state before and during a run,
// the start press (once, and not without a network), the buttons that lead
// to screens not built here, the diamond counter and its flights.

#include <filesystem>
#include <fstream>

#include "core/ReferencePool.h"
#include "engine/ui/EventTriggerListener.h"
#include "tests/game/GameFlowTestSupport.h"
#include "ui/NoNetWarningUI.h"
#include "ui/UIRoot.h"
#include "units/FlyGoldItem.h"

using namespace engine;

namespace {

// Boots the game, plays the player's part with taps, listener calls and bus messages, and reads
// the outcome from widget states, the run's state and the analytics lines. Boot() comes first in
// each test, because the screen and the game flow are used right after it. Network::SetOverride
// swaps the reachability in mid-test, and frames must run before the network watch can notice. The
// fixture below shadows three templates before the same steps are taken.
class MainUITest : public tolvan::test::GameFlowTest {
 protected:
  GameObject* StartGo() { return mainUI()->transform()->Find("Game/Down/Guide_img/StartGo")->gameObject(); }
  // Counts hidden warnings too, since only the component is asked for; a count of 1 after several
  // presses therefore means that one object is reused.
  int Warnings() {
    int n = 0;
    for (Transform* child : UIRoot::Instance()->transform()->children())
      if (child->alive() && child->gameObject()->GetComponent<NoNetWarningUI>()) ++n;
    return n;
  }
};

}  // namespace

TEST_F(MainUITest, AStartSwitchesThePreRunScreenToTheRunningOneUntilTheNextLevel) {
  Boot();
  MainUI* ui = mainUI();
  struct Widget {
    const char* name;
    GameObject* go;
    bool before, during;
  };
  // Called again for each loop, so the pointers are fetched afresh after the start and after the
  // level load.
  auto widgets = [&] {
    return std::vector<Widget>{
        {"start area", ui->startArea(), true, false},    {"progress", ui->progress(), false, true},
        {"level", ui->levelProgress(), true, true},      {"skins", ui->skinButton(), true, false},
        {"museum", ui->museumButton(), true, false},     {"challenge", ui->threatButton(), true, false},
        {"back", ui->backButton(), false, false},        {"settings", ui->settingButton(), true, false},
        {"ads", ui->adsButton(), false, false},
    };
  };
  for (const Widget& w : widgets()) EXPECT_EQ(w.go->activeSelf(), w.before) << w.name << " before the run";
  StartRun();
  EXPECT_EQ(run()->State, PlayerState::Move);
  for (const Widget& w : widgets()) EXPECT_EQ(w.go->activeSelf(), w.during) << w.name << " during the run";
  RunSeconds(2);
  EXPECT_GT(ui->progressImage()->fillAmount(), 0.0f);
  // Loads a level through the bus alone. The bar was above 0 a moment ago, so the 0 below shows
  // that it was reset.
  game()->SendMessage(ReferencePool::Acquire<EventMsgArgs_EnterGame>()->Fill(false, 0));
  RunFrames(1);
  for (const Widget& w : widgets()) EXPECT_EQ(w.go->activeSelf(), w.before) << w.name << " after the next level load";
  EXPECT_EQ(ui->progressImage()->fillAmount(), 0.0f);
}

TEST_F(MainUITest, ASecondStartPressWithinHalfASecondIsIgnored) {
  Boot();
  GameObject* start = StartGo();
  auto* relay = start->GetComponent<EventTriggerListener>();
  ASSERT_NE(relay, nullptr);
  // The listener is called directly, so the second press reaches it whatever the screen shows by
  // then. Ten frames are a sixth of a second at 60 frames a second, inside the half second.
  relay->onDown(start);
  RunFrames(10);
  relay->onDown(start);
  RunFrames(1);
  // Each accepted start writes a "Start" line, so one line means that the second press was
  // dropped.
  EXPECT_EQ(AnalyticsLines("\"Start\"").size(), 1u);
}

TEST_F(MainUITest, AStartWithoutNetworkShowsOneWarningThatGoesWhenTheNetworkReturns) {
  Boot();
  Network::SetOverride(Reachability::NotReachable);
  ASSERT_TRUE(TapWidget(StartGo()));
  RunFrames(3);
  // The second press comes while the first warning is up and must not add another.
  ASSERT_TRUE(TapWidget(StartGo()));
  RunSeconds(0.5);  // the network watch notices too
  EXPECT_EQ(Warnings(), 1);
  NoNetWarningUI* warning = UIRoot::Instance()->FindUI<NoNetWarningUI>();
  ASSERT_NE(warning, nullptr);
  EXPECT_TRUE(warning->gameObject()->activeSelf());
  EXPECT_EQ(run()->State, PlayerState::None);  // no run
  EXPECT_TRUE(mainUI()->startArea()->activeSelf());
  EXPECT_TRUE(AnalyticsLines("\"Start\"").empty());
  Network::SetOverride(Reachability::ReachableViaLocalAreaNetwork);
  // Frames have to run here: the warning closes on a later update, not inside SetOverride.
  RunSeconds(0.5);
  EXPECT_FALSE(warning->gameObject()->activeSelf());
  StartRun();
  EXPECT_EQ(run()->State, PlayerState::Move);
  // Still 1, because the warning was hidden and not destroyed.
  EXPECT_EQ(Warnings(), 1);
}

TEST_F(MainUITest, AWarningShownBeforeTheWatchNoticesClosesWhenTheNetworkReturns) {
  Boot();
  // Offline for one frame only: the press sees it, the watch never does.
  Network::SetOverride(Reachability::NotReachable);
  ASSERT_TRUE(TapWidget(StartGo()));
  Network::SetOverride(Reachability::ReachableViaLocalAreaNetwork);
  // Looked up before another RunFrames, so the press itself must have put the warning up.
  NoNetWarningUI* warning = UIRoot::Instance()->FindUI<NoNetWarningUI>();
  ASSERT_NE(warning, nullptr);
  // The watch saw no loss, so it has no return to report; the warning has to close without that.
  RunSeconds(0.5);
  EXPECT_FALSE(warning->gameObject()->activeSelf());
}

namespace {

// The shop, challenge and settings templates shadowed by unreadable ones: to
// the main screen they are not there, as in a build that lacks them.
class MainUIWithoutScreensTest : public MainUITest {
 protected:
  // Kept as a member so that TearDown can delete the folder made in ExtraAssetDirs.
  std::filesystem::path assetDir;
  std::vector<std::filesystem::path> ExtraAssetDirs() override {
    assetDir = tolvan::test::MakeTempDir("noscreens");
    std::filesystem::create_directories(assetDir / "UI");
    // The files sit at the same relative path as the real templates, UI/<name>.json, which is what
    // lets them shadow those.
    for (const char* name : {"ShopUI", "ThreatUI", "SettingUI"})
      std::ofstream(assetDir / "UI" / (std::string(name) + ".json")) << "not a template";
    return {assetDir};
  }
  void TearDown() override {
    // The game is torn down before its asset folder goes. The error_code form of remove_all
    // reports a failure through ec instead of throwing, and the result is not checked.
    MainUITest::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(assetDir, ec);
  }
};

}  // namespace

TEST_F(MainUIWithoutScreensTest, ButtonsToScreensThatAreNotThereLeaveTheMainScreenWorking) {
  Boot();
  ASSERT_NE(mainUI(), nullptr);
  // Null right after Boot(), because this panel is made with the main screen; the other two are
  // checked after their buttons were tapped.
  EXPECT_EQ(mainUI()->settingUI(), nullptr);
  for (GameObject* button : {mainUI()->skinButton(), mainUI()->threatButton(), mainUI()->settingButton()})
    ASSERT_TRUE(TapWidget(button)) << button->name;
  EXPECT_EQ(mainUI()->shopUI(), nullptr);
  EXPECT_EQ(mainUI()->threatUI(), nullptr);
  // A run that still starts shows that the failed openings left the screen usable.
  StartRun();
  EXPECT_EQ(run()->State, PlayerState::Move);
}

TEST_F(MainUITest, TheMuseumButtonSwitchesTheMainScreenOffUntilTheMuseumCloses) {
  Boot();
  ASSERT_TRUE(TapWidget(mainUI()->museumButton()));
  EXPECT_FALSE(mainUI()->gameObject()->activeSelf());
  // The main screen is off at this point, so the closing is asked for on the bus.
  game()->SendMessage(ReferencePool::Acquire<EventMsgArgs_Museum>()->Fill(false));
  EXPECT_TRUE(mainUI()->gameObject()->activeSelf());
}

TEST_F(MainUITest, MoneyMessagesSetTheCounterAndPickupsFlyToIt) {
  Boot();
  // No frame runs before the check, so the counter has to change while the message is being sent.
  game()->SendMessage(ReferencePool::Acquire<EventMsgArgs_Money>()->Fill(1234));
  EXPECT_EQ(mainUI()->diamondText()->text(), "1234");
  ASSERT_NE(mainUI()->DiamondPos(), nullptr);
  // The message carries the place of the pickup; the flying item must exist as soon as it is sent.
  game()->SendMessage(ReferencePool::Acquire<EventMsgArgs_GetGold>()->Fill(Vector3{0, 0, 0}));
  FlyGoldItem* fly = UIRoot::Instance()->FindUI<FlyGoldItem>();
  ASSERT_NE(fly, nullptr);
  EXPECT_TRUE(fly->gameObject()->activeInHierarchy());
}
