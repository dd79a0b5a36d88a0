// The maps end to end: the HUD's map button opens the world map of the player's map with the pack's
// markers, two fingers zoom it, the marsh's rift portal tells its levels and opening time, the bag's town
// charm opens it on the teleports; the HUD's minimap shows the player's surroundings and follows the walk.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "client/fight_player.h"
#include "client/map_scenes.h"
#include "client/sample_pack_world.h"
#include "engine/ui/input.h"
#include "entities/characters/character_actions_controller.h"
#include "hud/actions/request_actions.h"
#include "hud/actions/screen_actions.h"
#include "hud/minimap/map_view.h"
#include "hud/minimap/marker_element.h"
#include "hud/minimap/marker_system.h"
#include "hud/minimap/minimap_tracked_element.h"
#include "entities/npcs/npc_enemy_controller.h"
#include "entities/characters/npc_entity.h"
#include "hud/minimap/rift_portal_map_element.h"
#include "hud/minimap/scroll_rect_touch.h"
#include "inventory/bag_inventory_controller.h"
#include "support/finger_tap.h"
#include "support/scene_lookup.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_dialog_view.h"

namespace varnhold {
namespace {

constexpr const char* kMapDevice = "device-maps";
constexpr std::int32_t kMapTownCharm = 195;

Guid PackEntity(const char* text) { return *Guid::TryParse(text); }
// The marsh's map entities the markers stand for.
const Guid kMapTrader = PackEntity("11111111-2222-4333-8444-555555555504");
const Guid kMapBank = PackEntity("11111111-2222-4333-8444-555555555505");
const Guid kMapWolf = PackEntity("11111111-2222-4333-8444-555555555507");
const Guid kMapWaystone = PackEntity("11111111-2222-4333-8444-555555555512");
const Guid kMapHearth = PackEntity("11111111-2222-4333-8444-55555555550e");
const Guid kMapFerry = PackEntity("3c0e9a6d-1f2b-4e57-8a9c-0d1e2f3a4b5c");
const Guid kMapSignpost = PackEntity("11111111-2222-4333-8444-555555555540");
const Guid kMapFerryman = PackEntity("11111111-2222-4333-8444-555555555503");

class MapsEndToEnd : public SamplePackWorldTest {
 protected:
  MapsEndToEnd() : SamplePackWorldTest(kMapDevice, "Tamsin") {}

  MapView* Screen() { return testing::InScene<MapView>(e, ScreenKeys::MapWindow); }
  // The world map's marker system (the map screen's) or the HUD's minimap.
  MarkerSystem* System(bool staticMap) {
    const std::string scene = staticMap ? ScreenKeys::MapWindow : "HUD";
    auto* system = testing::InScene<MarkerSystem>(e, scene);
    return system && system->StaticMap == staticMap ? system : nullptr;
  }
  bool MapShown() {
    MapView* view = Screen();
    MarkerSystem* world = System(true);
    return view && view->IsShown() && world && world->Initialized && world->MarkerCount() > 0;
  }
  void Pinch(engine::Vector2 centre, float halfSpread) {
    e.input().InjectTouch({{centre.x - halfSpread, centre.y}, engine::TouchPhase::Moved, 0});
    e.input().InjectTouch({{centre.x + halfSpread, centre.y}, engine::TouchPhase::Moved, 1});
    e.Frame();
  }
};

TEST_F(MapsEndToEnd, TheHudOpensTheWorldMapThatZoomsByPinchAndTellsTheRiftPortal) {
  EnterWorld();
  auto* open = testing::InScene<OpenMapWindow>(e, "HUD");
  ASSERT_NE(open, nullptr);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *open->GetComponent<engine::Button>()));
  ASSERT_TRUE(Run([&] { return MapShown(); })) << Seen();
  MapView* view = Screen();
  EXPECT_FALSE(view->LastScreenData());
  EXPECT_TRUE(view->Focus->activeSelf());
  EXPECT_TRUE(view->Key->activeSelf());
  EXPECT_FALSE(view->MainMapButton->activeSelf());  // the player is on the main map

  // The marsh's services share one marker (the bank stands by the trader), enemies have none, and the
  // place names show on the world map.
  MarkerSystem* world = System(true);
  struct Shown {
    const char* name;
    Guid entity;
    bool marked;
  };
  const Shown shown[] = {{"trader", kMapTrader, true},     {"bank", kMapBank, false},
                         {"wolf", kMapWolf, false},        {"waystone", kMapWaystone, true},
                         {"hearth", kMapHearth, true},     {"ferry teleport", kMapFerry, true},
                         {"signpost", kMapSignpost, true},  {"ferryman's quest offer", kMapFerryman, true}};
  for (const Shown& s : shown) EXPECT_EQ(world->ContainsMapEntity(s.entity), s.marked) << s.name;
  EXPECT_EQ(world->MarkerCount(), 7u);

