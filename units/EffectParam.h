#pragma once
// A pooled one-shot effect that gives itself back to the pool after its
// Duration. Effects that their user returns (the trail, wall marks, water
// tiles) turn AutoDestroy off or carry no EffectParam, so nothing is
// returned twice.

#include "engine/object/GameObject.h"

class EffectParam : public engine::Behaviour {
  TOLVAN_COMPONENT(EffectParam, engine::Behaviour)
 public:
  bool AutoDestroy = true;
  float Duration = 1.0f;  // seconds
  TOLVAN_FIELDS(AutoDestroy, Duration)

  void Update() override;
  // Deactivates the effect and gives it back to the pool.
  void Remove();
  float elapsed() const { return m_tempTime; }

 private:
  float m_tempTime = 0;
};
