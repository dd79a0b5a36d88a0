#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/math_types.h"
#include "engine/object.h"

namespace engine {

// Named shader values of one material; unset values read as zero.
class Material : public Object {
 public:
  using Object::Object;

  // A new material with this one's name and values (what a renderer's own copy starts from).
  std::shared_ptr<Material> Copy() const {
    auto copy = std::make_shared<Material>(name);
    copy->_floats = _floats;
    copy->_vectors = _vectors;
    copy->_colors = _colors;
    copy->_textures = _textures;
    return copy;
  }

  void SetTexture(const std::string& n, std::shared_ptr<Object> t) { _textures[n] = std::move(t); }
  std::shared_ptr<Object> GetTexture(const std::string& n) const {
    auto it = _textures.find(n);
    return it == _textures.end() ? nullptr : it->second;
  }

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
  std::map<std::string, std::shared_ptr<Object>> _textures;
};

}  // namespace engine
