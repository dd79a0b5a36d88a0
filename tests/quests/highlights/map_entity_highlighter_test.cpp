#include "quests/highlights/map_entity_highlighter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/events/entity_event_system.h"
#include "core/events/event_data.h"
#include "core/events/event_type.h"
#include "engine/ui/markers/minimap_icon_element.h"
#include "engine/ui/rect_transform.h"
#include "hud/minimap/marker_element.h"
#include "hud/minimap/marker_fixture.h"
#include "quests/highlights/quest_marker_system.h"
#include "quests/tracking/quest_manager.h"
#include "world/path_display_manager.h"

namespace varnhold {
namespace {

std::shared_ptr<MapEntityDefinition> HighlightedNpc(TilePosition at, std::int32_t serverId) {
  auto entity = std::make_shared<MapEntityDefinition>(at, EntityType::Npc, Guid::NewGuid(), serverId, 0);
  entity->AccuratePosition = TilePositionF(static_cast<float>(at.X), static_cast<float>(at.Z));
  return entity;
}

// Both map views started on map 0, the quest manager and the guide path, and the two icon templates.
class HighlighterTest : public MarkerTest {
 protected:
  HighlighterTest() {
    auto& services = e.CreateObject("QuestServices");
    quests = &services.AddComponent<QuestManager>();
    paths = &services.AddComponent<PathDisplayManager>();
    auto& templates = e.CreateObject("Templates");
    templates.SetActive(false);
    circle = &Template(templates, "Circle");
    arrow = &Template(templates, "Arrow");
    hud = MakeSystem(false).system;
    world = MakeSystem(true, "WorldMap").system;
    world->ElementScale = 2;
    hud->StartMarkerSystem(0, 0, nullptr);
    world->StartMarkerSystem(0, 0, nullptr);
  }
  engine::MinimapIconElement& Template(engine::SceneObject& holder, const char* name) {
    auto& o = e.CreateObject(name, &holder);
    auto& icon = o.AddComponent<engine::MinimapIconElement>();
    icon.Icon = &e.CreateObject("Icon", &o).AddComponent<engine::Image>();
    return icon;
  }
  std::vector<MapEntitiesHighlightData> Enemies(bool path = true) {
    MapEntitiesHighlightData data;
    data.MapEntities = MapEntityList{HighlightedNpc({10, 10}, 5), HighlightedNpc({12, 10}, 5),
                                     HighlightedNpc({150, 80}, 6)};
    data.ShowAnyIndividuals = true;
    data.Proximity = 100;
    data.DrawArrow = true;
    data.ShowPathTo = path;
    data.CircleMinimapIcon = circle;
    data.ArrowMinimapIcon = arrow;
    return {data};
  }
  std::size_t On(const MarkerSystem* view, const engine::MinimapIconElement* icon) {
    std::size_t n = 0;
    for (const auto& element : highlighter.AreaMarkers()) {
      if (!element || element->System != view) continue;
      const bool circled = element->IconTemplate && element->IconTemplate->object().name == icon->object().name;
      if (circled) ++n;
    }
    return n;
  }

