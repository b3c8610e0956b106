#pragma once
// The real game in a test: the start scene "Init" with its boot, the
// project's tables and screens, a device with a network, the start-up gate
// as built in this tree. The chain layer has no back end (as with
// tolvan-run --backend none): the gate shows its opening screen for its
// 4 seconds and ends without a wallet. Helpers run the boot, tap widgets
// where a player would (pointer events at their place on the screen) and
// read the analytics lines.

#include <fstream>
#include <string>
#include <vector>

#include "chain/api/NFTConfig.h"
#include "core/User.h"
#include "engine/analytics/Analytics.h"
#include "engine/network/Network.h"
#include "engine/object/SceneManager.h"
#include "game/GameLevelMgr.h"
#include "game/GameMain.h"
#include "game/Init.h"
#include "game/LevelTools/Autoplay.h"
#include "tests/support/TestWorld.h"
#include "ui/MainUI.h"
#include "units/Player.h"

namespace tolvan::test {

class GameFlowTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::Network::SetOverride(engine::Reachability::ReachableViaLocalAreaNetwork);
    GameMain::AfterNextInit(nullptr);
    Init::SetTestOverride(false);
    NFTConfig::ResetSwitches();
    NFTConfig::SetNoBackend();
  }
  void TearDown() override {
    GameMain::AfterNextInit(nullptr);
    WorldTest::TearDown();
    NFTConfig::ResetSwitches();
  }

  // Frames of the boot up to the game flow: its two waits of half a second,
  // the gate's opening screen (4 s at the least), and some to spare.
  static constexpr int kBootFrames = 60 * (1 + 4) + 120;

  template <class Pred>
  bool RunUntil(Pred pred, int maxFrames = 6000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      engine::FrameLoop::RunFrame(1.0 / 60.0);
    }
    return pred();
  }

  // Frames with the autoplaying player until `until` holds; `afterFrame`
  // sees each frame the player has had.
  template <class Pred, class AfterFrame>
  bool RunAutoplayUntil(Autoplay& autoplay, Pred until, int maxFrames, AfterFrame afterFrame) {
    for (int i = 0; i < maxFrames; ++i) {
      if (until()) return true;
      autoplay.BeforeFrame();
      engine::FrameLoop::RunFrame(1.0 / 60.0);
      afterFrame();
    }
    return until();
  }

  // Loads the start scene and runs until the game flow has a level.
  void Boot() {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Init"));
    ASSERT_TRUE(RunUntil([] { return GameMain::Existing() && GameMain::Existing()->initialised(); }, kBootFrames))
        << "the boot did not reach the game flow";
    RunFrames(2);  // the main screen's first frame
  }

  GameMain* game() const { return GameMain::Existing(); }
  MainUI* mainUI() const { return game() ? game()->mainUI() : nullptr; }
  GameLevelMgr* mgr() const { return GameLevelMgr::Existing(); }
  Player* squad() const { return mgr() ? mgr()->Own.get() : nullptr; }
  UnitData* run() const { return squad() ? squad()->Data() : nullptr; }
  GameData& save() const { return User::Instance()->Data(); }
  int loadedLevel() const { return mgr() && mgr()->levelTable() ? mgr()->levelTable()->ID : 0; }

  // A tap at the widget's place; false when it is not on the screen.
  bool TapWidget(engine::GameObject* widget) {
    if (!widget) return false;
    auto at = Autoplay::ScreenPoint(widget);
    if (!at) return false;
    Tap(at->x, at->y);
    RunFrames(3);
    return true;
  }
  bool TapPath(engine::GameObject* screen, std::string_view path) {
    engine::Transform* t = screen ? screen->transform()->Find(path) : nullptr;
    return TapWidget(t ? t->gameObject() : nullptr);
  }

  // The analytics lines of one category, in order.
  std::vector<std::string> AnalyticsLines(std::string_view needle) const {
    std::vector<std::string> out;
    std::ifstream in(engine::Analytics::EventFile());
    for (std::string line; std::getline(in, line);)
      if (line.find(needle) != std::string::npos) out.push_back(line);
    return out;
  }

  // Starts the run from the main screen, as a player's press does.
  void StartRun() {
    ASSERT_NE(mainUI(), nullptr);
    ASSERT_TRUE(TapWidget(mainUI()->transform()->Find("Game/Down/Guide_img/StartGo")->gameObject()));
    ASSERT_NE(run(), nullptr);
  }
};

}  // namespace tolvan::test
