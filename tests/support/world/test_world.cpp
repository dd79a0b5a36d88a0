/*
 * Runs an engine inside a small scripted world. FlatGrid serves maps from memory in the client's
 * file format, ScriptedServer plays the server's part, and TestWorld owns the engine and steps it.
 * Each pumped frame moves the test clock, runs the engine once and then hands newly sent client
 * packets to the server, whose replies go straight to the PacketObserver. An attack packet only
 * opens a fight; blows fall when Exchange is called.
 */
#include "support/world/test_world.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "core/events/entity_event_system.h"
#include "core/events/packet_observer.h"
#include "core/threading/main_thread_dispatcher.h"
#include "engine/box_collider.h"
#include "protocol/client/map_file_codec.h"
#include "shared/combat/skills.h"
#include "shared/map/jps_map_data.h"
#include "shared/packets/client/entity_packets.h"
#include "shared/packets/server/entity_packets.h"
#include "support/recording_network.h"

namespace vhtest {

using namespace varnhold;

// The maximum bounds are inclusive: minX -5 with width 10 gives MaxX 4. Every tile starts as plain
// Walkable.
FlatGrid::Map& FlatGrid::AddMap(std::int32_t mapId, const std::string& name, std::int32_t minX,
                                std::int32_t minZ, std::int32_t width, std::int32_t height,
                                float waterHeight) {
  Map map;
  map.Config.MapId = mapId;
  map.Config.MapName = name;
  map.Config.MinX = minX;
  map.Config.MinZ = minZ;
  map.Config.MaxX = minX + width - 1;
  map.Config.MaxZ = minZ + height - 1;
  map.Config.Width = width;
  map.Config.Height = height;
  map.Config.WaterHeight = waterHeight;
  map.Config.GridScale = 1;
  map.Tiles.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                   static_cast<std::uint8_t>(TileType::Walkable));
  Maps.push_back(std::move(map));
  return Maps.back();
}

// Takes grid coordinates, not array indexes. Tiles are stored row by row along Z: with MinX -5,
// MinZ 0 and Width 10, tile (-3, 2) becomes x 2, z 2 and index 2 * 10 + 2 = 22. A tile outside the
// map or an unknown map id throws.
void FlatGrid::SetTileType(std::int32_t mapId, TilePosition gridTile, TileType type) {
  for (Map& map : Maps) {
    if (map.Config.MapId != mapId) continue;
    const std::int32_t x = gridTile.X - map.Config.MinX, z = gridTile.Z - map.Config.MinZ;
    if (x < 0 || z < 0 || x >= map.Config.Width || z >= map.Config.Height) {
      throw std::logic_error("tile off the map");
    }
    // The Walkable bit is kept whatever the type, and a second call replaces the earlier type
    // instead of adding to it.
    map.Tiles[static_cast<std::size_t>(z) * static_cast<std::size_t>(map.Config.Width) +
              static_cast<std::size_t>(x)] =
        static_cast<std::uint8_t>(static_cast<std::uint8_t>(TileType::Walkable) |
                                  static_cast<std::uint8_t>(type));
    return;
  }
  throw std::logic_error("no such map");
}

// Gives the configurations of all maps whatever the address, encoded so that the reader decodes
// them as it would real files. The load is already finished when it is returned.
std::shared_ptr<GridAssetLoad<MapDataConfig>> FlatGrid::LoadMapDataConfig(const std::string& address) {
  Requested.push_back(address);
  auto config = std::make_shared<MapDataConfig>();
  for (const Map& map : Maps)
    config->MapConfigAssets.push_back(MapConfigAsset{MapFileCodec::WriteMapConfig(map.Config), ""});
  auto load = std::make_shared<ManualGridAssetLoad<MapDataConfig>>();
  load->Finish(config);
  return load;
}

