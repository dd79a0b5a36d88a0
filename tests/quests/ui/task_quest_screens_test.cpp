// The task giver's screen and the quest log's task tab over a local player whose task slots the test
// sets: the boards' accept buttons, the lock for new players, the held tasks with their buttons, the
// daily badge over server days, the log's order and selection, and the reward chest buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/definitions/definition_hooks.h"
#include "core/definitions/item.h"
#include "core/definitions/task_quests.h"
#include "core/events/entity_event_system.h"
#include "engine/engine.h"
#include "entities/players/player_world.h"
#include "hud/hud_services.h"
#include "hud/membership_offer.h"
#include "quests/npcs/npc_task_quest_controller.h"
#include "quests/task_quests/player_task_quest_controller.h"
#include "quests/task_quests/task_quest_manager.h"
#include "quests/tracking/quest_manager.h"
#include "quests/ui/npc_task_quest_inventory_view.h"
#include "quests/ui/npc_task_quest_item_view.h"
#include "quests/ui/npc_task_quest_window.h"
#include "quests/ui/npc_task_quests_view.h"
#include "quests/ui/task_chest_reward_button_view.h"
#include "quests/ui/task_quest_log_view.h"
#include "shared/packets/client/task_quest_packets.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/countdown_timer_view.h"
#include "ui/framework/popup_dialog_view.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/tab_group.h"

