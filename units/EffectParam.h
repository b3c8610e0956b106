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
  void OnEnable() override;
  void OnDisable() override;
  // Deactivates the effect and gives it back to the pool.
  void Remove();
  float elapsed() const { return m_tempTime; }
  // Gives back every self-returning effect playing below root (a level
  // being torn down), so the pool keeps them.
  static void RemovePlayingUnder(const engine::Transform* root);

 private:
  float m_tempTime = 0;
  int m_playingSlot = -1;
};
