/*
 * Runs one channel of the game on a UDP transport: a single server thread applies queued commands,
 * ticks the world, polls the network and answers client messages. Calls from other threads either
 * set a value under _mutex, read at the next login, spawn or request, or queue a command for the
 * next tick, so sessions and world need no lock of their own. A datagram is charged to its
 * client's budget, opened (RSA frames on a worker pool), recorded, then dispatched. A connection
 * moves from login to spawn to loading complete, and until that last step world messages for it
 * are held back. World callbacks write a player's progress back to the account store.
 */
#include "sandbox/game_server.h"

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <thread>

#include "net/connection_key.h"
#include "net/enet_transport.h"
#include "net/server_envelope.h"
#include "protocol/client/client_packet_serializer.h"
#include "protocol/client/general_serializer.h"
#include "protocol/server/server_packet_serializer.h"
#include "sandbox/game_server_session.h"
#include "sandbox/log_line.h"
#include "sandbox/ordered_work_pool.h"
#include "sandbox/sandbox_crypto.h"
#include "sandbox/sandbox_quests.h"
#include "sandbox/sandbox_tasks.h"
#include "sandbox/sandbox_world.h"
#include "shared/packets/client/account_packets.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/server/account_packets.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/server/info_packets.h"
#include "shared/packets/server/merchant_packets.h"
#include "shared/packets/server/work_packets.h"
#include "shared/packets/special_disconnect_reason.h"
#include "shared/text/enum_traits.h"
#include "shared/text/text_utils.h"