namespace varnhold {
namespace {

// A task whose texts and difficulty the test chooses; progress counts up to its amount.
class TaskScreenScriptedTask : public TaskQuest {
 public:
  std::string Name;
  // With the default of 3, progress 2 is still open and 3 or more is complete; the tests' held
  // progress values are chosen around that.
  std::int32_t Amount = 3;
  std::int32_t GetProgressAmount(std::int32_t progress) const override { return progress; }
  std::int32_t GetTargetAmount(std::int32_t) const override { return Amount; }
  std::string GetTaskName(std::int32_t) const override { return Name; }
  bool IsCompleted(std::int32_t, std::int32_t progress) const override { return progress >= Amount; }
  std::string GetTaskProgressText(std::int32_t, std::int32_t progress) const override {
    // Worded "1 of 3" so that it differs from the "1/3" of the giver's screen: a test can see
    // which text a view has used.
    return std::to_string(progress) + " of " + std::to_string(Amount);
  }
  std::string GetTaskDescription(std::int32_t) const override { return "Do " + Name; }
  std::string GetTipText(std::int32_t, std::int32_t) const override { return ""; }
  // Two places, so the views must join them; the tests expect "Fen, Moor".
  std::vector<std::string> GetTaskLocations(std::int32_t) const override { return {"Fen", "Moor"}; }
  std::vector<std::int32_t> HasTaskWithEntities(const std::vector<std::int32_t>&, std::int32_t) const override {
    return {};
  }
  std::vector<std::int32_t> GetTaskEntities(std::int32_t, EntityType&) const override { return {}; }
};

// Stands on the player as a controller and answers the membership question. Active is set before
// the player is spawned and decides between one task slot and three.
class TaskScreenMember : public Controller, public IPlayerMembershipSource {
 public:
  bool Active = false;
  bool IsMembershipActive() const override { return Active; }
  void Activate() override {}
  void Deactivate() override {}
};

// Gives fixed colours and records the packs it was asked to open, so the views can be tested
// without a real reward window.
class TaskScreenPresenter : public ITaskRewardPresenter {
 public:
  std::string GetNameInColour(const IItem& item) const override {
    return "<color=#1EFF00FF>" + item.ItemData().Name + "</color>";
  }
  std::string GetRarityColorHtml(ItemRarity rarity) const override {
    // Returned without the leading number sign; the view adds it, as the expected
    // "<color=#0070DDFF>" of a log row shows.
    return rarity == ItemRarity::Rare ? "0070DDFF" : "FFFFFFFF";
  }
  void OpenRewardInfo(std::shared_ptr<PackItem> pack) const override { opened.push_back(pack); }
  // Mutable because the interface's method is const, yet the recording has to change it.
  mutable std::vector<std::shared_ptr<PackItem>> opened;
};

// Its data stays null until the popup is asked for, so a null pointer means that no membership
// offer was made. Data of another kind would also leave it null.
class TaskScreenOfferPopup : public PopupWindow {
 public:
  PopupWindow* Initialize(std::shared_ptr<IPopupData> d) override {
    data = std::dynamic_pointer_cast<StoreMembershipOfferPopupData>(d);
    return this;
  }
  std::shared_ptr<StoreMembershipOfferPopupData> data;
};

// The unknown id is never put into the task tables, so any offer or held task that carries it has
// no definition.
constexpr std::int32_t kTaskScreenEasy = 700, kTaskScreenMedium = 701, kTaskScreenHard = 702, kTaskScreenUnknown = 799;
constexpr std::int32_t kTaskScreenNormalChest = 820, kTaskScreenDailyChest = 821;
const Guid kTaskScreenGiver = Guid::Parse("11111111-2222-4333-8444-555555555699");

std::shared_ptr<PackItem> TaskScreenChest(std::int32_t id, const std::string& name, ItemRarity rarity) {
  auto chest = std::make_shared<PackItem>();
  chest->ServerData().ServerId = id;
  chest->ItemData().Name = name;
  chest->ItemData().Rarity = rarity;
  return chest;
}

// A local player's task slots, the giver's window and the popups around them on one test world. A
// test calls Spawn first, then OpenScreen; combatLevel and the server time can be changed at any
// point in between.
class TaskScreens : public PlayerWorld {
 protected:
  TaskScreens() {
    // The services are shared by the whole process, so they are cleared before this fixture sets
    // its own and again when it is destroyed.
    HudServices::ResetAll();
    HudServices::SetService<ITaskRewardPresenter>([this]() -> ITaskRewardPresenter* { return &presenter; });
    quests = &world.Common().AddComponent<QuestManager>();
    auto* tasks = &world.Common().AddComponent<TaskQuestManager>();
    normalChest = TaskScreenChest(kTaskScreenNormalChest, "Task Chest", ItemRarity::Rare);
    dailyChest = TaskScreenChest(kTaskScreenDailyChest, "Daily Chest", ItemRarity::Rare);
    BundleGroupData_Tasks group;
    for (auto [id, name, difficulty] : {std::tuple{kTaskScreenEasy, "Cull Rats", TaskQuestDifficulty::Easy},
                                        std::tuple{kTaskScreenMedium, "Cull Wolves", TaskQuestDifficulty::Medium},
                                        std::tuple{kTaskScreenHard, "Slay the Troll", TaskQuestDifficulty::Hard}}) {
      auto task = std::make_shared<TaskScreenScriptedTask>();
      task->ServerData().ServerId = id;
      task->Name = name;
      task->TaskQuestData.Difficulty = difficulty;
      task->TaskQuestData.NormalRewardChest = std::make_shared<ItemDefinition>(kTaskScreenNormalChest);
      // The definition is given its chest directly, so the views hand back this very object and
      // the tests can compare pointers.
      task->TaskQuestData.NormalRewardChest->SetItem(normalChest);
      task->TaskQuestData.DailyRewardChest = std::make_shared<ItemDefinition>(kTaskScreenDailyChest);
      task->TaskQuestData.DailyRewardChest->SetItem(dailyChest);
      group.Objects.push_back(task);
    }
    // The tables are built once the group holds every task; a task added to the group later would
    // not be part of this call.
    tasks->BuildTables(group);
    popups = CommonPopupBuilders::BuildPopupManagerScene(world.Engine().activeScene());
    dialog = &CommonPopupBuilders::BuildPopupDialogView(*popups.popupParent);
    offer = &world.Engine().CreateObject("Offer", popups.popupParent).AddComponent<TaskScreenOfferPopup>();
    // Hidden before it is handed to the manager, so the offer starts closed like any popup that
    // nobody has asked for.
    offer->object().SetActive(false);
    // The offer is opened by its class name, so that name has to lead to the test's type for the
    // request to reach this popup.
    PopupClasses::Register(StoreMembershipOfferPopupClass, typeid(TaskScreenOfferPopup));
    popups.manager->AddPopups({dialog, offer}, {});
    // Reads the field at each call, so a test can change combatLevel midway. The lambda holds this
    // fixture, which is why the destructor clears the hook.
    DefinitionHooks::Instance().LocalPlayerCombatLevel = [this] { return std::optional<int>(combatLevel); };
    // A stored day from an earlier test would hide the daily badge, so every test starts with
    // none.
    world.Engine().prefs().DeleteKey(NpcTaskQuestsView::DailyNotificationPrefName);
    // Two in the afternoon leaves ten hours to the server's midnight; the countdown tests work
    // with that number.
    ServerAt(DateTime(2026, 3, 10, 14, 0, 0, DateTimeKind::Utc));
    world.Pump();
  }
  ~TaskScreens() override {
    DefinitionHooks::Instance().LocalPlayerCombatLevel = nullptr;
    HudServices::ResetAll();
  }
  // Moves the server clock to a given time. The offset is zeroed first so that the difference is
  // taken from the unshifted clock. With a base of 10:00 and a shift of 4 hours, asking for 23:59
  // without the reset would give 9:59 and put the clock at 19:59.
  void ServerAt(DateTime at) {
    world.SetServerTimeOffset(TimeSpan());
    world.SetServerTimeOffset(at - world.ServerUtcNow());
  }
  // The start time matters for daily tasks only: one started on an earlier server day reads as
  // expired. The target is fixed at 1, so a test that needs to match a certain offer changes it.
  static std::shared_ptr<PlayerTaskQuest> Held(PlayerTaskQuestSlotType slot, std::int32_t task, int progress,
                                               bool daily, DateTime start) {
    auto q = std::make_shared<PlayerTaskQuest>();
    q->SlotType = slot;
    q->ServerId = task;
    q->TargetServerId = 1;
    q->IsDaily = daily;
    q->StartTime = start;
    q->Progress = progress;
    return q;
  }
  DateTime Today() const { return world.ServerUtcNow().Date(); }
  // Membership is set and added before the task controller, so it is in place from the start. The
  // returned reference lives as long as the local player does.
  PlayerTaskQuestController& Spawn(PlayerTaskQuestController::TaskQuestList held, bool member) {
    local = MakeLocal([&](PlayerEntity& p) {
      auto membership = std::make_shared<TaskScreenMember>();
      membership->Active = member;
      p.AddController<TaskScreenMember>(membership);
      p.AddController<PlayerTaskQuestController>(std::make_shared<PlayerTaskQuestController>(held));
    });
    world.Pump();
    return *local.entity->GetController<PlayerTaskQuestController>();
  }
  // Two offers of the same task are told apart by their target, which is why the tests give each
  // one its own number.
  static TaskQuestDefinition Offer(std::int32_t task, std::int32_t target, bool daily = false) {
    TaskQuestDefinition d;
    d.ServerId = task;
    d.TargetServerId = target;
    d.IsDaily = daily;
    return d;
  }
  NpcTaskQuestInventoryView& OpenScreen(std::vector<TaskQuestDefinition> normal,
                                        std::vector<TaskQuestDefinition> daily) {
    // The window and its giver are built on the first call and reused after that, so a second call
    // shows new data in the same views. Tests that want a new visit hide the view first.
    if (!window.view) {
      engine::Scene& scene = world.Engine().CreateScene("TaskScreen");
      window = NpcTaskQuestWindow::Build(scene);
      giver = &scene.CreateObject("Giver").AddComponent<NpcTaskQuestController>();
      world.Pump();
    }
    auto data = std::make_shared<NpcTaskQuestControllerScreenData>();
    data->Controller = engine::Ref<NpcTaskQuestController>(giver);
    data->NormalTaskQuests = std::move(normal);
    data->DailyTaskQuests = std::move(daily);
    data->NpcGuid = kTaskScreenGiver;
    window.view->Show(data);
    world.Pump();
    return *window.view;
  }
  // Unused item views stay in the list but are inactive, so only the active ones count as offers.
  // The window must have been opened before.
  std::vector<NpcTaskQuestItemView*> ShownOffers() {
    std::vector<NpcTaskQuestItemView*> shown;
    for (auto& v : window.view->NpcTaskQuestsView->ItemViews)
      if (v && v->object().activeSelf()) shown.push_back(v.get());
    return shown;
  }
  std::vector<NpcManageTaskQuestItemView*> ShownHeld() {
    std::vector<NpcManageTaskQuestItemView*> shown;
    for (auto& v : window.view->NpcManageTaskQuestsView->ItemViews)
      if (v && v->object().activeSelf()) shown.push_back(v.get());
    return shown;
  }
  template <class T>
  std::vector<std::shared_ptr<T>> SentOf() const {
    // Collects from everything sent since the world began. A test that sends twice must compare
    // the counts or look at the last entry.
    std::vector<std::shared_ptr<T>> out;
    for (const auto& s : world.Sent())
      if (auto t = std::dynamic_pointer_cast<T>(s)) out.push_back(t);
    return out;
  }
  static bool Shown(const engine::Ref<engine::Button>& b) { return b && b->object().activeSelf(); }

