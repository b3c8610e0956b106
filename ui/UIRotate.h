#pragma once
// Spins a widget about its own z axis at 100 degrees a second.

#include "engine/object/Behaviour.h"

class UIRotate : public engine::Behaviour {
  TOLVAN_COMPONENT(UIRotate, engine::Behaviour)
 public:
  static constexpr float kDegreesPerSecond = 100;
  // Kept for templates that set it; the spin rate is the fixed one above.
  float Speed = 100;
  TOLVAN_FIELDS(Speed)

  void Update() override;
};
