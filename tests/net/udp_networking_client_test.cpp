/*
 * Drives a session client through scripted in-memory links, and in the last tests through ENet on
 * loopback, checking what it sends, which events it raises and which packets reach the observer.
 * The fixture subscribes to both before a client exists and gathers the results in _events and
 * _observed. A test scripts the link, calls PollEvents, then compares those lists, the sent
 * datagrams or the log. Steps the client queues for the main thread wait for an engine Frame.
 * Timers and the login deadline move by simulated time, except over ENet, where real time passes
 * and Pump limits the wait.
 */
#include "net/udp_networking_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/events/global_event_system.h"
#include "core/threading/main_thread_dispatcher.h"
#include "core/events/packet_observer.h"
#include "engine/engine.h"
#include "net/client_packet_observer.h"
#include "net/connection_key.h"
#include "net/enet_transport.h"
#include "net/memory_transport.h"
#include "net/rsa_utils.h"
#include "net/server_envelope.h"
#include "net/test_rsa_keys.h"
#include "protocol/client/client_packet_serializer.h"
#include "protocol/client/client_packet_wire.h"
#include "protocol/server/server_packet_serializer.h"
#include "shared/time/clock.h"
#include "shared/util/logger.h"
#include "shared/packets/client/account_packets.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/server/account_packets.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/special_disconnect_reason.h"

namespace varnhold {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The values are public fields, so a test can change an answer while a client is already running;
// the next call sees the new value.
class FakeContext : public INetworkingClientContext {
 public:
  AuthType GetAuthType() const override { return Auth; }
  std::string GetDeviceGuid() const override { return Device; }
  DeviceType GetDeviceType() const override { return varnhold::DeviceType::IOS; }
  std::string GetClientAccessToken() const override { return AccessToken; }
  // Ownership stays with the context, so the returned pointer is good for as long as the context
  // lives and Cipher is not replaced.
  XorCryptographer* GetCryptographer() const override { return Cipher.get(); }
  // Signs nobody in. It records the call, so a test can tell when the client asked, how often and
  // with which token.
  bool SignInAuthSilent(AuthType authType, const std::string& token) override {
    SilentSignIns.emplace_back(authType, token);
    return HasProvider;
  }
  std::optional<Guid> LocalPlayerServerGuid() const override { return LocalPlayer; }

  AuthType Auth = AuthType::Device;
  std::string Device = "device-0042";
  std::string AccessToken = "access-token";
  std::unique_ptr<XorCryptographer> Cipher = std::make_unique<XorCryptographer>(16);
  bool HasProvider = true;
  std::vector<std::pair<AuthType, std::string>> SilentSignIns;
  // Empty until a test sets it, which stands for a session whose local player does not exist yet.
  std::optional<Guid> LocalPlayer;
};

// The handler receives just the data, so the type is kept beside it; several event types can
// arrive with null data and would otherwise look alike.
struct RaisedEvent {
  GlobalEventType Type;
  std::shared_ptr<IGlobalEventData> Data;

  // Gives nullopt for null data as well as for data of another class, because the cast yields null
  // in both cases. A test that compares the result with a number therefore also checks that
  // DisconnectEventData was sent.
  std::optional<std::int32_t> Reason() const {
    auto d = std::dynamic_pointer_cast<DisconnectEventData>(Data);
    return d ? std::optional<std::int32_t>(d->DisconnectReason) : std::nullopt;
  }
};

// Two different non-empty ids, so an id the client filled in can be told from one that arrived in
// the packet.
const Guid kPlayer(0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8});
const Guid kOther(0xAABBCCDD, 0x0102, 0x0304, {9, 9, 9, 9, 9, 9, 9, 9});

class SessionClientTest : public ::testing::Test {
 protected:
  // The event handlers are in place before any client is made. That matters for events raised
  // inside Connect itself, such as a transport that fails to start, which no later poll would
  // repeat.
  void SetUp() override {
    auto& common = _engine.CreateObject("Common");
    common.AddComponent<MainThreadDispatcher>();
    common.AddComponent<GlobalEventSystem>();
    for (const GlobalEventType type :
         {GlobalEventType::NetworkConnected, GlobalEventType::NetworkDisconnected,
          GlobalEventType::NetworkError, GlobalEventType::NetworkFailedToConnect,
          GlobalEventType::NetworkInvalidVersion, GlobalEventType::NetworkMaxUsers,
          GlobalEventType::NetworkForceReconnect, GlobalEventType::NetworkMultipleLogin}) {
      // The type is captured by value because the loop variable is gone by the time the handler
      // runs.
      GlobalEventSystem::Subscribe(
          type, EventAction<IGlobalEventData>([this, type](const std::shared_ptr<IGlobalEventData>& data) {
            _events.push_back({type, data});
          }));
    }
    PacketObserver::Instance().Initialize<ClientPacketObserver>();
    PacketObserver::Instance().HandlePacketQueue();
    PacketObserver::Instance().GenericObserver().Subscribe<ServerCheckCharacterNameResultPacket>(
        PacketAction([this](const std::shared_ptr<ServerPacket>& p) { _observed.push_back(p); }));
    // The login answer and the version rejection are subscribed so that their absence from
    // _observed proves something: the client must consume both itself.
    PacketObserver::Instance().GenericObserver().Subscribe<ServerUserAuthenticatedPacket>(
        PacketAction([this](const std::shared_ptr<ServerPacket>& p) { _observed.push_back(p); }));
    PacketObserver::Instance().GenericObserver().Subscribe<ServerInvalidVersionPacket>(
        PacketAction([this](const std::shared_ptr<ServerPacket>& p) { _observed.push_back(p); }));

    // GenerateRsa returns null when any OpenSSL step fails; stopping here keeps a null key away
    // from Pem. The pair is a function-local static, so the slow 4096-bit generation happens once
    // per process and not once per test.
    ASSERT_NE(testing_keys::ServerKeyPair(), nullptr);
    // The tests' own settings, never the deployment's.
    XorCryptographer::SetTransmissionMask({0x11, 0x22, 0x33, 0x44, 0x55});
    ConnectionKeySettings::SetPackageIdentifier("org.example.varnhold.tests");
    // The client side gets just the public half. The private half stays with the fixture, for the
    // envelopes that play the server.
    RSAUtils::SetPublicKeyPem(testing_keys::Pem(testing_keys::ServerKeyPair(), false));
    _privateKey = ServerEnvelope::LoadPrivateKey(testing_keys::Pem(testing_keys::ServerKeyPair(), true));
  }
  // These settings are static and outlive the fixture, so they are put back for whatever runs next
  // in the process. GoogleTest calls this even when SetUp stopped at its assertion.
  void TearDown() override {
    RSAUtils::SetPublicKeyPem("");
    XorCryptographer::SetTransmissionMask(XorCryptographer::DefaultTransmissionMask);
    ConnectionKeySettings::SetPackageIdentifier(std::string(ConnectionKeySettings::DefaultPackageIdentifier));
  }

