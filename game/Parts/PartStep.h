#pragma once
// A step the squad runs over; it changes nothing.

#include "game/Parts/PartBase.h"

class PartStep : public PartBase {
  TOLVAN_COMPONENT(PartStep, PartBase)
 public:
  void SetData(const PartConfigBase& /*config*/) override {}
  void TriggerEnter(engine::Collider& /*other*/) override {}
};
