#pragma once
// Column-major 4x4 matrix (m[column][row]) for transforms and projections.

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

struct Matrix4x4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Matrix4x4 identity() { return {}; }
  static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
  static Matrix4x4 Translate(Vector3 t) { return TRS(t, Quaternion::identity(), Vector3::one()); }
  // Left-handed perspective looking down +z; depth mapped to [-1, 1].
  static Matrix4x4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
  static Matrix4x4 Orthographic(float left, float right, float bottom, float top, float zNear, float zFar);

  Matrix4x4 operator*(const Matrix4x4& o) const;
  Vector4 operator*(Vector4 v) const;
  Vector3 MultiplyPoint(Vector3 p) const;   // with perspective divide
  Vector3 MultiplyPoint3x4(Vector3 p) const;
  Vector3 MultiplyVector(Vector3 v) const;
  Matrix4x4 inverse() const;
  Matrix4x4 transpose() const;
  const float* data() const { return &m[0][0]; }
};

}  // namespace engine
