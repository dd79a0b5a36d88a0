// The icons over entities for the local player, as a table of the world's situations: which giver
// state, highlight, tracking and pvp state lead to an icon, a marker of which kind, or nothing.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/definitions/entity_icon_manager.h"
#include "core/definitions/npc_definition_manager.h"
#include "core/definitions/task_quests.h"
#include "entities/bodies/map_sources_fakes.h"
#include "entities/players/player_pvp_controller.h"
#include "entities/players/player_social_sources.h"
#include "entities/players/player_world.h"
#include "quests/npcs/entity_quest_ui_view.h"
#include "quests/player_quest_controller.h"
#include "quests/task_quests/player_task_quest_controller.h"
#include "quests/task_quests/task_quest_manager.h"
#include "quests/tracking/quest_manager.h"
#include "quests/ui/quest_task_marker_view.h"

namespace varnhold {
namespace {

// Fills the icon, task and NPC tables once per test, then runs a list of cases against them. A row
// makes a new local player, builds a view on a new body, changes what the player tracks and what
// is highlighted, and compares what the view shows. The quest manager lives through all rows of a
// test, so a row has to overwrite the tracking and highlights of the row before it. The body is
// destroyed at the end of the row, which ends the use of the view reference.
constexpr std::int32_t kIconGiver = 1200, kIconTaskGiver = 1300, kIconWolf = 1001, kIconStone = 50;
constexpr int kIconBossTask = 602;

// Answers the membership question from a plain flag, so that a row can decide it through
// SpawnLocal.
class IconMembership : public Controller, public IPlayerMembershipSource {
 public:
  bool Active = true;
  bool IsMembershipActive() const override { return Active; }
  void Activate() override {}
  void Deactivate() override {}
};

// The enum's number goes into the sprite name, so no two icon types share a sprite.
EntityIconAsset EntityIconAssetOf(EntityIconType type) {
  EntityIconAsset asset;
  asset.Type = type;
  asset.Sprite.Name = "icon" + std::to_string(static_cast<int>(type));
  asset.Sprite.Atlas = "Icons";
  return asset;
}

// What a row lets the player track. Track turns it into the quest manager's two separate settings,
// a quest id and a task slot.
enum class IconTracked { Nothing, Quest, Task };

class EntityQuestIcons : public PlayerWorld {
 protected:
  EntityQuestIcons() {
    engine::SceneObject& common = world.Common();
    quests = &common.AddComponent<QuestManager>();
    auto& tasks = common.AddComponent<TaskQuestManager>();
    BundleGroupData_Tasks group;
    auto boss = std::make_shared<KillBossTaskQuest>();
    boss->ServerData().ServerId = kIconBossTask;
    // The only task in the tables. The tasks that SpawnLocal hands out carry the same id, 602.
    group.Objects.push_back(boss);
    tasks.BuildTables(group);
    auto& icons = common.AddComponent<EntityIconManager>();
    EntityIconData data;
    data.EntityIconAssets = {EntityIconAssetOf(EntityIconType::QuestTargetMarker), EntityIconAssetOf(EntityIconType::TaskTargetMarker),
                             EntityIconAssetOf(EntityIconType::QuestNewIcon), EntityIconAssetOf(EntityIconType::QuestUpdateIcon)};
    data.MarkerIconAssets = {{MarkerShowState::Quest, EntityIconType::QuestTargetMarker},
                             {MarkerShowState::Task, EntityIconType::TaskTargetMarker}};
    // Active but waiting has no icon of its own.
    data.QuestIconAssets = {{PlayerQuestState::CanStart, EntityIconType::QuestNewIcon},
                            {PlayerQuestState::ActiveReady, EntityIconType::QuestUpdateIcon}};
    icons.BuildTables(data);
    auto& npcs = common.AddComponent<NpcDefinitionManager>();
    // These three ids are the only ones with an NPC definition. The row with id 4242 relies on its
    // absence, and a definition of a giver type is what separates the rows without a marker from
    // the wolf's.
    Definitions::SetNpcs(npcs, {Definitions::Make<QuestNpc>(kIconGiver, ""), Definitions::Make<TaskQuestNpc>(kIconTaskGiver, ""),
                                Definitions::Make<EnemyNpc>(kIconWolf, "")});
    world.Pump();
  }

