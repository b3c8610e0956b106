// Ad pacing: which level ends show an interstitial, the loading screen
// around the wait, the 15-second game-time timeouts and exactly-once answers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameMain.h"
#include "monetisation/InsertADPlayMgr.h"
#include "monetisation/InterstitialAD.h"
#include "monetisation/RewardedVideoAD.h"
#include "monetisation/VideoADPlayMgr.h"
#include "tests/monetisation/MonetisationTestSupport.h"
#include "ui/LoadingUI.h"
#include "ui/UIRoot.h"

using namespace engine;

namespace {

// The busy indicator is on screen.
bool LoadingShown() {
  UIRoot* root = UIRoot::Existing();
  LoadingUI* ui = root ? root->FindUI<LoadingUI>() : nullptr;
  return ui && ui->gameObject()->activeInHierarchy();
}

// Every answer a request got, in order: "true", "false" or "noInter".
struct Answers {
  std::vector<std::string> calls;
  std::function<void(bool)> complete() {
    return [this](bool v) { calls.push_back(v ? "true" : "false"); };
  }
  std::function<void()> noInter() {
    return [this] { calls.push_back("noInter"); };
  }
};

class AdPacingTest : public tolvan::test::AdFormatsTest {
 protected:
  void SetUp() override {
    AdFormatsTest::SetUp();
    StartServices();
  }
  // Long waits in 50 ms frames: the timers and the ad service keep exact
  // time whatever the frame length, and the test stays quick.
  void Wait(double seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 20 + 0.5); i < n; ++i) FrameLoop::RunFrame(0.05);
  }
  // One level end as the game flow runs it, then time for the interstitial
  // to play, close and the next one to load. Returns the answer it got.
  std::string LevelEnd() {
    Answers a;
    InsertADPlayMgr::Instance()->Open(a.complete(), a.noInter());
    Wait(1.5);
    EXPECT_EQ(a.calls.size(), 1u) << "exactly one answer per level end";
    EXPECT_FALSE(LoadingShown());
    return a.calls.empty() ? "none" : a.calls[0];
  }
  std::vector<std::string> LevelEnds(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(LevelEnd());
    return out;
  }
  void SetFill(float fill) {
    auto s = tolvan::test::FastAds();
    s.fillRate = fill;
    AdMediation::Configure(s);
  }
};

const std::string N = "noInter", T = "true", F = "false";

TEST_F(AdPacingTest, InterstitialOnEveryGapthLevelEndOfALaunch) {
  struct Case {
    int gap;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {2, {N, T, N, T, N, T}},
      {3, {N, N, T, N, N, T}},
      {1, {T, T, T, T, T, T}},
      {0, {T, T, T, T, T, T}},
  };
  EXPECT_EQ(InsertADPlayMgr::Instance()->m_interADGap, 2) << "the default gap";
  for (const auto& c : cases) {
    SCOPED_TRACE("gap " + std::to_string(c.gap));
    InsertADPlayMgr::Instance()->SetInterADGap(c.gap);
    EXPECT_EQ(LevelEnds(6), c.expected);
    EXPECT_EQ(InsertADPlayMgr::Instance()->CurInterAdGap(), 0);
  }
}

TEST_F(AdPacingTest, TheCounterAdvancesOnlyWhileAdsAreOn) {
  GameMain::Instance()->Ad = false;
  EXPECT_EQ(LevelEnds(3), (std::vector<std::string>{N, N, N}));
  EXPECT_EQ(InsertADPlayMgr::Instance()->CurInterAdGap(), 0);
  GameMain::Instance()->Ad = true;
  EXPECT_EQ(LevelEnds(2), (std::vector<std::string>{N, T}));
}

TEST_F(AdPacingTest, ADueButUnreadyInterstitialStillResetsTheCounter) {
  EXPECT_EQ(LevelEnd(), N);
  SetFill(0);
  EXPECT_EQ(LevelEnd(), T) << "the ad loaded at start-up is used up";
  LogCapture log;
  EXPECT_EQ(LevelEnds(2), (std::vector<std::string>{N, F}));
  EXPECT_TRUE(log.Contains("插屏广告还未准备就绪"));
  EXPECT_EQ(InsertADPlayMgr::Instance()->CurInterAdGap(), 0);
  SetFill(1);
  Wait(3);
  // Nothing loads by itself after a failure: the next due show finds no ad
  // and starts a load, which serves the one after.
  EXPECT_EQ(LevelEnd(), N) << "the next one is due a whole gap later";
  EXPECT_EQ(LevelEnd(), F);
  EXPECT_EQ(LevelEnds(2), (std::vector<std::string>{N, T}));
}

