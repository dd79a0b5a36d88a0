#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/data_asset.h"
#include "engine/math_types.h"
#include "engine/render/material.h"

namespace varnhold {

// A material of the content pack (a skybox, say): its named values, with textures named by their asset.
// The material itself is made when the asset is read, so every user of the address shares it.
class MaterialAsset : public engine::DataAsset {
 public:
  std::map<std::string, float> Floats;
  std::map<std::string, engine::Color> Colors;
  std::map<std::string, std::string> Textures;

  const std::shared_ptr<engine::Material>& Material() const { return _material; }
  void OnLoaded() override;

 private:
  std::shared_ptr<engine::Material> _material;
};

// Registers the rendering assets that the content pack holds as data: materials and video clips.
void RegisterRenderAssets(engine::DataAssetRegistry& registry);

}  // namespace varnhold