  TaskScreenPresenter presenter;
  QuestManager* quests = nullptr;
  std::shared_ptr<PackItem> normalChest, dailyChest;
  PopupManagerScene popups;
  PopupDialogView* dialog = nullptr;
  TaskScreenOfferPopup* offer = nullptr;
  // Above the level at which harder tasks unlock, so tests that say nothing of levels meet no
  // locked offers.
  int combatLevel = 10;
  Player local;
  NpcTaskQuestWindow window;
  NpcTaskQuestController* giver = nullptr;
};

// One row of the accept table: who the player is, how many tasks are held, how the button looks
// and what its press leads to.
struct TaskOfferCase {
  bool member;
  int held;
  const char* text;
  bool interactable;
  bool sendsAccept;
  bool offersMembership;
};

class TaskOffers : public TaskScreens, public ::testing::WithParamInterface<TaskOfferCase> {};

TEST_P(TaskOffers, AnOffersButtonFollowsTheFreeSlotsAndMembershipAndItsPressAcceptsOrOffersMembership) {
  const TaskOfferCase& c = GetParam();
  PlayerTaskQuestController::TaskQuestList held;
  for (int i = 0; i < c.held; ++i)
    held.push_back(Held(static_cast<PlayerTaskQuestSlotType>(i), kTaskScreenEasy, 0, false, world.ServerUtcNow()));
  Spawn(held, c.member);
  // Three offers go in but two are expected, since the screen starts on the normal board and the
  // daily offer belongs to the other one.
  OpenScreen({Offer(kTaskScreenEasy, 5), Offer(kTaskScreenMedium, 6)}, {Offer(kTaskScreenEasy, 7, true)});
  auto shown = ShownOffers();
  ASSERT_EQ(shown.size(), 2u);
  NpcTaskQuestItemView& first = *shown[0];
  EXPECT_EQ(first.TaskQuestName->text, "Cull Rats");
  EXPECT_EQ(first.Location->text, "Fen, Moor");
  EXPECT_EQ(first.Reward->text, "<color=#1EFF00FF>Task Chest</color>");
  EXPECT_EQ(first.ButtonText->text, c.text);
  EXPECT_EQ(first.AcceptButton->interactable, c.interactable);
  EXPECT_TRUE(Shown(first.AcceptButton));
  EXPECT_FALSE(Shown(first.LockedButton));
  EXPECT_FALSE(first.DailyToken->activeSelf());
  // The text is held over allowed: a member with one task reads "1/3", a player without membership
  // and no task "0/1".
  EXPECT_EQ(window.view->NpcTaskQuestsView->SlotsText->text,
            std::to_string(c.held) + "/" + std::to_string(c.member ? 3 : 1));
  EXPECT_EQ(window.view->NpcTaskQuestsView->OpenShopButton->activeSelf(), !c.member);
  // The method is called directly, past the button's interactable flag, so the full member's case
  // shows that the press itself sends nothing either.
  first.AcceptTask();
  world.Pump();
  const auto accepts = SentOf<ClientNpcAcceptTaskQuestPacket>();
  ASSERT_EQ(accepts.size(), c.sendsAccept ? 1u : 0u);
  if (c.sendsAccept) {
    // The whole definition is compared, so the target 5 and the daily flag have to reach the
    // server along with the task's id.
    EXPECT_EQ(*accepts.back()->TaskQuestDefinition, Offer(kTaskScreenEasy, 5));
    EXPECT_EQ(accepts.back()->NpcGuid, kTaskScreenGiver);
  }
  ASSERT_EQ(offer->data != nullptr, c.offersMembership);
  if (c.offersMembership) {
    EXPECT_EQ(offer->data->MembershipOfferType, MembershipOfferType::TaskMasterSlots);
  }
}

// Without membership one held task fills the only slot, yet the button stays pressable because the
// press leads to the membership offer. A member with three tasks has nothing left to buy, so only
// that button is disabled and reads "SLOTS FULL".
INSTANTIATE_TEST_SUITE_P(Slots, TaskOffers,
                         ::testing::Values(TaskOfferCase{false, 0, "ACCEPT", true, true, false},
                                           TaskOfferCase{false, 1, "ACCEPT", true, false, true},
                                           TaskOfferCase{true, 1, "ACCEPT", true, true, false},
                                           TaskOfferCase{true, 3, "SLOTS FULL", false, false, false}));

TEST_F(TaskScreens, HarderTasksAreLockedUpToCombatLevelThree) {
  struct Case {
    int level;
    std::int32_t task;
    bool locked;
  };
  // Levels 3 and 4 sit on either side of the limit: at 3 medium and hard are locked, at 4 both are
  // open. Easy is open even at level 1, and a level of -1 still counts as too low.
  const Case cases[] = {{3, kTaskScreenMedium, true}, {3, kTaskScreenHard, true}, {3, kTaskScreenEasy, false}, {4, kTaskScreenMedium, false},
                        {4, kTaskScreenHard, false},  {1, kTaskScreenEasy, false}, {-1, kTaskScreenHard, true}, {60, kTaskScreenHard, false}};
  Spawn({}, false);
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " task " + std::to_string(c.task));
    combatLevel = c.level;
    EXPECT_EQ(NpcTaskQuestItemView::IsLocked(c.task), c.locked);
  }
  // Back to the last locked level, to see the rule on the screen: the accept button gives way to
  // the locked one.
  combatLevel = 3;
  OpenScreen({Offer(kTaskScreenMedium, 1)}, {});
  NpcTaskQuestItemView& view = *ShownOffers().at(0);
  EXPECT_FALSE(Shown(view.AcceptButton));
  EXPECT_TRUE(Shown(view.LockedButton));
}

