#pragma once
// A skin pickup: the squad and every recruit on the track switch to skin 2.

#include "game/Parts/PartBase.h"

class PartSkin : public PartBase {
  TOLVAN_COMPONENT(PartSkin, PartBase)
 public:
  // The skin the pickup hands out.
  static constexpr int kSkinID = 2;

  void SetData(const PartConfigBase& /*config*/) override {}
  void TriggerEnter(engine::Collider& other) override;
};
