#pragma once
// The museum's drag-to-pan camera: dragging the finger over the ground
// (the plane y = 0) slides the camera the opposite way, inside a rectangle
// of the ground, at a fixed height, easing towards where it should be.

#include "engine/math/Ray.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"

class CameraMuseumControl : public engine::Behaviour {
  TOLVAN_COMPONENT(CameraMuseumControl, engine::Behaviour)
 public:
  float Height = 10;
  float MaxTop = 10;     // largest z
  float MaxDown = -10;   // smallest z
  float MaxLeft = -10;   // smallest x
  float MaxRight = 10;   // largest x
  float SmoothSpeed = 5;
  TOLVAN_FIELDS(Height, MaxTop, MaxDown, MaxLeft, MaxRight, SmoothSpeed)

  void Awake() override;
  void Update() override;

  engine::Vector3 targetPosition() const { return newPos; }

 private:
  bool HitGround(engine::Vector3& hit) const;

  engine::Vector3 m_dragStartPos{};
  engine::Vector3 m_dragCurrentPos{};
  engine::Vector3 newPos{};
  engine::Ref<engine::Camera> m_camera;
  engine::Plane m_plane;
};
