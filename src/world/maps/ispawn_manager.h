#pragma once

#include <array>
#include <vector>

#include "engine/engine.h"
#include "engine/routine.h"

namespace varnhold {

// The entity managers that take part in a map load, in the order in which the load asks them.
enum class SpawnManagerKind { Players = 0, Npcs = 1, StaticEntities = 2, Chests = 3 };

// How an entity manager answers the map load: it holds spawns back while the map loads, releases them
// once the world stands, tells whether its entities stand on loaded ground, and puts them on it. Each
// manager registers itself under its kind when it is created and leaves when it is destroyed.
class ISpawnManager {
 public:
  static constexpr std::array<SpawnManagerKind, 4> kLoadOrder = {
      SpawnManagerKind::Players, SpawnManagerKind::Npcs, SpawnManagerKind::StaticEntities,
      SpawnManagerKind::Chests};

  virtual ~ISpawnManager() = default;

  // pending true: every spawn waits from now on. false: spawning resumes, and what arrived meanwhile is
  // spawned before the routine ends.
  virtual engine::Routine EnablePending(bool pending) = 0;
  // True when every entity of this manager on the active map stands on a tile the grid reports ready.
  virtual bool AreEntitiesInSafePositions() const = 0;
  // Puts each spawned entity at its tile's world position on the loaded ground.
  virtual void FixHeights() = 0;

  // The registered manager of that kind, or null.
  static ISpawnManager* Of(SpawnManagerKind kind);
  // The registered managers in load order.
  static std::vector<ISpawnManager*> All();
  // manager must be the component that implements this interface.
  static void Register(SpawnManagerKind kind, engine::Component& manager);
  // Only the registered component leaves its slot.
  static void Unregister(SpawnManagerKind kind, const engine::Component& manager);

  // Each registered manager in load order, each run to its end; a manager gone meanwhile is skipped.
  static engine::Routine EnablePendingAll(bool pending);
  static bool AllEntitiesInSafePositions();
  static void FixAllHeights();
};

}  // namespace varnhold
