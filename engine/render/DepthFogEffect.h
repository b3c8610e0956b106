#pragma once
// A screen effect that tints the world towards `fogColor` with depth,
// on top of the scene's distance fog: at `startDistance` nothing, at
// `endDistance` and beyond `maxDensity` of the colour. The enabled effect
// on an active object (the first one found) applies to every camera.
//   {"type": "DepthFogEffect", "fogColor": "#B4E1FF", "startDistance": 20, "endDistance": 160}

#include <vector>

#include "engine/object/GameObject.h"

namespace engine {

class DepthFogEffect : public Behaviour {
  TOLVAN_COMPONENT(DepthFogEffect, Behaviour)
 public:
  Color fogColor{0.7f, 0.85f, 1.0f, 1};
  float startDistance = 20;
  float endDistance = 160;
  float maxDensity = 0.6f;
  TOLVAN_FIELDS(fogColor, startDistance, endDistance, maxDensity)

  // Share of fogColor at a view distance (0..maxDensity), scaled by the colour's alpha.
  float Density(float distance) const;

  // The effect in force, or null.
  static DepthFogEffect* Active();
  void OnEnable() override;
  void OnDisable() override;
  ~DepthFogEffect() override { DepthFogEffect::OnDisable(); }
};

}  // namespace engine