namespace varnhold {
namespace {

// Bounds the wait in each poll and the sleep while frozen, so a queued command or a due answer is
// normally noticed within about 15 ms.
constexpr std::int32_t kCommandIntervalMs = 15;
// What one client may send while its RSA frame is being opened; an honest client waits for the answer.
constexpr std::size_t kMostHeldDatagrams = 256;
// The time a tick spends on players entering the world (each is sent its map's players, and they it);
// those beyond it enter at the next tick, so that a crowd entering at once holds nobody up.
constexpr std::chrono::milliseconds kEnteringPerTick(4);

}  // namespace

// The callbacks handed to the world and the logs capture this, so the server must stay at one
// address for as long as they exist. The world is built first among the game parts because the
// keepers below are registered on it.
GameServer::GameServer(GameServerOptions options, AccountStore& accounts)
    : _options(std::move(options)),
      _accounts(accounts),
      _clientSerializer(std::make_unique<ClientPacketSerializer>()),
      _serverSerializer(std::make_unique<ServerPacketSerializer>()) {
  if (_options.ConnectionKey.empty()) _options.ConnectionKey = ConnectionKeySettings::ConnectionKey();
  // A caller can pass one social object to several servers; without one, this server gets its own.
  // Either way the pointer is set from here on.
  if (!_options.Social) _options.Social = std::make_shared<SandboxSocial>();
  _privateKey = ServerEnvelope::LoadPrivateKey(_options.RsaPrivateKeyPem);
  _identities = std::make_unique<TestIdentityProvider>(_options.RsaPrivateKeyPem);
  // Refused connections go through a log of their own, which Run flushes when due and Stop flushes
  // at the end, so its last entries still reach Log.
  _turnedAwayLog = std::make_unique<RefusalLog>([this](const std::string& line) { Log(line); });
  _world = std::make_unique<GameWorld>(
      _options.Maps, _options.WorldClock ? *_options.WorldClock : _systemClock,
      [this](std::uint32_t peer, ServerPacket& message) { Send(peer, message); },
      [this](std::uint32_t peer, std::int32_t mapId, TilePosition tile) { KeepTile(peer, mapId, tile); });
  // A message for many peers goes through SendAll, which serializes it once, where the callback
  // given to the constructor serializes it for a single peer.
  _world->SetMulticast(
      [this](const std::vector<std::uint32_t>& peers, ServerPacket& message) { SendAll(peers, message); });
  _quests = std::make_unique<SandboxQuests>(_options.Quests);
  _taskBoards = std::make_unique<SandboxTaskBoards>(_options.Maps, _options.Items);
  // One kill can advance both a quest and a task, so both counters are told of it.
  _world->SetKillKeeper([this](std::uint32_t peer, std::int32_t npcId) {
    CountQuestKill(peer, npcId);
    CountTaskKill(peer, npcId);
  });
  _world->SetCollectKeeper(
      [this](std::uint32_t peer, std::int32_t staticObjectId) { CountQuestCollect(peer, staticObjectId); });
  _world->SetSkillKeeper(
      [this](std::uint32_t peer, const std::vector<Skill>& skills) { KeepSkills(peer, skills); });
  _world->SetCombatKeeper([this](std::uint32_t peer, const CombatSettings& settings,
                                 const std::vector<std::shared_ptr<EquipmentInventorySlot>>& equipment) {
    KeepCombat(peer, settings, equipment);
  });
  _world->SetItems(_options.Items);
  // Unlike the keepers that only record, this one and the price and item takers below return a
  // result to the world, which therefore gets its answer within the same call.
  _world->SetYieldKeeper(
      [this](std::uint32_t peer, const InventorySlot& yield) { return KeepYield(peer, yield); });
  _world->SetLootKeeper([this](std::uint32_t killer, std::int32_t packId, std::int32_t mapId,
                               std::int32_t configId,
                               TilePosition tile) { DropChest(killer, packId, mapId, configId, tile); });
  _world->SetPriceTaker([this](std::uint32_t peer, std::int32_t itemId, std::int32_t count) {
    return TakeWorkerPrice(peer, itemId, count);
  });
  _world->SetItemTaker([this](std::uint32_t peer, const std::vector<InventorySlot>& items) {
    return TakeJobItems(peer, items);
  });
  _world->SetTriggerKeeper([this](std::uint32_t, const Guid& trigger) {
    std::lock_guard lock(_mutex);
    // Keeps the newest 256 activations: the 257th pushes out the oldest, so the record stays
    // bounded however long the server runs.
    _activatedTriggers.push_back(trigger);
    while (_activatedTriggers.size() > 256) _activatedTriggers.pop_front();
  });
  // The maps' loading problems are logged once, here, and do not prevent construction.
  if (_options.Maps)
    for (const std::string& problem : _options.Maps->Problems) Log(problem);
}

// The thread has to be joined before the members it uses are destroyed. Stop returns at once when
// the server was never started or is already stopped.
GameServer::~GameServer() { Stop(); }

// Opens the port and then launches the server thread; a call while running does nothing. A port
// that cannot be opened throws with _running still false, so Start can be tried again.
void GameServer::Start() {
  if (_running) return;
  ServerTransportSettings settings;
  settings.ConnectionKey = _options.ConnectionKey;
  // At least one peer is allowed, even with MaxPlayers at 0.
  settings.MaxPeers = std::max<std::size_t>(_options.MaxPlayers, 1);
  // Told on the server's thread, within its poll.
  settings.TurnedAway = [this](const std::string& address, const std::string& cause) {
    ++_turnedAway;
    _turnedAwayLog->Note(address, cause);
  };
  // The transport stays local until it listens, so a failed start leaves _transport as it was and
  // the half-started one is destroyed by the throw.
  auto transport = std::make_unique<EnetServerTransport>(settings);
  if (!transport->Start(_options.BindAddress, _options.Port)) {
    throw std::runtime_error("The game server cannot listen on UDP " + _options.BindAddress + ":" +
                             std::to_string(_options.Port) + ": " + transport->StartError());
  }
  // Channel() publishes the port the transport reports, not the one that was requested.
  _port = transport->Port();
  _transport = std::move(transport);
  // Without a configured count, half the hardware threads are used, within 1 to 4: 6 threads give
  // 3 workers, 16 give 4. The standard library may report 0 threads when it does not know, which
  // the lower bound turns into 1.
  const std::size_t workers = _options.LoginWorkers
                                  ? _options.LoginWorkers
                                  : std::clamp<std::size_t>(std::thread::hardware_concurrency() / 2, 1, 4);
  _frameOpeners = std::make_unique<OrderedWorkPool>(workers);
  // Everything Run uses has to exist by now, and _running has to be true before the thread starts,
  // or its loop would end at once.
  _running = true;
  _thread = std::thread([this] { Run(); });
  Log("Game server channel " + std::to_string(_options.Channel.ChannelId) + " on " + _options.BindAddress +
      ":" + std::to_string(_port));
}

// Ends the server thread first and then clears what it owned, which needs no lock once the thread
// is joined. The exchange lets just one caller do the work. It must be called from another thread
// than the server's own, since a thread cannot join itself; a log sink, for example, must not call
// it.
void GameServer::Stop() {
  if (!_running.exchange(false)) return;
  if (_thread.joinable()) _thread.join();
  // Frames still being opened belong to connections that end here.
  _frameOpeners.reset();
  _turnedAwayLog->Flush();
  _transport->Stop();
  // Players leave the social state while their sessions still exist, because LeaveSocial needs the
  // session that the next line destroys.
  for (auto& [peer, session] : _sessions) LeaveSocial(*session);
  _sessions.clear();
  _waitingToEnter.clear();
  _online = 0;
  // The connected count is read by other threads under this lock, so it is reset under it as well.
  std::lock_guard lock(_mutex);
  _connected = 0;
}

// The configured channel with its live values filled in: the bind address, the listening port and
// the number of spawned players. HandleSwitch and IsInvaderHere compare such values to tell this
// channel from others.
ChannelInstance GameServer::Channel() const {
  ChannelInstance channel = _options.Channel;
  channel.Address = _options.BindAddress;
  channel.UdpPort = _port;
  channel.OnlineCount = _online;
  return channel;
}

// Looked at during login, so connections already logged in are not affected.
void GameServer::SetInvalidVersion(bool invalid) {
  std::lock_guard lock(_mutex);
  _invalidVersion = invalid;
}

// The value is passed on as the close reason of each login that follows; an empty optional lets
// logins through again.
void GameServer::SetCloseOnLogin(std::optional<std::int32_t> specialReason) {
  std::lock_guard lock(_mutex);
  _closeOnLogin = specialReason;
}

// Queued rather than done here, because the sessions and the transport belong to the server's
// thread. The sessions stay in the map for now: Run erases one when its PeerDisconnected event
// arrives.
void GameServer::CloseAll(std::int32_t specialReason) {
  std::lock_guard lock(_mutex);
  _commands.push_back([this, specialReason] {
    for (const auto& [peer, session] : _sessions) _transport->Close(peer, specialReason);
  });
}

// While this is set, messages are still opened, counted and recorded, but Deliver drops them
// before any handler sees them. The world goes on ticking, unlike with SetFrozen.
void GameServer::SetStopAnswering(bool stop) {
  std::lock_guard lock(_mutex);
  _stopAnswering = stop;
}

// Halts the whole loop: no ticks, no polling and no commands. Commands queued meanwhile run in
// their order once the server thaws.
void GameServer::SetFrozen(bool frozen) { _frozen = frozen; }

// Both values are sent with each login answer, but it is a non-empty date that keeps the player
// from spawning. A reason alone, or an empty date, does not.
void GameServer::SetBan(std::optional<std::string> banUntilDate, std::optional<std::string> banReason) {
  std::lock_guard lock(_mutex);
  _banUntil = std::move(banUntilDate);
  _banReason = std::move(banReason);
}

// Counts down by one per login: with 2, the next two logins are answered as cleaning up and do not
// spawn, and the third goes on normally. A login turned away for its version uses one up too.
void GameServer::SetCleaningUpLogins(int count) {
  std::lock_guard lock(_mutex);
  _cleaningUp = count;
}

// Each creation request uses one up, including one that would have been refused for another reason
// such as a taken name.
void GameServer::RefuseNextCreations(int count) {
  std::lock_guard lock(_mutex);
  _refuseCreations = count;
}

// Counts down per login like the cleaning-up counter, and likewise keeps the player from spawning
// at that login.
void GameServer::SetRefreshTokenLogins(int count) {
  std::lock_guard lock(_mutex);
  _refreshToken = count;
}

// Used up only by binds whose token was verified, since HandleBind looks at the counter after that
// check.
void GameServer::SetRequireNewTokenBinds(int count) {
  std::lock_guard lock(_mutex);
  _requireNewToken = count;
}

// Shifts the server time told in the login answer, which is the real UTC time plus this offset.
void GameServer::SetClockOffset(TimeSpan offset) {
  std::lock_guard lock(_mutex);
  _clockOffset = offset;
}

// Read anew at each switch request. A countdown already running keeps the end it was given, while
// a changed cooldown also applies to switches made before the change, because its end is computed
// at the request.
void GameServer::SetSwitchTimes(SwitchTimes times) {
  std::lock_guard lock(_mutex);
  _switchTimes = times;
}

void GameServer::SetNameCheckAnswers(NameCheckAnswers answers) {
  std::lock_guard lock(_mutex);
  _nameCheckAnswers = std::move(answers);
}

// Spawn copies the placement without clearing it, so it holds for later spawns too until another
// one is set.
void GameServer::PlaceNextSpawn(SpawnPlacement placement) {
  std::lock_guard lock(_mutex);
  _spawnPlacement = placement;
}

// Reaches the players spawned when the command runs; for those still loading their map it is held
// until they enter. The packet is shared and sending writes its type field, so the caller must
// leave it alone after the call.
void GameServer::SendWorldMessage(std::shared_ptr<ServerPacket> message) {
  if (!message) return;
  std::lock_guard lock(_mutex);
  _commands.push_back([this, message] {
    for (auto& [peer, session] : _sessions) {
      if (session->Spawned) SendWorld(peer, *session, message);
    }
  });
}

// The id is made here so that the caller has it before the NPC exists. Commands run in the order
// they were queued, so a Despawn with this id right after the call finds the NPC already spawned.
Guid GameServer::SpawnNpc(std::int32_t mapId, std::int32_t configId, std::int32_t npcId, TilePosition tile) {
  const Guid id = Guid::NewGuid();
  std::lock_guard lock(_mutex);
  _commands.push_back(
      [this, mapId, configId, npcId, tile, id] { _world->SpawnNpc(mapId, configId, npcId, tile, id); });
  return id;
}

// Takes effect at the next tick, not on return, as do the other calls here that queue a command.
void GameServer::SetFightSettings(const FightSettings& settings) {
  std::lock_guard lock(_mutex);
  _commands.push_back([this, settings] { _world->SetFightSettings(settings); });
}

void GameServer::RefuseNextAttacksAsOutOfRange(int count) {
  std::lock_guard lock(_mutex);
  _commands.push_back([this, count] { _world->RefuseNextAttacksAsOutOfRange(count); });
}

void GameServer::SetPvpSettings(const PvpSettings& settings) {
  std::lock_guard lock(_mutex);
  _commands.push_back([this, settings] { _world->SetPvpSettings(settings); });
}

// The definition moves into the command, which keeps its own copy until the server's thread hands
// it to the world.
void GameServer::DefineNpc(std::int32_t npcId, WorldNpcDefinition definition) {
  std::lock_guard lock(_mutex);
  _commands.push_back(
      [this, npcId, definition = std::move(definition)] { _world->DefineNpc(npcId, definition); });
}

void GameServer::SetStatDefinitions(CalculatorDefinitionLookup definitions) {
  std::lock_guard lock(_mutex);
  _commands.push_back(
      [this, definitions = std::move(definitions)] { _world->SetStatDefinitions(definitions); });
}

// The caller has long returned when the command runs, so an unknown player can only be reported in
// the log.
void GameServer::GivePlayerBuff(Guid playerId, PlayerBuffData buff) {
  std::lock_guard lock(_mutex);
  _commands.push_back([this, playerId, buff] {
    if (!_world->GivePlayerBuff(playerId, buff)) Log("No player " + playerId.ToString() + " for a buff");
  });
}

// Asks the server's thread and returns a future, which a later tick fulfils. Waiting for it on the
// server's own thread would block the very tick that answers it, and a frozen server answers after
// it thaws. The result is empty when no spawned player has that id.
std::future<std::optional<std::int32_t>> GameServer::PlayerReach(Guid playerId) {
  // The promise is shared because the queued command has to be copyable for std::function, and a
  // promise cannot be copied.
  auto answer = std::make_shared<std::promise<std::optional<std::int32_t>>>();
  std::future<std::optional<std::int32_t>> reach = answer->get_future();
  std::lock_guard lock(_mutex);
  _commands.push_back([this, playerId, answer] {
    std::optional<std::int32_t> found;
    for (const auto& [peer, session] : _sessions) {
      if (session && session->Spawned && session->EntityGuid == playerId) found = _world->PlayerReach(peer);
    }
    answer->set_value(found);
  });
  return reach;
}

void GameServer::RemovePlayerBuff(Guid playerId, BuffType type) {
  std::lock_guard lock(_mutex);
  _commands.push_back([this, playerId, type] {
    if (!_world->RemovePlayerBuff(playerId, type)) Log("No buff to remove from " + playerId.ToString());
  });
}

void GameServer::Despawn(Guid id) {
  std::lock_guard lock(_mutex);
  _commands.push_back([this, id] {
    if (!_world->Despawn(id)) Log("No entity " + id.ToString() + " to despawn");
  });
}

// Returns a copy made under the lock, as the other record getters do, so the caller can walk it
// while the server goes on adding and discarding entries.
std::vector<GameZone> GameServer::EnteredZones() const {
  std::lock_guard lock(_mutex);
  return {_enteredZones.begin(), _enteredZones.end()};
}

std::uint64_t GameServer::ReceivedCount() const {
  std::lock_guard lock(_mutex);
  return _receivedCount;
}

GameServerDrops GameServer::Drops() const {
  std::lock_guard lock(_mutex);
  return _drops;
}

std::uint64_t GameServer::Ticks() const { return _ticks; }

std::uint64_t GameServer::TurnedAway() const { return _turnedAway; }

// Processor time used by the server's thread alone; login workers are not included. Gives 0 when
// the server is not running or the clock cannot be read. A reading of 2 s and 500,000,000 ns comes
// out as 2.5.
double GameServer::ProcessorSeconds() const {
  if (!_running) return 0;
  clockid_t clock;
  timespec t{};
  // The cast is needed because native_handle() is not const, though it changes nothing here.
  if (pthread_getcpuclockid(const_cast<std::thread&>(_thread).native_handle(), &clock) != 0 ||
      clock_gettime(clock, &t) != 0)
    return 0;
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

int GameServer::LoadingCompletes() const {
  std::lock_guard lock(_mutex);
  return _loadingCompletes;
}

std::vector<GameServerRecord> GameServer::Received() const {
  std::lock_guard lock(_mutex);
  return {_received.begin(), _received.end()};
}

int GameServer::Logins() const {
  std::lock_guard lock(_mutex);
  return _logins;
}

int GameServer::ConnectedPeers() const {
  std::lock_guard lock(_mutex);
  return _connected;
}

std::vector<std::string> GameServer::LogLines() const {
  std::lock_guard lock(_mutex);
  return {_log.begin(), _log.end()};
}

// Stores the line and then passes it on. It takes _mutex itself, so it has to be called with that
// lock released. Start logs from its caller's thread while the server thread may be logging too,
// so a sink has to cope with calls from both.
void GameServer::Log(const std::string& line) {
  {
    std::lock_guard lock(_mutex);
    // Lines beyond the limit are discarded oldest first; one line is kept even with a limit of 0.
    _log.push_back(line);
    while (_log.size() > std::max<std::size_t>(_options.Limits.LogLines, 1)) _log.pop_front();
  }
  // Written after the lock is released, so a slow sink holds up nobody who needs _mutex, and a
  // sink may call the getters.
  if (_options.LogSink) {
    _options.LogSink(line);
  } else {
    WriteLogLine(std::cerr, "game-server: ", line);
  }
}

// The queue is swapped out under the lock and run without it. Commands can therefore log, which
// takes the lock, and other threads can queue more meanwhile; those run at the next tick.
void GameServer::ApplyCommands() {
  std::vector<std::function<void()>> commands;
  {
    std::lock_guard lock(_mutex);
    commands.swap(_commands);
  }
  for (auto& command : commands) command();
}

// Sends the delayed answers whose time has come and keeps the rest in their order. A due answer
// whose client has disconnected is discarded.
void GameServer::SendDueAnswers() {
  const auto now = std::chrono::steady_clock::now();
  std::vector<DueAnswer> later;
  for (auto& answer : _dueAnswers) {
    if (answer.Due > now) {
      later.push_back(std::move(answer));
    } else if (_sessions.count(answer.Peer)) {
      Send(answer.Peer, *answer.Message);
    }
  }
  _dueAnswers = std::move(later);
}

// The server thread's loop. Each round applies commands, lets waiting players in, advances the
// world and its timers, and then waits for network events. Handlers run on this thread, so they
// may touch sessions and world freely, but a slow one delays everybody.
void GameServer::Run() {
  while (_running) {
    // The loop keeps turning while frozen so that Stop and a thaw are still noticed; the sleep
    // keeps it from spinning.
    if (_frozen) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kCommandIntervalMs));
      continue;
    }
    ++_ticks;
    ApplyCommands();
    // Comes before the events are handled, because it resets the time that loading-complete
    // messages in the same round may spend on entering.
    EnterWaiting();
    SendDueAnswers();
    SendDueCooldowns();
    _world->Tick();
    if (_options.Social) _options.Social->ExpireInvitations();
    TickChests();
    CloseDueSwitches();
    std::vector<ServerEvent> events;
    try {
      // Waits on the socket; knobs and commands are taken up at least this often.
      events = _transport->Poll(kCommandIntervalMs);
    } catch (const std::exception& e) {
      // A failed poll costs this round's events and not the server: the loop tries again at the
      // next tick.
      Log(std::string("Transport failure: ") + e.what());
      continue;
    }
    for (auto& event : events) {
      switch (event.Kind) {
        case ServerEvent::EventKind::PeerConnected: {
          // The envelope sits in a shared holder of its own, apart from the session, so that it
          // can travel to a login worker and outlive a session that ends meanwhile.
          auto session = std::make_unique<Session>();
          session->Envelope = std::make_shared<FrameOpener>();
          // The callback keeps a pointer to the drop list inside the holder. The holder's address
          // does not change when its shared pointer moves, so the pointer stays valid on a worker
          // too. Reasons are merely collected there; CountEnvelopeDrops counts them on the
          // server's thread.
          session->Envelope->Envelope = std::make_unique<ServerEnvelope>(
              _privateKey, *_clientSerializer,
              [drops = &session->Envelope->Drops](const std::string& why) { drops->push_back(why); });
          // Assignment replaces whatever an earlier connection with the same peer number may have
          // left.
          _sessions[event.Peer] = std::move(session);
          std::lock_guard lock(_mutex);
          _connected = static_cast<int>(_sessions.size());
          break;
        }
        case ServerEvent::EventKind::PeerDisconnected: {
          // Drops not yet logged are reported while the session still exists to name the account.
          if (auto it = _sessions.find(event.Peer); it != _sessions.end())
            ReportDrops(event.Peer, *it->second);
          // World, chests and social state let go of the player before the session is erased, as
          // LeaveSocial still reads it. The online count is taken after the erase, so that it no
          // longer includes this player.
          _world->Leave(event.Peer);
          ReleaseChests(event.Peer);
          if (auto it = _sessions.find(event.Peer); it != _sessions.end()) LeaveSocial(*it->second);
          _sessions.erase(event.Peer);
          CountOnline();
          std::lock_guard lock(_mutex);
          _connected = static_cast<int>(_sessions.size());
          break;
        }
        case ServerEvent::EventKind::Received: {
          auto it = _sessions.find(event.Peer);
          // A datagram without a session has nobody to be charged to and is ignored.
          if (it == _sessions.end()) break;
          // Charged before it is opened: a flood costs the server no more than counting it.
          if (!Charge(event.Peer, *it->second)) break;
          Take(event.Peer, *it->second, std::move(event.Data));
          break;
        }
      }
    }
    // Results from the login workers are taken up here, on the server's thread, once per round.
    TakeOpenedFrames();
    _turnedAwayLog->FlushDue();
  }
}