// Chooses the map by the end of the address. If no map matches, the load still finishes, with a
// null link, so the caller is not left waiting.
std::shared_ptr<GridAssetLoad<JpsMapDataLink>> FlatGrid::LoadGridLink(const std::string& address) {
  Requested.push_back(address);
  auto load = std::make_shared<ManualGridAssetLoad<JpsMapDataLink>>();
  std::shared_ptr<JpsMapDataLink> link;
  for (const Map& map : Maps) {
    // The leading slash keeps a map named Marsh from answering for "/OldMarsh_Link.asset". The
    // length is checked first because the subtraction in the compare would wrap around on a
    // shorter address.
    const std::string suffix = "/" + map.Config.MapName.value_or("") + "_Link.asset";
    if (address.size() < suffix.size() ||
        address.compare(address.size() - suffix.size(), suffix.size(), suffix) != 0) {
      continue;
    }
    JpsMapData grid;
    grid.Width = map.Config.Width;
    grid.Height = map.Config.Height;
    grid.MinX = map.Config.MinX;
    grid.MinZ = map.Config.MinZ;
    // A copy of the tiles as they are now: a later SetTileType does not reach a grid already
    // served.
    grid.Data = map.Tiles;
    link = std::make_shared<JpsMapDataLink>();
    link->JpsFile = MapFileCodec::WriteGrid(grid);
    break;
  }
  load->Finish(link);
  return load;
}

// Recorded before it is handled, so that anything the handling injects in turn comes after it in
// the list.
void ScriptedServer::Inject(std::shared_ptr<ServerPacket> message) {
  Injected.push_back(message);
  PacketObserver::Instance().HandleServerPacket(std::move(message));
}

// Points into Fighters itself, so that Exchange can lower the health in place; null when no
// fighter has the id.
ScriptedServer::Fighter* ScriptedServer::FindFighter(const Guid& id) {
  for (Fighter& fighter : Fighters) {
    if (fighter.Id == id) return &fighter;
  }
  return nullptr;
}

// Replies to moves and attacks; any other packet gets no answer.
void ScriptedServer::Answer(const std::shared_ptr<ClientPacket>& message) {
  if (auto move = std::dynamic_pointer_cast<ClientMoveEntityPacket>(message)) {
    if (move->Path.empty()) return;
    // A walk ends any fight; the player is where its path ends as far as the script cares.
    Fight.reset();
    LocalTile = move->Path.back();
    auto answer = std::make_shared<ServerMoveEntityPacket>();
    answer->ServerInstanceId = LocalPlayer;
    answer->Path = move->Path;
    answer->Speed = MoveSpeed;
    Inject(answer);
    return;
  }
  auto attack = std::dynamic_pointer_cast<ClientAttackEntityPacket>(message);
  Fighter* target = attack ? FindFighter(attack->TargetGuid) : nullptr;
  // An attack on an unknown or dead target, by a dead player or from out of range is dropped
  // without a reply, and a fight already under way goes on.
  if (!target || target->Health <= 0 || LocalHealth <= 0 ||
      !TilePosition::InProximity(LocalTile, target->Tile, AttackRange)) {
    return;
  }
  Fight = target->Id;
  auto start = std::make_shared<ServerStartAttackEntityPacket>();
  start->ServerInstanceId = LocalPlayer;
  start->TargetGuid = target->Id;
  start->AttackPosition = LocalTile;
  Inject(start);
  // The same packet with the roles swapped makes the target fight back. Neither side loses health
  // yet.
  auto back = std::make_shared<ServerStartAttackEntityPacket>();
  back->ServerInstanceId = target->Id;
  back->TargetGuid = LocalPlayer;
  back->AttackPosition = target->Tile;
  Inject(back);
}

