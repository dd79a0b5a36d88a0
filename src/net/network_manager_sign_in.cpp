// Sign-in over HTTPS and the server information it brings: factions, version, maintenance, the channel.
#include "core/events/packet_observer.h"
#include "core/threading/routine_utils.h"
#include "net/network_manager.h"
#include "net/network_ui.h"
#include "net/rest_utils.h"
#include "net/rsa_utils.h"
#include "net/udp_session_client.h"
#include "net/version_rule.h"
#include "shared/packets/info_types.h"
#include "shared/text/enum_traits.h"
#include "shared/util/logger.h"

namespace varnhold {

// Without force, an existing client makes this a no-op apart from the loading text and the log
// line. Reconnects pass true so that they sign in again regardless.
void NetworkManager::FetchServerInformation(bool force) {
  SetLoadingText("Contacting Server..");
  Logger::Instance().LogInfo(std::string("FetchServerInformation - force: ") + (force ? "True" : "False"));
  if (!_networkClient || force) BeginPlayerAuthentication({}, _authType);
}

// Starts a sign-in. Given a token, it posts at once; given none, it first asks the provider for
// this type, if there is one. An exception while starting is treated as maintenance.
void NetworkManager::BeginPlayerAuthentication(const std::string& authToken, varnhold::AuthType authType) {
  // Each new sign-in may refresh its token once. The refresh itself calls DoPlayerAuthentication
  // directly, so it does not reset this flag.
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
              // A provider that yields no token does not end the sign-in: it starts over as a
              // device sign-in.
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
    // Has to be set before OnServerInformationReady, which tests maintenance ahead of everything
    // else.
    _maintenance = true;
    Logger::Instance().LogError(e.what());
    // Nothing else would move the start-up on: show the maintenance dialog now.
    OnServerInformationReady();
  }
}

// Posts the sign-in and hands the answer to OnAuthResponse, with null standing for failure.
void NetworkManager::DoPlayerAuthentication(const std::string& authToken, varnhold::AuthType authType) {
  Logger::Instance().LogInfo("DoPlayerAuthentication - authType: " + EnumName(authType));
  PlayerAuthRequest request;
  request.AuthToken = std::make_shared<AuthToken>();
  // A device sign-in uses the device's guid as its token, so the passed token is ignored for that
  // type.
  request.AuthToken->Token = authType == varnhold::AuthType::Device ? DeviceGuid() : authToken;
  request.AuthToken->Type = authType;
  request.DeviceGuid = DeviceGuid();
  request.DeviceType = DeviceType;
  request.ClientVersion = ApplicationVersion;
  // Cleared for each request, because OnServerInformationReady picks its dialog from this value
  // and an old refusal would mislead it.
  _signInFailure = SignInFailure::None;
  _signInFailureCause.clear();
  std::weak_ptr<bool> alive = _alive;
  // Shared between the request and the callback, so the failure details are still there when the
  // answer is handled.
  auto failure = std::make_shared<engine::HttpResponse>();
  auto onAnswer = [this, alive, failure](std::shared_ptr<PlayerAuthResponse> response) {
    if (!Alive(alive)) return;
    // The cause must be noted first: OnAuthResponse logs it and goes on to the dialog that depends
    // on it.
    if (!response) NoteSignInFailure(*failure);
    OnAuthResponse(std::move(response));
  };
  // A failure inside the request (no RSA key, say) is logged and ends like an unanswered request, so the
  // start-up does not wait for ever.
  RoutineUtils::StartThrowingRoutine(*this,
                                     RestUtils::Post<PlayerAuthRequest, PlayerAuthResponse>(
                                         GeneralSerializer, NetworkConfig.Data.AuthUrl + "api/Auth",
                                         std::move(request), onAnswer, 1, failure),
                                     RoutineUtils::OnException([onAnswer] { onAnswer(nullptr); }));
}