// An empty session.Envelope is the sign that a worker has it. Opening a later datagram then would
// be impossible, and handling it ahead of the login would break the order the client sent them in.
void GameServer::Take(std::uint32_t peer, Session& session, std::vector<std::uint8_t> datagram) {
  if (!session.Envelope) {
    // Its RSA frame is being opened: what follows waits for it, in order.
    if (session.Held.size() >= kMostHeldDatagrams) {
      NoteDrop(
          peer, session,
          "more than " + std::to_string(kMostHeldDatagrams) + " messages came while its login was opened",
          &GameServerDrops::OverBudget);
      return;
    }
    session.Held.push_back(std::move(datagram));
    return;
  }
  Open(peer, session, std::move(datagram));
}

// Expects the envelope to be at hand: Take and the loop in TakeOpened both check that first. A
// plain message is handled before this returns; an RSA frame leaves with the envelope and comes
// back through TakeOpened.
void GameServer::Open(std::uint32_t peer, Session& session, std::vector<std::uint8_t> datagram) {
  if (ServerEnvelope::IsRSAFrame(datagram)) {
    // Taken apart here, cheaply: a malformed frame is dropped at once and costs no worker's time.
    std::optional<ServerEnvelope::RSAFrame> read = session.Envelope->Envelope->ReadRSAFrame(datagram);
    if (!read) {
      CountEnvelopeDrops(peer, session);
      return;
    }
    // The private-key work goes to a login worker, and the connection's envelope with it: nothing else
    // touches the envelope until it is handed back with the message, in the order the frames came.
    std::shared_ptr<FrameOpener> opener = std::move(session.Envelope);
    session.Envelope.reset();
    auto frame = std::make_shared<ServerEnvelope::RSAFrame>(std::move(*read));
    // The outer function runs on a worker and touches just the holder and the frame. The
    // completion it returns runs later on the server's thread. Both carry the peer number instead
    // of the session, which may be gone by then.
    _frameOpeners->Submit([this, peer, opener, frame]() -> OrderedWorkPool::Completion {
      opener->Opened = opener->Envelope->OpenRSAFrame(std::move(*frame));
      return [this, peer, opener] { TakeOpened(peer, opener); };
    });
    return;
  }
  // Outside input: a datagram that does not open is counted, reported and dropped.
  const ServerEnvelope::Opened opened = session.Envelope->Envelope->Unwrap(datagram);
  CountEnvelopeDrops(peer, session);
  if (opened.Message) Deliver(peer, session, opened.Message, opened.RSAWrapped);
}

// Runs the completions that workers have left. An exception in one is logged and the others still
// run; an empty completion is skipped.
void GameServer::TakeOpenedFrames() {
  for (const OrderedWorkPool::Completion& done : _frameOpeners->TakeFinished()) {
    try {
      if (done) done();
    } catch (const std::exception& e) {
      Log(std::string("An RSA frame could not be taken up: ") + e.what());
    }
  }
}

