#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "entities/characters/icharacter_actions_controller.h"

namespace vhtest {

// The character actions of a body reduced to what the spawn code writes and reads: where it stands, its
// action and its path. For runs without a world grid.
class StandingBody : public varnhold::ICharacterActionsController {
 public:
  engine::Transform* ActiveTransform() const override { return &transform(); }
  varnhold::TilePosition Position() const override { return tile; }
  std::int32_t MapId() const override { return mapId; }
  void Teleport(varnhold::TilePosition to, std::optional<std::int32_t>, std::int32_t map, std::int32_t,
                bool) override {
    tile = to;
    mapId = map;
  }
  void SetCharacterAction(const varnhold::CharacterAction& a) override { action = a; }
  void SetMovePath(const std::vector<varnhold::TilePosition>& p, float) override { path = p; }

  varnhold::TilePosition tile;
  std::int32_t mapId = -1;
  varnhold::CharacterAction action;
  std::vector<varnhold::TilePosition> path;
};

}  // namespace vhtest
