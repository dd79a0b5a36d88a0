// The HUD tracker on the test world's fixed frame clock: what each refresh decides (nothing, a fade, a
// bounce, the marker later), the slides, the task lines, and the fading text and marker widgets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/definitions/entity_icon_manager.h"
#include "core/definitions/npc_definition_manager.h"
#include "core/definitions/task_quests.h"
#include "core/events/entity_event_system.h"
#include "engine/anim/tween_animation.h"
#include "engine/ui/widgets.h"
#include "entities/bodies/map_sources_fakes.h"
#include "entities/players/player_pvp_controller.h"
#include "entities/players/player_social_sources.h"
#include "entities/players/player_world.h"
#include "quests/graph/quest_graph_fixture.h"
#include "quests/loaders/quest_chain.h"
#include "quests/player_quest_controller.h"
#include "quests/quest_definitions_fixture.h"
#include "quests/task_quests/player_task_quest_controller.h"
#include "quests/task_quests/task_quest_manager.h"
#include "quests/tracking/quest_manager.h"
#include "quests/ui/active_quest_view.h"
#include "quests/ui/active_quest_view_builder.h"
#include "quests/ui/quest_task_marker_view.h"
#include "quests/ui/quest_tip_view.h"

namespace varnhold {
namespace {

constexpr int kTrackerTask = 602;
constexpr std::int32_t kTrackerWolf = 1001;

// Answers the membership query with a fixed yes, so the spawned player counts as a member without
// further set-up.
class TrackerMembership : public Controller, public IPlayerMembershipSource {
 public:
  bool IsMembershipActive() const override { return true; }
  void Activate() override {}
  void Deactivate() override {}
};

// Builds the sprite name from the enum's number, so a type with the value 4 would get "marker4"
// and the two marker icons stay distinct.
EntityIconAsset TrackerIcon(EntityIconType type) {
  EntityIconAsset asset;
  asset.Type = type;
  asset.Sprite.Name = "marker" + std::to_string(static_cast<int>(type));
  asset.Sprite.Atlas = "Icons";
  return asset;
}

// Turns seconds into a frame count that does not fall short. The division is cut to a whole number
// and one frame is added: with frames of 0.25 s, 1 s would give 4 + 1 = 5.
int TrackerFrames(double seconds) { return static_cast<int>(seconds / vhtest::TestWorld::FrameSeconds) + 1; }

// "wolves" (chain "Marsh Work"): root 1 -> page 2 (tip "Talk to Aldous") -> wait 3 (tip "Go to the ford")
// -> wait 4 (no tip) -> complete 5.
class QuestTracker : public PlayerWorld {
 protected:
  // The order matters: graph types are registered before the JSON is read, services get their
  // player lookup before the graph is initialized with them, and quest and chain are installed
  // before the tracker is built. No player exists yet, since each test chooses its state through
  // Spawn.
  QuestTracker() {
    engine::Engine& e = world.Engine();
    engine::SceneObject& common = world.Common();
    RegisterQuestGraphAssets(registry);
    quests = &common.AddComponent<QuestManager>();
    auto& tasks = common.AddComponent<TaskQuestManager>();
    BundleGroupData_Tasks group;
    auto boss = std::make_shared<KillBossTaskQuest>();
    boss->ServerData().ServerId = kTrackerTask;
    group.Objects.push_back(boss);
    // Fills the tables directly from an object made in code, with no asset or loader involved. The
    // task has an id and no further data, which is enough for its title and completion.
    tasks.BuildTables(group);
    auto& icons = common.AddComponent<EntityIconManager>();
    EntityIconData data;
    data.EntityIconAssets = {TrackerIcon(EntityIconType::QuestTargetMarker), TrackerIcon(EntityIconType::TaskTargetMarker)};
    // The marker finds its sprite in two steps, from state to icon type here and from icon type to
    // asset above, so a new state needs an entry in both lists.
    data.MarkerIconAssets = {{MarkerShowState::Quest, EntityIconType::QuestTargetMarker},
                             {MarkerShowState::Task, EntityIconType::TaskTargetMarker}};
    icons.BuildTables(data);
    Definitions::SetNpcs(common.AddComponent<NpcDefinitionManager>(), {Definitions::Make<EnemyNpc>(kTrackerWolf, "")});
    // Looks the player up at call time. It returns null until Spawn has run and follows local when
    // a later Spawn replaces the player.
    services.LocalPlayerEntity = [this]() -> PlayerEntity* { return local.entity.get(); };
    Json nodes = Json::array(
        {Node("RootQuestNode", 1, {}, {{"Success", {2}}}),
         Node("DialogDisplayActionNode", 2, {{"Text", "Hello"}, {"Tip", 2}, {"TipText", "Talk to Aldous"}}, {{"Success", {3}}}),
         Node("WaitForEventNode", 3, {{"Event", 260}, {"NodeData", {{"ZoneName", "Ford"}}}, {"HasTip", true}, {"Tip", "Go to the ford"}},
              {{"Success", {4}}, {"Failed", {4}}}),
         Node("WaitForEventNode", 4, {{"Event", 260}, {"NodeData", {{"ZoneName", "Marsh"}}}}, {{"Success", {5}}, {"Failed", {5}}}),
         Node("CompleteQuestNode", 5)});
    Json j = {{"$type", "QuestNodeGraph"}, {"name", "wolves"}, {"nodes", nodes}};
    auto graph = registry.ReadAs<QuestNodeGraph>(j);
    // EXPECT is used because the ASSERT macros return from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(graph->Initialize(services)) << graph->InitializeError();
    auto instance = std::make_shared<QuestInstance>();
    instance->QuestNodeGraph = graph;
    auto chain = std::make_shared<QuestChain>();
    chain->ServerData().ServerId = 9;
    chain->Name = "Marsh Work";
    // Refers to the quest by name, so this has to equal the graph's "name" and the QuestId in
    // Record.
    chain->QuestList = {"wolves"};
    QuestHelpersFixture::Install(e, {instance}, {chain}, services);
    tracker = &ActiveQuestViewBuilder::Build(e.CreateObject("HUD"));
    world.Pump();
  }