// Gives the envelope back to its session, delivers the login and then works through what was held.
// Say a plain message, an RSA frame and another plain message are waiting: the first is delivered,
// the second takes the envelope away and ends the loop, and the third stays held until that frame
// returns.
void GameServer::TakeOpened(std::uint32_t peer, std::shared_ptr<FrameOpener> opener) {
  auto it = _sessions.find(peer);
  if (it == _sessions.end()) return;  // gone meanwhile
  Session& session = *it->second;
  const ServerEnvelope::Opened opened = std::move(opener->Opened);
  opener->Opened = {};
  // The envelope goes back before the drops are counted, since CountEnvelopeDrops finds them
  // through the session.
  session.Envelope = std::move(opener);
  CountEnvelopeDrops(peer, session);
  if (opened.Message) Deliver(peer, session, opened.Message, opened.RSAWrapped);
  // What came meanwhile, in order, until another RSA frame takes the envelope away again.
  while (session.Envelope && !session.Held.empty()) {
    std::vector<std::uint8_t> next = std::move(session.Held.front());
    session.Held.pop_front();
    Open(peer, session, std::move(next));
  }
}

// Turns the reasons the envelope collected into counted drops. With the envelope away it does
// nothing, because a worker may be adding to the same list.
void GameServer::CountEnvelopeDrops(std::uint32_t peer, Session& session) {
  if (!session.Envelope || session.Envelope->Drops.empty()) return;
  std::vector<std::string> drops;
  drops.swap(session.Envelope->Drops);
  for (const std::string& why : drops) NoteDrop(peer, session, why, &GameServerDrops::Malformed);
}

// Records each opened message, whatever becomes of it afterwards, and then passes it on, holds it
// or ignores it. The records therefore also show messages that were never answered.
void GameServer::Deliver(std::uint32_t peer, Session& session, const std::shared_ptr<ClientPacket>& message,
                         bool rsaWrapped) {
  bool silent = false;
  {
    std::lock_guard lock(_mutex);
    ++_receivedCount;
    _received.push_back({peer, message->ClientPacketType, rsaWrapped, {}});
    if (auto* teleport = dynamic_cast<const ClientTeleportPlayerPacket*>(message.get()))
      _received.back().TeleportTarget = teleport->EntityInstanceGuid;
    // At least one record is kept even with a limit of 0, so the newest message can be looked up.
    while (_received.size() > std::max<std::size_t>(_options.Limits.ReceivedRecords, 1))
      _received.pop_front();
    silent = _stopAnswering;
  }
  if (silent) return;
  // A player queued for entry has finished loading but is not in the world yet. Its messages are
  // kept in order and replayed by EnterWaiting after the entry.
  if (session.WaitingToEnter) {
    if (session.HeldMessages.size() >= kMostHeldDatagrams) {
      NoteDrop(peer, session,
               "more than " + std::to_string(kMostHeldDatagrams) + " messages came while it waited to enter",
               &GameServerDrops::OverBudget);
      return;
    }
    session.HeldMessages.push_back(message);
    return;
  }
  Handle(peer, session, message);
}

// Confines a failure to the message that caused it. This also covers a packet whose type number
// does not match its class: the reference casts in the handlers throw std::bad_cast, which is
// logged here.
void GameServer::Handle(std::uint32_t peer, Session& session, const std::shared_ptr<ClientPacket>& message) {
  try {
    Dispatch(peer, session, message);
  } catch (const std::exception& e) {
    Log("Message " + std::to_string(static_cast<int>(message->ClientPacketType)) + " failed: " + e.what());
  }
}

// A budget that refills with time: each message costs 1, and unused allowance adds up to the
// burst. With a burst of 100 and 50 messages a second, an empty budget holds 25 after half a
// second and is full after two. Returns whether the message may be opened.
bool GameServer::Charge(std::uint32_t peer, Session& session) {
  // Once a client is being disconnected, the rest of its datagrams are discarded without being
  // counted or logged again.
  if (session.Disconnecting) return false;
  const GameServerLimits& limits = _options.Limits;
  const DateTime now = WorldClock().UtcNow();
  // A burst below 1 could never pay for a message, so 1 is the least.
  const double burst = std::max(limits.MessageBurst, 1.0);
  if (!session.BudgetAt) {
    session.Budget = burst;
  } else {
    // A clock that was set back counts as no time passed; otherwise the budget would shrink.
    const double elapsed = std::max(0.0, (now - *session.BudgetAt).TotalSeconds());
    session.Budget = std::min(burst, session.Budget + elapsed * std::max(limits.MessagesPerSecond, 0.0));
  }
  session.BudgetAt = now;
  // Two seconds within the budget end a flood.
  if (session.OverBudgetSince && (now - session.LastOverBudget).TotalSeconds() >= 2)
    session.OverBudgetSince.reset();
  if (session.Budget >= 1) {
    session.Budget -= 1;
    return true;
  }
  // Marks the start of the flood and is not cleared by a message that gets through. Refilling lets
  // some messages pass even during a flood, so clearing it then would keep a steady flooder from
  // ever reaching the time limit.
  if (!session.OverBudgetSince) session.OverBudgetSince = now;
  session.LastOverBudget = now;
  NoteDrop(peer, session,
           "over its budget of " + std::to_string(static_cast<int>(limits.MessagesPerSecond)) +
               " messages a second",
           &GameServerDrops::OverBudget);
  // Measured from the first refused message, provided no two refusals lay 2 seconds or more apart.
  // With a limit of 10 seconds, a client refused from second 0 onward is closed at its first
  // refusal at or after second 10; with 0, the first refusal closes it.
  const double flooding = (now - *session.OverBudgetSince).TotalSeconds();
  if (flooding >= limits.FloodSecondsBeforeDisconnect) {
    // Set before the close so that datagrams of this client still waiting in the same batch are
    // refused at the top.
    session.Disconnecting = true;
    ReportDrops(peer, session);
    Log("Client " + std::to_string(peer) + " disconnected: it sent more than " +
        std::to_string(static_cast<int>(limits.MessagesPerSecond)) + " messages a second for " +
        std::to_string(static_cast<int>(flooding)) + " seconds");
    {
      std::lock_guard lock(_mutex);
      ++_drops.Disconnected;
    }
    _transport->Close(peer, static_cast<std::int32_t>(SpecialDisconnectReason::Normal));
  }
  return false;
}

// Counts a drop in the total that kind points to and logs at most about one line a second per
// client. The first drop is logged at once as 1; if 99 more follow within that second and another
// after it, the next line reports 100.
void GameServer::NoteDrop(std::uint32_t peer, Session& session, const std::string& reason,
                          std::uint64_t GameServerDrops::*kind) {
  {
    std::lock_guard lock(_mutex);
    ++(_drops.*kind);
  }
  // The lock is released by now, because ReportDrops logs and Log takes it again.
  ++session.DropsUnreported;
  session.LastDropReason = reason;
  const DateTime now = WorldClock().UtcNow();
  if (!session.DropsReportedAt || (now - *session.DropsReportedAt).TotalSeconds() >= 1)
    ReportDrops(peer, session);
}

// Writes the collected drops as one line and starts counting anew. NoteDrop calls it when a second
// has passed, and the disconnect paths call it so that the remainder is not lost.
void GameServer::ReportDrops(std::uint32_t peer, Session& session) {
  if (session.DropsUnreported == 0) return;
  Log("Dropped " + std::to_string(session.DropsUnreported) + " message" +
      (session.DropsUnreported == 1 ? "" : "s") + " of client " + std::to_string(peer) +
      (session.AccountId ? " (account " + std::to_string(*session.AccountId) + ")" : std::string()) +
      ", the latest: " + session.LastDropReason);
  session.DropsUnreported = 0;
  session.DropsReportedAt = WorldClock().UtcNow();
}

// The type field is filled from the packet's class just before wrapping, so handlers need not set
// it. That is why the message is not const.
void GameServer::Send(std::uint32_t peer, ServerPacket& message) {
  message.ServerPacketType = message.ClassPacketType();
  const std::vector<std::uint8_t> datagram = ServerEnvelope::Wrap(message, *_serverSerializer);
  _transport->Send(peer, datagram);
}

// Serializes once and sends the same bytes to each peer, which matters when a crowd shares a map.
// The message therefore cannot differ between recipients.
void GameServer::SendAll(const std::vector<std::uint32_t>& peers, ServerPacket& message) {
  if (peers.empty()) return;
  message.ServerPacketType = message.ClassPacketType();
  const std::vector<std::uint8_t> datagram = ServerEnvelope::Wrap(message, *_serverSerializer);
  for (const std::uint32_t peer : peers) _transport->Send(peer, datagram);
}

// A client still loading its map gets world messages later: they wait in HeldWorld, and EnterWorld
// sends them in the order they came.
void GameServer::SendWorld(std::uint32_t peer, Session& session, std::shared_ptr<ServerPacket> message) {
  if (!session.LoadingComplete) {
    session.HeldWorld.push_back(std::move(message));
    return;
  }
  Send(peer, *message);
}

