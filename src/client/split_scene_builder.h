#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/math_types.h"
#include "engine/scenes.h"

namespace varnhold {

// The named layers of the world's scenes and bodies.
struct WorldLayers {
  static constexpr int Ground = 8;
  static constexpr int LocalPlayer = 9;
  static constexpr int RemotePlayer = 10;
  static constexpr int WorldObject = 11;
  static constexpr int Roof = 12;
  static constexpr int ZoneCollider = 13;
  // Scenery that turns see-through while it stands between the camera and the player.
  static constexpr int Scenery = 14;

  // Names the layers in the engine ("Ground", "LocalPlayer", "RemotePlayer", "WorldObject", "Roof",
  // "ZoneCollider", "Scenery").
  static void Register(engine::Engine& engine);
};

// One object of a split scene: where it stands relative to its parent, its layer and tag, its box collider
// (size and centre in the object's space), and the game zone that it marks out with its children.
struct SplitSceneObject {
  std::string Name;
  engine::Vector3 Position{};
  engine::Vector3 EulerAngles{};
  engine::Vector3 Scale{1, 1, 1};
  int Layer = 0;
  std::string Tag;
  std::optional<engine::Vector3> BoxSize;
  engine::Vector3 BoxCenter{};
  bool IsTrigger = false;
  // Not empty: the object is that game zone, and each child with a collider enters it.
  std::string Zone;
  std::vector<SplitSceneObject> Children;
  // The object's behaviours and their scene data, added once its children stand; it wakes after.
  std::function<void(engine::SceneObject&)> Components;
};

// A split scene: one root object named after the scene, at the origin, holding the objects.
struct SplitSceneDescription {
  std::string SceneName;
  std::vector<SplitSceneObject> Objects;
};

// Builds split scenes from their descriptions, the one way every streamed cell of a map is made.
struct SplitSceneBuilder {
  static void Build(engine::Scene& scene, const SplitSceneDescription& description);
  // Registers the scene under its name and under path + name, the address its collection loads.
  static void Register(engine::Engine& engine, const std::string& path, SplitSceneDescription description);
};

}  // namespace varnhold