  // Builds the client without connecting it. The caller keeps the link, through which it scripts
  // what the client receives and reads what it sent; no socket is involved, and the host and port
  // matter just for LastHost, LastPort and the log texts.
  std::shared_ptr<UdpNetworkingClient> MakeClient(const std::shared_ptr<MemoryLink>& link) {
    UdpNetworkingClient::Options options;
    options.Context = &_context;
    options.TransportFactory = link->ClientFactory();
    return UdpNetworkingClient::Create("10.1.2.3", 7777, Logger::Instance(), PacketObserver::Instance(),
                                       "1.4.2", _clientSerializer, _serverSerializer, std::move(options));
  }

  // A client that is connected and has sent its login.
  std::shared_ptr<UdpNetworkingClient> Connected(const std::shared_ptr<MemoryLink>& link) {
    auto client = MakeClient(link);
    client->Connect();
    client->PollEvents();
    // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_NE(client->Peer(), nullptr);
    // Throws the login datagram away, so a later TakeSent shows what the test itself caused.
    link->TakeSent();
    return client;
  }

  // Plain serializer output, as the scripted receives expect it. Tests that hold a server
  // transport send through ServerEnvelope::Wrap instead.
  Bytes Datagram(const ServerPacket& message) const { return _serverSerializer.Serialize(message); }

  // Copies the class's packet type into the field, so the field cannot disagree with T. Client
  // packets have no such helper here and get their type set by hand.
  template <class T>
  std::shared_ptr<T> Stamped() {
    auto p = std::make_shared<T>();
    p->ServerPacketType = p->ClassPacketType();
    return p;
  }

  // Comparing the whole list checks the number, the order and the kinds of the events at once, so
  // an extra event fails a test as surely as a missing one.
  std::vector<GlobalEventType> EventTypes() const {
    std::vector<GlobalEventType> types;
    for (const auto& e : _events) types.push_back(e.Type);
    return types;
  }

  engine::Engine _engine;
  // Clients reach this through the raw pointer in Options.Context. They are locals of the test
  // bodies, which end before the fixture's members are destroyed.
  FakeContext _context;
  const ClientPacketSerializer _clientSerializer{};
  const ServerPacketSerializer _serverSerializer{};
  std::shared_ptr<EVP_PKEY> _privateKey;
  std::vector<RaisedEvent> _events;
  std::vector<std::shared_ptr<ServerPacket>> _observed;
};

// Follows one device login from Connect to the first masked message: connection, RSA-wrapped
// login, answer, then ordinary traffic.
TEST_F(SessionClientTest, ConnectsWithTheKeyAndLogsInWithTheDeviceIdRsaWrapped) {
  // The clock stands still, so the offset can be compared exactly: the answer is stamped 90
  // seconds ahead of it and the client must report 90 seconds. With a running clock, the time
  // between stamping and polling would shift the result.
  ManualClock clock(DateTime(2026, 3, 1, DateTimeKind::Utc));
  ScopedClock useClock(clock);
  auto link = MemoryLink::Create();
  auto client = MakeClient(link);
  EXPECT_TRUE(client->ServerGuid().IsEmpty());
  EXPECT_EQ(client->ServerTimeOffset().Ticks(), 0);

  client->Connect();
  EXPECT_EQ(link->LastHost(), "10.1.2.3");
  EXPECT_EQ(link->LastPort(), 7777);
  EXPECT_EQ(link->LastKey(), ConnectionKeySettings::ConnectionKey());
  // Connect just begins the attempt. The accepted connection is delivered by PollEvents, and that
  // is what arms the idle timer and sends the login.
  EXPECT_FALSE(client->HasIdleTimer());
  client->PollEvents();
  EXPECT_TRUE(client->HasIdleTimer());

  const auto sent = link->TakeSent();
  ASSERT_EQ(sent.size(), 1u);
  // The same envelope has to open both datagrams, the login first, because it learns the client's
  // key from that frame. A fresh envelope could not open the masked message further down.
  ServerEnvelope server(_privateKey, _clientSerializer);
  const auto opened = server.Unwrap(sent[0]);
  ASSERT_TRUE(opened.RSAWrapped);
  const auto login = std::dynamic_pointer_cast<ClientAuthPacket>(opened.Message);
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->ClientPacketType, ClientPacketType::ClientAuthPacket);
  EXPECT_EQ(login->AuthType, AuthType::Device);
  // For a device login the token is the device id itself; the context's access token is not used.
  EXPECT_EQ(login->AuthToken, "device-0042");
  EXPECT_EQ(login->DeviceGuid, "device-0042");
  EXPECT_EQ(login->ClientVersion, "1.4.2");
  EXPECT_EQ(login->DeviceType, DeviceType::IOS);
  // Being connected is not reported yet. NetworkConnected waits until the server has answered the
  // login.
  EXPECT_TRUE(_events.empty());

  // The login answer sets the server id and clock offset and raises the connected event.
  auto accepted = Stamped<ServerUserAuthenticatedPacket>();
  accepted->ServerInstanceId = kPlayer;
  accepted->PlayerExists = true;
  accepted->ServerUtcTime = clock.UtcNow() + TimeSpan::FromSeconds(90);
  link->ScriptReceive(Datagram(*accepted));
  client->PollEvents();
  ASSERT_EQ(EventTypes(), std::vector{GlobalEventType::NetworkConnected});
  const auto connected = std::dynamic_pointer_cast<ConnectedEventData>(_events[0].Data);
  ASSERT_NE(connected, nullptr);
  ASSERT_NE(connected->ServerUserAuthenticatedPacket, nullptr);
  EXPECT_TRUE(connected->ServerUserAuthenticatedPacket->PlayerExists);
  EXPECT_EQ(client->ServerGuid(), kPlayer);
  EXPECT_EQ(client->ServerTimeOffset(), TimeSpan::FromSeconds(90));
  // The fixture subscribed to this packet type, so an empty list shows that the client kept the
  // answer to itself.
  EXPECT_TRUE(_observed.empty());

  // Later messages go out masked, and the server opens them with the key from the login frame.
  auto check = std::make_shared<ClientCheckCharacterNamePacket>();
  check->ClientPacketType = ClientPacketType::ClientCheckCharacterNamePacket;
  check->CharacterName = "Aldric";
  client->SendPacket(check);
  const auto next = link->TakeSent();
  ASSERT_EQ(next.size(), 1u);
  const auto plain = server.Unwrap(next[0]);
  EXPECT_FALSE(plain.RSAWrapped);
  const auto back = std::dynamic_pointer_cast<ClientCheckCharacterNamePacket>(plain.Message);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->CharacterName, "Aldric");
}