  // Makes the local player of one row and overwrites the one before. Each entry of taskProgress
  // becomes one held task, so an empty list means a player without tasks.
  void SpawnLocal(bool invader, std::vector<int> taskProgress, bool member = true) {
    local = MakeLocal([&](PlayerEntity& p) {
      auto pvp = std::make_shared<PlayerPvpController>();
      if (invader) pvp->PlayerPvpZoneType = PlayerPvpZoneType::Invader;
      p.AddController<PlayerPvpController>(pvp);
      auto membership = std::make_shared<IconMembership>();
      membership->Active = member;
      p.AddController<IconMembership>(membership);
      PlayerTaskQuestController::TaskQuestList held;
      for (std::size_t i = 0; i < taskProgress.size(); ++i) {
        auto task = std::make_shared<PlayerTaskQuest>();
        // The position in the list becomes the slot's number: {0, 1, 0} fills the slots numbered
        // 0, 1 and 2, and the task in slot 1 is the finished one.
        task->SlotType = static_cast<PlayerTaskQuestSlotType>(i);
        task->ServerId = kIconBossTask;
        task->TargetServerId = 3;
        task->StartTime = DateTime::UtcNow();
        task->Progress = taskProgress[i];
        held.push_back(task);
      }
      // Added for an empty list too, so a player without tasks still has a controller that can say
      // so.
      p.AddController<PlayerTaskQuestController>(std::make_shared<PlayerTaskQuestController>(held));
      // The quest to track.
      auto lantern = std::make_shared<PlayerQuest>();
      // Has to be the id that Track gives to the quest manager, otherwise the tracked quest would
      // not be one the player holds.
      lantern->QuestId = "lantern";
      p.AddController<PlayerQuestController>(
          std::make_shared<PlayerQuestController>(PlayerQuestController::QuestList{lantern}));
    });
  }

  // Builds the view on a new body and then tells it which entity it belongs to. The view sits on a
  // child of that body, so the caller destroys the view's parent to remove both.
  EntityQuestUiView& View(EntityType type, std::int32_t id) {
    engine::SceneObject& body = world.Engine().CreateObject("Body" + std::to_string(id));
    EntityQuestUiView& view = EntityQuestUiView::Build(body, 2);
    world.Pump();
    // All rows add to the same counter, which is looked at once, after the last row.
    view.InitializeMarkers(std::make_shared<MapEntityDefinition>(type, id, 0), [this] { ++markerCallbacks; });
    return view;
  }

  void Track(IconTracked tracked) {
    // Both settings are cleared first because the manager still has those of the last row. Without
    // this, the row after the tracked task would track the quest and the first task slot together.
    quests->SetTrackedTaskQuestSlot(PlayerTaskQuestSlotType::None);
    quests->SetTrackedQuestId(std::nullopt);
    if (tracked == IconTracked::Quest) quests->SetTrackedQuestId("lantern");
    if (tracked == IconTracked::Task) quests->SetTrackedTaskQuestSlot(PlayerTaskQuestSlotType::First);
  }

  // Reads the state the marker is changing to and takes the current one when no target is set, so
  // the result does not depend on how far a change has run.
  static MarkerShowState MarkerOf(const EntityQuestUiView& view) {
    if (!view.IsShowingMarker()) return MarkerShowState::None;
    const QuestTaskMarkerView& marker = *view.QuestTaskMarkerView;
    return marker.TargetState() != MarkerShowState::None ? marker.TargetState() : marker.CurrentState();
  }