// The channels open to the session's realm. Without an account, the realm of this channel is used;
// without a channel source, this channel is the only candidate.
std::vector<ChannelInstance> GameServer::ChannelList(const Session& session) const {
  const std::vector<ChannelInstance> all = _options.Channels ? _options.Channels() : std::vector{Channel()};
  std::optional<SandboxAccount> account =
      session.AccountId ? _accounts.FindById(*session.AccountId) : std::nullopt;
  const std::int32_t realm = account ? account->FactionId : _options.Channel.FactionId;
  return ChannelsOfRealm(all, _options.Factions ? _options.Factions() : std::vector<FactionInformation>{},
                         realm);
}

// Counts afresh instead of adjusting a number, so repeated calls do no harm. It has to be called
// after a session is spawned or erased.
void GameServer::CountOnline() {
  _online = static_cast<int>(std::count_if(_sessions.begin(), _sessions.end(),
                                           [](const auto& entry) { return entry.second->Spawned; }));
}

bool GameServer::NameTaken(const std::string& name) const { return _accounts.CharacterNameTaken(name); }

// Picks the handler by the packet's type, on the server's thread. Types not named here are offered
// in turn to the social, chest and task handlers and lastly to the world.
void GameServer::Dispatch(std::uint32_t peer, Session& session,
                          const std::shared_ptr<ClientPacket>& message) {
  switch (message->ClientPacketType) {
    case ClientPacketType::ClientAuthPacket:
      HandleLogin(peer, session, *message);
      return;
    case ClientPacketType::ClientNewAccountAuthPacket: {
      if (!session.AccountId) return;
      ServerBeginCreateAccountPacket answer;
      Send(peer, answer);
      return;
    }
    case ClientPacketType::ClientCheckCharacterNamePacket: {
      auto& check = dynamic_cast<const ClientCheckCharacterNamePacket&>(*message);
      NameCheckAnswers knobs;
      {
        std::lock_guard lock(_mutex);
        knobs = _nameCheckAnswers;
      }
      // Silent leaves the client without any answer, whatever the other settings say.
      if (knobs.Silent) return;
      auto answer = std::make_shared<ServerCheckCharacterNameResultPacket>();
      // Addressed to the player's entity: the creation screen listens there.
      answer->ServerInstanceId = session.EntityGuid;
      answer->CharacterName = knobs.AnswerName ? knobs.AnswerName : check.CharacterName;
      // The name that was asked for is looked up, even when the settings put another name in the
      // answer.
      answer->NameExists = NameTaken(check.CharacterName.value_or(std::string()));
      if (knobs.Delay.Ticks() > 0) {
        // Ticks are 100 ns each, so ten make a microsecond: 5,000,000 ticks give 500,000 µs, half
        // a second.
        const auto delay = std::chrono::microseconds(knobs.Delay.Ticks() / 10);
        _dueAnswers.push_back({std::chrono::steady_clock::now() + delay, peer, answer});
      } else {
        Send(peer, *answer);
      }
      return;
    }
    case ClientPacketType::ClientCreatePlayerPacket:
      HandleCreatePlayer(peer, session, *message);
      return;
    case ClientPacketType::ClientGetRemoteConfigsPacket: {
      auto& request = dynamic_cast<const ClientGetRemoteConfigsPacket&>(*message);
      ServerRemoteConfigsPacket answer;
      for (const auto& key : request.Keys) {
        auto it = _options.RemoteConfigs.find(key);
        // Keys without a configured value are left out of the answer.
        if (it != _options.RemoteConfigs.end()) answer.Data[key] = it->second;
      }
      Send(peer, answer);
      return;
    }
    case ClientPacketType::ClientLoadingCompletePacket: {
      {
        std::lock_guard lock(_mutex);
        ++_loadingCompletes;
      }
      // The counter above includes repeats, but a player enters only once: a message before the
      // spawn, after the entry or while queued changes nothing.
      if (!session.Spawned || session.LoadingComplete || session.WaitingToEnter) return;
      // When this tick's time is used up, the player queues. EnterWaiting leaves someone in the
      // queue only when the time is spent, so a newcomer cannot overtake those already waiting.
      if (_enteringSpent >= kEnteringPerTick) {
        session.WaitingToEnter = true;
        _waitingToEnter.push_back(peer);
        return;
      }
      EnterWorld(peer, session);
      return;
    }
    case ClientPacketType::ClientReturnHomePacket:
      HandleReturnHome(peer, session);
      return;
    case ClientPacketType::ClientGetChannelListPacket: {
      ServerChannelListPacket answer;
      for (const auto& channel : ChannelList(session))
        answer.AvailableChannels.push_back(std::make_shared<ChannelInstance>(channel));
      Send(peer, answer);
      return;
    }
    case ClientPacketType::ClientSafeDisconnectPacket:
      HandleSwitch(peer, session, *message);
      return;
    case ClientPacketType::ClientCancelDisconnectPacket:
      // Stops the countdown but leaves the cooldown, which HandleSwitch started with the request,
      // running.
      if (session.SwitchDue) Log("Channel switch cancelled");
      session.SwitchDue.reset();
      return;
    case ClientPacketType::ClientEnteredZonePacket: {
      auto& zone = dynamic_cast<const ClientEnteredZonePacket&>(*message);
      std::lock_guard lock(_mutex);
      _enteredZones.push_back(zone.GameZone);
      while (_enteredZones.size() > std::max<std::size_t>(_options.Limits.EnteredZones, 1))
        _enteredZones.pop_front();
      return;
    }
    case ClientPacketType::ClientBindAccountPacket:
      HandleBind(peer, session, *message);
      return;
    case ClientPacketType::ClientUnbindAccountPacket:
      HandleUnbind(peer, session, *message);
      return;
    case ClientPacketType::ClientDeleteAccountPacket:
      HandleDelete(peer, session);
      return;
    case ClientPacketType::ClientUseChangeFactionBagItemPacket:
      HandleUseFactionChange(peer, session, *message);
      return;
    case ClientPacketType::ClientUseChangeCharacterBagItemPacket:
      HandleUseAppearanceChange(peer, session, *message);
      return;
    case ClientPacketType::ClientUseChangeNameBagItemPacket:
      HandleUseNameChange(peer, session, *message);
      return;
    case ClientPacketType::ClientDestroyBagItemPacket:
      HandleDestroyBagItem(peer, session, *message);
      return;
    case ClientPacketType::ClientDismantleBagItemPacket:
      HandleDismantleBagItem(peer, session, *message);
      return;
    case ClientPacketType::ClientRepairBagItemPacket:
      HandleRepairBagItem(peer, session, *message);
      return;
    case ClientPacketType::ClientEnhanceRecipeWorkEntityPacket:
      HandleEnhance(peer, session, *message);
      return;
    case ClientPacketType::ClientUseBagItemPacket:
      HandleUseBagItem(peer, session, *message);
      return;
    case ClientPacketType::ClientEquipBagItemPacket:
      HandleEquipBagItem(peer, session, *message);
      return;
    case ClientPacketType::ClientUnEquipBagItemPacket:
      HandleUnEquipBagItem(peer, session, *message);
      return;
    case ClientPacketType::ClientSocketItemPacket:
      HandleSocketItem(peer, session, *message);
      return;
    case ClientPacketType::ClientOpenBagItemPacket:
      HandleOpenBagItem(peer, session, *message);
      return;
    case ClientPacketType::ClientToggleMountPacket:
      HandleToggleMount(peer, session, *message);
      return;
    case ClientPacketType::ClientTeleportPlayerPacket:
      // An entrance or a portal of the world, else a scroll's destination.
      if (session.Spawned &&
          _world->EnterWorldObject(
              peer, dynamic_cast<const ClientTeleportPlayerPacket&>(*message).EntityInstanceGuid))
        return;
      HandleTeleportScroll(peer, session, *message);
      return;
    case ClientPacketType::ClientInteractQuestControllersPacket:
      HandleInteractQuestControllers(peer, session, *message);
      return;
    case ClientPacketType::ClientProgressQuestPacket:
      HandleProgressQuest(peer, session, *message);
      return;
    case ClientPacketType::ClientSendEventQuestPacket:
      HandleQuestEvent(peer, session, *message);
      return;
    case ClientPacketType::ClientTalkNpcQuestPacket:
      HandleTalkNpcQuest(peer, session, *message);
      return;
    case ClientPacketType::ClientOpenNpcMerchantPacket:
    case ClientPacketType::ClientBuyNpcMerchantItemPacket:
    case ClientPacketType::ClientSellItemToNpcMerchantPacket:
    case ClientPacketType::ClientOpenMarketplacePacket:
      HandleNpcService(peer, session, *message);
      return;
    case ClientPacketType::ClientOpenNpcBankPacket:
    case ClientPacketType::ClientWithdrawNpcBankItemPacket:
    case ClientPacketType::ClientDepositItemToNpcBankPacket:
      HandleBank(peer, session, *message);
      return;
    case ClientPacketType::ClientFetchMarketplaceItemsPacket:
    case ClientPacketType::ClientBuyMarketplaceItemPacket:
    case ClientPacketType::ClientListMarketplaceItemPacket:
    case ClientPacketType::ClientRelistMarketplaceItemPacket:
    case ClientPacketType::ClientUnlistMarketplaceItemPacket:
    case ClientPacketType::ClientCollectRewardMarketplaceItemPacket:
    case ClientPacketType::ClientCollectUnlistedMarketplaceItemPacket:
      HandleMarketplace(peer, session, *message);
      return;
    case ClientPacketType::ClientOpenNpcGemArtisanPacket:
    case ClientPacketType::ClientNpcUnsocketItemPacket:
    case ClientPacketType::ClientNpcCombineRecipePacket:
      HandleGemArtisan(peer, session, *message);
      return;
    default:
      // Each of these returns true when it has taken the message, which ends the search.
      if (HandleSocial(peer, session, *message)) return;
      if (HandleChest(peer, session, *message)) return;
      if (HandleTaskQuests(peer, session, *message)) return;
      // World messages before the map has loaded are recorded only.
      if (session.LoadingComplete && !_world->Handle(peer, *message)) {
        NoteDrop(
            peer, session,
            "no handler for messages of type " + std::to_string(static_cast<int>(message->ClientPacketType)),
            &GameServerDrops::Unhandled);
      }
      return;
  }
}