// Stores what the answer brings, then checks it in order: maintenance, client version, outdated
// token, missing account, channel. The first check that fails decides what the player sees. An
// answer that passes them ends in InitializeNetworkClient.
void NetworkManager::OnAuthResponse(std::shared_ptr<PlayerAuthResponse> authResponse) {
  if (!authResponse) {
    // What was not found, and why: the account service's answer to this sign-in.
    Logger::Instance().LogError(
        "Failed to find information: no sign-in answer from " + NetworkConfig.Data.AuthUrl + "api/Auth (" +
        (_signInFailureCause.empty() ? "the request could not be made" : _signInFailureCause) + ")");
    OnServerInformationReady();
    return;
  }
  SetFactions(FactionTables::GroupByType(authResponse->Factions));
  _factionId = authResponse->FactionId;
  PlayerExists = authResponse->PlayerExists;
  AuthCharacterData = authResponse->CharacterData;
  AuthEquipmentInventory = authResponse->EquipmentInventory;
  ClientAccessToken = authResponse->ClientAccessToken.value_or(std::string());

  // Checked before the version, so during maintenance an outdated client gets the maintenance
  // dialog.
  if (authResponse->Maintenance) {
    _maintenance = true;
    OnServerInformationReady();
    return;
  }
  const std::string minVersion = authResponse->MinClientVersion.value_or(std::string());
  // An answer without a minimum version accepts this client.
  if (!minVersion.empty() && !IsValidVersion(minVersion)) {
    OnInvalidVersionEvent(nullptr);
    return;
  }
  IAuthManager* provider = nullptr;
  if (authResponse->AuthTokenOutDated && GetAuthManager(authResponse->AuthType, provider)) {
    // Stops an endless exchange: the first refusal refreshes the token, and a second one in the
    // same sign-in ends it as a failure.
    if (_tokenRefreshed) {
      Logger::Instance().LogError("The sign-in token was refused again after a refresh");
      _signInFailureCause = "the provider token was refused again after a refresh";
      // Takes the null path on purpose, which logs the cause set above and moves the start-up on.
      OnAuthResponse(nullptr);
      return;
    }
    _tokenRefreshed = true;
    // The refused token must leave the cache first, or the provider could hand the same one back.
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
  // The provider accepted the player but no game account belongs to that sign-in. The player is
  // told, and the type returns to Device.
  if (authResponse->AuthType != varnhold::AuthType::Device && !authResponse->PlayerExists) {
    if (auto* dialogs = INetworkDialogs::Instance()) {
      dialogs->ShowInfoPopup(InfoText(InfoTypes::AccountNotFound), false);
    } else {
      Logger::Instance().LogError("No popup service for \"" + InfoText(InfoTypes::AccountNotFound) + "\"");
    }
    SetAuthType(varnhold::AuthType::Device);
    if (auto* host = INetworkSceneHost::Instance(); host && host->IsSceneLoaded("LoadingSimple")) {
      SignOut();
      host->ReloadGame();
    }
    // With a session client already prepared, the popup is enough and that client is kept.
    // Otherwise the flow goes on to the channel in this answer.
    if (_networkClient) return;
  }
  // Recovery is used for one sign-in. Once the player is found, the type becomes Device.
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

// Sorts a failed request by HTTP status: 401 is Refused, 503 is ServiceFailed, and a status below
// 400 counts as Unreachable. Refused later leads to the update dialog, the other two to the
// network dialog.
void NetworkManager::NoteSignInFailure(const engine::HttpResponse& failure) {
  _signInFailureCause = failure.error;
  if (failure.status >= 400 && failure.status < 500) {
    _signInFailure = SignInFailure::Refused;
    const std::string source = RSAUtils::PublicKeySource();
    Logger::Instance().LogError("The account service refused the sign-in (" + failure.error + ")" +
                                (source.empty() ? "" : "; the account-body key in use is from " + source));
  } else if (failure.status >= 500) {
    _signInFailure = SignInFailure::ServiceFailed;
    Logger::Instance().LogError("The account service could not answer the sign-in (" + failure.error + ")");
  } else {
    _signInFailure = SignInFailure::Unreachable;
  }
}

bool NetworkManager::IsValidVersion(const std::string& version) const {
  return VersionRule::IsValidVersion(version, ApplicationVersion);
}

// Replaces the factions and the group table together, so lookups by faction id match the current
// list. Without factions the table is empty.
void NetworkManager::SetFactions(std::optional<FactionsByType> factions) {
  Factions = std::move(factions);
  _factionIdToFactionGroupIds = Factions ? FactionTables::BuildGroupTable(*Factions) : FactionGroupTable{};
}

// Returns null for an unknown faction. The pointer refers into the table, so it must not be kept
// across a SetFactions call.
const std::vector<std::int32_t>* NetworkManager::GetFactionGroupIdsForFaction(std::int32_t factionId) const {
  auto it = _factionIdToFactionGroupIds.find(factionId);
  return it == _factionIdToFactionGroupIds.end() ? nullptr : &it->second;
}

// Replaces the session client with one for this channel and then reports through
// OnServerInformationReady, whether or not a client could be made.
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
  // The old client is closed without its event, so that replacing it is not handled as a lost
  // connection.
  if (_networkClient) _networkClient->Disconnect(false);
  SessionClientParameters parameters{channelInstance->Address.value_or(""), channelInstance->UdpPort,
                                     ApplicationVersion, &ClientCodec(), &ServerCodec()};
  try {
    // A factory set on the manager takes precedence; the UDP client is the default.
    _networkClient = NetworkClientFactory ? NetworkClientFactory(parameters)
                                          : UdpSessionClient::Factory(*this, SessionTransport)(parameters);
  } catch (const std::exception& e) {
    Logger::Instance().LogError(std::string("The session client could not be made: ") + e.what());
    // When making the client throws, the assignment has not happened and the closed client would
    // still be held. Clearing it leads to the failure dialog instead of a connect on that one.
    _networkClient.reset();
  }
  OnServerInformationReady();
}

// Every sign-in that gets this far ends in one of four ways: maintenance dialog, failure dialog,
// connecting again, or OnAuthComplete for a first start. Maintenance comes first, so it applies
// even when a client exists.
void NetworkManager::OnServerInformationReady() {
  if (_maintenance) {
    ShowMaintenanceDialog();
    return;
  }
  if (!_networkClient) {
    // A refusal of what this client sends (an account-body key not the service's, say) is cured by
    // another build of the client, not by looking at the network.
    if (_signInFailure == SignInFailure::Refused) {
      ShowInvalidVersionDialog();
    } else {
      ShowFailedToContactDialog();
    }
    return;
  }
  SetLoadingText("Received Server Info..");
  if (_reconnecting) {
    // Cleared before connecting, so the flag covers a single reconnect and a later sign-in is
    // announced through OnAuthComplete.
    _reconnecting = false;
    Connect();
  } else {
    OnAuthComplete.Invoke(PlayerExists, AuthCharacterData, AuthEquipmentInventory);
  }
  // Before the initial load is complete the queued packets stay queued.
  if (_initialLoadComplete) PacketObserver::Instance().HandlePacketQueue();
}

void NetworkManager::OnInvalidVersionGlobalEvent(const std::shared_ptr<IGlobalEventData>& data) {
  // The server's refusal comes as a message and again with its close: one dialog.
  if (_invalidVersion) return;
  // Nothing this session sends or receives matters any more.
  if (_networkClient) _networkClient->Disconnect(false);
  OnInvalidVersionEvent(data);
}

void NetworkManager::OnInvalidVersionEvent(const std::shared_ptr<IGlobalEventData>&) {
  // Set before the listeners run, so connection events raised meanwhile are already ignored by the
  // handlers that test it.
  _invalidVersion = true;
  OnInvalidVersion.Invoke();
  ShowInvalidVersionDialog();
}

// Clears the player's identity and access token and returns to device sign-in. The session client
// and the factions are left as they are.
void NetworkManager::SignOut() {
  _factionId = 0;
  PlayerExists = false;
  AuthCharacterData.reset();
  AuthEquipmentInventory.clear();
  ClientAccessToken.clear();
  SetAuthType(varnhold::AuthType::Device);
}

// Searches the list for the Faction instance type alone, and gives null when there are no factions
// or none matches the player's id.
std::shared_ptr<FactionInformation> NetworkManager::PlayerFaction() const {
  if (!Factions) return nullptr;
  const FactionList* list = Factions->Find(ChannelInstanceType::Faction);
  if (!list) return nullptr;
  for (const auto& faction : *list) {
    if (faction && faction->FactionId == _factionId) return faction;
  }
  return nullptr;
}

// Unlike PlayerFaction, an unknown id is an error here: the caller gets std::out_of_range, not
// null.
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

// The callback is passed on without an alive check, so the caller must make sure that whatever it
// captures outlives the request.
void NetworkManager::GetLeaderboard(std::int32_t factionId, Guid playerGuid, bool global,
                                    bool includeInactive,
                                    std::function<void(std::shared_ptr<LeaderboardResponse>)> resultAction) {
  LeaderboardRequest request;
  request.Faction = factionId;
  request.PlayerGuid = playerGuid;
  request.Global = global;
  request.IncludeInactive = includeInactive;
  RoutineUtils::StartThrowingRoutine(
      *this, RestUtils::Post<LeaderboardRequest, LeaderboardResponse>(
                 GeneralSerializer, NetworkConfig.Data.LeaderboardUrl + "api/Leaderboard", std::move(request),
                 std::move(resultAction), 1));
}

}  // namespace varnhold
