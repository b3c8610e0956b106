// The four ad formats on top of the ad service: start-up order, the
// completion of a pending show, log lines and the reports to analytics and
// attribution.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "monetisation/BannerAD.h"
#include "monetisation/InterstitialAD.h"
#include "monetisation/MrecAD.h"
#include "monetisation/RewardedVideoAD.h"
#include "tests/monetisation/MonetisationTestSupport.h"

using namespace engine;
using tolvan::test::AdFormatsTest;

namespace {

// Counts the completions of one show.
struct Completion {
  // One entry per answer, in order, so comparing the whole vector catches a missing, repeated or
  // wrong answer in one check.
  std::vector<bool> calls;
  std::function<void(bool)> fn() {
    // The callback holds a pointer to this object, so a Completion has to stay in place for as
    // long as a format may still call it. Each test keeps it as a local that outlives its own
    // waits.
    return [this](bool v) { calls.push_back(v); };
  }
};

TEST_F(AdFormatsTest, StartUpSubscribesTheFormatsInOrderAndLoadsFullScreenAds) {
  LogCapture log;
  StartServices();
  EXPECT_TRUE(log.Contains("mediation SDK initialised"));
  EXPECT_TRUE(log.Contains("插屏加载成功 : interstitial-main"));
  EXPECT_TRUE(log.Contains("激励视频加载成功：rewarded-main"));
  // The whole list is compared, so an extra event or a changed order fails too. Both requests go
  // out before either load is answered, the interstitial ahead of the rewarded video.
  EXPECT_EQ(AdEventNames(), (std::vector<std::string>{"Interstitial/Request", "RewardedVideo/Request",
                                                      "Interstitial/Loaded", "Interstitial/Clicked",
                                                      "RewardedVideo/Loaded"}));
  auto ads = tolvan::test::AnalyticsEvents("ad");
  ASSERT_FALSE(ads.empty());
  EXPECT_EQ(ads[0].value("sdkName", ""), "Mediation");
  EXPECT_EQ(ads[0].value("placement", ""), "1") << "the player's level";
  EXPECT_TRUE(log.Contains("Mediation  1 Interstitial  Request"));
  EXPECT_EQ(InterstitialAD::Instance()->CurAdUnit(), std::optional<std::string>("interstitial-main"));
}

// StartServices is deliberately not called, so no ad can have loaded. No frame runs between Show
// and the check, which means the false has to come from inside Show itself. The same Completion
// serves both formats, so the second check sees both answers.
TEST_F(AdFormatsTest, BeforeTheSdkIsReadyAShowFindsNoAd) {
  Completion done;
  InterstitialAD::Instance()->Show(done.fn());
  EXPECT_EQ(done.calls, std::vector<bool>{false}) << "answered at once";
  RewardedVideoAD::Instance()->Show(done.fn());
  EXPECT_EQ(done.calls, (std::vector<bool>{false, false}));
}

TEST_F(AdFormatsTest, InterstitialDisplayedThenHiddenCompletesOnceWithTrue) {
  StartServices();
  // Capturing starts after the start-up, so its log lines cannot satisfy the checks below.
  LogCapture log;
  Completion done;
  InterstitialAD::Instance()->Show(done.fn());
  // Show returns with its request still open; the answer comes with the display event in the next
  // frame.
  EXPECT_TRUE(InterstitialAD::Instance()->HasPendingShow());
  EXPECT_EQ(InterstitialAD::Instance()->CurShowAdUnit(), std::optional<std::string>("interstitial-main"));
  RunFrames(1);
  EXPECT_EQ(done.calls, std::vector<bool>{true}) << "the display completes the show";
  EXPECT_FALSE(InterstitialAD::Instance()->HasPendingShow());
  RunSeconds(2);  // the ad plays, the viewer closes it
  EXPECT_EQ(done.calls, std::vector<bool>{true}) << "the hidden event finds nothing pending";
  EXPECT_TRUE(log.Contains("插屏展示完成 : interstitial-main"));
  EXPECT_TRUE(log.Contains("插屏广告关闭 : interstitial-main"));
  EXPECT_TRUE(log.Contains("Interstitial revenue paid"));
  auto names = AdEventNames();
  EXPECT_EQ(CountOf(names, "Interstitial/Show"), 1);
  EXPECT_EQ(CountOf(names, "Interstitial/RewardReceived"), 1);
  EXPECT_EQ(CountOf(names, "Interstitial/Request"), 3) << "first load, after display, after hide";
  auto revenue = tolvan::test::ReadJsonLines(Attribution::RecordFile());
  ASSERT_FALSE(revenue.empty());
  EXPECT_EQ(revenue.back().value("event", ""), "adRevenue");
  EXPECT_EQ(revenue.back().value("source", ""), "ad_mediation");
}

// Two events can settle a rewarded show, and whichever comes first wins. A reward answers true and
// clears the pending show, so the hidden event after it has nothing left to answer. Without a
// reward, the hidden event itself answers false.
TEST_F(AdFormatsTest, RewardedCountsOnlyARewardThatComesWhileTheShowIsPending) {
  struct Case {
    const char* name;
    bool watchToEnd;
    std::vector<bool> expected;
    const char* line;
  };
  const Case cases[] = {
      {"watched: reward first, the later hidden changes nothing", true, {true}, "奖励视频获得奖励 ：rewarded-main"},
      {"closed before the reward", false, {false}, "关闭 激励视频 ：rewarded-main"},
  };
  StartServices();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = tolvan::test::FastAds();
    s.watchToEnd = c.watchToEnd;
    AdMediation::Configure(s);
    RunSeconds(0.3);  // the next ad has loaded
    // A new capture for each case keeps the lines of the case before from matching.
    LogCapture log;
    Completion done;
    RewardedVideoAD::Instance()->Show(done.fn());
    RunSeconds(2);
    EXPECT_EQ(done.calls, c.expected);
    EXPECT_TRUE(log.Contains(c.line));
    EXPECT_EQ(AdMediation::Presented(), nullptr);
    EXPECT_FALSE(RewardedVideoAD::Instance()->HasPendingShow());
  }
  // Read after both cases: only the watched one may report a reward, so the total for the two
  // shows is 1.
  EXPECT_EQ(CountOf(AdEventNames(), "RewardedVideo/RewardReceived"), 1);
}

