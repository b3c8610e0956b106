#pragma once
// A diamond: one more diamond in the run's takings, and an icon flies from
// it to the counter.

#include "game/Parts/PartBase.h"

class PartGold : public PartBase {
  TOLVAN_COMPONENT(PartGold, PartBase)
 public:
  void Init() override;
  void TriggerEnter(engine::Collider& other) override;

 private:
  float m_Y = 0;  // local height at start
};