// Makes a loaded player part of the world. The flags change first, so that messages from now on
// are sent directly, and the held ones go out before the world sends its own.
void GameServer::EnterWorld(std::uint32_t peer, Session& session) {
  const auto start = std::chrono::steady_clock::now();
  session.WaitingToEnter = false;
  session.LoadingComplete = true;
  auto held = std::move(session.HeldWorld);
  session.HeldWorld.clear();
  for (auto& world : held) Send(peer, *world);
  // Its map's entities and players are sent to it, and it to them.
  _world->Enter(peer, session.Seen, session.Invader);
  // Added up across entries, since several players can enter within one tick and share its time.
  _enteringSpent += std::chrono::steady_clock::now() - start;
}

// Lets queued players in until the tick's time is spent. The time is checked before each entry, so
// at least one gets in per tick however long it takes. At 3 ms each, two enter: the second starts
// at 3 ms, and at 6 ms the loop stops.
void GameServer::EnterWaiting() {
  _enteringSpent = {};
  while (!_waitingToEnter.empty() && _enteringSpent < kEnteringPerTick) {
    const std::uint32_t peer = _waitingToEnter.front();
    _waitingToEnter.pop_front();
    auto it = _sessions.find(peer);
    // The queue holds mere peer numbers. One whose session is gone, or is not waiting, is passed
    // over.
    if (it == _sessions.end() || !it->second->WaitingToEnter) continue;
    Session& session = *it->second;
    EnterWorld(peer, session);
    // Replayed through Handle and not Deliver, because these messages were recorded and counted
    // when they arrived.
    auto held = std::move(session.HeldMessages);
    session.HeldMessages.clear();
    for (const auto& message : held) Handle(peer, session, message);
  }
}

// Map and tile are stored together because Spawn uses the tile only when the player comes in on
// the same map. A session without an account, for instance after a deletion, has nowhere to store
// it.
void GameServer::KeepTile(std::uint32_t peer, std::int32_t mapId, TilePosition tile) {
  auto it = _sessions.find(peer);
  if (it == _sessions.end() || !it->second->AccountId) return;
  // Batched: the server's thread never waits on the disk for a walk's end.
  _accounts.Modify(
      *it->second->AccountId,
      [&](SandboxAccount& account) {
        account.TileMapId = mapId;
        account.Tile = tile;
      },
      StoreWrite::Batched);
}

// Replaces the stored list as a whole; Spawn completes and sends it at the next sign-in.
void GameServer::KeepSkills(std::uint32_t peer, const std::vector<Skill>& skills) {
  auto it = _sessions.find(peer);
  if (it == _sessions.end() || !it->second->AccountId) return;
  _accounts.Modify(
      *it->second->AccountId, [&](SandboxAccount& account) { account.Skills = skills; }, StoreWrite::Batched);
}

void GameServer::KeepCombat(std::uint32_t peer, const CombatSettings& settings,
                            const std::vector<std::shared_ptr<EquipmentInventorySlot>>& equipment) {
  auto it = _sessions.find(peer);
  if (it == _sessions.end() || !it->second->AccountId) return;
  // Slots are encoded before the account is modified, so a failure in serializing leaves the
  // stored equipment untouched. Empty slots are left out, and StoredEquipment decodes the rest.
  std::vector<std::string> bodies;
  for (const auto& slot : equipment) {
    if (slot) bodies.push_back(SandboxCrypto::Base64Encode(GeneralSerializer().Serialize(*slot)));
  }
  _accounts.Modify(
      *it->second->AccountId,
      [&](SandboxAccount& account) {
        account.CombatSettings = settings;
        account.EquipmentBodies = std::move(bodies);
      },
      StoreWrite::Batched);
}

// Checks the server's own refusals first, then finds or creates the account, takes it over from an
// older connection, answers, and spawns the character if nothing stands in the way.
void GameServer::HandleLogin(std::uint32_t peer, Session& session, const ClientPacket& message) {
  auto& login = dynamic_cast<const ClientAuthPacket&>(message);
  bool invalidVersion = false;
  std::optional<std::int32_t> closeOnLogin;
  ServerUserAuthenticatedPacket answer;
  {
    // All settings are read under one lock, so that a single answer does not mix values from
    // before and after a change.
    std::lock_guard lock(_mutex);
    ++_logins;
    invalidVersion = _invalidVersion;
    closeOnLogin = _closeOnLogin;
    answer.BanUntilDate = _banUntil;
    answer.BanReason = _banReason;
    if (_cleaningUp > 0) {
      --_cleaningUp;
      answer.CleaningUp = true;
    }
    if (_refreshToken > 0) {
      --_refreshToken;
      answer.RefreshToken = true;
    }
    answer.ServerUtcTime = DateTime::UtcNow() + _clockOffset;
  }
  if (invalidVersion) {
    ServerInvalidVersionPacket refused;
    Send(peer, refused);
    _transport->Close(peer, static_cast<std::int32_t>(SpecialDisconnectReason::InvalidVersion));
    return;
  }
  if (closeOnLogin) {
    _transport->Close(peer, *closeOnLogin);
    return;
  }
  // A device login is identified by its device id, any other kind by its token.
  const std::string credential = login.AuthType == AuthType::Device ? login.DeviceGuid.value_or(std::string())
                                                                    : login.AuthToken.value_or(std::string());
  if (credential.empty()) {
    Log("A login without a credential");
    _transport->Close(peer, static_cast<std::int32_t>(SpecialDisconnectReason::Normal));
    return;
  }
  // Remembered for provider logins too: Spawn and HandleUnbind need the device id later.
  session.DeviceGuid = login.DeviceGuid.value_or(std::string());
  auto account = FindLoginAccount(login.AuthType, credential);
  // Only a device login creates an account. An unknown provider login is answered with no player,
  // and without an account its later creation request is refused.
  if (!account && login.AuthType == AuthType::Device) {
    account = _accounts.Create(AuthType::Device, credential, _options.Channel.FactionId);
  }
  if (account) {
    // One connection per account: an older one is told that the account logged in elsewhere.
    for (auto& [otherPeer, other] : _sessions) {
      if (otherPeer != peer && other->AccountId == account->AccountId) {
        _transport->Close(otherPeer,
                          static_cast<std::int32_t>(SpecialDisconnectReason::MultipleLoginAttempt));
        // Cutting the older session off from the account at once keeps it from writing its tile,
        // skills or equipment there before its disconnect arrives.
        other->AccountId.reset();
      }
    }
    session.AccountId = account->AccountId;
  }
  answer.PlayerExists = account && account->HasCharacter;
  answer.AuthType = login.AuthType;
  answer.ServerInstanceId = session.EntityGuid;
  Send(peer, answer);
  Log("Login " + EnumName(login.AuthType) +
      (account ? " account " + std::to_string(account->AccountId) : " unknown"));
  const bool banned = answer.BanUntilDate && !answer.BanUntilDate->empty();
  // A player who is banned, must refresh its token or is still being cleaned up gets the login
  // answer alone.
  if (answer.PlayerExists && !answer.CleaningUp && !answer.RefreshToken && !banned)
    Spawn(peer, session, *account);
}

// An empty body gives a fresh character and an unreadable one gives null, so the caller can tell
// them apart. A missing name is filled in from the account.
std::shared_ptr<CharacterData> GameServer::StoredCharacter(const SandboxAccount& account) {
  std::shared_ptr<CharacterData> character;
  try {
    character = account.CharacterBody.empty()
                    ? std::make_shared<CharacterData>()
                    : GeneralSerializer().Deserialize<std::shared_ptr<CharacterData>>(
                          SandboxCrypto::Base64Decode(account.CharacterBody));
  } catch (const std::exception& e) {
    Log("Account " + std::to_string(account.AccountId) + " has an unreadable character: " + e.what());
    return nullptr;
  }
  if (!character) character = std::make_shared<CharacterData>();
  if (!character->Name) character->Name = account.CharacterName;
  return character;
}

