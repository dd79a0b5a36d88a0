#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/scene_object.h"
#include "entities/bodies/spawn_loads.h"
#include "entities/bodies/spawned_objects_parent.h"
#include "entities/network/dictionary_extensions.h"
#include "shared/util/guid.h"

namespace varnhold {

// The tables a spawn manager keeps of its entities: those held back (pending) while a map loads, those
// spawned, and those whose body is on its way from a pool, with whether spawns may go ahead now and the
// scene parent of the manager's objects. The chest and static-entity managers share them, and with them
// the rules for a repeated spawn message, a destroy message and the teardown.
template <class TEntity>
class PendingSpawns {
 public:
  using Table = std::map<Guid, std::shared_ptr<TEntity>>;

  // A copy of the spawned entities, in table order.
  std::vector<std::shared_ptr<TEntity>> Spawned() const {
    std::vector<std::shared_ptr<TEntity>> list;
    list.reserve(_spawned.size());
    for (const auto& [id, entity] : _spawned) list.push_back(entity);
    return list;
  }
  bool IsPending(const Guid& serverId) const { return _pending.contains(serverId); }
  const Table& Pending() const { return _pending; }
  void SetSpawnedObjectsParent(engine::Transform* parent) { _root.Set(parent); }
  engine::Transform* SpawnedObjectsParent() const { return _root.Get(); }

 protected:
  // Spawned, pending or loading: a second spawn message for it is ignored, as the first record stays.
  bool IsKnown(const Guid& id) const {
    return _spawned.contains(id) || _pending.contains(id) || _loads.Contains(id);
  }
  // The spawned entity with that id (with or without body), or none.
  TEntity* FindSpawned(const Guid& id) const {
    auto it = _spawned.find(id);
    return it == _spawned.end() ? nullptr : it->second.get();
  }
  // Every pending entity, in table order; none is pending afterwards.
  std::vector<std::shared_ptr<TEntity>> TakePending() {
    std::vector<std::shared_ptr<TEntity>> list;
    list.reserve(_pending.size());
    for (auto& [id, entity] : _pending) list.push_back(std::move(entity));
    _pending.clear();
    return list;
  }
  // The server removed an entity that is not spawned. A pending one is torn down (kept pending it would
  // spawn later as a ghost of what the server has removed); a load under way is cancelled.
  void DropUnspawned(const Guid& id) {
    if (auto pending = _pending.find(id); pending != _pending.end()) {
      std::shared_ptr<TEntity> entity = std::move(pending->second);
      _pending.erase(pending);
      entity->PrepareDestroy();
      entity->Destroy();
    } else {
      _loads.Cancel(id);
    }
  }
  // Cancels every load, then tears down the pending and the spawned entities, bodies still linked.
  void DestroyAll() {
    _loads.CancelAll();
    DictionaryExtensions::Destroy(_pending);
    DictionaryExtensions::Destroy(_spawned);
  }
  // Both tables start empty again, as a manager that starts listening begins.
  void ClearTables() {
    _pending.clear();
    _spawned.clear();
  }

  Table _pending;
  Table _spawned;
  SpawnLoads<TEntity> _loads;
  SpawnedObjectsRoot _root;
  bool _safeToSpawn = false;
};

}  // namespace varnhold