  QuestManager* quests = nullptr;
  Player local;
  int markerCallbacks = 0;
};

TEST_F(EntityQuestIcons, IconsAndMarkersFollowTheGiversStateTheHighlightAndTheTracking) {
  struct Case {
    const char* name;
    EntityType type;
    std::int32_t id;
    IconTracked tracked;
    bool highlighted;
    std::optional<PlayerQuestState> state;  // set by the giver's controller
    bool invader;
    bool icon;
    MarkerShowState marker;
  };
  // Some rows differ in one condition only. The first and the last are the same giver without and
  // with the invader zone, which takes the icon away, and the wolf under the tracked quest loses
  // its marker in the same way.
  const Case cases[] = {
      {"a highlighted giver shows its icon, never the marker", EntityType::Npc, kIconGiver, IconTracked::Quest, true,
       PlayerQuestState::CanStart, false, true, MarkerShowState::None},
      {"a giver's state without an asset shows no icon, and still no marker", EntityType::Npc, kIconGiver,
       IconTracked::Quest, true, PlayerQuestState::ActiveNoAction, false, false, MarkerShowState::None},
      {"a highlighted task giver carries no marker either", EntityType::Npc, kIconTaskGiver, IconTracked::Task, true,
       std::nullopt, false, false, MarkerShowState::None},
      {"a monster highlighted for the tracked quest", EntityType::Npc, kIconWolf, IconTracked::Quest, true, std::nullopt,
       false, false, MarkerShowState::Quest},
      {"a monster highlighted for the tracked task", EntityType::Npc, kIconWolf, IconTracked::Task, true, std::nullopt,
       false, false, MarkerShowState::Task},
      {"a monster not highlighted", EntityType::Npc, kIconWolf, IconTracked::Quest, false, std::nullopt, false, false,
       MarkerShowState::None},
      {"highlighted with nothing tracked", EntityType::Npc, kIconWolf, IconTracked::Nothing, true, std::nullopt, false,
       false, MarkerShowState::None},
      {"a highlighted static object", EntityType::StaticEntity, kIconStone, IconTracked::Quest, true, std::nullopt, false,
       false, MarkerShowState::Quest},
      {"an NPC id without a definition may carry a marker", EntityType::Npc, 4242, IconTracked::Quest, true, std::nullopt,
       false, false, MarkerShowState::Quest},
      {"an invader sees no marker", EntityType::Npc, kIconWolf, IconTracked::Quest, true, std::nullopt, true, false,
       MarkerShowState::None},
      {"an invader sees no giver's icon", EntityType::Npc, kIconGiver, IconTracked::Quest, true,
       PlayerQuestState::CanStart, true, false, MarkerShowState::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpawnLocal(c.invader, {});
    EntityQuestUiView& view = View(c.type, c.id);
    // The view is already bound at this point, so it has to take up tracking and highlights that
    // change afterwards.
    Track(c.tracked);
    // Called with an empty list as well, or the wolf of the row before would stay highlighted. The
    // entity is a new object with the view's type and id, so it can only be matched by value.
    quests->SetHighlightedEntities(
        c.highlighted ? std::vector<std::shared_ptr<MapEntityDefinition>>{std::make_shared<MapEntityDefinition>(c.type, c.id, 0)}
                      : std::vector<std::shared_ptr<MapEntityDefinition>>{});
    // Rows without a state leave the icon as it was built and expect it hidden.
    if (c.state) view.SetQuestIconState(*c.state);
    EXPECT_EQ(view.QuestIcon->object().activeSelf(), c.icon);
    EXPECT_EQ(MarkerOf(view), c.marker);
    // Tells a hidden marker from one that is shown with both states at None, which MarkerOf
    // reports alike.
    EXPECT_EQ(view.IsShowingMarker(), c.marker != MarkerShowState::None);
    // Several rows use the same id. Removing the body here keeps their old views from listening to
    // the shared quest manager.
    world.Engine().Destroy(view.object().parent());
    world.Pump();
  }
  // The static object's controller hears of every marker update.
  EXPECT_GT(markerCallbacks, 0);
}

TEST_F(EntityQuestIcons, TheTaskGiversIconFollowsTheTasksHeld) {
  struct Case {
    const char* name;
    std::vector<int> progress;  // 1: done
    bool member;
    bool invader;
    TaskMasterIconState state;
  };
  // The invader row has the tasks and membership of the second row, so the zone alone turns
  // Completed into None. The second row also has every slot taken, which shows that a finished
  // task counts even when there is no room for another.
  const Case cases[] = {
      {"no task: one to take", {}, false, false, TaskMasterIconState::Available},
      {"three tasks, one complete: hand it in", {0, 1, 0}, true, false, TaskMasterIconState::Completed},
      {"all slots full, none complete: nothing", {0, 0, 0}, true, false, TaskMasterIconState::None},
      {"a slot free beside running tasks", {0, 0}, true, false, TaskMasterIconState::Available},
      {"an invader: nothing", {0, 1, 0}, true, true, TaskMasterIconState::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpawnLocal(c.invader, c.progress, c.member);
    EntityQuestUiView& view = View(EntityType::Npc, kIconTaskGiver);
    // Nothing else in this test asks for the update, so it is called by hand once the player holds
    // the tasks.
    view.UpdateTaskMasterIcon();
    EXPECT_EQ(view.TaskMasterIcon->State(), c.state);
    EXPECT_EQ(view.TaskMasterIcon->object().activeSelf(), c.state != TaskMasterIconState::None);
    world.Engine().Destroy(view.object().parent());
    world.Pump();
  }
}

}  // namespace
}  // namespace varnhold
