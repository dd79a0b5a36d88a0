// The tracked quest on the maps over the real client and the sandbox servers on loopback: the lantern's
// wolf hunt circles the marsh's wolf on the HUD's minimap and on the map screen (with an arrow there
// only), leads the footstep path to it, and tells the quest manager the wolf is highlighted; the ferryman
// carries his quest state as an icon on both maps.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/sample_pack_world.h"
#include "hud/actions/screen_actions.h"
#include "hud/minimap/map_view.h"
#include "hud/minimap/marker_element.h"
#include "hud/minimap/marker_system.h"
#include "quests/highlights/map_entity_highlighter.h"
#include "quests/highlights/open_filtered_map.h"
#include "quests/highlights/quest_marker_system.h"
#include "quests/player_quest_controller.h"
#include "quests/tracking/quest_manager.h"
#include "support/finger_tap.h"
#include "support/scene_lookup.h"
#include "ui/framework/menu_manager.h"
#include "world/map_marker_manager.h"
#include "world/path_display_manager.h"

namespace varnhold {
namespace {

const Guid kHuntNode = Guid::Parse("1a17e400-0000-4000-8000-000000000004");
const Guid kMarshWolfEntity = Guid::Parse("11111111-2222-4333-8444-555555555507");
const Guid kFerrymanEntity = Guid::Parse("11111111-2222-4333-8444-555555555503");
constexpr std::int32_t kMarshWolf = 1001;
// The wolf stands at (4, 11), its accurate position (4.5, 11.5): the circle's centre rounds both halves
// to even.
const TilePosition kWolfCircle{4, 12};

class QuestMapHighlightsEndToEnd : public SamplePackWorldTest {
 protected:
  QuestMapHighlightsEndToEnd() : SamplePackWorldTest("device-quest-map", "Wren") {}

  void PrepareAccount() override {
    SandboxQuestRecord lantern;
    lantern.QuestId = "quest.lantern";
    lantern.CurrentProgress = kHuntNode;
    SandboxAccount account = Account();
    account.Quests = {lantern};
    servers.Accounts()->Accounts().Update(account);
  }

