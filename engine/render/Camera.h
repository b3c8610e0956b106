#pragma once
// A camera component: perspective (vertical field of view) or orthographic,
// drawing the layers in its culling mask, in depth order. Screen points are
// pixels from the bottom-left corner of the game screen; their z is the
// distance in front of the camera.

#include <cstdint>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/object/GameObject.h"

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Behaviour {
  TOLVAN_COMPONENT(Camera, Behaviour)
 public:
  float fieldOfView = 60;  // degrees, vertical
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  bool orthographic = false;
  float orthographicSize = 5;  // half the view height in world units
  float depth = 0;             // cameras draw from low to high depth
  unsigned cullingMask = 0xFFFFFFFFu;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  TOLVAN_FIELDS(fieldOfView, nearClipPlane, farClipPlane, orthographic, orthographicSize, depth, cullingMask,
                clearFlags, backgroundColor)

  // The enabled camera tagged "MainCamera" (first found), or null.
  static Camera* main();
  // Enabled cameras on active objects, sorted by depth (cameras of equal
  // depth in the order they were enabled), into `out`: a list kept by the
  // caller, so that no frame allocates once it has grown.
  static void GetAllCameras(std::vector<Camera*>& out);

  float aspect() const;
  Matrix4x4 projectionMatrix() const;
  // World to view space: the camera looks down +z of its own transform.
  Matrix4x4 worldToCameraMatrix() const;

  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Ray ScreenPointToRay(Vector3 screen) const;

  void OnEnable() override;
  void OnDisable() override;
  // A camera never stays listed after it is gone, whatever the order of teardown.
  ~Camera() override { Camera::OnDisable(); }

 private:
  // The view matrix of the latest world placement it was worked out for.
  mutable Matrix4x4 view_{};
  mutable std::uint64_t viewVersion_ = 0;
  static std::vector<Camera*>& Registry();
};

}  // namespace engine
