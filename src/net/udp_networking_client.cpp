/*
 * Runs one UDP session with a game server, from the connection attempt through the login to the
 * close that ends it, and reports the outcome as global events. Connect starts the transport, the
 * connected callback sends the login and starts the wait for an answer, and the authenticated
 * packet ends that wait; ordinary server packets go on to the packet observer. PollEvents drives
 * this and then checks the login deadline. The closed flag is shared by all of it: Close sets it,
 * nothing here clears it, and the handlers that change the session test it first, because an event
 * handler or the stopping transport may call back in.
 */
#include "net/udp_networking_client.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <utility>

#include "core/events/event_data.h"
#include "core/events/global_event_system.h"
#include "engine/engine.h"
#include "core/threading/main_thread_dispatcher.h"
#include "net/client_envelope.h"
#include "net/connection_key.h"
#include "net/rsa_utils.h"
#include "protocol/client/client_packet_serializer.h"
#include "protocol/server/server_packet_serializer.h"
#include "shared/text/dotnet_format.h"
#include "shared/util/logger.h"
#include "shared/packets/server/account_packets.h"
#include "shared/packets/special_disconnect_reason.h"

namespace varnhold {
namespace {

const char* ReasonName(DisconnectReason reason) {
  switch (reason) {
    case DisconnectReason::ConnectionFailed:
      return "ConnectionFailed";
    case DisconnectReason::Timeout:
      return "Timeout";
    case DisconnectReason::HostUnreachable:
      return "HostUnreachable";
    case DisconnectReason::NetworkUnreachable:
      return "NetworkUnreachable";
    case DisconnectReason::RemoteConnectionClose:
      return "RemoteConnectionClose";
    case DisconnectReason::DisconnectPeerCalled:
      return "DisconnectPeerCalled";
    case DisconnectReason::ConnectionRejected:
      return "ConnectionRejected";
    case DisconnectReason::InvalidProtocol:
      return "InvalidProtocol";
    case DisconnectReason::UnknownHost:
      return "UnknownHost";
    case DisconnectReason::Reconnect:
      return "Reconnect";
    case DisconnectReason::PeerToPeerConnection:
      return "PeerToPeerConnection";
    case DisconnectReason::PeerNotFound:
      return "PeerNotFound";
  }
  // Reached by a number cast to the enum that matches no case; ReasonText then prints the number
  // instead.
  return nullptr;
}

// The frame clock's real time: the manual one of a test engine moves with its frames.
double RealSeconds() {
  if (engine::Engine* e = engine::Engine::TryCurrent()) return e->time().realtimeSinceStartup;
  // The steady clock counts from a different zero than the engine's clock, so a reading means
  // something only as a difference from another one.
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string ReasonText(DisconnectReason reason) {
  const char* name = ReasonName(reason);
  return name ? name : std::to_string(static_cast<std::int32_t>(reason));
}

// The global event that a disconnect raises, if any. The server's special reason comes first; a close
// without one (or with 0, or an unknown value) is told by the transport's reason.
struct DisconnectOutcome {
  // The defaults mean silence: an empty outcome raises no event.
  bool Raise = false;
  GlobalEventType Event = GlobalEventType::NetworkDisconnected;
  // Whether the event carries the transport's reason as its data; the server's special reasons go
  // out without any.
  bool WithReason = false;
};

DisconnectOutcome OutcomeOf(const DisconnectInfo& info) {
  // Fewer than four bytes cannot hold the special reason, so the transport's reason decides; bytes
  // after the fourth are ignored.
  if (info.AdditionalData.size() >= 4) {
    const auto& d = info.AdditionalData;
    // Little-endian: the bytes 2C 01 00 00 give 0x012C, which is 300. Each byte is widened to
    // unsigned before its shift, so a top byte of 0x80 or more does not shift into the sign of an
    // int.
    const auto special = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(d[0]) | static_cast<std::uint32_t>(d[1]) << 8 |
        static_cast<std::uint32_t>(d[2]) << 16 | static_cast<std::uint32_t>(d[3]) << 24);
    switch (static_cast<SpecialDisconnectReason>(special)) {
      case SpecialDisconnectReason::MaxPlayersOnline:
        return {true, GlobalEventType::NetworkMaxUsers, false};
      case SpecialDisconnectReason::InvalidVersion:
        return {true, GlobalEventType::NetworkInvalidVersion, false};
      case SpecialDisconnectReason::ForceReconnect:
        return {true, GlobalEventType::NetworkForceReconnect, false};
      case SpecialDisconnectReason::MultipleLoginAttempt:
        return {true, GlobalEventType::NetworkMultipleLogin, false};
      default:
        // Leaves only the inner switch, so control goes on to the transport's reason below.
        break;
    }
  }
  switch (info.Reason) {
    case DisconnectReason::ConnectionFailed:
    case DisconnectReason::HostUnreachable:
    case DisconnectReason::NetworkUnreachable:
    case DisconnectReason::ConnectionRejected:
    case DisconnectReason::InvalidProtocol:
    case DisconnectReason::UnknownHost:  // the connection never opened
      return {true, GlobalEventType::NetworkFailedToConnect, true};
    case DisconnectReason::Timeout:
    case DisconnectReason::RemoteConnectionClose:
    case DisconnectReason::DisconnectPeerCalled:
    case DisconnectReason::PeerNotFound:  // the server no longer knows the connection
      return {true, GlobalEventType::NetworkDisconnected, true};
    case DisconnectReason::Reconnect:
    case DisconnectReason::PeerToPeerConnection:
      break;  // cannot happen for a client
  }
  return {};
}

}  // namespace

UdpNetworkingClient::UdpNetworkingClient(std::string address, std::int32_t port, ILogger& logger,
                                         PacketObserver& packetObserver, std::string version,
                                         const ClientPacketSerializer& clientPacketSerializer,
                                         const ServerPacketSerializer& serverPacketSerializer,
                                         Options options)
    : IdleTimeout(options.Timers),
      _address(std::move(address)),
      _port(port),
      _logger(logger),
      _clientPacketSerializer(clientPacketSerializer),
      _serverPacketSerializer(serverPacketSerializer),
      _packetObserver(packetObserver),
      _version(std::move(version)),
      _context(options.Context),
      _settings(options.Settings) {
  // An empty factory in the options selects the ENet transport. The factory gets a reference to
  // this object, so it is called in the body, after the initializer list has run.
  NetTransportFactory factory =
      options.TransportFactory ? std::move(options.TransportFactory) : EnetNetTransport::Factory();
  _netClient = factory(*this, options.Settings);
}

UdpNetworkingClient::~UdpNetworkingClient() {
  // The timer and the transport both call back into this object, so they are stopped while its
  // members still exist. After an earlier Close this is a second stop for both, and they must
  // tolerate that.
  DisposeIdleTimer();
  if (_netClient) _netClient->Stop();
}

std::shared_ptr<UdpNetworkingClient> UdpNetworkingClient::Create(
    std::string address, std::int32_t port, ILogger& logger, PacketObserver& packetObserver,
    std::string version, const ClientPacketSerializer& clientPacketSerializer,
    const ServerPacketSerializer& serverPacketSerializer, Options options) {
  // Shared ownership is what makes weak_from_this usable. A client held in another way gets an
  // expired pointer, and the work queued for the main thread then finds no client and does
  // nothing.
  return std::make_shared<UdpNetworkingClient>(std::move(address), port, logger, packetObserver,
                                               std::move(version), clientPacketSerializer,
                                               serverPacketSerializer, std::move(options));
}

void UdpNetworkingClient::LogInfo(const std::string& message) const {
  _logger.LogInfo(message);
}

void UdpNetworkingClient::Connect() {
  if (_closed) {
    _logger.LogError("A closed session client cannot connect again", false);
    // Whoever asked waits for an answer: this attempt has failed.
    GlobalEventSystem::SendEvent(
        GlobalEventType::NetworkFailedToConnect,
        std::make_shared<DisconnectEventData>(static_cast<std::int32_t>(DisconnectReason::ConnectionFailed)));
    return;
  }
  // Only logged, and the attempt goes on: connecting and the device login do not need the weak
  // pointer.
  if (weak_from_this().expired()) {
    _logger.LogError(
        "The session client is not held by a std::shared_ptr: its idle time-out and provider login stay off",
        false);
  }
  // Without a socket no transport callback will report the failure, so the event is raised here.
  // The session is not marked closed, so Connect may be tried again.
  if (!_netClient || !_netClient->Start()) {
    _logger.LogError("Could not open a socket to connect to the game server at " + Endpoint(), false);
    GlobalEventSystem::SendEvent(
        GlobalEventType::NetworkFailedToConnect,
        std::make_shared<DisconnectEventData>(static_cast<std::int32_t>(DisconnectReason::ConnectionFailed)));
    return;
  }
  // The peer is usually not connected yet, and SendEnvelope drops messages until it is. The result
  // arrives later through OnPeerConnected or OnPeerDisconnected.
  _peer = _netClient->Connect(_address, _port, ConnectionKeySettings::ConnectionKey());
}

void UdpNetworkingClient::PollEvents() {
  if (!_netClient || !_netClient->IsRunning()) return;
  // A handler may drop the last owner of this client or its transport; both live until the poll ends.
  const std::shared_ptr<IdleTimeout> self = weak_from_this().lock();
  const std::shared_ptr<INetTransport> transport = _netClient;
  try {
    transport->PollEvents();
  } catch (...) {
    // Ends this poll; what is still queued comes at the next.
    _logger.LogError(Logger::FormatException(std::current_exception()), false);
  }
  // Runs after the poll, so an answer that was already queued clears the wait before the deadline
  // is judged. It also runs when the poll ended in an exception.
  CheckLoginAnswered();
}

std::string UdpNetworkingClient::Endpoint() const { return _address + ":" + std::to_string(_port); }

void UdpNetworkingClient::CheckLoginAnswered() {
  if (_closed || !_loginSentAt) return;
  // The clock is in seconds and the limit in milliseconds. With a limit of 5000 and a login at
  // 12.0 s, a poll at 16.9 s has waited 4900 and returns, while one at 17.0 s closes the session.
  const double waitedMs = (RealSeconds() - *_loginSentAt) * 1000;
  // The floor of 1 ms keeps a zero or negative setting from failing the login in the very instant
  // it was sent.
  if (waitedMs < std::max(_settings.DisconnectTimeoutMs, 1)) return;
  // Closing comes before the event, so handlers find the session already closed, and it clears the
  // wait, so the failure is reported once.
  Close();
  _logger.LogError(DotNetFormat("The game server at {0} did not answer the login within {1} s", Endpoint(),
                                _settings.DisconnectTimeoutMs / 1000.0),
                   false);
  GlobalEventSystem::SendEvent(
      GlobalEventType::NetworkFailedToConnect,
      std::make_shared<DisconnectEventData>(static_cast<std::int32_t>(DisconnectReason::Timeout)));
}

void UdpNetworkingClient::Close() {
  // Set before the transport stops, so that a disconnect callback raised by the stop is ignored
  // instead of producing a second event.
  _closed = true;
  _loginSentAt.reset();
  // The peer belongs to the transport, so the pointer is dropped before the stop can invalidate
  // it.
  _peer = nullptr;
  DisposeIdleTimer();
  if (_netClient) _netClient->Stop();
}

void UdpNetworkingClient::Disconnect(bool withEvent) {
  // Whoever closes first decides which event is raised; a later call is silent even when it asks
  // for one.
  if (_closed) return;
  Close();
  if (withEvent) {
    GlobalEventSystem::SendEvent(GlobalEventType::NetworkDisconnected,
                                 std::make_shared<DisconnectEventData>(
                                     static_cast<std::int32_t>(DisconnectReason::DisconnectPeerCalled)));
  }
}

void UdpNetworkingClient::OnIdleTimeout(const engine::ElapsedArgs&) {
  // A timer that fires while the session is not idle is only pushed back.
  if (!IsIdle()) {
    ExtendIdleTimeout();
    return;
  }
  // The close is queued for the main thread, and the weak pointer keeps the queued job from
  // prolonging the client's life. The cast back is valid because the pointer comes from this
  // object's own base.
  std::weak_ptr<IdleTimeout> weak = weak_from_this();
  MainThreadDispatcher::EnqueueOnInstance([weak] {
    if (auto self = weak.lock()) static_cast<UdpNetworkingClient&>(*self).Disconnect(true);
  });
}

void UdpNetworkingClient::OnPeerConnected(INetPeer& peer) {
  if (_closed) return;
  _peer = &peer;
  // Starts the login wait before anything is sent, so it also covers a provider login that is
  // delivered later and a SendAuth that throws.
  _loginSentAt = RealSeconds();
  try {
    SendAuth();
  } catch (...) {
    // A failed login still leaves the connection open, so the idle timer is started before the
    // exception goes on.
    ResetIdleTimer();
    ExtendIdleTimeout();
    throw;
  }
  // Sending may have led to a close, and the timer disposed there must not be started again.
  if (_closed) return;
  ResetIdleTimer();
  ExtendIdleTimeout();
}

// A repeated call sends the login again without restarting the login wait, which only
// OnPeerConnected sets.
void UdpNetworkingClient::SendAuth() {
  if (_closed) return;
  if (!_context) {
    _logger.LogError("The session client has no network manager to log in with", false);
    return;
  }
  const AuthType authType = _context->GetAuthType();
  switch (authType) {
    case AuthType::Device:
      OnConnectedDoDeviceAuth();
      return;
    case AuthType::Google:
    case AuthType::Apple:
      OnConnectedDoAuth(authType);
      return;
    case AuthType::Facebook:
      throw std::logic_error("The Facebook login is not implemented");
    default:
      throw std::out_of_range("authType: " + std::to_string(static_cast<std::int32_t>(authType)));
  }
}

void UdpNetworkingClient::OnConnectedDoDeviceAuth() {
  LogInfo("Do Device Auth to Instance");
  auto login = std::make_shared<ClientAuthPacket>();
  const std::string deviceGuid = _context->GetDeviceGuid();
  // In a device login the device id is itself the credential, so it fills both the token and the
  // device field.
  login->AuthToken = deviceGuid;
  login->AuthType = AuthType::Device;
  login->ClientPacketType = ClientPacketType::ClientAuthPacket;
  login->ClientVersion = _version;
  login->DeviceGuid = deviceGuid;
  login->DeviceType = _context->GetDeviceType();
  SendPacket(login);
}

void UdpNetworkingClient::OnConnectedDoAuth(AuthType authType) {
  // Nothing is sent to the server from here: the silent sign-in is queued for the main thread and
  // handed to the context with its access token.
  std::weak_ptr<IdleTimeout> weak = weak_from_this();
  MainThreadDispatcher::EnqueueOnInstance([weak, authType] {
    auto self = weak.lock();
    if (!self) return;
    auto& client = static_cast<UdpNetworkingClient&>(*self);
    // The session may have closed between the queueing and this run.
    if (client._closed || !client._context) return;
    client.LogInfo("Do Google Auth to Instance");
    client._context->SignInAuthSilent(authType, client._context->GetClientAccessToken());
  });
}

void UdpNetworkingClient::OnUserAuthenticated(const std::shared_ptr<ServerUserAuthenticatedPacket>& packet) {
  // The answer has come, so the wait ends before any handler runs. The id and the clock offset are
  // also stored before the event, so that handlers can read them.
  _loginSentAt.reset();
  _serverGuid = packet->ServerInstanceId;
  // Server time minus local time: 12:00:05 there and 12:00:00 here give +5 s, to be added to the
  // local UTC clock. The packet's travel time makes the result that much smaller.
  _serverTimeOffset = packet->ServerUtcTime - DateTime::UtcNow();
  auto data = std::make_shared<ConnectedEventData>();
  data->ServerUserAuthenticatedPacket = packet;
  GlobalEventSystem::SendEvent(GlobalEventType::NetworkConnected, std::move(data));
  // A handler may have closed the session meanwhile (a ban, a clean-up wait).
  if (_closed) return;
  ResetIdleTimer();
  ExtendIdleTimeout();
}

void UdpNetworkingClient::OnNetworkReceive(INetPeer&, const NetPacketReader& reader, std::uint8_t,
                                           DeliveryMethod) {
  if (_closed) return;
  if (!reader.HasData()) {
    _logger.LogError("Unhandled Message Type Received");
    return;
  }
  std::shared_ptr<ServerPacket> packet = _serverPacketSerializer.ReadDatagram(reader.GetRemainingBytes());
  if (!packet) return;  // logged by the reader
  // A packet without an instance id is taken to concern the local player and gets that id before
  // anyone sees it; while no local player exists it stays empty.
  if (packet->ServerInstanceId.IsEmpty() && _context) {
    if (const auto local = _context->LocalPlayerServerGuid()) packet->ServerInstanceId = *local;
  }
  switch (packet->ServerPacketType) {
    case ServerPacketType::ServerInvalidVersionPacket:
      GlobalEventSystem::SendEvent(GlobalEventType::NetworkInvalidVersion);
      break;
    case ServerPacketType::ServerUserAuthenticatedPacket:
      // The type field and the actual class must agree; a packet where they differ is not treated
      // as a login answer.
      if (auto authenticated = std::dynamic_pointer_cast<ServerUserAuthenticatedPacket>(packet)) {
        OnUserAuthenticated(authenticated);
      }
      break;
    default:
      _packetObserver.HandleServerPacket(packet);
      break;
  }
  // Only a packet that could be read counts as activity; an empty or unreadable datagram has
  // returned above and does not extend the time-out.
  ExtendIdleTimeout();
}

void UdpNetworkingClient::OnPeerDisconnected(INetPeer&, const DisconnectInfo& disconnectInfo) {
  if (_closed) return;
  // Read before Close, which clears it.
  const bool loginUnanswered = _loginSentAt.has_value();
  Close();
  LogInfo("CloseStatusCode: " + std::to_string(disconnectInfo.SocketErrorCode) + " " +
          ReasonText(disconnectInfo.Reason));
  const DisconnectOutcome outcome = OutcomeOf(disconnectInfo);
  if (!outcome.Raise) return;
  if (outcome.Event == GlobalEventType::NetworkFailedToConnect) {
    _logger.LogError("Could not connect to the game server at " + Endpoint() + ": " +
                         ReasonText(disconnectInfo.Reason),
                     false);
  } else if (outcome.Event == GlobalEventType::NetworkDisconnected && loginUnanswered) {
    // Lost while "Logging in": the dialog says only that the connection is gone, the log says which.
    _logger.LogError("The game server at " + Endpoint() +
                         " went away before answering the login: " + ReasonText(disconnectInfo.Reason),
                     false);
  }
  // Stays null for the server's special reasons, where the event type alone tells what happened.
  std::shared_ptr<IGlobalEventData> data;
  if (outcome.WithReason) {
    data = std::make_shared<DisconnectEventData>(static_cast<std::int32_t>(disconnectInfo.Reason));
  }
  GlobalEventSystem::SendEvent(outcome.Event, std::move(data));
}

void UdpNetworkingClient::OnNetworkError(const std::string&, std::int32_t socketError) {
  if (_closed) return;
  // A socket error is reported but does not close the session; that is left to the disconnect
  // callback or the time-outs.
  _logger.LogError("Network Error: " + std::to_string(socketError));
  GlobalEventSystem::SendEvent(GlobalEventType::NetworkError);
}

void UdpNetworkingClient::OnNetworkReceiveUnconnected(const std::string&, const NetPacketReader&) {
  _logger.LogError("Unexpected OnNetworkReceiveUnconnected");
}

void UdpNetworkingClient::OnNetworkLatencyUpdate(INetPeer&, std::int32_t) {}

void UdpNetworkingClient::OnConnectionRequest(const std::string&) {
  _logger.LogError("Unexpected OnConnectionRequest");
}

void UdpNetworkingClient::SendEnvelope(const ClientPacket& data, bool rsaWrapped, OnSent) {
  // Messages are dropped, not queued, while there is no connected peer, so a caller that needs
  // delivery has to send again after the connection stands.
  if (_closed || !_peer || _peer->ConnectionState() != ConnectionState::Connected) {
    _logger.LogWarn("Not connected: message " + std::to_string(static_cast<std::int32_t>(data.ClientPacketType)) +
                    " dropped");
    return;
  }
  if (IsRefusedForSending(data)) {
    _logger.LogError("Refused to send the obsolete message " +
                         std::to_string(static_cast<std::int32_t>(data.ClientPacketType)),
                     false);
    return;
  }
  // Asked of the context for each message instead of being kept, so a cipher replaced there takes
  // effect with the next send.
  XorCryptographer* cryptographer = _context ? _context->GetCryptographer() : nullptr;
  if (!cryptographer) {
    _logger.LogError("No session cipher: message " +
                         std::to_string(static_cast<std::int32_t>(data.ClientPacketType)) + " dropped",
                     false);
    return;
  }
  if (rsaWrapped) {
    _datagram = RSAUtils::BuildRSADatagram(data, *cryptographer, _clientPacketSerializer);
  } else {
    // Made with the first plain message and then reused, as is the datagram buffer, so this method
    // must not run twice at the same time.
    if (!_wireScratch) _wireScratch = std::make_unique<WireBuffer>();
    ClientEnvelope::WrapPlain(data, *cryptographer, _clientPacketSerializer, *_wireScratch, _datagram);
  }
  // Reliable but unordered: messages may arrive in another order than they were sent.
  _peer->Send(_datagram, DeliveryMethod::ReliableUnordered);
  // Sending counts as activity too, but a message dropped above does not.
  ExtendIdleTimeout();
}

}  // namespace varnhold