  QuestMarkerSystem* Marks() { return testing::InScene<QuestMarkerSystem>(e, "GameScene"); }
  MarkerSystem* View(bool staticMap) {
    auto* system = testing::InScene<MarkerSystem>(e, staticMap ? ScreenKeys::MapWindow : "HUD");
    return system && system->StaticMap == staticMap ? system : nullptr;
  }
  // The highlighter's elements on one view, by the icon template they were made from.
  int PlacedOn(const MarkerSystem* view, MapMarkerType type) {
    auto* marks = Marks();
    auto* highlighter = marks ? dynamic_cast<MapEntityHighlighter*>(&marks->Highlighter()) : nullptr;
    const MapMarkerManager* markers = MapMarkerManager::Instance();
    if (!highlighter || !markers || !view) return -1;
    engine::SceneObject* marker = markers->GetMapMarker(type);
    auto* icon = marker ? marker->GetComponent<engine::MinimapIconElement>() : nullptr;
    int count = 0;
    for (const auto& element : highlighter->AreaMarkers()) {
      if (!element || element->System != view || !element->MapEntity) continue;
      const auto* shown = element->IconTemplate.get();
      // A circle shows a sized copy of the circle template that sits under its element.
      const bool fromTemplate = shown == icon || (shown && icon && shown->object().name == icon->object().name);
      if (fromTemplate) ++count;
    }
    return count;
  }
  bool WolfCircled(const MarkerSystem* view) {
    auto* marks = Marks();
    auto* highlighter = marks ? dynamic_cast<MapEntityHighlighter*>(&marks->Highlighter()) : nullptr;
    if (!highlighter) return false;
    for (const auto& element : highlighter->AreaMarkers()) {
      if (element && element->System == view && element->MapEntity && element->MapEntity->ServerId == 0 &&
          element->MapEntity->Position == kWolfCircle && element->MapEntity->MapId == 0)
        return true;
    }
    return false;
  }
};

TEST_F(QuestMapHighlightsEndToEnd, TheTrackedHuntCirclesTheWolfOnBothMapsWithThePathToIt) {
  EnterWorld(nullptr, [&] {
    auto* quests = Local()->GetController<PlayerQuestController>();
    return quests && quests->GetProgressForQuest("quest.lantern") && View(false) && View(false)->Initialized;
  });
  QuestManager* manager = QuestManager::Instance();
  ASSERT_NE(manager, nullptr);
  ASSERT_NE(Marks(), nullptr);
  EXPECT_EQ(manager->QuestMarkerSystem, Marks());

  manager->SetTrackedQuestId(std::string("quest.lantern"));
  MarkerSystem* minimap = View(false);
  ASSERT_TRUE(Run([&] { return WolfCircled(minimap); })) << Seen();
  EXPECT_EQ(Marks()->FilteredMapQuestId(), std::optional<std::string>("quest.lantern"));
  // An enemy hunt draws its arrow on the map screen only.
  EXPECT_EQ(PlacedOn(minimap, MapMarkerType::QuestArrow), 0);
  EXPECT_GE(PlacedOn(minimap, MapMarkerType::QuestCircle), 1);
  EXPECT_NE(manager->IsEntityHighlighted(MapEntityDefinition(EntityType::Npc, kMarshWolf, 0)),
            QuestManager::MapHighlightType::None);

  // The footsteps lead to the lone wolf, stopping within twice the least radius.
  const auto& path = PathDisplayManager::Instance()->Current();
  ASSERT_TRUE(path.has_value());
  ASSERT_EQ(path->Targets.size(), 1u);
  EXPECT_EQ(path->Targets[0].TargetPos, TilePosition(4, 11));
  EXPECT_EQ(path->Targets[0].TargetMapId, 0);
  EXPECT_EQ(path->Targets[0].StopInRange, 20);

  // The map screen: its map change redraws on both views, with the arrow on the screen.
  auto* open = testing::InScene<OpenMapWindow>(e, "HUD");
  ASSERT_NE(open, nullptr);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *open->GetComponent<engine::Button>()));
  ASSERT_TRUE(Run([&] {
    MarkerSystem* world = View(true);
    return world && world->Initialized && WolfCircled(world) && PlacedOn(world, MapMarkerType::QuestArrow) >= 1;
  })) << Seen();
  EXPECT_TRUE(WolfCircled(View(false)));
  EXPECT_EQ(PlacedOn(View(false), MapMarkerType::QuestArrow), 0);
  // The ferryman waits for the hunt: his icon says the quest is not ready, on both maps.
  for (bool staticMap : {false, true}) {
    MarkerElement* ferryman = nullptr;
    ASSERT_TRUE(View(staticMap)->TryGetMarker(kFerrymanEntity, ferryman)) << staticMap;
    EXPECT_EQ(ferryman->IconTemplate.get(),
              MapMarkerManager::Instance()->GetMapMarker(MapMarkerType::QuestNotReady)->GetComponent<engine::MinimapIconElement>());
  }

  // Tracking nothing takes every circle and the path away.
  manager->SetTrackedQuestId(std::nullopt);
  ASSERT_TRUE(Run([&] { return !WolfCircled(View(false)) && !WolfCircled(View(true)); })) << Seen();
  EXPECT_FALSE(PathDisplayManager::Instance()->Current().has_value());
  EXPECT_EQ(manager->IsEntityHighlighted(MapEntityDefinition(EntityType::Npc, kMarshWolf, 0)),
            QuestManager::MapHighlightType::None);
}

