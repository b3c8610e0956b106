#pragma once
// Scene-wide drawing settings: distance fog, the sky material (its colour
// "_Tint" paints the background gradient) and the ambient light. Reset to
// the defaults at the start of every run; a scene sets them with a
// SceneSettings component, the game changes them per level.

#include "engine/math/Vector.h"
#include "engine/render/Material.h"

namespace engine {

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

class RenderSettings {
 public:
  static inline bool fog = false;
  static inline Color fogColor{0.5f, 0.5f, 0.5f, 1};
  static inline FogMode fogMode = FogMode::Linear;
  static inline float fogStartDistance = 0;
  static inline float fogEndDistance = 300;
  static inline float fogDensity = 0.01f;
  static inline Color ambientLight{0.45f, 0.45f, 0.5f, 1};

  // Never null: a sky material with "_Tint" (and optionally "_HorizonColor").
  static Material& skybox();
  static const MaterialPtr& skyboxPtr();
  static void SetSkybox(MaterialPtr material);

  // How much of the fog colour covers a surface at a distance (0..1).
  static float FogFactor(float distance);

  static void Reset();
};

}  // namespace engine
