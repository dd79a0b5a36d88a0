/*
 * Carries out the vector, quaternion and box arithmetic that is too long for inline code.
 * Quaternion work mostly converts to glm, computes there and converts back, while interpolation
 * without glm is done by hand. Directions pass through normalized() first, whose exact zero result
 * tells the rotation builders that there is no direction to use. The only state kept between calls
 * is LookRotation's small table of answers, one per thread.
 */
#include "engine/math_types.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

namespace {
// glm's constructor takes w first while Quaternion stores it last, so the order here must not be
// made to match.
glm::quat ToGlm(Quaternion q) { return glm::quat(q.w, q.x, q.y, q.z); }
Quaternion FromGlm(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
glm::vec3 ToGlm(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 FromGlm(const glm::vec3& v) { return {v.x, v.y, v.z}; }
}  // namespace

Vector3 Vector3::normalized() const {
  float m = magnitude();
  return m > 1e-5f ? *this / m : Vector3{};
}

float Vector3::Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
  t = std::clamp(t, 0.f, 1.f);
  return a + (b - a) * t;
}

bool Approximately(Vector2 a, Vector2 b, float tolerance) { return (a - b).magnitude() <= tolerance; }
bool Approximately(Vector3 a, Vector3 b, float tolerance) { return (a - b).magnitude() <= tolerance; }

bool Approximately(Quaternion a, Quaternion b, float tolerance) {
  // q and -q are the same rotation.
  float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // For unit quaternions the dot product is the cosine of half the angle between them. A tolerance
  // of 1e-5 therefore accepts about half a degree.
  return std::abs(std::abs(dot) - 1.f) <= tolerance;
}

Quaternion Quaternion::Euler(Vector3 degrees) {
  glm::quat qx = glm::angleAxis(glm::radians(degrees.x), glm::vec3(1, 0, 0));
  glm::quat qy = glm::angleAxis(glm::radians(degrees.y), glm::vec3(0, 1, 0));
  glm::quat qz = glm::angleAxis(glm::radians(degrees.z), glm::vec3(0, 0, 1));
  // The rightmost factor acts on a vector first. eulerAngles() reads its matrix on the strength of
  // this order, so the two must change together.
  return FromGlm(qy * qx * qz);
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 n = axis.normalized();
  // normalized() returns either a unit vector or exact zeros, so comparing with 0 is enough.
  if (n.sqrMagnitude() == 0) return identity();
  return FromGlm(glm::angleAxis(glm::radians(degrees), ToGlm(n)));
}

namespace {
Quaternion MakeLookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f.sqrMagnitude() == 0) return Quaternion::identity();
  Vector3 r = Vector3::Cross(up, f).normalized();
  if (r.sqrMagnitude() == 0) {
    // Forward parallel to up: any perpendicular right axis will do.
    r = Vector3::Cross(std::abs(f.y) < 0.9f ? Vector3::up() : Vector3::right(), f).normalized();
  }
  // Already of unit length, since f and r are perpendicular units. Taking f before r keeps the
  // basis right-handed, which quat_cast needs to give a rotation.
  Vector3 u = Vector3::Cross(f, r);
  glm::mat3 basis(ToGlm(r), ToGlm(u), ToGlm(f));
  return FromGlm(glm::normalize(glm::quat_cast(basis)));
}
}  // namespace

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  // Asked for the same directions again and again (the labels facing one camera, bodies walking along the
  // grid), so the last answers are kept by the bits of what was asked: the same bits give the same answer.
  struct Kept {
    Vector3 forward, up;
    Quaternion rotation;
    bool made = false;
  };
  // One table per thread, so no lock is needed. Each query has a single possible slot, and a
  // different query that lands there replaces the old answer.
  thread_local std::array<Kept, 16> kept;
  const auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
  const std::uint32_t hash = (bits(forward.x) * 0x9E3779B1u) ^ (bits(forward.y) * 0x85EBCA77u) ^
                             (bits(forward.z) * 0xC2B2AE3Du) ^ (bits(up.x) * 0x27D4EB2Fu) ^
                             (bits(up.y) * 0x165667B1u) ^ (bits(up.z) * 0xD3A2646Cu);
  // The remainder keeps only the lowest four bits, so the shift mixes bits 16 to 19 into them.
  Kept& slot = kept[(hash ^ (hash >> 16)) % kept.size()];
  if (slot.made && SameBits(slot.forward, forward) && SameBits(slot.up, up)) return slot.rotation;
  slot = {forward, up, MakeLookRotation(forward, up), true};
  return slot.rotation;
}

Quaternion Quaternion::Inverse(Quaternion q) { return FromGlm(glm::inverse(ToGlm(q))); }

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = std::clamp(t, 0.f, 1.f);
  const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // Negating b leaves its rotation unchanged but takes the shorter arc: from w = 1 to w = -1 the
  // blend stays at identity instead of passing through zero.
  const float s = dot < 0 ? -1.f : 1.f;
  Quaternion r{a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t, a.z + (s * b.z - a.z) * t,
               a.w + (s * b.w - a.w) * t};
  const float n = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
  if (n < 1e-12f) return b;
  return {r.x / n, r.y / n, r.z / n, r.w / n};
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  return FromGlm(glm::normalize(glm::slerp(ToGlm(a), ToGlm(b), std::clamp(t, 0.f, 1.f))));
}

Vector3 Quaternion::eulerAngles() const {
  // Inverse of Euler's Z-X-Y order, each angle in [0, 360).
  glm::mat3 m = glm::mat3_cast(ToGlm(*this));
  // Rounding can push the sine just past 1, where asin would give NaN.
  float sx = std::clamp(-m[2][1], -1.f, 1.f);
  float ax = std::asin(sx);
  float ay, az;
  // Within about 0.8 degrees of straight up or down, cos x is nearly zero and the atan2 arguments
  // below lose their meaning.
  if (std::abs(sx) < 0.9999f) {
    ay = std::atan2(m[2][0], m[2][2]);
    az = std::atan2(m[0][1], m[1][1]);
  } else {
    // Here Y and Z turn about the same axis, so Z is set to 0 and Y takes both: Euler(90, 30, 10)
    // reads back as about (90, 20, 0).
    ay = std::atan2(-m[0][2], m[0][0]);
    az = 0;
  }
  auto wrap = [](float rad) {
    float d = glm::degrees(rad);
    d = std::fmod(d, 360.f);
    // fmod keeps the sign, so -90 arrives here as -90 and leaves as 270.
    return d < 0 ? d + 360.f : d;
  };
  return {wrap(ax), wrap(ay), wrap(az)};
}

Quaternion operator*(Quaternion a, Quaternion b) { return FromGlm(ToGlm(a) * ToGlm(b)); }

Vector3 operator*(Quaternion q, Vector3 v) { return FromGlm(ToGlm(q) * ToGlm(v)); }

void Bounds::SetMinMax(Vector3 mn, Vector3 mx) {
  // The centre is computed from the new extents, so they must be set first.
  extents = (mx - mn) * 0.5f;
  center = mn + extents;
}

void Bounds::Encapsulate(Vector3 p) {
  Vector3 mn = min(), mx = max();
  mn = {std::min(mn.x, p.x), std::min(mn.y, p.y), std::min(mn.z, p.z)};
  mx = {std::max(mx.x, p.x), std::max(mx.y, p.y), std::max(mx.z, p.z)};
  SetMinMax(mn, mx);
}

}  // namespace engine
