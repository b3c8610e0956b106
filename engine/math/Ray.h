#pragma once
#include "engine/math/Vector.h"

namespace engine {

struct Ray {
  Vector3 origin;
  Vector3 direction;  // unit length
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A plane n·p + d = 0.
struct Plane {
  Vector3 normal{0, 1, 0};
  float distance = 0;
  Plane() = default;
  Plane(Vector3 n, Vector3 point) : normal(n.normalized()), distance(-Vector3::Dot(n.normalized(), point)) {}
  // Distance along the ray to the plane; false when parallel or behind.
  bool Raycast(const Ray& ray, float& enter) const {
    float denom = Vector3::Dot(ray.direction, normal);
    if (std::fabs(denom) < 1e-6f) {
      enter = 0;
      return false;
    }
    enter = -(Vector3::Dot(ray.origin, normal) + distance) / denom;
    return enter > 0;
  }
};

}  // namespace engine
