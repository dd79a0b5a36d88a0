/*
 * Stands in for a character's actions component in tests: placing calls become text lines in a log
 * that the test supplies. Teleport also updates the tile and map id that the getters return, while
 * a path or an action is only logged.
 */
#pragma once

#include <string>
#include <vector>

#include "entities/characters/icharacter_actions_controller.h"

namespace varnhold {

// A character body's actions component that writes every placing call to a shared log.
class RecordingActions : public ICharacterActionsController {
 public:
  engine::Transform* ActiveTransform() const override { return &transform(); }
  TilePosition Position() const override { return tile; }
  std::int32_t MapId() const override { return mapId; }
  void Teleport(TilePosition tilePosition, std::optional<std::int32_t> rotationY, std::int32_t map,
                std::int32_t mapConfigId, bool fromSpawn) override {
    tile = tilePosition;
    mapId = map;
    // For example, tile (3, 4), map 1, config 2, with a rotation and from a spawn, reads "teleport
    // 3,4 map 1 config 2 rotated spawn".
    Write("teleport " + std::to_string(tilePosition.X) + "," + std::to_string(tilePosition.Z) + " map " +
          std::to_string(map) + " config " + std::to_string(mapConfigId) + (rotationY ? " rotated" : "") +
          (fromSpawn ? " spawn" : ""));
  }
  void SetCharacterAction(const CharacterAction& characterAction) override {
    Write("action " + std::to_string(static_cast<int>(characterAction.CharacterState)));
  }
  void SetMovePath(const std::vector<TilePosition>& path, float speed) override {
    // The cast cuts the fraction off, so a speed of 4.7 is logged as 4.
    Write("path " + std::to_string(path.size()) + " at " + std::to_string(static_cast<int>(speed)));
  }

  void Write(const std::string& line) {
    // The log belongs to the test; while it is null, lines are dropped.
    if (log) log->push_back(line);
  }

  std::vector<std::string>* log = nullptr;
  TilePosition tile{};
  std::int32_t mapId = -1;
};

}  // namespace varnhold
