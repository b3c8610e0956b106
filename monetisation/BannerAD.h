#pragma once
// The banner at the bottom centre of the screen, on a black background.

#include "core/MonoSingleton.h"
#include "monetisation/AdViewFormat.h"

class BannerAD : public MonoSingleton<BannerAD> {
  TOLVAN_COMPONENT(BannerAD, MonoSingleton<BannerAD>)
 public:
  BannerAD();
  void Init();
  void Show();
  void Hide();
  void Destroy();
  void OnDestroy() override;

 private:
  AdViewFormat _view;
};
