#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/data_asset.h"
#include "engine/math_types.h"
#include "engine/object.h"
#include "engine/scene_object.h"
#include "engine/sprite.h"

namespace engine {

// What a minimap knows of one map: the map image's address and pixel size, the world rectangle (x and z)
// the image covers, and optional overlay layers drawn over it.
class MapProfile : public DataAsset {
 public:
  static constexpr const char* kTypeName = "MapProfile";
  // Reads and writes the image address, its size and the bounds ("MapBounds": x, y, width, height);
  // the custom layers are set in code. Registering twice changes nothing.
  static void Register(DataAssetRegistry& registry);

  struct CustomLayer {
    std::string name;
    std::shared_ptr<Sprite> sprite;
    bool enabled = true;
    // The object made for the layer by the canvas.
    Ref<SceneObject> instance;
  };

  std::string PathToAsset;
  std::int32_t MapTextureSize[2] = {1024, 1024};
  Rect MapBounds{0, 0, 1024, 1024};
  std::vector<CustomLayer> CustomLayers;

  Vector2 TextureSize() const {
    return {static_cast<float>(MapTextureSize[0]), static_cast<float>(MapTextureSize[1])};
  }
};

}  // namespace engine
