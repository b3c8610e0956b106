// The simulated ad mediation service: timing and order of its events, the
// settings that steer it, and its answers to calls it cannot serve.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/log/Debug.h"
#include "engine/random/Random.h"
#include "tests/engine/AdTestSupport.h"

using namespace engine;

namespace {

// Every event of every format, as "Format:event[:detail]".
class EventRecorder {
 public:
  // Hooks all eight events of all four formats, so an unexpected event shows up in a comparison as
  // well. Tests that do not want the events of a load create the recorder after LoadReady.
  EventRecorder() {
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner, AdFormat::MRec}) {
      AdEvents& ev = AdMediation::Events(f);
      Hook(ev.loaded, "loaded");
      Hook(ev.loadFailed, "loadFailed");
      Hook(ev.displayed, "displayed");
      Hook(ev.displayFailed, "displayFailed");
      Hook(ev.clicked, "clicked");
      Hook(ev.hidden, "hidden");
      Hook(ev.rewardReceived, "reward");
      Hook(ev.revenuePaid, "revenue");
    }
  }
  // The listeners hold a pointer to this recorder. They must be removed before it goes, or a later
  // event would write into a dead object.
  ~EventRecorder() {
    for (auto& [event, id] : hooks_) event->Remove(id);
  }
  // A copy would hold the same listener ids and remove them a second time, while the listeners
  // still wrote to the original.
  EventRecorder(const EventRecorder&) = delete;
  EventRecorder& operator=(const EventRecorder&) = delete;
  std::vector<std::string> lines;
  // Filled together with lines, so the same index means the same event until a test clears only
  // one of the two.
  std::vector<AdEvent> events;

 private:
  std::vector<std::pair<SdkEvent<const AdEvent&>*, int>> hooks_;
  void Hook(SdkEvent<const AdEvent&>& e, std::string name) {
    hooks_.emplace_back(&e, 0);
    // The name is captured by value because the listener outlives this call.
    hooks_.back().second = e.Add([this, name](const AdEvent& ev) {
      std::string line = std::string(ToString(ev.format)) + ":" + name;
      // The detail is added only for an error, so a success reads "Banner:loaded" and a failure
      // "Banner:loadFailed:NoFill".
      if (ev.errorCode != AdErrorCode::None) line += std::string(":") + ToString(ev.errorCode);
      lines.push_back(line);
      events.push_back(ev);
    });
  }
};

class AdProviderTest : public tolvan::test::AdWorldTest {
 protected:
  // Waits 0.1 s, twice the initialisation delay of FastAds. A failed ASSERT leaves only this
  // helper, not the test that called it.
  void StartSdk() {
    AdMediation::SetSdkKey("test-key");
    AdMediation::Initialize();
    RunSeconds(0.1);
    ASSERT_TRUE(AdMediation::IsInitialized());
  }
  // Needs a started SDK and settings that always fill. The wait of 0.2 s is twice the load
  // latency.
  void LoadReady(AdFormat f, const std::string& unit) {
    AdMediation::Load(f, unit);
    RunSeconds(0.2);
    ASSERT_TRUE(AdMediation::IsReady(f, unit));
  }
};

TEST_F(AdProviderTest, InitialisesAfterItsDelayAndOnlyWithAKey) {
  int initialised = 0;
  AdMediation::OnInitialized().Add([&] { ++initialised; });
  {
    LogCapture log;
    AdMediation::Initialize();  // no key yet
    // Far longer than the delay, so only the missing key can explain that nothing was initialised.
    RunSeconds(0.2);
    EXPECT_FALSE(AdMediation::IsInitialized());
    EXPECT_TRUE(log.Contains("no SDK key"));
  }
  AdMediation::SetSdkKey("key");
  AdMediation::Initialize();
  // Two frames are about 0.033 s, still short of the delay.
  RunFrames(2);
  EXPECT_EQ(initialised, 0) << "the delay is 0.05 s";
  RunSeconds(0.1);
  EXPECT_TRUE(AdMediation::IsInitialized());
  // Initialising again must not raise the event a second time.
  AdMediation::Initialize();
  RunSeconds(0.2);
  EXPECT_EQ(initialised, 1);
}

