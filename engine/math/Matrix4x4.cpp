/*
 * Builds, combines, applies and inverts 4x4 transforms. Entries are stored as m[column][row] and
 * vectors are columns, so in a * b the right-hand matrix acts first and a translation sits in
 * m[3]. The point and vector methods share the Vector4 product and differ in the w they feed in
 * and in whether they divide by the w that comes out.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>

namespace engine {

// Scale acts first, then rotation, then translation. r must already be of unit length; it is not
// normalised here.
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
  Matrix4x4 out;
  // The rotation's matrix (for a unit quaternion), its columns scaled.
  const float xx = r.x * r.x, yy = r.y * r.y, zz = r.z * r.z;
  const float xy = r.x * r.y, xz = r.x * r.z, yz = r.y * r.z;
  const float wx = r.w * r.x, wy = r.w * r.y, wz = r.w * r.z;
  out.m[0][0] = (1 - 2 * (yy + zz)) * s.x; out.m[0][1] = 2 * (xy + wz) * s.x; out.m[0][2] = 2 * (xz - wy) * s.x;
  out.m[1][0] = 2 * (xy - wz) * s.y; out.m[1][1] = (1 - 2 * (xx + zz)) * s.y; out.m[1][2] = 2 * (yz + wx) * s.y;
  out.m[2][0] = 2 * (xz + wy) * s.z; out.m[2][1] = 2 * (yz - wx) * s.z; out.m[2][2] = (1 - 2 * (xx + yy)) * s.z;
  out.m[0][3] = 0;
  out.m[1][3] = 0;
  out.m[2][3] = 0;
  out.m[3][0] = t.x; out.m[3][1] = t.y; out.m[3][2] = t.z; out.m[3][3] = 1;
  return out;
}

Matrix4x4 Matrix4x4::Perspective(float fovY, float aspect, float n, float f) {
  Matrix4x4 out;
  float t = 1.0f / std::tan(fovY * kDeg2Rad * 0.5f);
  for (auto& c : out.m)
    for (float& v : c) v = 0;
  out.m[0][0] = t / aspect;
  out.m[1][1] = t;
  // Near maps to depth -1 and far to 1. With n = 1 and f = 3 this entry is 2 and m[3][2] is -3: z
  // = 1 gives (2 - 3) / 1 = -1, and z = 3 gives (6 - 3) / 3 = 1.
  out.m[2][2] = (f + n) / (f - n);
  // Copies z into w, so the later divide by w shrinks distant things.
  out.m[2][3] = 1.0f;
  out.m[3][2] = -2.0f * f * n / (f - n);
  return out;
}

Matrix4x4 Matrix4x4::Orthographic(float l, float r, float b, float t, float n, float f) {
  Matrix4x4 out;
  // Each axis maps its range to [-1, 1]: l = 0 and r = 10 give scale 0.2 and offset -1, so x = 10
  // lands on 1. The two bounds of an axis must differ.
  out.m[0][0] = 2.0f / (r - l);
  out.m[1][1] = 2.0f / (t - b);
  out.m[2][2] = 2.0f / (f - n);
  out.m[3][0] = -(r + l) / (r - l);
  out.m[3][1] = -(t + b) / (t - b);
  out.m[3][2] = -(f + n) / (f - n);
  return out;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  // Column by column: each is this matrix's columns weighted by o's column,
  // summed in the same order as the textbook row-by-column form, in a shape
  // the compiler turns into four-wide arithmetic.
  Matrix4x4 out;
  for (int c = 0; c < 4; ++c) {
    const float a = o.m[c][0], b = o.m[c][1], d = o.m[c][2], e = o.m[c][3];
    for (int r = 0; r < 4; ++r) out.m[c][r] = m[0][r] * a + m[1][r] * b + m[2][r] * d + m[3][r] * e;
  }
  return out;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
  return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0] * v.w,
          m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1] * v.w,
          m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z + m[3][2] * v.w,
          m[0][3] * v.x + m[1][3] * v.y + m[2][3] * v.z + m[3][3] * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  Vector4 v = *this * Vector4{p.x, p.y, p.z, 1};
  // Keeps a point whose w vanishes from dividing by zero.
  float w = std::fabs(v.w) > 1e-12f ? v.w : 1e-12f;
  return {v.x / w, v.y / w, v.z / w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  Vector4 v = *this * Vector4{p.x, p.y, p.z, 1};
  return {v.x, v.y, v.z};
}

// w = 0 cancels the translation column, so a direction is turned and scaled but not moved.
Vector3 Matrix4x4::MultiplyVector(Vector3 p) const {
  Vector4 v = *this * Vector4{p.x, p.y, p.z, 0};
  return {v.x, v.y, v.z};
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 out;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) out.m[c][r] = m[r][c];
  return out;
}

Matrix4x4 Matrix4x4::inverse() const {
  // Gauss-Jordan elimination on a row-major copy.
  double a[4][8];
  // The left half starts as this matrix and the right half as the identity; the row steps that
  // reduce the left to the identity turn the right into the inverse.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      a[r][c] = m[c][r];
      a[r][c + 4] = (r == c) ? 1.0 : 0.0;
    }
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    for (int r = col + 1; r < 4; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    // Without a usable pivot the matrix counts as singular, and a default-constructed one is
    // returned.
    if (std::fabs(a[pivot][col]) < 1e-12) return Matrix4x4{};
    if (pivot != col)
      for (int c = 0; c < 8; ++c) std::swap(a[pivot][c], a[col][c]);
    double inv = 1.0 / a[col][col];
    for (int c = 0; c < 8; ++c) a[col][c] *= inv;
    for (int r = 0; r < 4; ++r)
      if (r != col) {
        // Saved first, because the loop overwrites a[r][col] while later columns still need it.
        double f = a[r][col];
        for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
      }
  }
  Matrix4x4 out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out.m[c][r] = static_cast<float>(a[r][c + 4]);
  return out;
}

}  // namespace engine