TEST_F(TaskScreens, TheHeldTasksListDailyFirstThenByDifficultyWithTheirButtonsAndTimes) {
  const DateTime now = world.ServerUtcNow();
  // The slots are filled in an order unlike the expected one: hard, easy, then a daily medium
  // task. The list puts the daily task first and then easy before hard. The daily task began a day
  // ago, so it has expired.
  auto& tasks = Spawn({Held(PlayerTaskQuestSlotType::First, kTaskScreenHard, 1, false, now),
                       Held(PlayerTaskQuestSlotType::Second, kTaskScreenEasy, 3, false, now),
                       Held(PlayerTaskQuestSlotType::Third, kTaskScreenMedium, 0, true, now - TimeSpan::FromDays(1))},
                      true);
  OpenScreen({}, {});
  auto held = ShownHeld();
  ASSERT_EQ(held.size(), 3u);
  struct Row {
    const char* name;
    const char* progress;
    const char* timeLeft;
    bool complete, abandon, expired;
  };
  // Only a daily task can run out, so the others read "Never". For an expired task that word also
  // replaces the progress. Each row has exactly one of the three buttons.
  const Row rows[] = {{"Cull Wolves", "Expired", "Expired", false, false, true},
                      {"Cull Rats", "3/3", "Never", true, false, false},
                      {"Slay the Troll", "1/3", "Never", false, true, false}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(held[i]->TaskQuestName->text, rows[i].name);
    EXPECT_EQ(held[i]->Progress->text, rows[i].progress);
    EXPECT_EQ(held[i]->TimeLeft->text, rows[i].timeLeft);
    EXPECT_EQ(Shown(held[i]->CompleteButton), rows[i].complete);
    EXPECT_EQ(Shown(held[i]->AbandonButton), rows[i].abandon);
    EXPECT_EQ(Shown(held[i]->ExpiredButton), rows[i].expired);
  }
  // The daily task takes its daily chest and not the normal one, although its definition holds
  // both.
  EXPECT_EQ(held[0]->Reward->text, "<color=#1EFF00FF>Daily Chest</color>");
  EXPECT_TRUE(held[0]->DailyToken->activeSelf());
  EXPECT_TRUE(window.view->NpcManageTaskQuestsView->ActionNotification->activeSelf());
  EXPECT_EQ(window.view->NpcManageTaskQuestsView->SlotsText->text, "3/3");

  // Abandoning asks first; removing an expired task does not.
  held[2]->OnAbandonButtonPressed();
  world.Pump();
  ASSERT_TRUE(dialog->object().activeSelf());
  EXPECT_EQ(dialog->_title->text, "Abandon Task");
  EXPECT_EQ(dialog->_message->text, "Are you sure you want to abandon\n'<color=#00FFFFFF>Slay the Troll</color>'?");
  EXPECT_EQ(dialog->_okButtonText->text, "Confirm");
  EXPECT_EQ(dialog->_cancelButtonText->text, "Cancel");
  // Nothing may go to the server while the question is open; the packet follows only after Ok.
  EXPECT_TRUE(SentOf<ClientNpcAbandonTaskQuestPacket>().empty());
  dialog->Ok();
  world.Pump();
  auto abandons = SentOf<ClientNpcAbandonTaskQuestPacket>();
  ASSERT_EQ(abandons.size(), 1u);
  // Rows and slots differ: row 2 is the hard task, held in the first slot, and the packet must
  // name the slot.
  EXPECT_EQ(abandons[0]->SlotType, PlayerTaskQuestSlotType::First);
  EXPECT_EQ(abandons[0]->NpcGuid, kTaskScreenGiver);
  held[0]->OnExpiredButtonPressed();
  held[1]->OnCompleteButtonPressed();
  world.Pump();
  abandons = SentOf<ClientNpcAbandonTaskQuestPacket>();
  // The earlier abandon is still in the list, so the expired task's packet is the second one, at
  // index 1.
  ASSERT_EQ(abandons.size(), 2u);
  EXPECT_EQ(abandons[1]->SlotType, PlayerTaskQuestSlotType::Third);
  auto completes = SentOf<ClientNpcCompleteTaskQuestPacket>();
  ASSERT_EQ(completes.size(), 1u);
  EXPECT_EQ(completes[0]->SlotType, PlayerTaskQuestSlotType::Second);
  (void)tasks;
}

