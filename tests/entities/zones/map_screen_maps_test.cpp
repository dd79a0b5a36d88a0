/*
 * Follows map changes, and the maps chosen on the map screen, through to the minimaps, the zoom
 * and the MapChanged event. The fixture places two recording minimaps beside the map collection
 * and the menu manager: hud is the moving one and world the static one. Events sent to the local
 * player are turned into short strings in changes. The tests first make a map active with Change,
 * and most then call Clear so that only the effects of the next call are compared.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../core/service_fakes.h"
#include "core/definitions/data_assets.h"
#include "core/events/entity_event_system.h"
#include "core/events/packet_observer.h"
#include "core/scenes/scene_manager.h"
#include "engine/engine.h"
#include "entities/zones/map_collection.h"
#include "ui/framework/menu_manager.h"
#include "ui/maps/iminimap_system.h"
#include "ui/maps/zoom_fake.h"
#include "world/streaming/streamer_manager.h"

namespace varnhold {
namespace {

// The local player alone (its own class: other suites of this binary have a player manager fake too).
class ScreenPlayers : public engine::Component, public IPlayerManager {
 public:
  void Awake() override {
    engine().singletons().Set(typeid(IPlayerManager), engine::Ref<engine::Component>(this));
  }
  void SubscribeLocalPlayerSpawnedAndDestroyed(LocalPlayerCallback, LocalPlayerCallback) override {}
  void UnsubscribeLocalPlayerSpawnedAndDestroyed(const LocalPlayerCallback&,
                                                 const LocalPlayerCallback&) override {}
  // Null until the fixture creates the player; the fake keeps ownership, and callers get a plain
  // pointer.
  INetworkEntity* LocalPlayerEntity() const override { return localPlayer.get(); }
  ICombatSettingsController* CombatSettingsControllerOf(INetworkEntity&) const override { return nullptr; }
  std::unique_ptr<FakeEntity> localPlayer;
};

class RecordingMinimap : public engine::Component, public IMinimapSystem {
 public:
  bool IsStaticMap() const override { return staticMap; }
  // std::to_string writes floats with six decimals, so a scale of 2 appears as "2.000000" in the
  // expected strings.
  void SetMapProfile(const std::string& address, float mapScale, float elementScale) override {
    calls.push_back("profile " + address + " " + std::to_string(mapScale) + " " +
                    std::to_string(elementScale));
  }
  // Records only whether a filter was given, not which entity types it holds.
  void StartMarkerSystem(std::int32_t mapId, std::int32_t configId, const EntityFilter& filter) override {
    calls.push_back("start " + std::to_string(mapId) + "/" + std::to_string(configId) +
                    (filter ? " filtered" : ""));
  }
  void UpdateLocalPlayerIndicator() override { calls.push_back("indicator"); }
  bool staticMap = false;
  std::vector<std::string> calls;
};

// The maps share their scales, their maximum zoom and their two configurations, so only the id,
// the profile and the minimum zoom tell them apart.
std::shared_ptr<MapDefinition> Map(int id, const std::string& profile, float minZoom) {
  auto map = std::make_shared<MapDefinition>();
  map->MapDataDefinition = std::make_shared<MapDataDefinition>();
  map->MapDataDefinition->MapId = id;
  for (int c = 0; c < 2; ++c) {
    auto config = std::make_shared<InstanceMapConfigData>();
    config->ConfigId = c;
    config->MapId = id;
    map->MapDataDefinition->InstanceMapConfigData.push_back(config);
  }
  map->Label = "map-" + std::to_string(id);
  map->MapProfile = profile;
  map->MapZoom = 2;
  map->ElementZoom = 0.5f;
  map->MinZoom = minZoom;
  map->MaxZoom = 3;
  return map;
}

class MapScreenMaps : public ::testing::Test {
 protected:
  MapScreenMaps() {
    PacketObserver::Instance().Initialize<DispatchingPacketObserver>();
    auto list = std::make_shared<MapCollectionDefinition>();
    list->MapItems.emplace();
    // The two minimum zooms lie on either side of 1: map 0 with 0.5 shows the lower bound at work,
    // while map 4 with 1.5 is used as it is.
    list->MapItems->push_back(Map(0, "Profiles/Main", 0.5f));
    list->MapItems->push_back(Map(4, "Profiles/Cave", 1.5f));
    engine.assets().RegisterAsset(MapCollectionDefinition::kAddress, [list] { return list; });
    auto& root = engine.CreateObject("World");
    root.AddComponent<RecordingNetworkManager>();
    root.AddComponent<EntityEventSystem>();
    players = &root.AddComponent<ScreenPlayers>();
    menus = &root.AddComponent<MenuManager>();
    root.AddComponent<StreamerManager>();
    maps = &root.AddComponent<MapCollection>();
    hud = &root.AddComponent<RecordingMinimap>();
    world = &root.AddComponent<RecordingMinimap>();
    // This flag is the only difference between the two minimaps, and the tests for static maps
    // depend on it.
    world->staticMap = true;
    zoom = &root.AddComponent<RecordingZoom>();
    menus->MarkerSystems = {engine::Ref<engine::Object>(hud), engine::Ref<engine::Object>(world)};
    menus->ScrollRectTouchs = {engine::Ref<engine::Component>(zoom)};
    players->localPlayer = std::make_unique<FakeEntity>(Guid::NewGuid());
    players->localPlayer->StartEventObserver();
    // The subscription goes to the local player's own observer, so changes fills only when
    // MapChanged is raised on that entity.
    players->localPlayer->EventInstanceObserver()->Subscribe(
        EventType::MapChanged, EventAction<IEventData>([this](const std::shared_ptr<IEventData>& d) {
          auto* data = dynamic_cast<MapChangedEventData*>(d.get());
          // Produces strings such as "4/1", or "0/1 quests" when the event asks for quest
          // entities.
          changes.push_back(std::to_string(data->MapId) + "/" + std::to_string(data->ConfigId) +
                            (data->ShowQuestEntities ? " quests" : ""));
        }));
    engine.Frame();
  }

  void Change(int mapId, int configId) {
    bool done = false;
    auto run = [](engine::Routine r, bool* flag) -> engine::Routine {
      co_yield r;
      *flag = true;
    };
    hud->StartRoutine(run(maps->LoadMap({0, 0, 0}, mapId, configId), &done));
    ASSERT_TRUE(engine.RunUntil([&] { return done; }, 600));
  }
  // Empties the recorded calls, zooms and events. The zoom limits and the engine's log are left
  // alone, so they still show earlier calls.
  void Clear() {
    hud->calls.clear();
    world->calls.clear();
    zoom->zooms.clear();
    changes.clear();
  }

  engine::Engine engine;
  ScreenPlayers* players = nullptr;
  MenuManager* menus = nullptr;
  MapCollection* maps = nullptr;
  RecordingMinimap* hud = nullptr;
  RecordingMinimap* world = nullptr;
  RecordingZoom* zoom = nullptr;
  std::vector<std::string> changes;
};

TEST_F(MapScreenMaps, AMapChangeSetsUpAndStartsEveryMinimap) {
  Change(4, 1);
  // Each minimap gets its profile before its marker system starts, and the comparison fixes that
  // order.
  const std::vector<std::string> expected = {"profile Profiles/Cave 2.000000 0.500000", "start 4/1"};
  EXPECT_EQ(hud->calls, expected);
  EXPECT_EQ(world->calls, expected);
  EXPECT_EQ(zoom->minZoom, 1.5f);
  EXPECT_EQ(zoom->maxZoom, 3);
  // The zoom is set once, to the map's minimum of 1.5.
  EXPECT_EQ(zoom->zooms, std::vector<float>{1.5f});
}

TEST_F(MapScreenMaps, ASameMapReloadRestartsTheMinimapsOnceThePlayerIsReadyAndRebindsTheIndicator) {
  Change(0, 0);
  Clear();
  Change(0, 0);
  // Runs one more frame before looking, because the restart waits for the player to be ready.
  engine.Frame();
  // No "profile" entry: the map is the same, so only the markers are restarted. The zoom the
  // player had is left as it was, too.
  EXPECT_EQ(hud->calls, (std::vector<std::string>{"start 0/0", "indicator"}));
  EXPECT_EQ(world->calls, (std::vector<std::string>{"start 0/0", "indicator"}));
  EXPECT_TRUE(zoom->zooms.empty());
}

TEST_F(MapScreenMaps, SetMapOnStaticMapsOnlyLeavesTheHudMinimapAlone) {
  Change(0, 0);
  Clear();
  auto filter = std::make_shared<const std::vector<EntityType>>(std::vector<EntityType>{EntityType::Npc});
  // The last argument limits the call to static minimaps; with false, as in the next test, the HUD
  // minimap is set up as well. The event has no "quests" here, matching the false before it.
  maps->SetMap(4, 1, filter, false, true);
  EXPECT_TRUE(hud->calls.empty());
  EXPECT_EQ(world->calls,
            (std::vector<std::string>{"profile Profiles/Cave 2.000000 0.500000", "start 4/1 filtered"}));
  EXPECT_EQ(zoom->zooms, std::vector<float>{1.5f});
  EXPECT_EQ(changes, std::vector<std::string>{"4/1"});
  // The chosen map is held as the temporary map, and ResetMap clears it again.
  ASSERT_TRUE(maps->TempMap());
  EXPECT_EQ(maps->TempMap()->MapId(), 4);
}

TEST_F(MapScreenMaps, SetMapOnEverySystemAndResetBackToTheActiveMap) {
  Change(0, 1);
  Clear();
  maps->SetMap(4, 0, nullptr, true, false);
  // Two calls on the HUD minimap show that this time it was included.
  EXPECT_EQ(hud->calls.size(), 2u);
  Clear();
  // Returns to map 0, configuration 1, which Change made active. With true, only the static
  // minimap is set up again.
  maps->ResetMap(true);
  EXPECT_FALSE(maps->TempMap());
  EXPECT_TRUE(hud->calls.empty());
  EXPECT_EQ(world->calls, (std::vector<std::string>{"profile Profiles/Main 2.000000 0.500000", "start 0/1"}));
  // The zoom never goes below 1.
  EXPECT_EQ(zoom->zooms, std::vector<float>{1});
  // The event names the active map again, now with quest entities shown.
  EXPECT_EQ(changes, std::vector<std::string>{"0/1 quests"});
}

TEST_F(MapScreenMaps, AnUnknownMapIsLoggedAndChangesNothing) {
  Change(0, 0);
  Clear();
  // No map has id 77. The request must end before any minimap call, event or temporary map,
  // leaving just the log entry.
  maps->SetMap(77, 0, nullptr, true, false);
  EXPECT_TRUE(engine.log().Contains("The map screen asked for map 77"));
  EXPECT_TRUE(hud->calls.empty());
  EXPECT_TRUE(changes.empty());
  EXPECT_FALSE(maps->TempMap());
}

}  // namespace
}  // namespace varnhold
