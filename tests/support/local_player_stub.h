#pragma once

#include <memory>

#include "core/services/iplayer_manager.h"
#include "engine/scene_object.h"
#include "entities/network/network_entity.h"

namespace vhtest {

// The local player as the player manager holds it, for suites that run without a player manager.
class LocalPlayerStub : public varnhold::NetworkEntity {
 public:
  explicit LocalPlayerStub(const varnhold::Guid& serverGuid) : NetworkEntity(serverGuid) {}
  bool Visible() const override { return true; }
};

// Stands in for the player manager: registers itself and hands out one local player.
class LocalPlayerManagerStub : public engine::Component, public varnhold::IPlayerManager {
 public:
  void Awake() override {
    engine().singletons().Set(typeid(varnhold::IPlayerManager), engine::Ref<engine::Component>(this));
  }
  void SubscribeLocalPlayerSpawnedAndDestroyed(LocalPlayerCallback spawned, LocalPlayerCallback) override {
    if (Player && spawned) spawned(*Player);
  }
  void UnsubscribeLocalPlayerSpawnedAndDestroyed(const LocalPlayerCallback&,
                                                 const LocalPlayerCallback&) override {}
  varnhold::INetworkEntity* LocalPlayerEntity() const override { return Player.get(); }
  varnhold::ICombatSettingsController* CombatSettingsControllerOf(varnhold::INetworkEntity&) const override {
    return nullptr;
  }

  // Made, given its controllers and activated by the suite.
  std::shared_ptr<LocalPlayerStub> Player;
};

}  // namespace vhtest
