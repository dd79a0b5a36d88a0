#pragma once

#include <string>
#include <vector>

#include "client/split_scene_builder.h"
#include "engine/math_types.h"
#include "engine/scene_object.h"

namespace engine {
class VirtualCamera;
}

namespace varnhold {

// The sample maps' living scenery: the ferry hut's door and hideable roof, a crate drifting on the mere,
// the marsh's ground as a terrain patch (with a far shelf beyond the view) that is drawn only while the
// camera can see it, ships sailing a lane on the horizon, the ford's lapping water and the ferry's beacon
// with its pulsing glow and turning lamp. Each sits in the cell that holds its tile.
struct SampleScenery {
  static constexpr const char* MarshTerrain = "MarshTerrain";
  static constexpr const char* FarShelfTerrain = "FarShelfTerrain";
  static constexpr const char* FerryHouse = "FerryHouse";
  static constexpr const char* FerryDoor = "FerryHutDoor";
  static constexpr const char* FerryWalls = "FerryHutWalls";
  static constexpr const char* DriftCrate = "DriftCrate";
  static constexpr const char* FarShips = "FarShips";
  static constexpr const char* ShippingLane = "ShippingLane";
  static constexpr const char* FarShip = "FarShip";
  // Where the lane starts (x, z) and how far east its end volume lies.
  static constexpr engine::Vector3 ShippingLaneStart{-8, 0, 40};
  static constexpr float ShippingLaneLength = 16;
  static constexpr const char* FordWater = "FordWater";
  static constexpr const char* FordWaterSound = "sfx_fishing_plop";
  static constexpr const char* FerryBeacon = "FerryBeacon";
  static constexpr const char* FerryBeaconLamp = "FerryBeaconLamp";
  static constexpr const char* FerryBeaconGlow = "FerryBeaconGlow";
  static constexpr float FerryBeaconDegreesPerSecond = 90;
  static constexpr float FerryBeaconFaintAlpha = 0.25f;
  static constexpr float FerryBeaconPulseSeconds = 1.5f;

  // The scenery of the map inside tiles [minX, maxX] x [minZ, maxZ].
  static std::vector<SplitSceneObject> Objects(const std::string& map, float groundHeight, int minX, int minZ,
                                               int maxX, int maxZ);
};

// The game scene's camera rig and its render set-up: the main camera under the camera manager's
// virtual cameras (the gameplay camera live from the start, a close-up for conversations, the ford's
// fly-over that the helpers play and that reports the end of its animation), the world drawn at a
// fraction of the screen's size, the anti-aliasing pass in the render pipeline with its volume, the shader
// warm-up and the entity UI holder.
struct WorldPresentation {
  static constexpr const char* StandardCamera = "StandardCamera";
  static constexpr const char* CloseUpCamera = "NpcCloseUpCamera";
  static constexpr const char* FlyoverCamera = "FordFlyoverCamera";
  static constexpr float FlyoverSeconds = 3;
  // The main camera draws the world at the screen's size divided by this.
  static constexpr float WorldResolutionDivisor = 1.5f;

  // Answers the gameplay camera, which the orbit drives.
  static engine::VirtualCamera& Build(engine::Scene& scene, engine::SceneObject& world,
                                      engine::SceneObject& mainCamera);
};

}  // namespace varnhold
