/*
 * Keeps one process-wide table from pool name to owner reference and unload callback, which Unload
 * looks up and runs.
 */
#include "core/assets/pool_unloaders.h"

#include <map>

namespace varnhold {

namespace {
struct Entry {
  engine::Ref<engine::Component> owner;
  std::function<void()> unload;
};
std::map<std::string, Entry>& Entries() {
  static std::map<std::string, Entry> entries;
  return entries;
}
}  // namespace

void PoolUnloaders::Register(const std::string& name, engine::Component& owner,
                             std::function<void()> unload) {
  // Registering a name again replaces its earlier owner and callback.
  Entries()[name] = {engine::Ref<engine::Component>(owner), std::move(unload)};
}

void PoolUnloaders::Unregister(const std::string& name, const engine::Component& owner) {
  auto it = Entries().find(name);
  // The owner check stops a late Unregister by an old pool from removing the entry of its
  // successor.
  if (it != Entries().end() && it->second.owner.RawPointer() == &owner) Entries().erase(it);
}

bool PoolUnloaders::Unload(const std::string& name) {
  auto it = Entries().find(name);
  if (it == Entries().end() || !it->second.owner || !it->second.unload) return false;
  // Runs a copy, so the callback may unregister its own entry while it executes.
  auto unload = it->second.unload;
  unload();
  return true;
}

}  // namespace varnhold
