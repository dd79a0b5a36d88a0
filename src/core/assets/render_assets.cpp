/*
 * Reads materials and video clips from JSON. The material reader fills three plain maps, and
 * OnLoaded builds the engine material from them, so the maps must be filled first.
 */
#include "core/assets/render_assets.h"

#include <nlohmann/json.hpp>

#include "engine/video/video_player.h"

namespace varnhold {
namespace {

// A missing r, g or b throws; a missing a gives 1, so {r: 1, g: 0, b: 0} reads as (1, 0, 0, 1).
engine::Color ReadColor(const nlohmann::json& j) {
  return {j.at("r").get<float>(), j.at("g").get<float>(), j.at("b").get<float>(), j.value("a", 1.f)};
}

}  // namespace

void MaterialAsset::OnLoaded() {
  _material = std::make_shared<engine::Material>(name);
  for (const auto& [n, v] : Floats) _material->SetFloat(n, v);
  for (const auto& [n, c] : Colors) _material->SetColor(n, c);
  // A texture is known here by its name only; the headless renderer samples nothing.
  for (const auto& [n, t] : Textures) _material->SetTexture(n, std::make_shared<engine::Object>(t));
}

void RegisterRenderAssets(engine::DataAssetRegistry& registry) {
  registry.Register<MaterialAsset>("MaterialAsset", [](const nlohmann::json& j, MaterialAsset& m) {
    // Clearing first makes a repeated read replace the old values instead of merging with them,
    // and leaves the map of an absent section empty.
    m.Floats.clear();
    m.Colors.clear();
    m.Textures.clear();
    if (auto it = j.find("Floats"); it != j.end()) {
      for (const auto& [n, v] : it->items()) m.Floats[n] = v.get<float>();
    }
    if (auto it = j.find("Colors"); it != j.end()) {
      for (const auto& [n, v] : it->items()) m.Colors[n] = ReadColor(v);
    }
    if (auto it = j.find("Textures"); it != j.end()) {
      for (const auto& [n, v] : it->items()) m.Textures[n] = v.get<std::string>();
    }
  });
  registry.Register<engine::VideoClip>("VideoClip", [](const nlohmann::json& j, engine::VideoClip& clip) {
    clip.length = j.at("Length").get<double>();
    // Written as a negated comparison so that NaN is rejected along with negative lengths.
    if (!(clip.length >= 0))
      throw engine::DataAssetError("VideoClip.Length: a clip cannot be shorter than 0 s");
    clip.prepareError = j.value("PrepareError", std::string());
  });
}

}  // namespace varnhold
