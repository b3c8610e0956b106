#pragma once
// Starts the ad mediation SDK when its object first runs; once the SDK says
// it is initialised, the four ad formats subscribe to their events (and the
// full-screen ones start loading).

#include "core/MonoSingleton.h"

class AdMediationHelper : public MonoSingleton<AdMediationHelper> {
  TOLVAN_COMPONENT(AdMediationHelper, MonoSingleton<AdMediationHelper>)
 public:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnSdkInitialized();
  int _initListener = 0;
};
