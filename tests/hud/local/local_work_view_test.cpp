/*
 * Drives the work progress bar by placing a station or plant, sending a state event that targets
 * it, and then moving time forward. Jobs of several uses advance on a timer and show a count,
 * while a job of one use fills frame by frame without text. The tests therefore move two clocks:
 * timer time through AdvanceSeconds() and frame time through the engine's frames. The length of a
 * use comes from the object's work times and the player's skill.
 */
#include "hud/local/local_work_view.h"

#include "core/definitions/item_definition_manager.h"
#include "core/definitions/static_object.h"
#include "core/events/entity_event_data.h"
#include "entities/network/body_entity_link.h"
#include "entities/statics/static_entity.h"
#include "entities/statics/work_entity_controllers.h"
#include "hud/hud_fixture.h"
#include "shared/combat/experience.h"

namespace varnhold {
namespace {

// A worked object as the map spawns it: a work station or (exhaustible) a gathering plant, its body with
// the kind's own controller. The definition's requirement is a skill level; none without one.
struct WorkBarNode {
  // The node owns the entity, while the body is a scene object that it only points to.
  std::unique_ptr<StaticEntity> entity;
  engine::SceneObject* body = nullptr;
};

WorkBarNode MakeWorkBarNode(engine::Engine& e, bool exhaustible, std::optional<StatValue> requirement,
                            std::int32_t minTime, std::int32_t maxTime) {
  std::vector<ItemWorkDefinition> items;
  // Without a requirement the item list stays empty, so the definition names no skill at all.
  if (requirement) {
    ItemWorkDefinition item;
    item.Requirement = *requirement;
    items.push_back(item);
  }
  WorkBarNode node;
  node.body = &e.CreateObject("WorkBarNode");
  node.body->AddComponent<NetworkEntityComponent>();
  std::shared_ptr<StaticObject> definition;
  if (exhaustible) {
    auto plant = std::make_shared<ExhaustibleStaticObject>();
    plant->ExhaustibleStaticObjectData.MinWorkTime = minTime;
    plant->ExhaustibleStaticObjectData.MaxWorkTime = maxTime;
    plant->ExhaustibleStaticObjectData.Items = items;
    definition = plant;
    node.entity = std::make_unique<ExhaustibleStaticEntity>(Guid::NewGuid(), TilePosition{3, 3}, 0, 1,
                                                            Guid::NewGuid(), 0.f, std::nullopt);
    node.body->AddComponent<ExhaustibleEntityController>();
  } else {
    auto station = std::make_shared<WorkStaticObject>();
    station->WorkStaticObjectData.MinWorkTime = minTime;
    station->WorkStaticObjectData.MaxWorkTime = maxTime;
    station->WorkStaticObjectData.Items = items;
    definition = station;
    node.entity = std::make_unique<WorkStaticEntity>(Guid::NewGuid(), TilePosition{3, 3}, 0, 1, Guid::NewGuid(),
                                                     0.f, std::nullopt);
    node.body->AddComponent<WorkEntityController>();
  }
  node.entity->StaticObjectData = definition;
  node.entity->SetBody(node.body);
  // Looked up on the body by interface, so the branch above must already have added the controller
  // of its kind.
  node.entity->StaticEntityController = node.body->GetComponent<IStaticEntityController>();
  return node;
}

// The value is a level, not an amount of experience; the player's skill table holds experience.
StatValue WorkSkill(SkillType skill, std::int32_t level) {
  StatValue v;
  v.IsSkill = true;
  v.SkillType = skill;
  v.Value = level;
  return v;
}

class WorkBar : public HudTest {
 protected:
  WorkBar() {
    items = &scenes->object().AddComponent<ItemDefinitionManager>();
    // Every weapon the test equips is a pickaxe good for five uses.
    auto pickaxe = std::make_shared<Item>();
    ItemData data;
    data.Type = ItemTypes::MainHand;
    data.WeaponType = WeaponTypes::PickAxe;
    data.WorkCount = 5;
    pickaxe->SetItemData(data);
    items->StubItem = pickaxe;

    auto& root = e.CreateObject("Work");
    canvas = &root.AddComponent<engine::Canvas>();
    view = &root.AddComponent<LocalWorkView>();
    view->Canvas = canvas;
    view->WorkProgressUi = &e.CreateObject("Progress", &root);
    view->ProgressText = &e.CreateObject("Text", view->WorkProgressUi).AddComponent<engine::Label>();
    view->Header = &e.CreateObject("Header", view->WorkProgressUi).AddComponent<engine::Label>();
    view->ProgressBar = &e.CreateObject("Bar", view->WorkProgressUi).AddComponent<engine::Image>();
    e.Frame();
    Spawn();
  }
  // Uses the same item that the definition manager holds as its stub, so both routes lead to the
  // five uses.
  void EquipPickaxe() { Local().weapon = items->StubItem; }
  // The node worked next (a station without requirement worked in 2 to 10 s unless told otherwise).
  void Place(bool exhaustible, std::optional<StatValue> requirement = std::nullopt, std::int32_t minTime = 2,
             std::int32_t maxTime = 10) {
    // The old entity is destroyed while it is still alive; the assignment below then frees it.
    if (node.entity) node.entity->Destroy();
    node = MakeWorkBarNode(e, exhaustible, requirement, minTime, maxTime);
  }
  // Asks the view's own calculation directly, with no event sent and no bar shown.
  std::int32_t Duration() { return LocalWorkView::WorkDuration(*node.entity, players->localPlayer.get()); }
  void Work(CharacterState state = CharacterState::Work) {
    // Places a default station only when the test has placed nothing itself.
    if (!node.entity) Place(false);
    auto data = std::make_shared<CharacterStateUpdatedEventData>();
    data->CharacterState = state;
    // The handle refers to the entity owned by the node, so the node must stay in place while the
    // job runs.
    data->Target = EntityHandle(node.entity.get());
    Send(EventType::CharacterStateUpdated, data);
  }
  // Timer ticks fire on a worker thread; the display update waits for the main thread's next frame.
  void AdvanceSeconds(double seconds) {
    e.timers().AdvanceMs(seconds * 1000);
    e.Frame();
  }
  std::string Text() const { return view->ProgressText->text; }