  // Two fingers 100 apart spread to 200: the map asks for twice the zoom, does not pan meanwhile, and its
  // scale eases there.
  auto* scroll = dynamic_cast<ScrollRectTouch*>(view->ScrollRectTouch.get());
  ASSERT_NE(scroll, nullptr);
  ASSERT_FLOAT_EQ(scroll->CurrentZoom, 1);
  EXPECT_FLOAT_EQ(scroll->MinZoom, 1);
  EXPECT_FLOAT_EQ(scroll->MaxZoom, 3);
  const engine::Vector3 middle = scroll->content->transform().position();
  const engine::Vector2 centre{middle.x, middle.y};
  Pinch(centre, 50);
  EXPECT_TRUE(scroll->IsPinching());
  for (float half : {60.f, 80.f, 100.f}) Pinch(centre, half);
  EXPECT_NEAR(scroll->CurrentZoom, 2, 1e-4f);
  const engine::Vector2 before = scroll->content->anchoredPosition();
  scroll->Drag({40, 0});
  EXPECT_EQ(scroll->content->anchoredPosition(), before);
  ASSERT_TRUE(Run([&] { return std::fabs(scroll->content->transform().localScale().x - 2) < 0.01f; }))
      << Seen();
  EXPECT_FALSE(scroll->IsPinching());
  EXPECT_FALSE(scroll->IsPanBlocked());

  // The hag circle's portal: its zone (4 - 12) widened by five levels, and when its spawner opens next.
  auto* rift = testing::InScene<RiftPortalMapElement>(e, ScreenKeys::MapWindow);
  ASSERT_NE(rift, nullptr);
  ASSERT_TRUE(Run([&] { return rift->object().activeInHierarchy() && rift->GameZone(); })) << Seen();
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *rift->GetComponent<engine::Button>()));
  const std::string text = rift->_mapInfoBoxView->_message->text;
  EXPECT_TRUE(rift->_mapInfoBoxView->object().activeSelf());
  EXPECT_TRUE(std::regex_match(text, std::regex("Rift Portal\nLevel 0 - 17\nOpens in: "
                                                "(\\d+ Hours? (\\d+ Minutes?)?|\\d+ Minutes?)")))
      << text;

  // Closing goes back to the player's map.
  auto* close = testing::InScene<CloseScreens>(e, ScreenKeys::MapWindow);
  ASSERT_NE(close, nullptr);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *close->GetComponent<engine::Button>()));
  ASSERT_TRUE(Run([&] { return !view->IsShown(); })) << Seen();
  EXPECT_FALSE(MenuManager::Instance()->IsScreenOpen(ScreenKeys::MapWindow));
}

TEST_F(MapsEndToEnd, ATapOnATeleportMarkerAsksToTeleportThereAndConfirmingSendsTheRequest) {
  EnterWorld();
  auto* open = testing::InScene<OpenMapWindow>(e, "HUD");
  ASSERT_NE(open, nullptr);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *open->GetComponent<engine::Button>()));
  ASSERT_TRUE(Run([&] { return MapShown(); })) << Seen();
  // The ferry's teleport point is a marker a finger presses at its centre.
  MarkerElement* ferry = nullptr;
  ASSERT_TRUE(System(true)->TryGetMarker(kMapFerry, ferry));
  ASSERT_TRUE(Run([&] { return ferry->CreatedIcon && ferry->CreatedIcon->GetComponent<TeleportPlayer>(); }))
      << Seen();
  const engine::SceneObject& marker = ferry->CreatedIcon->object();
  const auto teleports = [&] {
    std::vector<Guid> targets;
    for (const GameServerRecord& r : servers.Game(0).Received())
      if (r.Type == ClientPacketType::ClientTeleportPlayerPacket) targets.push_back(r.TeleportTarget);
    return targets;
  };
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *marker.GetComponent<engine::Button>()));

  // The waystone costs a stone to use, which the confirmation names before anything is sent.
  PopupDialogView* dialog = nullptr;
  ASSERT_TRUE(Run([&] { return (dialog = ShownPopup<PopupDialogView>()) != nullptr; })) << Seen();
  EXPECT_EQ(dialog->_title->text, TeleportPlayer::kTitle);
  EXPECT_NE(dialog->_message->text.find("Teleporting to this location will consume"), std::string::npos)
      << dialog->_message->text;
  EXPECT_TRUE(teleports().empty());
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *dialog->_okButton));
  ASSERT_TRUE(Run([&] { return !teleports().empty(); })) << Seen();
  EXPECT_EQ(teleports().front(), kMapFerry);
}

