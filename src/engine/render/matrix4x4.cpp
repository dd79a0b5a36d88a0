#include "engine/render/matrix4x4.h"

#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace engine {

namespace {
glm::mat4 ToGlm(const Matrix4x4& a) { return glm::make_mat4(a.m.data()); }
Matrix4x4 FromGlm(const glm::mat4& g) {
  Matrix4x4 r;
  std::memcpy(r.m.data(), glm::value_ptr(g), sizeof(float) * 16);
  return r;
}
}  // namespace

Matrix4x4 Matrix4x4::TRS(Vector3 p, Quaternion q, Vector3 s) {
  glm::mat4 g = glm::translate(glm::mat4(1.f), glm::vec3(p.x, p.y, p.z));
  g *= glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z));
  return FromGlm(glm::scale(g, glm::vec3(s.x, s.y, s.z)));
}

Matrix4x4 Matrix4x4::inverse() const { return FromGlm(glm::inverse(ToGlm(*this))); }

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  const Matrix4x4& a = *this;
  return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
          a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
          a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  const Matrix4x4& a = *this;
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z, a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) { return FromGlm(ToGlm(a) * ToGlm(b)); }

bool Approximately(const Matrix4x4& a, const Matrix4x4& b, float tolerance) {
  for (int i = 0; i < 16; ++i) {
    if (std::fabs(a.m[i] - b.m[i]) > tolerance) return false;
  }
  return true;
}

}  // namespace engine