TEST_F(AdFormatsTest, ClearedShowIgnoresTheLateReward) {
  StartServices();
  Completion done;
  RewardedVideoAD::Instance()->Show(done.fn());
  // Two frames let the show get under way before its state is cleared; the two seconds after that
  // leave the ad time to finish.
  RunFrames(2);
  // ClearState forgets the pending callback without calling it, so the expected result is no
  // answer at all, not a false.
  RewardedVideoAD::Instance()->ClearState();
  RunSeconds(2);
  EXPECT_TRUE(done.calls.empty());
  EXPECT_FALSE(RewardedVideoAD::Instance()->HasPendingShow());
}

TEST_F(AdFormatsTest, ASecondShowReplacesThePendingOne) {
  StartServices();
  Completion first, second;
  RewardedVideoAD::Instance()->Show(first.fn());
  RewardedVideoAD::Instance()->Show(second.fn());  // the ad on screen used up the loaded one
  RunSeconds(2);
  EXPECT_TRUE(first.calls.empty()) << "the replaced callback is never called";
  // A single false means the second request was answered as having no ad, and that no later event
  // of the ad already on screen was credited to it.
  EXPECT_EQ(second.calls, std::vector<bool>{false});
}

TEST_F(AdFormatsTest, LoadFailureWithoutAShowOnlyLogsAndReports) {
  auto s = tolvan::test::FastAds();
  s.fillRate = 0;
  // The fill rate has to be set before StartServices, because the first loads are requested during
  // start-up.
  ConfigureAds(s);
  LogCapture log;
  StartServices();
  EXPECT_TRUE(log.Contains("插屏加载失败 : interstitial-main"));
  EXPECT_TRUE(log.Contains("激励视频加载失败 rewarded-main : No fill"));
  EXPECT_GE(log.Count("No fill"), 3) << "the message is logged on its own line as well";
  auto errors = tolvan::test::AnalyticsEvents("error");
  std::vector<std::string> texts;
  for (auto& e : errors) {
    EXPECT_EQ(e.value("severity", ""), "Error");
    texts.push_back(e.value("message", ""));
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"InterstitialLoadFailed：1:No fill", "RewardedVideoLoadFailed：1:No fill"}));
  EXPECT_TRUE(log.Contains("InterstitialLoadFailed：1:No fill Error"));

  // No retry by itself: the next show finds no ad, answers false and loads.
  int requestsBefore = CountOf(AdEventNames(), "Interstitial/Request");
  RunSeconds(3);
  EXPECT_EQ(CountOf(AdEventNames(), "Interstitial/Request"), requestsBefore);
  Completion done;
  InterstitialAD::Instance()->Show(done.fn());
  // No frame runs between Show and these checks, so the false answer and the one new load request
  // both happen inside the call.
  EXPECT_EQ(done.calls, std::vector<bool>{false});
  EXPECT_TRUE(log.Contains("插屏广告还未准备就绪"));
  EXPECT_EQ(CountOf(AdEventNames(), "Interstitial/Request"), requestsBefore + 1);
}

