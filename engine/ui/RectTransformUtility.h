#pragma once
// Conversions between screen points and widget rectangles.

#include "engine/math/Vector.h"

namespace engine {

class Camera;
class RectTransform;

class RectTransformUtility {
 public:
  // The point of rect's plane under a screen point, in rect's local space.
  // cam is the canvas's camera (null for overlay canvases, where world
  // positions are screen pixels). False when the plane is not under the point.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* cam,
                                                 Vector2& localPoint);
  // Same, as a world position on rect's plane.
  static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* cam,
                                                 Vector3& worldPoint);
  static Vector2 WorldToScreenPoint(const Camera* cam, Vector3 world);
  static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint, const Camera* cam);
};

}  // namespace engine