// With a provider login the client sends nothing itself: it queues a step that asks the context to
// sign in. The count of recorded sign-ins is 0 before the Frame, 1 after it, and still 1 once a
// client closed in between has had its step run.
TEST_F(SessionClientTest, ProviderLoginGoesThroughTheDispatcherAndOtherAuthTypesFail) {
  _context.Auth = AuthType::Google;
  auto link = MemoryLink::Create();
  auto client = MakeClient(link);
  client->Connect();
  client->PollEvents();
  EXPECT_TRUE(link->TakeSent().empty());  // the provider sends its own login
  EXPECT_TRUE(_context.SilentSignIns.empty());
  _engine.Frame();
  ASSERT_EQ(_context.SilentSignIns.size(), 1u);
  EXPECT_EQ(_context.SilentSignIns[0].first, AuthType::Google);
  EXPECT_EQ(_context.SilentSignIns[0].second, "access-token");

  // A client closed before the queued step runs asks nothing of the provider.
  _context.Auth = AuthType::Apple;
  client->SendAuth();
  client->Disconnect(false);
  _engine.Frame();
  EXPECT_EQ(_context.SilentSignIns.size(), 1u);

  // A new client is needed because the first one is closed. No Frame follows, so the sign-in step
  // this one queued while connecting does not run.
  auto second = Connected(MemoryLink::Create());
  _context.Auth = AuthType::Facebook;
  EXPECT_THROW(second->SendAuth(), std::logic_error);
  _context.Auth = static_cast<AuthType>(77);
  // A value outside the enum is told apart from a known but unsupported type. std::out_of_range
  // derives from std::logic_error, so this is the narrower of the two expectations.
  EXPECT_THROW(second->SendAuth(), std::out_of_range);
}

// The first four data bytes form the special reason, low byte first: {1, 0, 0, 0} reads as 1 and
// gives NetworkMaxUsers, and in {4, 0, 0, 0, 9} the fifth byte is ignored. {1, 0, 0} is too short
// to hold a reason, so the transport's own reason decides.
TEST_F(SessionClientTest, DisconnectReasonTable) {
  struct Case {
    DisconnectReason Reason;
    Bytes Data;
    // Empty means that the client closes without raising an event.
    std::optional<GlobalEventType> Event;
    // True when the event must carry the transport reason, false when its data must be null. Not
    // read for rows without an event.
    bool WithReason;
  };
  const Bytes none;
  const std::vector<Case> cases = {
      // The server's special reason wins over any transport reason.
      {DisconnectReason::RemoteConnectionClose, {1, 0, 0, 0}, GlobalEventType::NetworkMaxUsers, false},
      {DisconnectReason::Timeout, {2, 0, 0, 0}, GlobalEventType::NetworkInvalidVersion, false},
      {DisconnectReason::Reconnect, {3, 0, 0, 0}, GlobalEventType::NetworkForceReconnect, false},
      {DisconnectReason::ConnectionFailed, {4, 0, 0, 0, 9}, GlobalEventType::NetworkMultipleLogin, false},
      // Reason 0, an unknown value or too few bytes fall through to the transport reason.
      {DisconnectReason::RemoteConnectionClose, {0, 0, 0, 0}, GlobalEventType::NetworkDisconnected, true},
      {DisconnectReason::RemoteConnectionClose, {5, 0, 0, 0}, GlobalEventType::NetworkDisconnected, true},
      {DisconnectReason::RemoteConnectionClose, {1, 0, 0}, GlobalEventType::NetworkDisconnected, true},
      {DisconnectReason::ConnectionFailed, none, GlobalEventType::NetworkFailedToConnect, true},
      {DisconnectReason::HostUnreachable, none, GlobalEventType::NetworkFailedToConnect, true},
      {DisconnectReason::NetworkUnreachable, none, GlobalEventType::NetworkFailedToConnect, true},
      {DisconnectReason::ConnectionRejected, none, GlobalEventType::NetworkFailedToConnect, true},
      {DisconnectReason::InvalidProtocol, none, GlobalEventType::NetworkFailedToConnect, true},
      {DisconnectReason::UnknownHost, none, GlobalEventType::NetworkFailedToConnect, true},
      {DisconnectReason::Timeout, none, GlobalEventType::NetworkDisconnected, true},
      {DisconnectReason::RemoteConnectionClose, none, GlobalEventType::NetworkDisconnected, true},
      {DisconnectReason::DisconnectPeerCalled, none, GlobalEventType::NetworkDisconnected, true},
      {DisconnectReason::PeerNotFound, none, GlobalEventType::NetworkDisconnected, true},
      {DisconnectReason::Reconnect, none, std::nullopt, false},
      {DisconnectReason::PeerToPeerConnection, none, std::nullopt, false},
      {static_cast<DisconnectReason>(12), none, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.Reason) << " data " << c.Data.size());
    // The rows share one fixture, so the events of the previous row are dropped. Each row also
    // needs its own link and client, since a closed client raises nothing more.
    _events.clear();
    auto link = MemoryLink::Create();
    auto client = Connected(link);
    link->ScriptDisconnect(c.Reason, c.Data, 104);
    client->PollEvents();
    if (!c.Event) {
      EXPECT_TRUE(_events.empty());
    } else {
      ASSERT_EQ(_events.size(), 1u);
      EXPECT_EQ(_events[0].Type, *c.Event);
      // A connection that could not be made names the server it was made to.
      EXPECT_EQ(_engine.log().Contains("Could not connect to the game server at 10.1.2.3:7777"),
                *c.Event == GlobalEventType::NetworkFailedToConnect);
      // One lost while its login waits for an answer names it too.
      EXPECT_EQ(
          _engine.log().Contains("The game server at 10.1.2.3:7777 went away before answering the login: "),
          *c.Event == GlobalEventType::NetworkDisconnected);
      // The log is shared too. Without this, the line left by the UnknownHost row would still be
      // found in the Timeout row after it, which expects no such line.
      _engine.log().Clear();
      if (c.WithReason) {
        // The transport's enum value is passed on unchanged as the number in the event data.
        EXPECT_EQ(_events[0].Reason(), static_cast<std::int32_t>(c.Reason));
      } else {
        EXPECT_EQ(_events[0].Data, nullptr);
      }
    }
    // Closed: its timer is gone, and nothing it is told later raises anything.
    EXPECT_TRUE(client->IsClosed());
    EXPECT_FALSE(client->HasIdleTimer());
    // Holds 0 or 1, depending on the row. Neither a late transport disconnect nor a local
    // Disconnect(true), which raises an event on an open client, may add to it.
    const std::size_t raised = _events.size();
    link->ScriptDisconnect(DisconnectReason::Timeout);
    client->PollEvents();
    client->Disconnect(true);
    EXPECT_EQ(_events.size(), raised);
  }
}