// The npcId matters only when byPlayer is false; damage by the player carries an empty reason
// object instead.
void ScriptedServer::SendHealth(const Guid& id, std::int32_t previous, std::int32_t health, bool byPlayer,
                                std::int32_t npcId) {
  auto message = std::make_shared<ServerHealthEntityPacket>();
  message->ServerInstanceId = id;
  message->PreviousHealth = previous;
  message->Health = health;
  if (byPlayer) {
    message->ChangeReason = ServerHealthEntityPacket::Reason::PlayerDamage;
    message->HealthChangeReasonData = std::make_shared<ServerHealthEntityPacket::PlayerChangeReason>();
  } else {
    auto reason = std::make_shared<ServerHealthEntityPacket::NpcChangeReason>();
    reason->NpcId = npcId;
    message->HealthChangeReasonData = reason;
  }
  Inject(message);
}

// Plays one round: the player strikes first, and the target strikes back only if it survives. With
// LocalDamage 10 against 15 health, the first call leaves 5 and costs the player a blow; the
// second leaves 0 and ends the fight with no blow back. False means there was no fight, or its
// target is no longer among the fighters.
bool ScriptedServer::Exchange() {
  Fighter* target = Fight ? FindFighter(*Fight) : nullptr;
  if (!target) return false;
  const std::int32_t before = target->Health;
  target->Health = std::max(0, before - LocalDamage);
  SendHealth(target->Id, before, target->Health, true, 0);
  if (target->Health == 0) {
    Fight.reset();
    // The update carries the new total, not the gain: 40 held and 25 won sends 65.
    LocalStrengthXp += target->Experience;
    auto update = std::make_shared<ServerSkillsUpdatePacket>();
    update->ServerInstanceId = LocalPlayer;
    update->Skills.push_back(Skill(SkillType::Strength, LocalStrengthXp));
    Inject(update);
    return true;
  }
  const std::int32_t mine = LocalHealth;
  LocalHealth = std::max(0, mine - target->Damage);
  SendHealth(LocalPlayer, mine, LocalHealth, false, target->NpcId);
  if (LocalHealth == 0) {
    // The fallen player is no one's target any more.
    Fight.reset();
    auto cancel = std::make_shared<ServerCancelAttackEntityPacket>();
    cancel->ServerInstanceId = target->Id;
    cancel->TargetGuid = LocalPlayer;
    Inject(cancel);
  }
  return true;
}

// Resets the script's own tile and health along with the client's. Answer ignores attacks while
// LocalHealth is 0, so a player who fell can fight again only after this.
void ScriptedServer::RespawnLocalPlayer(TilePosition tile) {
  LocalTile = tile;
  LocalHealth = LocalMaxHealth;
  auto respawn = std::make_shared<ServerRespawnEntityPacket>();
  respawn->ServerInstanceId = LocalPlayer;
  respawn->SpawnPosition = tile;
  respawn->Health = LocalHealth;
  respawn->MapId = LocalMapId;
  Inject(respawn);
}

// Only builds the packet; the caller injects it or makes an entity from it. The character data and
// the action are default objects, so code that reads them does not meet null pointers.
std::shared_ptr<ServerSpawnPlayerPacket> ScriptedServer::PlayerSpawn(const Guid& serverId,
                                                                     TilePosition position,
                                                                     std::int32_t mapId,
                                                                     std::int32_t factionId) {
  auto message = std::make_shared<ServerSpawnPlayerPacket>();
  message->ServerInstanceId = serverId;
  message->PlayerGuid = Guid::NewGuid();
  message->Position = position;
  message->MapId = mapId;
  message->CharacterData = std::make_shared<CharacterData>();
  message->CharacterData->FactionId = factionId;
  message->CurrentCharacterAction = std::make_shared<CharacterAction>();
  return message;
}

