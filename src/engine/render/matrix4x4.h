#pragma once

#include <array>

#include "engine/math_types.h"

namespace engine {

// A 4 × 4 transform in column-major order (m[column * 4 + row]); points are columns, so a * b applies b
// first.
struct Matrix4x4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Matrix4x4 identity() { return {}; }
  static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);

  float operator()(int row, int column) const { return m[column * 4 + row]; }
  float& operator()(int row, int column) { return m[column * 4 + row]; }

  Matrix4x4 inverse() const;
  Vector3 MultiplyPoint3x4(Vector3 p) const;
  // The rotation and scale part only.
  Vector3 MultiplyVector(Vector3 v) const;

  friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
  friend bool operator==(const Matrix4x4& a, const Matrix4x4& b) { return a.m == b.m; }
};

bool Approximately(const Matrix4x4& a, const Matrix4x4& b, float tolerance = 1e-5f);

}  // namespace engine
