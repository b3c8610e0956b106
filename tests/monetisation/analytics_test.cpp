// Analytics, attribution and social start-up and the events the game sends
// through them.

#include <gtest/gtest.h>

#include "engine/social/Social.h"
#include "tests/monetisation/MonetisationTestSupport.h"

using namespace engine;
using tolvan::test::AdFormatsTest;
using tolvan::test::AnalyticsEvents;

namespace {

using AnalyticsHelperTest = AdFormatsTest;

// The rows share one helper instance, so events pile up across the loop and each row looks only at
// the newest "progression" event.
TEST_F(AnalyticsHelperTest, LevelProgressionEventsCarryTheirParts) {
  struct Case {
    const char* name;
    std::function<void(AnalyticsHelper&)> send;
    // Compared as a whole object, so a stray field fails a row as surely as a missing one. The
    // failed row relies on this to show that no score is sent.
    Json expected;  // every field after the time
  };
  using AdState = AnalyticsHelper::AdState;
  // The level moves between fields: a start carries it as the number in score (7), while a finish
  // or fail carries it as text in part3 ("7", "4"). A finish uses score for a fixed 1.
  const Case cases[] = {
      {"start", [](AnalyticsHelper& a) { a.LogLevelStart(7); },
       {{"status", "Start"}, {"part1", "1"}, {"part2", "2"}, {"score", 7}}},
      {"won after an interstitial", [](AnalyticsHelper& a) { a.LogLevelFinish(7, AdState::AdOk); },
       {{"status", "Complete"}, {"part1", "1"}, {"part2", "AdOk"}, {"part3", "7"}, {"score", 1}}},
      {"won without one", [](AnalyticsHelper& a) { a.LogLevelFinish(12, AdState::AdNo); },
       {{"status", "Complete"}, {"part1", "1"}, {"part2", "AdNo"}, {"part3", "12"}, {"score", 1}}},
      {"won, no ad state", [](AnalyticsHelper& a) { a.LogLevelFinish(3, AdState::None); },
       {{"status", "Complete"}, {"part1", "1"}, {"part2", "None"}, {"part3", "3"}, {"score", 1}}},
      {"failed, no score", [](AnalyticsHelper& a) { a.LogLevelFail(4); },
       {{"status", "Fail"}, {"part1", "1"}, {"part2", "2"}, {"part3", "4"}}},
  };
  AnalyticsHelper& helper = *AnalyticsHelper::Instance();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.send(helper);
    auto events = AnalyticsEvents("progression");
    // Stops the test here, because back() on an empty list is undefined.
    ASSERT_FALSE(events.empty());
    Json got = events.back();
    EXPECT_TRUE(got.contains("time"));
    got.erase("time");
    got.erase("category");
    EXPECT_EQ(got, c.expected) << got.dump();
  }
  // Catches a send that logs two events, which looking at the newest one alone would miss.
  EXPECT_EQ(AnalyticsEvents("progression").size(), std::size(cases));
}

TEST_F(AnalyticsHelperTest, AdAndErrorEventsAreLoggedInTheirLineFormats) {
  LogCapture log;
  AnalyticsHelper& helper = *AnalyticsHelper::Instance();
  helper.LogAd("Mediation", "9", AdType::RewardedVideo, AdAction::FailedShow);
  // The label holds a full-width colon after "label" and an ASCII one after the 9, and both must
  // come through unchanged. The severity is added to the log line but not to the event's message.
  helper.LogAnalyticsError("label：9:boom", ErrorSeverity::Error);
  EXPECT_TRUE(log.Contains("Mediation  9 RewardedVideo  FailedShow"));
  EXPECT_TRUE(log.Contains("label：9:boom Error"));
  auto ad = AnalyticsEvents("ad");
  ASSERT_EQ(ad.size(), 1u);
  // value() with a default turns a missing field into an ordinary mismatch instead of an
  // exception.
  EXPECT_EQ(ad[0].value("action", ""), "FailedShow");
  EXPECT_EQ(ad[0].value("adType", ""), "RewardedVideo");
  EXPECT_EQ(ad[0].value("sdkName", ""), "Mediation");
  EXPECT_EQ(ad[0].value("placement", ""), "9");
  auto err = AnalyticsEvents("error");
  ASSERT_EQ(err.size(), 1u);
  EXPECT_EQ(err[0].value("message", ""), "label：9:boom");
}

TEST_F(AnalyticsHelperTest, StartUpInitialisesEachServiceOnce) {
  LogCapture log;
  StartServices();
  // Asking for the helper again after start-up must not send a second "init" event, which the
  // count of 1 below checks.
  AnalyticsHelper::Instance();
  RunFrames(2);
  EXPECT_TRUE(Analytics::IsInitialized());
  EXPECT_EQ(AnalyticsEvents("init").size(), 1u);
  EXPECT_TRUE(Social::IsInitialized());
  EXPECT_TRUE(Attribution::IsStarted());
  EXPECT_EQ(log.Count("requestTrackingAuthorization CallBack : 0"), 1);

  auto records = tolvan::test::ReadJsonLines(Attribution::RecordFile());
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records[0].value("event", ""), "start");
  EXPECT_EQ(records[0].value("environment", ""), "production");
  EXPECT_EQ(records[0].value("logLevel", ""), "verbose");
  EXPECT_EQ(records[0].value("sendInBackground", false), true);
  // The raw text is searched rather than the parsed records, so the token would be found under
  // whatever key it was written.
  std::ifstream in(Attribution::RecordFile());
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all.find("tolvan-attribution-dev"), std::string::npos) << "the app token is not written";
}

TEST_F(AnalyticsHelperTest, AdRevenueBecomesImpressionEvents) {
  StartServices();
  AdMediation::Show(AdFormat::Interstitial, "interstitial-main", "place");
  RunFrames(2);
  auto impressions = AnalyticsEvents("impression");
  ASSERT_EQ(impressions.size(), 1u);
  EXPECT_EQ(impressions[0].value("format", ""), "Interstitial");
  // The placement is the third argument of Show, not the unit name in the second.
  EXPECT_EQ(impressions[0].value("placement", ""), "place");
  EXPECT_GT(impressions[0].value("revenue", 0.0), 0.0);
}

// The order matters: the refused start must leave the service stopped so that the second call can
// succeed, and that success is what makes the identical third call fail.
TEST_F(AnalyticsHelperTest, AttributionRefusesToStartWithoutATokenOrTwice) {
  LogCapture log;
  EXPECT_FALSE(Attribution::Start(AttributionConfig("", AttributionEnvironment::Production, false)));
  EXPECT_TRUE(log.Contains("no app token"));
  EXPECT_FALSE(Attribution::IsStarted());
  EXPECT_TRUE(Attribution::Start(AttributionConfig("tok", AttributionEnvironment::Sandbox, false)));
  EXPECT_FALSE(Attribution::Start(AttributionConfig("tok", AttributionEnvironment::Sandbox, false)));
  Attribution::TrackAdRevenue("src", "p");
  auto records = tolvan::test::ReadJsonLines(Attribution::RecordFile());
  // One record for the successful start and one for the revenue; the two refused starts write
  // nothing.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].value("payload", ""), "p");
}

}  // namespace
