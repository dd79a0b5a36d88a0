#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/math_types.h"
#include "engine/object.h"
#include "engine/render/shader.h"

namespace engine {

// Named shader values of one material; unset values read as zero. Besides the values it keeps what a
// shader variant is chosen by: the render queue, local keywords, disabled passes and override tags.
class Material : public Object {
 public:
  using Object::Object;

  // The shader's own queue until set.
  static constexpr int kShaderRenderQueue = -1;

  // A new material with this one's name and values (what a renderer's own copy starts from).
  std::shared_ptr<Material> Copy() const {
    auto copy = std::make_shared<Material>(name);
    copy->shader = shader;
    copy->renderQueue = renderQueue;
    copy->_floats = _floats;
    copy->_ints = _ints;
    copy->_vectors = _vectors;
    copy->_colors = _colors;
    copy->_textures = _textures;
    copy->_keywords = _keywords;
    copy->_disabledPasses = _disabledPasses;
    copy->_tags = _tags;
    return copy;
  }

  void SetTexture(const std::string& n, std::shared_ptr<Object> t) { _textures[n] = std::move(t); }
  std::shared_ptr<Object> GetTexture(const std::string& n) const {
    auto it = _textures.find(n);
    return it == _textures.end() ? nullptr : it->second;
  }

  void SetFloat(const std::string& n, float v) { _floats[n] = v; }
  void SetInt(const std::string& n, int v) { _ints[n] = v; }
  void SetVector(const std::string& n, Vector4 v) { _vectors[n] = v; }
  void SetColor(const std::string& n, Color c) { _colors[n] = c; }
  float GetFloat(const std::string& n) const { return Find(_floats, n, 0.f); }
  int GetInt(const std::string& n) const { return Find(_ints, n, 0); }
  Vector4 GetVector(const std::string& n) const { return Find(_vectors, n, Vector4{}); }
  Color GetColor(const std::string& n) const { return Find(_colors, n, Color{0, 0, 0, 0}); }

  int renderQueue = kShaderRenderQueue;
  // What draws it; materials of one shader share the instance. None for a material without a shader.
  std::shared_ptr<Shader> shader;

  void EnableKeyword(const std::string& keyword) { _keywords.insert(keyword); }
  void DisableKeyword(const std::string& keyword) { _keywords.erase(keyword); }
  bool IsKeywordEnabled(const std::string& keyword) const { return _keywords.contains(keyword); }

  // Every pass draws until disabled by name.
  void SetShaderPassEnabled(const std::string& pass, bool enabled) {
    if (enabled)
      _disabledPasses.erase(pass);
    else
      _disabledPasses.insert(pass);
  }
  bool GetShaderPassEnabled(const std::string& pass) const { return !_disabledPasses.contains(pass); }

  void SetOverrideTag(const std::string& tag, const std::string& value) { _tags[tag] = value; }
  // Empty when not overridden.
  std::string GetTag(const std::string& tag) const { return Find(_tags, tag, std::string()); }

 private:
  template <class M, class V>
  static V Find(const M& map, const std::string& n, V fallback) {
    auto it = map.find(n);
    return it == map.end() ? fallback : it->second;
  }

  std::map<std::string, float> _floats;
  std::map<std::string, int> _ints;
  std::map<std::string, Vector4> _vectors;
  std::map<std::string, Color> _colors;
  std::map<std::string, std::shared_ptr<Object>> _textures;
  std::set<std::string> _keywords;
  std::set<std::string> _disabledPasses;
  std::map<std::string, std::string> _tags;
};

}  // namespace engine
