#pragma once

#include <cstdint>

#include "engine/engine.h"
#include "engine/scene_object.h"
#include "engine/scenes.h"

namespace varnhold {

// The maps of the running client: the HUD's round minimap with the button that opens the world map, the
// world-map screen ("MapWindow") with its pinch-zoom scroll view, the player's marker, the info box and
// the sample marsh's rift portal marker, and the marker icon templates the pack's definitions name.
struct MapScenes {
  // The rift portal the sample marsh's map marks: the hag circle's spawner and its map entity.
  static constexpr std::int32_t kRiftSpawnerId = 2014;
  static constexpr const char* kRiftMapEntity = "11111111-2222-4333-8444-555555555510";
  static constexpr const char* kEnemyIcon = "Assets/Prefabs/MapIcons/Enemy.prefab";
  static constexpr const char* kPlayerIcon = "Assets/Prefabs/MapIcons/Player.prefab";
  static constexpr const char* kInvaderIcon = "Assets/Prefabs/MapIcons/Invader.prefab";

  // The icon builders, the profile's asset type and the map screen's scene.
  static void Register(engine::Engine& engine);
  // The minimap and the map button on the HUD.
  static void BuildHudMinimap(engine::SceneObject& hud);
  // The moving minimap marker of an enemy's or a player's body; other bodies get none.
  static void AttachMinimapMarker(engine::SceneObject& body);
  static void BuildMapWindow(engine::Scene& scene);
};

}  // namespace varnhold
