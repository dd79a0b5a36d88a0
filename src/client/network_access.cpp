/*
 * Forwards each start-up request to the current NetworkManager, looked up afresh on every call, so
 * nothing is cached between calls. When there is no manager, queries return a default and actions
 * do nothing, which lets callers skip their own null test.
 */
#include "client/network_access.h"

#include "net/network_manager.h"
#include "shared/packets/client/account_packets.h"

namespace varnhold {

bool StartupNetwork::Exists() { return NetworkManager::Instance() != nullptr; }

// False means either no player or no manager; Exists() tells the two apart.
bool StartupNetwork::PlayerExists() {
  auto* network = NetworkManager::Instance();
  return network && network->PlayerExists;
}

// Without a manager the answer is AuthType::Device, the same as for a real device sign-in.
AuthType StartupNetwork::GetAuthType() {
  auto* network = NetworkManager::Instance();
  return network ? network->GetAuthType() : AuthType::Device;
}

std::string StartupNetwork::DeviceGuid() {
  auto* network = NetworkManager::Instance();
  return network ? network->DeviceGuid() : std::string();
}

void StartupNetwork::AddListeners(const AuthHandler& auth, const ConnectHandler& connect) {
  if (auto* network = NetworkManager::Instance()) {
    network->OnAuthComplete.AddListener(auth);
    network->OnConnect.AddListener(connect);
  }
}

// Takes the same pair of handlers that was given to AddListeners, since each is removed from the
// event it was added to.
void StartupNetwork::RemoveListeners(const AuthHandler& auth, const ConnectHandler& connect) {
  if (auto* network = NetworkManager::Instance()) {
    network->OnAuthComplete.RemoveListener(auth);
    network->OnConnect.RemoveListener(connect);
  }
}

void StartupNetwork::FetchServerInformation(bool force) {
  if (auto* network = NetworkManager::Instance()) network->FetchServerInformation(force);
}

void StartupNetwork::Connect() {
  if (auto* network = NetworkManager::Instance()) network->Connect();
}

void StartupNetwork::SignOut() {
  if (auto* network = NetworkManager::Instance()) network->SignOut();
}

void StartupNetwork::SetInitialLoadComplete() {
  if (auto* network = NetworkManager::Instance()) network->SetInitialLoadComplete();
}

// With no manager the routine ends at once without yielding. Otherwise the inner routine is a
// local of this coroutine, so it stays alive while this one is suspended at the yield.
engine::Routine StartupNetwork::LoadCreateCharacter() {
  auto* network = NetworkManager::Instance();
  if (!network) co_return;
  auto load = network->LoadCreateCharacter();
  co_yield load;
}

// Only the version comes from the caller; the device id and type are read from the manager that
// sends the packet.
void StartupNetwork::SendNewAccountAuth(const std::string& clientVersion) {
  auto* network = NetworkManager::Instance();
  if (!network) return;
  auto packet = std::make_shared<ClientNewAccountAuthPacket>();
  packet->ClientVersion = clientVersion;
  packet->DeviceGuid = network->DeviceGuid();
  packet->DeviceType = network->DeviceType;
  network->SendPacket(packet);
}

}  // namespace varnhold
