#include "engine/render/material_property_block.h"

namespace engine {

void MaterialPropertyBlock::Put(int id, Vector4 value, bool color) {
  for (Entry& e : _entries) {
    if (e.id == id && e.color == color) {
      e.value = value;
      return;
    }
  }
  _entries.push_back({id, color, value});
}

std::optional<float> MaterialPropertyBlock::GetFloat(int id) const {
  for (const Entry& e : _entries) {
    if (e.id == id && !e.color) return e.value.x;
  }
  return std::nullopt;
}

std::optional<Color> MaterialPropertyBlock::GetColor(int id) const {
  for (const Entry& e : _entries) {
    if (e.id == id && e.color) return Color{e.value.x, e.value.y, e.value.z, e.value.w};
  }
  return std::nullopt;
}

}  // namespace engine
