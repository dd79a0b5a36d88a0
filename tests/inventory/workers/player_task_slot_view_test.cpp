// One slot of the job lists on the world's manual clocks: what a job shows, its countdown, the sound of a
// job finished while it is shown, the helper told of a tap, and the HUD rows' in and out animations.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/audio/sound_manager.h"
#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/definitions/static_object.h"
#include "core/definitions/static_object_definition_manager.h"
#include "engine/asset_system.h"
#include "entities/players/player_world.h"
#include "hud/world/world_object_action_button_ui.h"
#include "inventory/player_tasks_controller.h"
#include "inventory/workers/player_tasks_view.h"
#include "inventory/workers/worker_job_header.h"
#include "core/events/entity_event_system.h"
#include "shared/packets/server/work_packets.h"
#include "shared/text/attributes.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {
namespace {

constexpr std::int32_t kSlotRock = 880, kSlotStation = 881, kSlotRecipe = 882, kSlotEel = 883;

// A component, so that it can sit on the row's object, and a tap listener, so that the row can
// call it; it only counts the calls.
class SlotHelperTap : public engine::Component, public IButtonTapListener {
 public:
  void OnClick() override { ++taps; }
  int taps = 0;
};

// The local player with a job list over a rock, a station and one recipe, the sound of a finished job,
// and one slot view of the HUD's list.
class PlayerTaskSlotViewTest : public PlayerWorld {
 protected:
  // The order matters: definitions and the sound bank are ready before the player and the list
  // exist, and the rows are read only after a pump. A job set by a test can then resolve its names
  // and play its sound at once.
  PlayerTaskSlotViewTest() {
    engine::Engine& e = world.Engine();
    auto& defs = e.CreateObject("SlotDefinitions");
    BundleGroupData_StaticObjects statics;
    auto rock = std::make_shared<ExhaustibleStaticObject>();
    rock->ServerData().ServerId = kSlotRock;
    rock->StaticObjectData().Name = "Grey Rock";
    auto station = std::make_shared<RecipeStaticObject>();
    station->ServerData().ServerId = kSlotStation;
    station->StaticObjectData().Name = "Smokehouse";
    statics.Objects = {rock, station};
    defs.AddComponent<StaticObjectDefinitionManager>().BuildTables(statics);
    BundleGroupData_Items items;
    auto recipe = std::make_shared<RecipeItem>();
    recipe->ServerData().ServerId = kSlotRecipe;
    recipe->ItemData().Name = "Recipe: Smoked Eel";
    // The recipe makes the eel and asks for Cooking. That requirement is where the skill name
    // expected for craft jobs comes from, while a job on the rock shows Gathering.
    recipe->RecipeData.Item = std::make_shared<ItemWorkDefinition>(kSlotEel);
    recipe->RecipeData.Item->Requirement.IsSkill = true;
    recipe->RecipeData.Item->Requirement.SkillType = SkillType::Cooking;
    auto eel = std::make_shared<Item>();
    eel->ServerData().ServerId = kSlotEel;
    items.Objects = {recipe, eel};
    defs.AddComponent<ItemDefinitionManager>().BuildTables(items);

    e.assets().RegisterAsset(SoundManager::AudioDataConfigAssetPath, [] {
      auto c = std::make_shared<AudioDataConfig>();
      c->SoundGroups.push_back(PlayerTaskView::kCompletedSound);
      c->AudioEvents.push_back(PlayerTaskView::kCompletedSound);
      c->AudioConfigAssets.push_back({PlayerTaskView::kCompletedSound, PlayerTaskView::kCompletedSound});
      return c;
    });
    SoundManager::RegisterSoundGroupTemplate(e.assets(), "Sounds/Tasks", {{PlayerTaskView::kCompletedSound, 0.05f}});
    auto& sound = e.CreateObject("Sound").AddComponent<SoundManager>();
    sound.DynamicSoundGroups = {{"Sounds/Tasks"}};
    auto& host = e.CreateObject("SoundLoader").AddComponent<engine::Component>();
    auto loading = host.StartRoutine(sound.Load());
    e.RunUntil([&] { return !loading.IsRunning(); }, 30);

    // The player starts with an empty job list, so what a row shows comes from the test's own
    // SetTask or from packets it sends.
    MakeLocal([](PlayerEntity& player) {
      player.AddController(std::make_shared<PlayerTasksController>(PlayerTasksController::TaskList{}));
    });
    engine::Canvas& canvas = UiBuilder::Canvas(e.activeScene(), "SlotCanvas", 0);
    list = &PlayerTasksHudView::Build(canvas.object());
    world.Pump();
    row = list->_rows.front().get();
  }