// Covers the two ends a client can reach without word from the server. Both events are raised
// inside the call, so neither half polls after it.
TEST_F(SessionClientTest, LocalDisconnectAndFailedStart) {
  auto link = MemoryLink::Create();
  auto client = Connected(link);
  client->Disconnect(true);
  ASSERT_EQ(EventTypes(), std::vector{GlobalEventType::NetworkDisconnected});
  // The idle tests expect the same number, so a disconnect made by the timer looks like one made
  // by the caller.
  EXPECT_EQ(_events[0].Reason(), 5);
  EXPECT_FALSE(client->HasIdleTimer());
  // The client is already closed, so the second call must not report the loss again.
  client->Disconnect(true);
  EXPECT_EQ(_events.size(), 1u);

  _events.clear();
  auto refusing = MemoryLink::Create();
  refusing->FailStart = true;
  auto unstarted = MakeClient(refusing);
  unstarted->Connect();
  ASSERT_EQ(EventTypes(), std::vector{GlobalEventType::NetworkFailedToConnect});
  EXPECT_EQ(_events[0].Reason(), 0);
  // The transport failed to start, so it must not have been asked to connect either.
  EXPECT_EQ(refusing->ConnectCount(), 0u);
}

// Everything is queued first and handled by a single PollEvents, so the order of the events is the
// order of the script. Neither the version rejection nor the network error closes the client, and
// the unreadable bytes do not stop the messages behind them.
TEST_F(SessionClientTest, RoutesTheLoginAnswerAndVersionRejectionAroundTheObserver) {
  auto link = MemoryLink::Create();
  auto client = Connected(link);

  auto nameResult = Stamped<ServerCheckCharacterNameResultPacket>();
  nameResult->ServerInstanceId = kOther;
  nameResult->NameExists = true;
  link->ScriptReceive(Datagram(*Stamped<ServerInvalidVersionPacket>()));
  link->ScriptReceive(Datagram(*nameResult));
  link->ScriptReceiveWithoutData();
  link->ScriptReceive(Bytes{0xFF, 0xFF, 0xFF});  // no server message
  link->ScriptReceive(Datagram(*Stamped<ServerUserAuthenticatedPacket>()));
  link->ScriptError(111);
  link->ScriptConnectionRequest();
  link->ScriptReceiveUnconnected(Bytes{1});
  client->PollEvents();

  EXPECT_EQ(EventTypes(), (std::vector{GlobalEventType::NetworkInvalidVersion,
                                       GlobalEventType::NetworkConnected, GlobalEventType::NetworkError}));
  // Three server packets were readable, but just the name result goes to the observer; the client
  // turns the other two into events.
  ASSERT_EQ(_observed.size(), 1u);
  const auto routed = std::dynamic_pointer_cast<ServerCheckCharacterNameResultPacket>(_observed[0]);
  ASSERT_NE(routed, nullptr);
  EXPECT_TRUE(routed->NameExists);
  EXPECT_EQ(routed->ServerInstanceId, kOther);
  const auto& log = _engine.log();
  EXPECT_TRUE(log.Contains("Unhandled Message Type Received"));
  EXPECT_TRUE(log.Contains("Network Error: 111"));
  EXPECT_TRUE(log.Contains("Unexpected OnConnectionRequest"));
  EXPECT_TRUE(log.Contains("Unexpected OnNetworkReceiveUnconnected"));
}

// The same bytes are received twice, once before and once after the local player exists. The id is
// therefore filled in on receipt, from the context's state at that moment, and an id the server
// did set is left alone.
TEST_F(SessionClientTest, EmptyInstanceIdBecomesTheLocalPlayersOnceItExists) {
  auto link = MemoryLink::Create();
  auto client = Connected(link);
  const Bytes unaddressed = Datagram(*Stamped<ServerCheckCharacterNameResultPacket>());

  link->ScriptReceive(unaddressed);
  // This poll has to come before LocalPlayer is set; otherwise both copies would be handled with a
  // player present and the first case would be lost.
  client->PollEvents();
  _context.LocalPlayer = kPlayer;
  link->ScriptReceive(unaddressed);
  auto addressed = Stamped<ServerCheckCharacterNameResultPacket>();
  addressed->ServerInstanceId = kOther;
  link->ScriptReceive(Datagram(*addressed));
  client->PollEvents();

  ASSERT_EQ(_observed.size(), 3u);
  EXPECT_TRUE(_observed[0]->ServerInstanceId.IsEmpty());
  EXPECT_EQ(_observed[1]->ServerInstanceId, kPlayer);
  EXPECT_EQ(_observed[2]->ServerInstanceId, kOther);
}