TEST_F(TaskScreens, AHeldDailyTaskCountsDownToTheNextServerDayWhileItsTabIsShown) {
  Spawn({Held(PlayerTaskQuestSlotType::First, kTaskScreenEasy, 0, true, world.ServerUtcNow())}, false);
  OpenScreen({}, {});
  // The countdown runs only while the held tasks' tab is the one shown, so the tab is opened
  // before the timer is read.
  window.view->SelectTab(static_cast<int>(NpcTaskQuestInventoryViews::Manage));
  world.Pump();
  auto held = ShownHeld();
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0]->Progress->text, "0/3");
  ASSERT_TRUE(held[0]->CountdownTimerView->IsEnabled());
  // 14:00 to midnight.
  EXPECT_NEAR(held[0]->CountdownTimerView->RemainingSeconds(), 10 * 3600, 5);
  // A little time has passed since 14:00, so the remaining time is just under ten hours and the
  // text starts at 9 hours and 59 minutes.
  EXPECT_EQ(held[0]->TimeLeft->text.substr(0, 2), "9:") << "hours to the day's end, minutes, seconds";
  // Leaving the tab stops the timer, although the row itself still exists.
  window.view->SelectTab(static_cast<int>(NpcTaskQuestInventoryViews::Normal));
  EXPECT_FALSE(held[0]->CountdownTimerView->IsEnabled());
}

TEST_F(TaskScreens, AHeldTaskOfAnUnknownDefinitionReadsNotFoundAndCanBeAbandoned) {
  const DateTime now = world.ServerUtcNow();
  Spawn({Held(PlayerTaskQuestSlotType::First, kTaskScreenUnknown, 1, false, now)}, false);
  OpenScreen({}, {});
  auto held = ShownHeld();
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0]->TaskQuestName->text, "Task Not Found");
  EXPECT_EQ(held[0]->Progress->text, "Not Found");
  EXPECT_FALSE(Shown(held[0]->CompleteButton));
  // Without a definition nothing can say whether the task is complete, so abandoning is the only
  // way to free the slot.
  EXPECT_TRUE(Shown(held[0]->AbandonButton));
  EXPECT_FALSE(window.view->NpcManageTaskQuestsView->ActionNotification->activeSelf());
  // There is no chest to show for an unknown task, so its button is hidden; the notification stays
  // off as well.
  EXPECT_FALSE(held[0]->ChestRewardButtonView->object().activeSelf());

  // The same row showing a known task again has its chest back.
  held[0]->Set(kTaskScreenGiver, *Held(PlayerTaskQuestSlotType::First, kTaskScreenEasy, 0, false, now), normalChest,
               "Cull Rats", 0, 3);
  // Rows are reused, so Set has to switch the chest view on again and not only switch it off for
  // an unknown task.
  EXPECT_TRUE(held[0]->ChestRewardButtonView->object().activeSelf());
  EXPECT_EQ(held[0]->ChestRewardButtonView->RewardPack(), normalChest);
}

TEST_F(TaskScreens, ScreenDataWithoutAGiverShowsNothing) {
  Spawn({}, false);
  OpenScreen({Offer(kTaskScreenEasy, 1)}, {});
  // The screen is first opened properly and then hidden, so that the checks below show a refusal
  // and not a window that never worked.
  window.view->Hide();
  auto data = std::make_shared<NpcTaskQuestControllerScreenData>();
  // The data has offers but no controller, and the offers alone are not enough to open the screen.
  data->NormalTaskQuests = {Offer(kTaskScreenEasy, 1)};
  window.view->Show(data);
  EXPECT_FALSE(window.view->IsShown());
  window.view->Show(nullptr);
  EXPECT_FALSE(window.view->IsShown());
}

TEST_F(TaskScreens, NoHeldTasksShowTheEmptyPageWithoutTheBadge) {
  Spawn({}, false);
  OpenScreen({}, {});
  auto& manage = *window.view->NpcManageTaskQuestsView;
  EXPECT_TRUE(manage.NoTasks->activeSelf());
  EXPECT_FALSE(manage.Content->activeSelf());
  EXPECT_FALSE(manage.ActionNotification->activeSelf());
  // Normal and daily offers share this one view, so switching the tab has to rewrite the title,
  // the instructions and the timer's heading.
  auto& offers = *window.view->NpcTaskQuestsView;
  EXPECT_TRUE(offers.NoTasks->activeSelf());
  EXPECT_EQ(offers.NoTasksTitle->text, "You have no normal tasks remaining");
  EXPECT_EQ(offers.NoTasksInstructions->text, "Normal tasks refresh every 3 hours");
  EXPECT_EQ(offers.TimerHeading->text, "Time Until Refresh");
  window.view->SelectTab(static_cast<int>(NpcTaskQuestInventoryViews::Daily));
  EXPECT_EQ(offers.NoTasksTitle->text, "You have no daily tasks remaining");
  EXPECT_EQ(offers.NoTasksInstructions->text, "Daily tasks refresh every 24 hours");
  EXPECT_EQ(offers.TimerHeading->text, "Time Remaining");
  EXPECT_TRUE(offers.CountdownTimerView->IsEnabled());
  // 14:00 to midnight.
  EXPECT_NEAR(offers.CountdownTimerView->RemainingSeconds(), 10 * 3600, 5);
  // The offers and the held tasks are separate pages; just one of them is active at a time.
  window.view->SelectTab(static_cast<int>(NpcTaskQuestInventoryViews::Manage));
  EXPECT_FALSE(offers.object().activeSelf());
  EXPECT_TRUE(manage.object().activeSelf());
}

