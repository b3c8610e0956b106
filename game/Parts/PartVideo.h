#pragma once
// A video gate in the middle of a run: the squad stops, a rewarded video is
// offered, and the squad runs on whatever its outcome. One video gate per
// run works.

#include "game/Parts/PartBase.h"

class PartVideo : public PartBase {
  TOLVAN_COMPONENT(PartVideo, PartBase)
 public:
  void SetData(const PartConfigBase& /*config*/) override {}
  void TriggerEnter(engine::Collider& other) override;
};
