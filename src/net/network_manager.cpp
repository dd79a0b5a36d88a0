#include "net/network_manager.h"

#include <openssl/evp.h>

#include <fstream>
#include <sstream>

#include "core/events/global_event_system.h"
#include "core/events/packet_observer.h"
#include "core/threading/routine_utils.h"
#include "net/client_packet_observer.h"
#include "net/network_ui.h"
#include "net/rest_utils.h"
#include "net/session_world.h"
#include "net/udp_session_client.h"
#include "shared/text/dotnet_format.h"
#include "net/version_rule.h"
#include "shared/text/enum_traits.h"
#include "shared/util/guid.h"
#include "shared/packets/info_types.h"
#include "shared/util/logger.h"
#include "shared/packets/include_packet_types.h"
#include "shared/packets/packet_type_util.h"

namespace varnhold {
namespace {

constexpr const char* kMaintenanceMessage = "We're currently performing maintenance, please come back later";
constexpr const char* kFailedToContactMessage =
    "Error establishing communication with the server, please check your network settings";
constexpr const char* kInvalidVersionMessage = "Please update the game to the latest version";

std::string Hex(const unsigned char* data, unsigned size) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < size; ++i) {
    out.push_back(digits[data[i] >> 4]);
    out.push_back(digits[data[i] & 15]);
  }
  return out;
}

INetworkSceneHost* SceneHost() { return INetworkSceneHost::Instance(); }

// Callbacks of providers, requests and dialogs may come after the manager has gone.
bool Alive(const std::weak_ptr<bool>& alive) {
  auto flag = alive.lock();
  return flag && *flag;
}

void SetLoadingText(const std::string& text) {
  if (auto* host = SceneHost()) host->SetLoadingText(text);
}

}  // namespace

DeviceType NetworkUtils::GetDeviceType() {
#if defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
  return DeviceType::IOS;
#else
  return DeviceType::Android;
#endif
}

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
  return Hex(digest, size > 16 ? 16 : size);
}