TEST_F(AdProviderTest, LoadOutcomesFollowTheSettings) {
  struct Case {
    const char* name;
    float fillRate;
    bool offline;
    bool ready;
    const char* event;
  };
  const Case cases[] = {
      {"full fill", 1.0f, false, true, "Interstitial:loaded"},
      {"no fill", 0.0f, false, false, "Interstitial:loadFailed:NoFill"},
      {"offline", 1.0f, true, false, "Interstitial:loadFailed:NoNetwork"},
  };
  StartSdk();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = tolvan::test::FastAds();
    s.fillRate = c.fillRate;
    s.offline = c.offline;
    AdMediation::Configure(s);
    EventRecorder rec;
    // Each case has its own unit, so the ad left ready by the first case cannot make a later one
    // look ready.
    std::string unit = std::string("unit-") + c.name;
    AdMediation::Load(AdFormat::Interstitial, unit);
    AdMediation::Load(AdFormat::Interstitial, unit);  // a second load while one runs changes nothing
    // Three frames are 0.05 s, half of the load latency.
    RunFrames(3);
    EXPECT_TRUE(rec.lines.empty()) << "answers come after the latency";
    RunSeconds(0.2);
    EXPECT_EQ(AdMediation::IsReady(AdFormat::Interstitial, unit), c.ready);
    EXPECT_EQ(rec.lines, std::vector<std::string>{c.event});
    ASSERT_EQ(rec.events.size(), 1u);
    EXPECT_EQ(rec.events[0].adUnitId, unit);
  }
}

TEST_F(AdProviderTest, CallsItCannotServeFailLater) {
  EventRecorder rec;
  AdMediation::Load(AdFormat::Rewarded, "r");  // before initialisation
  AdMediation::Show(AdFormat::Rewarded, "r");
  EXPECT_TRUE(rec.lines.empty()) << "never inside the call";
  // Both answers wait for the next frame and then arrive in the order of the calls.
  RunFrames(1);
  EXPECT_EQ(rec.lines, (std::vector<std::string>{"Rewarded:loadFailed:NotInitialized",
                                                 "Rewarded:displayFailed:AdNotReady"}));
  StartSdk();
  rec.lines.clear();
  AdMediation::Load(AdFormat::Interstitial, "");
  // One frame is enough here: a call refused for its arguments does not wait for the load latency.
  RunFrames(1);
  EXPECT_EQ(rec.lines, std::vector<std::string>{"Interstitial:loadFailed:InvalidAdUnit"});
}

TEST_F(AdProviderTest, RewardedAdWatchedToTheEndPaysThenHides) {
  StartSdk();
  LoadReady(AdFormat::Rewarded, "r");
  EventRecorder rec;
  AdMediation::Show(AdFormat::Rewarded, "r", "level-3");
  EXPECT_FALSE(AdMediation::IsReady(AdFormat::Rewarded, "r")) << "a shown ad is used up";
  ASSERT_NE(AdMediation::Presented(), nullptr);
  RunFrames(1);
  EXPECT_EQ(rec.lines, (std::vector<std::string>{"Rewarded:displayed", "Rewarded:revenue"}));
  EXPECT_EQ(rec.events[1].placement, "level-3");
  EXPECT_GT(rec.events[1].revenue, 0);
  // With the frame before, about 0.92 s have passed. The next step goes to about 1.07 s, past the
  // end of the ad and its reward, and the last one to about 1.22 s, past the close delay of 0.1 s.
  RunSeconds(0.9);
  EXPECT_EQ(rec.lines.size(), 2u) << "the ad plays for 1 s";
  RunSeconds(0.15);
  EXPECT_EQ(rec.lines.back(), "Rewarded:reward");
  RunSeconds(0.15);
  EXPECT_EQ(rec.lines, (std::vector<std::string>{"Rewarded:displayed", "Rewarded:revenue", "Rewarded:reward",
                                                 "Rewarded:hidden"}));
  EXPECT_EQ(AdMediation::Presented(), nullptr);
}

