#pragma once

#include <string>
#include <vector>

#include "client/split_scene_builder.h"
#include "engine/scene_object.h"

namespace engine {
class VirtualCamera;
}

namespace varnhold {

// The sample maps' living scenery: the ferry hut's door and hideable roof, a crate drifting on the mere,
// and the marsh's ground as a terrain patch (with a far shelf beyond the view) that is drawn only while
// the camera can see it. Each sits in the cell that holds its tile.
struct SampleScenery {
  static constexpr const char* MarshTerrain = "MarshTerrain";
  static constexpr const char* FarShelfTerrain = "FarShelfTerrain";
  static constexpr const char* FerryHouse = "FerryHouse";
  static constexpr const char* FerryDoor = "FerryHutDoor";
  static constexpr const char* FerryWalls = "FerryHutWalls";
  static constexpr const char* DriftCrate = "DriftCrate";

  // The scenery of the map inside tiles [minX, maxX] x [minZ, maxZ].
  static std::vector<SplitSceneObject> Objects(const std::string& map, float groundHeight, int minX, int minZ,
                                               int maxX, int maxZ);
};

// The game scene's camera rig and its render set-up: the main camera under the camera manager's
// virtual cameras (the gameplay camera live from the start, a close-up for conversations, the ford's
// fly-over that the helpers play and that reports the end of its animation), the
// anti-aliasing pass in the render pipeline with its volume, the shader warm-up and the entity UI holder.
struct WorldPresentation {
  static constexpr const char* StandardCamera = "StandardCamera";
  static constexpr const char* CloseUpCamera = "NpcCloseUpCamera";
  static constexpr const char* FlyoverCamera = "FordFlyoverCamera";
  static constexpr float FlyoverSeconds = 3;

  // Answers the gameplay camera, which the orbit drives.
  static engine::VirtualCamera& Build(engine::Scene& scene, engine::SceneObject& world,
                                      engine::SceneObject& mainCamera);
};

}  // namespace varnhold
