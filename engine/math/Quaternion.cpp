/*
 * Builds rotations from an axis, Euler angles or a view direction, turns vectors with them,
 * measures the angle between them and blends them. Angles are degrees at the interface and halved
 * radians inside, since a quaternion stores the sine and cosine of half the turn. Slerp and
 * RotateTowards only choose a fraction and leave the blending to SlerpUnclamped. Several methods
 * normalise their result so that rounding does not build up over repeated products.
 */
#include "engine/math/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace engine {

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 n = axis.normalized();
  float half = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
  // q = qy * qx * qz: roll first, then pitch, then yaw. Each turn is about
  // a unit axis, and a zero turn is the identity, which leaves a product as
  // it is: most calls turn about one axis only.
  auto about = [](float degrees, int axis) {
    float half = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(half);
    Quaternion q{0, 0, 0, std::cos(half)};
    (axis == 0 ? q.x : axis == 1 ? q.y : q.z) = s;
    return q;
  };
  Quaternion q = ey != 0 ? about(ey, 1) : identity();
  if (ex != 0) q = q * about(ex, 0);
  if (ez != 0) q = q * about(ez, 2);
  return q.normalized();
}

Quaternion Quaternion::normalized() const {
  float m = std::sqrt(x * x + y * y + z * z + w * w);
  // Too short to carry a direction, so no rotation is returned instead of dividing by almost zero.
  if (m < 1e-8f) return identity();
  return {x / m, y / m, z / m, w / m};
}

Vector3 Quaternion::operator*(Vector3 v) const {
  Vector3 u{x, y, z};
  // Gives q * v * inverse(q) with two cross products; q must be of unit length. For a 90-degree
  // yaw and v = (0, 0, 1), t is (1.414, 0, 0) and the sum below is (1, 0, 0).
  Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * w + Vector3::Cross(u, t);
}

static float Wrap360(float a) {
  // fmod keeps the sign, so -90 stays -90 here and becomes 270 on the next line.
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  if (a >= 360.0f - 1e-4f && a < 360.0f) a = 0.0f;  // -0.00001 wraps to 0, not 359.99999
  return a;
}

Vector3 Quaternion::eulerAngles() const {
  // Inverse of Euler(): rotation matrix R = Ry * Rx * Rz.
  Quaternion q = normalized();
  float sinPitch = 2.0f * (q.w * q.x - q.y * q.z);
  // Rounding can push the sine just past 1, where asin would return NaN.
  sinPitch = std::clamp(sinPitch, -1.0f, 1.0f);
  float pitch, yaw, roll;
  if (std::fabs(sinPitch) > 0.99999f) {
    // Gimbal lock: put all of the remaining rotation into yaw.
    pitch = std::copysign(90.0f, sinPitch);
    // At pitch 90, yaw and roll turn about the same line, so Euler(90, 30, 10) reads back as yaw
    // 20 and roll 0.
    yaw = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * kRad2Deg;
    roll = 0;
  } else {
    pitch = std::asin(sinPitch) * kRad2Deg;
    yaw = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * kRad2Deg;
    roll = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * kRad2Deg;
  }
  return {Wrap360(pitch), Wrap360(yaw), Wrap360(roll)};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // q and -q are the same rotation, hence the absolute value; the cap keeps acos in its domain.
  float d = std::min(std::fabs(Dot(a.normalized(), b.normalized())), 1.0f);
  // Rotations closer than about 0.16 degrees count as equal, which makes RotateTowards finish
  // exactly on its target.
  return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  float d = Dot(a, b);
  if (d < 0) {  // take the shortest way
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Nearly equal rotations make sin(theta) too small to divide by, and a normalised straight blend
  // is close enough there.
  if (d > 0.9995f) {
    Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    return r.normalized();
  }
  float theta = std::acos(std::clamp(d, -1.0f, 1.0f));
  float s = std::sin(theta);
  // Halfway from identity to a 90-degree turn, theta is 45 degrees and both weights are 0.383 /
  // 0.707 = 0.541.
  float wa = std::sin((1 - t) * theta) / s;
  float wb = std::sin(t * theta) / s;
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  return SlerpUnclamped(a, b, std::clamp(t, 0.0f, 1.0f));
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // With 90 degrees to go and maxDegrees 30 the fraction is 1/3; the cap at 1 prevents overshoot.
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f.sqrMagnitude() < 1e-10f) return identity();
  Vector3 r = Vector3::Cross(up, f).normalized();
  if (r.sqrMagnitude() < 1e-10f) r = Vector3::right();
  // Recomputed from f and r, so the up passed in need not be perpendicular to forward.
  Vector3 u = Vector3::Cross(f, r);
  // Rotation matrix with columns r, u, f.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0) {
    // s is four times the component being solved for. Each branch picks a component of at least
    // about 0.5, so the divisions stay well conditioned; the identity has trace 3, s = 4 and w =
    // 1.
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

}  // namespace engine