TEST_F(SessionClientTest, AFailingHandlerIsSkippedAndMessagesAfterADisconnectAreDropped) {
  auto link = MemoryLink::Create();
  auto client = Connected(link);
  int calls = 0;
  PacketObserver::Instance().GenericObserver().Subscribe<ServerCheckCharacterNameResultPacket>(
      PacketAction([&](const std::shared_ptr<ServerPacket>&) {
        // The exception must be caught for the single message. If it left PollEvents, the three
        // messages behind it would not be handled in this poll.
        if (++calls == 1) throw std::runtime_error("handler failed");
        // Closes the client from inside its own PollEvents, so the client has to look at its state
        // again before it hands out the next message. The false argument keeps the disconnect from
        // raising an event, which the empty _events confirms.
        if (calls == 3) client->Disconnect(false);
      }));
  const Bytes message = Datagram(*Stamped<ServerCheckCharacterNameResultPacket>());
  for (int i = 0; i < 4; ++i) link->ScriptReceive(message);

  client->PollEvents();  // the first fails and is logged; the third disconnects, so the fourth never arrives
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(_engine.log().Contains("handler failed"));
  // Polling again shows that the fourth message was dropped and not merely held back.
  client->PollEvents();
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(_events.empty());
}

TEST_F(SessionClientTest, SendWhileNotConnectedIsDroppedAndLogged) {
  auto link = MemoryLink::Create();
  // Holds the connection attempt open, which makes the state between Connect and the accepted
  // connection testable.
  link->AutoAccept = false;
  auto client = MakeClient(link);
  auto check = std::make_shared<ClientCheckCharacterNamePacket>();
  check->ClientPacketType = ClientPacketType::ClientCheckCharacterNamePacket;
  client->SendPacket(check);  // before Connect
  client->Connect();
  client->PollEvents();
  client->SendPacket(check);  // connecting
  EXPECT_TRUE(link->TakeSent().empty());
  // One warning for each dropped send, the one before Connect and the one while connecting. Such a
  // send counts as a warning, not as an error.
  EXPECT_EQ(_engine.log().Count(engine::LogType::Warning), 2);
  EXPECT_EQ(_engine.log().Count(engine::LogType::Error), 0);

  link->AcceptConnect();
  client->PollEvents();
  // Exactly one datagram: the two packets refused earlier were not kept for sending after the
  // connection.
  EXPECT_EQ(link->TakeSent().size(), 1u);  // the login
  client->SendPacket(check);
  EXPECT_EQ(link->TakeSent().size(), 1u);
  client->Disconnect(false);
  client->SendPacket(check);
  EXPECT_TRUE(link->TakeSent().empty());
}

// Here the far end of the link is a server transport instead of a script, so login, wrapped answer
// and close reason pass through both sides.
TEST_F(SessionClientTest, TalksToTheInMemoryServerEnd) {
  auto link = MemoryLink::Create();
  auto server = link->Server();
  ASSERT_TRUE(server->Start("127.0.0.1", 7777));
  ServerEnvelope envelope(_privateKey, _clientSerializer);
  auto client = MakeClient(link);
  client->Connect();
  client->PollEvents();

  std::shared_ptr<ClientAuthPacket> login;
  bool peerConnected = false;
  // One PollEvents connects the client and sends its login, so this single server poll must find
  // both the new peer and the datagram.
  for (auto& e : server->Poll(0)) {
    if (e.Kind == ServerEvent::EventKind::PeerConnected) peerConnected = true;
    if (e.Kind == ServerEvent::EventKind::Received) {
      // A message of another type turns into null here and is caught by the assertion after the
      // loop.
      login = std::dynamic_pointer_cast<ClientAuthPacket>(envelope.Unwrap(e.Data).Message);
    }
  }
  EXPECT_TRUE(peerConnected);
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->DeviceGuid, "device-0042");

  ASSERT_TRUE(server->Send(
      MemoryServerTransport::ClientPeer,
      ServerEnvelope::Wrap(*Stamped<ServerCheckCharacterNameResultPacket>(), _serverSerializer)));
  // Closed before the client has polled again. The message sent just before must still arrive,
  // ahead of the disconnect, and the reason given here must come out as NetworkMaxUsers.
  server->Close(MemoryServerTransport::ClientPeer,
                static_cast<std::int32_t>(SpecialDisconnectReason::MaxPlayersOnline));
  // The peer is gone for the server at once, even though the client has not yet noticed.
  EXPECT_FALSE(server->Send(MemoryServerTransport::ClientPeer, Bytes{1}));
  client->PollEvents();
  EXPECT_EQ(_observed.size(), 1u);
  EXPECT_EQ(EventTypes(), std::vector{GlobalEventType::NetworkMaxUsers});
}

// Adds simulated time to the session fixture. The idle interval these tests assume is 10 minutes.
class IdleTimeoutTest : public SessionClientTest {
 protected:
  static constexpr double kMinute = 60000;

  // Moves the timers first, then runs a frame, because an idle disconnect is queued by the timer
  // and carried out in the frame. The login deadline follows AdvanceRealTime instead, which is why
  // the idle tests can skip many minutes with an unanswered login and stay connected.
  void Advance(double ms) {
    _engine.timers().AdvanceMs(ms);
    _engine.Frame();
  }
  // A session in the world: its login has been answered (an unanswered one fails after its time-out).
  void AnswerLogin(const std::shared_ptr<MemoryLink>& link, UdpNetworkingClient& client) {
    link->ScriptReceive(Datagram(*Stamped<ServerUserAuthenticatedPacket>()));
    client.PollEvents();
    // Drops the NetworkConnected event, so that the test starts from an empty list.
    _events.clear();
  }
};