TEST_F(AdPacingTest, AnInterstitialThatNeverAppearsTimesOutAfter15Seconds) {
  auto s = tolvan::test::FastAds();
  s.displayLatency = 30;
  AdMediation::Configure(s);
  InsertADPlayMgr::Instance()->SetInterADGap(1);
  Answers a;
  InsertADPlayMgr::Instance()->Open(a.complete(), a.noInter());
  EXPECT_TRUE(LoadingShown());
  EXPECT_TRUE(InsertADPlayMgr::Instance()->IsWaiting());
  Wait(14.9);
  EXPECT_TRUE(a.calls.empty());
  EXPECT_TRUE(LoadingShown());
  Wait(0.2);
  EXPECT_EQ(a.calls, std::vector<std::string>{F});
  EXPECT_FALSE(LoadingShown());
  EXPECT_FALSE(InterstitialAD::Instance()->HasPendingShow()) << "the format's pending show is dropped";
  Wait(20);  // the ad appears late and closes
  EXPECT_EQ(a.calls, std::vector<std::string>{F}) << "the late answer reaches no one";
}

TEST_F(AdPacingTest, ATimeoutFollowedByALateRewardGrantsNothing) {
  auto s = tolvan::test::FastAds();
  s.adDuration = 20;
  AdMediation::Configure(s);
  Answers a;
  LogCapture log;
  VideoADPlayMgr::Instance()->Open(a.complete());
  Wait(15.1);
  EXPECT_EQ(a.calls, std::vector<std::string>{F});
  EXPECT_FALSE(LoadingShown());
  EXPECT_FALSE(RewardedVideoAD::Instance()->HasPendingShow());
  Wait(6);
  EXPECT_TRUE(log.Contains("奖励视频获得奖励 ：rewarded-main")) << "the reward did arrive";
  EXPECT_EQ(a.calls, std::vector<std::string>{F});
}

TEST_F(AdPacingTest, TheTimeoutCountsGameTime) {
  auto s = tolvan::test::FastAds();
  s.adDuration = 20;
  AdMediation::Configure(s);
  Answers a;
  VideoADPlayMgr::Instance()->Open(a.complete());
  Time::SetTimeScale(0.5f);
  Wait(20.5);  // 10.25 s of game time; the ad runs on real time and pays
  Time::SetTimeScale(1);
  EXPECT_EQ(a.calls, std::vector<std::string>{T});
}

TEST_F(AdPacingTest, RewardedOutcomes) {
  struct Case {
    const char* name;
    bool watchToEnd;
    float fill;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"watched to the end", true, 1, {T}},
      {"closed before the reward", false, 1, {F}},
      {"no ad ready", true, 0, {F}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = tolvan::test::FastAds();
    s.watchToEnd = c.watchToEnd;
    AdMediation::Configure(s);
    RunSeconds(0.5);  // the next ad is loaded
    if (c.fill == 0) {
      // Use up the loaded ad; with no fill nothing replaces it.
      s.fillRate = 0;
      AdMediation::Configure(s);
      Answers used;
      RewardedVideoAD::Instance()->Show(used.complete());
      RunSeconds(2);
    }
    Answers a;
    VideoADPlayMgr::Instance()->Open(a.complete());
    if (c.fill > 0) {
      EXPECT_TRUE(LoadingShown()) << "the wait is covered";
    }
    RunSeconds(2);
    EXPECT_EQ(a.calls, c.expected);
    EXPECT_FALSE(LoadingShown());
    EXPECT_FALSE(VideoADPlayMgr::Instance()->IsWaiting());
  }
}

TEST_F(AdPacingTest, WithAdsOffTheRewardIsGrantedAtOnceWithoutLoadingScreen) {
  GameMain::Instance()->Ad = false;
  Answers a;
  VideoADPlayMgr::Instance()->Open(a.complete());
  EXPECT_EQ(a.calls, std::vector<std::string>{T});
  EXPECT_FALSE(LoadingShown());
  EXPECT_EQ(AdMediation::Presented(), nullptr);
}

TEST_F(AdPacingTest, ClearTimerLeavesOnlyTheAdsAnswer) {
  auto s = tolvan::test::FastAds();
  s.adDuration = 20;
  AdMediation::Configure(s);
  Answers a;
  VideoADPlayMgr::Instance()->Open(a.complete());
  RunSeconds(1);
  VideoADPlayMgr::Instance()->ClearTimer();
  Wait(16);
  EXPECT_TRUE(a.calls.empty()) << "no timeout any more";
  Wait(5);
  EXPECT_EQ(a.calls, std::vector<std::string>{T});
}

TEST_F(AdPacingTest, MissingCallbacksAreSkipped) {
  InsertADPlayMgr::Instance()->SetInterADGap(2);
  InsertADPlayMgr::Instance()->Open(nullptr, nullptr);  // not due
  InsertADPlayMgr::Instance()->Open(nullptr, nullptr);  // due, shown
  VideoADPlayMgr::Instance()->Open(nullptr);
  Wait(20);
  EXPECT_FALSE(LoadingShown());
  EXPECT_EQ(InsertADPlayMgr::Instance()->CurInterAdGap(), 0);
}

}  // namespace
