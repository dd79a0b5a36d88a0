#pragma once

#include <map>
#include <memory>

#include "shared/util/guid.h"

namespace varnhold {

// The entities of a spawn manager whose body is being taken from a pool: in neither the pending nor the
// spawned table meanwhile. A second spawn message for one of them is ignored. A destroy (or the manager's
// reset) cancels the load: the entity is torn down at once, so a later spawn of the same id gets observers
// of its own, and the body goes back to its pool when it arrives instead of showing a removed entity.
template <class TEntity>
class SpawnLoads {
 public:
  bool Contains(const Guid& id) const { return _loads.contains(id); }
  void Begin(const std::shared_ptr<TEntity>& entity) { _loads[entity->ServerGuid()] = entity; }
  // True when a load of the id was under way.
  bool Cancel(const Guid& id) {
    auto it = _loads.find(id);
    if (it == _loads.end()) return false;
    std::shared_ptr<TEntity> entity = std::move(it->second);
    _loads.erase(it);
    TearDown(*entity);
    return true;
  }
  void CancelAll() {
    auto loads = std::move(_loads);
    _loads.clear();
    for (auto& [id, entity] : loads) TearDown(*entity);
  }
  // Ends the entity's load: false when it was cancelled meanwhile (the entity is already torn down).
  bool End(const std::shared_ptr<TEntity>& entity) {
    auto it = _loads.find(entity->ServerGuid());
    if (it == _loads.end() || it->second != entity) return false;
    _loads.erase(it);
    return true;
  }
  std::size_t size() const { return _loads.size(); }

 private:
  static void TearDown(TEntity& entity) {
    entity.PrepareDestroy();
    entity.Destroy();
  }

  std::map<Guid, std::shared_ptr<TEntity>> _loads;
};

}  // namespace varnhold
