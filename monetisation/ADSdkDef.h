#pragma once
// Which ad SDK served an ad, and the fixed texts sent with ad reports.

#include "engine/attribution/Attribution.h"

enum class ADSdkDef { None = 0, Mediation = 1 };

// The enum's name, reported as the ad SDK name with every ad event.
inline const char* ToString(ADSdkDef v) { return v == ADSdkDef::Mediation ? "Mediation" : "None"; }

namespace AdReportTexts {
// Labels of the error events sent when a full-screen ad fails to load.
inline constexpr const char* kInterstitialLoadFailed = "InterstitialLoadFailed";
inline constexpr const char* kRewardedVideoLoadFailed = "RewardedVideoLoadFailed";
// The attribution service's name for revenue from the mediation SDK.
inline constexpr const char* kAdRevenueSource = engine::Attribution::kAdRevenueSourceMediation;
}  // namespace AdReportTexts
