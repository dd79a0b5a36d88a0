#pragma once

#include <any>
#include <functional>
#include <typeindex>
#include <unordered_map>

#include "core/services/inetwork_entity.h"

namespace varnhold {

// How the HUD reaches what the modules above it own: an entity's controllers (bag, guild, quests, tasks,
// party, marketplace...) and their managers (chat, news, rewards, shop). Each owner installs a resolver
// for the interface it implements when it starts; one not installed answers null, which the HUD reads as
// "not there" (no badge, no bar). Main thread only; tests install fakes and reset.
class HudServices {
 public:
  template <class T>
  using ControllerResolver = std::function<T*(INetworkEntity&)>;
  template <class T>
  using ServiceResolver = std::function<T*()>;

  template <class T>
  static void SetController(ControllerResolver<T> resolve) {
    Controllers()[typeid(T)] = std::move(resolve);
  }
  // The entity's controller of that kind, or null (no entity, a destroyed one, or none installed).
  template <class T>
  static T* ControllerOf(INetworkEntity* entity) {
    if (!entity || entity->IsDestroyed()) return nullptr;
    auto it = Controllers().find(typeid(T));
    if (it == Controllers().end()) return nullptr;
    const auto* resolve = std::any_cast<ControllerResolver<T>>(&it->second);
    return resolve && *resolve ? (*resolve)(*entity) : nullptr;
  }

  template <class T>
  static void SetService(ServiceResolver<T> resolve) {
    Services()[typeid(T)] = std::move(resolve);
  }
  template <class T>
  static T* Service() {
    auto it = Services().find(typeid(T));
    if (it == Services().end()) return nullptr;
    const auto* resolve = std::any_cast<ServiceResolver<T>>(&it->second);
    return resolve && *resolve ? (*resolve)() : nullptr;
  }

  static void ResetAll() {
    Controllers().clear();
    Services().clear();
  }

 private:
  static std::unordered_map<std::type_index, std::any>& Controllers();
  static std::unordered_map<std::type_index, std::any>& Services();
};

}  // namespace varnhold
