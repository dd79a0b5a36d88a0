/*
 * Registers how a map profile is read from and written to JSON under its type name. The reader
 * overwrites just the fields whose keys it finds, so a missing key leaves the field as it was; a
 * wrongly shaped root or texture size is an error.
 */
#include "engine/ui/markers/map_profile.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

float Number(const nlohmann::json& j, const char* key, float fallback) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number()) return fallback;
  // A number too large for a float can turn infinite in the narrowing, so the result is checked
  // again.
  const float value = it->get<float>();
  return std::isfinite(value) ? value : fallback;
}

}  // namespace

void MapProfile::Register(DataAssetRegistry& registry) {
  if (registry.Knows(kTypeName)) return;
  registry.Register<MapProfile>(
      kTypeName,
      [](const nlohmann::json& j, MapProfile& p) {
        if (!j.is_object()) throw DataAssetError("A map profile is a JSON object");
        if (auto it = j.find("PathToAsset"); it != j.end() && it->is_string())
          p.PathToAsset = it->get<std::string>();
        if (auto it = j.find("MapTextureSize"); it != j.end()) {
          if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number_integer() ||
              !(*it)[1].is_number_integer())
            throw DataAssetError("MapTextureSize is two whole numbers");
          p.MapTextureSize[0] = (*it)[0].get<std::int32_t>();
          p.MapTextureSize[1] = (*it)[1].get<std::int32_t>();
        }
        // A bounds object replaces the whole rectangle: a member it lacks becomes 0 and not the
        // default, and with a width or height of 0 WorldToMapPosition returns zero for every
        // position.
        if (auto it = j.find("MapBounds"); it != j.end() && it->is_object()) {
          p.MapBounds = {Number(*it, "x", 0), Number(*it, "y", 0), Number(*it, "width", 0),
                         Number(*it, "height", 0)};
        }
      },
      [](const MapProfile& p, nlohmann::json& j) {
        j["PathToAsset"] = p.PathToAsset;
        j["MapTextureSize"] = {p.MapTextureSize[0], p.MapTextureSize[1]};
        j["MapBounds"] = {{"x", p.MapBounds.x},
                          {"y", p.MapBounds.y},
                          {"width", p.MapBounds.width},
                          {"height", p.MapBounds.height}};
      });
}

}  // namespace engine
