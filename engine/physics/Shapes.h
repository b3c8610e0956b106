#pragma once
// World-space collision shapes and the geometry between them: oriented
// boxes and capsules, their bounds, overlap tests and the push-out vector
// that separates a moving shape from a solid one. Pure functions, no scene.

#include "engine/math/Vector.h"

namespace engine::physics {

struct Aabb {
  Vector3 min;
  Vector3 max;
  bool Overlaps(const Aabb& o) const {
    return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
           max.z >= o.min.z;
  }
  Aabb Union(const Aabb& o) const { return {Vector3::Min(min, o.min), Vector3::Max(max, o.max)}; }
  Aabb Expanded(float by) const { return {min - Vector3{by, by, by}, max + Vector3{by, by, by}}; }
  Vector3 center() const { return (min + max) * 0.5f; }
  Vector3 size() const { return max - min; }
};

struct WorldShape {
  enum class Kind { Box, Capsule };
  Kind kind = Kind::Box;
  // Box: centre, unit axes and half extents along them.
  Vector3 center;
  Vector3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Vector3 half{0.5f, 0.5f, 0.5f};
  // Capsule: the segment between the two sphere centres, and the radius.
  Vector3 p0, p1;
  float radius = 0.5f;

  static WorldShape Box(Vector3 center, const Vector3 axes[3], Vector3 half);
  static WorldShape AxisBox(Vector3 center, Vector3 half);
  static WorldShape Capsule(Vector3 p0, Vector3 p1, float radius);

  Aabb bounds() const;
  // A box's half extents along the world axes (its bounds are centre -/+ these).
  Vector3 boxExtents() const;
  // The thinnest extent of the shape (box: shortest side; capsule: diameter).
  float thickness() const;
  WorldShape Translated(Vector3 delta) const;
};

// True when the shapes touch or intersect.
bool Overlap(const WorldShape& a, const WorldShape& b);

// When mover and solid intersect: the unit direction to push the mover
// (pointing away from the solid) and how far, so that they only touch.
// False when they do not intersect.
bool Penetration(const WorldShape& mover, const WorldShape& solid, Vector3& normal, float& depth);

// Squared distance between a segment and a box, with the closest points.
float SegmentBoxDistanceSq(Vector3 p0, Vector3 p1, const WorldShape& box, Vector3* onSegment, Vector3* onBox);
// Closest points of two segments; returns the squared distance.
float SegmentSegmentDistanceSq(Vector3 p0, Vector3 p1, Vector3 q0, Vector3 q1, Vector3* onP, Vector3* onQ);

}  // namespace engine::physics