  // Times are taken from the server's clock at the moment of the call. Negative seconds give a job
  // whose end is already past: Job(kSlotRock, 0, -1, 0) ended a second ago and has no items left
  // to make. The slot is First unless the test changes it.
  std::shared_ptr<PlayerTask> Job(std::int32_t objectId, std::int32_t recipeId, double seconds, std::int32_t count) {
    auto task = std::make_shared<PlayerTask>();
    task->SlotType = PlayerTaskSlotType::First;
    task->WorkStaticObjectId = objectId;
    task->RecipeItemId = recipeId;
    task->TaskStartTime = world.ServerUtcNow();
    task->TaskEndTime = task->TaskStartTime + TimeSpan::FromSeconds(seconds);
    task->TotalItemCount = count;
    return task;
  }
  // Plays add up over the whole test, so a check compares running totals: a count that stays at 1
  // means no further sound.
  int Heard() {
    int n = 0;
    for (const auto& play : world.Engine().audio().plays()) n += play.group == PlayerTaskView::kCompletedSound;
    return n;
  }
  // Frames until that much game time has passed; the manual UTC clock moves with them.
  void RunFor(double seconds) { world.Pump(static_cast<int>(seconds / vhtest::TestWorld::FrameSeconds + 0.5)); }

  PlayerTasksHudView* list = nullptr;
  // Points at the first row, which the list owns; it is good only while the list is.
  PlayerTaskView* row = nullptr;
};

// The hired worker's 40 is not shown, while the craft's 3 becomes the green "x3" and a craft of 1
// has no suffix. The icon of a craft follows its task items, so the craft without any has its icon
// hidden.
TEST_F(PlayerTaskSlotViewTest, AJobShowsItsSkillItemAndIcons) {
  struct Case {
    const char* name;
    std::int32_t objectId, recipeId, count;
    std::vector<std::int32_t> taskItems;
    std::string taskType, taskItem;
    bool itemIcon;
  };
  const Case cases[] = {
      {"a hired worker", kSlotRock, 0, 40, {}, Attributes::GetDescription(SkillType::Gathering), "Grey Rock", true},
      {"a craft with its yield", kSlotStation, kSlotRecipe, 3, {kSlotEel}, Attributes::GetDescription(SkillType::Cooking),
       "Recipe: Smoked Eel <color=#00ff00ff>x3</color>", true},
      {"a craft without task items", kSlotStation, kSlotRecipe, 1, {}, Attributes::GetDescription(SkillType::Cooking),
       "Recipe: Smoked Eel", false},
  };
  for (const Case& c : cases) {
    auto job = Job(c.objectId, c.recipeId, 60, c.count);
    for (std::int32_t id : c.taskItems) {
      ItemWorkInstance yield;
      yield.ItemId = id;
      yield.ItemCount = 1;
      job->TaskItems.push_back(yield);
    }
    // Only the crafts raise the alert, so the glow is checked both off and on while one row is
    // reused.
    job->DisplayAlert = c.recipeId > 0;
    row->SetTask(job);
    EXPECT_EQ(row->_taskType->text, c.taskType) << c.name;
    EXPECT_NE(row->_taskType->text, "") << c.name;
    EXPECT_EQ(row->_taskItem->text, c.taskItem) << c.name;
    EXPECT_EQ(row->_itemIcon->object().activeSelf(), c.itemIcon) << c.name;
    EXPECT_EQ(row->_glow->activeSelf(), job->DisplayAlert) << c.name;
    EXPECT_EQ(row->State(), PlayerTaskView::ViewState::Active) << c.name;
  }
  // The last case left the glow on, so clearing the job has to turn it off.
  row->SetTask(nullptr);
  EXPECT_FALSE(row->_glow->activeSelf());
}

// The job lasts 5 seconds. Reaching its end only stops the countdown's figures at zero; the job
// counts as done when its TotalItemCount drops to 0, and the sound belongs to that change.
TEST_F(PlayerTaskSlotViewTest, TheCountdownRunsOnTheServerClockAndHoldsAtZeroUntilTheServerFinishesTheJob) {
  auto job = Job(kSlotRock, 0, 5, 10);
  row->SetTask(job);
  EXPECT_EQ(row->_timeRemaining->text, "0:05");
  EXPECT_TRUE(row->_timeImage->activeSelf());
  EXPECT_EQ(row->_progressBar->color, row->ProgressColor);
  ASSERT_TRUE(row->Updating());

  RunFor(2);
  EXPECT_EQ(row->_timeRemaining->text, "0:03");
  // Two of five seconds is a fill of 0.4. The tolerance of 0.05 allows for a quarter of a second
  // between updates of the bar.
  EXPECT_NEAR(row->_progressBar->fillAmount(), 0.4f, 0.05f);

  // Past its end: a full bar at "0:00", still counting, no sound.
  RunFor(4);
  // Six seconds have passed for a job of five, so the time left is negative and must show as
  // "0:00".
  EXPECT_EQ(row->_timeRemaining->text, "0:00");
  EXPECT_FLOAT_EQ(row->_progressBar->fillAmount(), 1.f);
  EXPECT_TRUE(row->Updating());
  EXPECT_EQ(Heard(), 0);

  // The shown record finished: the next round takes the completed layout and sounds once.
  job->TotalItemCount = 0;
  RunFor(0.2);
  EXPECT_EQ(row->_timeRemaining->text, "Done");
  EXPECT_EQ(row->_progressBar->color, row->CompleteColor);
  EXPECT_FALSE(row->Updating());
  EXPECT_EQ(Heard(), 1);
  RunFor(0.5);
  // Updating has stopped, so the finished record isn't looked at again and the sound isn't
  // repeated.
  EXPECT_EQ(Heard(), 1);

  // A finished record handed over takes the completed layout silently.
  auto finished = Job(kSlotRock, 0, -1, 0);
  row->SetTask(finished);
  RunFor(0.5);
  EXPECT_EQ(row->_timeRemaining->text, "Done");
  EXPECT_EQ(Heard(), 1);
}

// ShowCompletedText is set before the job because SetTask lays the row out at once; the checks
// follow it without a pump.
TEST_F(PlayerTaskSlotViewTest, AFinishedJobWithoutItsCompletedTextShowsNoTime) {
  row->ShowCompletedText = false;
  row->SetTask(Job(kSlotRock, 0, -1, 0));
  EXPECT_EQ(row->_timeRemaining->text, "");
  EXPECT_FALSE(row->_timeImage->activeSelf());
  EXPECT_FLOAT_EQ(row->_progressBar->fillAmount(), 1.f);
  EXPECT_EQ(row->_progressBar->color, row->CompleteColor);
}

// The time left is worked out from the clock and not counted down in steps. Three seconds pass
// while the list is hidden, so a job of 30 seconds comes back at "0:27" and not at "0:30".
TEST_F(PlayerTaskSlotViewTest, ACountdownStoppedByHidingGoesOnWhenShownAgain) {
  row->SetTask(Job(kSlotRock, 0, 30, 10));
  list->object().SetActive(false);
  EXPECT_FALSE(row->Updating());
  RunFor(3);
  list->object().SetActive(true);
  EXPECT_TRUE(row->Updating());
  world.Pump();
  EXPECT_EQ(row->_timeRemaining->text, "0:27");
}

// The free slot is tried first, while both counters are still 0, so a tap that wrongly got through
// would show up before the job's own tap is counted.
TEST_F(PlayerTaskSlotViewTest, ATapOnAJobTellsTheHelperAndSelectsItATapOnAFreeSlotDoesNeither) {
  auto& helper = row->object().AddComponent<SlotHelperTap>();
  row->_openTaskListener = &helper;
  int selected = 0;
  row->OnSelected += [&](PlayerTaskView*) { ++selected; };
  row->SetTask(nullptr);
  ASSERT_EQ(row->State(), PlayerTaskView::ViewState::Unused);
  row->_button->onClick.Invoke();
  EXPECT_EQ(helper.taps, 0);
  EXPECT_EQ(selected, 0);
  row->SetTask(Job(kSlotRock, 0, 30, 10));
  row->_button->onClick.Invoke();
  EXPECT_EQ(helper.taps, 1);
  EXPECT_EQ(selected, 1);
}

TEST_F(PlayerTaskSlotViewTest, HudRowsPlayInAFrameAfterShowAndOutOnHide) {
  // The list keeps its rows as the base type; the cast reaches the HUD row's Show, Hide and
  // Animation.
  auto* hud = dynamic_cast<PlayerTaskHudView*>(row);
  ASSERT_NE(hud, nullptr);
  ASSERT_NE(hud->Animation(), nullptr);
  row->SetTask(Job(kSlotRock, 0, 30, 10));
  engine::TweenAnimation *in = nullptr, *out = nullptr;
  // Both tweens sit on the same object and are told apart by id: the one with kInAnimation is the
  // way in, and the other is taken as the way out.
  for (auto* animation : row->object().GetComponents<engine::TweenAnimation>()) {
    (animation->id == PlayerTaskHudView::kInAnimation ? in : out) = animation;
  }
  ASSERT_TRUE(in && out);
  // Coming into view plays it in by itself.
  list->object().SetActive(false);
  list->object().SetActive(true);
  world.Pump();
  EXPECT_TRUE(in->IsPlaying());
  // Lets the first run finish, so that the checks below see only the run started by Show.
  RunFor(0.5);
  ASSERT_FALSE(in->IsPlaying());

  // Show is a routine: right after it starts nothing plays yet, and the animation begins with the
  // next pump. A tenth of a second in, the scale is between 0.8 and 1, and it ends at exactly 1.
  hud->StartRoutine(hud->Show(0.5f));
  EXPECT_FALSE(in->IsPlaying());
  world.Pump();
  EXPECT_TRUE(in->IsPlaying());
  RunFor(0.1);
  EXPECT_GT(row->object().transform().localScale().x, 0.8f);
  EXPECT_LT(row->object().transform().localScale().x, 1.f);
  RunFor(0.5);
  EXPECT_FALSE(in->IsPlaying());
  EXPECT_FLOAT_EQ(row->object().transform().localScale().x, 1.f);

  // Hide starts the other tween at once, with no pump needed, and leaves the row at a scale of
  // 0.8.
  hud->Hide();
  EXPECT_TRUE(out->IsPlaying());
  RunFor(0.5);
  EXPECT_FLOAT_EQ(row->object().transform().localScale().x, 0.8f);
}

// The jobs arrive as server packets and not through SetTask, so this covers the whole list. The
// second job, with 30 seconds to run, is expected in the first row although it is sent after the
// one with 60.
TEST_F(PlayerTaskSlotViewTest, MembershipOpensTheLockedSlotsWithoutAnyJobChanging) {
  auto membership = std::make_shared<FakeMembership>();
  auto* local = IPlayerManager::Instance()->LocalPlayerEntity();
  auto* player = dynamic_cast<PlayerEntity*>(local);
  ASSERT_NE(player, nullptr);
  player->AddController(membership);
  auto first = Job(kSlotRock, 0, 60, 10);
  auto second = Job(kSlotRock, 0, 30, 10);
  second->SlotType = PlayerTaskSlotType::Second;
  for (const auto& job : {first, second}) {
    auto message = std::make_shared<ServerUpdatePlayerTaskPacket>();
    message->PlayerTask = job;
    message->ServerInstanceId = world.LocalPlayerId();
    world.Server().Send(message);
  }
  world.Pump();
  // One letter for each row: J has a job, L is locked, U is free. The job is tested first, so a
  // row holding one reads J whatever its state.
  auto faces = [&] {
    std::string shown;
    for (const auto& r : list->_rows) {
      shown += r->Task() ? "J" : r->State() == PlayerTaskView::ViewState::Locked ? "L" : "U";
    }
    return shown;
  };
  // Six rows, of which three are open without membership: two hold the jobs and one is free.
  EXPECT_EQ(faces(), "JJULLL");
  EXPECT_EQ(list->_rows[0]->Task(), second);
  // The flag is set before the event goes out, so whoever handles the event already reads the new
  // value. The three locked rows turn free and the jobs keep their rows.
  membership->active = true;
  EntityEventSystem::SendEvent(EventType::PlayerMembershipUpdate, player);
  world.Pump();
  EXPECT_EQ(faces(), "JJUUUU");
  EXPECT_EQ(list->_rows[0]->Task(), second);
}

// A job with a recipe takes its title from the recipe's skill, so an object id of 889, which has
// no definition here, makes no difference to it. A job without a recipe depends on the object, and
// an unknown one gives an empty title.
TEST_F(PlayerTaskSlotViewTest, TheWorkerDialogsNameAWorkerByItsObjectAndACraftByItsSkill) {
  struct Case {
    const char* name;
    std::int32_t objectId, recipeId;
    std::string title;
    bool recipeSlot;
  };
  const Case cases[] = {
      {"a hired worker", kSlotRock, 0, "Grey Rock", false},
      {"a craft", kSlotStation, kSlotRecipe, Attributes::GetDescription(SkillType::Cooking), true},
      {"a craft at an unknown object", 889, kSlotRecipe, Attributes::GetDescription(SkillType::Cooking), true},
      {"an unknown work object", 889, 0, "", false},
  };
  for (const Case& c : cases) {
    // Title and recipe slot must be the same for both values of the size flag.
    for (bool large : {true, false}) {
      const WorkerJobHeader header = WorkerJobHeader::Of(*Job(c.objectId, c.recipeId, 60, 10), large);
      EXPECT_EQ(header.Name, c.title) << c.name;
      EXPECT_EQ(header.ShowsRecipe, c.recipeSlot) << c.name;
    }
  }
}

}  // namespace
}  // namespace varnhold