  ItemDefinitionManager* items = nullptr;
  WorkBarNode node;
  engine::Canvas* canvas = nullptr;
  LocalWorkView* view = nullptr;
};

TEST_F(WorkBar, FiveUsesCountOnTheTimerAndGoOnPastTheTotal) {
  EquipPickaxe();
  Work();
  EXPECT_TRUE(canvas->enabled());
  EXPECT_TRUE(view->WorkProgressUi->activeSelf());
  EXPECT_EQ(view->Header->text, "Collecting");
  EXPECT_EQ(Text(), "0 / 5");
  EXPECT_TRUE(view->IsTimerRunning());
  // The default station takes 2 s a use, so one of five uses is done and the fill is 1 / 5 = 0.2.
  AdvanceSeconds(2);
  EXPECT_EQ(Text(), "1 / 5");
  EXPECT_FLOAT_EQ(view->ProgressBar->fillAmount(), 0.2f);
  // At 3 s in all the second use is only half done, and the count must not move.
  AdvanceSeconds(1);
  EXPECT_EQ(Text(), "1 / 5");
  // Twelve more seconds make 15 in all. Seven full uses fit into 14 of them, so the count passes
  // the total of five without stopping.
  for (int i = 0; i < 6; ++i) AdvanceSeconds(2);
  EXPECT_EQ(view->WorkCount(), 7);
  EXPECT_EQ(Text(), "7 / 5");

  // The camera orbits slowly while the job runs.
  const float before = managers.rotation;
  e.Frame();
  // For one frame of 0.05 s the bounds are about 0.0025 and 0.0075, the lower one loosened by one
  // percent for rounding.
  EXPECT_GE(managers.rotation - before, 0.05f * 0.05f * 0.99f);
  EXPECT_LT(managers.rotation - before, 0.15f * 0.05f);

  // Any other state hides the bar and stops the timer and the camera.
  Work(CharacterState::Idle);
  EXPECT_FALSE(canvas->enabled());
  EXPECT_FALSE(view->WorkProgressUi->activeSelf());
  EXPECT_FALSE(view->IsTimerRunning());
  // Long enough for five more uses if the timer were still running.
  AdvanceSeconds(10);
  EXPECT_EQ(view->WorkCount(), 7);
  const float stopped = managers.rotation;
  e.Frame();
  EXPECT_EQ(managers.rotation, stopped);

  // A new job starts from zero.
  Work();
  EXPECT_EQ(Text(), "0 / 5");
}

TEST_F(WorkBar, OneUseFillsSmoothlyAndStopsAtFull) {
  // The pickaxe is equipped, yet this plant counts as one use. The shortest time of 1 s makes the
  // fill easy to follow.
  Place(true, std::nullopt, 1);
  EquipPickaxe();
  Work();
  EXPECT_EQ(Text(), "");
  EXPECT_FALSE(view->IsTimerRunning());
  float last = view->ProgressBar->fillAmount();
  EXPECT_FLOAT_EQ(last, 0);
  for (int frame = 0; frame < 10; ++frame) {
    e.Frame();
    EXPECT_GT(view->ProgressBar->fillAmount(), last);
    last = view->ProgressBar->fillAmount();
  }
  // Ten frames of 0.05 s are half of the 1 s job.
  EXPECT_NEAR(last, 0.5f, 0.001f);
  // Brings the total to 1.25 s, past the end of the job, so the fill must stop at 1 and the bar
  // must stay visible.
  e.RunFrames(15);
  EXPECT_FLOAT_EQ(view->ProgressBar->fillAmount(), 1);
  EXPECT_TRUE(view->WorkProgressUi->activeSelf());
}

TEST_F(WorkBar, WithoutAWorkToolOneUse) {
  Work();
  EXPECT_EQ(view->TotalUseCount(), 1);
}

TEST_F(WorkBar, NoExperienceInTheSkillIsLevelOne) {
  Place(false, WorkSkill(SkillType::Geology, 1), 2, 10);
  const std::int32_t atLevelOne = PlayerTask::CalculateTaskDuration(2, 10, 1, 1, 1);
  EXPECT_EQ(Duration(), atLevelOne);
  const std::int64_t xp = 100000;
  Local().skills->Skills[SkillType::Geology] = xp;
  // The second duration uses the level worked out from the experience, in the place where the
  // first one passed level 1.
  EXPECT_EQ(Duration(),
            PlayerTask::CalculateTaskDuration(2, 10, 1, Experience::ToLevel(SkillType::Geology, xp), 1));
  Work();
  EXPECT_EQ(view->Header->text, Attributes::GetDescription(SkillType::Geology));
}

TEST_F(WorkBar, BelowTheRequirementTheBarShowsFullAndArmsNoTimer) {
  EquipPickaxe();
  Place(false, WorkSkill(SkillType::Geology, 50));
  // Confirms the premise before the bar is tested: a player at level 1 facing a requirement of 50
  // gets no positive duration.
  ASSERT_LE(Duration(), 0);
  Work();
  EXPECT_TRUE(view->WorkProgressUi->activeSelf());
  EXPECT_FALSE(view->IsTimerRunning());
  EXPECT_FLOAT_EQ(view->ProgressBar->fillAmount(), 1);
  EXPECT_EQ(Text(), "");
  // Timer time and then frames are advanced, since neither clock may move the count or the full
  // bar.
  AdvanceSeconds(5);
  EXPECT_EQ(view->WorkCount(), 0);
  e.RunFrames(5);
  EXPECT_FLOAT_EQ(view->ProgressBar->fillAmount(), 1);
}

TEST_F(WorkBar, ATargetThatIsNotWorkableShowsNoBar) {
  // The event enters the work state but leaves its target unset.
  auto data = std::make_shared<CharacterStateUpdatedEventData>();
  data->CharacterState = CharacterState::Work;
  Send(EventType::CharacterStateUpdated, data);
  EXPECT_FALSE(view->WorkProgressUi->activeSelf());
}

TEST_F(WorkBar, TheWidgetGoingStopsItsTimerFirst) {
  EquipPickaxe();
  Work();
  e.Destroy(&view->object());
  e.Frame();
  // Time for two uses passes after the widget is gone, so a timer left running would fire into a
  // destroyed view.
  AdvanceSeconds(4);
  // The player outlives the widget, so a subscription left behind would still be counted here.
  EXPECT_EQ(players->localPlayer->EventInstanceObserver()->SubscriberCount(EventType::CharacterStateUpdated),
            0u);
}

}  // namespace
}  // namespace varnhold
