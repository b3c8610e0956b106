#pragma once
// An area marked on the track. Its box collider is taken at set-up; a floor
// contact does nothing.

#include "engine/physics/Collider.h"
#include "game/Parts/PartBase.h"

class PartArea : public PartBase {
  TOLVAN_COMPONENT(PartArea, PartBase)
 public:
  void Init() override;
  void TriggerFloor() override {}
  void SetData(const PartConfigBase& /*config*/) override {}
  void TriggerEnter(engine::Collider& /*other*/) override {}

  engine::BoxCollider* box() const { return m_box.get(); }

 private:
  engine::Ref<engine::BoxCollider> m_box;
};