TEST_F(TaskScreens, TheDailyBadgeShowsOncePerServerDayUntilTheDailyBoardIsOpened) {
  Spawn({}, false);
  auto& view = OpenScreen({Offer(kTaskScreenEasy, 1)}, {Offer(kTaskScreenEasy, 2, true)});
  auto& offers = *view.NpcTaskQuestsView;
  EXPECT_TRUE(offers.NewDailyNotification->activeSelf()) << "nothing stored yet";
  view.SelectTab(static_cast<int>(NpcTaskQuestInventoryViews::Daily));
  EXPECT_FALSE(offers.NewDailyNotification->activeSelf());
  // What is stored is the server day at midnight, not the 14:00 of the visit, so any later time on
  // the same day still belongs to it.
  EXPECT_EQ(world.Engine().prefs().GetString(NpcTaskQuestsView::DailyNotificationPrefName), "03/10/2026 00:00:00");
  view.SelectTab(static_cast<int>(NpcTaskQuestInventoryViews::Normal));
  EXPECT_FALSE(offers.NewDailyNotification->activeSelf());

  // Later the same day, a new visit: no badge.
  ServerAt(DateTime(2026, 3, 10, 23, 59, 0, DateTimeKind::Utc));
  view.Hide();
  // A whole new visit at 23:59 finds the same stored day, so the badge stays off.
  OpenScreen({Offer(kTaskScreenEasy, 1)}, {Offer(kTaskScreenEasy, 2, true)});
  EXPECT_FALSE(offers.NewDailyNotification->activeSelf());

  // The next server day: the badge again.
  ServerAt(DateTime(2026, 3, 11, 0, 1, 0, DateTimeKind::Utc));
  view.Hide();
  OpenScreen({Offer(kTaskScreenEasy, 1)}, {Offer(kTaskScreenEasy, 2, true)});
  // Only two minutes after the last visit, but on another server day: the calendar date decides,
  // not the hours gone by.
  EXPECT_TRUE(offers.NewDailyNotification->activeSelf());

  // An unreadable stored time counts as none.
  view.SelectTab(static_cast<int>(NpcTaskQuestInventoryViews::Daily));
  // Opening the daily board has just stored the current day, which alone would keep the badge off;
  // the text that replaces it cannot be parsed, so the badge is due again.
  world.Engine().prefs().SetString(NpcTaskQuestsView::DailyNotificationPrefName, "not a time");
  EXPECT_TRUE(NpcTaskQuestsView::ShouldShowDailyNotification());
}

TEST_F(TaskScreens, TheScreensEventsRemoveAnAcceptedOfferRedrawFromTheGiverAndAskItAgain) {
  auto& tasks = Spawn({}, true);
  auto& view = OpenScreen({Offer(kTaskScreenEasy, 1), Offer(kTaskScreenMedium, 2)}, {});
  ASSERT_EQ(ShownOffers().size(), 2u);
  auto accepted = std::make_shared<PlayerTaskQuestAcceptedData>();
  accepted->PlayerTaskQuest = *Held(PlayerTaskQuestSlotType::First, kTaskScreenMedium, 0, false, world.ServerUtcNow());
  // Held gives target 1, but the medium offer has target 2. Task and target are both set so that
  // the accepted task is that very offer.
  accepted->PlayerTaskQuest.TargetServerId = 2;
  EntityEventSystem::SendEvent(EventType::PlayerTaskQuestAccepted, local.entity.get(), accepted);
  world.Pump();
  ASSERT_EQ(ShownOffers().size(), 1u);
  EXPECT_EQ(ShownOffers()[0]->TaskQuestName->text, "Cull Rats");
  // The same offer again is not there any more: logged, nothing changes.
  EntityEventSystem::SendEvent(EventType::PlayerTaskQuestAccepted, local.entity.get(), accepted);
  world.Pump();
  EXPECT_EQ(ShownOffers().size(), 1u);

  auto refreshed = std::make_shared<NpcTaskQuestInventoryRefreshedEventData>();
  refreshed->NormalTaskQuests = {Offer(kTaskScreenHard, 3), Offer(kTaskScreenEasy, 4), Offer(kTaskScreenMedium, 5)};
  // A fresh guid, unlike the giver's, and the board is redrawn all the same.
  refreshed->NpcGuid = Guid::NewGuid();
  EntityEventSystem::SendEvent(EventType::NpcTaskQuestInventoryRefreshed, local.entity.get(), refreshed);
  world.Pump();
  ASSERT_EQ(ShownOffers().size(), 3u);
  // The board keeps the order it was sent, hard first; the sorting by difficulty belongs to the
  // held tasks.
  EXPECT_EQ(ShownOffers()[0]->TaskQuestName->text, "Slay the Troll");

  // Counted first, since opening the screen may have sent packets of its own. The two events after
  // it lead to two requests in all.
  const std::size_t asked = SentOf<ClientOpenNpcTaskQuestPacket>().size();
  EntityEventSystem::SendEvent(EventType::PlayerTaskQuestsUpdated, local.entity.get());
  EntityEventSystem::SendEvent(EventType::NpcTaskQuestsTimerCompleted, local.entity.get());
  world.Pump();
  auto opens = SentOf<ClientOpenNpcTaskQuestPacket>();
  ASSERT_EQ(opens.size(), asked + 2);
  EXPECT_EQ(opens.back()->NpcGuid, kTaskScreenGiver);

  // Hiding ends the listening, so the same event that asked the giver a moment ago now sends
  // nothing.
  view.Hide();
  EntityEventSystem::SendEvent(EventType::PlayerTaskQuestsUpdated, local.entity.get());
  world.Pump();
  EXPECT_EQ(SentOf<ClientOpenNpcTaskQuestPacket>().size(), asked + 2) << "a hidden screen listens to nothing";
  (void)tasks;
}

