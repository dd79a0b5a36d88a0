/*
 * Builds a small game world in code and gives tests the steps to drive it. The constructor
 * registers definitions, map placements and body templates first, then creates the pools and the
 * spawn managers, pumps the world once and adds the local player. A test then fills the pools with
 * LoadPools, runs the managers through EnablePending, sends packets made by the spawn helpers
 * through the world's server, and reads the outcome from the managers, the made counts and the
 * error log.
 */
#include "entities/spawn_world.h"

#include <utility>

namespace varnhold {

SpawnWorld::SpawnWorld(std::uint32_t seed) : world(seed) {
  engine::Engine& e = world.Engine();
  engine::SceneObject& common = world.Common();
  npcDefinitions = &common.AddComponent<NpcDefinitionManager>();
  staticDefinitions = &common.AddComponent<StaticObjectDefinitionManager>();
  items = &common.AddComponent<ItemDefinitionManager>();
  map = &common.AddComponent<FakeMapEntities>();
  players = &common.AddComponent<WorldPlayerManager>();
  menus = &common.AddComponent<MenuManager>();

  // The deer may walk at random and the wolf may not, so the two ids cover both settings of
  // AllowRandomWalk.
  auto deer = Definitions::Make<BackgroundNpc>(Deer, kDeer);
  deer->NpcData().AllowMovement = true;
  deer->NpcData().AllowRandomWalk = true;
  auto wolf = Definitions::Make<EnemyNpc>(Wolf, kWolf);
  wolf->NpcData().AllowRandomWalk = false;
  Definitions::SetNpcs(*npcDefinitions, {wolf, deer});
  auto sign = Definitions::Make<StaticObject>(Sign, kSign);
  sign->MapIcon = "SignIcon";
  auto shrine = Definitions::Make<ChargeableStaticObject>(Shrine, kShrine);
  shrine->StaticObjectData().Type = StaticObjectType::ChargeableObject;
  // Far uses the same template path as Shrine, so ids 2030 and 2040 lead to one prefab and share
  // one entry in made.
  Definitions::SetStatics(*staticDefinitions, {Definitions::Make<DepletableStaticObject>(Seam, kSeam), sign,
                                               shrine, Definitions::Make<StaticObject>(Far, kShrine)});
  BundleGroupData_Items group;
  auto bag = std::make_shared<Item>();
  bag->ServerData().ServerId = Bag;
  bag->TemplatePath = kBag;
  group.Objects.push_back(bag);
  auto bareBag = std::make_shared<Item>();
  bareBag->ServerData().ServerId = BareBag;
  bareBag->TemplatePath = kBareBag;
  group.Objects.push_back(bareBag);
  items->BuildTables(group);

  // Wolf, Seam and Sign are the only placements. Deer, Shrine and Far have definitions but no
  // place on the map, so a pool selection made from the placements does not list them.
  map->Place(Map, EntityType::Npc, Wolf, {0, 0});
  map->Place(Map, EntityType::StaticEntity, Seam, {0, 0});
  map->Place(Map, EntityType::StaticEntity, Sign, {0, 0});

  auto character = [](engine::SceneObject& o) {
    o.AddComponent<NetworkEntityComponent>();
    o.AddComponent<BodyActions>();
    o.AddComponent<NpcController>();
    o.AddComponent<FakeDissolve>();
  };
  auto object = [](engine::SceneObject& o) {
    o.AddComponent<NetworkEntityComponent>();
    o.AddComponent<CountingStaticController>();
  };
  auto chest = [](engine::SceneObject& o) {
    o.AddComponent<NetworkEntityComponent>();
    o.AddComponent<FakeChestInventory>();
  };
  auto bareChest = [](engine::SceneObject& o) { o.AddComponent<NetworkEntityComponent>(); };
  const std::vector<std::pair<const char*, std::function<void(engine::SceneObject&)>>> templates = {
      {kWolf, character}, {kDeer, character}, {kSeam, object},      {kSign, object},
      {kShrine, object},  {kBag, chest},      {kBareBag, bareChest}};
  for (const auto& [address, decorate] : templates) {
    // The registered lambda outlives the local template list, so it holds its own copies of the
    // path and the decorator. It captures this to reach made.
    e.assets().RegisterPrefab(address,
                              [this, address = std::string(address), decorate = decorate](
                                  engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
                                engine::SceneObject& o = scene.CreateObject(address, parent);
                                decorate(o);
                                // Counts bodies built, not bodies handed out: a pooled body that
                                // is used twice still adds one.
                                ++made[address];
                                return o;
                              });
  }

  engine::SceneObject& pools = e.CreateObject("Pools");
  npcPool = &pools.AddComponent<NpcPool>();
  staticPool = &pools.AddComponent<StaticObjectPool>();
  itemPool = &pools.AddComponent<ItemObjectPool>();
  engine::SceneObject& managers = e.CreateObject("Managers");
  npcs = &managers.AddComponent<NpcManager>();
  statics = &managers.AddComponent<StaticEntityManager>();
  chests = &managers.AddComponent<ChestObjectManager>();
  world.Pump();  // Start: the handlers subscribe

  // The player manager gets a raw pointer, so the shared pointer in local has to keep the
  // character alive while the world uses it.
  local = std::make_shared<TestCharacter>(world.LocalPlayerId());
  localBody = &e.CreateObject("LocalBody");
  localBody->AddComponent<NetworkEntityComponent>();
  localBody->AddComponent<BodyActions>();
  local->SetBody(localBody);
  local->Activate();
  players->local = local.get();
}

void SpawnWorld::PlaceLocalPlayer(std::int32_t mapId, TilePosition tile) {
  // Map and tile are written before the controller is attached, so the character never shows a
  // body with an old position.
  auto* actions = localBody->GetComponent<BodyActions>();
  actions->mapId = mapId;
  actions->tile = tile;
  local->CharacterActionsController = actions;
}

// Only the controller link is dropped. The body keeps its last map and tile, and PlaceLocalPlayer
// can attach it again.
void SpawnWorld::ClearLocalPlayer() { local->CharacterActionsController = nullptr; }

void SpawnWorld::LoadPools(std::int32_t mapId) {
  // A failed ASSERT leaves this helper but not the calling test, so the later pools stay unloaded
  // while the test goes on.
  ASSERT_TRUE(world.Run(npcPool->LoadPool(mapId, 0, false, {0, 0})));
  ASSERT_TRUE(world.Run(staticPool->LoadPool(mapId, 0, false, {0, 0})));
  ASSERT_TRUE(world.Run(itemPool->LoadPool()));
}

void SpawnWorld::EnablePending(bool pending) {
  ASSERT_TRUE(world.Run(npcs->EnablePending(pending)));
  ASSERT_TRUE(world.Run(statics->EnablePending(pending)));
  ASSERT_TRUE(world.Run(chests->EnablePending(pending)));
}

// Each call draws a new instance id, so two calls describe two entities. The packet is only
// returned, which lets a test change fields before sending it.
std::shared_ptr<ServerSpawnNpcPacket> SpawnWorld::NpcSpawn(std::int32_t npcId, TilePosition at,
                                                           std::int32_t mapId) {
  auto m = std::make_shared<ServerSpawnNpcPacket>();
  m->ServerInstanceId = Guid::NewGuid();
  m->NpcId = npcId;
  m->Position = at;
  m->MapId = mapId;
  m->Health = 40;
  m->MaxHealth = 50;
  m->RotationY = 90;
  m->CurrentCharacterAction = std::make_shared<CharacterAction>();
  return m;
}

// The instance id and the entity instance id are drawn separately, so code that mixes them up
// finds no match.
std::shared_ptr<ServerSpawnStaticEntityPacket> SpawnWorld::StaticSpawn(std::int32_t id, TilePosition at,
                                                                       std::int32_t mapId) {
  auto m = std::make_shared<ServerSpawnStaticEntityPacket>();
  m->ServerInstanceId = Guid::NewGuid();
  m->StaticObjectId = id;
  m->Position = at;
  m->MapId = mapId;
  m->EntityInstanceId = Guid::NewGuid();
  m->AccurateRotationY = 45;
  return m;
}

// The item is Bag on every call; a test of BareBag overwrites ItemId before it sends the packet.
std::shared_ptr<ServerSpawnChestObjectPacket> SpawnWorld::ChestSpawn(TilePosition at, std::int32_t mapId) {
  auto m = std::make_shared<ServerSpawnChestObjectPacket>();
  m->ServerInstanceId = Guid::NewGuid();
  m->ItemId = Bag;
  m->Position = at;
  m->MapId = mapId;
  return m;
}

void SpawnWorld::Destroy(const Guid& id) {
  auto m = std::make_shared<ServerDestroyEntityPacket>();
  m->ServerInstanceId = id;
  world.Server().Send(m);
}

// Reads the whole log so far, keeping errors and exceptions in their logged order. The const_cast
// lets this const method call Engine() on the world.
std::vector<std::string> SpawnWorld::Errors() const {
  std::vector<std::string> out;
  for (const auto& entry : const_cast<vhtest::TestWorld&>(world).Engine().log().Entries()) {
    if (entry.type == engine::LogType::Error || entry.type == engine::LogType::Exception) {
      out.push_back(entry.message);
    }
  }
  return out;
}

int SpawnWorld::CountErrors(const std::string& text) const {
  int n = 0;
  // Counts matching entries, not matches: an entry that holds the text twice adds one.
  for (const std::string& line : Errors()) n += line.find(text) != std::string::npos ? 1 : 0;
  return n;
}

}  // namespace varnhold
