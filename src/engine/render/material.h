#pragma once

#include <map>
#include <string>

#include "engine/math_types.h"
#include "engine/object.h"

namespace engine {

// Named shader values of one material; unset values read as zero.
class Material : public Object {
 public:
  using Object::Object;

  void SetFloat(const std::string& n, float v) { _floats[n] = v; }
  void SetVector(const std::string& n, Vector4 v) { _vectors[n] = v; }
  void SetColor(const std::string& n, Color c) { _colors[n] = c; }
  float GetFloat(const std::string& n) const {
    auto it = _floats.find(n);
    return it == _floats.end() ? 0.f : it->second;
  }
  Vector4 GetVector(const std::string& n) const {
    auto it = _vectors.find(n);
    return it == _vectors.end() ? Vector4{} : it->second;
  }
  Color GetColor(const std::string& n) const {
    auto it = _colors.find(n);
    return it == _colors.end() ? Color{0, 0, 0, 0} : it->second;
  }

 private:
  std::map<std::string, float> _floats;
  std::map<std::string, Vector4> _vectors;
  std::map<std::string, Color> _colors;
};

}  // namespace engine
