#pragma once
// Shared set-up of the monetisation tests: a fresh world with the ad
// service set to answer quickly (tests/engine/AdTestSupport.h), and readers
// for the event files.

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "engine/analytics/Analytics.h"
#include "engine/attribution/Attribution.h"
#include "engine/json/Json.h"
#include "engine/log/Debug.h"
#include "tests/engine/AdTestSupport.h"
#include "tests/support/TestWorld.h"

namespace tolvan::test {

// Every line of a JSON-lines file; a line that is not JSON fails the test.
inline std::vector<engine::Json> ReadJsonLines(const std::filesystem::path& file) {
  std::vector<engine::Json> out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    auto j = engine::TryParseJson(line);
    EXPECT_TRUE(j.has_value()) << "not JSON: " << line;
    if (j) out.push_back(*j);
  }
  return out;
}

inline std::vector<engine::Json> AnalyticsEvents(const std::string& category) {
  std::vector<engine::Json> out;
  for (auto& j : ReadJsonLines(engine::Analytics::EventFile()))
    if (j.value("category", "") == category) out.push_back(j);
  return out;
}

}  // namespace tolvan::test

#include "monetisation/AdMediationHelper.h"
#include "monetisation/AnalyticsHelper.h"
#include "monetisation/AttributionHelper.h"
#include "monetisation/SocialHelper.h"

namespace tolvan::test {

// The start-up of the measurement and ad services as the boot runs it, then
// time for the SDK to initialise and the full-screen formats to load.
class AdFormatsTest : public AdWorldTest {
 protected:
  void SetUp() override {
    AdWorldTest::SetUp();
    ConfigureAds(FastAds());
  }
  // Call before StartServices to change the simulation.
  void ConfigureAds(const engine::AdSimulationSettings& s) { engine::AdMediation::Configure(s); }
  void StartServices() {
    AnalyticsHelper::Instance();
    AttributionHelper::Instance();
    SocialHelper::Instance();
    AdMediationHelper::Instance();
    RunSeconds(0.3);
  }
  // The ad events of the analytics file as "Type/Action".
  static std::vector<std::string> AdEventNames() {
    std::vector<std::string> out;
    for (auto& j : AnalyticsEvents("ad")) out.push_back(j.value("adType", "") + "/" + j.value("action", ""));
    return out;
  }
  static int CountOf(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
  }
};

}  // namespace tolvan::test
