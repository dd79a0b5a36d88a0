// The manager itself: its life in the scene, the sign-in providers and what the session client asks of it.
#include "net/network_manager.h"

#include <openssl/evp.h>

#include <fstream>

#include "core/events/global_event_system.h"
#include "core/events/packet_observer.h"
#include "engine/engine.h"
#include "engine/platform/platform.h"
#include "net/client_packet_observer.h"
#include "net/network_ui.h"
#include "net/session_world.h"
#include "protocol/client/client_packet_serializer.h"
#include "protocol/client/general_serializer.h"
#include "protocol/server/server_packet_serializer.h"
#include "shared/packets/include_packet_types.h"
#include "shared/packets/packet_type_util.h"
#include "shared/text/enum_traits.h"
#include "shared/util/guid.h"
#include "shared/util/logger.h"

namespace varnhold {
namespace {

// Two lowercase digits per byte, high half first: byte 10 gives "0a".
std::string Hex(const unsigned char* data, unsigned size) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < size; ++i) {
    out.push_back(digits[data[i] >> 4]);
    out.push_back(digits[data[i] & 15]);
  }
  return out;
}

}  // namespace

DeviceType NetworkUtils::GetDeviceType() {
#if defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
  return DeviceType::IOS;
#else
  return DeviceType::Android;
#endif
}

// Takes the first line of the first file where that line is not empty, hashes it with SHA-256 and
// keeps 16 bytes, which makes 32 hex digits. The same machine identity thus gives the same
// identifier on every run; only the two fallbacks are random.
std::string NetworkUtils::GetDeviceUniqueIdentifier() {
  std::string machineId;
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::ifstream in(path);
    if (in && std::getline(in, machineId) && !machineId.empty()) break;
    machineId.clear();
  }
  if (machineId.empty()) {
    Logger::Instance().LogWarn("No machine identity; this run signs in with a new device account");
    return Guid::NewGuid().ToString();
  }
  // Keyed to this application, so the machine's own identity never leaves it.
  const std::string input = "varnhold-device:" + machineId;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned size = 0;
  if (EVP_Digest(input.data(), input.size(), digest, &size, EVP_sha256(), nullptr) != 1) {
    return Guid::NewGuid().ToString();
  }
  // Changing the prefix, the hash or this length would give existing installations a new
  // identifier.
  return Hex(digest, size > 16 ? 16 : size);
}

namespace {

using GlobalHandler = void (NetworkManager::*)(const std::shared_ptr<IGlobalEventData>&);

// Awake and OnDestroy both walk this one table, so each handler that is subscribed is also
// unsubscribed. Handling another bus event needs only a new row here.
const std::vector<std::pair<GlobalEventType, GlobalHandler>>& Handlers() {
  static const std::vector<std::pair<GlobalEventType, GlobalHandler>> handlers = {
      {GlobalEventType::NetworkConnected, &NetworkManager::OnConnectedEvent},
      {GlobalEventType::NetworkDisconnected, &NetworkManager::OnDisconnectedEvent},
      {GlobalEventType::NetworkFailedToConnect, &NetworkManager::OnFailedToConnectEvent},
      {GlobalEventType::NetworkForceReconnect, &NetworkManager::OnForceReconnectEvent},
      {GlobalEventType::NetworkMultipleLogin, &NetworkManager::OnMultipleLoginAttempt},
      {GlobalEventType::NetworkError, &NetworkManager::OnErrorEvent},
      {GlobalEventType::NetworkMaxUsers, &NetworkManager::OnMaxUsers},
      {GlobalEventType::NetworkInvalidVersion, &NetworkManager::OnInvalidVersionGlobalEvent},
  };
  return handlers;
}

}  // namespace

const GeneralSerializer& NetworkManager::SharedGeneralSerializer() {
  static const varnhold::GeneralSerializer serializer{};
  return serializer;
}

const ClientPacketSerializer& NetworkManager::ClientCodec() {
  static const ClientPacketSerializer codec{};
  return codec;
}

const ServerPacketSerializer& NetworkManager::ServerCodec() {
  static const ServerPacketSerializer codec{};
  return codec;
}

void NetworkManager::Awake() {
  SceneSingleton<NetworkManager>::Awake();
  // A second manager stops here, before it registers or subscribes to anything. Its _registered
  // stays false, so its OnDestroy leaves the first manager's registrations alone.
  if (Instance() != this) return;
  _registered = true;
  engine().singletons().Set(typeid(INetworkManager), engine::Ref<engine::Component>(this));
  DeviceType = NetworkUtils::GetDeviceType();
  ClientIncludePacketTypes::Include(PacketTypeUtil::Instance());
  ServerIncludePacketTypes::Include(PacketTypeUtil::Instance());
  PacketObserver::Instance().Initialize<ClientPacketObserver>();
  // The enum is stored as a plain number, so renumbering AuthType would change the meaning of
  // values already on devices.
  _authType = static_cast<varnhold::AuthType>(engine().prefs().GetInt(AuthTypeKey, 0));
  Logger::Instance().LogInfo("AuthType: " + EnumName(_authType));
  PacketHistory.clear();
  for (const auto& [type, handler] : Handlers()) {
    GlobalEventSystem::Subscribe(type, EventAction<IGlobalEventData>(this, handler));
  }
  // A phone that sends the app to the background leaves the session idle, so the server may drop it.
  engine().platform().applicationPause.AddListener(
      engine::Event<bool>::Handler(this, &NetworkManager::OnApplicationPause));
}

