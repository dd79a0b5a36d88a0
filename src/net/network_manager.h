#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/definitions/network_config_data.h"
#include "core/events/event_data.h"
#include "core/scenes/scene_singleton.h"
#include "core/services/inetwork_manager.h"
#include "engine/event.h"
#include "engine/http_client.h"
#include "engine/routine.h"
#include "net/faction_tables.h"
#include "net/iauth_manager.h"
#include "net/inetworking_client.h"
#include "net/network_ui.h"
#include "net/session_client.h"
#include "net/udp_networking_client.h"
#include "shared/account/account_bodies.h"
#include "shared/account/sign_in_records.h"
#include "shared/account/xor_cryptographer.h"
#include "shared/characters/character_data.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/time/date_time.h"
#include "shared/time/time_span.h"

namespace varnhold {

class ClientPacketSerializer;
class GeneralSerializer;
class ServerPacketSerializer;

// The network configuration set on the manager's component: the data asset's base addresses, each
// ending in "/"; https://, or http:// to this machine only.
struct NetworkConfig {
  NetworkConfigData Data;
};

struct NetworkUtils {
  // IOS on the iPhone platform, Android on every other.
  static DeviceType GetDeviceType();
  // This installation's identifier: derived from the machine's identity (never the raw value), or a
  // random one for this run when the machine has none.
  static std::string GetDeviceUniqueIdentifier();
};

using AuthEvent = engine::Event<bool, std::shared_ptr<CharacterData>, std::vector<std::shared_ptr<EquipmentInventorySlot>>>;
using ConnectEvent = engine::Event<bool, std::shared_ptr<CharacterData>>;

// Owns the client session: sign-in over HTTPS, the server information, the session client of the
// channel and the session cipher. Main thread.
class NetworkManager : public SceneSingleton<NetworkManager>,
                       public INetworkManager,
                       public INetworkingClientContext {
 public:
  static constexpr const char* AuthTypeKey = "authType";
  static constexpr std::size_t PacketHistoryLength = 10;

  static NetworkManager* Instance() { return SceneSingleton<NetworkManager>::Instance(); }

  void Awake() override;
  void OnDestroy() override;
  // Polls the session client: its events and received messages are handled inside this call.
  void Update() override;
  // The app went to the background (true) or came back (false).
  void OnApplicationPause(bool pause);

  engine::Event<> OnDisconnect;
  AuthEvent OnAuthComplete;
  ConnectEvent OnConnect;
  engine::Event<> OnError;
  engine::Event<> OnInvalidVersion;
  varnhold::NetworkConfig NetworkConfig;

  // Settings of the build.
  std::string ApplicationVersion = "0.1.0";
  std::string StorePageUrl;
  // Named in the account-error dialog.
  std::string SupportContact = "support@varnhold.example";
  // Makes the session client of a channel; by default the reliable-UDP client with SessionTransport.
  SessionClientFactory NetworkClientFactory;
  UdpNetworkingClient::Options SessionTransport;
  // The platform's device identifier; NetworkUtils by default.
  std::function<std::string()> DeviceIdProvider;

  // The account-body codec; stateless, so one serves every manager.
  const varnhold::GeneralSerializer& GeneralSerializer = SharedGeneralSerializer();
  std::shared_ptr<FactionInformation> CurrentFaction;
  std::shared_ptr<varnhold::ChannelInstance> ChannelInstance;
  std::optional<FactionsByType> Factions;
  std::string ClientAccessToken;
  bool PlayerExists = false;
  std::shared_ptr<CharacterData> AuthCharacterData;
  std::vector<std::shared_ptr<EquipmentInventorySlot>> AuthEquipmentInventory;
  std::deque<ClientPacketType> PacketHistory;
  std::shared_ptr<XorCryptographer> Cryptographer;
  varnhold::DeviceType DeviceType = varnhold::DeviceType::Android;

  // The stored auth type; setting a changed value stores it on the device.
  varnhold::AuthType GetAuthType() const override { return _authType; }
  void SetAuthType(varnhold::AuthType authType);
  const std::string& DeviceGuid();

  // Registers (or with null removes) the sign-in provider of an auth type.
  void SetAuthManager(varnhold::AuthType authType, IAuthManager* authManager);
  bool GetAuthManager(varnhold::AuthType authType, IAuthManager*& authManager) const;

  void FetchServerInformation(bool force);
  void BeginPlayerAuthentication(const std::string& authToken, varnhold::AuthType authType);
  void InitializeNetworkClient(std::shared_ptr<varnhold::ChannelInstance> channelInstance);
  void SignOut();
  void SetInitialLoadComplete() { _initialLoadComplete = true; }
  bool IsValidVersion(const std::string& version) const;
  // The faction's group, or null for a faction not in the table.
  const std::vector<std::int32_t>* GetFactionGroupIdsForFaction(std::int32_t factionId) const;
  // The realm list as the sign-in answer groups it, with the faction-group table built from it.
  void SetFactions(std::optional<FactionsByType> factions);

  // Opens the prepared session client's connection, holding received messages back until loading ends.
  void Connect();
  // A new sign-in (or the remembered channel) followed by the connect; before the game has loaded, a
  // reload instead.
  void Reconnect();
  // The Reconnect of the clean-up notice: the login again on the open connection where there is one.
  void WaitReconnect();
  // Closes the session client (which must exist).
  void Disconnect(bool withEvent);
  void SetReconnectChannel(std::shared_ptr<varnhold::ChannelInstance> channelInstance) {
    _channelInstanceForReconnect = std::move(channelInstance);
  }
  // Downloads and loads the character-creation scene; resumes on later frames.
  engine::Routine LoadCreateCharacter();
  void OnInvalidVersionEvent(const std::shared_ptr<IGlobalEventData>& globalEventData);

  // The invalid-version event of the bus: once per manager.
  void OnInvalidVersionGlobalEvent(const std::shared_ptr<IGlobalEventData>& globalEventData);
  void OnConnectedEvent(const std::shared_ptr<IGlobalEventData>& globalEventData);
  void OnDisconnectedEvent(const std::shared_ptr<IGlobalEventData>& globalEventData);
  void OnFailedToConnectEvent(const std::shared_ptr<IGlobalEventData>& globalEventData);
  void OnForceReconnectEvent(const std::shared_ptr<IGlobalEventData>& globalEventData);
  void OnMultipleLoginAttempt(const std::shared_ptr<IGlobalEventData>& globalEventData);
  void OnErrorEvent(const std::shared_ptr<IGlobalEventData>& globalEventData);
  void OnMaxUsers(const std::shared_ptr<IGlobalEventData>& globalEventData);

  // Sends through the session client (without one the message is logged and dropped), stamping the type
  // id from the registry when it is unset; every message handed over is recorded in PacketHistory. onSent
  // is never called.
  template <class T>
  void SendPacket(const std::shared_ptr<T>& packet, INetworkingClient::OnSent onSent) {
    static_assert(std::is_base_of_v<ClientPacket, T>);
    (void)onSent;
    SendPacket(std::static_pointer_cast<ClientPacket>(packet));
  }

  // A ban's end as the server writes it (invariant or ISO 8601 text; without a zone it is UTC), in UTC;
  // none when the text is no date.
  static std::optional<DateTime> ReadBanEnd(const std::string& text);

  // Server clock minus device clock; zero without a session client.
  TimeSpan TimeOffset() const;
  DateTime ServerUtcNow() const override;
  // The server id of the player's entity on the current channel (a session client must exist).
  Guid ServerGuid() const;
  std::shared_ptr<FactionInformation> PlayerFaction() const;
  // Throws std::out_of_range when the type has no list or the list no such faction.
  std::shared_ptr<FactionInformation> GetFactionInfoById(ChannelInstanceType instanceType,
                                                         std::int32_t factionId) const;
  // Posts the leaderboard request; resultAction receives the answer, or null after a failure.
  void GetLeaderboard(std::int32_t factionId, Guid playerGuid, bool global, bool includeInactive,
                      std::function<void(std::shared_ptr<LeaderboardResponse>)> resultAction);

  // INetworkingClientContext
  std::string GetDeviceGuid() const override;
  varnhold::DeviceType GetDeviceType() const override { return DeviceType; }
  std::string GetClientAccessToken() const override { return ClientAccessToken; }
  XorCryptographer* GetCryptographer() const override { return Cryptographer.get(); }
  bool SignInAuthSilent(varnhold::AuthType authType, const std::string& clientAccessToken) override;
  std::optional<Guid> LocalPlayerServerGuid() const override;

  // INetworkManager
  void SendPacket(std::shared_ptr<ClientPacket> message) override;
  std::string GetMasterAddress() const override { return NetworkConfig.Data.AuthUrl; }

  ISessionClient* NetworkClient() const { return _networkClient.get(); }
  bool Maintenance() const { return _maintenance; }
  bool InvalidVersion() const { return _invalidVersion; }
  bool Reconnecting() const { return _reconnecting; }
  // Forced reconnects since the last accepted login.
  int ForcedReconnectsInARow() const { return _forcedReconnects; }
  // How long the forced reconnect after that many in a row waits: the first goes at once (a channel
  // switch closes the connection so), then 1, 2, 4 ... seconds, at most MaxForcedReconnectWaitSeconds.
  static double ForcedReconnectWaitSeconds(int inARow);
  static constexpr double MaxForcedReconnectWaitSeconds = 30;
  std::int32_t FactionId() const { return _factionId; }
  // The realm of the signed-in character; the sign-in answer sets it.
  void SetFactionId(std::int32_t factionId) { _factionId = factionId; }
  void SetChannelInstanceForReconnect(std::shared_ptr<varnhold::ChannelInstance> channel) {
    _channelInstanceForReconnect = std::move(channel);
  }
  const std::shared_ptr<varnhold::ChannelInstance>& ChannelInstanceForReconnect() const {
    return _channelInstanceForReconnect;
  }

  static constexpr const char* MaintenanceTitle = "Maintenance";
  static constexpr const char* FailedToContactTitle = "Failed To Contact Login Server";
  static constexpr const char* InvalidVersionTitle = "Invalid Version";

 private:
  // The codecs hold no state: one of each serves every manager and the session clients it makes.
  static const varnhold::GeneralSerializer& SharedGeneralSerializer();
  static const ClientPacketSerializer& ClientCodec();
  static const ServerPacketSerializer& ServerCodec();

  void DoPlayerAuthentication(const std::string& authToken, varnhold::AuthType authType);
  void OnAuthResponse(std::shared_ptr<PlayerAuthResponse> authResponse);
  // Names on the log why the sign-in got no answer, and keeps it for the dialog.
  void NoteSignInFailure(const engine::HttpResponse& failure);
  void OnServerInformationReady();
  // A dialog button that reconnects (after the wait when waitFirst), while the manager lives.
  NetworkDialogButton ReconnectButton(std::string label, bool waitFirst = false);
  void ShowMaintenanceDialog();
  void ShowFailedToContactDialog();
  void ShowInvalidVersionDialog();
  void ResetWorld();
  void SubscribeReconnectContinuation();
  engine::Routine ReconnectAfter(double seconds);
  void OnReconnect(bool playerExists, std::shared_ptr<CharacterData> characterData);
  engine::Routine LoadGameAfterReconnect(bool playerExists);
  void RemoveServerPacketTable();
  // Closes and lets go of the session client of the attempt before, if any.
  void DropNetworkClient();
  void ShowDisconnectedDialog(std::int32_t reason);
  void ShowFailedToConnectDialog(std::int32_t reason);
  void ShowMultipleLoginDialog();
  void ShowMaxUsersDialog();
  void ShowPleaseWaitDialog();
  void ShowBannedDialog(DateTime banEndUtc, const std::string& reason);
  void ShowAccountErrorDialog();
  // Callbacks of providers, requests and dialogs may come after the manager has gone.
  static bool Alive(const std::weak_ptr<bool>& alive);
  static void SetLoadingText(const std::string& text);

  std::map<varnhold::AuthType, IAuthManager*> _authManagers;
  bool _maintenance = false;
  varnhold::AuthType _authType = varnhold::AuthType::Device;
  std::shared_ptr<ISessionClient> _networkClient;
  bool _invalidVersion = false;
  FactionGroupTable _factionIdToFactionGroupIds;
  mutable std::optional<std::string> _deviceGuid;
  std::int32_t _factionId = 0;
  std::shared_ptr<varnhold::ChannelInstance> _channelInstanceForReconnect;
  bool _reconnecting = false;
  bool _initialLoadComplete = false;
  // A misbehaving service could otherwise ask for fresh tokens for ever.
  bool _tokenRefreshed = false;
  // Why the last sign-in ended without an answer: the service unreachable, refusing what this client
  // sends (an account-body key not its own, say), or failing on its side.
  enum class SignInFailure { None, Unreachable, Refused, ServiceFailed };
  SignInFailure _signInFailure = SignInFailure::None;
  // The cause as the log names it ("Failed to find information: ...").
  std::string _signInFailureCause;
  bool _registered = false;
  bool _reconnectSubscribed = false;
  // A server that closes every login asking for a reconnect would otherwise be signed in to again at
  // once, many times a second.
  int _forcedReconnects = 0;
  // Sign-in callbacks that outlive this component test it first.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace varnhold
