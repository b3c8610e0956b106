/*
 * Computes a body's pose for one progress value as a matrix in mesh space. Progress becomes a
 * phase over whole steps, and the motion kind picks a lift and a shape.
 */
#include "engine/render/MemberMotion.h"

#include <cmath>

namespace engine {

namespace {
Matrix4x4 Scale(float x, float y, float z) { return Matrix4x4::TRS({}, Quaternion::identity(), {x, y, z}); }
Matrix4x4 Rotate(Vector3 axis, float radians) {
  return Matrix4x4::TRS({}, Quaternion::AngleAxis(radians * kRad2Deg, axis), Vector3::one());
}
}  // namespace

Matrix4x4 MemberMotion::At(float progress) const {
  const int kind = static_cast<int>(std::lround(motion));
  const float stepTime = kind == 1 ? 0.4f : kind == 2 ? 1.2f : kind == 3 ? 0.8f : 1.6f;
  // A run of length 2 gives 2 / 0.4 = 5 steps; a length of 0 or less still gives one.
  const float steps = std::max(1.0f, std::floor(std::max(animLen, 0.0f) / stepTime + 0.5f));
  const float ph = progress * steps * 2 * kPi;
  const float a = amplitude;
  Matrix4x4 shape;  // applied to the body with its feet at the origin
  float lift = 0;
  if (kind == 1) {
    float squash = 1 + 0.07f * a * std::cos(2 * ph);
    lift = std::fabs(std::sin(ph)) * 0.22f * a;
    // Widening by one over the root of the squash keeps the body's volume.
    float side = 1 / std::sqrt(squash);
    shape = Rotate(Vector3::right(), 0.16f * a) * Rotate(Vector3::forward(), std::sin(ph) * 0.12f * a) *
            Scale(side, squash, side);
  } else if (kind == 2) {
    lift = (0.5f + 0.5f * std::cos(2 * ph)) * 0.05f * a;
    shape = Rotate(Vector3::forward(), std::sin(ph) * 0.32f * a) * Scale(1 + 0.05f * a, 1, 1);
  } else if (kind == 3) {
    float hop = std::max(0.0f, std::sin(ph));
    lift = hop * hop * 0.45f * a;
    float squash = 1 + 0.12f * a * (hop - 0.4f);
    float side = 1 / std::sqrt(std::max(squash, 0.2f));
    // The twist runs at half the phase, so successive hops turn opposite ways.
    shape = Rotate(Vector3::up(), std::sin(ph * 0.5f) * 0.7f * a) * Scale(side, squash, side);
  } else {
    float squash = 1 + 0.035f * a * std::sin(ph);
    float side = 1 / std::sqrt(squash);
    shape = Scale(side, squash, side);
  }
  // Read from the right: feet to the origin, shape, then back up with the lift.
  return Matrix4x4::Translate({0, pivotY + lift, 0}) * shape * Matrix4x4::Translate({0, -pivotY, 0});
}

}  // namespace engine
