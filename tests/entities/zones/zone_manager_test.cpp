/*
 * Runs a zone manager inside a real engine, with one World component answering for the player, the
 * map, the analytics and the pools around it. SetUp registers asset types, layers, singletons and
 * components first and then runs Load to its end, because the zone data is read through the asset
 * system. The fixture tests then enter zones, look them up or move a body into a collider, and
 * read the outcome from the recorded events, analytics, refills, sent packets and log entries. The
 * last test needs only an engine and judges the validation by the messages it logs.
 */
#include "entities/zones/zone_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/assets/core_data_assets.h"
#include "core/definitions/data_assets.h"
#include "core/definitions/json_codec.h"
#include "core/events/entity_event_system.h"
#include "core/events/global_event_system.h"
#include "core/events/packet_observer.h"
#include "core/fake_packet_observer.h"
#include "core/scenes/scene_manager.h"
#include "core/services/ianalytics.h"
#include "core/services/iplayer_manager.h"
#include "core/threading/main_thread_dispatcher.h"
#include "engine/box_collider.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "entities/network/network_entity.h"
#include "entities/zones/imap_pools.h"
#include "net/network_manager.h"
#include "shared/packets/client/character_packets.h"
#include "support/recording_network.h"
#include "world/maps/iactive_map.h"
#include "world/render/skybox_manager.h"

namespace varnhold {
namespace {

// SetUp binds both numbers to layer names, and the tests put the same numbers on the objects they
// build, so the two uses must stay equal.
constexpr int kZoneLayer = 9;
constexpr int kLocalPlayerLayer = 10;

class LocalEntity : public NetworkEntity {
 public:
  LocalEntity() : NetworkEntity(Guid::NewGuid(), typeid(LocalEntity)) {}
  bool Visible() const override { return true; }
};

// The world's neighbours of the zone manager, as it sees them.
class World : public engine::Component,
              public IPlayerManager,
              public IActiveMap,
              public IAnalytics,
              public IMapPools {
 public:
  void SubscribeLocalPlayerSpawnedAndDestroyed(LocalPlayerCallback, LocalPlayerCallback) override {}
  void UnsubscribeLocalPlayerSpawnedAndDestroyed(const LocalPlayerCallback&,
                                                 const LocalPlayerCallback&) override {}
  // Lends the pointer; World keeps ownership, and the result is null until SetUp creates the
  // player.
  INetworkEntity* LocalPlayerEntity() const override { return player.get(); }
  ICombatSettingsController* CombatSettingsControllerOf(INetworkEntity&) const override { return nullptr; }
  // Null until a test sets body, so only the walking test gives the manager a transform to follow.
  engine::Transform* LocalPlayerActionsTransform() const override {
    return body ? &body->transform() : nullptr;
  }

  std::int32_t ActiveMapId() const override { return 3; }
  std::int32_t ActiveMapConfigId() const override { return 1; }
  std::shared_ptr<engine::Material> ActiveMapSkyBox() const override { return mapSky; }

  // Keeps the event name and the zone_name parameter and drops the rest: entering Dungeon is
  // stored as "zone_entered:Dungeon". Without that parameter the text ends at the colon.
  void LogEvent(const std::string& name, const AnalyticsParameters& p) override {
    std::string zone;
    for (const auto& [key, value] : p)
      if (key == "zone_name") zone = value;
    analytics.push_back(name + ":" + zone);
  }

  engine::Routine LoadNpcPool(std::int32_t mapId, std::int32_t configId, bool lazy,
                              TilePosition tile) override {
    refills.push_back("npcs " + Describe(mapId, configId, lazy, tile));
    // This routine lasts a frame longer than its record, while the statics one ends at once, so
    // the caller meets both kinds.
    co_yield engine::NextFrame{};
  }
  engine::Routine LoadStaticObjectPool(std::int32_t mapId, std::int32_t configId, bool lazy,
                                       TilePosition tile) override {
    refills.push_back("statics " + Describe(mapId, configId, lazy, tile));
    co_return;
  }
  // Map 3, config 1, lazy, tile 10,2 becomes "3/1 lazy 10,2"; the word is left out when the load
  // is not lazy.
  static std::string Describe(std::int32_t mapId, std::int32_t configId, bool lazy, TilePosition tile) {
    return std::to_string(mapId) + "/" + std::to_string(configId) + (lazy ? " lazy " : " ") +
           std::to_string(tile.X) + "," + std::to_string(tile.Z);
  }

  std::unique_ptr<LocalEntity> player;
  // Borrowed: the engine creates the scene object, unlike the player, which World owns.
  engine::SceneObject* body = nullptr;
  std::shared_ptr<engine::Material> mapSky = std::make_shared<engine::Material>("map sky");
  std::vector<std::string> analytics;
  std::vector<std::string> refills;
};

// Replaces the popup with a counter, so a test can tell how often the review was asked for without
// any UI.
class RecordingZoneManager : public ZoneManager {
 public:
  int reviewPrompts = 0;

