// The task giver's screen in the running client against the sandbox on loopback: the sample Task
// Master's board opens in its own screen, a kill task is taken with the offer's button, the kills count on
// the held task, and the hand-in button on the held-tasks tab puts the reward chest into the bag.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/fight_player.h"
#include "entities/characters/npc_entity.h"
#include "entities/npcs/npc_manager.h"
#include "hud/actions/button_action_data.h"
#include "inventory/actionpanel/action_panel_lists.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/rewards/reward_info_view.h"
#include "inventory/views/inventory_slot_view.h"
#include "quests/npcs/npc_task_quest_controller.h"
#include "quests/task_quests/player_task_quest_controller.h"
#include "quests/ui/npc_task_quest_inventory_view.h"
#include "quests/ui/npc_task_quest_item_view.h"
#include "quests/ui/npc_task_quest_window.h"
#include "quests/ui/npc_task_quests_view.h"
#include "quests/ui/quest_log_popup_view.h"
#include "quests/ui/task_chest_reward_button_view.h"
#include "quests/ui/task_quest_log_view.h"
#include "sandbox/sandbox_maps.h"
#include "sandbox/sandbox_tasks.h"
#include "support/finger_tap.h"
#include "support/tab_tap.h"
#include "task_quest_world.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

// Walks one task through the screen with taps on its buttons, while the world fixture supplies the
// clock offset, the wolf kills and the view of the held task. Results come back over the loopback
// link, so the test acts, runs frames until the client shows the outcome, and then checks it. The
// stages build on each other: the offer is taken before the kills, and three counted kills bring
// up the hand-in button.
constexpr std::int32_t kScreenWolf = 1001;
constexpr std::int32_t kScreenCullTheFen = 600;
constexpr std::int32_t kScreenWolvesOfTheFen = 4001;
constexpr std::int32_t kScreenRewardChest = 606;
const Guid kScreenTaskMaster = Guid::Parse("11111111-2222-4333-8444-555555555600");

class TaskQuestScreenEndToEnd : public TaskQuestWorldTest {
 protected:
  TaskQuestScreenEndToEnd() : TaskQuestWorldTest("device-task-screen", "Wren") {}

  // Returns the first active row, passing over null and switched-off entries, or null when none is
  // shown. A redraw may use another row, so look it up again afterwards instead of keeping the
  // pointer.
  NpcManageTaskQuestItemView* HeldView(NpcTaskQuestInventoryView& screen) {
    for (auto& item : screen.NpcManageTaskQuestsView->ItemViews)
      if (item && item->object().activeSelf()) return item.get();
    return nullptr;
  }
};

