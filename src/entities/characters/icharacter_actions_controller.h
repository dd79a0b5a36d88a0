#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/scene_object.h"
#include "shared/characters/character_action.h"
#include "shared/map/tile_position.h"

namespace varnhold {

// What the character entities need of the character actions component on every character body: where the
// body stands and how to place it and set it moving. The component itself implements it.
class ICharacterActionsController : public engine::Component {
 public:
  // The mount's transform while mounted, else the body's.
  virtual engine::Transform* ActiveTransform() const = 0;
  // The path mover's tile while moving, else the tile under the body.
  virtual TilePosition Position() const = 0;
  // The map the body is on; -1 before its first teleport.
  virtual std::int32_t MapId() const = 0;
  virtual void Teleport(TilePosition tilePosition, std::optional<std::int32_t> rotationY, std::int32_t mapId,
                        std::int32_t mapConfigId, bool fromSpawn) = 0;
  // The action a character has when its entity spawns.
  virtual void SetCharacterAction(const CharacterAction& characterAction) = 0;
  // Map-local tiles; an empty path stops the character.
  virtual void SetMovePath(const std::vector<TilePosition>& path, float speed) = 0;
};

}  // namespace varnhold
