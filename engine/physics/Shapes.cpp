/*
 * Tells whether two world shapes touch and how to push one out of the other. Overlap and
 * Penetration pick a routine by the pair of shape kinds: two boxes are tested for a separating
 * axis, while a pair with a capsule finds the point of its segment closest to the other shape and
 * compares that distance with the radius. Capsule against box is solved in the box's own
 * coordinates, where the box is centred at zero and aligned with the axes. Shapes that just touch
 * count as meeting.
 */
#include "engine/physics/Shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::physics {

namespace {

constexpr float kEpsilon = 1e-6f;

// Box coordinates of a world point (relative to the centre, along the axes).
Vector3 ToBox(const WorldShape& box, Vector3 p) {
  // Dot products give coordinates only because the axes are unit length and perpendicular; FromBox
  // relies on the same to undo this.
  Vector3 d = p - box.center;
  return {Vector3::Dot(d, box.axis[0]), Vector3::Dot(d, box.axis[1]), Vector3::Dot(d, box.axis[2])};
}

Vector3 FromBox(const WorldShape& box, Vector3 local) {
  return box.center + box.axis[0] * local.x + box.axis[1] * local.y + box.axis[2] * local.z;
}

// Squared distance from a point in box coordinates to the box. Only axes beyond a face add to it,
// so a point inside gives 0; with half 1 on each axis, (3, 2, 0) gives 4 + 1 = 5.
float OutsideSq(Vector3 local, Vector3 half) {
  float s = 0;
  for (int i = 0; i < 3; ++i) {
    float x = local[i];
    if (x < -half[i]) s += (x + half[i]) * (x + half[i]);
    else if (x > half[i]) s += (x - half[i]) * (x - half[i]);
  }
  return s;
}

// Separating-axis test of two boxes. With `normal` and `depth` it also finds
// the axis of least overlap (pointing from b to a).
bool BoxBox(const WorldShape& a, const WorldShape& b, Vector3* normal, float* depth) {
  const Vector3 t = a.center - b.center;
  float best = std::numeric_limits<float>::max();
  Vector3 bestAxis{0, 1, 0};
  // Projects both boxes on one axis and returns false when a gap separates them. The overlap is
  // how far a must move along the axis to clear b: reaches of 1 and 2 with centres 2.5 apart
  // overlap by 0.5.
  auto test = [&](Vector3 axis) -> bool {
    float len = axis.magnitude();
    if (len < 1e-5f) return true;  // parallel edges: covered by the face axes
    axis = axis / len;
    float ra = 0, rb = 0;
    for (int i = 0; i < 3; ++i) {
      ra += a.half[i] * std::fabs(Vector3::Dot(a.axis[i], axis));
      rb += b.half[i] * std::fabs(Vector3::Dot(b.axis[i], axis));
    }
    float dist = Vector3::Dot(t, axis);
    float overlap = ra + rb - std::fabs(dist);
    if (overlap < 0) return false;
    if (overlap < best) {
      best = overlap;
      // t runs from b's centre to a's, so the axis is flipped when dist is negative to make it
      // push a away from b.
      bestAxis = dist < 0 ? -axis : axis;
    }
    return true;
  };
  for (int i = 0; i < 3; ++i)
    if (!test(a.axis[i])) return false;
  for (int i = 0; i < 3; ++i)
    if (!test(b.axis[i])) return false;
  // Boxes that pass edge to edge may be separated only by an axis at right angles to both edges,
  // which the face axes miss.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!test(Vector3::Cross(a.axis[i], b.axis[j]))) return false;
  if (normal) *normal = bestAxis;
  if (depth) *depth = best;
  return true;
}

// Push-out of a capsule from a box (normal points away from the box).
bool CapsuleBox(const WorldShape& cap, const WorldShape& box, Vector3& normal, float& depth) {
  Vector3 onSeg, onBox;
  float d2 = SegmentBoxDistanceSq(cap.p0, cap.p1, box, &onSeg, &onBox);
  if (d2 > cap.radius * cap.radius) return false;
  float d = std::sqrt(d2);
  // Below this distance the two closest points are too near each other to give a dependable
  // direction.
  if (d > 1e-4f) {
    normal = (onSeg - onBox) / d;
    depth = cap.radius - d;
    return true;
  }
  // The segment reaches into the box: take the box face that needs the
  // shortest push, counting the capsule's whole extent along that axis.
  Vector3 l0 = ToBox(box, cap.p0), l1 = ToBox(box, cap.p1);
  float best = std::numeric_limits<float>::max();
  for (int i = 0; i < 3; ++i) {
    float lo = std::min(l0[i], l1[i]) - cap.radius;
    float hi = std::max(l0[i], l1[i]) + cap.radius;
    // With half 1, radius 0.5 and segment ends at 0.5 and 2 on this axis, lo is 0 and hi is 2.5,
    // so up is 1 and down is 3.5.
    float up = box.half[i] - lo;    // move along +axis
    float down = hi + box.half[i];  // move along -axis
    if (up < best) {
      best = up;
      normal = box.axis[i];
    }
    if (down < best) {
      best = down;
      normal = -box.axis[i];
    }
  }
  depth = best;
  return true;
}

bool CapsuleCapsule(const WorldShape& a, const WorldShape& b, Vector3& normal, float& depth) {
  Vector3 pa, pb;
  float d2 = SegmentSegmentDistanceSq(a.p0, a.p1, b.p0, b.p1, &pa, &pb);
  float r = a.radius + b.radius;
  if (d2 > r * r) return false;
  float d = std::sqrt(d2);
  if (d > 1e-4f) {
    normal = (pa - pb) / d;
  } else {
    // Crossing axes: push sideways, away from the other capsule's centre.
    Vector3 away = (a.p0 + a.p1) * 0.5f - (b.p0 + b.p1) * 0.5f;
    Vector3 axis = (b.p1 - b.p0);
    // Subtracting the projection on b's axis leaves the perpendicular part; the lower bound keeps
    // the division finite when b's segment has no length.
    away = away - axis * (Vector3::Dot(away, axis) / std::max(axis.sqrMagnitude(), kEpsilon));
    normal = away.sqrMagnitude() > 1e-8f ? away.normalized() : Vector3::up();
  }
  depth = r - d;
  return true;
}

}  // namespace