// Counts the timer's firings before handing them to the client.
class CountingClient : public UdpNetworkingClient {
 public:
  using UdpNetworkingClient::UdpNetworkingClient;
  // The base call has to stay: it re-arms the timer or queues the disconnect, and without it there
  // would be no second firing to count.
  void OnIdleTimeout(const engine::ElapsedArgs& state) override {
    ++Firings;
    UdpNetworkingClient::OnIdleTimeout(state);
  }
  // Atomic, so the count may be raised on a timer's thread while the test reads it on its own.
  std::atomic<int> Firings{0};
};

// A server that takes the connection but leaves the login unanswered: after the connection's time-out
// the login fails as a connection that could not be made, naming the server; an answered one stays.
TEST_F(IdleTimeoutTest, ALoginWithoutAnswerFailsAfterTheDisconnectTimeOut) {
  // Taken from the default settings, in seconds. The log text checked below says 30 s, so a
  // changed default needs a change there as well.
  const double timeoutSeconds = TransportSettings{}.DisconnectTimeoutMs / 1000.0;
  auto silentLink = MemoryLink::Create();
  auto silent = Connected(silentLink);
  // Stops at 29.9 s, just short of the deadline; the next step of 0.2 s brings the total to 30.1
  // s.
  _engine.AdvanceRealTime(timeoutSeconds - 0.1);
  silent->PollEvents();
  EXPECT_TRUE(_events.empty());
  EXPECT_FALSE(silent->IsClosed());
  _engine.AdvanceRealTime(0.2);
  silent->PollEvents();
  ASSERT_EQ(EventTypes(), std::vector{GlobalEventType::NetworkFailedToConnect});
  // The reason is Timeout, yet the event is NetworkFailedToConnect. A time-out reported by the
  // transport raises NetworkDisconnected instead, as the reason table shows.
  EXPECT_EQ(_events[0].Reason(), static_cast<std::int32_t>(DisconnectReason::Timeout));
  EXPECT_TRUE(silent->IsClosed());
  EXPECT_TRUE(_engine.log().Contains("The game server at 10.1.2.3:7777 did not answer the login within 30 s"));
  silent->PollEvents();
  EXPECT_EQ(_events.size(), 1u) << "a closed client raises nothing more";
  // Asked to connect again, the closed client fails at once: whoever asked hears of it.
  silent->Connect();
  // The second event is there without another poll, so it was raised inside Connect.
  ASSERT_EQ(EventTypes(),
            (std::vector{GlobalEventType::NetworkFailedToConnect, GlobalEventType::NetworkFailedToConnect}));
  EXPECT_EQ(_events[1].Reason(), static_cast<std::int32_t>(DisconnectReason::ConnectionFailed));
  EXPECT_TRUE(_engine.log().Contains("A closed session client cannot connect again"));

  _events.clear();
  auto answeredLink = MemoryLink::Create();
  auto answered = Connected(answeredLink);
  AnswerLogin(answeredLink, *answered);
  // Twice the time-out, 60 s in all, so a deadline that survived the answer would show.
  _engine.AdvanceRealTime(2 * timeoutSeconds);
  answered->PollEvents();
  EXPECT_TRUE(_events.empty());
  EXPECT_FALSE(answered->IsClosed());
}

TEST_F(IdleTimeoutTest, SendsAndReceivesMoveTheDeadline) {
  auto link = MemoryLink::Create();
  UdpNetworkingClient::Options options;
  options.Context = &_context;
  options.TransportFactory = link->ClientFactory();
  // Built with make_shared because Create returns a plain UdpNetworkingClient, whose firings could
  // not be counted.
  auto client =
      std::make_shared<CountingClient>("10.1.2.3", 7777, Logger::Instance(), PacketObserver::Instance(),
                                       "1.4.2", _clientSerializer, _serverSerializer, std::move(options));
  client->Connect();
  client->PollEvents();  // armed: 10 minutes from now
  Advance(6 * kMinute);
  link->ScriptReceive(Datagram(*Stamped<ServerCheckCharacterNameResultPacket>()));
  client->PollEvents();  // now due at 16 minutes
  // The simulated time is now 12 minutes. Had the receive at 6 minutes not moved the deadline, the
  // timer would have fired at 10.
  Advance(6 * kMinute);
  EXPECT_EQ(client->Firings, 0);
  auto check = std::make_shared<ClientCheckCharacterNamePacket>();
  check->ClientPacketType = ClientPacketType::ClientCheckCharacterNamePacket;
  client->SendPacket(check);  // now due at 22 minutes
  // Reaches 21 minutes, past the deadline of 16 that the receive had set, so a firing here would
  // mean that the send did not count.
  Advance(9 * kMinute);
  EXPECT_EQ(client->Firings, 0);
  Advance(1 * kMinute);
  EXPECT_EQ(client->Firings, 1);  // in the foreground: it re-armed itself
  // The firing at 22 minutes set the next one for 32, which this step reaches exactly.
  Advance(10 * kMinute);
  EXPECT_EQ(client->Firings, 2);
  EXPECT_TRUE(_events.empty());
}

// In minutes: the timer fires at 10 and is set for 20, the receive at 15 moves it to 25, and going
// idle at 23 moves it to 33. Nothing happens at 32 and the client disconnects at 33, so neither
// the 20 nor the 25 was still in force.
TEST_F(IdleTimeoutTest, ForegroundOnlyReArmsAndGoingIdleArmsAFreshInterval) {
  auto link = MemoryLink::Create();
  auto client = Connected(link);
  Advance(10 * kMinute);  // fires while in the foreground: re-arms only
  EXPECT_TRUE(_events.empty());

  Advance(5 * kMinute);
  link->ScriptReceive(Datagram(*Stamped<ServerCheckCharacterNameResultPacket>()));
  client->PollEvents();
  Advance(8 * kMinute);
  client->SetIdleState(true);  // arms a fresh 10 minutes
  Advance(9 * kMinute);
  EXPECT_TRUE(_events.empty());
  Advance(1 * kMinute);
  ASSERT_EQ(EventTypes(), std::vector{GlobalEventType::NetworkDisconnected});
  EXPECT_EQ(_events[0].Reason(), 5);
  EXPECT_TRUE(client->IsClosed());
}

