#pragma once
// Spins its object about its local axes, in degrees per second of real
// frame time: a paused or slowed game does not slow it.

#include "engine/object/GameObject.h"

class EffectRotate : public engine::Behaviour {
  TOLVAN_COMPONENT(EffectRotate, engine::Behaviour)
 public:
  float SpeedX = 0;
  float SpeedY = 0;
  float SpeedZ = 0;
  TOLVAN_FIELDS(SpeedX, SpeedY, SpeedZ)

  void Awake() override;
  void Update() override;

 private:
  engine::Transform* mTransform = nullptr;
};