// The services start with normal settings so that both ads are loaded. Only then is the display
// failure switched on, which makes the false come from the display step and not from a missing ad.
TEST_F(AdFormatsTest, AFailedDisplayCompletesWithFalse) {
  StartServices();
  auto s = tolvan::test::FastAds();
  s.displayFailRate = 1;
  AdMediation::Configure(s);
  struct Case {
    const char* name;
    std::function<void(std::function<void(bool)>)> show;
    const char* line;
  };
  const Case cases[] = {
      {"interstitial", [](auto cb) { InterstitialAD::Instance()->Show(cb); }, "插屏展示失败 : interstitial-main"},
      {"rewarded", [](auto cb) { RewardedVideoAD::Instance()->Show(cb); },
       "奖励视频播放失败 rewarded-main : The ad could not be displayed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    Completion done;
    c.show(done.fn());
    RunFrames(1);
    EXPECT_EQ(done.calls, std::vector<bool>{false});
    EXPECT_TRUE(log.Contains(c.line));
  }
  EXPECT_EQ(CountOf(AdEventNames(), "RewardedVideo/FailedShow"), 1);
}

// Banner and MREC share the "Banner" type in analytics, so both cases count the same event names.
// Each format runs once with an ad filled and once without.
TEST_F(AdFormatsTest, ViewFormatsLogAndReportWithTheBannerType) {
  struct Case {
    const char* name;
    std::function<void()> show;
    std::function<void()> destroy;
    AdFormat format;
    const char* unit;
    const char* loaded;
    const char* failed;
    const char* revenue;
    bool blackBackground;
  };
  const Case cases[] = {
      {"banner", [] { BannerAD::Instance()->Show(); }, [] { BannerAD::Instance()->Destroy(); }, AdFormat::Banner,
       "banner-main", "Banner 加载成功", "Banner 加载失败 ： NoFill", "Banner ad revenue paid", true},
      {"mrec", [] { MrecAD::Instance()->Show(); }, [] { MrecAD::Instance()->Destroy(); }, AdFormat::MRec, "mrec-main",
       "Mrec 加载成功", "Mrec 加载失败 ： NoFill", "Mrec ad revenue paid", false},
  };
  StartServices();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (float fill : {1.0f, 0.0f}) {
      auto s = tolvan::test::FastAds();
      s.fillRate = fill;
      AdMediation::Configure(s);
      // The four passes write to one event file, so totals keep growing. Each pass takes the
      // counts first and checks the increase, not an absolute number.
      int shows = CountOf(AdEventNames(), "Banner/Show");
      int failures = CountOf(AdEventNames(), "Banner/FailedShow");
      LogCapture log;
      c.show();
      // The view is inspected before any frame runs: Show must create, place and reveal it at
      // once, whether or not an ad will fill it.
      auto views = AdMediation::Views();
      ASSERT_EQ(views.size(), 1u);
      EXPECT_EQ(views[0].adUnitId, c.unit);
      EXPECT_EQ(views[0].format, c.format);
      EXPECT_EQ(views[0].position, AdViewPosition::BottomCenter);
      EXPECT_TRUE(views[0].visible);
      // Comparing the two booleans checks both directions: the banner must be black and the MREC
      // must not be.
      EXPECT_EQ(views[0].background == Color::black(), c.blackBackground);
      RunSeconds(0.3);
      // The Show event is expected with a fill of 0 as well; a failed load adds a FailedShow to it
      // and does not replace it.
      EXPECT_EQ(CountOf(AdEventNames(), "Banner/Show"), shows + 1);
      if (fill > 0) {
        EXPECT_TRUE(log.Contains(c.loaded));
        EXPECT_TRUE(log.Contains(c.revenue));
      } else {
        EXPECT_TRUE(log.Contains(c.failed));
        EXPECT_EQ(CountOf(AdEventNames(), "Banner/FailedShow"), failures + 1);
      }
      // The view has to be gone before the next pass, which expects to find exactly one.
      c.destroy();
      EXPECT_TRUE(AdMediation::Views().empty());
    }
  }
}

TEST_F(AdFormatsTest, DestroyedFormatObjectsHearNothing) {
  StartServices();
  // Start-up has already logged a successful interstitial load, so the capture must begin after it
  // for the absence check to mean anything.
  LogCapture log;
  DestroyImmediate(InterstitialAD::Instance()->gameObject());
  // The load goes straight to the service, since asking through the format's Instance() could
  // bring the destroyed object back into play.
  AdMediation::Load(AdFormat::Interstitial, "other-unit");
  // This is as long as the start-up wait in which the first ads load, so a format still listening
  // would have had time to log.
  RunSeconds(0.3);
  EXPECT_FALSE(log.Contains("插屏加载成功"));
}

}  // namespace
