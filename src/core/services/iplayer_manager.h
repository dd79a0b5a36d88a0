#pragma once

#include "core/services/inetwork_entity.h"
#include "engine/delegate.h"
#include "engine/engine.h"

namespace varnhold {

// The local player's combat choices as the client core uses them.
class ICombatSettingsController {
 public:
  virtual ~ICombatSettingsController() = default;
  virtual bool ShowHelmet() const = 0;
  // Tells the server only when the value differs from the character's current setting.
  virtual void SetShowHelmet(bool value) = 0;
};

// What the client core asks of the player manager. The player manager (a scene singleton of the entities
// module) registers itself under this interface when it is created.
class IPlayerManager {
 public:
  using LocalPlayerCallback = engine::Delegate<void(INetworkEntity&)>;

  virtual ~IPlayerManager() = default;

  // The registered player manager, or null when there is none (or it has been destroyed).
  static IPlayerManager* Instance() {
    engine::Engine* e = engine::Engine::TryCurrent();
    if (!e) return nullptr;
    return e->singletons().GetKept<IPlayerManager>();
  }
  // The local player of the registered manager; null without either.
  static INetworkEntity* LocalPlayer() {
    IPlayerManager* players = Instance();
    return players ? players->LocalPlayerEntity() : nullptr;
  }

  // Adds both callbacks to the local player's spawned and destroyed events (the second only when given)
  // and calls spawned at once when the local player is ready.
  virtual void SubscribeLocalPlayerSpawnedAndDestroyed(LocalPlayerCallback spawned,
                                                       LocalPlayerCallback destroyed = {}) = 0;
  // Removes one attachment of each callback that is given.
  virtual void UnsubscribeLocalPlayerSpawnedAndDestroyed(const LocalPlayerCallback& spawned,
                                                         const LocalPlayerCallback& destroyed = {}) = 0;
  // Null before the local player exists.
  virtual INetworkEntity* LocalPlayerEntity() const = 0;
  // The entity's combat-settings controller, or null when it has none.
  virtual ICombatSettingsController* CombatSettingsControllerOf(INetworkEntity& entity) const = 0;
  // The local player's transform once it has its character-actions component, else null.
  virtual engine::Transform* LocalPlayerActionsTransform() const { return nullptr; }
};

}  // namespace varnhold