  QuestManager* quests = nullptr;
  PathDisplayManager* paths = nullptr;
  engine::MinimapIconElement* circle = nullptr;
  engine::MinimapIconElement* arrow = nullptr;
  MarkerSystem* hud = nullptr;
  MarkerSystem* world = nullptr;
  MapEntityHighlighter highlighter;
};

TEST_F(HighlighterTest, DrawsCirclesOnBothViewsAndTheArrowOnTheMapScreenOnly) {
  highlighter.RefreshHighlights(Enemies(), false);
  // Two areas: the pair at (11, 10), the lone one far off.
  EXPECT_EQ(On(hud, circle), 2u);
  EXPECT_EQ(On(world, circle), 2u);
  EXPECT_EQ(On(hud, arrow), 0u);
  EXPECT_EQ(On(world, arrow), 2u);
  EXPECT_TRUE(highlighter.RemembersList());
  ASSERT_EQ(quests->GetHighlightedEntities().size(), 2u);  // one per server id
  EXPECT_EQ(quests->GetHighlightedEntities()[1]->ServerId, 6);
  EXPECT_TRUE(quests->GetHighlightedEntities()[1]->InstanceId.IsEmpty());
  ASSERT_TRUE(paths->Current().has_value());
  EXPECT_EQ(paths->Current()->Targets.size(), 3u);

  // The profile maps 200 x 100 pixels on 200 x 100 tiles: the pair's radius of 10 is under the least
  // size; the map screen divides by its element scale.
  for (const auto& element : highlighter.AreaMarkers()) {
    if (!element || element->IconTemplate->object().name != "Circle") continue;
    const auto size = engine::RectOf(element->IconTemplate->Icon->object()).sizeDelta();
    const float expected = element->System == world ? 20.f : 40.f;
    EXPECT_FLOAT_EQ(size.x, expected);
    EXPECT_FLOAT_EQ(size.y, expected);
  }
}

TEST_F(HighlighterTest, EqualDataDrawsNothingNewAndForceRedraws) {
  highlighter.RefreshHighlights(Enemies(), false);
  const auto before = highlighter.AreaMarkers();
  const std::size_t elements = hud->MarkerCount() + world->MarkerCount();
  // Fresh objects at the same places, and a path flag changed: the same highlight, nothing created.
  highlighter.RefreshHighlights(Enemies(false), false);
  ASSERT_EQ(highlighter.AreaMarkers().size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(highlighter.AreaMarkers()[i].get(), before[i].get());
  EXPECT_EQ(hud->MarkerCount() + world->MarkerCount(), elements);

  highlighter.RefreshHighlights(Enemies(), true);
  ASSERT_EQ(highlighter.AreaMarkers().size(), before.size());
  EXPECT_NE(highlighter.AreaMarkers()[0].get(), before[0].get());
  EXPECT_EQ(hud->MarkerCount() + world->MarkerCount(), elements);
  e.Frame();
  EXPECT_FALSE(before[0]);  // the old elements are gone
}

TEST_F(HighlighterTest, AnEmptyListClearsCirclesAndPathAndTheNextDrawsAgain) {
  highlighter.RefreshHighlights(Enemies(), false);
  const std::size_t elements = hud->MarkerCount();
  highlighter.RefreshHighlights(std::vector<MapEntitiesHighlightData>{}, false);
  EXPECT_EQ(highlighter.PlacedCount(), 0u);
  EXPECT_FALSE(paths->Current().has_value());
  EXPECT_FALSE(highlighter.RemembersList());
  EXPECT_TRUE(quests->GetHighlightedEntities().empty());
  EXPECT_EQ(hud->MarkerCount(), elements - 2);
  highlighter.RefreshHighlights(Enemies(), false);
  EXPECT_EQ(On(hud, circle), 2u);
}

TEST_F(HighlighterTest, NothingPlacedLeavesNothingRemembered) {
  auto list = Enemies();
  list[0].CircleMinimapIcon = nullptr;  // no circle to draw anywhere
  highlighter.RefreshHighlights(list, false);
  EXPECT_EQ(highlighter.PlacedCount(), 0u);
  EXPECT_FALSE(highlighter.RemembersList());
  // The entities still count as highlighted and the path still leads there.
  EXPECT_EQ(quests->GetHighlightedEntities().size(), 2u);
  EXPECT_TRUE(paths->Current().has_value());
}

// Records what the marker system hands its highlighter, and which filters it held then.
class RecordingHighlighter : public IMapEntityHighlighter {
 public:
  struct Call {
    std::size_t entries;
    bool force;
    std::optional<std::string> quest;
  };
  explicit RecordingHighlighter(QuestMarkerSystem& system, std::vector<Call>& calls) : _system(system), _calls(calls) {}
  void RefreshHighlights(const std::optional<std::vector<MapEntitiesHighlightData>>& list, bool force) override {
    _calls.push_back({list ? list->size() : 0, force, _system.FilteredMapQuestId()});
  }

 private:
  QuestMarkerSystem& _system;
  std::vector<Call>& _calls;
};

class QuestMarkerSystemTest : public HighlighterTest {
 protected:
  QuestMarkerSystemTest() {
    auto& o = e.CreateObject("QuestMarks");
    o.SetActive(false);
    marks = &o.AddComponent<QuestMarkerSystem>();
    marks->SetHighlighter(std::make_unique<RecordingHighlighter>(*marks, calls));
    o.SetActive(true);
    e.Frame();
    // The fixture's player stands for the local player that the player manager announces.
    bodyPlayers->onSpawned.Invoke(Local());
  }
  void Raise(EventType type, std::shared_ptr<IEventData> data = nullptr) {
    Local().EventInstanceObserver()->Invoke(type, std::move(data));
  }
  std::string Log() {
    std::string s;
    for (const auto& c : calls)
      s += std::string(c.force ? "forced" : "plain") + "(" + c.quest.value_or("-") + ") ";
    calls.clear();
    return s;
  }

  QuestMarkerSystem* marks = nullptr;
  std::vector<RecordingHighlighter::Call> calls;
};

TEST_F(QuestMarkerSystemTest, EveryTriggerRecomputesAndMapChangesForce) {
  EXPECT_EQ(quests->QuestMarkerSystem, marks);
  EXPECT_EQ(Log(), "plain(-) ");  // the spawn, nothing tracked
  Raise(EventType::CombatLevelUp);
  Raise(EventType::QuestsModified);
  EXPECT_EQ(Log(), "plain(-) plain(-) ");
  auto changed = std::make_shared<MapChangedEventData>();
  changed->MapId = 3;
  changed->ConfigId = 1;
  changed->ShowQuestEntities = true;
  Raise(EventType::MapChanged, changed);
  EXPECT_EQ(marks->MapId, 3);
  EXPECT_EQ(marks->ConfigId, 1);
  EXPECT_TRUE(marks->ShowQuestNpcEntities);
  Raise(EventType::MapReloaded);
  EXPECT_EQ(marks->MapId, 3);
  EXPECT_EQ(Log(), "forced(-) forced(-) ");
  Raise(EventType::TrackedQuestModified);
  EXPECT_EQ(Log(), "plain(-) ");
}

TEST_F(QuestMarkerSystemTest, AFilterSetFromOutsideShapesOneRecomputation) {
  Log();
  marks->SetFilteredMapQuestId(std::string("quest.other"));
  marks->SetFilteredMapQuestId(std::string("quest.other"));  // the same value changes nothing more
  EXPECT_TRUE(marks->ForceRefreshPending());
  marks->UpdateMapQuestElements();
  // The pass draws forced with the filter as set, then reads what is tracked back (nothing), which
  // forces the next pass too.
  EXPECT_EQ(Log(), "forced(-) ");
  EXPECT_EQ(marks->FilteredMapQuestId(), std::nullopt);
  Raise(EventType::QuestsModified);
  EXPECT_EQ(Log(), "plain(-) ");
}

TEST_F(QuestMarkerSystemTest, AnInvaderGetsNoHighlightsUntilItLeaves) {
  Log();
  Local().zone = PlayerPvpZoneType::Invader;
  marks->SetFilteredMapQuestId(std::string("quest.other"));
  Raise(EventType::QuestsModified);
  // Nothing re-reads the filter in the zone: it stays as set.
  EXPECT_EQ(Log(), "forced(quest.other) ");
  EXPECT_EQ(marks->FilteredMapQuestId(), std::optional<std::string>("quest.other"));
  Local().zone = PlayerPvpZoneType::None;
  // Out of it the filter shapes this pass and is read back from what is tracked, which forces.
  Raise(EventType::QuestsModified);
  EXPECT_EQ(Log(), "forced(-) ");
  EXPECT_EQ(marks->FilteredMapQuestId(), std::nullopt);
}

TEST_F(QuestMarkerSystemTest, ADestroyedPlayerDropsTheFiltersAndItsEvents) {
  marks->SetFilteredMapQuestId(std::string("quest.other"));
  Log();
  bodyPlayers->onDestroyed.Invoke(Local());
  EXPECT_EQ(marks->FilteredMapQuestId(), std::nullopt);
  EXPECT_TRUE(marks->ForceRefreshPending());
  Raise(EventType::QuestsModified);
  EXPECT_EQ(Log(), "");
  // Spawned again: one pass from what is tracked, the events back.
  bodyPlayers->onSpawned.Invoke(Local());
  EXPECT_EQ(Log(), "forced(-) ");
  Raise(EventType::QuestsModified);
  EXPECT_EQ(Log(), "plain(-) ");
}

}  // namespace
}  // namespace varnhold
