#pragma once
// A diamond icon on the screen that flies to the diamond counter and then
// goes back to the pool.

#include "engine/object/GameObject.h"

class FlyGoldItem : public engine::Behaviour {
  TOLVAN_COMPONENT(FlyGoldItem, engine::Behaviour)
 public:
  float time = 1;  // seconds of flight
  TOLVAN_FIELDS(time)

  // From startPos (world space of the screen camera) to endPos (z 0).
  void StartFly(engine::Vector3 startPos, engine::Vector2 endPos);
};
