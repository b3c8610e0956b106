#pragma once
// The medium rectangle (MREC) at the bottom centre of the screen. Its
// reports carry the banner ad type.

#include "core/MonoSingleton.h"
#include "monetisation/AdViewFormat.h"

class MrecAD : public MonoSingleton<MrecAD> {
  TOLVAN_COMPONENT(MrecAD, MonoSingleton<MrecAD>)
 public:
  MrecAD();
  void Init();
  void Show();
  void Hide();
  void Destroy();
  void OnDestroy() override;

 private:
  AdViewFormat _view;
};