 protected:
  void ShowReviewPopup() override { ++reviewPrompts; }
};

// Builds one zone definition as JSON. The playlist is derived from the name, and the Skybox key is
// left out altogether when no sky is given, which is how a zone falls back to the map's sky.
Json Zone(const std::string& name, GameZone value, const std::string& display, const std::string& sky = {}) {
  Json z{{"ZoneName", name},
         {"GameZone", EnumName(value)},
         {"Playlist", name + " music"},
         {"DisplayName", display},
         {"SkyAmbient", {{"r", 0.5}, {"g", 0.5}, {"b", 0.5}, {"a", 1}}}};
  if (!sky.empty()) z["Skybox"] = sky;
  return z;
}

class ZoneFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterDefinitionAssets(e.dataAssets());
    RegisterCoreDataAssets(e.dataAssets());
    e.render().AddLayer("ZoneCollider", kZoneLayer);
    e.render().AddLayer("LocalPlayer", kLocalPlayerLayer);
    PacketObserver::Instance().Initialize<FakePacketObserver>();
    auto& common = e.CreateObject("common");
    common.AddComponent<MainThreadDispatcher>();
    common.AddComponent<EntityEventSystem>();
    common.AddComponent<GlobalEventSystem>();
    world = &common.AddComponent<World>();
    // One object implements all four interfaces, so the same component goes into each slot, keyed
    // by the interface's type rather than by World.
    for (const std::type_info* slot :
         {&typeid(IPlayerManager), &typeid(IActiveMap), &typeid(IAnalytics), &typeid(IMapPools)}) {
      e.singletons().Set(*slot, engine::Ref<engine::Component>(world));
    }
    sky = &common.AddComponent<SkyboxManager>();
    network = &common.AddComponent<NetworkManager>();
    client = vhtest::ConnectRecordingClient(*network);
    zones = &common.AddComponent<RecordingZoneManager>();

    e.assets().RegisterAsset("Assets/Sky/Town.mat", [this] {
      return e.dataAssets().Read(Json{{"$type", "MaterialAsset"},
                                      {"name", "town sky"},
                                      {"Colors", {{"_Tint", {{"r", 1}, {"g", 0}, {"b", 0}}}}}});
    });
    // Three names match three definitions. Dungeon has an empty display name, so entering it is
    // not announced, and only the town brings its own sky.
    Json data{{"$type", "ZoneData"},
              {"ZoneNames", {"Deduzed_Fields", "Deduzed_Town", "Dungeon"}},
              {"GameZones",
               {Zone("Deduzed_Fields", GameZone::Intro, "The Fields"),
                Zone("Deduzed_Town", GameZone::DeduzedTown, "Deduzed", "Assets/Sky/Town.mat"),
                Zone("Dungeon", GameZone::IceDungeon, "")}}};
    e.assets().RegisterAsset(ZoneManager::ZoneDataAssetPath,
                             [this, data] { return e.dataAssets().Read(data); });

    world->player = std::make_unique<LocalEntity>();
    // Flattens each event to the zone name, plus " announced" when the flag is set, so one string
    // comparison checks both.
    world->player->EventInstanceObserver()->Subscribe(
        EventType::ZoneEntered, [this](const std::shared_ptr<IEventData>& d) {
          auto zone = std::dynamic_pointer_cast<ZoneEnteredEventData>(d);
          events.push_back(zone->ZoneName + (zone->ShouldAnnounce ? " announced" : ""));
        });
    world->player->Activate();

    // Load is a routine that advances with the engine's frames, so the engine is run until it
    // ends; the limit turns a load that hangs into a failure.
    auto handle = zones->StartRoutine(zones->Load());
    ASSERT_TRUE(e.RunUntil([&] { return !handle.IsRunning(); }, 100));
    // Drops whatever was sent during the setup, so that ZoneMessages counts from zero in each
    // test.
    client->Sent.clear();
  }
  void TearDown() override {
    // Runs before the fixture's members are destroyed, so the engine and its components still
    // exist while the player goes.
    if (world->player) world->player->Destroy();
  }