TestWorld::TestWorld(std::uint32_t randomSeed) {
  engine::EngineOptions options;
  options.frameSeconds = static_cast<float>(FrameSeconds);
  _engine = std::make_unique<engine::Engine>(options);
  // Seeded before any component exists, so that draws made while they are set up repeat from run
  // to run too.
  _engine->platform().SeedRandom(randomSeed);
  _common = &_engine->CreateObject("Common");
  _common->AddComponent<MainThreadDispatcher>();
  _common->AddComponent<EntityEventSystem>();
  _network = &_common->AddComponent<NetworkManager>();
  _session = ConnectRecordingClient(*_network);
  if (!_session) throw std::logic_error("the network manager made no session client");
  // The session and the script share this id, so packets the script sends about its local player
  // concern the one the client takes for its own.
  _session->Server = Guid::NewGuid();
  _server.LocalPlayer = _session->Server;
  // As after the initial load: messages are handled as they arrive, not queued.
  PacketObserver::Instance().HandlePacketQueue();
  _gridRuntime = &_common->AddComponent<GridSystemRuntime>();
  _gridRuntime->SetAssetSource(_grid);
  // A layer mask, not a layer number: layer 3 would give 8. AddGround puts its collider on this
  // same layer.
  _gridRuntime->WalkableLayers = 1 << GroundLayer;
}

// For height 2 the box, 1 tall, has its centre at 1.45 and its top at 1.95, so the ground cast
// comes to rest at 2.
engine::SceneObject& TestWorld::AddGround(float height) {
  engine::SceneObject& ground = _engine->CreateObject("Ground");
  ground.layer = GroundLayer;
  // The runtime's ground cast is a box 0.05 deep: its centre stops 0.05 above the collider's top.
  ground.transform().SetPosition({0, height - 0.55f, 0});
  ground.AddComponent<engine::BoxCollider>().SetSize({100000, 1, 100000});
  return ground;
}

// The engine goes first, while the members its components were given, such as the grid, still
// exist.
TestWorld::~TestWorld() { _engine.reset(); }

// A packet sent during one frame is answered after that frame, so components first run with the
// reply in the next.
void TestWorld::Pump(int frames) {
  for (int i = 0; i < frames; ++i) {
    // What the last frame handed to the workers (path searches, loads) is done before the next frame, as
    // on a device whose workers keep up: on a loaded machine a search could otherwise outlast the frames
    // a test waits.
    _engine->pool().WaitIdle();
    _utc.Advance(TimeSpan::FromSeconds(FrameSeconds));
    _engine->Frame();
    // Answered between frames, as a server's replies arrive in a later poll.
    // A copy: an answer may make the client send more, which grows the list.
    for (; _server.Answering && _answered < _session->Sent.size(); ++_answered) {
      // The list's size is read again on each turn, so a packet sent in reaction to an answer is
      // answered in this same pass.
      const std::shared_ptr<ClientPacket> sent = _session->Sent[_answered];
      _server.Answer(sent);
    }
    // While the server is silent, sent packets count as dealt with, so turning Answering back on
    // brings no late replies to them.
    if (!_server.Answering) _answered = _session->Sent.size();
  }
}

// Checks before each frame and once after the last: maxFrames 3 allows three frames and four
// checks, and a condition that already holds costs no frame.
bool TestWorld::PumpUntil(const std::function<bool()>& condition, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (condition()) return true;
    Pump();
  }
  return condition();
}

// True means that the routine ended within maxFrames, not that it did its work; callers check the
// outcome themselves where it matters.
bool TestWorld::Run(engine::Routine routine, int maxFrames) {
  engine::RoutineHandle handle =
      _common->GetComponent<MainThreadDispatcher>()->StartRoutine(std::move(routine));
  return PumpUntil([&] { return !handle.IsRunning(); }, maxFrames);
}

// The configurations are read on the first call only, so maps must be added to the grid before it.
// Each call then loads the grid of one map.
void TestWorld::LoadMap(std::int32_t mapId) {
  if (!_gridRuntime->IsLoaded() && !Run(_gridRuntime->Load()))
    throw std::runtime_error("map configurations did not load");
  if (!Run(_gridRuntime->LoadBundle(mapId, false))) throw std::runtime_error("the map's grid did not load");
}

}  // namespace vhtest