// An unreadable slot is logged and left out, so one damaged entry does not cost the player the
// rest of the equipment.
std::vector<std::shared_ptr<EquipmentInventorySlot>> GameServer::StoredEquipment(
    const SandboxAccount& account) {
  std::vector<std::shared_ptr<EquipmentInventorySlot>> worn;
  for (const std::string& body : account.EquipmentBodies) {
    try {
      worn.push_back(GeneralSerializer().Deserialize<std::shared_ptr<EquipmentInventorySlot>>(
          SandboxCrypto::Base64Decode(body)));
    } catch (const std::exception& e) {
      Log("Account " + std::to_string(account.AccountId) + " has an unreadable equipment slot: " + e.what());
    }
  }
  return worn;
}

// Builds two packets: the full one for the player, with bag, quests and logins, and a smaller one
// in session.Seen that EnterWorld hands to the world for others to see. A second call for a
// spawned session does nothing, so a repeated login cannot spawn twice.
void GameServer::Spawn(std::uint32_t peer, Session& session, const SandboxAccount& stored) {
  if (session.Spawned) return;
  const SandboxAccount account = WithStarterBag(stored);
  auto spawn = std::make_shared<ServerSpawnPlayerPacket>();
  spawn->ServerInstanceId = session.EntityGuid;
  spawn->PlayerGuid = account.PlayerGuid;
  spawn->CharacterData = StoredCharacter(account);
  // An unreadable character does not stop the sign-in; the player comes in with default data and
  // the account's name.
  if (!spawn->CharacterData) {
    spawn->CharacterData = std::make_shared<CharacterData>();
    spawn->CharacterData->Name = account.CharacterName;
  }
  spawn->EquipmentItems = StoredEquipment(account);
  for (const std::string& body : account.TaskBodies) {
    try {
      spawn->PlayerTasks.push_back(
          GeneralSerializer().Deserialize<std::shared_ptr<PlayerTask>>(SandboxCrypto::Base64Decode(body)));
    } catch (const std::exception& e) {
      Log("Account " + std::to_string(account.AccountId) + " has an unreadable worker job: " + e.what());
    }
  }
  SpawnPlacement placement;
  {
    std::lock_guard lock(_mutex);
    placement = _spawnPlacement;
  }
  std::optional<TilePosition> wanted;
  // A position set through PlaceNextSpawn comes first, then the tile kept on the account if it
  // lies on the same map. With a placement on map 3 and a tile kept on map 5, nothing is wished
  // for and StartTile decides alone.
  if (placement.Position != TilePosition::NullValue) {
    wanted = placement.Position;
  } else if (account.TileMapId && *account.TileMapId == placement.MapId) {
    wanted = account.Tile;
  }
  spawn->Position = _world->StartTile(placement.MapId, placement.MapConfigId, wanted);
  spawn->MapId = placement.MapId;
  spawn->MapConfigId = placement.MapConfigId;
  spawn->MoveSpeed = 4;
  spawn->Skills = GameWorld::CompleteSkills(account.Skills);
  spawn->Quests = SpawnQuests(account);
  for (const PlayerTaskQuest& task : account.TaskQuests)
    spawn->PlayerTaskQuests.push_back(std::make_shared<PlayerTaskQuest>(task));
  {
    std::lock_guard lock(_mutex);
    for (const PlayerQuest& quest : _spawnQuests) {
      // A quest set for spawning replaces the account's own with the same id, so the client never
      // gets both.
      std::erase_if(spawn->Quests, [&](const auto& held) { return held && held->QuestId == quest.QuestId; });
      spawn->Quests.push_back(std::make_shared<PlayerQuest>(quest));
    }
  }
  spawn->CombatSettings =
      std::make_shared<CombatSettings>(account.CombatSettings.value_or(GameWorld::DefaultCombatSettings()));
  for (const InventorySlot& slot : account.Bag)
    spawn->BagInventory.push_back(std::make_shared<InventorySlot>(slot));
  for (const SandboxBoundLogin& bound : account.BoundLogins) {
    auto data = std::make_shared<ClientPlayerAuthData>();
    data->AuthIdentifier = std::make_shared<PlayerAuthIdentifier>();
    data->AuthIdentifier->Identifier = bound.Identifier;
    data->AuthIdentifier->AuthType = bound.Type;
    if (!bound.Email.empty()) data->Email = bound.Email;
    spawn->ClientAuthData.push_back(std::move(data));
  }
  // The device login is not among the bound logins, so it is added with the id this connection
  // signed in with.
  if (account.HasDeviceLogin()) {
    auto device = std::make_shared<ClientPlayerAuthData>();
    device->AuthIdentifier = std::make_shared<PlayerAuthIdentifier>();
    device->AuthIdentifier->Identifier = session.DeviceGuid;
    device->AuthIdentifier->AuthType = AuthType::Device;
    spawn->ClientAuthData.push_back(std::move(device));
  }
  // The server keeps no health between sign-ins: a player comes in whole.
  spawn->Health = _world->FullHealth(*spawn);
  session.Invader = IsInvaderHere(session);
  spawn->PlayerPvpData = std::make_shared<PlayerPvpData>();
  if (session.Invader) spawn->PlayerPvpData->Threat = _world->Pvp().InvaderThreat;
  // Set before CountOnline, which counts the sessions with this flag.
  session.Spawned = true;
  CountOnline();
  auto seen = std::make_shared<ServerSpawnPlayerPacket>();
  seen->ServerInstanceId = spawn->ServerInstanceId;
  seen->PlayerGuid = spawn->PlayerGuid;
  seen->CharacterData = spawn->CharacterData;
  seen->Position = spawn->Position;
  seen->MapId = spawn->MapId;
  seen->MapConfigId = spawn->MapConfigId;
  seen->Health = spawn->Health;
  seen->MoveSpeed = spawn->MoveSpeed;
  seen->Skills = spawn->Skills;
  // Combat settings, and the PvP data below, get copies of their own, so changing them in one
  // packet does not show in the other. Character and equipment are shared between the two.
  seen->CombatSettings = std::make_shared<CombatSettings>(*spawn->CombatSettings);
  seen->EquipmentItems = spawn->EquipmentItems;
  seen->PlayerPvpData = std::make_shared<PlayerPvpData>(*spawn->PlayerPvpData);
  seen->CurrentCharacterAction = std::make_shared<CharacterAction>();
  // Works on the full packet before membership, points and party are copied from it, so that what
  // it puts there reaches the other players' packet as well.
  JoinSocial(peer, session, *spawn);
  seen->PlayerMembershipData = spawn->PlayerMembershipData;
  seen->PlayerEldrithPointsData = spawn->PlayerEldrithPointsData;
  seen->Party = spawn->Party;
  // Stored before the packet is sent, since the client's loading-complete message leads to
  // EnterWorld, which needs it.
  session.Seen = std::move(seen);
  Send(peer, *spawn);
}

// Creates the one character an account can have and spawns it right away. Any refusal sends the
// same answer, without Success and without a reason; the log names an unknown realm.
void GameServer::HandleCreatePlayer(std::uint32_t peer, Session& session, const ClientPacket& message) {
  auto& create = dynamic_cast<const ClientCreatePlayerPacket&>(message);
  ServerCreateCharacterPacket answer;
  // Addressed to the player's entity, like the name checks: the creation screen listens there.
  answer.ServerInstanceId = session.EntityGuid;
  std::optional<SandboxAccount> account =
      session.AccountId ? _accounts.FindById(*session.AccountId) : std::nullopt;
  const std::string name =
      create.CharacterData && create.CharacterData->Name ? *create.CharacterData->Name : std::string();
  bool refused = false;
  {
    std::lock_guard lock(_mutex);
    if (_refuseCreations > 0) {
      --_refuseCreations;
      refused = true;
    }
  }
  // 0 asks for no realm: the account stays in the one it joined.
  const std::int32_t realm = create.CharacterData ? create.CharacterData->FactionId : 0;
  if (realm != 0 && !IsRealm(realm)) {
    Log("A character for the unknown realm " + std::to_string(realm) + " is refused");
    refused = true;
  }
  // Missing character data leaves the name empty and is refused here, which the dereference below
  // relies on. The length is counted in bytes: 16 pass and 17 do not, and a letter stored in
  // several bytes counts for each.
  if (refused || !account || account->HasCharacter || name.empty() || name.size() > 16 || NameTaken(name)) {
    Send(peer, answer);
    return;
  }
  CharacterData character = *create.CharacterData;
  // The client chooses looks and a realm, never its own rights.
  character.UserLevel = UserLevel::Standard;
  if (realm != 0) account->FactionId = realm;
  character.FactionId = account->FactionId;
  account->HasCharacter = true;
  account->PlayerGuid = Guid::NewGuid();
  account->CharacterName = name;
  // The bag and equipment are emptied first, so the starter kit is not added to leftovers.
  account->Bag.clear();
  account->EquipmentBodies.clear();
  // The same kit as the account service's starter character: a new character can fight.
  if (_options.Items) _options.Items->GiveStarterKit(*account);
  account->StarterBagDue = true;
  // The id has to be in the character before it is serialized, because the stored body carries it
  // along.
  character.PlayerGuid = account->PlayerGuid;
  account->CharacterBody = SandboxCrypto::Base64Encode(GeneralSerializer().Serialize(character));
  // Stored before success is announced, so the client is not told of a character that the store
  // does not have.
  _accounts.Update(*account);
  answer.Success = true;
  Send(peer, answer);
  Spawn(peer, session, *account);
}

