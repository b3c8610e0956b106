/*
 * Supplies the plain float types that the rest of the maths code passes by value, with arithmetic,
 * interpolation and a few scalar helpers. Operations return new values except for the compound
 * assignments and the mutable index operator. Interpolation comes in a clamped form and, for
 * Vector3 and scalars, an unclamped one that extrapolates when t leaves [0, 1]. Equality operators
 * compare exactly, while math::Approximately allows a tolerance.
 */
#pragma once
// Small value types for positions, directions and colours. The coordinate
// system is left-handed with y up and z forward, angles in degrees where the
// API takes angles.

#include <algorithm>
#include <cmath>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
// Multiply degrees by this before calling the standard trigonometric functions, which take
// radians.
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  // s must not be zero; nothing here checks it.
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  constexpr bool operator==(const Vector2&) const = default;
  float magnitude() const { return std::sqrt(x * x + y * y); }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    // Clamping keeps the result between a and b: t = 1.5 gives the same point as t = 1.
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
};
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  // Deliberately implicit: a Vector2 can be used wherever a Vector3 is expected and lies in the z
  // = 0 plane. The way back, further down, is explicit because it loses z.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  // Exact, component by component, so values that took different arithmetic paths may differ in
  // the last bit. A NaN component makes the vectors unequal.
  constexpr bool operator==(const Vector3&) const = default;
  // Index 0 is x and 1 is y; every other index gives z, with no range check.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  // Avoids the square root, so prefer it for comparing lengths, but square the threshold too: a
  // length of 5 compares as 25.
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector3 normalized() const {
    float m = magnitude();
    // A vector no longer than 1e-5 becomes zero instead of being blown up from rounding noise.
    // Callers that need a real direction must test for this, as Quaternion::LookRotation does with
    // its forward vector.
    return m > 1e-5f ? *this / m : Vector3{};
  }
  explicit constexpr operator Vector2() const { return {x, y}; }

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }

  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The order matters, since swapping a and b negates the result. In these axes up x forward is
  // right: (0, 1, 0) and (0, 0, 1) give (1, 0, 0), which Quaternion::LookRotation relies on.
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  // Multiplies per component, unlike Dot: (1, 2, 3) and (2, 2, 2) give (2, 4, 6).
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, std::clamp(t, 0.0f, 1.0f)); }
  // t is taken as it is: from 0 to 10, t = 1.5 gives 15 and t = -0.5 gives -5.
  static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  // Moves current towards target by at most maxDelta; returns target exactly
  // once it is within reach, so equality tests after the move hold.
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d = target - current;
    float dist = d.magnitude();
    // The zero test matters when maxDelta is negative: the first test then fails even at the
    // target, and the step below would divide by zero.
    if (dist <= maxDelta || dist == 0.0f) return target;
    // d / dist is the unit direction: going from the origin to (10, 0, 0) with maxDelta 3 lands on
    // (3, 0, 0).
    return current + d / dist * maxDelta;
  }
  // Works per component, so the result may be neither input: (1, 5, 0) and (3, 2, 0) give (1, 2,
  // 0). With Max this yields the corners of a bounding box.
  static Vector3 Min(Vector3 a, Vector3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
  static Vector3 Max(Vector3 a, Vector3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
};
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

// Has no constructors, so it stays an aggregate filled with braces. The caller chooses w: 1 for a
// point, 0 for a direction.
struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr bool operator==(const Vector4&) const = default;
};

// Components are stored unclamped, and alpha defaults to 1, so a default colour is opaque black
// rather than clear.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static Color Lerp(Color a, Color b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Alpha is blended like the other channels, and colour is not weighted by it.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
};

namespace math {
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline bool Approximately(float a, float b) {
  // The tolerance grows with the larger value but never drops below 1e-6: about 0.001 around 1000,
  // and 1e-6 for values up to 1.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}
// Wraps an angle in degrees to (-180, 180].
inline float DeltaAngle(float current, float target) {
  // The remainder lies strictly between -360 and 360, so one correction is enough. From 350 to 10
  // it is -340, which becomes 20.
  float d = std::fmod(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  // Includes -180 itself, so a half turn comes out as 180 whichever way it was measured.
  if (d <= -180.0f) d += 360.0f;
  return d;
}
}  // namespace math

}  // namespace engine
