/*
 * Passes ad events on to analytics and attribution. Ad and LoadFailed read the player's level
 * through Placement at the moment of the call, while Revenue sends the placement text its caller
 * hands in.
 */
#include "monetisation/AdReports.h"

#include "core/User.h"
#include "engine/attribution/Attribution.h"
#include "monetisation/ADSdkDef.h"
#include "monetisation/AnalyticsHelper.h"

namespace AdReports {

// Read afresh each time, so reports follow the level as it changes.
std::string Placement() { return std::to_string(User::Instance()->Data().level); }

void Ad(engine::AdType type, engine::AdAction action) {
  AnalyticsHelper::Instance()->LogAd(ToString(ADSdkDef::Mediation), Placement(), type, action);
}

void LoadFailed(const char* label, const std::string& message) {
  AnalyticsHelper::Instance()->LogAnalyticsError(std::string(label) + "：" + Placement() + ":" + message,
                                                 engine::ErrorSeverity::Error);
}

void Revenue(const std::string& placement) {
  engine::Attribution::TrackAdRevenue(AdReportTexts::kAdRevenueSource, placement);
}

}  // namespace AdReports
