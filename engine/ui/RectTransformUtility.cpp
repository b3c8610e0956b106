/*
 * Turns a screen point into a ray, intersects it with the plane of a widget's rectangle and brings
 * the hit into the rectangle's local space, where containment is a plain 2D test. The rect queries
 * are layered, contains on local on world, so a null rect or a missed plane is detected in one
 * place and passed up as false.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/math/Ray.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace engine {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 s, const Camera* cam,
                                                              Vector3& world) {
  if (!rect) return false;
  Ray ray = cam ? cam->ScreenPointToRay({s.x, s.y, 0}) : Ray{{s.x, s.y, -1000.0f}, Vector3::forward()};
  Vector3 normal = rect->rotation() * Vector3::back();
  Vector3 origin = rect->position();
  float denom = Vector3::Dot(ray.direction, normal);
  // A ray almost parallel to the plane has no usable hit, and the division below would blow up.
  // The output is left unwritten.
  if (std::fabs(denom) < 1e-6f) return false;
  float t = Vector3::Dot(origin - ray.origin, normal) / denom;
  world = ray.GetPoint(t);
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 s, const Camera* cam,
                                                              Vector2& local) {
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, s, cam, world)) return false;
  Vector3 l = rect->InverseTransformPoint(world);
  local = {l.x, l.y};
  return true;
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, Vector3 world) {
  if (!cam) return {world.x, world.y};
  Vector3 p = cam->WorldToScreenPoint(world);
  return {p.x, p.y};
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 s, const Camera* cam) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, s, cam, local)) return false;
  return rect->rect().Contains(local);
}

}  // namespace engine