TEST_F(TaskScreens, ABoardHasAnItemViewForEveryOfferItCanCarry) {
  Spawn({}, true);
  std::vector<TaskQuestDefinition> many;
  // Every offer has a target of its own, 100 to 119, so twenty offers of one task are still twenty
  // different definitions.
  for (int i = 0; i < 20; ++i) many.push_back(Offer(kTaskScreenEasy, 100 + i));
  // An offer the client has no definition for is left out; the rest of the board still shows.
  many.insert(many.begin() + 3, Offer(kTaskScreenUnknown, 1));
  OpenScreen(many, {});
  // Twenty-one offers went in. The unknown one stood at index 3, so the seventeen known offers
  // behind it show that the board goes on after leaving one out.
  EXPECT_EQ(ShownOffers().size(), 20u);
  EXPECT_EQ(window.view->NpcTaskQuestsView->ItemViewFor(Offer(kTaskScreenUnknown, 1)), nullptr);
  // A member can hold three tasks, so the held page needs at least that many rows.
  EXPECT_GE(static_cast<int>(window.view->NpcManageTaskQuestsView->ItemViews.size()), 3);
}

TEST_F(TaskScreens, AChestButtonShowsAPackAndOpensItsRewardsButRefusesAnythingElse) {
  Spawn({}, false);
  engine::Scene& scene = world.Engine().CreateScene("Chests");
  engine::SceneObject& parent = scene.CreateObject("Parent");
  parent.AddComponent<engine::RectTransform>();
  ChestRewardButtonView& button = TaskRewardButtonLayout::Build(parent, {0, 0});
  button.Set(normalChest);
  EXPECT_EQ(button.ChestName->text, "<color=#1EFF00FF>Task Chest</color>");
  button.ViewReward();
  ASSERT_EQ(presenter.opened.size(), 1u);
  EXPECT_EQ(presenter.opened[0], normalChest);

  // A plain item and not a pack, so it has no rewards to open.
  auto sword = std::make_shared<Item>();
  sword->ServerData().ServerId = 5;
  sword->ItemData().Name = "Sword";
  button.Set(sword);
  // The button still showed the chest before this, so name, pack and slot must be cleared and not
  // just left as they were.
  EXPECT_EQ(button.ChestName->text, "");
  EXPECT_EQ(button.RewardPack(), nullptr);
  EXPECT_FALSE(button.SlotWidget->activeSelf());
  button.ViewReward();
  // Still the one pack from before: with no pack set, the press opens nothing.
  EXPECT_EQ(presenter.opened.size(), 1u);
}

// ---- the quest log's task tab ------------------------------------------------------------------------------

class TaskLogTab : public TaskScreens {
 protected:
  // Builds the task tab on a page of its own. The page is off while the layout is made and
  // switched on once every part is in place; the pump then lets it lay out.
  TaskQuestLogView& BuildLog() {
    engine::Scene& scene = world.Engine().CreateScene("LogTab");
    engine::SceneObject& page = scene.CreateObject("Page");
    // The page needs a real size, because Rows sees only the rows that fit in view.
    page.AddComponent<engine::RectTransform>().SetSizeDelta({1800, 800});
    page.SetActive(false);
    TaskQuestLogView& log = TaskQuestLogLayout::Build(page);
    page.SetActive(true);
    world.Pump();
    return log;
  }
  // Returns the rows from top to bottom as drawn. Tests that change the list fetch them again.
  std::vector<TaskQuestItemView*> Rows(TaskQuestLogView& log) {
    std::vector<TaskQuestItemView*> rows;
    for (const auto& row : log.ScrollList->VisibleRows()) rows.push_back(row.object->GetComponent<TaskQuestItemView>());
    return rows;
  }
};

