/*
 * Keeps the list of bound logins and the network manager's auth type in step with the server's
 * account answers. Activate subscribes the three packet handlers and Deactivate removes them from
 * the same observer. The bind and unbind handlers edit the list first, then raise the update event
 * for listeners. The delete handler clears the list and reloads the game instead.
 */
#include "entities/account/player_auth_controller.h"

#include <algorithm>

#include "entities/network/network_entity.h"
#include "net/network_manager.h"
#include "net/network_ui.h"
#include "shared/packets/server/account_packets.h"
#include "shared/util/logger.h"

namespace varnhold {
namespace {

// The provider that binds logins of the type again when the server wants a fresh token.
IAuthManager* ProviderFor(AuthType type) {
  // GetAuthManager fills provider through its second argument; a missing manager or a false result
  // both end as null, which callers must check.
  auto* network = NetworkManager::Instance();
  IAuthManager* provider = nullptr;
  if (network && network->GetAuthManager(type, provider)) return provider;
  return nullptr;
}

}  // namespace

// The bind and unbind handlers dereference AuthIdentifier on list entries without a check, so
// whatever adds to the public list must keep this rule too.
PlayerAuthController::PlayerAuthController(std::vector<std::shared_ptr<ClientPlayerAuthData>> playerAuthDatas)
    : PlayerAuthDatas(std::move(playerAuthDatas)) {
  // Entries the server sent without an identifier cannot be matched or shown.
  std::erase_if(PlayerAuthDatas, [](const auto& d) { return !d || !d->AuthIdentifier; });
}

void PlayerAuthController::Activate() {
  varnhold::NetworkEntity* entity = NetworkEntity();
  // The observer is kept so that Deactivate unsubscribes from the very one used here. Without an
  // entity or observer it stays null and both methods do nothing more.
  _packetInstanceObserver = entity ? entity->PacketInstanceObserver() : nullptr;
  if (!_packetInstanceObserver) return;
  _packetInstanceObserver->Subscribe<ServerBoundAccountPacket>(
      PacketAction(this, &PlayerAuthController::OnBoundAccountPacket));
  _packetInstanceObserver->Subscribe<ServerUnboundAccountPacket>(
      PacketAction(this, &PlayerAuthController::OnUnboundAccountPacket));
  _packetInstanceObserver->Subscribe<ServerDeleteAccountPacket>(
      PacketAction(this, &PlayerAuthController::OnDeleteAccountPacket));
}

void PlayerAuthController::Deactivate() {
  if (!_packetInstanceObserver) return;
  // Each Unsubscribe names the same object and method as its Subscribe in Activate; a handler
  // added there needs its counterpart here.
  _packetInstanceObserver->Unsubscribe<ServerBoundAccountPacket>(
      PacketAction(this, &PlayerAuthController::OnBoundAccountPacket));
  _packetInstanceObserver->Unsubscribe<ServerUnboundAccountPacket>(
      PacketAction(this, &PlayerAuthController::OnUnboundAccountPacket));
  _packetInstanceObserver->Unsubscribe<ServerDeleteAccountPacket>(
      PacketAction(this, &PlayerAuthController::OnDeleteAccountPacket));
  _packetInstanceObserver.reset();
}

// The pointer is borrowed from the list. A later bind, unbind or delete answer can release the
// entry, so look it up again instead of keeping it.
const ClientPlayerAuthData* PlayerAuthController::FirstOfType(AuthType authType) const {
  for (const auto& data : PlayerAuthDatas) {
    if (data && data->AuthIdentifier && data->AuthIdentifier->AuthType == authType) return data.get();
  }
  return nullptr;
}

void PlayerAuthController::RaiseUpdate() {
  varnhold::NetworkEntity* entity = NetworkEntity();
  if (entity && entity->EventInstanceObserver())
    entity->EventInstanceObserver()->Invoke(EventType::PlayerAuthUpdate);
}

void PlayerAuthController::OnBoundAccountPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto bound = PacketAs<ServerBoundAccountPacket>(packet);
  if (!bound || !bound->AuthIdentifier) {
    Logger::Instance().LogError("A bind answer without the bound login");
    return;
  }
  const AuthType type = bound->AuthIdentifier->AuthType;
  // Nothing is bound yet in this case: the provider is asked to bind again, and the method returns
  // before the list, the auth type or the listeners are touched.
  if (bound->RequireNewToken) {
    if (IAuthManager* provider = ProviderFor(type)) {
      provider->BindAccount(false, true, nullptr);
    } else {
      Logger::Instance().LogWarn("No sign-in provider to bind again with a fresh token");
    }
    return;
  }
  if (auto* network = NetworkManager::Instance()) network->SetAuthType(type);
  auto data = std::make_shared<ClientPlayerAuthData>();
  // A copy, so the list entry does not share its identifier object with the packet.
  data->AuthIdentifier = std::make_shared<PlayerAuthIdentifier>(*bound->AuthIdentifier);
  data->Email = bound->Email;
  PlayerAuthDatas.push_back(std::move(data));
  // A list holding only a Device login that gains a login of another type ends with just the new
  // one. Binding a Device login skips this, as the erase would also remove the entry just added.
  if (type != AuthType::Device) {
    std::erase_if(PlayerAuthDatas,
                  [](const auto& d) { return d->AuthIdentifier->AuthType == AuthType::Device; });
  }
  RaiseUpdate();
}

void PlayerAuthController::OnUnboundAccountPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto unbound = PacketAs<ServerUnboundAccountPacket>(packet);
  if (!unbound || !unbound->AuthIdentifier) {
    Logger::Instance().LogError("An unbind answer without the unbound login");
    return;
  }
  // Compared by value, because the packet carries its own identifier object. Only the first match
  // is removed, and with no match the steps below still run.
  auto it = std::find_if(PlayerAuthDatas.begin(), PlayerAuthDatas.end(),
                         [&](const auto& d) { return *d->AuthIdentifier == *unbound->AuthIdentifier; });
  if (it != PlayerAuthDatas.end()) PlayerAuthDatas.erase(it);
  auto* network = NetworkManager::Instance();
  // A Device entry built locally takes the place of the removed login; without a network manager
  // its Identifier keeps its default.
  auto device = std::make_shared<ClientPlayerAuthData>();
  device->AuthIdentifier = std::make_shared<PlayerAuthIdentifier>();
  device->AuthIdentifier->AuthType = AuthType::Device;
  if (network) device->AuthIdentifier->Identifier = network->DeviceGuid();
  PlayerAuthDatas.push_back(std::move(device));
  if (network) network->SetAuthType(AuthType::Device);
  RaiseUpdate();
}

void PlayerAuthController::OnDeleteAccountPacket(const std::shared_ptr<ServerPacket>&) {
  PlayerAuthDatas.clear();
  if (auto* network = NetworkManager::Instance()) network->SetAuthType(AuthType::Device);
  if (auto* host = INetworkSceneHost::Instance()) {
    host->ReloadGame();
  } else {
    Logger::Instance().LogError("No scene manager to reload the game after the account was deleted");
  }
}

}  // namespace varnhold