// Going idle at 0 sets the deadline to 10 minutes. The receive and the send at 5 would move it to
// 15 for a client in the foreground; here it must still strike at 10.
TEST_F(IdleTimeoutTest, WhileIdleNothingReArmsAndComingBackCancels) {
  auto link = MemoryLink::Create();
  auto client = Connected(link);
  client->SetIdleState(true);
  Advance(5 * kMinute);
  link->ScriptReceive(Datagram(*Stamped<ServerCheckCharacterNameResultPacket>()));
  client->PollEvents();  // received while idle: the deadline stays
  auto check = std::make_shared<ClientCheckCharacterNamePacket>();
  check->ClientPacketType = ClientPacketType::ClientCheckCharacterNamePacket;
  client->SendPacket(check);
  // The disconnect is queued by the worker and runs in the next drain, not before.
  _engine.timers().AdvanceMs(5 * kMinute);
  EXPECT_TRUE(_events.empty());
  _engine.Frame();
  ASSERT_EQ(EventTypes(), std::vector{GlobalEventType::NetworkDisconnected});

  _events.clear();
  auto back = Connected(MemoryLink::Create());
  back->SetIdleState(true);
  Advance(3 * kMinute);
  // The timer armed on going idle is left to run. What counts is the state at the moment it fires,
  // so coming back after 3 minutes is enough to prevent the disconnect at 10.
  back->SetIdleState(false);
  Advance(7 * kMinute);  // fires, finds the app in the foreground: re-arms
  Advance(10 * kMinute);
  EXPECT_TRUE(_events.empty());
  EXPECT_FALSE(back->IsClosed());
}

TEST_F(IdleTimeoutTest, AStaleClientsTimerNeverTouchesTheNewSession) {
  // An old client whose disconnect was already queued when it was replaced.
  auto old = Connected(MemoryLink::Create());
  old->SetIdleState(true);
  _engine.timers().AdvanceMs(10 * kMinute);  // queued, not yet run
  // The queued disconnect still runs in the next frame but finds its client closed. It must
  // neither raise an event nor reach the client that has taken over.
  old->Disconnect(false);
  auto link = MemoryLink::Create();
  auto current = Connected(link);
  _engine.Frame();
  EXPECT_TRUE(_events.empty());
  EXPECT_FALSE(current->IsClosed());

  // An old client that is replaced while idle, then dropped altogether.
  auto idle = Connected(MemoryLink::Create());
  idle->SetIdleState(true);
  idle->Disconnect(false);
  // Expires just if the test held the last strong reference. A timer or queued step that owned the
  // client would keep it alive here.
  std::weak_ptr<UdpNetworkingClient> gone = idle;
  idle.reset();
  EXPECT_TRUE(gone.expired());
  // Far beyond the 10 minutes the dropped client had been given. The current client is in the
  // foreground, so its own timer just re-arms.
  Advance(20 * kMinute);
  EXPECT_TRUE(_events.empty());
  EXPECT_FALSE(current->IsClosed());
  // A client that merely looks open would not be enough: it must still deliver a message.
  link->ScriptReceive(Datagram(*Stamped<ServerCheckCharacterNameResultPacket>()));
  current->PollEvents();
  EXPECT_EQ(_observed.size(), 1u);
}

// The same client over ENet loopback against the server transport and server envelope.
class SessionOverEnetTest : public SessionClientTest {
 protected:
  // Sets no TransportFactory, so the client makes its own transport. The connect time-out of 10 s
  // is shorter than Pump's limit of 20 s, so a failed attempt shows up as an event before Pump
  // gives up.
  std::shared_ptr<UdpNetworkingClient> MakeEnetClient(std::uint16_t port) {
    UdpNetworkingClient::Options options;
    options.Context = &_context;
    options.Settings.ConnectTimeoutMs = 10000;  // a loaded machine may take seconds to answer
    return UdpNetworkingClient::Create("127.0.0.1", port, Logger::Instance(), PacketObserver::Instance(),
                                       "1.4.2", _clientSerializer, _serverSerializer, std::move(options));
  }

  // Polls both ends in turn on one thread until done holds, and returns false if it still does not
  // after about 20 s. Server events are taken off even when onServer is empty, so a message the
  // test wants to see must be awaited with a handler in place.
  bool Pump(UdpNetworkingClient& client, EnetServerTransport& server, const std::function<bool()>& done,
            const std::function<void(ServerEvent&)>& onServer = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      client.PollEvents();
      for (auto& e : server.Poll(1)) {
        if (onServer) onServer(e);
      }
      if (done()) return true;
    }
    return done();
  }
};

