#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/services/entity_handle.h"
#include "engine/scene_object.h"
#include "shared/map/tile_position.h"

namespace varnhold {

// The quick-target button: the first press selects the nearest enemy, each further press the next of
// the four nearest, as a tap on it would. The list is kept between presses (the enemies' movement does
// not reorder it) until one of its enemies goes or the last selected one falls out of it.
class QuickTargetHudView : public engine::Component {
 public:
  // The cycle covers list indexes 0 to MAX_TARGET_LOOP.
  static constexpr int MAX_TARGET_LOOP = 3;

  // One enemy of the ordering: its tile and its place in the input.
  struct Candidate {
    TilePosition Tile;
    std::size_t Index = 0;
  };

  void QuickTarget();
  INetworkEntity* GetNextTarget();
  void UpdateTargets();

  // Spawned, initialised, not destroyed and still known to the NPC manager.
  static bool IsValidEntity(INetworkEntity* entity);
  // A valid entity whose body has an enabled collider.
  static bool IsValidTarget(INetworkEntity* entity);

  // The squared tile distance as the ordering rounds it: formed in single precision, rounded to the
  // nearest integer (halves to even), capped at the largest 32-bit value.
  static std::int32_t RoundedSquaredDistance(TilePosition a, TilePosition b);
  // Orders nearest first; at the same distance an enemy without line of sight to the player comes first;
  // otherwise the input order stays. The sight test runs only for enemies that share their distance.
  static void Order(std::vector<Candidate>& candidates, TilePosition player,
                    const std::function<bool(TilePosition)>& hasLineOfSight);

  // The press after the entry at start (-1: none yet) among count entries: the next index that isValid
  // accepts, wrapping to 0 past the smaller of count - 1 and MAX_TARGET_LOOP; -1 when none does before
  // the walk comes back to start.
  static int NextIndex(int start, int count, const std::function<bool(int)>& isValid);

  const std::vector<EntityHandle>& NearbyEntities() const { return _nearbyEntities; }

 private:
  std::vector<EntityHandle> _nearbyEntities;
  EntityHandle _previousTarget;
  // Reused between rebuilds.
  std::vector<Candidate> _candidates;
};

}  // namespace varnhold
