/*
 * Keeps one entity manager per kind in the engine's singleton store and lets the map load address
 * them together. SlotOf turns a kind into its own store key; Register and Unregister write that
 * slot and Of reads it afresh on each lookup, so no list of managers is held here. The group calls
 * walk kLoadOrder and pass over kinds with nothing registered.
 */
#include "world/maps/ispawn_manager.h"

#include <typeindex>

namespace varnhold {

namespace {

// No object of it is made: each kind gives a distinct type, whose type_index serves as the key.
template <SpawnManagerKind K>
struct SpawnManagerSlot {};

std::type_index SlotOf(SpawnManagerKind kind) {
  switch (kind) {
    case SpawnManagerKind::Players:
      return typeid(SpawnManagerSlot<SpawnManagerKind::Players>);
    case SpawnManagerKind::Npcs:
      return typeid(SpawnManagerSlot<SpawnManagerKind::Npcs>);
    case SpawnManagerKind::StaticEntities:
      return typeid(SpawnManagerSlot<SpawnManagerKind::StaticEntities>);
    case SpawnManagerKind::Chests:
      break;
  }
  return typeid(SpawnManagerSlot<SpawnManagerKind::Chests>);
}

}  // namespace

ISpawnManager* ISpawnManager::Of(SpawnManagerKind kind) {
  engine::Engine* e = engine::Engine::TryCurrent();
  if (!e) return nullptr;
  // The slot holds a Component, so the cast crosses over to the interface and gives null if the
  // component does not implement it.
  return dynamic_cast<ISpawnManager*>(e->singletons().Get(SlotOf(kind)).get());
}

std::vector<ISpawnManager*> ISpawnManager::All() {
  std::vector<ISpawnManager*> managers;
  for (SpawnManagerKind kind : kLoadOrder) {
    if (ISpawnManager* manager = Of(kind)) managers.push_back(manager);
  }
  return managers;
}

void ISpawnManager::Register(SpawnManagerKind kind, engine::Component& manager) {
  manager.engine().singletons().Set(SlotOf(kind), engine::Ref<engine::Component>(&manager));
}

void ISpawnManager::Unregister(SpawnManagerKind kind, const engine::Component& manager) {
  engine::SingletonSlots& slots = manager.engine().singletons();
  // A manager that has since taken the slot over stays when the earlier one leaves.
  if (slots.Get(SlotOf(kind)).get() == &manager) slots.Set(SlotOf(kind), {});
}

engine::Routine ISpawnManager::EnablePendingAll(bool pending) {
  // Looked up one by one: a manager may go while an earlier one's routine runs.
  for (SpawnManagerKind kind : kLoadOrder) {
    ISpawnManager* manager = Of(kind);
    if (!manager) continue;
    auto step = manager->EnablePending(pending);
    co_yield step;
  }
}

bool ISpawnManager::AllEntitiesInSafePositions() {
  for (ISpawnManager* manager : All()) {
    if (!manager->AreEntitiesInSafePositions()) return false;
  }
  // Also the answer when no manager is registered.
  return true;
}

void ISpawnManager::FixAllHeights() {
  for (ISpawnManager* manager : All()) manager->FixHeights();
}

}  // namespace varnhold