TEST_F(TaskQuestScreenEndToEnd, AKillTaskIsTakenKilledForAndHandedInThroughTheTaskMastersScreen) {
  // The offset is searched in steps of three hours, so the third try is 6 hours ahead, and it is
  // accepted if the normal board has the wolf task both then and 20 minutes later. That keeps the
  // offer from rotating away during the test.
  Game().SetClockOffset(OffsetWithWolfTask());
  WorldNpcDefinition wolf;
  // KillWolfAt recognises a death by this exact name in the client's lines; with another name a
  // kill would run out its 60 seconds and fail.
  wolf.Npc.Name = "Marsh Wolf";
  wolf.Npc.Type = NpcTypes::Enemy;
  wolf.Npc.AllowRandomWalk = false;
  wolf.Enemy.emplace();
  wolf.Enemy->Stats.Stats = {StatValue(StatType::Attack, 1), StatValue(StatType::Accuracy, 1),
                             StatValue(StatType::Health, 5)};
  wolf.Enemy->ExperienceBase = 10;
  // The id must equal kTaskWorldWolf, which KillWolfAt spawns, or the wolves killed below would
  // not have this definition.
  Game().DefineNpc(kScreenWolf, wolf);
  FightSettings fights;
  fights.StrikeInterval = TimeSpan::FromMilliseconds(200);
  fights.NpcDamageScale = 0;
  Game().SetFightSettings(fights);
  EnterWorld(nullptr, [&] { return Tasks() != nullptr; });

  NpcTaskQuestController* giver = nullptr;
  ASSERT_TRUE(Run([&] {
    // The NPC can be known before its body exists, so both are checked on each frame before the
    // controller is taken from the body.
    NpcEntity* master = NpcManager::Instance()->GetNpc(kScreenTaskMaster);
    giver = master && master->Body() ? master->Body()->GetComponent<NpcTaskQuestController>() : nullptr;
    return giver != nullptr;
  }, 20)) << Seen();
  giver->OpenTaskQuestInventory();
  NpcTaskQuestInventoryView* screen = nullptr;
  ASSERT_TRUE(Run([&] {
    screen = NpcTaskQuestWindow::Find(e);
    return screen && screen->IsShown();
  }, 30)) << ServerLines();
  EXPECT_EQ(screen->NpcGuid(), kScreenTaskMaster);
  EXPECT_TRUE(MenuManager::Instance()->IsScreenOpen(ScreenKeys::NpcTaskQuestWindow));
  NpcTaskQuestsView& offers = *screen->NpcTaskQuestsView;
  EXPECT_EQ(offers.NormalTaskQuests().size(), SandboxTaskBoards::kNormalOffers);
  EXPECT_EQ(offers.SlotsText->text, "0/1");
  TaskQuestDefinition wanted;
  wanted.ServerId = kScreenCullTheFen;
  wanted.TargetServerId = kScreenWolvesOfTheFen;
  NpcTaskQuestItemView* item = offers.ItemViewFor(wanted);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->object().activeInHierarchy());
  EXPECT_EQ(item->ButtonText->text, "ACCEPT");
  ASSERT_NE(item->ChestRewardButtonView->RewardPack(), nullptr);
  EXPECT_EQ(item->ChestRewardButtonView->RewardPack()->ServerId(), kScreenRewardChest);
  // The bag's cell shows the chest, and pressing the button lists what it may hold.
  auto* cell = item->ChestRewardButtonView->SlotWidget->GetComponentInChildren<InventorySlotView>(true);
  ASSERT_NE(cell, nullptr);
  ASSERT_NE(cell->ItemSlot, nullptr);
  EXPECT_EQ(cell->ItemSlot->GetItemId(), kScreenRewardChest);
  EXPECT_EQ(cell->ItemSlot->GetItemCount(), 1);
  ASSERT_TRUE(
      vhtest::TapWhenReachable(e, *item->ChestRewardButtonView->object().GetComponent<engine::Button>()));
  RewardInfoView* rewards = nullptr;
  ASSERT_TRUE(Run([&] {
    // The stack is tested for empty before back() is used, and another pop-up on top makes the
    // cast null, so the wait goes on until the reward list is topmost.
    const auto shown = PopupManager::Instance()->ActivePopupStack();
    rewards = shown.empty() ? nullptr : dynamic_cast<RewardInfoView*>(shown.back());
    return rewards != nullptr;
  }, 10)) << Seen();
  ASSERT_NE(rewards->data(), nullptr);
  EXPECT_EQ(rewards->data()->RewardPackItem, item->ChestRewardButtonView->RewardPack());
  // An open pop-up could take the tap meant for the accept button.
  rewards->CheckAndClose(true);

  // The offer's own button takes it; the offer leaves the board at once and the held tab shows it.
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *item->AcceptButton));
  ASSERT_TRUE(Run([&] { return HeldFirst().has_value(); }, 10)) << ServerLines();
  EXPECT_EQ(HeldFirst()->ServerId, kScreenCullTheFen);
  // The held task and the board's redraw can show on different frames, so the board gets its own
  // wait; its counter goes from 0/1 to 1/1.
  ASSERT_TRUE(Run([&] { return offers.ItemViewFor(wanted) == nullptr && offers.SlotsText->text == "1/1"; }, 10))
      << ServerLines();
  // The tab is chosen by the enum's number, so the enum must keep the order of the tabs.
  ASSERT_TRUE(vhtest::TapTab(e, *screen->TabGroup, static_cast<int>(NpcTaskQuestInventoryViews::Manage)));
  NpcManageTaskQuestItemView* held = HeldView(*screen);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->Progress->text, "0/3");
  EXPECT_EQ(held->TimeLeft->text, "Never");
  EXPECT_TRUE(held->AbandonButton->object().activeSelf());
  EXPECT_FALSE(held->CompleteButton->object().activeSelf());

  // The quest log opened on its task tab lists the accepted task.
  auto* log = PopupManager::Instance()->GetPopup<QuestLogPopupView>();
  ASSERT_NE(log, nullptr);
  log->Initialize(std::make_shared<QuestLogPopupData>(false, true))->Show();
  ASSERT_TRUE(Run([&] { return log->object().activeInHierarchy(); }, 10)) << Seen();
  EXPECT_EQ(log->CurrentTab(), QuestLogViewTab::Tasks);
  auto* taskLog = log->TaskQuestLogView->GetComponent<TaskQuestLogView>();
  ASSERT_NE(taskLog, nullptr);
  ASSERT_EQ(taskLog->Tasks().size(), 1u);
  EXPECT_EQ(taskLog->Tasks().front().ServerId, kScreenCullTheFen);
  log->CheckAndClose(true);

  const SandboxMaps maps = SandboxMaps::Load(SamplePackClient::Pack());
  const SandboxMaps::Map* map = maps.Find(0);
  std::vector<TilePosition> tiles;
  // A missing map or four blocked tiles leave the list empty; the assertion after the loop then
  // stops the test before the modulo below divides by zero.
  for (TilePosition t : {TilePosition{9, 2}, TilePosition{4, 7}, TilePosition{9, 3}, TilePosition{8, 5}})
    if (map && map->IsWalkable(t)) tiles.push_back(t);
  ASSERT_FALSE(tiles.empty());
  // With all four tiles walkable the kills use entries 1, 2 and 3, that is (4,7), (9,3) and (8,5);
  // a single tile would serve all three as entry 0.
  for (int kill = 1; kill <= 3; ++kill) {
    ASSERT_TRUE(KillWolfAt(tiles[kill % tiles.size()])) << ServerLines();
    // Each kill must be counted before the next wolf is spawned. HeldFirst() returns a fresh copy
    // on each call, so the progress read here is current.
    ASSERT_TRUE(Run([&] { return HeldFirst() && HeldFirst()->Progress >= kill; }, 10)) << ServerLines();
  }

  // Back at the Task Master, whose screen is still open: his answer redraws the held tab (asked from
  // the wolves' side, he was out of reach and the server said so).
  giver->OpenTaskQuestInventory();
  ASSERT_TRUE(Run([&] {
    // The row is looked up on each frame, because the answer may redraw the tab with a different
    // one.
    held = HeldView(*screen);
    return held && held->CompleteButton->object().activeSelf();
  }, 30)) << ServerLines();
  EXPECT_EQ(held->Progress->text, "3/3");
  EXPECT_TRUE(screen->NpcManageTaskQuestsView->ActionNotification->activeSelf());
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *held->CompleteButton));
  auto* bag = Local()->GetController<BagInventoryController>();
  ASSERT_TRUE(Run([&] { return !HeldFirst() && bag->GetAllItemsOfId(kScreenRewardChest) != nullptr; }, 20))
      << ServerLines();
  ASSERT_TRUE(Run([&] { return screen->NpcManageTaskQuestsView->NoTasks->activeSelf(); }, 10));
  EXPECT_EQ(screen->NpcManageTaskQuestsView->SlotsText->text, "0/1");
}

}  // namespace
}  // namespace varnhold
