#pragma once

#include <vector>

#include "client/split_scene_builder.h"
#include "engine/engine.h"

namespace varnhold {

// The split scenes of the sample pack's maps: for each map its ground, its scenery and its game zones,
// cut into the cells that the map's three scene collections list.
struct SampleMapScenes {
  static constexpr const char* kSplitsPath = "Assets/Scenes/Maps/Splits/";
  static constexpr int kCellSize = 12;

  // Every split scene of every sample map.
  static std::vector<SplitSceneDescription> Descriptions();
  static void Register(engine::Engine& engine);
};

}  // namespace varnhold
