#pragma once
// The product's configuration, an asset ("Project" at the asset root) read
// on every access: names, SDK keys, ad unit ids.

#include <string>

#include "engine/json/Json.h"

struct ProjectSetting {
  std::string GameName;
  std::string PackageName;
  std::string SocialAppId;
  std::string AttributionAppToken;
  std::string AdNetworkAppId;
  std::string EngineAdsId;
  std::string AnalyticsGameKey;
  std::string AnalyticsSecretKey;
  TOLVAN_RECORD(ProjectSetting, GameName, PackageName, SocialAppId, AttributionAppToken, AdNetworkAppId, EngineAdsId,
                AnalyticsGameKey, AnalyticsSecretKey)
};

struct ProjectAdMediationSettings {
  bool QualityServiceEnabled = false;
  std::string MediationSdkKey;
  bool ConsentFlowEnabled = false;
  std::string ConsentFlowPrivacyPolicyUrl;
  std::string ConsentFlowTermsOfServiceUrl;
  std::string InterstitialAdUnitId;
  std::string RewardedAdUnitId;
  std::string RewardedInterstitialAdUnitId;
  std::string BannerAdUnitId;
  std::string MRecAdUnitId;
  TOLVAN_RECORD(ProjectAdMediationSettings, QualityServiceEnabled, MediationSdkKey, ConsentFlowEnabled,
                ConsentFlowPrivacyPolicyUrl, ConsentFlowTermsOfServiceUrl, InterstitialAdUnitId, RewardedAdUnitId,
                RewardedInterstitialAdUnitId, BannerAdUnitId, MRecAdUnitId)
};

class Project {
 public:
  ProjectSetting Setting;
  ProjectAdMediationSettings AdMediationSettings;
  TOLVAN_RECORD(Project, Setting, AdMediationSettings)

  // Loads the asset anew on every call, so a changed asset folder is seen at
  // once. A missing or broken asset gives the defaults (and an error line).
  static Project Instance();
};

// The same members as a value record, for editor tooling; nothing at run
// time reads it.
struct ProjectSaveStruct {
  ProjectSetting Setting;
  ProjectAdMediationSettings AdMediationSettings;
  TOLVAN_RECORD(ProjectSaveStruct, Setting, AdMediationSettings)
};
