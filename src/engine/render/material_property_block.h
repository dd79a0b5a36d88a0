#pragma once

#include <optional>
#include <vector>

#include "engine/math_types.h"

namespace engine {

// Values that override a renderer's materials without touching them, by property id
// (Shader::PropertyToID). Applying a block copies it; copying into a renderer that already holds one
// reuses its storage.
class MaterialPropertyBlock {
 public:
  void SetFloat(int id, float value) { Put(id, Vector4{value, 0, 0, 0}, false); }
  void SetColor(int id, Color c) { Put(id, Vector4{c.r, c.g, c.b, c.a}, true); }
  std::optional<float> GetFloat(int id) const;
  std::optional<Color> GetColor(int id) const;
  bool isEmpty() const { return _entries.empty(); }
  void Clear() { _entries.clear(); }

 private:
  struct Entry {
    int id;
    bool color;
    Vector4 value;
  };
  void Put(int id, Vector4 value, bool color);
  std::vector<Entry> _entries;
};

}  // namespace engine