namespace {

using GlobalHandler = void (NetworkManager::*)(const std::shared_ptr<IGlobalEventData>&);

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

void NetworkManager::Awake() {
  SceneSingleton<NetworkManager>::Awake();
  if (Instance() != this) return;
  _registered = true;
  engine().singletons().Set(typeid(INetworkManager), engine::Ref<engine::Component>(this));
  DeviceType = NetworkUtils::GetDeviceType();
  ClientIncludePacketTypes::Include(PacketTypeUtil::Instance());
  ServerIncludePacketTypes::Include(PacketTypeUtil::Instance());
  PacketObserver::Instance().Initialize<ClientPacketObserver>();
  _authType = static_cast<varnhold::AuthType>(engine().prefs().GetInt(AuthTypeKey, 0));
  Logger::Instance().LogInfo("AuthType: " + EnumName(_authType));
  PacketHistory.clear();
  for (const auto& [type, handler] : Handlers()) {
    GlobalEventSystem::Subscribe(type, EventAction<IGlobalEventData>(this, handler));
  }
}

void NetworkManager::OnDestroy() {
  *_alive = false;
  if (!_registered) return;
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

void NetworkManager::SetAuthType(varnhold::AuthType authType) {
  if (authType == _authType) return;
  _authType = authType;
  engine().prefs().SetInt(AuthTypeKey, static_cast<int>(authType));
}

const std::string& NetworkManager::DeviceGuid() {
  if (!_deviceGuid) _deviceGuid = DeviceIdProvider ? DeviceIdProvider() : NetworkUtils::GetDeviceUniqueIdentifier();
  return *_deviceGuid;
}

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

void NetworkManager::FetchServerInformation(bool force) {
  SetLoadingText("Contacting Server..");
  Logger::Instance().LogInfo(std::string("FetchServerInformation - force: ") + (force ? "True" : "False"));
  if (!_networkClient || force) BeginPlayerAuthentication({}, _authType);
}

void NetworkManager::BeginPlayerAuthentication(const std::string& authToken, varnhold::AuthType authType) {
  _tokenRefreshed = false;
  try {
    SetAuthType(authType);
    Cryptographer = std::make_shared<XorCryptographer>(16);
    IAuthManager* provider = nullptr;
    if (authToken.empty() && GetAuthManager(authType, provider)) {
      std::weak_ptr<bool> alive = _alive;
      provider->GetIdToken(
          [this, alive, authType](std::string token) {
            if (!Alive(alive)) return;
            if (token.empty()) {
              BeginPlayerAuthentication({}, varnhold::AuthType::Device);
            } else {
              DoPlayerAuthentication(token, authType);
            }
          },
          false, true);
      return;
    }
    DoPlayerAuthentication(authToken, authType);
  } catch (const std::exception& e) {
    _maintenance = true;
    Logger::Instance().LogError(e.what());
    // Nothing else would move the start-up on: show the maintenance dialog now.
    OnServerInformationReady();
  }
}

void NetworkManager::DoPlayerAuthentication(const std::string& authToken, varnhold::AuthType authType) {
  Logger::Instance().LogInfo("DoPlayerAuthentication - authType: " + EnumName(authType));
  PlayerAuthRequest request;
  request.AuthToken = std::make_shared<AuthToken>();
  request.AuthToken->Token = authType == varnhold::AuthType::Device ? DeviceGuid() : authToken;
  request.AuthToken->Type = authType;
  request.DeviceGuid = DeviceGuid();
  request.DeviceType = DeviceType;
  request.ClientVersion = ApplicationVersion;
  std::weak_ptr<bool> alive = _alive;
  auto onAnswer = [this, alive](std::shared_ptr<PlayerAuthResponse> response) {
    if (Alive(alive)) OnAuthResponse(std::move(response));
  };
  // A failure inside the request (no RSA key, say) is logged and ends like an unanswered request, so the
  // start-up does not wait for ever.
  RoutineUtils::StartThrowingRoutine(
      *this,
      RestUtils::Post<PlayerAuthRequest, PlayerAuthResponse>(GeneralSerializer, NetworkConfig.Data.AuthUrl + "api/Auth",
                                                             std::move(request), onAnswer, 1),
      RoutineUtils::OnException([onAnswer] { onAnswer(nullptr); }));
}

void NetworkManager::OnAuthResponse(std::shared_ptr<PlayerAuthResponse> authResponse) {
  if (!authResponse) {
    Logger::Instance().LogError("Failed to find information");
    OnServerInformationReady();
    return;
  }
  Factions = FactionTables::GroupByType(authResponse->Factions);
  if (Factions) _factionIdToFactionGroupIds = FactionTables::BuildGroupTable(*Factions);
  _factionId = authResponse->FactionId;
  PlayerExists = authResponse->PlayerExists;
  AuthCharacterData = authResponse->CharacterData;
  AuthEquipmentInventory = authResponse->EquipmentInventory;
  ClientAccessToken = authResponse->ClientAccessToken.value_or(std::string());

  if (authResponse->Maintenance) {
    _maintenance = true;
    OnServerInformationReady();
    return;
  }
  const std::string minVersion = authResponse->MinClientVersion.value_or(std::string());
  if (!minVersion.empty() && !IsValidVersion(minVersion)) {
    OnInvalidVersionEvent(nullptr);
    return;
  }
  IAuthManager* provider = nullptr;
  if (authResponse->AuthTokenOutDated && GetAuthManager(authResponse->AuthType, provider)) {
    if (_tokenRefreshed) {
      Logger::Instance().LogError("The sign-in token was refused again after a refresh");
      OnAuthResponse(nullptr);
      return;
    }
    _tokenRefreshed = true;
    provider->ClearCachedToken();
    std::weak_ptr<bool> alive = _alive;
    const varnhold::AuthType type = authResponse->AuthType;
    provider->GetIdToken(
        [this, alive, type](std::string token) {
          if (Alive(alive)) DoPlayerAuthentication(token, type);
        },
        false, true);
    return;
  }
  if (authResponse->AuthType != varnhold::AuthType::Device && !authResponse->PlayerExists) {
    if (auto* dialogs = INetworkDialogs::Instance()) {
      dialogs->ShowInfoPopup(InfoText(InfoTypes::AccountNotFound), false);
    } else {
      Logger::Instance().LogError("No popup service for \"" + InfoText(InfoTypes::AccountNotFound) + "\"");
    }
    SetAuthType(varnhold::AuthType::Device);
    if (auto* host = SceneHost(); host && host->IsSceneLoaded("LoadingSimple")) {
      SignOut();
      host->ReloadGame();
    }
    if (_networkClient) return;
  }
  if (authResponse->PlayerExists && authResponse->AuthType == varnhold::AuthType::Recovery) {
    SetAuthType(varnhold::AuthType::Device);
  }
  if (!authResponse->Channel) {
    Logger::Instance().LogError("The sign-in answer names no channel");
    ShowFailedToContactDialog();
    return;
  }
  InitializeNetworkClient(authResponse->Channel);
}

bool NetworkManager::IsValidVersion(const std::string& version) const {
  return VersionRule::IsValidVersion(version, ApplicationVersion);
}

const std::vector<std::int32_t>* NetworkManager::GetFactionGroupIdsForFaction(std::int32_t factionId) const {
  auto it = _factionIdToFactionGroupIds.find(factionId);
  return it == _factionIdToFactionGroupIds.end() ? nullptr : &it->second;
}

void NetworkManager::InitializeNetworkClient(std::shared_ptr<varnhold::ChannelInstance> channelInstance) {
  if (!channelInstance) {
    Logger::Instance().LogError("No channel to prepare a session client for");
    ShowFailedToContactDialog();
    return;
  }
  ChannelInstance = channelInstance;
  CurrentFaction = Factions ? Factions->FindFaction(channelInstance->FactionId) : nullptr;
  Logger::Instance().LogInfo("Connecting to: " + channelInstance->Address.value_or("") + ":" +
                             std::to_string(channelInstance->UdpPort));
  if (_networkClient) _networkClient->Disconnect(false);
  SessionClientParameters parameters{channelInstance->Address.value_or(""), channelInstance->UdpPort, ApplicationVersion,
                                     &_clientPacketSerializer, &_serverPacketSerializer};
  try {
    _networkClient = NetworkClientFactory ? NetworkClientFactory(parameters)
                                          : UdpSessionClient::Factory(*this, SessionTransport)(parameters);
  } catch (const std::exception& e) {
    Logger::Instance().LogError(std::string("The session client could not be made: ") + e.what());
    _networkClient.reset();
  }
  OnServerInformationReady();
}

void NetworkManager::OnServerInformationReady() {
  if (_maintenance) {
    ShowMaintenanceDialog();
    return;
  }
  if (!_networkClient) {
    ShowFailedToContactDialog();
    return;
  }
  SetLoadingText("Received Server Info..");
  if (_reconnecting) {
    _reconnecting = false;
    Connect();
  } else {
    OnAuthComplete.Invoke(PlayerExists, AuthCharacterData, AuthEquipmentInventory);
  }
  if (_initialLoadComplete) PacketObserver::Instance().HandlePacketQueue();
}

void NetworkManager::Connect() {
  SetLoadingText("Logging in..");
  PacketObserver::Instance().BeginQueuePackets();
  if (_networkClient) _networkClient->Connect();
}

void NetworkManager::Reconnect() {
  auto* host = SceneHost();
  if (host && host->AssetLoadProgress() < 1) {
    host->ReloadGame();
    return;
  }
  _reconnecting = true;
  ResetWorld();
  SubscribeReconnectContinuation();
  if (_channelInstanceForReconnect) {
    auto channel = std::move(_channelInstanceForReconnect);
    _channelInstanceForReconnect.reset();
    InitializeNetworkClient(std::move(channel));
  } else {
    FetchServerInformation(true);
  }
}

void NetworkManager::OnInvalidVersionGlobalEvent(const std::shared_ptr<IGlobalEventData>& data) {
  // The server's refusal comes as a message and again with its close: one dialog.
  if (_invalidVersion) return;
  // Nothing this session sends or receives matters any more.
  if (_networkClient) _networkClient->Disconnect(false);
  OnInvalidVersionEvent(data);
}

void NetworkManager::OnInvalidVersionEvent(const std::shared_ptr<IGlobalEventData>&) {
  _invalidVersion = true;
  OnInvalidVersion.Invoke();
  ShowInvalidVersionDialog();
}

void NetworkManager::SignOut() {
  _factionId = 0;
  PlayerExists = false;
  AuthCharacterData.reset();
  AuthEquipmentInventory.clear();
  ClientAccessToken.clear();
  SetAuthType(varnhold::AuthType::Device);
}

void NetworkManager::SendPacket(std::shared_ptr<ClientPacket> message) {
  if (!message) return;
  if (message->ClientPacketType == ClientPacketType::NotSet) {
    message->ClientPacketType = static_cast<ClientPacketType>(PacketTypeUtil::Instance().GetPacketType(*message));
  }
  if (!_networkClient) throw std::logic_error("No session client to send through");
  const ClientPacketType type = message->ClientPacketType;
  _networkClient->SendPacket(std::move(message));
  PacketHistory.push_back(type);
  while (PacketHistory.size() > PacketHistoryLength) PacketHistory.pop_front();
}

namespace {

void ShowNetworkDialog(const std::string& title, const std::string& message, NetworkDialogButton first,
                       NetworkDialogButton second) {
  auto* dialogs = INetworkDialogs::Instance();
  if (!dialogs) {
    Logger::Instance().LogError("No dialog service to show \"" + title + "\"");
    return;
  }
  dialogs->ShowDialog(title, message, std::move(first), std::move(second), false);
}

NetworkDialogButton QuitButton() {
  return {"Quit", [] {
            if (auto* host = SceneHost()) host->QuitApplication();
          }};
}

}  // namespace

NetworkDialogButton NetworkManager::ReconnectButton(std::string label, bool waitFirst) {
  std::weak_ptr<bool> alive = _alive;
  return {std::move(label), [this, alive, waitFirst] {
            if (!Alive(alive)) return;
            if (waitFirst) {
              WaitReconnect();
            } else {
              Reconnect();
            }
          }};
}

void NetworkManager::ShowMaintenanceDialog() {
  ShowNetworkDialog(MaintenanceTitle, kMaintenanceMessage,
                    {"Retry",
                     [] {
                       if (auto* host = SceneHost()) host->ReloadGame();
                     }},
                    QuitButton());
}

void NetworkManager::ShowFailedToContactDialog() {
  ShowNetworkDialog(FailedToContactTitle, kFailedToContactMessage, ReconnectButton("Retry"), QuitButton());
}

void NetworkManager::ShowInvalidVersionDialog() {
  std::weak_ptr<bool> alive = _alive;
  ShowNetworkDialog(InvalidVersionTitle, kInvalidVersionMessage,
                    {"Download",
                     [this, alive] {
                       if (!Alive(alive)) return;
                       if (auto* host = SceneHost()) host->OpenUrl(StorePageUrl);
                       OnInvalidVersionEvent(nullptr);
                     }},
                    QuitButton());
}

// ---- Connection ----------------------------------------------------------------------------------

namespace {

constexpr const char* kDisconnectedTitle = "Disconnected";
constexpr const char* kDisconnectedMessage =
    "Disconnected from the server. Please check your network settings. [{0}]";
constexpr const char* kFailedToConnectTitle = "Failed To Connect";
constexpr const char* kFailedToConnectMessage =
    "Error establishing communication with the server. Please check your network settings. [{0}]";
constexpr const char* kMultipleLoginMessage =
    "Disconnected from the server due to attempting to login from another location";
constexpr const char* kMaxUsersTitle = "Max Users Online";
constexpr const char* kMaxUsersMessage =
    "The server is currently at the maximum number of users online, please try again later";
constexpr const char* kPleaseWaitTitle = "Please wait";
constexpr const char* kPleaseWaitMessage = "Please wait 10 seconds before reconnecting";
constexpr const char* kBannedTitle = "Access Blocked";
constexpr const char* kErrorOccurredTitle = "Error occurred";
constexpr const char* kErrorOccurredMessage = "Something is wrong with your account - please report the issue to ";

std::int32_t ReasonOf(const std::shared_ptr<IGlobalEventData>& data) {
  auto disconnect = std::dynamic_pointer_cast<DisconnectEventData>(data);
  return disconnect ? disconnect->DisconnectReason : 0;
}

void ShowDialogWithoutFirstButton(const std::string& title, const std::string& message,
                                  NetworkDialogButton second) {
  auto* dialogs = INetworkDialogs::Instance();
  if (!dialogs) {
    Logger::Instance().LogError("No dialog service to show \"" + title + "\"");
    return;
  }
  // The dialog's first button is hidden when it has no text.
  dialogs->ShowDialog(title, message, NetworkDialogButton{}, std::move(second), false);
}

// Steps a routine and its nested routines itself and hands the scheduler only plain waits, so that a
// failure anywhere inside reaches the guard that runs it.
engine::Routine Inline(engine::Routine routine) {
  while (routine.MoveNext()) {
    engine::Instruction& current = routine.Current();
    if (auto* child = std::get_if<engine::Routine>(&current)) {
      engine::Routine inner = Inline(std::move(*child));
      while (inner.MoveNext()) {
        engine::Instruction step = std::move(inner.Current());
        co_yield step;
      }
    } else {
      engine::Instruction step = std::move(current);
      co_yield step;
    }
  }
}

}  // namespace

void NetworkManager::Update() {
  // A handler may replace the session client (a reconnect) while it is being polled.
  if (const std::shared_ptr<ISessionClient> client = _networkClient) client->PollEvents();
}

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

void NetworkManager::Disconnect(bool withEvent) {
  if (!_networkClient) throw std::logic_error("No session client to disconnect");
  _networkClient->Disconnect(withEvent);
}

std::optional<DateTime> NetworkManager::ReadBanEnd(const std::string& text) {
  auto parsed = DateTime::TryParse(text);
  if (!parsed) return std::nullopt;
  // The server writes its own clock, which is UTC; only a stated zone moves it.
  if (parsed->Kind() == DateTimeKind::Unspecified) return DateTime::SpecifyKind(*parsed, DateTimeKind::Utc);
  return parsed->ToUniversalTime();
}

void NetworkManager::OnConnectedEvent(const std::shared_ptr<IGlobalEventData>& globalEventData) {
  if (_invalidVersion) return;
  auto data = std::dynamic_pointer_cast<ConnectedEventData>(globalEventData);
  if (!data || !data->ServerUserAuthenticatedPacket) {
    Logger::Instance().LogError("A login answer without its message");
    return;
  }
  const ServerUserAuthenticatedPacket& packet = *data->ServerUserAuthenticatedPacket;
  IAuthManager* provider = nullptr;
  if (packet.RefreshToken && GetAuthManager(packet.AuthType, provider)) {
    provider->SignInAuth(false);
    return;
  }
  if (packet.CleaningUp) {
    ShowPleaseWaitDialog();
    return;
  }
  if (packet.BanUntilDate && !packet.BanUntilDate->empty()) {
    const auto banEnd = ReadBanEnd(*packet.BanUntilDate);
    if (!banEnd) {
      // A date the client cannot read must not lock the player out.
      Logger::Instance().LogError("Unable to read the ban end \"" + *packet.BanUntilDate + "\"; no ban applied");
    } else if (*banEnd > ServerUtcNow()) {
      ShowBannedDialog(*banEnd, packet.BanReason.value_or(std::string()));
      return;
    }
  }
  if (packet.PlayerExists) {
    SetAuthType(packet.AuthType);
    Logger::Instance().LogInfo("AuthType: " + EnumName(packet.AuthType));
  }
  if (auto* dialogs = INetworkDialogs::Instance()) dialogs->CloseAllPopups();
  OnConnect.Invoke(packet.PlayerExists, AuthCharacterData);
}

void NetworkManager::RemoveServerPacketTable() {
  if (!_networkClient) return;
  PacketObserver::Instance().UnregisterPacketInstanceObserver(_networkClient->ServerGuid());
}

void NetworkManager::OnDisconnectedEvent(const std::shared_ptr<IGlobalEventData>& data) {
  if (_invalidVersion) return;
  RemoveServerPacketTable();
  OnDisconnect.Invoke();
  if (auto* world = ISessionWorld::Instance()) world->KillCurrentHelper();
  ShowDisconnectedDialog(ReasonOf(data));
}

void NetworkManager::OnFailedToConnectEvent(const std::shared_ptr<IGlobalEventData>& data) {
  if (_invalidVersion) return;
  RemoveServerPacketTable();
  ShowFailedToConnectDialog(ReasonOf(data));
}

void NetworkManager::OnForceReconnectEvent(const std::shared_ptr<IGlobalEventData>&) {
  if (_invalidVersion) return;
  RemoveServerPacketTable();
  OnDisconnect.Invoke();
  Reconnect();
}

void NetworkManager::OnMultipleLoginAttempt(const std::shared_ptr<IGlobalEventData>&) {
  if (_invalidVersion) return;
  RemoveServerPacketTable();
  OnDisconnect.Invoke();
  ShowMultipleLoginDialog();
}

void NetworkManager::OnMaxUsers(const std::shared_ptr<IGlobalEventData>&) {
  if (_invalidVersion) return;
  ShowMaxUsersDialog();
}

void NetworkManager::OnErrorEvent(const std::shared_ptr<IGlobalEventData>&) {
  if (_invalidVersion) return;
  OnError.Invoke();
}

void NetworkManager::ResetWorld() {
  auto* world = ISessionWorld::Instance();
  if (!world) {
    Logger::Instance().LogWarn("No world to reset before reconnecting");
    return;
  }
  world->ShowLoadingScreenForMapChange();
  world->ClearGuidePath();
  world->ResetEntityManagers();
}

void NetworkManager::SubscribeReconnectContinuation() {
  if (_reconnectSubscribed) return;
  _reconnectSubscribed = true;
  OnConnect.AddListener(ConnectEvent::Handler(this, &NetworkManager::OnReconnect));
}

void NetworkManager::WaitReconnect() {
  _reconnecting = true;
  ResetWorld();
  SubscribeReconnectContinuation();
  if (_channelInstanceForReconnect) {
    auto channel = std::move(_channelInstanceForReconnect);
    _channelInstanceForReconnect.reset();
    InitializeNetworkClient(std::move(channel));
  } else if (_networkClient) {
    _networkClient->SendAuth();
  } else {
    FetchServerInformation(true);
  }
}

void NetworkManager::OnReconnect(bool playerExists, std::shared_ptr<CharacterData>) {
  if (_reconnectSubscribed) {
    OnConnect.RemoveListener(ConnectEvent::Handler(this, &NetworkManager::OnReconnect));
    _reconnectSubscribed = false;
  }
  std::weak_ptr<bool> alive = _alive;
  RoutineUtils::StartThrowingRoutine(*this, Inline(LoadGameAfterReconnect(playerExists)),
                                     RoutineUtils::OnException([alive] {
                                       if (!Alive(alive)) return;
                                       if (auto* host = SceneHost()) host->ReloadGame();
                                     }));
}

engine::Routine NetworkManager::LoadGameAfterReconnect(bool playerExists) {
  auto* host = SceneHost();
  if (playerExists) {
    // The start-up sequence handles the login itself.
    if (host && host->IsSceneLoaded("LoadGame")) co_return;
    auto* world = ISessionWorld::Instance();
    if (!world) throw std::logic_error("No world to load the player into");
    auto load = world->LoadAfterPlayerDataReceived();
    co_yield load;
  } else {
    if (host) host->ReloadGame();
    co_yield engine::NextFrame{};
  }
}

engine::Routine NetworkManager::LoadCreateCharacter() {
  auto* world = ISessionWorld::Instance();
  if (!world) throw std::logic_error("No world to load character creation into");
  auto download = world->DownloadBundles({"createcharacter"}, true);
  co_yield download;
  auto scenes = world->LoadInitialScenes({"CreateCharacter"});
  co_yield scenes;
  world = ISessionWorld::Instance();
  if (!world) co_return;
  world->SetupCreateCharacterLighting();
  if (world->IsSceneLayerLoaded("Loading")) {
    world->FadeInSceneFade();
    world->UnloadSceneByLayer("Loading");
  }
}

void NetworkManager::ShowDisconnectedDialog(std::int32_t reason) {
  ShowNetworkDialog(kDisconnectedTitle, DotNetFormat(kDisconnectedMessage, reason), ReconnectButton("Reconnect"), QuitButton());
}

void NetworkManager::ShowFailedToConnectDialog(std::int32_t reason) {
  ShowNetworkDialog(kFailedToConnectTitle, DotNetFormat(kFailedToConnectMessage, reason), ReconnectButton("Retry"), QuitButton());
}

void NetworkManager::ShowMultipleLoginDialog() {
  ShowNetworkDialog(kDisconnectedTitle, kMultipleLoginMessage, ReconnectButton("Reconnect"), QuitButton());
}

void NetworkManager::ShowMaxUsersDialog() {
  ShowNetworkDialog(kMaxUsersTitle, kMaxUsersMessage, ReconnectButton("Retry"), QuitButton());
}

void NetworkManager::ShowPleaseWaitDialog() {
  ShowNetworkDialog(kPleaseWaitTitle, kPleaseWaitMessage, ReconnectButton("Reconnect", true), QuitButton());
}

void NetworkManager::ShowBannedDialog(DateTime banEndUtc, const std::string& reason) {
  const std::string end = banEndUtc.ToLocalTime().ToString("g");
  const std::string message = reason.empty()
                                  ? "You're banned from playing until: " + end
                                  : "Reason: " + reason + "\nYou're banned from playing until: " + end;
  NetworkDialogButton close = QuitButton();
  close.ButtonText = "Close";
  ShowDialogWithoutFirstButton(kBannedTitle, message, std::move(close));
}

void NetworkManager::ShowAccountErrorDialog() {
  NetworkDialogButton close = QuitButton();
  close.ButtonText = "Close";
  ShowDialogWithoutFirstButton(kErrorOccurredTitle, kErrorOccurredMessage + SupportContact, std::move(close));
}

// ---- Session queries -----------------------------------------------------------------------------

TimeSpan NetworkManager::TimeOffset() const { return _networkClient ? _networkClient->ServerTimeOffset() : TimeSpan(); }

DateTime NetworkManager::ServerUtcNow() const { return DateTime::UtcNow() + TimeOffset(); }

Guid NetworkManager::ServerGuid() const {
  if (!_networkClient) throw std::logic_error("No session client");
  return _networkClient->ServerGuid();
}

std::shared_ptr<FactionInformation> NetworkManager::PlayerFaction() const {
  if (!Factions) return nullptr;
  const FactionList* list = Factions->Find(ChannelInstanceType::Faction);
  if (!list) return nullptr;
  for (const auto& faction : *list) {
    if (faction && faction->FactionId == _factionId) return faction;
  }
  return nullptr;
}

std::shared_ptr<FactionInformation> NetworkManager::GetFactionInfoById(ChannelInstanceType instanceType,
                                                                       std::int32_t factionId) const {
  const FactionList* list = Factions ? Factions->Find(instanceType) : nullptr;
  if (list) {
    for (const auto& faction : *list) {
      if (faction && faction->FactionId == factionId) return faction;
    }
  }
  throw std::out_of_range("No faction " + std::to_string(factionId) + " of instance type " +
                          std::to_string(static_cast<std::int32_t>(instanceType)));
}

void NetworkManager::GetLeaderboard(std::int32_t factionId, Guid playerGuid, bool global, bool includeInactive,
                                    std::function<void(std::shared_ptr<LeaderboardResponse>)> resultAction) {
  LeaderboardRequest request;
  request.Faction = factionId;
  request.PlayerGuid = playerGuid;
  request.Global = global;
  request.IncludeInactive = includeInactive;
  RoutineUtils::StartThrowingRoutine(
      *this,
      RestUtils::Post<LeaderboardRequest, LeaderboardResponse>(
          GeneralSerializer, NetworkConfig.Data.LeaderboardUrl + "api/Leaderboard", std::move(request),
          std::move(resultAction), 1));
}

// ---- Session client context ----------------------------------------------------------------------

std::string NetworkManager::GetDeviceGuid() const {
  if (!_deviceGuid) _deviceGuid = DeviceIdProvider ? DeviceIdProvider() : NetworkUtils::GetDeviceUniqueIdentifier();
  return *_deviceGuid;
}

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

}  // namespace varnhold
