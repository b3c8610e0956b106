/*
 * Casts the mouse position onto the ground plane and turns the gap between the pressed point and
 * the current one into a target position. Update limits that target to the rectangle and eases the
 * camera towards it every frame, so the glide goes on after release.
 */
#include "units/CameraMuseumControl.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/time/Time.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(CameraMuseumControl)

void CameraMuseumControl::Awake() {
  m_plane = Plane(Vector3::up(), Vector3::zero());
  m_camera = GetComponent<Camera>();
  newPos = transform()->position();
}

bool CameraMuseumControl::HitGround(Vector3& hit) const {
  Camera* camera = m_camera.get();
  if (!camera) return false;
  Ray ray = camera->ScreenPointToRay(Input::mousePosition());
  float enter = 0;
  // On a miss hit stays unset, so callers must test the result first; Update then keeps its last
  // target.
  if (!m_plane.Raycast(ray, enter)) return false;
  hit = ray.GetPoint(enter);
  return true;
}

void CameraMuseumControl::Update() {
  Vector3 hit;
  if (Input::GetMouseButtonDown(0) && HitGround(hit)) m_dragStartPos = hit;
  if (Input::GetMouseButton(0) && HitGround(hit)) {
    m_dragCurrentPos = hit;
    // Pressing at x 3 and dragging to x 1 puts the target 2 units to the right of the camera.
    newPos = transform()->position() + (m_dragStartPos - m_dragCurrentPos);
    // min/max rather than clamp: a scene with swapped limits must not be undefined.
    newPos.x = std::max(MaxLeft, std::min(newPos.x, MaxRight));
    newPos.z = std::max(MaxDown, std::min(newPos.z, MaxTop));
  }
  newPos.y = Height;
  transform()->SetPosition(Vector3::Lerp(transform()->position(), newPos, SmoothSpeed * Time::deltaTime()));
}