TEST_F(MapsEndToEnd, TheTownCharmOpensTheMapOnTheTeleportsAndPlaceNames) {
  EnterWorld();
  InventorySlot given;
  given.ItemId = kMapTownCharm;
  given.ItemCount = 1;
  servers.Game(0).GiveItems(Account().AccountId, {given}, true);
  auto* bag = Local()->GetController<BagInventoryController>();
  ASSERT_TRUE(Run([&] { return bag->GetAllItemsOfId(kMapTownCharm) != nullptr; })) << Seen();
  std::shared_ptr<InventorySlot> charm;
  for (const auto& slot : bag->Data().ToList())
    if (slot->ItemId == kMapTownCharm) charm = slot;
  ASSERT_NE(charm, nullptr);
  bag->UseTeleportItem(charm);
  ASSERT_TRUE(Run([&] { return MapShown(); })) << Seen();
  MapView* view = Screen();
  EXPECT_TRUE(view->Focus->activeSelf());
  EXPECT_FALSE(view->Key->activeSelf());
  MarkerSystem* world = System(true);
  EXPECT_TRUE(world->ContainsMapEntity(kMapFerry));
  EXPECT_TRUE(world->ContainsMapEntity(kMapSignpost));
  EXPECT_FALSE(world->ContainsMapEntity(kMapTrader));
  EXPECT_FALSE(world->ContainsMapEntity(kMapWaystone));  // a static entity, not a teleport point
  EXPECT_EQ(world->MarkerCount(), 2u);
}

TEST_F(MapsEndToEnd, TheMinimapShowsTheSurroundingsAndFollowsThePlayersWalk) {
  EnterWorld();
  MarkerSystem* minimap = nullptr;
  ASSERT_TRUE(Run([&] {
    minimap = System(false);
    return minimap && minimap->Initialized && minimap->MarkerCount() > 0;
  })) << Seen();
  // The marsh's image from its profile under the markers.
  ASSERT_TRUE(Run([&] { return minimap->Canvas->Map && minimap->Canvas->Map->enabled(); })) << Seen();
  EXPECT_EQ(engine::RectOf(minimap->Canvas->Map->object()).sizeDelta(), (engine::Vector2{480, 320}));
  // Place names are for the world map only.
  EXPECT_TRUE(minimap->ContainsMapEntity(kMapTrader));
  EXPECT_TRUE(minimap->ContainsMapEntity(kMapFerry));
  EXPECT_FALSE(minimap->ContainsMapEntity(kMapSignpost));
  EXPECT_TRUE(minimap->ContainsMapEntity(kMapFerryman));  // his quest offer
  EXPECT_EQ(minimap->MarkerCount(), 6u);
  ASSERT_TRUE(minimap->PlayerObject);
  EXPECT_EQ(minimap->PlayerObject.get(), Local()->Body());

  // The marsh's two enemies move on it with their bodies; the player's own body is the indicator.
  auto enemiesShown = [&] {
    int shown = 0;
    for (MinimapTrackedElement* tracked : minimap->TrackedElements())
      if (tracked->GetComponent<NpcEnemyController>() && tracked->IconCreated() &&
          tracked->CreatedIcon->object().activeSelf())
        ++shown;
    return shown;
  };
  // The wolf and the lurker (and the hag, should her circle open meanwhile).
  ASSERT_TRUE(Run([&] { return enemiesShown() >= 2; })) << Seen();
  EXPECT_EQ(Local()->Body()->GetComponent<MinimapNavigationIcon>()->Minimap(), nullptr);
  // The tapped enemy's icon lights up.
  NpcEntity* enemy = FightPlayer::NearestEnemy();
  ASSERT_NE(enemy, nullptr);
  engine::MinimapIconElement* enemyIcon = enemy->Body()->GetComponent<MinimapNavigationIcon>()->Minimap();
  ASSERT_NE(enemyIcon, nullptr);
  EXPECT_FALSE(enemyIcon->IsHighlighted());
  ASSERT_TRUE(FightPlayer::TapEnemy(*enemy));
  EXPECT_TRUE(enemyIcon->IsHighlighted());

  // The map under the player indicator moves by the player's map position.
  auto mapUnderPlayer = [&] {
    const engine::Vector3 at = engine::MarkerFrameworkCanvas::WorldToMapPosition(
        Local()->Body()->transform().position(), *minimap->MinimapProfile, minimap->MinimapScale);
    const engine::Vector3 offset = minimap->Canvas->MapContainer->transform().localPosition();
    return std::fabs(offset.x + at.x) < 1e-3f && std::fabs(offset.y + at.y) < 1e-3f;
  };
  ASSERT_TRUE(Run(mapUnderPlayer)) << Seen();
  const engine::Vector3 start = minimap->Canvas->MapContainer->transform().localPosition();
  auto* actions = Local()->Body()->GetComponent<CharacterActionsController>();
  ASSERT_NE(actions, nullptr);
  bool arrived = false;
  actions->MoveToTarget(TilePosition{8, 3}, [&arrived] { arrived = true; }, 0, false);
  ASSERT_TRUE(Run([&] { return arrived; })) << Seen();
  ASSERT_TRUE(Run(mapUnderPlayer)) << Seen();
  const engine::Vector3 end = minimap->Canvas->MapContainer->transform().localPosition();
  EXPECT_LT(end.x, start.x - 1);  // walked east: the map slides west under the indicator
}

}  // namespace
}  // namespace varnhold