WorldShape WorldShape::Box(Vector3 c, const Vector3 axes[3], Vector3 h) {
  WorldShape s;
  s.kind = Kind::Box;
  s.center = c;
  for (int i = 0; i < 3; ++i) s.axis[i] = axes[i];
  s.half = h;
  return s;
}

WorldShape WorldShape::AxisBox(Vector3 c, Vector3 h) {
  const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  return Box(c, axes, h);
}

WorldShape WorldShape::Capsule(Vector3 a, Vector3 b, float r) {
  WorldShape s;
  s.kind = Kind::Capsule;
  s.p0 = a;
  s.p1 = b;
  s.radius = r;
  s.center = (a + b) * 0.5f;
  return s;
}

Aabb WorldShape::bounds() const {
  if (kind == Kind::Capsule) {
    Vector3 r{radius, radius, radius};
    return {Vector3::Min(p0, p1) - r, Vector3::Max(p0, p1) + r};
  }
  Vector3 e = boxExtents();
  return {center - e, center + e};
}

Vector3 WorldShape::boxExtents() const {
  Vector3 e;
  // Absolute values add up the reach of all three box axes: half extents of 1 turned 45 degrees
  // about y reach 0.707 + 0.707 = 1.414 along world x.
  for (int k = 0; k < 3; ++k)
    e[k] = std::fabs(axis[0][k]) * half.x + std::fabs(axis[1][k]) * half.y + std::fabs(axis[2][k]) * half.z;
  return e;
}

float WorldShape::thickness() const {
  if (kind == Kind::Capsule) return 2 * radius;
  return 2 * std::min({half.x, half.y, half.z});
}

// Moves the fields of both kinds, so kind need not be checked.
WorldShape WorldShape::Translated(Vector3 d) const {
  WorldShape s = *this;
  s.center += d;
  s.p0 += d;
  s.p1 += d;
  return s;
}

