#pragma once
// What the ad formats send to analytics and attribution.

#include <string>

#include "engine/analytics/Analytics.h"

namespace AdReports {
// The player's level number as text: the placement of every ad event.
std::string Placement();
// One ad event with the mediation SDK's name and the current placement.
void Ad(engine::AdType type, engine::AdAction action);
// The error event of a full-screen load failure: label "：" level ":" message.
void LoadFailed(const char* label, const std::string& message);
// One ad revenue report to attribution, with the ad's placement text.
void Revenue(const std::string& placement);
}  // namespace AdReports