TEST_F(SessionOverEnetTest, LogsInAndIsForcedToReconnect) {
  ServerTransportSettings settings;
  settings.ConnectionKey = ConnectionKeySettings::ConnectionKey();
  EnetServerTransport server(settings);
  // Port 0 lets the system pick a free one, so the test cannot collide with a port already in use.
  // Port() tells which it was, and the client is made after that.
  ASSERT_TRUE(server.Start("127.0.0.1", 0));
  ServerEnvelope envelope(_privateKey, _clientSerializer);

  auto client = MakeEnetClient(server.Port());
  client->Connect();
  std::shared_ptr<ClientAuthPacket> login;
  PeerId peer = 0;
  ASSERT_TRUE(Pump(
      *client, server, [&] { return login != nullptr; },
      [&](ServerEvent& e) {
        // The peer id is known from this event alone, and the test needs it later to send and to
        // close.
        if (e.Kind == ServerEvent::EventKind::PeerConnected) peer = e.Peer;
        if (e.Kind == ServerEvent::EventKind::Received) {
          login = std::dynamic_pointer_cast<ClientAuthPacket>(envelope.Unwrap(e.Data).Message);
        }
      }));
  EXPECT_EQ(login->AuthToken, "device-0042");

  auto accepted = Stamped<ServerUserAuthenticatedPacket>();
  accepted->ServerInstanceId = kPlayer;
  // Stamped from the running clock, so this test checks the server id and leaves the offset to the
  // test with the fixed clock.
  accepted->ServerUtcTime = DateTime::UtcNow();
  ASSERT_TRUE(server.Send(peer, ServerEnvelope::Wrap(*accepted, _serverSerializer)));
  ASSERT_TRUE(Pump(*client, server, [&] { return !_events.empty(); }));
  EXPECT_EQ(EventTypes(), std::vector{GlobalEventType::NetworkConnected});
  EXPECT_EQ(client->ServerGuid(), kPlayer);

  // A plain message after the login: the server unmasks it with the key the login frame carried.
  auto check = std::make_shared<ClientCheckCharacterNamePacket>();
  check->ClientPacketType = ClientPacketType::ClientCheckCharacterNamePacket;
  check->CharacterName = "Aldric";
  client->SendPacket(check);
  std::shared_ptr<ClientCheckCharacterNamePacket> opened;
  ASSERT_TRUE(Pump(
      *client, server, [&] { return opened != nullptr; },
      [&](ServerEvent& e) {
        if (e.Kind == ServerEvent::EventKind::Received) {
          opened = std::dynamic_pointer_cast<ClientCheckCharacterNamePacket>(envelope.Unwrap(e.Data).Message);
        }
      }));
  EXPECT_EQ(opened->CharacterName, "Aldric");

  server.Close(peer, static_cast<std::int32_t>(SpecialDisconnectReason::ForceReconnect));
  // Waits for two events because NetworkConnected is still the first in the list.
  ASSERT_TRUE(Pump(*client, server, [&] { return _events.size() == 2; }));
  EXPECT_EQ(_events[1].Type, GlobalEventType::NetworkForceReconnect);
  EXPECT_TRUE(client->IsClosed());
}

// A game server that goes away while the login waits for its answer is named on the log, whichever way
// it goes: it closes the connection, it stops, or it falls silent (then the transport's time-out or the
// login's own, whichever comes first, names it). The dialog only says that the connection is lost.
TEST_F(SessionOverEnetTest, AServerLostDuringTheLoginIsNamed) {
  enum class Loss { Closed, Stopped, Silent };
  for (const Loss loss : {Loss::Closed, Loss::Stopped, Loss::Silent}) {
    SCOPED_TRACE(static_cast<int>(loss));
    _events.clear();
    _engine.log().Clear();
    ServerTransportSettings settings;
    settings.ConnectionKey = ConnectionKeySettings::ConnectionKey();
    auto server = std::make_unique<EnetServerTransport>(settings);
    ASSERT_TRUE(server->Start("127.0.0.1", 0));
    // Read now because the Stopped case destroys the server before the log text with the port is
    // built.
    const int port = server->Port();
    UdpNetworkingClient::Options options;
    options.Context = &_context;
    options.Settings.ConnectTimeoutMs = 10000;
    // Only the silent server is waited out; the others end the attempt themselves.
    options.Settings.DisconnectTimeoutMs = loss == Loss::Silent ? 1500 : 600000;
    auto client = UdpNetworkingClient::Create("127.0.0.1", static_cast<std::uint16_t>(port),
                                              Logger::Instance(), PacketObserver::Instance(), "1.4.2",
                                              _clientSerializer, _serverSerializer, std::move(options));
    client->Connect();
    PeerId peer = 0;
    bool loginArrived = false;
    // The server must hold the login before it is lost; otherwise the test would cover a failed
    // connection attempt. The login is not opened, since its arrival is all that counts.
    ASSERT_TRUE(Pump(
        *client, *server, [&] { return loginArrived; },
        [&](ServerEvent& e) {
          if (e.Kind == ServerEvent::EventKind::PeerConnected) peer = e.Peer;
          if (e.Kind == ServerEvent::EventKind::Received) loginArrived = true;
        }));
    if (loss == Loss::Closed) {
      // Reason 0 is no special reason, so the transport's reason decides and the event is
      // NetworkDisconnected.
      server->Close(peer, 0);
      ASSERT_TRUE(Pump(*client, *server, [&] { return !_events.empty(); }));
    } else {
      // Stopped: gone with a word; silent: still there, never polled again, so nothing is acknowledged.
      if (loss == Loss::Stopped) server.reset();
      // Pump cannot be used here. In the Stopped case there is no server left to pass to it, and
      // in the Silent case it would poll the server and so let it answer the transport.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
      while (_events.empty() && std::chrono::steady_clock::now() < until) client->PollEvents();
      ASSERT_FALSE(_events.empty());
    }
    ASSERT_EQ(_events.size(), 1u);
    const std::string at = "The game server at 127.0.0.1:" + std::to_string(port);
    // Both time-outs are 1.5 s in the silent case and either may strike first, so both outcomes
    // are accepted, each with its own log text. A server that was closed or stopped must give
    // NetworkDisconnected.
    if (loss == Loss::Silent && _events[0].Type == GlobalEventType::NetworkFailedToConnect) {
      EXPECT_TRUE(_engine.log().Contains(at + " did not answer the login within 1.5 s"));
    } else {
      EXPECT_EQ(_events[0].Type, GlobalEventType::NetworkDisconnected);
      EXPECT_TRUE(_engine.log().Contains(at + " went away before answering the login: ")) << at;
    }
  }
}

TEST_F(SessionOverEnetTest, AWrongKeyFailsToConnect) {
  ServerTransportSettings settings;
  // Made from another identifier than the one SetUp gives the client, so the two keys differ.
  settings.ConnectionKey = CreateMD5("org.example.other");
  EnetServerTransport server(settings);
  ASSERT_TRUE(server.Start("127.0.0.1", 0));
  auto client = MakeEnetClient(server.Port());
  client->Connect();
  ASSERT_TRUE(Pump(*client, server, [&] { return !_events.empty(); }));
  EXPECT_EQ(EventTypes(), std::vector{GlobalEventType::NetworkFailedToConnect});
  // The reason separates a refusal by the server from an attempt that merely timed out.
  EXPECT_EQ(_events[0].Reason(), static_cast<std::int32_t>(DisconnectReason::ConnectionRejected));
}

}  // namespace
}  // namespace varnhold
