#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/data_asset.h"
#include "engine/math_types.h"

namespace varnhold {

// One split scene of a collection and the cell it covers.
struct SceneSplitInfo {
  std::string SceneName;
  std::int32_t PosX = 0;
  std::int32_t PosY = 0;
  std::int32_t PosZ = 0;

  const std::string& ToString() const { return SceneName; }
};

struct SceneCell {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t z = 0;
  friend bool operator==(const SceneCell&, const SceneCell&) = default;
};

// One set of split scenes: the world of a map cut into cells of a regular grid, one small scene per
// cell. Only `path`, `sceneSplits` and the cell sizes are read at run time; the rest is for authoring.
class SceneCollection : public engine::DataAsset {
 public:
  static constexpr const char* kDefaultScenesPath = "Assets/Scenes/Maps/Splits/";

  std::string prefixName = "stream";
  std::string prefixScene = "Scene";
  std::string path = kDefaultScenesPath;
  std::vector<std::string> names;
  std::vector<SceneSplitInfo> sceneSplits;
  bool xSplitIs = true;
  bool ySplitIs = false;
  bool zSplitIs = true;
  std::int32_t xSize = 10;
  std::int32_t ySize = 10;
  std::int32_t zSize = 10;
  std::int32_t xLimitsx = std::numeric_limits<std::int32_t>::max();
  std::int32_t xLimitsy = std::numeric_limits<std::int32_t>::min();
  std::int32_t yLimitsx = std::numeric_limits<std::int32_t>::max();
  std::int32_t yLimitsy = std::numeric_limits<std::int32_t>::min();
  std::int32_t zLimitsx = std::numeric_limits<std::int32_t>::max();
  std::int32_t zLimitsy = std::numeric_limits<std::int32_t>::min();
  bool collapsed = true;
  std::int32_t layerNumber = 0;
  engine::Color color{1, 0, 0, 1};

  // The cell written in a split scene's name: the part after the first "_" up to the first ".", pieces
  // "x<n>", "y<n>", "z<n>" separated by "_"; other pieces are ignored and a later piece wins.
  static SceneCell SceneNameToPos(const std::string& sceneName);
  // sceneSplits from names, in order.
  void BakeSplits();
};

// Authoring components of the scene-splitting tool; nothing reads them at run time.
struct SceneSplitterSettings {
  std::string scenesPath = SceneCollection::kDefaultScenesPath;
};

struct ObjectsScenePrefix {
  std::string Prefix;
};

class LocalAreaSettings : public engine::DataAsset {
 public:
  bool collectionsCollapsed = true;
  std::int32_t listSizeCollections = 0;
  std::vector<std::shared_ptr<SceneCollection>> currentCollections;
  bool showLoadingPoint = true;
  float distanceFromCenter = 0;
  std::int32_t tiles = 0;
  engine::Vector3 CenterPoint;
};

}  // namespace varnhold