TEST_F(TaskLogTab, TasksAreOrderedDailyFirstAndTheSelectionFallsBackToTheFirst) {
  const DateTime now = world.ServerUtcNow();
  Spawn({Held(PlayerTaskQuestSlotType::First, kTaskScreenHard, 0, false, now),
         Held(PlayerTaskQuestSlotType::Second, kTaskScreenEasy, 3, false, now),
         Held(PlayerTaskQuestSlotType::Third, kTaskScreenMedium, 0, true, now - TimeSpan::FromDays(1))},
        true);
  // Built only after the player exists; the view is empty until UpdateView reads the held tasks.
  TaskQuestLogView& log = BuildLog();
  log.SelectedSlot = PlayerTaskQuestSlotType::CompletedOne;  // a slot that is gone
  log.UpdateView();
  auto rows = Rows(log);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]->SlotType(), PlayerTaskQuestSlotType::Third);
  EXPECT_EQ(rows[1]->SlotType(), PlayerTaskQuestSlotType::Second);
  EXPECT_EQ(rows[2]->SlotType(), PlayerTaskQuestSlotType::First);
  // The remembered slot holds no task, so the selection moves to the first row, which is the daily
  // task in the third slot and not the task in the first slot.
  EXPECT_EQ(log.SelectedSlot, PlayerTaskQuestSlotType::Third);
  EXPECT_TRUE(rows[0]->SelectedMarker->activeSelf());
  EXPECT_FALSE(rows[1]->SelectedMarker->activeSelf());
  EXPECT_EQ(rows[0]->State(), TaskQuestItemViewState::Expired);
  EXPECT_EQ(rows[1]->State(), TaskQuestItemViewState::Completed);
  EXPECT_EQ(rows[2]->State(), TaskQuestItemViewState::Active);
  // An expired task is grey in both its daily mark and its name, whatever its difficulty; the
  // active hard task below takes the rare colour.
  EXPECT_EQ(rows[0]->NameText->text, "<color=grey>[Daily]</color> <color=grey>Cull Wolves</color>");
  EXPECT_EQ(rows[2]->NameText->text, "<color=#0070DDFF>Slay the Troll</color>");
  EXPECT_TRUE(rows[1]->CompletedMarker->activeSelf());
  EXPECT_TRUE(rows[0]->ExpiredMarker->activeSelf());

  // The expired daily task's panel: the expired description and no countdown.
  auto& panel = *log.ActionPanel;
  EXPECT_TRUE(panel.object().activeSelf());
  EXPECT_FALSE(log.Instructions->activeSelf());
  EXPECT_EQ(panel.Title->text, "Cull Wolves");
  // The title of a daily task is aligned to the right, that of any other task is centred, as the
  // second selection shows.
  EXPECT_EQ(panel.Title->alignment, engine::TextAlign::Right);
  EXPECT_EQ(panel.Description->text, "This task has expired. Return to any Task NPC to abandon it");
  EXPECT_FALSE(panel.CountdownTimerView->object().activeSelf());
  EXPECT_EQ(panel.Location->text, "Fen, Moor");
  EXPECT_EQ(panel.ChestRewardButtonView->RewardPack(), dailyChest);

  // Selecting a row changes the panel and both markers at once, with no UpdateView in between.
  rows[2]->OnSelected();
  EXPECT_EQ(log.SelectedSlot, PlayerTaskQuestSlotType::First);
  EXPECT_EQ(panel.Title->text, "Slay the Troll");
  EXPECT_EQ(panel.Title->alignment, engine::TextAlign::Center);
  EXPECT_EQ(panel.Description->text, "Do Slay the Troll");
  // The panel uses the task's own progress text, while the giver's screen builds "0/3" itself.
  EXPECT_EQ(panel.Progress->text, "0 of 3");
  EXPECT_TRUE(rows[2]->SelectedMarker->activeSelf());
  EXPECT_FALSE(rows[0]->SelectedMarker->activeSelf());
}

TEST_F(TaskLogTab, ADailyTaskCountsDownAndTrackingItUntracksTheQuest) {
  const DateTime now = world.ServerUtcNow();
  Spawn({Held(PlayerTaskQuestSlotType::Second, kTaskScreenEasy, 1, true, now)}, false);
  // A quest is tracked first, so that tracking the task has something to replace: a quest and a
  // task are not tracked together.
  quests->SetTrackedQuestId(std::string("SomeQuest"));
  TaskQuestLogView& log = BuildLog();
  log.UpdateView();
  auto& panel = *log.ActionPanel;
  EXPECT_EQ(log.SelectedSlot, PlayerTaskQuestSlotType::Second);
  EXPECT_TRUE(panel.CountdownTimerView->object().activeSelf());
  EXPECT_TRUE(panel.CountdownTimerView->IsEnabled());
  EXPECT_TRUE(Shown(panel.TrackButton));
  EXPECT_FALSE(Shown(panel.UnTrackButton));
  panel.OnTrackButtonPressed();
  EXPECT_EQ(quests->TrackedTaskQuestSlot(), PlayerTaskQuestSlotType::Second);
  EXPECT_FALSE(quests->TrackedQuestId().has_value());
  EXPECT_TRUE(Rows(log)[0]->TrackedMarker->activeSelf());
  EXPECT_TRUE(Shown(panel.UnTrackButton));
  panel.OnUnTrackButtonPressed();
  // Untracking leaves nothing tracked; the quest that was replaced does not come back.
  EXPECT_EQ(quests->TrackedTaskQuestSlot(), PlayerTaskQuestSlotType::None);
  EXPECT_FALSE(Rows(log)[0]->TrackedMarker->activeSelf());
}

TEST_F(TaskLogTab, NoTasksShowTheBannerAndTheHintAndAnUnknownTaskReadsNotFound) {
  Spawn({}, false);
  TaskQuestLogView& log = BuildLog();
  log.UpdateView();
  EXPECT_TRUE(log.NoTasksBanner->activeSelf());
  EXPECT_TRUE(log.Instructions->activeSelf());
  EXPECT_FALSE(log.ActionPanel->object().activeSelf());
  EXPECT_EQ(log.ScrollList->totalCount(), 0);

  auto& panel = *log.ActionPanel;
  // The player holds no tasks, so the panel is given the unknown one directly to reach its
  // fallback texts.
  PlayerTaskQuest unknown = *Held(PlayerTaskQuestSlotType::First, kTaskScreenUnknown, 0, false, world.ServerUtcNow());
  panel.Set(unknown);
  EXPECT_EQ(panel.Title->text, "Task Not Found");
  EXPECT_EQ(panel.Description->text, "Not Found");
  EXPECT_EQ(panel.Progress->text, "Not Found");
  EXPECT_FALSE(panel.DailyToken->activeSelf());
}

}  // namespace
}  // namespace varnhold