TEST_F(AdProviderTest, AnAdClosedBeforeItsEndPaysNoReward) {
  struct Case {
    const char* name;
    bool watchToEnd;
    bool manualClose;
    double closeAt;  // seconds after the show when the test presses close (<0: never)
  };
  // The ad lasts 1 s. The viewer of the first case leaves after 0.5 s by the settings, and the
  // second case closes it at 0.4 s.
  const Case cases[] = {
      {"viewer closes early by itself", false, false, -1},
      {"close button before the end", true, true, 0.4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset undoes the initialisation, so each case has to configure and start the SDK again.
    AdMediation::Reset();
    auto s = tolvan::test::FastAds();
    s.watchToEnd = c.watchToEnd;
    s.manualClose = c.manualClose;
    AdMediation::Configure(s);
    StartSdk();
    LoadReady(AdFormat::Rewarded, "r");
    EventRecorder rec;
    AdMediation::Show(AdFormat::Rewarded, "r");
    if (c.closeAt >= 0) {
      RunSeconds(c.closeAt);
      AdMediation::ClosePresented();
    }
    // Long enough for the whole ad and its close delay, so a reward paid by mistake would be
    // recorded.
    RunSeconds(2.0);
    EXPECT_EQ(rec.lines, (std::vector<std::string>{"Rewarded:displayed", "Rewarded:revenue", "Rewarded:hidden"}));
  }
}

TEST_F(AdProviderTest, ManualCloseKeepsTheAdUntilTheButton) {
  auto s = tolvan::test::FastAds();
  s.manualClose = true;
  AdMediation::Configure(s);
  StartSdk();
  LoadReady(AdFormat::Interstitial, "i");
  EventRecorder rec;
  AdMediation::Show(AdFormat::Interstitial, "i");
  RunSeconds(5);
  ASSERT_NE(AdMediation::Presented(), nullptr);
  // The countdown stops at 0 and does not go negative during the four seconds after the end.
  EXPECT_DOUBLE_EQ(AdMediation::Presented()->remaining(), 0);
  AdMediation::ClickPresented();
  AdMediation::ClosePresented();
  // The click and the close are both reported in the next frame, in the order of the calls.
  RunFrames(1);
  EXPECT_EQ(rec.lines, (std::vector<std::string>{"Interstitial:displayed", "Interstitial:revenue",
                                                 "Interstitial:clicked", "Interstitial:hidden"}));
}

TEST_F(AdProviderTest, DisplayLatencyDelaysTheAdAndAnEarlyCloseSkipsIt) {
  auto s = tolvan::test::FastAds();
  s.displayLatency = 1.0f;
  AdMediation::Configure(s);
  StartSdk();
  LoadReady(AdFormat::Interstitial, "i");
  EventRecorder rec;
  AdMediation::Show(AdFormat::Interstitial, "i");
  RunSeconds(0.9);
  EXPECT_TRUE(rec.lines.empty());
  // The ad is already the presented one during the latency, but it has not appeared yet. Code that
  // needs a visible ad must look at this flag too.
  EXPECT_FALSE(AdMediation::Presented()->appeared);
  RunSeconds(0.2);
  EXPECT_EQ(rec.lines, (std::vector<std::string>{"Interstitial:displayed", "Interstitial:revenue"}));

  // The ad appeared at 1 s, so it ends at 2 s and closes at about 2.1 s. The wait runs to about
  // 3.1 s.
  RunSeconds(2);  // played and closed
  LoadReady(AdFormat::Interstitial, "i");
  rec.lines.clear();
  AdMediation::Show(AdFormat::Interstitial, "i");
  RunSeconds(0.5);
  // Halfway through the latency. The ad is used up, but without a display there is no revenue
  // event.
  AdMediation::ClosePresented();
  RunFrames(1);
  EXPECT_EQ(rec.lines, std::vector<std::string>{"Interstitial:hidden"}) << "closed before it appeared";
}

TEST_F(AdProviderTest, ASecondFullScreenAdCannotShowOverTheFirst) {
  StartSdk();
  LoadReady(AdFormat::Interstitial, "i");
  LoadReady(AdFormat::Rewarded, "r");
  AdMediation::Show(AdFormat::Interstitial, "i");
  // Created after the first Show, and still in time for its events, because those are delivered in
  // the next frame.
  EventRecorder rec;
  AdMediation::Show(AdFormat::Rewarded, "r");
  RunFrames(1);
  // The refusal comes first even though its Show was called second.
  EXPECT_EQ(rec.lines, (std::vector<std::string>{"Rewarded:displayFailed:FullScreenAdAlreadyShowing",
                                                 "Interstitial:displayed", "Interstitial:revenue"}));
  EXPECT_TRUE(AdMediation::IsReady(AdFormat::Rewarded, "r")) << "the refused ad stays ready";
}

TEST_F(AdProviderTest, DisplayFailureUsesUpTheAd) {
  auto s = tolvan::test::FastAds();
  s.displayFailRate = 1;
  AdMediation::Configure(s);
  StartSdk();
  LoadReady(AdFormat::Interstitial, "i");
  EventRecorder rec;
  AdMediation::Show(AdFormat::Interstitial, "i");
  RunFrames(1);
  EXPECT_EQ(rec.lines, std::vector<std::string>{"Interstitial:displayFailed:DisplayFailed"});
  // A failed display uses up the ad, unlike a refusal while another ad is showing.
  EXPECT_FALSE(AdMediation::IsReady(AdFormat::Interstitial, "i"));
  EXPECT_EQ(AdMediation::Presented(), nullptr);
}

TEST_F(AdProviderTest, ViewsLoadShowAndPayOncePerAd) {
  auto s = tolvan::test::FastAds();
  // FastAds sets the refresh to 0, so this test has to choose an interval of its own.
  s.viewRefresh = 1.0f;
  AdMediation::Configure(s);
  StartSdk();
  EventRecorder rec;
  AdMediation::CreateView(AdFormat::Banner, "b", AdViewPosition::BottomCenter);
  AdMediation::SetViewBackgroundColor(AdFormat::Banner, "b", Color::black());
  RunSeconds(0.3);
  EXPECT_EQ(rec.lines, std::vector<std::string>{"Banner:loaded"}) << "hidden views make no impression";
  AdMediation::ShowView(AdFormat::Banner, "b");
  RunFrames(2);
  EXPECT_EQ(rec.lines, (std::vector<std::string>{"Banner:loaded", "Banner:revenue"}));
  auto views = AdMediation::Views();
  ASSERT_EQ(views.size(), 1u);
  EXPECT_TRUE(views[0].visible && views[0].loaded);
  EXPECT_EQ(views[0].background, Color::black());
  EXPECT_EQ(views[0].position, AdViewPosition::BottomCenter);
  // One refresh after 1 s plus 0.1 s of loading fits into this time; a second one does not.
  RunSeconds(1.2);  // the refresh loads a new ad, which makes a new impression
  EXPECT_EQ(rec.lines, (std::vector<std::string>{"Banner:loaded", "Banner:revenue", "Banner:loaded", "Banner:revenue"}));
  AdMediation::ClickView(AdFormat::Banner, "b");
  AdMediation::HideView(AdFormat::Banner, "b");
  // Twice the refresh interval, so a view that went on refreshing would add lines. The five
  // expected are two loads, two revenues and the click.
  RunSeconds(2);
  EXPECT_EQ(rec.lines.size(), 5u) << "a hidden view does not refresh";
  EXPECT_EQ(rec.lines.back(), "Banner:clicked");
  AdMediation::DestroyView(AdFormat::Banner, "b");
  EXPECT_TRUE(AdMediation::Views().empty());
}

TEST_F(AdProviderTest, DestroyingAViewDropsItsPendingLoad) {
  StartSdk();
  EventRecorder rec;
  AdMediation::CreateView(AdFormat::MRec, "m", AdViewPosition::BottomCenter);
  // Destroyed within the load latency, so the answer is still on its way and must be dropped.
  AdMediation::DestroyView(AdFormat::MRec, "m");
  RunSeconds(0.5);
  EXPECT_TRUE(rec.lines.empty());
}

TEST_F(AdProviderTest, PartialFillIsTheSameForTheSameSeed) {
  auto run = [&](unsigned long long seed) {
    // Seeding comes before everything else in the run, so both runs draw the same numbers for the
    // same steps.
    Random::InitState(seed);
    AdMediation::Reset();
    auto s = tolvan::test::FastAds();
    s.fillRate = 0.5f;
    // With the close delay an ad is gone after 0.2 s, within the 0.3 s given to it below. The next
    // round then starts with nothing on screen.
    s.adDuration = 0.1f;
    AdMediation::Configure(s);
    StartSdk();
    std::string outcomes;
    for (int i = 0; i < 16; ++i) {
      AdMediation::Load(AdFormat::Interstitial, "i");
      RunSeconds(0.2);
      bool ready = AdMediation::IsReady(AdFormat::Interstitial, "i");
      outcomes += ready ? 'L' : '-';
      // A ready ad is shown to use it up. Otherwise the next round would find it still ready,
      // whatever its own load did.
      if (ready) {
        AdMediation::Show(AdFormat::Interstitial, "i");
        RunSeconds(0.3);
      }
    }
    return outcomes;
  };
  std::string a = run(7), b = run(7);
  EXPECT_EQ(a, b);
  // Both outcomes must occur. Two equal strings of all successes or all failures would say nothing
  // about the seed.
  EXPECT_NE(a.find('L'), std::string::npos);
  EXPECT_NE(a.find('-'), std::string::npos);
}

TEST_F(AdProviderTest, SettingsFileIsReadAndBadFilesChangeNothing) {
  auto file = dataDir / "ads-test.json";
  struct Case {
    const char* name;
    const char* text;
    bool ok;
    float fillRate;
  };
  const Case cases[] = {
      {"partial file keeps defaults", R"({"fillRate": 0.25, "offline": true})", true, 0.25f},
      {"out of range is clamped", R"({"fillRate": 7})", true, 1.0f},
      {"not JSON", "{fillRate", false, 0.25f},
      {"wrong type", R"({"fillRate": "high"})", false, 0.25f},
  };
  AdSimulationSettings start;
  start.fillRate = 0.25f;
  AdMediation::Configure(start);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A file that loads changes the settings, so each case goes back to the same start.
    AdMediation::Configure(start);
    {
      // The inner block closes the stream, which puts the text on disk before it is read back.
      std::ofstream out(file);
      out << c.text;
    }
    std::string error;
    EXPECT_EQ(AdMediation::LoadSettingsFile(file, &error), c.ok) << error;
    // The error text is filled exactly when loading fails.
    EXPECT_EQ(error.empty(), c.ok);
    EXPECT_FLOAT_EQ(AdMediation::Settings().fillRate, c.fillRate);
    // None of the files names the latency, so it keeps its value whether the file is accepted or
    // not.
    EXPECT_FLOAT_EQ(AdMediation::Settings().loadLatency, start.loadLatency);
  }
  std::string error;
  EXPECT_FALSE(AdMediation::LoadSettingsFile(dataDir / "missing.json", &error));
  EXPECT_NE(error.find("missing.json"), std::string::npos);
}

TEST_F(AdProviderTest, ListenerRemovedDuringAnEventIsNotCalled) {
  SdkEvent<int> ev;
  std::vector<std::string> calls;
  // Captured by reference because the id is known only after the second Add. It is set by the time
  // the first listener runs.
  int second = 0;
  ev.Add([&](int) {
    calls.push_back("first");
    // Takes effect within the running Invoke: the second listener has not had its turn and is
    // skipped.
    ev.Remove(second);
    ev.Add([&](int) { calls.push_back("late"); });
  });
  second = ev.Add([&](int) { calls.push_back("second"); });
  ev.Invoke(1);
  EXPECT_EQ(calls, std::vector<std::string>{"first"});
  calls.clear();
  // The first listener runs again and adds another late one, which has to wait for the next
  // Invoke. So "late" appears once, from the listener added in the first round.
  ev.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

}  // namespace
