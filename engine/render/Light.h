#pragma once
// A directional light shining along its object's forward axis. Without
// one, the world is lit from above and behind the camera's usual place.
//   {"type": "Light", "color": "#FFF4E0", "intensity": 1.0}

#include "engine/object/GameObject.h"

namespace engine {

class Light : public Behaviour {
  TOLVAN_COMPONENT(Light, Behaviour)
 public:
  Color color = Color::white();
  float intensity = 1;
  TOLVAN_FIELDS(color, intensity)

  Vector3 direction() const { return transform()->forward(); }

  // The first enabled light on an active object, or null.
  static Light* Main();
  // Direction used when the scene has no light (pointing down and forward).
  static Vector3 DefaultDirection() { return Vector3{0.3f, -1.0f, 0.6f}.normalized(); }
  void OnEnable() override;
  void OnDisable() override;
  ~Light() override { Light::OnDisable(); }
};

}  // namespace engine
