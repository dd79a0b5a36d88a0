// The map road over the real client and the sandbox servers on loopback: the first map after login, a
// reconnect in place and a reconnect onto another map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/client_scenes.h"
#include "client/console_view.h"
#include "client/loading_game.h"
#include "client/sample_pack_client.h"
#include "client/split_scene_builder.h"
#include "core/definitions/definition_hooks.h"
#include "core/events/global_event_system.h"
#include "engine/engine.h"
#include "entities/npcs/npc_pool.h"
#include "entities/players/player_manager.h"
#include "entities/statics/static_object_pool.h"
#include "entities/zones/map_collection.h"
#include "net/rest_utils.h"
#include "protocol/client/general_serializer.h"
#include "sandbox/sandbox_crypto.h"
#include "support/game_harness.h"
#include "support/sandbox_harness.h"
#include "world/grid_system_runtime.h"
#include "world/streaming/streamer_manager.h"

namespace varnhold {
namespace {

constexpr const char* kMapRoadDevice = "device-map-road";

// The map events the local player's entity raises, whichever entity a reconnect gives it.
struct MapEvents {
  // Runs again for a later spawn of the local player and subscribes to that entity's own observer,
  // so seen gathers one list across reconnects. The handlers hold this pointer, so the struct must
  // stay in place while a player can still raise events.
  void OnSpawned(INetworkEntity& player) {
    auto observer = player.EventInstanceObserver();
    if (!observer) return;
    observer->Subscribe(EventType::MapChanged, [this](const std::shared_ptr<IEventData>& data) {
      // Event data of another type is recorded as "changed -1", so it fails the list comparison
      // instead of going unnoticed.
      auto changed = std::dynamic_pointer_cast<MapChangedEventData>(data);
      seen.push_back("changed " + std::to_string(changed ? changed->MapId : -1));
    });
    observer->Subscribe(EventType::MapReloaded,
                        [this](const std::shared_ptr<IEventData>&) { seen.push_back("reloaded"); });
  }
  std::vector<std::string> seen;
};

class MapRoad : public ::testing::Test {
 protected:
  static engine::EngineOptions Options() {
    engine::EngineOptions o;
    o.device.appVersion = "0.1.0";
    return o;
  }
  MapRoad() : e(Options()) {}

  void SetUp() override {
    const char* source = std::getenv("VH_SOURCE_DIR");
    // A skip here returns from SetUp with view still null. The test body does not run then, but
    // TearDown does.
    if (!source) GTEST_SKIP() << "VH_SOURCE_DIR is not set";
    DefinitionHooks::Reset();
    vhtest::TrustTestKeys(e);
    RestUtils::SetSettings({.MaxAttempts = 2});
    servers.Accounts()->UpdateWorld([](SandboxWorld& w) {
      for (auto& [platform, version] : w.AssetVersions) version = "1.0.0";
    });
    // The account is a local copy: the character body set on it reaches the server only through
    // the Update call below. The character carries the account's PlayerGuid so that both name the
    // same player.
    auto account = servers.Accounts().AddAccountWithCharacter(AuthType::Device, kMapRoadDevice, "Wren");
    CharacterData character;
    character.PlayerGuid = account.PlayerGuid;
    character.Name = "Wren";
    account.CharacterBody = SandboxCrypto::Base64Encode(GeneralSerializer().Serialize(character));
    servers.Accounts()->Accounts().Update(account);
    e.prefs().SetInt(LoadingGame::kGameLoadedBeforeKey, 1);
    SamplePackClient::MarkNewPlayerHelpersShown(e);
    e.assets().Configure({std::filesystem::path(source) / "data", {}, {}, nullptr});
    auto init = e.assets().InitializeAsync();
    // The assets are loaded before the scenes are registered and started. A failure stops SetUp
    // here, with the status as the reason, instead of showing up later as a map that never loads.
    init.WaitForCompletion();
    ASSERT_EQ(init.Status(), engine::OpStatus::Succeeded);
    auto options = std::make_shared<ClientOptions>();
    options->AuthUrl = servers.AuthUrl();
    // This has to be the device id the account was added under, or the login would not arrive at
    // Wren's character.
    options->DeviceIdProvider = [] { return std::string(kMapRoadDevice); };
    options->IssueIdentityToken = vhtest::IdentityToken;
    ClientScenes::Register(e, options);
    engine::SceneObject& kept = e.CreateObject("Console");
    // The console lives through scene changes, so its Lines run on from the login menu into the
    // map. Without this the view pointer would dangle after the first load.
    e.scenes().KeepAcrossLoads(kept);
    view = &kept.AddComponent<ConsoleView>();
  }

  // The REST settings and the definition hooks are process-wide, so what SetUp changed is put back
  // for the tests that follow.
  void TearDown() override {
    RestUtils::SetSettings({});
    DefinitionHooks::Reset();
  }

