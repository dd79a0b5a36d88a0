/*
 * Checks what each kind of network entity (player, NPC, static, chest) stores on its own and what
 * it takes from a scene body once one is linked. Spawn messages or constructor arguments build the
 * entity, then a recording component or a small stub is hung on a body and linked to it. Calls
 * that reach the recording component and events that reach subscribers go into one list of
 * strings, so their order can be compared in one go. Home realms are looked up in the list that
 * the fixture puts on the network manager, so the fixture has to run before a player is
 * constructed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/services/iplayer_manager.h"
#include "entities/characters/npc_entity.h"
#include "entities/characters/player_entity.h"
#include "entities/characters/recording_actions.h"
#include "entities/chests/chest_entity.h"
#include "entities/entity_fixture.h"
#include "entities/statics/static_entity.h"
#include "net/network_manager.h"
#include "world/icamera_orbit.h"

namespace varnhold {
namespace {

// Each call draws new ids, so players from two calls differ; a test that wants two equal players
// passes one message to both. The default realm 1 is in the fixture's list and therefore resolves
// to a home faction.
std::shared_ptr<ServerSpawnPlayerPacket> PlayerSpawn(std::int32_t factionId = 1) {
  auto message = std::make_shared<ServerSpawnPlayerPacket>();
  message->ServerInstanceId = Guid::NewGuid();
  message->PlayerGuid = Guid::NewGuid();
  message->CharacterData = std::make_shared<CharacterData>();
  message->CharacterData->FactionId = factionId;
  // A fixed time makes the later comparison with the player's last online time meaningful, since
  // an unset value could not equal it by accident.
  message->LastLoginDateTime = DateTime(2026, 12, 1, 10, 0, 0, DateTimeKind::Utc);
  return message;
}

std::shared_ptr<ServerSpawnNpcPacket> NpcSpawn() {
  auto message = std::make_shared<ServerSpawnNpcPacket>();
  message->ServerInstanceId = Guid::NewGuid();
  message->NpcId = 42;
  return message;
}

// Leaving out the group list gives a realm that stands alone, which the IsHome cases use for their
// empty group.
std::shared_ptr<FactionInformation> Realm(std::int32_t id, std::vector<std::int32_t> grouped = {}) {
  auto realm = std::make_shared<FactionInformation>();
  realm->FactionId = id;
  realm->GroupedFactionIds = std::move(grouped);
  return realm;
}

// Hands out whatever definition a test assigns, and null until then. The chest case also uses it
// as the inventory link, because there it matters solely which object the component sits on.
class StaticController : public IStaticEntityController {
 public:
  std::shared_ptr<varnhold::StaticObject> StaticObject() const override { return definition; }
  std::shared_ptr<varnhold::StaticObject> definition;
};

class EntityKinds : public EntityFixture {
 protected:
  // The realm list holds 1, 2 and 3. Tests that need an unknown realm pick a number outside it,
  // such as 77 or 99.
  EntityKinds() {
    network = &e.CreateObject("Network").AddComponent<NetworkManager>();
    FactionsByType factions;
    factions[ChannelInstanceType::Faction] = {Realm(1), Realm(2), Realm(3)};
    network->Factions = factions;
  }

  // A character body: the link component and the recording actions component.
  RecordingActions& CharacterBody(CharacterEntity& entity, std::vector<std::string>* log = nullptr) {
    engine::SceneObject& body = MakeBody();
    auto& actions = body.AddComponent<RecordingActions>();
    // The log is set before the body is linked, so a call made during linking would be recorded
    // too. A null log is the default for tests that do not compare calls.
    actions.log = log;
    entity.SetBody(&body);
    // SetBody alone is not enough for a character: its transform, tile and visibility are read
    // through this pointer, which the kind cases below show by setting it without SetBody.
    entity.CharacterActionsController = &actions;
    return actions;
  }

  NetworkManager* network = nullptr;
};

struct KindCase {
  const char* name;
  std::function<std::unique_ptr<NetworkEntity>()> make;
  // Links a body the way the kind's spawn code does; returns the component whose object decides Visible.
  std::function<engine::Component*(NetworkEntity&, engine::SceneObject&)> link;
  // The position the entity has to answer before a body is linked. The NPC row expects {0, 0}
  // because nothing sets a tile on it.
  TilePosition stored;
};

class KindsWithAndWithoutBody : public EntityKinds, public ::testing::WithParamInterface<KindCase> {};

// Runs one kind through three stages: without a body it is invisible and answers its stored tile,
// after linking it is visible and exposes the transform of the linked component, and switching the
// body's object off hides it again although the link remains.
TEST_P(KindsWithAndWithoutBody, AnswerFromTheirBodyOnlyOnceLinked) {
  const KindCase& c = GetParam();
  std::unique_ptr<NetworkEntity> entity = c.make();
  EXPECT_FALSE(entity->Visible());
  EXPECT_EQ(entity->Position(), c.stored);
  engine::SceneObject& body = MakeBody();
  engine::Component* component = c.link(*entity, body);
  EXPECT_TRUE(entity->Visible());
  EXPECT_EQ(entity->ActiveTransform(), &component->transform());
  body.SetActive(false);
  EXPECT_FALSE(entity->Visible());
}

// The two character rows link through the actions controller alone, while the static and the chest
// set their own controller pointer and the body as well.
const KindCase kKinds[] = {
    {"Player",
     [] {
       auto p = std::make_unique<PlayerEntity>(PlayerSpawn());
       p->SetPosition({4, 5});
       return p;
     },
     [](NetworkEntity& entity, engine::SceneObject& body) -> engine::Component* {
       auto& actions = body.AddComponent<RecordingActions>();
       // Differs from the stored {4, 5} on purpose, so the check below can tell which of the two
       // sources answered.
       actions.tile = {9, 9};
       static_cast<CharacterEntity&>(entity).CharacterActionsController = &actions;
       EXPECT_EQ(entity.Position(), TilePosition(9, 9));  // the body's tile once linked
       return &actions;
     },
     {4, 5}},
    {"Npc",
     [] { return std::make_unique<NpcEntity>(NpcSpawn()); },
     [](NetworkEntity& entity, engine::SceneObject& body) -> engine::Component* {
       auto& actions = body.AddComponent<RecordingActions>();
       static_cast<CharacterEntity&>(entity).CharacterActionsController = &actions;
       return &actions;
     },
     {0, 0}},
    {"Static",
     [] {
       return std::make_unique<StaticEntity>(Guid::NewGuid(), TilePosition{7, 8}, 3, 11, Guid::NewGuid(),
                                             90.f, std::nullopt);
     },
     [](NetworkEntity& entity, engine::SceneObject& body) -> engine::Component* {
       auto& controller = body.AddComponent<StaticController>();
       static_cast<StaticEntity&>(entity).StaticEntityController = &controller;
       entity.SetBody(&body);
       return &controller;
     },
     {7, 8}},
    {"Chest",
     [] {
       return std::make_unique<ChestEntity>(Guid::NewGuid(), 5, TilePosition{1, 2}, 3, 4, ItemRarity{});
     },
     [](NetworkEntity& entity, engine::SceneObject& body) -> engine::Component* {
       auto& inventory = body.AddComponent<StaticController>();
       static_cast<ChestEntity&>(entity).ChestInventoryController = &inventory;
       entity.SetBody(&body);
       return &inventory;
     },
     {1, 2}},
};

// The row names become part of the test names, so they have to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Kinds, KindsWithAndWithoutBody, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return info.param.name; });

// Setters called without a body leave no trace in the log, and linking does not replay them: the
// two tiles set first never show up. After linking, SetPosition teleports with the map ids stored
// earlier (6 and 2), and the new path of one tile starts at the speed held at that moment, giving
// "path 1 at 4".
TEST_F(EntityKinds, WithoutABodyPositionAndPathWritesOnlyStoreAndWithOneTheyMoveIt) {
  std::vector<std::string> log;
  PlayerEntity player(PlayerSpawn());
  player.SetMapId(6);
  player.SetMapConfigId(2);
  player.MoveSpeed = 3;
  player.SetPosition({1, 1});
  player.SetMoveOnPath({{1, 2}, {1, 3}});
  EXPECT_EQ(player.ActiveTransform(), nullptr);
  EXPECT_EQ(player.Position(), TilePosition(1, 1));
  EXPECT_EQ(player.MoveOnPath().size(), 2u);

  CharacterBody(player, &log);
  player.SetPosition({5, 6});
  player.MoveSpeed = 4;  // alone it restarts nothing
  player.SetMoveOnPath({{5, 7}});
  EXPECT_EQ(log, (std::vector<std::string>{"teleport 5,6 map 6 config 2", "path 1 at 4"}));
}

TEST_F(EntityKinds, QueuedEventsReachAnNpcBeforeItsBodyIsPlacedAndAPlayerAfter) {
  struct Order {
    const char* kind;
    std::vector<std::string> expected;
  };
  // What activation has to replay from the stored values, in this order: the teleport marked as a
  // spawn, the action state, then the walk of two tiles at speed 5.
  const std::vector<std::string> placing = {"teleport 3,4 map 2 config 1 spawn", "action 3", "path 2 at 5"};
  std::vector<std::string> npcOrder = {"event"};
  npcOrder.insert(npcOrder.end(), placing.begin(), placing.end());
  std::vector<std::string> playerOrder = placing;
  playerOrder.push_back("event");

  for (const bool isNpc : {true, false}) {
    std::vector<std::string> log;
    std::unique_ptr<CharacterEntity> entity;
    if (isNpc) {
      entity = std::make_unique<NpcEntity>(NpcSpawn());
    } else {
      entity = std::make_unique<PlayerEntity>(PlayerSpawn());
    }
    // Subscribed before the event is sent and before any body exists, so the position of "event"
    // in the log shows when the delivery happened.
    entity->EventInstanceObserver()->Subscribe(
        EventType::CharacterStateUpdated,
        [&](const std::shared_ptr<IEventData>&) { log.push_back("event"); });
    EntityEventSystem::SendEvent(EventType::CharacterStateUpdated, entity.get());
    entity->SetMapId(2);
    entity->SetMapConfigId(1);
    entity->SetPosition({3, 4});
    entity->MoveSpeed = 5;
    // No body is linked yet, so map, tile, speed, path and state are merely stored here and reach
    // the recorder during activation.
    entity->SetMoveOnPath({{3, 5}, {3, 6}});
    entity->CharacterAction.CharacterState = CharacterState::Combat;
    RecordingActions& actions = CharacterBody(*entity, &log);
    // A linked character answers its position from the body, so the recorder is put on the stored
    // tile and both sources agree on 3,4.
    actions.tile = {3, 4};
    entity->ActivateControllers();
    entity->Activate();
    EXPECT_EQ(log, isNpc ? npcOrder : playerOrder) << (isNpc ? "npc" : "player");
    EXPECT_TRUE(entity->Initialized());
  }
}

// Contrasts the two ways to build a player. The one from a spawn message has a server id and
// observers; the one from a player id and a realm number has an empty server id and null
// observers, so callers must test those for null before subscribing. Both look up their home
// faction, and an unknown realm leaves it null with a log entry.
TEST_F(EntityKinds, APlayerTakesItsSpawnMessageAndAnInspectionPlayerHasNoObservers) {
  auto message = PlayerSpawn(2);
  PlayerEntity player(message);
  EXPECT_EQ(player.ServerGuid(), message->ServerInstanceId);
  EXPECT_EQ(player.SpawnPlayerData, message);
  EXPECT_EQ(player.PlayerGuid, message->PlayerGuid);
  EXPECT_EQ(player.LastOnlineDateTIme, message->LastLoginDateTime);
  ASSERT_NE(player.HomeFaction, nullptr);
  EXPECT_EQ(player.HomeFaction->FactionId, 2);
  EXPECT_NE(player.EventInstanceObserver(), nullptr);

  const Guid id = Guid::NewGuid();
  PlayerEntity inspected(id, 3);
  EXPECT_TRUE(inspected.ServerGuid().IsEmpty());
  EXPECT_EQ(inspected.EventInstanceObserver(), nullptr);
  EXPECT_EQ(inspected.PacketInstanceObserver(), nullptr);
  EXPECT_EQ(inspected.SpawnPlayerData, nullptr);
  EXPECT_FALSE(inspected.LastOnlineDateTIme);
  EXPECT_EQ(inspected.PlayerGuid, id);
  ASSERT_NE(inspected.HomeFaction, nullptr);
  EXPECT_EQ(inspected.HomeFaction->FactionId, 3);

  PlayerEntity stranger(Guid::NewGuid(), 99);  // not in the realm list
  EXPECT_EQ(stranger.HomeFaction, nullptr);
  EXPECT_TRUE(e.log().Contains("Realm 99 is not in the realm list"));
}

// Home means that the player's realm is the current one or is listed in the current one's group.
// With home 2, current realm 1 grouped with {3, 2} matches by the second entry; home 3 against
// group {2} matches neither way. A missing realm on either side answers false.
TEST_F(EntityKinds, IsHomeComparesTheHomeRealmWithTheCurrentOneAndItsGroup) {
  struct Case {
    const char* name;
    std::int32_t home;  // 0: no home faction
    std::shared_ptr<FactionInformation> current;
    bool expected;
  };
  const Case cases[] = {
      {"home", 1, Realm(1), true},
      {"grouped", 2, Realm(1, {3, 2}), true},
      {"other", 3, Realm(1, {2}), false},
      {"empty group list", 2, Realm(1), false},
      {"no home faction", 0, Realm(1), false},
      {"no current faction", 1, nullptr, false},
  };
  for (const Case& c : cases) {
    network->CurrentFaction = c.current;
    // Realm 77 is not in the fixture's list, so the lookup leaves HomeFaction null, which is how a
    // row with home 0 gets a player without one.
    PlayerEntity player(Guid::NewGuid(), c.home == 0 ? 77 : c.home);
    EXPECT_EQ(player.IsHome(), c.expected) << c.name;
  }
}

// A player manager whose local player is set by hand. It drops subscriptions, so no spawn or
// destroy callback ever runs from it.
class LocalPlayerStub : public engine::Component, public IPlayerManager {
 public:
  void Awake() override {
    // Registering under the interface type is what lets an entity find the stub. Before this the
    // lookup finds no manager and IsLocalPlayer answers false.
    engine().singletons().Set(typeid(IPlayerManager), engine::Ref<engine::Component>(this));
  }
  void SubscribeLocalPlayerSpawnedAndDestroyed(LocalPlayerCallback, LocalPlayerCallback) override {}
  void UnsubscribeLocalPlayerSpawnedAndDestroyed(const LocalPlayerCallback&,
                                                 const LocalPlayerCallback&) override {}
  INetworkEntity* LocalPlayerEntity() const override { return local; }
  ICombatSettingsController* CombatSettingsControllerOf(INetworkEntity&) const override { return nullptr; }
  INetworkEntity* local = nullptr;
};

// Both players share one message and so one server id, which makes them equal by ==. Even so, just
// the object that the manager points to counts as local.
TEST_F(EntityKinds, IsLocalPlayerGoesByIdentityNotByServerId) {
  auto message = PlayerSpawn();
  PlayerEntity local(message);
  PlayerEntity twin(message);
  EXPECT_TRUE(local == twin);
  EXPECT_FALSE(local.IsLocalPlayer());  // no player manager
  auto& players = e.CreateObject("Players").AddComponent<LocalPlayerStub>();
  players.local = &local;
  EXPECT_TRUE(local.IsLocalPlayer());
  EXPECT_FALSE(twin.IsLocalPlayer());
}

// Keeps the last target it was given and ignores the other camera calls.
class RecordingOrbit : public engine::Component, public ICameraOrbit {
 public:
  void SetTarget(engine::Transform* t) override { target = t; }
  void SetOffsetTargetRotation(bool) override {}
  void SetAddHeightOnZoom(float) override {}
  void AddCameraRotation(float) override {}
  engine::Transform* target = nullptr;
};

TEST_F(EntityKinds, FocusCameraMakesTheMainOrbitCameraFollowTheActiveTransform) {
  PlayerEntity player(PlayerSpawn());
  player.FocusCamera();  // no camera: logged, nothing else
  auto& camera = e.CreateObject("Main Camera");
  // The camera object needs the main camera tag, a Camera and the orbit component together, since
  // the player is given no reference to any of them.
  camera.tag = engine::Camera::kMainCameraTag;
  camera.AddComponent<engine::Camera>();
  auto& orbit = camera.AddComponent<RecordingOrbit>();
  RecordingActions& actions = CharacterBody(player);
  player.FocusCamera();
  EXPECT_EQ(orbit.target, &actions.transform());
}

// The depletable node checks the constructor arguments one by one; the map config is not among
// them and stays 0. The work station then shows that requirements are read through the
// controller's definition at each call, so swapping the definition changes the answer at once.
TEST_F(EntityKinds, StaticKindsStoreTheirPlaceAndReadRequirementsFromTheBodysDefinition) {
  const Guid id = Guid::NewGuid(), instance = Guid::NewGuid();
  DepletableStaticEntity node(id, {10, 11}, 4, 77, instance, 45.f, TilePositionF{10.5f, 11.25f});
  EXPECT_EQ(node.ResourceStage, ResourceStage::Unknown);
  EXPECT_EQ(node.Position(), TilePosition(10, 11));
  EXPECT_EQ(node.MapId(), 4);
  EXPECT_EQ(node.MapConfigId(), 0);
  EXPECT_EQ(node.StaticObjectId, 77);
  EXPECT_EQ(node.EntityInstanceId, instance);
  EXPECT_FLOAT_EQ(node.AccurateRotationY, 45.f);
  ASSERT_TRUE(node.AccuratePosition);
  EXPECT_EQ(node.MinimumItem(), nullptr);  // no body
  EXPECT_FALSE(node.MinimumRequirement());

  WorkStaticEntity station(Guid::NewGuid(), {1, 1}, 4, 5, Guid::NewGuid(), 0.f, std::nullopt);
  auto definition = std::make_shared<WorkStaticObject>();
  // One default item gives the work data an entry from which to work out its minimum.
  definition->WorkStaticObjectData.Items.push_back(ItemWorkDefinition{});
  engine::SceneObject& body = MakeBody();
  auto& controller = body.AddComponent<StaticController>();
  controller.definition = definition;
  station.StaticEntityController = &controller;
  EXPECT_EQ(station.MinimumItem(), definition->WorkStaticObjectData.MinimumItem());
  EXPECT_EQ(station.MinimumRequirement(), definition->WorkStaticObjectData.MinimumRequirement());
  // A definition of another kind answers none.
  controller.definition = std::make_shared<ExhaustibleStaticObject>();
  EXPECT_EQ(station.MinimumItem(), nullptr);

  // Each kind is its own class on the event bus.
  StaticEntity plain(id, {0, 0}, 4, 1, instance, 0.f, std::nullopt);
  // Both were built with the same id, so equal ids do not make entities of different classes
  // equal, and their observers are separate too.
  EXPECT_FALSE(plain == node);
  EXPECT_NE(plain.EventInstanceObserver(), node.EventInstanceObserver());
}

// The chest keeps item, tile, map and map config from its constructor. The NPC keeps the message
// itself, and its ServerObject stays null until NpcData is assigned, then returns that same
// pointer.
TEST_F(EntityKinds, AChestStoresItsDataAndAnNpcItsMessage) {
  ChestEntity chest(Guid::NewGuid(), 501, {3, 3}, 2, 7, ItemRarity{});
  EXPECT_EQ(chest.ItemId, 501);
  EXPECT_EQ(chest.Position(), TilePosition(3, 3));
  EXPECT_EQ(chest.MapId(), 2);
  EXPECT_EQ(chest.MapConfigId(), 7);

  auto message = NpcSpawn();
  NpcEntity npc(message);
  EXPECT_EQ(npc.ServerGuid(), message->ServerInstanceId);
  EXPECT_EQ(npc.NpcId, 42);
  EXPECT_EQ(npc.SpawnNpcData, message);
  EXPECT_EQ(npc.ServerObject(), nullptr);
  npc.NpcData = std::make_shared<Npc>();
  EXPECT_EQ(npc.ServerObject(), npc.NpcData);
}

}  // namespace
}  // namespace varnhold
