#pragma once
// Turns the game's events into analytics events: level progression, ads and
// errors. Created at start-up; its creation starts the analytics service.

#include <string>

#include "core/MonoSingleton.h"
#include "engine/analytics/Analytics.h"

class AnalyticsHelper : public MonoSingleton<AnalyticsHelper> {
  TOLVAN_COMPONENT(AnalyticsHelper, MonoSingleton<AnalyticsHelper>)
 public:
  // Whether an interstitial was shown before a level's result.
  enum class AdState { None = 0, AdOk = 1, AdNo = 2 };
  static const char* ToString(AdState state);

  void Awake() override;

  void LogLevelStart(int level);
  void LogLevelFinish(int level, AdState adState);
  void LogLevelFail(int level);
  void LogAd(const std::string& sdkName, const std::string& adPlacement, engine::AdType adtype,
             engine::AdAction actionType);
  void LogAnalyticsError(const std::string& value, engine::ErrorSeverity severity);
};