  bool Run(const std::function<bool()>& pred, double seconds = 30) {
    return vhtest::RunFramesUntil(e, pred, seconds);
  }

  // Login to the first map, listening to the local player's map events from its first spawn.
  void EnterWorld() {
    ClientScenes::Start(e);
    bool subscribed = false;
    // The predicate does the work as well as the waiting: on each pass it first subscribes, once,
    // when the player manager exists, then presses Login when the menu is both shown and reported
    // on the console. Trying the subscription first lets it catch the first spawn, which raises
    // the "changed 0" the tests expect.
    ASSERT_TRUE(Run([&] {
      if (!subscribed && PlayerManager::Instance()) {
        PlayerManager::Instance()->SubscribeLocalPlayerSpawnedAndDestroyed({&events, &MapEvents::OnSpawned});
        subscribed = true;
      }
      auto* game = ConsoleView::FindLoadingGame(e);
      if (game && game->_loginMenuView && game->_loginMenuView->Shown() &&
          Has(view->Lines, "screen: login menu"))
        game->Login();
      return Has(view->Lines, "map: entered");
    })) << Seen();
  }

  // The server side sees the connection go; the client reconnects and loads the map it is sent to.
  void Reconnect(const std::string& untilLine) {
    // The old lines must go first. "map: entered SaltreedMarsh" is already there from the first
    // entry, and the wait below would end at once without a reconnect.
    view->Lines.clear();
    GlobalEventSystem::SendEvent(GlobalEventType::NetworkForceReconnect);
    ASSERT_TRUE(Run([&] { return Has(view->Lines, untilLine); })) << Seen();
  }

  // The player may be on either server, so both are summed. The counts run over the whole test:
  // one after the first map, two after a reconnect.
  int LoadingCompletes() { return servers.Game(0).LoadingCompletes() + servers.Game(1).LoadingCompletes(); }
  // Ordered by server first and by entry within a server second, not by time across the two.
  std::vector<GameZone> Zones() {
    auto zones = servers.Game(0).EnteredZones();
    auto second = servers.Game(1).EnteredZones();
    zones.insert(zones.end(), second.begin(), second.end());
    return zones;
  }

  std::string Seen() { return SamplePackClient::Seen(e, *view); }

  void ExpectNoErrors() {
    // Reads the whole log since the engine was made, so an error during start-up or login fails
    // the test too. Warnings pass.
    for (const auto& entry : e.log().Entries()) {
      EXPECT_FALSE(entry.type == engine::LogType::Error || entry.type == engine::LogType::Exception)
          << "unexpected error: " << entry.message;
    }
  }

