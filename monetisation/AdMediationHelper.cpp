/*
 * Brings up the ad SDK and then the ad formats, in two stages joined by the SDK's initialised
 * event. Start subscribes and launches; the event's handler starts the formats.
 */
#include "monetisation/AdMediationHelper.h"

#include "core/Project.h"
#include "engine/ads/AdMediation.h"
#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"
#include "monetisation/BannerAD.h"
#include "monetisation/InterstitialAD.h"
#include "monetisation/MrecAD.h"
#include "monetisation/RewardedVideoAD.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(AdMediationHelper)

void AdMediationHelper::Start() {
  // A duplicate of the singleton does nothing here, and a nonzero listener id stops a second
  // subscription.
  if (!IsInstance() || _initListener != 0) return;
  Ref<AdMediationHelper> self(this);
  // Subscribed before Initialize is called, so the event cannot be missed.
  _initListener = AdMediation::OnInitialized().Add([self] {
    if (self) self->OnSdkInitialized();
  });
  AdMediation::SetSdkKey(Project::Instance().AdMediationSettings.MediationSdkKey);
  AdMediation::Initialize();
}

void AdMediationHelper::OnSdkInitialized() {
  Debug::Log("AdMediationHelper: mediation SDK initialised, ad formats starting");
  BannerAD::Instance()->Init();
  InterstitialAD::Instance()->Init();
  RewardedVideoAD::Instance()->Init();
  MrecAD::Instance()->Init();
}

void AdMediationHelper::OnDestroy() {
  if (_initListener) AdMediation::OnInitialized().Remove(_initListener);
  _initListener = 0;
}
