#pragma once

#include <string>

#include "engine/scene_object.h"
#include "shared/util/guid.h"
#include "world/authoring/map_entity.h"

namespace varnhold {

// Asks the server to free a player stuck in the scenery.
class HelpStuckPlayer : public engine::Component {
 public:
  void Run();
};

// Asks the server to send the player home.
class ReturnHomeAction : public engine::Component {
 public:
  void Run();
};

// Teleports the player to a teleport point of the map, asking first where the point has a cost.
class TeleportPlayer : public engine::Component {
 public:
  static constexpr const char* kTitle = "Teleport";
  static constexpr const char* kConfirmText = "Are you sure you want to teleport here?";
  static constexpr const char* kCostText =
      "Teleporting to this location will consume \n<color={0}>{1}x</color> {2}";
  static constexpr const char* kCostColour = "#00FF00FF";
  static constexpr const char* kSound = "player_teleport";

  void Teleport(const MapEntity& mapEntity);

 private:
  void Confirm(const Guid& instanceId, const std::string& text, const std::string& ok,
               const std::string& cancel);
  static void DoTeleport(const Guid& instanceId);
};

}  // namespace varnhold
