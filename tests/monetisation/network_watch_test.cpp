// The network watch: 0.2-second polls, the warning screen while offline and
// listeners that hear only changes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/network/Network.h"
#include "monetisation/NetworkHelper.h"
#include "monetisation/Utility.h"
#include "tests/support/TestWorld.h"
#include "ui/NoNetWarningUI.h"
#include "ui/UIRoot.h"

using namespace engine;

namespace {

// Tests drive the watch by switching the reachability override and letting simulated time pass.
// What the listener heard collects in `events`, and the warning is looked up in the UI tree.
class NetworkWatchTest : public tolvan::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // Set before a test subscribes, so the first poll does not depend on the network of the
    // machine running the tests.
    SetOnline(true);
  }
  static void SetOnline(bool online) {
    Network::SetOverride(online ? Reachability::ReachableViaLocalAreaNetwork : Reachability::NotReachable);
  }
  // Starts the watch the way the game flow does: by subscribing to it.
  void Watch() {
    NetworkHelper::Instance()->OnStateChange.Add([this](bool s) { events.push_back(s); });
  }
  static std::vector<NoNetWarningUI*> Warnings() {
    std::vector<NoNetWarningUI*> out;
    UIRoot* root = UIRoot::Existing();
    // No UI root yet counts as no warnings, so the helper can be called before any UI exists.
    if (!root) return out;
    for (Transform* child : root->transform()->children())
      if (child->alive())
        if (auto* w = child->gameObject()->GetComponent<NoNetWarningUI>()) out.push_back(w);
    return out;
  }
  // A hidden warning still appears in Warnings(), so visibility has to be asked of the object's
  // active state.
  static bool WarningVisible() {
    for (auto* w : Warnings())
      if (w->gameObject()->activeInHierarchy()) return true;
    return false;
  }
  std::vector<bool> events;
};

TEST_F(NetworkWatchTest, ADeviceThatStartsOfflineWarnsAfterAboutAFifthOfASecond) {
  SetOnline(false);
  Watch();
  // 0.15 s is short of the first poll at 0.2 s; the further 0.1 s below brings the total to 0.25 s
  // and takes in that one poll.
  RunSeconds(0.15);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(WarningVisible());
  RunSeconds(0.1);
  EXPECT_EQ(events, std::vector<bool>{false});
  EXPECT_TRUE(WarningVisible());
  EXPECT_TRUE(NetworkHelper::Instance()->WarningShown());
  EXPECT_FALSE(NetworkHelper::Instance()->State());
  RunSeconds(2);  // ten more polls, all offline
  EXPECT_EQ(events, std::vector<bool>{false});

  SetOnline(true);
  // Longer than one 0.2-second interval, so a poll falls inside it wherever the last one happened.
  RunSeconds(0.25);
  EXPECT_EQ(events, (std::vector<bool>{false, true}));
  EXPECT_FALSE(WarningVisible());
  EXPECT_TRUE(NetworkHelper::Instance()->State());
  EXPECT_EQ(Warnings().size(), 1u) << "hidden, kept for the next loss";
}

TEST_F(NetworkWatchTest, AConnectedDeviceHearsNothingAndLoadsNoWarning) {
  Watch();
  RunSeconds(1);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(NetworkHelper::Instance()->State());
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(NetworkWatchTest, AFlickerBetweenTwoPollsIsNeverNoticed) {
  Watch();
  RunSeconds(0.25);  // first poll done (online)
  RunFrames(2);
  // The offline spell begins about 0.28 s in and lasts 3 frames (0.05 s), so it is over by about
  // 0.33 s, before the second poll at roughly 0.4 s.
  SetOnline(false);
  RunFrames(3);
  SetOnline(true);
  RunSeconds(1);
  EXPECT_TRUE(events.empty());
}

TEST_F(NetworkWatchTest, ChangesAlternateAndRepeatsRaiseNothing) {
  Watch();
  // One state per poll (a poll every 0.2 s and a bit at 60 frames a second).
  const bool polls[] = {false, false, true, true, false, true, true, false};
  for (bool online : polls) {
    SetOnline(online);
    // 13 frames at 60 a second are about 0.217 s, just over one poll interval.
    RunFrames(13);
  }
  // Of the eight states, the second, fourth and seventh repeat the one before and are dropped,
  // leaving five. The first false is heard because the watch takes the device to be online until a
  // poll says otherwise.
  EXPECT_EQ(events, (std::vector<bool>{false, true, false, true, false}));
  EXPECT_EQ(Warnings().size(), 1u) << "the warning is loaded once and reused";
  EXPECT_TRUE(WarningVisible());
}

TEST_F(NetworkWatchTest, ADestroyedWarningIsLoadedAgain) {
  SetOnline(false);
  Watch();
  RunSeconds(0.25);
  ASSERT_EQ(Warnings().size(), 1u);
  SetOnline(true);
  RunSeconds(0.25);
  // The warning is hidden at this point but still listed, so index 0 is valid. The next loss must
  // notice that the object is gone instead of showing it again.
  DestroyImmediate(Warnings()[0]->gameObject());
  SetOnline(false);
  RunSeconds(0.25);
  EXPECT_TRUE(WarningVisible());
  EXPECT_EQ(events, (std::vector<bool>{false, true, false}));
}

TEST_F(NetworkWatchTest, ARemovedListenerHearsNoMore) {
  std::vector<bool> other;
  // Subscribes directly instead of through Watch(), because Remove needs the id that Add returns.
  int id = NetworkHelper::Instance()->OnStateChange.Add([&](bool s) { other.push_back(s); });
  SetOnline(false);
  RunSeconds(0.25);
  NetworkHelper::Instance()->OnStateChange.Remove(id);
  SetOnline(true);
  RunSeconds(0.25);
  EXPECT_EQ(other, std::vector<bool>{false});
}

TEST_F(NetworkWatchTest, CheckIsNetWorkIsTrueForEitherKindOfNetwork) {
  struct Case {
    Reachability r;
    bool expected;
  };
  const Case cases[] = {
      {Reachability::NotReachable, false},
      {Reachability::ReachableViaCarrierDataNetwork, true},
      {Reachability::ReachableViaLocalAreaNetwork, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToString(c.r));
    // No frame runs between the override and the check, so the answer must come from the current
    // reachability and not from the last poll.
    Network::SetOverride(c.r);
    EXPECT_EQ(Utility::CheckIsNetWork(), c.expected);
  }
}

}  // namespace
