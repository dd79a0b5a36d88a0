// The game-server connection: connect, the session's events, disconnects and reconnects.
#include <algorithm>
#include <string>

#include "core/events/packet_observer.h"
#include "core/threading/routine_utils.h"
#include "net/net_transport.h"
#include "net/network_manager.h"
#include "net/network_ui.h"
#include "net/session_world.h"
#include "shared/text/dotnet_format.h"
#include "shared/text/enum_traits.h"
#include "shared/util/logger.h"

namespace varnhold {
namespace {

// Yields 0 when the event carries no data or data of another type, since the cast then gives null.
// The disconnect dialog shows that 0 like any other reason number.
std::int32_t ReasonOf(const std::shared_ptr<IGlobalEventData>& data) {
  auto disconnect = std::dynamic_pointer_cast<DisconnectEventData>(data);
  return disconnect ? disconnect->DisconnectReason : 0;
}

// A game server lost before it answered the login (it stopped, or went silent, while "Logging in") is
// named on the error log with its address, as a login left unanswered is; a close made here names nothing.
void NameServerLostAtLogin(const ISessionClient* client, std::int32_t reason) {
  // An empty ServerGuid is how an unanswered login is recognised here. A session that already has
  // its guid is left to the ordinary disconnect handling.
  if (!client || !client->ServerGuid().IsEmpty()) return;
  if (reason == static_cast<std::int32_t>(DisconnectReason::DisconnectPeerCalled)) return;
  std::string how;
  switch (static_cast<DisconnectReason>(reason)) {
    case DisconnectReason::Timeout:
      how = "it went silent";
      break;
    case DisconnectReason::RemoteConnectionClose:
      how = "it closed the connection";
      break;
    default:
      how = "reason " + std::to_string(reason);
      break;
  }
  const SessionClientParameters& where = client->Parameters();
  Logger::Instance().LogError("The game server at " + where.Address + ":" + std::to_string(where.UdpPort) +
                                  " was lost before it answered the login: " + how,
                              false);
}

// Steps a routine and its nested routines itself and hands the scheduler only plain waits, so that a
// failure anywhere inside reaches the guard that runs it.
engine::Routine Inline(engine::Routine routine) {
  while (routine.MoveNext()) {
    // The reference points into the routine's current step, so the step is moved out before the
    // next MoveNext replaces it.
    engine::Instruction& current = routine.Current();
    if (auto* child = std::get_if<engine::Routine>(&current)) {
      // Recursion flattens any depth: if a routine yields a child that yields two waits, the
      // caller gets those two waits in turn, and then the outer routine resumes.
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

void NetworkManager::Connect() {
  SetLoadingText("Logging in..");
  // Queueing is switched on before the client connects, so that packets arriving early are already
  // covered. OnServerInformationReady releases the queue once the initial load is complete.
  PacketObserver::Instance().BeginQueuePackets();
  // Held for the call: a failure it raises at once may replace the manager's client.
  if (const std::shared_ptr<ISessionClient> client = _networkClient) client->Connect();
}

// Starts a fresh session, from a channel already put aside if there is one, otherwise by signing
// in again. The login's answer then reaches OnReconnect, which loads the game.
void NetworkManager::Reconnect() {
  auto* host = INetworkSceneHost::Instance();
  // With assets still loading there is no finished game to return to, so the whole game is
  // reloaded instead.
  if (host && host->AssetLoadProgress() < 1) {
    host->ReloadGame();
    return;
  }
  // Must be set before the client is prepared: InitializeNetworkClient runs straight into
  // OnServerInformationReady, which reads this flag to choose Connect over OnAuthComplete.
  _reconnecting = true;
  ResetWorld();
  SubscribeReconnectContinuation();
  if (_channelInstanceForReconnect) {
    // The stored channel is used once. Clearing it first means a later reconnect signs in again
    // rather than returning to the same channel.
    auto channel = std::move(_channelInstanceForReconnect);
    _channelInstanceForReconnect.reset();
    InitializeNetworkClient(std::move(channel));
  } else {
    // The attempt before may have left a closed client: a sign-in that fails now must end at its dialog,
    // not connect that one.
    DropNetworkClient();
    FetchServerInformation(true);
  }
}

void NetworkManager::DropNetworkClient() {
  if (!_networkClient) return;
  // Has to come before the client is given up, because the packet table is looked up by that
  // client's ServerGuid.
  RemoveServerPacketTable();
  // The member is emptied before the disconnect, so code that runs during it already finds the
  // manager without a client. The local pointer keeps the client alive until the call returns.
  const std::shared_ptr<ISessionClient> client = std::move(_networkClient);
  _networkClient.reset();
  client->Disconnect(false);
}

// Requires a client and throws std::logic_error without one, unlike DropNetworkClient, which
// accepts having none.
void NetworkManager::Disconnect(bool withEvent) {
  if (!_networkClient) throw std::logic_error("No session client to disconnect");
  _networkClient->Disconnect(withEvent);
}

// Turns the ban text into UTC so it can be compared with ServerUtcNow. For example, 12:00 without
// a zone stays 12:00 UTC, while 12:00 at +02:00 becomes 10:00 UTC. Unreadable text gives nullopt,
// which the caller must not treat as "no ban".
std::optional<DateTime> NetworkManager::ReadBanEnd(const std::string& text) {
  auto parsed = DateTime::TryParse(text);
  if (!parsed) return std::nullopt;
  // The server writes its own clock, which is UTC; only a stated zone moves it.
  if (parsed->Kind() == DateTimeKind::Unspecified) return DateTime::SpecifyKind(*parsed, DateTimeKind::Utc);
  return parsed->ToUniversalTime();
}

// Works through the login answer in order: stale token, server still cleaning up, ban, then
// success. Each of the first three can end the handler before OnConnect is raised, so listeners
// hear of accepted logins alone.
void NetworkManager::OnConnectedEvent(const std::shared_ptr<IGlobalEventData>& globalEventData) {
  if (_invalidVersion) return;
  auto data = std::dynamic_pointer_cast<ConnectedEventData>(globalEventData);
  if (!data || !data->ServerUserAuthenticatedPacket) {
    Logger::Instance().LogError("A login answer without its message");
    return;
  }
  const ServerUserAuthenticatedPacket& packet = *data->ServerUserAuthenticatedPacket;
  IAuthManager* provider = nullptr;
  // When no provider exists for this sign-in type the refresh request is passed over, and the
  // remaining checks still apply.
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
      // A ban that cannot be read is not taken for no ban: the account is reported, the login stops.
      Logger::Instance().LogError("Unable to read the ban end \"" + *packet.BanUntilDate + "\"");
      ShowAccountErrorDialog();
      return;
    }
    // A ban whose end has passed falls through to a normal login. The comparison uses the server's
    // clock, so a wrong local clock does not shift the ban.
    if (*banEnd > ServerUtcNow()) {
      ShowBannedDialog(*banEnd, packet.BanReason.value_or(std::string()));
      return;
    }
  }
  if (packet.PlayerExists) {
    SetAuthType(packet.AuthType);
    Logger::Instance().LogInfo("AuthType: " + EnumName(packet.AuthType));
  }
  // An accepted login ends the run of forced reconnects, so the next forced one starts again with
  // no wait.
  _forcedReconnects = 0;
  if (auto* dialogs = INetworkDialogs::Instance()) dialogs->CloseAllPopups();
  OnConnect.Invoke(packet.PlayerExists, AuthCharacterData);
}

void NetworkManager::RemoveServerPacketTable() {
  if (!_networkClient) return;
  PacketObserver::Instance().UnregisterPacketInstanceObserver(_networkClient->ServerGuid());
}

void NetworkManager::OnDisconnectedEvent(const std::shared_ptr<IGlobalEventData>& data) {
  if (_invalidVersion) return;
  // Runs first, while the client still holds the address and guid that the log line depends on.
  NameServerLostAtLogin(_networkClient.get(), ReasonOf(data));
  RemoveServerPacketTable();
  OnDisconnect.Invoke();
  if (auto* world = ISessionWorld::Instance()) world->KillCurrentHelper();
  ShowDisconnectedDialog(ReasonOf(data));
}

// No OnDisconnect is raised here, in contrast to OnDisconnectedEvent: the attempt failed before a
// connection was made.
void NetworkManager::OnFailedToConnectEvent(const std::shared_ptr<IGlobalEventData>& data) {
  if (_invalidVersion) return;
  RemoveServerPacketTable();
  ShowFailedToConnectDialog(ReasonOf(data));
}

// Doubles the wait with each reconnect in a row, up to the maximum: 0 gives 0 s, 1 gives 1 s, 2
// gives 2 s, 3 gives 4 s and 6 gives 32 s, each capped. Above 6 the maximum is returned directly,
// which also keeps the shift small.
double NetworkManager::ForcedReconnectWaitSeconds(int inARow) {
  if (inARow <= 0) return 0;
  if (inARow > 6) return MaxForcedReconnectWaitSeconds;
  return std::min(MaxForcedReconnectWaitSeconds, static_cast<double>(1 << (inARow - 1)));
}

void NetworkManager::OnForceReconnectEvent(const std::shared_ptr<IGlobalEventData>&) {
  if (_invalidVersion) return;
  RemoveServerPacketTable();
  OnDisconnect.Invoke();
  // The wait is taken from the count before this request. The first request therefore reconnects
  // at once, the second waits 1 s and is logged as "2 in a row", and the third waits 2 s, subject
  // to the cap.
  const double wait = ForcedReconnectWaitSeconds(_forcedReconnects);
  ++_forcedReconnects;
  if (wait <= 0) {
    Reconnect();
    return;
  }
  Logger::Instance().LogWarn(DotNetFormat("The game server asked for a reconnect again ({0} in a row); reconnecting in {1} s",
                                          _forcedReconnects, wait));
  StartRoutine(ReconnectAfter(wait));
}

engine::Routine NetworkManager::ReconnectAfter(double seconds) {
  co_yield engine::WaitRealSeconds{static_cast<float>(seconds)};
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

// The flag keeps the listener single. Several reconnects before one accepted login would otherwise
// load the game once for each.
void NetworkManager::SubscribeReconnectContinuation() {
  if (_reconnectSubscribed) return;
  _reconnectSubscribed = true;
  OnConnect.AddListener(ConnectEvent::Handler(this, &NetworkManager::OnReconnect));
}

// Differs from Reconnect in keeping a client that exists: the login is sent again over the same
// session. It serves the answer that the server is still cleaning up, which leaves the client in
// place.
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

// Listens for one login per reconnect and removes itself first, so that an ordinary login later
// does not trigger another load.
void NetworkManager::OnReconnect(bool playerExists, std::shared_ptr<CharacterData>) {
  if (_reconnectSubscribed) {
    OnConnect.RemoveListener(ConnectEvent::Handler(this, &NetworkManager::OnReconnect));
    _reconnectSubscribed = false;
  }
  std::weak_ptr<bool> alive = _alive;
  // Inline brings failures from nested routines up to this handler, which reloads the game. The
  // alive token is checked because the handler may run after the manager is gone.
  RoutineUtils::StartThrowingRoutine(*this, Inline(LoadGameAfterReconnect(playerExists)),
                                     RoutineUtils::OnException([alive] {
                                       if (!Alive(alive)) return;
                                       if (auto* host = INetworkSceneHost::Instance()) host->ReloadGame();
                                     }));
}

engine::Routine NetworkManager::LoadGameAfterReconnect(bool playerExists) {
  auto* host = INetworkSceneHost::Instance();
  if (playerExists) {
    // The start-up sequence handles the login itself.
    if (host && host->IsSceneLoaded("LoadGame")) co_return;
    auto* world = ISessionWorld::Instance();
    // The throw is caught by the handler OnReconnect installs, so a missing world ends in a game
    // reload.
    if (!world) throw std::logic_error("No world to load the player into");
    auto load = world->LoadAfterPlayerDataReceived();
    co_yield load;
  } else {
    if (host) host->ReloadGame();
    co_yield engine::NextFrame{};
  }
}

// The bundle must be downloaded before its scene is loaded, and the lighting is set up after the
// scene exists.
engine::Routine NetworkManager::LoadCreateCharacter() {
  auto* world = ISessionWorld::Instance();
  if (!world) throw std::logic_error("No world to load character creation into");
  auto download = world->DownloadBundles({"createcharacter"}, true);
  co_yield download;
  auto scenes = world->LoadInitialScenes({"CreateCharacter"});
  co_yield scenes;
  // The world is looked up again because time has passed across the yields and the earlier pointer
  // may no longer hold.
  world = ISessionWorld::Instance();
  if (!world) co_return;
  world->SetupCreateCharacterLighting();
  if (world->IsSceneLayerLoaded("Loading")) {
    world->FadeInSceneFade();
    world->UnloadSceneByLayer("Loading");
  }
}

}  // namespace varnhold