  static std::vector<std::string> LoadedSplits() {
    std::vector<std::string> names;
    auto* streamers = StreamerManager::Instance();
    if (!streamers) return names;
    // Gathers the splits of the three streamers into one list. A streamer may be absent, and a
    // split counts only once its scene object exists, so one that is still loading is left out.
    for (auto* streamer :
         {streamers->MajorStreamer.get(), streamers->MinorStreamer.get(), streamers->ZoneStreamer.get()}) {
      if (!streamer) continue;
      for (const auto& split : streamer->loadedScenes) {
        if (split->sceneGo) names.push_back(split->sceneName);
      }
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  engine::Engine e;
  vhtest::SandboxServers servers;
  // Owned by the engine as a component of the kept console object; null until the end of SetUp.
  ConsoleView* view = nullptr;
  MapEvents events;
};

TEST_F(MapRoad, AReturningPlayersFirstMapStreamsInFillsThePoolsGroundsTheBodyAndCompletesOnce) {
  EnterWorld();
  // The cells around the spawn (tile 4, 2) of each collection.
  const auto splits = LoadedSplits();
  // One name per collection, ground, objects and zones, so a streamer that loaded nothing is told
  // apart by the missing name.
  for (const char* name : {"SaltreedMarsh_x0_z0", "SaltreedMarsh_Objects_x0_z0", "SaltreedMarsh_Zones_x0_z0"})
    EXPECT_NE(std::find(splits.begin(), splits.end(), name), splits.end()) << name;
  ASSERT_NE(NpcPool::Instance(), nullptr);
  EXPECT_TRUE(NpcPool::Instance()->PoolInitialized);
  EXPECT_TRUE(StaticObjectPool::Instance()->PoolInitialized);
  engine::Transform* body = PlayerManager::Instance()->LocalPlayerActiveTransform();
  ASSERT_NE(body, nullptr);
  EXPECT_FLOAT_EQ(body->position().x, 4);
  EXPECT_FLOAT_EQ(body->position().z, 2);
  // On the marsh's ground as the grid finds it.
  const float ground = GridSystemRuntime::Instance()->GridSpaceToWorldSpace({4, 2}, 0).y;
  // Pins the grid's own height to the marsh's level first. The next check compares the body with
  // the grid alone and would also pass if both were wrong by the same amount.
  EXPECT_NEAR(ground, 1.0f, 0.1f);
  EXPECT_FLOAT_EQ(body->position().y, ground);
  EXPECT_TRUE(PlayerManager::Instance()->LocalPositionSet());
  EXPECT_EQ(body->object().layer, WorldLayers::LocalPlayer);  // so that zone colliders answer it
  EXPECT_EQ(events.seen, std::vector<std::string>{"changed 0"});
  // The console line comes from the client, while these counts are kept by the servers, so they
  // may lag behind it and need a wait of their own.
  ASSERT_TRUE(Run([&] { return LoadingCompletes() >= 1 && !Zones().empty(); }, 10));
  // Gives a second completion time to arrive. Checked right after the wait for at least one, the
  // count of exactly one would prove little.
  e.RunFrames(10);
  EXPECT_EQ(LoadingCompletes(), 1);
  EXPECT_EQ(Zones(), std::vector<GameZone>{GameZone::Intro});
  EXPECT_TRUE(Has(view->Lines, "zone: entered Hollin Ford"));
  // The map's NPC and static-object spawns and the rest arrived and decoded.
  ExpectNoErrors();
}

TEST_F(MapRoad, AReconnectInPlaceReloadsTheMapWithoutItsGrid) {
  EnterWorld();
  ASSERT_TRUE(Run([&] { return LoadingCompletes() >= 1; }, 10));
  Reconnect("map: entered SaltreedMarsh");
  // The lines were cleared before the reconnect, so this speaks of the reload alone. A change of
  // map does print the line, as the next test shows.
  EXPECT_FALSE(Has(view->Lines, "Loading Collision"));
  // The list is not cleared by Reconnect, so the first entry's "changed 0" stays in front. Staying
  // on map 0 adds "reloaded" and no second "changed".
  EXPECT_EQ(events.seen, (std::vector<std::string>{"changed 0", "reloaded"}));
  ASSERT_TRUE(Run([&] { return LoadingCompletes() >= 2; }, 10));
  EXPECT_EQ(MapCollection::Instance()->ActiveMapId(), 0);
  ExpectNoErrors();
}

TEST_F(MapRoad, MovedToTheDownsAReconnectShowsTheOverlayAndChangesMap) {
  EnterWorld();
  ASSERT_TRUE(Run([&] { return LoadingCompletes() >= 1 && !Zones().empty(); }, 10));
  // Both servers are told, since the test does not settle which of them the reconnect lands on.
  // The spawn is on map 1 at tile 5, 5, which the checks below read back as LoadedMapId 1 and body
  // x 5.
  for (int i = 0; i < 2; ++i) servers.Game(i).PlaceNextSpawn({1, 0, {5, 5}});
  Reconnect("map: entered BarrowDowns");
  EXPECT_TRUE(Has(view->Lines, "loading: "));  // the overlay over the old map
  EXPECT_TRUE(Has(view->Lines, "Loading Collision"));
  EXPECT_EQ(events.seen, (std::vector<std::string>{"changed 0", "changed 1"}));
  EXPECT_EQ(GridSystemRuntime::Instance()->LoadedMapId(), 1);
  const auto splits = LoadedSplits();
  EXPECT_NE(std::find(splits.begin(), splits.end(), "BarrowDowns_x0_z0"), splits.end());
  // Finding "Saltreed" at position 0 is a prefix test, so it covers the marsh's ground, object and
  // zone splits alike. A count of 0 means that the old map's scenes were let go, not just joined
  // by the new ones.
  EXPECT_EQ(std::count_if(splits.begin(), splits.end(),
                          [](const std::string& s) { return s.rfind("Saltreed", 0) == 0; }),
            0);
  engine::Transform* body = PlayerManager::Instance()->LocalPlayerActiveTransform();
  ASSERT_NE(body, nullptr);
  const float ground = GridSystemRuntime::Instance()->GridSpaceToWorldSpace({5, 5}, 1).y;
  EXPECT_NEAR(ground, 2.0f, 0.1f);  // the downs lie higher than the marsh
  EXPECT_FLOAT_EQ(body->position().y, ground);
  EXPECT_FLOAT_EQ(body->position().x, 5);
  // Totals again: the marsh gave one completion and one zone, the downs add the second of each.
  ASSERT_TRUE(Run([&] { return LoadingCompletes() >= 2 && Zones().size() >= 2; }, 10));
  EXPECT_EQ(Zones(), (std::vector<GameZone>{GameZone::Intro, GameZone::BarvilleTomb}));
  EXPECT_TRUE(Has(view->Lines, "zone: entered Barrow Downs"));
  ExpectNoErrors();
}

}  // namespace
}  // namespace varnhold
