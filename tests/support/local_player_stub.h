#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/services/iplayer_manager.h"
#include "engine/scene_object.h"
#include "entities/network/network_entity.h"
#include "shared/account/sign_in_records.h"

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

// A login bound to an account as the server reports it.
inline std::shared_ptr<varnhold::ClientPlayerAuthData> BoundLogin(varnhold::AuthType type,
                                                                  std::string identifier,
                                                                  std::optional<std::string> email = {}) {
  auto data = std::make_shared<varnhold::ClientPlayerAuthData>();
  data->AuthIdentifier = std::make_shared<varnhold::PlayerAuthIdentifier>();
  data->AuthIdentifier->AuthType = type;
  data->AuthIdentifier->Identifier = std::move(identifier);
  data->Email = std::move(email);
  return data;
}

}  // namespace vhtest