  // Replaces the local player with one whose "wolves" record stands at the given node. The task
  // list goes in through the controller's constructor, so a test that needs another task spawns
  // again.
  void Spawn(int node, PlayerTaskQuestController::TaskQuestList tasks = {}) {
    local = MakeLocal([&](PlayerEntity& p) {
      p.AddController<PlayerPvpController>(std::make_shared<PlayerPvpController>());
      p.AddController<TrackerMembership>(std::make_shared<TrackerMembership>());
      p.AddController<PlayerTaskQuestController>(std::make_shared<PlayerTaskQuestController>(tasks));
      p.AddController<PlayerQuestController>(std::make_shared<PlayerQuestController>(PlayerQuestController::QuestList{Record(node)}));
    });
    world.Pump();
  }
  static std::shared_ptr<PlayerQuest> Record(int node) {
    auto quest = std::make_shared<PlayerQuest>();
    quest->QuestId = "wolves";
    quest->CurrentProgress = G(node);
    quest->Data = std::make_shared<QuestData>();
    return quest;
  }
  // Target 3 matches no mob group here, so the title reads "Mob Not Found". A boss task needs one
  // kill, which makes progress 0 a running task and 1 a completed one. The default start time is
  // evaluated at each call, so it is the moment of that call.
  static std::shared_ptr<PlayerTaskQuest> Task(int progress, bool daily = false, DateTime start = DateTime::UtcNow(),
                                               int serverId = kTrackerTask) {
    auto task = std::make_shared<PlayerTaskQuest>();
    task->SlotType = PlayerTaskQuestSlotType::First;
    task->ServerId = serverId;
    task->TargetServerId = 3;
    task->IsDaily = daily;
    task->StartTime = start;
    task->Progress = progress;
    return task;
  }
  // The record moves on, as a server message would move it.
  void MoveTo(int node) {
    // Hands over a new record instead of changing the held one. The short Pump lets the tracker
    // refresh but leaves the fade and bounce running, so a test can still see them.
    local.entity->GetController<PlayerQuestController>()->UpdateQuest(Record(node), false, true);
    world.Pump();
  }
  // Two seconds outlast the slides, fades and marker delays used here, so checks after it see the
  // final state.
  void Settle() { world.Pump(TrackerFrames(2.0)); }
  bool Bouncing() { return tracker->BounceAnimation->IsPlaying(); }
  // Reads what the view reports as shown. Tests that follow a fade in progress read the label's
  // Text->text instead.
  std::string Tip() const { return tracker->QuestTip1->ShownText(); }
  std::string Name() const { return tracker->QuestNameTip->ShownText(); }
  // The marker needs an entity to point at. Until this is called it stays at None even with a
  // quest tracked, so tests call it before the change that should bring the marker up.
  void HighlightWolf() {
    quests->SetHighlightedEntities({std::make_shared<MapEntityDefinition>(EntityType::Npc, kTrackerWolf, 0)});
  }