// Lowers the _alive flag first, so callbacks still held elsewhere see the manager as gone, then
// undoes Awake. The handlers leave the bus before the session client closes, so an event raised by
// the close does not reach this component.
void NetworkManager::OnDestroy() {
  *_alive = false;
  if (!_registered) return;
  engine().platform().applicationPause.RemoveListener(
      engine::Event<bool>::Handler(this, &NetworkManager::OnApplicationPause));
  if (GlobalEventSystem::Instance()) {
    for (const auto& [type, handler] : Handlers()) {
      GlobalEventSystem::Unsubscribe(type, EventAction<IGlobalEventData>(this, handler));
    }
  }
  if (_networkClient) {
    _networkClient->Disconnect(false);
    _networkClient.reset();
  }
  if (engine().singletons().Get(typeid(INetworkManager)).get() == this) {
    engine().singletons().Set(typeid(INetworkManager), {});
  }
}

// Polls through a local copy of the shared_ptr: resetting _networkClient inside a handler could
// otherwise destroy the client while its PollEvents is still running.
void NetworkManager::Update() {
  // A handler may replace the session client (a reconnect) while it is being polled.
  if (const std::shared_ptr<ISessionClient> client = _networkClient) client->PollEvents();
}

// One provider in the middle of a sign-in is enough to override the pause: with pause true and
// IsAuthenticating true, the client is told false. Standard exceptions end here in the log instead
// of passing into the platform's event dispatch.
void NetworkManager::OnApplicationPause(bool pause) {
  if (!_networkClient) return;
  try {
    bool authenticating = false;
    for (const auto& [type, provider] : _authManagers) {
      if (provider && provider->IsAuthenticating()) authenticating = true;
    }
    _networkClient->SetIdleState(authenticating ? false : pause);
  } catch (const std::exception& e) {
    Logger::Instance().LogError(e.what());
  }
}

void NetworkManager::SetAuthType(varnhold::AuthType authType) {
  if (authType == _authType) return;
  _authType = authType;
  engine().prefs().SetInt(AuthTypeKey, static_cast<int>(authType));
}

// The first call to this or to GetDeviceGuid fixes the identifier for the manager's life. Without
// the stored copy a random identifier would differ at each call. DeviceIdProvider therefore has to
// be set before that first call.
const std::string& NetworkManager::DeviceGuid() {
  if (!_deviceGuid)
    _deviceGuid = DeviceIdProvider ? DeviceIdProvider() : NetworkUtils::GetDeviceUniqueIdentifier();
  return *_deviceGuid;
}

// The map holds a bare pointer and does not own the provider, so a provider must be removed with
// null before it is destroyed. Registering a type again replaces the earlier provider.
void NetworkManager::SetAuthManager(varnhold::AuthType authType, IAuthManager* authManager) {
  if (authManager) {
    _authManagers[authType] = authManager;
  } else {
    _authManagers.erase(authType);
  }
}

bool NetworkManager::GetAuthManager(varnhold::AuthType authType, IAuthManager*& authManager) const {
  auto it = _authManagers.find(authType);
  authManager = it == _authManagers.end() ? nullptr : it->second;
  return authManager != nullptr;
}

std::string NetworkManager::GetDeviceGuid() const {
  if (!_deviceGuid)
    _deviceGuid = DeviceIdProvider ? DeviceIdProvider() : NetworkUtils::GetDeviceUniqueIdentifier();
  return *_deviceGuid;
}

// True says only that the token was handed to a provider, not that the sign-in worked.
bool NetworkManager::SignInAuthSilent(varnhold::AuthType authType, const std::string& clientAccessToken) {
  IAuthManager* provider = nullptr;
  if (!GetAuthManager(authType, provider)) return false;
  provider->SignInAuthSilent(clientAccessToken);
  return true;
}

std::optional<Guid> NetworkManager::LocalPlayerServerGuid() const {
  auto* world = ISessionWorld::Instance();
  return world ? world->LocalPlayerServerGuid() : std::nullopt;
}

// A callback that may outlive the manager holds a weak copy of _alive and tests it before touching
// the manager. Two cases count as gone: the flag was freed with the manager, or OnDestroy has run
// and the object still lingers with the flag false.
bool NetworkManager::Alive(const std::weak_ptr<bool>& alive) {
  auto flag = alive.lock();
  return flag && *flag;
}

void NetworkManager::SetLoadingText(const std::string& text) {
  if (auto* host = INetworkSceneHost::Instance()) host->SetLoadingText(text);
}

}  // namespace varnhold
