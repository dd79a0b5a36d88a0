/*
 * Checks which map entities get a marker and how long the marker lives. The visibility rule is
 * tested on its own first, by user level, entity type and filter. The other tests set up
 * definitions and entities, then call StartMarkerSystem, which rebuilds the markers from the
 * entity source; player, zone or channel changes take effect at the next start. A static system is
 * the world map and places its markers at once, while the minimap needs a frame. The last tests
 * cover map coordinates, settings, missing references and registration with the menu.
 */
#include "hud/minimap/marker_system.h"

#include <gtest/gtest.h>

#include "hud/minimap/marker_fixture.h"
#include "net/network_manager.h"

namespace varnhold {
namespace {

// The levels are not a ladder. A tester sees enemies, quest and background NPCs and spawn points,
// but not the admin teleport. An admin sees what a standard user sees plus that teleport.
TEST(MarkerVisibilityTest, RuleByUserLevelAndEntityType) {
  engine::Engine e;
  auto& o = e.CreateObject("Definitions");
  auto& npcs = o.AddComponent<NpcDefinitionManager>();
  auto npc = [](std::int32_t id, NpcTypes type) {
    auto d = std::make_shared<varnhold::Npc>();
    d->ServerData().ServerId = id;
    NpcData data;
    data.Type = type;
    d->SetNpcData(data);
    return d;
  };
  BundleGroupData_Npcs group;
  group.Objects = {npc(1, NpcTypes::Merchant), npc(2, NpcTypes::Enemy),     npc(3, NpcTypes::Quest),
                   npc(4, NpcTypes::Bank),     npc(5, NpcTypes::TaskQuest), npc(6, NpcTypes::Background)};
  npcs.BuildTables(group);
  auto onlyNpcs = std::make_shared<const std::vector<EntityType>>(std::vector<EntityType>{EntityType::Npc});
  struct Case {
    EntityType type;
    std::int32_t serverId;
    EntityFilter filter;
    bool standard, tester, admin;
  };
  // Server id 0 hides an entity from every level. A filter with entries lets through the listed
  // types and then the level's rule still applies; an empty filter, as in the last row, restricts
  // nothing.
  const std::vector<Case> cases = {
      {EntityType::StaticEntity, 0, nullptr, false, false, false},
      {EntityType::Label, 7, nullptr, true, true, true},
      {EntityType::AdminTeleportPosition, 7, nullptr, false, false, true},
      {EntityType::TeleportPosition, 7, nullptr, true, true, true},
      {EntityType::StaticEntity, 7, nullptr, true, true, true},
      {EntityType::Npc, 1, nullptr, true, true, true},
      {EntityType::Npc, 4, nullptr, true, true, true},
      {EntityType::Npc, 5, nullptr, true, true, true},
      {EntityType::Npc, 2, nullptr, false, true, false},
      {EntityType::Npc, 3, nullptr, false, true, false},
      {EntityType::Npc, 6, nullptr, false, true, false},
      {EntityType::SpawnPosition, 7, nullptr, false, true, false},
      {EntityType::EntitySpawner, 7, nullptr, false, true, false},
      {EntityType::StaticEntity, 7, onlyNpcs, false, false, false},
      {EntityType::Npc, 1, onlyNpcs, true, true, true},
      {EntityType::Label, 7, std::make_shared<const std::vector<EntityType>>(), true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(EnumName(c.type) + " " + std::to_string(c.serverId) + (c.filter ? " filtered" : ""));
    MapEntityDefinition entity({1, 1}, c.type, Guid::NewGuid(), c.serverId, 0);
    EXPECT_EQ(MarkerSystem::IsVisible(entity, UserLevel::Standard, c.filter), c.standard);
    EXPECT_EQ(MarkerSystem::IsVisible(entity, UserLevel::Tester, c.filter), c.tester);
    EXPECT_EQ(MarkerSystem::IsVisible(entity, UserLevel::Admin, c.filter), c.admin);
  }
}

class MarkerSystemTest : public MarkerTest {};

// Of two close entities the one placed first keeps the marker, so the order of the Place calls
// decides which id is found. The other id is not found at all, even though its marker's neighbour
// stands for it.
TEST_F(MarkerSystemTest, NearbyMarkersOfOneTypeMergeButStaticsNever) {
  Npc(1, NpcTypes::Merchant);
  Static(10);
  auto a = source->Place(EntityType::Npc, 1, {0, 0});
  auto b = source->Place(EntityType::Npc, 1, {15, 0});      // within 20 tiles of a
  // Measured against the placed marker a the distance is 36 tiles. Only placed markers count, so a
  // chain of close entities does not collapse into one.
  auto c = source->Place(EntityType::Npc, 1, {36, 0});      // 21 tiles from b, which was not placed
  auto d = source->Place(EntityType::Label, 10, {12, 12});  // another type: its own marker
  auto s1 = source->Place(EntityType::StaticEntity, 10, {5, 5});
  auto s2 = source->Place(EntityType::StaticEntity, 10, {5, 6});
  auto t1 = source->Place(EntityType::TeleportPosition, 10, {-10, -10});
  // The distance is the straight line: 14 tiles on both axes give the root of 392, about 19.8,
  // which is under 20.
  auto t2 = source->Place(EntityType::TeleportPosition, 10, {-24, -24});  // 19.8 tiles: merged
  auto hud = MakeSystem(false);
  hud.system->StartMarkerSystem(0, 0, nullptr);
  EXPECT_TRUE(hud.system->ContainsMapEntity(a->InstanceId));
  EXPECT_FALSE(hud.system->ContainsMapEntity(b->InstanceId));
  EXPECT_TRUE(hud.system->ContainsMapEntity(c->InstanceId));
  EXPECT_TRUE(hud.system->ContainsMapEntity(d->InstanceId));
  EXPECT_TRUE(hud.system->ContainsMapEntity(s1->InstanceId));
  EXPECT_TRUE(hud.system->ContainsMapEntity(s2->InstanceId));
  EXPECT_TRUE(hud.system->ContainsMapEntity(t1->InstanceId));
  EXPECT_FALSE(hud.system->ContainsMapEntity(t2->InstanceId));
  // Eight entities less the two merged ones, b and t2.
  EXPECT_EQ(hud.system->MarkerCount(), 6u);
}

TEST_F(MarkerSystemTest, TwoMerchantsTwentyOneTilesApartShowTwo) {
  Npc(1, NpcTypes::Merchant);
  auto a = source->Place(EntityType::Npc, 1, {0, 0});
  // One tile beyond the merging distance, this time along the other axis.
  auto b = source->Place(EntityType::Npc, 1, {0, 21});
  auto hud = MakeSystem(false);
  hud.system->StartMarkerSystem(0, 0, nullptr);
  EXPECT_TRUE(hud.system->ContainsMapEntity(a->InstanceId));
  EXPECT_TRUE(hud.system->ContainsMapEntity(b->InstanceId));
}

TEST_F(MarkerSystemTest, EntitiesWithoutIconOrDefinitionAreSkipped) {
  Npc(1, NpcTypes::Merchant, "");
  Static(10, "");
  // The definition names an icon, but no prefab is registered under that address.
  Static(11, "Icons/Unknown");
  source->Place(EntityType::Npc, 1, {0, 0});
  source->Place(EntityType::StaticEntity, 10, {50, 50});
  source->Place(EntityType::StaticEntity, 11, {60, 50});
  source->Place(EntityType::StaticEntity, 99, {70, 50});  // no definition: the placeholder has no icon
  auto hud = MakeSystem(false);
  hud.system->StartMarkerSystem(0, 0, nullptr);
  EXPECT_EQ(hud.system->MarkerCount(), 0u);
  // Having nothing to show is not a failure, so the start still completes.
  EXPECT_TRUE(hud.system->Initialized);
}

// Both systems read the same entity. The hide flag sits on the icon prefab and counts for the
// minimap alone.
TEST_F(MarkerSystemTest, IconsHiddenInTheMinimapShowOnTheWorldMapOnly) {
  Static(10, "Icons/WorldOnly");
  auto placed = source->Place(EntityType::StaticEntity, 10, {5, 5});
  auto hud = MakeSystem(false, "Hud");
  auto world = MakeSystem(true, "World");
  hud.system->StartMarkerSystem(0, 0, nullptr);
  world.system->StartMarkerSystem(0, 0, nullptr);
  EXPECT_FALSE(hud.system->ContainsMapEntity(placed->InstanceId));
  EXPECT_TRUE(world.system->ContainsMapEntity(placed->InstanceId));
}

TEST_F(MarkerSystemTest, AnIconHiddenInRedZonesGoesAtTheNextRefresh) {
  Static(10)->HideIconToPlayerPvpTypes = {PlayerPvpZoneType::Red};
  auto placed = source->Place(EntityType::StaticEntity, 10, {5, 5});
  auto hud = MakeSystem(false);
  hud.system->StartMarkerSystem(0, 0, nullptr);
  EXPECT_TRUE(hud.system->ContainsMapEntity(placed->InstanceId));
  // Writes straight into the PvP controller's own field, so no event is sent.
  Local().zone = PlayerPvpZoneType::Red;
  // The zone is looked at while markers are built, so the existing marker stays until the next
  // start.
  EXPECT_TRUE(hud.system->ContainsMapEntity(placed->InstanceId));
  hud.system->StartMarkerSystem(0, 0, nullptr);
  EXPECT_FALSE(hud.system->ContainsMapEntity(placed->InstanceId));
}

TEST_F(MarkerSystemTest, AnIconHiddenOnAChannelTypeIsLeftOutThere) {
  Static(10)->HideIconToChannelTypes = {ChannelInstanceType::Open};
  auto placed = source->Place(EntityType::StaticEntity, 10, {5, 5});
  auto& network = e.CreateObject("Network").AddComponent<NetworkManager>();
  network.ChannelInstance = std::make_shared<ChannelInstance>();
  // A type that is not on the hide list, to show that the marker appears there before the listed
  // type is tried.
  network.ChannelInstance->ChannelInstanceType = ChannelInstanceType::Faction;
  auto hud = MakeSystem(false);
  hud.system->StartMarkerSystem(0, 0, nullptr);
  EXPECT_TRUE(hud.system->ContainsMapEntity(placed->InstanceId));
  network.ChannelInstance->ChannelInstanceType = ChannelInstanceType::Open;
  hud.system->StartMarkerSystem(0, 0, nullptr);
  EXPECT_FALSE(hud.system->ContainsMapEntity(placed->InstanceId));
}

TEST_F(MarkerSystemTest, TesterSeesEnemiesWithIconsAndAdminTheAdminTeleport) {
  // The helper's default icon matters: without one the enemy would be skipped even for a tester.
  Npc(2, NpcTypes::Enemy);
  Static(10);
  auto enemy = source->Place(EntityType::Npc, 2, {0, 0});
  auto admin = source->Place(EntityType::AdminTeleportPosition, 10, {50, 50});
  auto hud = MakeSystem(false);
  Local().data.UserLevel = UserLevel::Tester;
  hud.system->StartMarkerSystem(0, 0, nullptr);
  EXPECT_TRUE(hud.system->ContainsMapEntity(enemy->InstanceId));
  EXPECT_FALSE(hud.system->ContainsMapEntity(admin->InstanceId));
  Local().data.UserLevel = UserLevel::Admin;
  hud.system->StartMarkerSystem(0, 0, nullptr);
  // Going from tester to admin takes the enemy away, since the admin level does not include what
  // testers see.
  EXPECT_FALSE(hud.system->ContainsMapEntity(enemy->InstanceId));
  EXPECT_TRUE(hud.system->ContainsMapEntity(admin->InstanceId));
}

TEST_F(MarkerSystemTest, LookupsAnswerFalseBeforeTheFirstStart) {
  Static(10);
  auto placed = source->Place(EntityType::StaticEntity, 10, {5, 5});
  auto hud = MakeSystem(false);
  // A non-null value that is never dereferenced. It lets the test see that a failed lookup writes
  // null instead of leaving the argument as it was.
  MarkerElement* element = reinterpret_cast<MarkerElement*>(1);
  EXPECT_FALSE(hud.system->ContainsMapEntity(placed->InstanceId));
  EXPECT_FALSE(hud.system->TryGetMarker(placed->InstanceId, element));
  EXPECT_EQ(element, nullptr);
  // Before the first start nothing is added, and the caller gets null, which it has to expect.
  EXPECT_EQ(hud.system->AddMapEntityToMap(placed, nullptr), nullptr);
  hud.system->StartMarkerSystem(0, 0, nullptr);
  ASSERT_TRUE(hud.system->TryGetMarker(placed->InstanceId, element));
  // The marker holds the same entity object that was placed, not a copy.
  EXPECT_EQ(element->MapEntity, placed);
  EXPECT_EQ(element->object().name, "StaticEntity");
  EXPECT_EQ(element->object().parent(), hud.canvas->MarkerContainer.get());
  // A null entity is refused after the start too, so this null has another cause than the one
  // above.
  EXPECT_EQ(hud.system->AddMapEntityToMap(nullptr, nullptr), nullptr);
}

TEST_F(MarkerSystemTest, SingleMarkersAreGoneAfterARefresh) {
  auto hud = MakeSystem(false);
  hud.system->StartMarkerSystem(0, 0, nullptr);
  // This entity is not in the source, so a refresh that rebuilds from the source cannot bring it
  // back. Its icon comes from the template passed in, not from a definition.
  auto quest =
      std::make_shared<MapEntityDefinition>(TilePosition{3, 4}, EntityType::Entity, Guid::NewGuid(), 5, 0);
  auto* templ = &e.CreateObject("QuestIcon").AddComponent<engine::MinimapIconElement>();
  MarkerElement* element = hud.system->AddMapEntityToMap(quest, templ);
  ASSERT_NE(element, nullptr);
  EXPECT_TRUE(hud.system->ContainsMapEntity(quest->InstanceId));
  e.Frame();  // the minimap places it and creates its icon
  ASSERT_TRUE(element->IconCreated());
  // These references turn false when their object is destroyed. The plain element pointer would
  // dangle after the refresh and must not be used there.
  engine::Ref<engine::SceneObject> icon = &element->CreatedIcon->object();
  engine::Ref<engine::SceneObject> markerObject = &element->object();
  hud.system->StartMarkerSystem(0, 0, nullptr);
  EXPECT_FALSE(hud.system->ContainsMapEntity(quest->InstanceId));
  // The lookup forgets the marker at once, but the objects are gone only after a frame.
  e.Frame();
  EXPECT_FALSE(icon);
  EXPECT_FALSE(markerObject);
}

TEST_F(MarkerSystemTest, DestroyElementLeavesTheSystemAndDestroysTheIcon) {
  Static(10);
  auto placed = source->Place(EntityType::StaticEntity, 10, {5, 5});
  auto world = MakeSystem(true);
  world.system->StartMarkerSystem(0, 0, nullptr);
  MarkerElement* element = nullptr;
  ASSERT_TRUE(world.system->TryGetMarker(placed->InstanceId, element));
  ASSERT_TRUE(element->IconCreated());  // a static map places its markers at once
  // A non-zero position proves that the marker was placed, so the zero checked after
  // DestroyElement is a real reset.
  EXPECT_NE(element->CachedPosition, (engine::Vector3{}));
  engine::Ref<engine::SceneObject> icon = &element->CreatedIcon->object();
  element->DestroyElement();
  e.Frame();
  EXPECT_FALSE(icon);
  EXPECT_FALSE(element->IconCreated());
  EXPECT_EQ(element->CachedPosition, (engine::Vector3{}));
  // DestroyElement also takes the marker out of its system; otherwise the lookup would keep
  // returning an element without an icon.
  EXPECT_FALSE(world.system->ContainsMapEntity(placed->InstanceId));
  EXPECT_EQ(world.system->MarkerCount(), 0u);
}

TEST_F(MarkerSystemTest, SpawnedObjectsAddTheirMarkersThroughTheSpawnersInterface) {
  auto hud = MakeSystem(false);
  // Through this interface the caller passes an icon address in place of an icon element. No
  // definition for id 10 is needed here, as the address alone supplies the icon.
  IMapMarkerSystem& spawner = *hud.system;
  auto spawned = std::make_shared<MapEntityDefinition>(TilePosition{4, 4}, EntityType::StaticEntity,
                                                       Guid::NewGuid(), 10, 0);
  EXPECT_FALSE(spawner.Initialized());
  spawner.AddMapEntityToMap(spawned, "Icons/Teleport");  // before the first start: nothing
  EXPECT_EQ(hud.system->MarkerCount(), 0u);
  hud.system->StartMarkerSystem(0, 0, nullptr);
  EXPECT_TRUE(spawner.Initialized());
  struct Case {
    const char* icon;
    bool hides;
  };
  // An address without a prefab answers false, so false does not prove that the icon exists.
  for (const Case& c : {Case{"Icons/WorldOnly", true}, Case{"Icons/Teleport", false}, Case{"Icons/Missing", false}})
    EXPECT_EQ(spawner.HidesInMiniMap(c.icon), c.hides) << c.icon;
  spawner.AddMapEntityToMap(spawned, "Icons/Missing");
  // A failed icon leaves no entry behind, so the same entity can be added again below with a
  // working one.
  EXPECT_FALSE(spawner.ContainsMapEntity(spawned->InstanceId));
  spawner.AddMapEntityToMap(spawned, "Icons/Teleport");
  EXPECT_TRUE(spawner.ContainsMapEntity(spawned->InstanceId));
  EXPECT_EQ(hud.system->MarkerCount(), 1u);
}

TEST_F(MarkerSystemTest, GridPositionsMapOntoTheImage) {
  auto world = MakeSystem(true);
  // Bounds 200 x 100 world units on a 200 x 100 image, centre at the origin.
  EXPECT_EQ(world.system->GridPositionToElementPosition({150, 75}, 0), (engine::Vector3{50, 25, 0}));
  // The second argument scales the offset from the centre: tile 0, 0 lies at -100, -50, which
  // doubles to -200, -100.
  world.system->SetMapProfile(kProfile, 2, 1);
  EXPECT_EQ(world.system->GridPositionToElementPosition({0, 0}, 0), (engine::Vector3{-200, -100, 0}));
}

TEST_F(MarkerSystemTest, TheWorldMapSizesItselfToTheScaledImage) {
  auto& holder = e.CreateObject("Content");
  auto& layout = holder.AddComponent<engine::LayoutElement>();
  auto world = MakeSystem(true);
  // The parent is set before the start, which writes the scaled size to the system's own rect and
  // to the parent's layout element.
  world.system->object().SetParent(&holder);
  world.system->SetMapProfile(kProfile, 3, 1);
  world.system->StartMarkerSystem(0, 0, nullptr);
  // The 200 x 100 image at scale 3.
  EXPECT_EQ(engine::RectOf(world.system->object()).sizeDelta(), (engine::Vector2{600, 300}));
  EXPECT_EQ(layout.minWidth, 600);
  EXPECT_EQ(layout.minHeight, 300);
}

TEST_F(MarkerSystemTest, TheRotateSettingGetsOneListenerHoweverOftenTheMinimapStarts) {
  auto hud = MakeSystem(false);
  // Counted first because other objects of the fixture may already listen; the test is about the
  // difference.
  const auto before = settings->OnRotateMinimapUpdated.ListenerCount();
  for (int i = 0; i < 3; ++i) hud.system->StartMarkerSystem(0, 0, nullptr);
  EXPECT_EQ(settings->OnRotateMinimapUpdated.ListenerCount(), before + 1);
  EXPECT_EQ(hud.system->Mode, engine::MarkerFrameworkSystem::MinimapMode::RotateMinimap);
  settings->SetRotateMap(false);
  // The listener switches the mode right away, with no new start.
  EXPECT_EQ(hud.system->Mode, engine::MarkerFrameworkSystem::MinimapMode::RotatePlayer);
  auto world = MakeSystem(true, "World");
  world.system->StartMarkerSystem(0, 0, nullptr);
  // The world map does not rotate, so its start adds no listener.
  EXPECT_EQ(settings->OnRotateMinimapUpdated.ListenerCount(), before + 1);
}

TEST_F(MarkerSystemTest, StartsWithoutCameraLogAndDisableTheSystem) {
  auto hud = MakeSystem(false);
  e.Destroy(&camera->object());
  // The destruction takes effect during this frame.
  e.Frame();
  // Empties the reference the system was holding, so the start has no camera to use.
  hud.system->PlayerCamera = {};
  hud.system->StartMarkerSystem(0, 0, nullptr);
  EXPECT_TRUE(e.log().Contains("The marker system is missing its player references"));
  // The system switches itself off, so a later repair of the references would also need it enabled
  // again.
  EXPECT_FALSE(hud.system->enabled());
  EXPECT_FALSE(hud.system->Initialized);
}

TEST_F(MarkerSystemTest, NothingHappensWithoutALocalPlayer) {
  Static(10);
  source->Place(EntityType::StaticEntity, 10, {5, 5});
  auto hud = MakeSystem(false);
  // With the pointer moved out, the manager reports no local player. Local() must not be called
  // until it is back.
  auto player = std::move(bodyPlayers->player);
  hud.system->StartMarkerSystem(0, 0, nullptr);
  EXPECT_FALSE(hud.system->Initialized);
  EXPECT_EQ(hud.system->MarkerCount(), 0u);
  // Handed back so that the fixture is torn down in the same state as in the other tests.
  bodyPlayers->player = std::move(player);
}

TEST_F(MarkerSystemTest, SystemsRegisterWithTheMenuManager) {
  MakeSystem(false, "Hud");
  auto world = MakeSystem(true, "World");
  // The list is static, so a system left behind by an earlier test would be counted here as well.
  EXPECT_EQ(IMinimapSystem::All().size(), 2u);
  ASSERT_EQ(IMinimapSystem::All(true).size(), 1u);
  EXPECT_EQ(IMinimapSystem::All(true)[0], world.system);
  // The menu takes the static system, although the minimap was made first.
  EXPECT_EQ(menu->MarkerSystem.get(), world.system);
  e.Destroy(&world.system->object());
  e.Frame();
  EXPECT_EQ(IMinimapSystem::All().size(), 1u);
  // Destroying the world map clears the menu's reference, and the remaining minimap does not take
  // its place.
  EXPECT_FALSE(menu->MarkerSystem);
}

}  // namespace
}  // namespace varnhold