  engine::DataAssetRegistry registry;
  QuestGraphServices services;
  QuestManager* quests = nullptr;
  ActiveQuestView* tracker = nullptr;
  Player local;
};

TEST_F(QuestTracker, EachRefreshDecidesBetweenNothingAFadeABounceAndAKeptTip) {
  Spawn(2);
  EXPECT_FALSE(tracker->QuestView->activeSelf());
  // Having the quest is not enough to show the panel; it appears once the quest is tracked. The
  // title is then the chain's name, "Marsh Work", and not the quest id.
  quests->SetTrackedQuestId("wolves");
  world.Pump();
  EXPECT_TRUE(tracker->QuestView->activeSelf());
  EXPECT_TRUE(tracker->IsAnimating());
  Settle();
  EXPECT_FALSE(tracker->IsAnimating());
  EXPECT_EQ(Name(), "Marsh Work");
  EXPECT_EQ(Tip(), "Talk to Aldous");

  // The same tip again: nothing fades, nothing bounces.
  tracker->UpdateView(false);
  EXPECT_FALSE(tracker->QuestTip1->IsFading());
  EXPECT_FALSE(Bouncing());

  // A new tip node: the line fades out and in, the panel bounces, the marker comes a quarter second on.
  HighlightWolf();
  MoveTo(3);
  EXPECT_TRUE(tracker->QuestTip1->IsFading());
  EXPECT_TRUE(Bouncing());
  EXPECT_TRUE(tracker->QuestTaskMarkerView->HasPendingChange());
  EXPECT_EQ(tracker->QuestTaskMarkerView->CurrentState(), MarkerShowState::None);
  // Half a second covers the quarter-second delay with as much again to spare.
  world.Pump(TrackerFrames(0.25 + 0.25));
  EXPECT_EQ(tracker->QuestTaskMarkerView->CurrentState(), MarkerShowState::Quest);
  Settle();
  EXPECT_EQ(Tip(), "Go to the ford");
  EXPECT_EQ(tracker->QuestTip1->Text->text, "Go to the ford");
  EXPECT_FLOAT_EQ(tracker->QuestTip1->Text->color.a, 1);

  // A step without a tip in the same chain keeps the last one.
  MoveTo(4);
  Settle();
  EXPECT_TRUE(tracker->QuestView->activeSelf());
  EXPECT_EQ(Tip(), "Go to the ford");

  // Untracked: the panel slides out and forgets the tip.
  quests->SetTrackedQuestId(std::nullopt);
  Settle();
  EXPECT_FALSE(tracker->QuestView->activeSelf());
  // Step 4 showed that a tip is carried over within a chain. Clearing tip and chain id, with -1
  // for no chain, ends that carry-over.
  EXPECT_FALSE(tracker->LastQuestTip().has_value());
  EXPECT_EQ(tracker->LastQuestChainId(), -1);
}

TEST_F(QuestTracker, TaskLinesFollowTheHeldTask) {
  // Three days back puts a daily task past its day at whatever hour the test runs.
  const DateTime longAgo = DateTime::UtcNow() - TimeSpan::FromDays(3);
  struct Case {
    const char* name;
    std::shared_ptr<PlayerTaskQuest> task;
    const char* title;
    // Null leaves the tip unchecked, whereas an empty string requires the line to be empty.
    const char* tip;
    MarkerShowState marker;
  };
  const Case cases[] = {
      {"a running task: its tip and the task marker", Task(0), "Mob Not Found", nullptr, MarkerShowState::Task},
      {"a completed task", Task(1), "Mob Not Found", ActiveQuestView::TaskCompletedText, MarkerShowState::None},
      {"an expired daily task", Task(0, true, longAgo), "Mob Not Found", ActiveQuestView::TaskExpiredText,
       MarkerShowState::None},
      {"a task whose definition is unknown", Task(0, false, DateTime::UtcNow(), 9999), ActiveQuestView::TaskNotFound, "",
       MarkerShowState::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Spawn(2, {c.task});
    // From a tracked quest to the task.
    quests->SetTrackedQuestId("wolves");
    Settle();
    HighlightWolf();
    // The quest is not untracked first, so the task has to take over the title, tip and marker by
    // itself.
    quests->SetTrackedTaskQuestSlot(PlayerTaskQuestSlotType::First);
    Settle();
    EXPECT_TRUE(tracker->QuestView->activeSelf());
    EXPECT_EQ(Name(), c.title);
    if (c.tip) {
      EXPECT_EQ(Tip(), c.tip);
    }
    const auto* marker = tracker->QuestTaskMarkerView;
    EXPECT_EQ(marker->CurrentState(), c.marker);
    EXPECT_EQ(tracker->DailyToken->activeSelf(), c.task->IsDaily);
    // Gives up the slot so that the next case starts from a quest again and not from this task.
    quests->SetTrackedTaskQuestSlot(PlayerTaskQuestSlotType::None);
    Settle();
  }
}

TEST_F(QuestTracker, UntrackingDuringTheSlideInLeavesFromWhereThePanelIs) {
  Spawn(2);
  quests->SetTrackedQuestId("wolves");
  world.Pump(TrackerFrames(0.3));
  ASSERT_TRUE(tracker->InAnimation->IsPlaying());
  // Both values are taken before untracking, which stops the slide-in at once, without a frame in
  // between.
  const float inElapsed = tracker->InAnimation->Elapsed();
  const float x = tracker->QuestView->transform().localPosition().x;
  quests->SetTrackedQuestId(std::nullopt);
  EXPECT_FALSE(tracker->InAnimation->IsPlaying());
  EXPECT_TRUE(tracker->OutAnimation->IsPlaying());
  // The slide-out starts partway, leaving as much time as the slide-in had used. If it lasted 0.5
  // s and 0.3 s of the slide-in had played, it would start at 0.2 s with 0.3 s to go.
  EXPECT_NEAR(tracker->OutAnimation->Elapsed(), ActiveQuestViewBuilder::SlideOutSeconds - inElapsed, 1e-4);
  // Still on screen as far as it had come, give or take the curves.
  EXPECT_LT(tracker->QuestView->transform().localPosition().x, x + ActiveQuestViewBuilder::SlideDistance);
  Settle();
  EXPECT_FALSE(tracker->QuestView->activeSelf());
  EXPECT_FALSE(tracker->IsAnimating());

  // Untracked before the slide-in moved at all: gone at once.
  quests->SetTrackedQuestId("wolves");
  // No frame passes between the two calls, so the slide-in has played for 0 s. By the same sum the
  // slide-out has nothing left to play, and the panel is off immediately.
  quests->SetTrackedQuestId(std::nullopt);
  EXPECT_FALSE(tracker->QuestView->activeSelf());
  EXPECT_FALSE(tracker->IsAnimating());
}

TEST_F(QuestTracker, HidingAndShowingFollowTheHudAndAnInstantShowSkipsTheSlide) {
  Spawn(2);
  quests->SetTrackedQuestId("wolves");
  Settle();
  // An instant hide switches off the whole HUD object, while the one without instant, further
  // down, slides out the panel inside it.
  tracker->HideView(true);
  EXPECT_FALSE(tracker->object().activeSelf());
  EXPECT_TRUE(tracker->IsHidden());
  MoveTo(3);  // nothing is shown while hidden
  tracker->ShowView(false);
  EXPECT_TRUE(tracker->object().activeSelf());
  Settle();
  // The move to node 3 happened while hidden, so showing has to read the current step and not
  // repeat the earlier tip.
  EXPECT_EQ(Tip(), "Go to the ford");

  // Hidden without instant: the panel slides out; an instant show jumps the slide-in to its end.
  tracker->HideView(false);
  Settle();
  EXPECT_FALSE(tracker->QuestView->activeSelf());
  tracker->ShowView(true);
  EXPECT_TRUE(tracker->QuestView->activeSelf());
  EXPECT_FALSE(tracker->IsAnimating());
  EXPECT_FALSE(tracker->InAnimation->IsPlaying());

  // Invaders never see the tracker.
  local.entity->GetController<PlayerPvpController>()->PlayerPvpZoneType = PlayerPvpZoneType::Invader;
  // The zone type is set directly on the controller, so the refresh is asked for by hand. It
  // slides the panel out, hence the Settle before the check.
  tracker->UpdateView(false);
  Settle();
  EXPECT_FALSE(tracker->QuestView->activeSelf());
}

TEST_F(QuestTracker, TheTipLineFadesOutTakesItsTextAndFadesIn) {
  QuestTipView& line = *tracker->QuestNameTip;
  // Nothing is tracked in this test, so the panel is off and has to be switched on by hand before
  // its widgets are driven.
  tracker->QuestView->SetActive(true);
  line.SetText("first", false);
  EXPECT_EQ(line.Text->text, "first");
  line.SetText("second", true);
  // A quarter second falls within the fade-out: the old text is still there, already dimmer. The
  // text changes between the two halves, which the next 0.3 s reach.
  world.Pump(TrackerFrames(0.25));
  EXPECT_EQ(line.Text->text, "first");
  EXPECT_LT(line.Text->color.a, 1);
  world.Pump(TrackerFrames(0.3));
  EXPECT_EQ(line.Text->text, "second");
  world.Pump(TrackerFrames(1.0));
  EXPECT_FLOAT_EQ(line.Text->color.a, 1);
  // Without a fade, at once and at full alpha; the same text does nothing.
  line.SetText("third", true);
  // Sent while the fade to "third" is still running. The instant text ends that fade, so "third"
  // does not land later on top of it.
  line.SetText("fourth", false);
  EXPECT_EQ(line.Text->text, "fourth");
  EXPECT_FLOAT_EQ(line.Text->color.a, 1);
  EXPECT_FALSE(line.IsFading());
  line.ResetText();
  EXPECT_EQ(line.Text->text, "");
}

TEST_F(QuestTracker, TheMarkersDelayedChangeLandsWhenItIsDisabled) {
  QuestTaskMarkerView& marker = *tracker->QuestTaskMarkerView;
  tracker->QuestView->SetActive(true);
  marker.Show(MarkerShowState::Quest, 0.5f);
  EXPECT_TRUE(marker.HasPendingChange());
  EXPECT_EQ(marker.TargetState(), MarkerShowState::Quest);
  EXPECT_EQ(marker.CurrentState(), MarkerShowState::None);
  // Switching the panel off disables the marker with half a second of delay left. The waiting
  // state is applied then and there, at full alpha, and the target goes back to None because
  // nothing is pending.
  tracker->QuestView->SetActive(false);
  EXPECT_FALSE(marker.HasPendingChange());
  EXPECT_EQ(marker.CurrentState(), MarkerShowState::Quest);
  EXPECT_EQ(marker.TargetState(), MarkerShowState::None);
  EXPECT_TRUE(marker.Image->object().activeSelf());
  EXPECT_FLOAT_EQ(marker.Image->color.a, 1);
  // The state shown already: nothing.
  tracker->QuestView->SetActive(true);
  marker.Show(MarkerShowState::Quest, 0.5f);
  EXPECT_FALSE(marker.HasPendingChange());
  // Unlike Show, this takes no delay: image and state are cleared in the same call.
  marker.Hide();
  EXPECT_FALSE(marker.Image->object().activeSelf());
  EXPECT_EQ(marker.CurrentState(), MarkerShowState::None);
}

}  // namespace
}  // namespace varnhold