float SegmentBoxDistanceSq(Vector3 p0, Vector3 p1, const WorldShape& box, Vector3* onSegment, Vector3* onBox) {
  // In box coordinates the squared distance along the segment, f(t), is a
  // convex piecewise quadratic: each axis is below, inside or above the box.
  // Between the points where an axis changes regime f is one quadratic, so
  // minimising each piece exactly gives the exact minimum.
  const Vector3 l0 = ToBox(box, p0);
  const Vector3 dir = ToBox(box, p1) - l0;
  // Room for both ends of the segment plus two face crossings on each of three axes.
  float breaks[8];
  int n = 0;
  breaks[n++] = 0;
  breaks[n++] = 1;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(dir[i]) < kEpsilon) continue;
    for (float edge : {-box.half[i], box.half[i]}) {
      float t = (edge - l0[i]) / dir[i];
      if (t > 0 && t < 1) breaks[n++] = t;
    }
  }
  std::sort(breaks, breaks + n);
  float bestT = 0, bestD = std::numeric_limits<float>::max();
  for (int k = 0; k + 1 < n; ++k) {
    float ta = breaks[k], tb = breaks[k + 1];
    // No axis changes regime inside a piece, so the midpoint tells which side of the box each axis
    // is on.
    float mid = 0.5f * (ta + tb);
    float num = 0, den = 0;
    for (int i = 0; i < 3; ++i) {
      float x = l0[i] + dir[i] * mid;
      float a;
      if (x < -box.half[i]) a = l0[i] + box.half[i];
      else if (x > box.half[i]) a = l0[i] - box.half[i];
      else continue;
      num += a * dir[i];
      den += dir[i] * dir[i];
    }
    // Each outside axis adds (a + dir * t) squared, so the slope is zero at -num / den. When den
    // is about zero the distance does not vary along the piece and ta serves. For half 1, l0 (-3,
    // 2, 0) and dir (6, 0, 0), the first piece has num -12 and den 36, giving t = 1/3.
    float t = den > kEpsilon ? std::clamp(-num / den, ta, tb) : ta;
    float d = OutsideSq(l0 + dir * t, box.half);
    if (d < bestD) {
      bestD = d;
      bestT = t;
    }
  }
  Vector3 ls = l0 + dir * bestT;
  if (onSegment) *onSegment = p0 + (p1 - p0) * bestT;
  if (onBox) {
    Vector3 c{std::clamp(ls.x, -box.half.x, box.half.x), std::clamp(ls.y, -box.half.y, box.half.y),
              std::clamp(ls.z, -box.half.z, box.half.z)};
    *onBox = FromBox(box, c);
  }
  return bestD;
}

float SegmentSegmentDistanceSq(Vector3 p0, Vector3 p1, Vector3 q0, Vector3 q1, Vector3* onP, Vector3* onQ) {
  Vector3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
  float a = Vector3::Dot(d1, d1), e = Vector3::Dot(d2, d2), f = Vector3::Dot(d2, r);
  float s = 0, t = 0;
  if (a <= kEpsilon && e <= kEpsilon) {
    s = t = 0;
  } else if (a <= kEpsilon) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    float c = Vector3::Dot(d1, r);
    if (e <= kEpsilon) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      float b = Vector3::Dot(d1, d2);
      float denom = a * e - b * b;
      // Parallel segments have no single closest pair, so s starts at 0 and t follows from it.
      s = denom > kEpsilon ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        // t has been moved to an end of q, so s is solved again for that end point.
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  Vector3 cp = p0 + d1 * s, cq = q0 + d2 * t;
  if (onP) *onP = cp;
  if (onQ) *onQ = cq;
  return (cp - cq).sqrMagnitude();
}

bool Overlap(const WorldShape& a, const WorldShape& b) {
  using K = WorldShape::Kind;
  if (a.kind == K::Box && b.kind == K::Box) return BoxBox(a, b, nullptr, nullptr);
  if (a.kind == K::Capsule && b.kind == K::Capsule) {
    float r = a.radius + b.radius;
    return SegmentSegmentDistanceSq(a.p0, a.p1, b.p0, b.p1, nullptr, nullptr) <= r * r;
  }
  const WorldShape& cap = a.kind == K::Capsule ? a : b;
  const WorldShape& box = a.kind == K::Capsule ? b : a;
  return SegmentBoxDistanceSq(cap.p0, cap.p1, box, nullptr, nullptr) <= cap.radius * cap.radius;
}

// normal and depth are written only when the result is true.
bool Penetration(const WorldShape& mover, const WorldShape& solid, Vector3& normal, float& depth) {
  using K = WorldShape::Kind;
  if (mover.kind == K::Box && solid.kind == K::Box) return BoxBox(mover, solid, &normal, &depth);
  if (mover.kind == K::Capsule && solid.kind == K::Box) return CapsuleBox(mover, solid, normal, depth);
  if (mover.kind == K::Capsule && solid.kind == K::Capsule) return CapsuleCapsule(mover, solid, normal, depth);
  // A box moving against a capsule: the capsule's push-out, reversed.
  if (!CapsuleBox(solid, mover, normal, depth)) return false;
  normal = -normal;
  return true;
}

}  // namespace engine::physics
