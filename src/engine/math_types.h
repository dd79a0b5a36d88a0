/*
 * Small float value types for positions, rotations, colours, rectangles, boxes and rays, passed
 * around by copy. Vectors are the base: boxes and rays are built from them, and quaternions turn
 * them. Operator == compares members exactly, which the hashes at the end depend on, while
 * Approximately allows for rounding and SameBits looks at the raw bytes. Angles are in degrees at
 * this interface. Constructors store what they are given without checking or normalising it.
 */
#pragma once

#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <type_traits>

namespace engine {

// Whether two values made of floats alone (no padding) hold the same bits: a write of the same bits
// changes nothing, while 0 against -0, or a NaN against itself, counts as what its bits say.
template <class T>
bool SameBits(const T& a, const T& b) {
  // This does not detect padding, whose bytes memcmp would compare too, so the caller must pick
  // types without it.
  static_assert(std::is_trivially_copyable_v<T>);
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

struct Vector2 {
  float x = 0, y = 0;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  float magnitude() const { return std::sqrt(x * x + y * y); }
  // Avoids the square root, so it suits comparisons against a squared limit and can run at compile
  // time.
  constexpr float sqrMagnitude() const { return x * x + y * y; }

  friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
  friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr Vector2 operator*(float s, Vector2 a) { return a * s; }
  friend constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
  // Exact comparison, so that equal values hash alike; see Approximately for the tolerant form.
  friend constexpr bool operator==(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;

  constexpr Vector3() = default;
  // With two arguments the point lies at z = 0.
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  // The axes are x right, y up and z forward, and Cross(up(), forward()) gives right().
  // LookRotation builds its basis on this relation.
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }

  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  // Returns exact zeros when the length is 1e-5 or less, so test the result before using it as a
  // direction. AlmostZero draws its line at the same length, squared: 1e-5 * 1e-5 = 1e-10.
  Vector3 normalized() const;

  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Swapping the arguments flips the sign. Parallel inputs give zero, which is how LookRotation
  // notices a forward that lies along up.
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b);
  // t is clamped to [0, 1], so the result never runs on past either end.
  static Vector3 Lerp(Vector3 a, Vector3 b, float t);
  // Multiplies component by component; it is a named function because operator* takes only a
  // scalar.
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

  friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vector3 operator*(float s, Vector3 a) { return a * s; }
  friend constexpr Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  Vector3& operator+=(Vector3 b) { return *this = *this + b; }
  Vector3& operator-=(Vector3 b) { return *this = *this - b; }
  // Here 0 equals -0 and a NaN differs from itself, the opposite of SameBits in both cases.
  friend constexpr bool operator==(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
};

struct Vector4 {
  // w starts at 0, unlike Quaternion's, which starts at 1.
  float x = 0, y = 0, z = 0, w = 0;

  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  friend constexpr bool operator==(Vector4 a, Vector4 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
  }
};

// The tolerance is an absolute distance, inclusive. Near a coordinate of 1000 neighbouring floats
// are about 6e-5 apart, so the default there accepts only equal values; pass a larger one for big
// coordinates.
bool Approximately(Vector2 a, Vector2 b, float tolerance = 1e-5f);
bool Approximately(Vector3 a, Vector3 b, float tolerance = 1e-5f);
// Too short to give a direction.
constexpr bool AlmostZero(Vector3 v) { return v.sqrMagnitude() < 1e-10f; }

// A rotation; Euler angles in degrees, applied about Z, then X, then Y.
struct Quaternion {
  // The defaults make the identity rotation. The operations that treat this as a rotation expect
  // unit length, which the four-number constructor leaves to its caller.
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {}; }
  static Quaternion Euler(Vector3 degrees);
  static Quaternion Euler(float x, float y, float z) { return Euler(Vector3{x, y, z}); }
  // The axis may have any length; one too short to give a direction yields identity.
  static Quaternion AngleAxis(float degrees, Vector3 axis);
  // Turns local +z onto forward and local +y as near to up as that allows. Neither needs unit
  // length. A zero forward gives identity, and an up parallel to forward is replaced by another
  // axis.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
  static Quaternion Inverse(Quaternion q);
  // Component-wise along the shorter arc, then normalised; t clamped to [0, 1].
  static Quaternion Lerp(Quaternion a, Quaternion b, float t);
  // Spherical, along the shorter arc; t clamped to [0, 1].
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  // The angles may differ from those given to Euler while meaning the same rotation: Euler(100, 0,
  // 0) reads back as about (80, 180, 180), because X comes from an arcsine.
  Vector3 eulerAngles() const;

  // a * b applies b first, then a.
  friend Quaternion operator*(Quaternion a, Quaternion b);
  friend Vector3 operator*(Quaternion q, Vector3 v);
  // Compares components, so q and -q differ here although they turn alike; Approximately treats
  // them as equal.
  friend constexpr bool operator==(Quaternion a, Quaternion b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
  }
};

// Both must be of unit length: a quaternion of length 2 compared with itself has a dot product of
// 4 and fails.
bool Approximately(Quaternion a, Quaternion b, float tolerance = 1e-5f);

struct Color {
  // Alpha starts at 1, so a default colour is opaque black, not clear().
  float r = 0, g = 0, b = 0, a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }

  friend constexpr bool operator==(Color x, Color y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
  }
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}

  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
  constexpr Vector2 size() const { return {width, height}; }
  // The lower edges are inside and the upper ones outside, so a point on the border of two
  // adjoining rectangles belongs to one of them. A width or height of zero or less contains
  // nothing.
  constexpr bool Contains(Vector2 p) const {
    return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
  }

  friend constexpr bool operator==(Rect a, Rect b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  }
};

// An axis-aligned box.
struct Bounds {
  // extents is half the size, measured from the centre to each face.
  Vector3 center{}, extents{};

  constexpr Bounds() = default;
  // Takes the full size: (2, 4, 6) is stored as extents (1, 2, 3).
  constexpr Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size * 0.5f) {}

  constexpr Vector3 size() const { return extents * 2.f; }
  constexpr Vector3 min() const { return center - extents; }
  constexpr Vector3 max() const { return center + extents; }
  void SetMinMax(Vector3 min, Vector3 max);
  // A default box is the single point at the origin, so growing one keeps the origin inside. To
  // bound a set of points, start from the first of them.
  void Encapsulate(Vector3 point);
  // Both faces count as inside on each axis, unlike Rect::Contains.
  constexpr bool Contains(Vector3 p) const {
    return p.x >= min().x && p.x <= max().x && p.y >= min().y && p.y <= max().y && p.z >= min().z &&
           p.z <= max().z;
  }

  friend constexpr bool operator==(const Bounds& a, const Bounds& b) {
    return a.center == b.center && a.extents == b.extents;
  }
};

// A half-line from origin along a unit direction.
struct Ray {
  Vector3 origin{}, direction{0, 0, 1};

  // distance is a true length only while direction has unit length; a negative one gives a point
  // behind the origin.
  constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine

template <>
struct std::hash<engine::Vector2> {
  std::size_t operator()(engine::Vector2 v) const noexcept {
    // Multiplying x first makes the order of the components matter. std::hash<float> gives 0 and
    // -0 the same value, as it must, because operator== calls them equal.
    return std::hash<float>()(v.x) * 31 ^ std::hash<float>()(v.y);
  }
};
template <>
struct std::hash<engine::Vector3> {
  std::size_t operator()(engine::Vector3 v) const noexcept {
    return (std::hash<float>()(v.x) * 31 ^ std::hash<float>()(v.y)) * 31 ^ std::hash<float>()(v.z);
  }
};
