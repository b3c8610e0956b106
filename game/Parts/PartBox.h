#pragma once
// Three lanes of stacked boxes. The squad climbs the column of the lane it
// is in, paying one member per box; an empty lane costs nothing.

#include "game/Parts/PartBase.h"

class PartBox : public PartBase {
  TOLVAN_COMPONENT(PartBox, PartBase)
 public:
  // Squad x beyond which the left or right lane is taken.
  static constexpr float kLaneEdge = 0.58f;

  int Site1 = 0;  // boxes in the left lane
  int Site2 = 0;  // middle
  int Site3 = 0;  // right
  TOLVAN_FIELDS(Site1, Site2, Site3)

  void Init() override;
  void SetData(const PartConfigBase& config) override;
  void TriggerEnter(engine::Collider& other) override;

  // The box count of the lane at world x.
  int CountAt(float x) const;

 private:
  engine::Ref<engine::GameObject> m_res;
};