  int ZoneMessages() {
    int n = 0;
    for (const auto& m : client->Sent) n += std::dynamic_pointer_cast<ClientEnteredZonePacket>(m) != nullptr;
    return n;
  }
  // Gathers all error messages since the log was last cleared, in log order, so a comparison with
  // a full list also catches unexpected ones.
  std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (const auto& entry : e.log().Entries()) {
      if (entry.type == engine::LogType::Error) out.push_back(entry.message);
    }
    return out;
  }
  std::vector<std::string> Warnings() {
    std::vector<std::string> out;
    for (const auto& entry : e.log().Entries()) {
      if (entry.type == engine::LogType::Warning) out.push_back(entry.message);
    }
    return out;
  }
  // A zone object with one collider child at x.
  engine::SceneObject& ZoneObject(const std::string& zone, float x, float z, bool withComponent = true) {
    auto& parent = e.CreateObject("zone " + zone);
    // Without the component the collider still lies on the zone layer, which is the case the
    // position lookup has to skip.
    if (withComponent) parent.AddComponent<GameZoneComponent>().Zone = zone;
    auto& collider = e.CreateObject("collider " + zone, &parent);
    collider.layer = kZoneLayer;
    collider.transform().SetPosition({x, 0, z});
    auto& box = collider.AddComponent<engine::BoxCollider>();
    // Narrow in x and longer in z: placed at x 10, z 0, the box spans 9 to 11 and -3 to 3.
    box.SetSize({2, 10, 6});
    box.SetIsTrigger(true);
    collider.AddComponent<GameZoneCollider>();
    return parent;
  }

  // Declared first and so destroyed last; the raw pointers below refer to components it owns.
  engine::Engine e;
  World* world = nullptr;
  SkyboxManager* sky = nullptr;
  NetworkManager* network = nullptr;
  std::shared_ptr<vhtest::RecordingSessionClient> client;
  RecordingZoneManager* zones = nullptr;
  std::vector<std::string> events;
};

TEST_F(ZoneFixture, EnteringZonesByWalkingAndByTeleportAsOneSequence) {
  // The first zone after sign-in is not announced, though it has a display name.
  zones->ZoneEntered("Deduzed_Fields", true);
  EXPECT_EQ(events, std::vector<std::string>{"Deduzed_Fields"});
  EXPECT_EQ(ZoneMessages(), 1);
  // Walking into the current zone does nothing at all.
  zones->ZoneEntered("Deduzed_Fields", false);
  EXPECT_EQ(events.size(), 1u);
  EXPECT_EQ(world->analytics.size(), 1u);
  // Walking to the town of the pair asks for a review; the town's own sky fades in.
  zones->ZoneEntered("Deduzed_Town", false);
  EXPECT_EQ(events.back(), "Deduzed_Town announced");
  EXPECT_EQ(zones->reviewPrompts, 1);
  EXPECT_TRUE(sky->Fading());
  EXPECT_EQ(ZoneMessages(), 2);
  // And back again, the other way round the pair.
  zones->ZoneEntered("Deduzed_Fields", false);
  EXPECT_EQ(zones->reviewPrompts, 2);
  // A teleport between them asks nothing, and one into the current zone replays all but the message.
  zones->ZoneEntered("Deduzed_Town", true);
  EXPECT_EQ(zones->reviewPrompts, 2);
  // A teleport sets the sky at once, so the render settings can be checked without running any
  // frames.
  EXPECT_FALSE(sky->Fading());
  EXPECT_EQ(e.render().settings().skybox->name, "town sky");
  const std::size_t messages = ZoneMessages();
  zones->ZoneEntered("Deduzed_Town", true);
  EXPECT_EQ(ZoneMessages(), messages);
  EXPECT_EQ(events.back(), "Deduzed_Town announced");
  EXPECT_EQ(world->analytics.back(), "zone_entered:Deduzed_Town");
  // A zone without its own sky takes the map's.
  zones->ZoneEntered("Dungeon", true);
  // Compares pointers: the very material the map handed out must be in use, not a copy of it.
  EXPECT_EQ(e.render().settings().skybox, world->mapSky);
  EXPECT_EQ(events.back(), "Dungeon");
}

TEST_F(ZoneFixture, AnUnknownZoneIsLoggedButStillBecomesCurrent) {
  zones->ZoneEntered("Deduzed_Fields", true);
  zones->ZoneEntered("Nowhere", false);
  EXPECT_EQ(Errors(), std::vector<std::string>{"Trying to enter zone that is not in Zone Assets"});
  EXPECT_EQ(zones->CurrentZone(), "Nowhere");
  // Only the first zone raised an event; the unknown one reaches the analytics but not the
  // player's observer.
  EXPECT_EQ(events.size(), 1u);
  EXPECT_EQ(world->analytics.back(), "zone_entered:Nowhere");
  EXPECT_EQ(zones->GetCurrentZoneAsset(), nullptr);
}

