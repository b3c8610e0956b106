/*
 * Passes game events on to the analytics service, which Awake initialises. The level methods
 * differ in where they put the level number, while ad and error events are also written to the
 * log.
 */
#include "monetisation/AnalyticsHelper.h"

#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(AnalyticsHelper)

const char* AnalyticsHelper::ToString(AdState state) {
  switch (state) {
    case AdState::AdOk: return "AdOk";
    case AdState::AdNo: return "AdNo";
    case AdState::None: break;
  }
  return "None";
}

void AnalyticsHelper::Awake() {
  MonoSingleton<AnalyticsHelper>::Awake();
  // A duplicate component stops here, so it does not initialise the service again.
  if (!IsInstance()) return;
  // This desktop has no tracking-permission prompt, so the service starts at once.
  Debug::Log("AnalyticsHelper: analytics SDK initialising");
  Analytics::Initialize();
  Analytics::SubscribeAdImpressions();
}

void AnalyticsHelper::LogLevelStart(int level) {
  // The level travels as the closing number, not as the third text.
  Analytics::ProgressionEvent(ProgressionStatus::Start, "1", "2", "", level);
}

void AnalyticsHelper::LogLevelFinish(int level, AdState adState) {
  // Here the level is the third text and the closing number is fixed: level 7 after a shown
  // interstitial sends "1", "AdOk", "7" and 1.
  Analytics::ProgressionEvent(ProgressionStatus::Complete, "1", ToString(adState), std::to_string(level), 1);
}

void AnalyticsHelper::LogLevelFail(int level) {
  Analytics::ProgressionEvent(ProgressionStatus::Fail, "1", "2", std::to_string(level));
}

void AnalyticsHelper::LogAd(const std::string& sdkName, const std::string& adPlacement, AdType adtype,
                            AdAction actionType) {
  Debug::Log(sdkName + "  " + adPlacement + " " + engine::ToString(adtype) + "  " + engine::ToString(actionType));
  Analytics::AdEvent(actionType, adtype, sdkName, adPlacement);
}

void AnalyticsHelper::LogAnalyticsError(const std::string& value, ErrorSeverity severity) {
  Debug::Log(value + " " + engine::ToString(severity));
  Analytics::ErrorEvent(severity, value);
}