// With a list of factions the realm must be in it; without one, only the channel's own realm is
// known.
bool GameServer::IsRealm(std::int32_t factionId) const {
  return _options.Factions ? HasRealm(_options.Factions(), factionId)
                           : factionId == _options.Channel.FactionId;
}

// Answers whether the player may move to another channel, and if so starts the countdown at whose
// end CloseDueSwitches closes the connection. Unless a branch below allows it, the answer is a
// refusal, with the waiting time if a cooldown is the cause.
void GameServer::HandleSwitch(std::uint32_t peer, Session& session, const ClientPacket& message) {
  auto& request = dynamic_cast<const ClientSafeDisconnectPacket&>(message);
  ServerDisconnectWaitPacket answer;
  SwitchTimes times;
  {
    std::lock_guard lock(_mutex);
    times = _switchTimes;
  }
  const auto now = std::chrono::steady_clock::now();
  const auto last = session.AccountId ? _lastSwitches.find(*session.AccountId) : _lastSwitches.end();
  const auto cooldown = std::chrono::microseconds(times.Cooldown.Ticks() / 10);
  if (!session.Spawned || !session.AccountId || session.SwitchDue) {
    // Nothing to switch yet, or a switch already counting down: interrupted.
  } else if (last != _lastSwitches.end() && now < last->second + cooldown) {
    // Rounded up, so 2.1 seconds are shown as 3. Rounding down would announce 0 while the request
    // is still refused.
    const auto left = std::chrono::ceil<std::chrono::seconds>(last->second + cooldown - now);
    answer.RemainingTimeToSwitch = static_cast<std::int32_t>(left.count());
  } else if (request.SwitchChannel && !(*request.SwitchChannel == _options.Channel)) {
    for (const auto& channel : ChannelList(session)) {
      // A listed channel that no server answers on cannot be switched to.
      if (channel == *request.SwitchChannel && channel.UdpPort != 0) {
        answer.Allowed = true;
        // The answer carries the server's own entry for the channel, so address and port do not
        // come from the client's request.
        answer.NewChannel = std::make_shared<ChannelInstance>(channel);
        break;
      }
    }
  }
  Send(peer, answer);
  if (answer.Allowed) {
    // Kept by account and not by session, so reconnecting to this server does not shorten the
    // cooldown.
    _lastSwitches[*session.AccountId] = now;
    session.SwitchDue = now + std::chrono::microseconds(times.Countdown.Ticks() / 10);
  }
}

// A player is an invader when this channel is not among those of the player's realm. It needs the
// session's account, as the realm is read from there.
bool GameServer::IsInvaderHere(const Session& session) const {
  const ChannelInstance here = Channel();
  const std::vector<ChannelInstance> home = ChannelList(session);
  return std::none_of(home.begin(), home.end(), [&here](const ChannelInstance& c) { return c == here; });
}

// Sends an invader to the first channel of its own realm that has a port. Anyone else, or a player
// already switching, is told that the action is not possible. The switch cooldown is neither
// checked nor started.
void GameServer::HandleReturnHome(std::uint32_t peer, Session& session) {
  std::optional<ChannelInstance> home;
  if (session.Spawned && session.Invader && !session.SwitchDue) {
    for (const auto& channel : ChannelList(session)) {
      // Only a channel that a server answers on.
      if (channel.UdpPort != 0 && !(channel == Channel())) {
        home = channel;
        break;
      }
    }
  }
  if (!home) {
    SendInfo(peer, InfoTypes::CantPerformAction);
    return;
  }
  // As a channel switch, without its countdown: the close that follows names the channel.
  ServerDisconnectWaitPacket answer;
  answer.Allowed = true;
  answer.Silent = true;
  answer.NewChannel = std::make_shared<ChannelInstance>(*home);
  Send(peer, answer);
  // Due at once, so the next CloseDueSwitches closes the connection, after the answer above was
  // handed to the transport.
  session.SwitchDue = std::chrono::steady_clock::now();
}

// Closes the connections whose countdown has ended. The time is cleared first, so that a session
// still listed at the next tick is not closed twice.
void GameServer::CloseDueSwitches() {
  const auto now = std::chrono::steady_clock::now();
  for (auto& [peer, session] : _sessions) {
    if (!session->SwitchDue || *session->SwitchDue > now) continue;
    session->SwitchDue.reset();
    _transport->Close(peer, static_cast<std::int32_t>(SpecialDisconnectReason::ForceReconnect));
  }
}

}  // namespace varnhold

namespace varnhold {

// Google and Apple logins are looked up by the subject of the verified token. A credential that
// does not verify is tried as an access token instead, and other login kinds are looked up
// directly.
std::optional<SandboxAccount> GameServer::FindLoginAccount(AuthType type,
                                                           const std::string& credential) const {
  if (type != AuthType::Google && type != AuthType::Apple) return _accounts.FindByLogin(type, credential);
  if (auto identity = _identities->Verify(type, credential))
    return _accounts.FindByLogin(type, identity->Subject);
  return _accounts.FindByAccessToken(type, credential);
}

void GameServer::SendInfo(std::uint32_t peer, InfoTypes code) {
  ServerInfoPacket info;
  info.Information = code;
  Send(peer, info);
}

// Ties a Google or Apple login to the session's account. The token is verified first, and the
// answer then depends on what the account store reports.
void GameServer::HandleBind(std::uint32_t peer, Session& session, const ClientPacket& message) {
  auto& bind = dynamic_cast<const ClientBindAccountPacket&>(message);
  if (!session.AccountId) return;
  // A missing token counts as a device login, which is no provider, and so ends in the same
  // refusal as an invalid one.
  const AuthType type = bind.AuthToken ? bind.AuthToken->Type : AuthType::Device;
  const std::string token = bind.AuthToken ? bind.AuthToken->Token.value_or(std::string()) : std::string();
  const bool provider = type == AuthType::Google || type == AuthType::Apple;
  auto identity = provider ? _identities->Verify(type, token) : std::nullopt;
  if (!identity) {
    Log("A bind with a token that is not valid");
    SendInfo(peer, InfoTypes::FailedToBind);
    return;
  }
  bool requireNewToken = false;
  {
    std::lock_guard lock(_mutex);
    if (_requireNewToken > 0) {
      --_requireNewToken;
      requireNewToken = true;
    }
  }
  ServerBoundAccountPacket answer;
  answer.AuthIdentifier = std::make_shared<PlayerAuthIdentifier>();
  answer.AuthIdentifier->Identifier = identity->Subject;
  answer.AuthIdentifier->AuthType = type;
  // Nothing is bound in this case: the client is asked for a new token and has to send the bind
  // again.
  if (requireNewToken) {
    answer.RequireNewToken = true;
    Send(peer, answer);
    return;
  }
  // Bound in game, the provider login takes the device's place: the device can start a new account.
  switch (_accounts.BindProvider(*session.AccountId, {type, identity->Subject, identity->Email}, true)) {
    case SandboxBindResult::Bound:
      if (!identity->Email.empty()) answer.Email = identity->Email;
      Log("Bound " + EnumName(type) + " to account " + std::to_string(*session.AccountId));
      Send(peer, answer);
      return;
    case SandboxBindResult::AlreadyThisAccount:
      SendInfo(peer, InfoTypes::AlreadyBoundToThisAccount);
      return;
    case SandboxBindResult::AnotherAccount:
      SendInfo(peer, InfoTypes::AlreadyBoundToAnotherAccount);
      return;
    case SandboxBindResult::NoAccount:
      SendInfo(peer, InfoTypes::FailedToBind);
      return;
  }
}

// Removes a provider login from the account. The device id is passed along, and the answer names
// the login that the store reports as removed.
void GameServer::HandleUnbind(std::uint32_t peer, Session& session, const ClientPacket& message) {
  auto& unbind = dynamic_cast<const ClientUnbindAccountPacket&>(message);
  if (!session.AccountId) return;
  auto removed = _accounts.UnbindProvider(*session.AccountId, unbind.AuthType, session.DeviceGuid);
  if (!removed) {
    SendInfo(peer, InfoTypes::FailedToUnbind);
    return;
  }
  ServerUnboundAccountPacket answer;
  answer.AuthIdentifier = std::make_shared<PlayerAuthIdentifier>();
  answer.AuthIdentifier->Identifier = removed->Identifier;
  answer.AuthIdentifier->AuthType = removed->Type;
  Log("Unbound " + EnumName(removed->Type) + " from account " + std::to_string(*session.AccountId));
  Send(peer, answer);
}

// Deletes the account but keeps the connection open. Without its account id the session no longer
// writes progress to the store, and requests that need an account are ignored or refused.
void GameServer::HandleDelete(std::uint32_t peer, Session& session) {
  if (!session.AccountId) return;
  // Copied because the session's id is cleared before the log line is written.
  const std::int32_t accountId = *session.AccountId;
  if (!_accounts.Delete(accountId)) {
    SendInfo(peer, InfoTypes::UnknownError);
    return;
  }
  session.AccountId.reset();
  Log("Deleted account " + std::to_string(accountId));
  ServerDeleteAccountPacket answer;
  Send(peer, answer);
}

}  // namespace varnhold