TEST_F(ZoneFixture, LookupsByNameAndByValue) {
  std::string name;
  EXPECT_TRUE(zones->GetZoneName("Deduzed_Town", name));
  EXPECT_EQ(name, "Deduzed");
  EXPECT_FALSE(zones->GetZoneName("Elsewhere", name));
  // A failed lookup overwrites the earlier "Deduzed" in the output string instead of leaving it.
  EXPECT_EQ(name, "Not Found");
  ASSERT_NE(zones->GetGameZoneAsset(GameZone::IceDungeon), nullptr);
  EXPECT_EQ(zones->GetGameZoneAsset(GameZone::IceDungeon)->ZoneName, "Dungeon");
  EXPECT_EQ(zones->GetCurrentZoneAsset(), nullptr);
  // A value that no zone has answers none, and says so.
  EXPECT_EQ(zones->GetGameZoneAsset(GameZone::BarvilleArena), nullptr);
  // The count covers the whole test, so neither the failed name lookup nor the empty current zone
  // may log an error.
  EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(ZoneFixture, ThePositionLookupSkipsCollidersWithoutAZoneAndReportsNoZone) {
  ZoneObject("Deduzed_Town", 0, 10, false);  // ahead: no zone component
  ZoneObject("Dungeon", -20, 0);             // to the left
  // From the origin the town's collider gives only a warning, and the search must go on to the
  // Dungeon on the left.
  zones->SetCurrentZoneFromPosition({0, 0, 0});
  EXPECT_EQ(
      Warnings(),
      std::vector<std::string>{
          "collider Deduzed_Town is on the ZoneCollider layer, but does not have a GameZone component"});
  EXPECT_EQ(zones->CurrentZone(), "Dungeon");

  engine::Engine::Current().log().Clear();
  zones->SetCurrentZoneFromPosition({5000, 0, 5000});
  EXPECT_EQ(Errors(), std::vector<std::string>{"Player is not inside a GameZone"});
  // A lookup that finds nothing keeps the previous zone.
  EXPECT_EQ(zones->CurrentZone(), "Dungeon");
}

TEST_F(ZoneFixture, WalkingIntoAZoneColliderEntersItAndRefillsThePoolsButNotWhileLoading) {
  // Starting in the other zone of the pair makes the later walk into the town count as a review
  // prompt.
  zones->ZoneEntered("Deduzed_Fields", true);
  ZoneObject("Deduzed_Town", 10, 0);
  auto& body = e.CreateObject("local body");
  body.layer = kLocalPlayerLayer;
  body.AddComponent<engine::BoxCollider>();
  body.AddComponent<engine::Rigidbody>();
  world->body = &body;
  world->player->SetPosition({10, 2});
  // The body is still at the origin, outside the town's box, so these frames must change nothing.
  e.RunFrames(3);
  EXPECT_EQ(zones->CurrentZone(), "Deduzed_Fields");
  // Inside the town's box; 9.6 and 2.4 round to tile 10,2, which is also the player's position and
  // the tile expected in the refills.
  body.transform().SetPosition({9.6f, 0, 2.4f});
  e.RunFrames(5);
  EXPECT_EQ(zones->CurrentZone(), "Deduzed_Town");
  EXPECT_EQ(zones->reviewPrompts, 1);
  EXPECT_EQ(world->refills, (std::vector<std::string>{"npcs 3/1 lazy 10,2", "statics 3/1 lazy 10,2"}));

  // Behind a loading screen the zone is entered, but the pools are left to the map change.
  e.CreateObject("scenes").AddComponent<SceneManager>();
  e.CreateScene("LoadGame");
  ZoneObject("Dungeon", 30, 0);
  body.transform().SetPosition({30, 0, 0});
  e.RunFrames(5);
  EXPECT_EQ(zones->CurrentZone(), "Dungeon");
  // Still the two records from the town; entering the Dungeon added none.
  EXPECT_EQ(world->refills.size(), 2u);
}

TEST(ZoneData, ValidationReportsEveryBrokenRule) {
  engine::Engine e;
  ZoneData data;
  // Four names against two definitions break the count rule, and b is listed twice. Only a is
  // defined among them, so b, b and c are unused, while d has no playlist.
  data.ZoneNames = {"a", "b", "b", "c"};
  GameZoneAsset a;
  a.ZoneName = "a";
  a.Playlist = "music";
  GameZoneAsset d;
  d.ZoneName = "d";
  data.GameZones = {a, d};
  ZoneManager::ValidateZoneData(data);
  std::vector<std::string> errors;
  // Takes entries of every log type, so any extra message fails the comparison as well.
  for (const auto& entry : e.log().Entries()) errors.push_back(entry.message);
  EXPECT_EQ(errors,
            (std::vector<std::string>{"Zone Names List contains duplicates",
                                      "Zone Names count does not equal Game Zone definition count",
                                      "Game Zones not used: b, b, c", "Game Zones with null playlists: d"}));
}

}  // namespace
}  // namespace varnhold
