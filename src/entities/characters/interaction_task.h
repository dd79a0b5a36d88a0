#pragma once

#include <cstdint>
#include <functional>

#include "shared/map/tile_position.h"
#include "shared/util/guid.h"

namespace varnhold {

class CharacterActionsController;
class CharacterEntity;

// The one shape of the local player's interactions with players and NPCs: act at once when the target is
// within the interaction distance (half tiles) and seen, else chase it and act on arrival.
class InteractionTask {
 public:
  using OnInteractable = std::function<void(const Guid&)>;

  struct Target {
    // The spawned target by server id, or none (also when it has no body).
    std::function<CharacterEntity*(const Guid&)> find;
    // True when the interaction is refused (and the refusal shown); empty for never.
    std::function<bool(CharacterEntity&)> refuse;
    // Raise PlayerTargetPositionReached on the local player once the chase has ended.
    bool raisePositionReached = false;
  };

  static void Run(const Target& target, const Guid& serverGuid, std::int32_t interactionDistance,
                  OnInteractable onInteractable);
  // The end of the chase: the target is re-tested and the action runs, also for a target that has gone
  // meanwhile (the server decides).
  static void OnTargetReached(const Target& target, const Guid& serverGuid, std::int32_t interactionDistance,
                              OnInteractable onInteractable);
  // The local player's character actions within the distance of the tile, seeing it.
  static bool IsValidForTarget(TilePosition target, std::int32_t interactionDistance);
  // The local player's character actions component, or none.
  static CharacterActionsController* LocalCharacterActions();
};

}  // namespace varnhold