// The quest log's map button for an untracked quest: the map screen opens on the marsh, focused on the
// wolf nearest the player (the hunt asks for the closest), and circles it for that one opening.
TEST_F(QuestMapHighlightsEndToEnd, TheFilteredMapOpensOnTheHuntsWolf) {
  EnterWorld(nullptr, [&] {
    auto* quests = Local()->GetController<PlayerQuestController>();
    return quests && quests->GetProgressForQuest("quest.lantern") && View(false) && View(false)->Initialized;
  });
  QuestManager::Instance()->SetTrackedQuestId(std::nullopt);
  auto* filtered = testing::InScene<OpenFilteredMap>(e, "GameScene");
  ASSERT_NE(filtered, nullptr);
  EXPECT_TRUE(filtered->CanOpen("quest.lantern"));
  EXPECT_FALSE(filtered->CanOpen(""));
  EXPECT_FALSE(filtered->CanOpen("quest.ferry_ledger"));  // not held
  ASSERT_TRUE(Run([&] { return !WolfCircled(View(false)); })) << Seen();

  filtered->Open("quest.lantern");
  ASSERT_TRUE(Run([&] {
    MarkerSystem* world = View(true);
    auto* screen = testing::InScene<MapView>(e, ScreenKeys::MapWindow);
    return screen && screen->IsShown() && world && world->Initialized && WolfCircled(world);
  })) << Seen();
  auto* screen = testing::InScene<MapView>(e, ScreenKeys::MapWindow);
  auto data = std::dynamic_pointer_cast<MapViewData>(screen->LastScreenData());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->MapId, 0);
  EXPECT_EQ(data->FocusGridPosition, TilePosition(4, 11));
  EXPECT_TRUE(data->ShowQuestEntities);
  EXPECT_FALSE(data->ShowKey);
  ASSERT_NE(data->EntityFilter, nullptr);
  EXPECT_EQ(*data->EntityFilter, (std::vector<EntityType>{EntityType::Label, EntityType::StaticEntity, EntityType::Npc}));
  // The next recomputation follows what is tracked again: nothing.
  EXPECT_EQ(Marks()->FilteredMapQuestId(), std::nullopt);
  Marks()->UpdateMapQuestElements();
  EXPECT_FALSE(WolfCircled(View(true)));
}

// The ferryman's icon on both maps follows the player's lantern quest: an offer before it is taken, and
// ready to hand in once the wolves are done.
struct GiverIconCase {
  const char* name;
  std::optional<Guid> progress;
  MapMarkerType icon;
};

class GiverMapIconsEndToEnd : public SamplePackWorldTest, public ::testing::WithParamInterface<GiverIconCase> {
 protected:
  GiverMapIconsEndToEnd() : SamplePackWorldTest("device-giver-icons", "Wren") {}
  void PrepareAccount() override {
    if (!GetParam().progress) return;
    SandboxQuestRecord lantern;
    lantern.QuestId = "quest.lantern";
    lantern.CurrentProgress = *GetParam().progress;
    SandboxAccount account = Account();
    account.Quests = {lantern};
    servers.Accounts()->Accounts().Update(account);
  }
};

TEST_P(GiverMapIconsEndToEnd, TheFerrymanShowsHisStateOnBothMaps) {
  EnterWorld();
  auto* open = testing::InScene<OpenMapWindow>(e, "HUD");
  ASSERT_NE(open, nullptr);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *open->GetComponent<engine::Button>()));
  auto* wanted = MapMarkerManager::Instance()->GetMapMarker(GetParam().icon)->GetComponent<engine::MinimapIconElement>();
  auto shows = [&](bool staticMap) {
    auto* view = testing::InScene<MarkerSystem>(e, staticMap ? ScreenKeys::MapWindow : "HUD");
    MarkerElement* ferryman = nullptr;
    return view && view->StaticMap == staticMap && view->TryGetMarker(kFerrymanEntity, ferryman) &&
           ferryman->IconTemplate.get() == wanted;
  };
  ASSERT_TRUE(Run([&] { return shows(false) && shows(true); })) << Seen();
}

INSTANTIATE_TEST_SUITE_P(States, GiverMapIconsEndToEnd,
                         ::testing::Values(GiverIconCase{"offered", std::nullopt, MapMarkerType::QuestNew},
                                           GiverIconCase{"ready", Guid::Parse("1a17e400-0000-4000-8000-000000000005"),
                                                         MapMarkerType::QuestUpdated}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varnhold
