// Hired workers end to end: the real client against the sandbox servers on loopback. The player hires a
// worker at the ashwillow tree and pays for it from the bag, follows the job in the worker dialog until the
// sandbox finishes it, collects the logs into the bag, cancels another job, and is refused a job once
// every slot is taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "client/sample_pack_world.h"
#include "entities/network/send_to_server.h"
#include "entities/statics/static_entity_manager.h"
#include "entities/statics/work_entity_controllers.h"
#include "hud/areas/hud_display_areas.h"
#include "hud/hud_services.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/player_tasks_controller.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/workers/player_tasks_view.h"
#include "inventory/workers/worker_dialog_view.h"
#include "shared/packets/client/work_packets.h"
#include "support/finger_tap.h"
#include "support/scene_lookup.h"
#include "support/tab_tap.h"
#include "ui/framework/image_text_item_view.h"
#include "ui/framework/popup_dialog_view.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

const Guid kWorkerTree = *Guid::TryParse("11111111-2222-4333-8444-55555555550a");
constexpr std::int32_t kWorkerLog = 113;
constexpr std::int32_t kWorkerGold = 5;
constexpr std::int32_t kWorkerLogCost = 7;
constexpr std::int32_t kWorkerSandGlass = 740;
constexpr std::int32_t kWorkerTideGlass = 741;

// The minutes of a clock-style countdown ("39:58", or "1:00:00" for an hour or more).
int WorkerClockMinutes(const std::string& text) {
  const std::size_t first = text.find(':');
  const std::size_t second = text.find(':', first + 1);
  if (first == std::string::npos) return -1;
  if (second != std::string::npos) return std::stoi(text.substr(0, first)) * 60 + std::stoi(text.substr(first + 1));
  return std::stoi(text.substr(0, first));
}

class WorkersEndToEnd : public SamplePackWorldTest {
 protected:
  WorkersEndToEnd() : SamplePackWorldTest("device-workers", "Hilde") {}
  // Short jobs, so that one finishes within the test.
  void PrepareAccount() override {
    WorkSettings settings;
    settings.JobTime = TimeSpan::FromSeconds(2);
    servers.Game(0).SetWorkSettings(settings);
  }

  PlayerTasksController* Tasks() const { return Local()->GetController<PlayerTasksController>(); }
  static WorkerDialogView* Dialog() { return ShownPopup<WorkerDialogView>(); }
  static bool Showing(const engine::Component* view) { return view && view->object().activeInHierarchy(); }
  bool Told(const std::string& text) {
    const auto& queued = PopupManager::Instance()->InfoMessages();
    return Has(text) || std::any_of(queued.begin(), queued.end(),
                                    [&](const std::string& m) { return m.find(text) != std::string::npos; });
  }
  // The hire dialog at the tree, the amount typed, OK and the confirmation's Confirm.
  ::testing::AssertionResult Hire(std::int32_t amount) {
    auto* controller = StaticBodyPart<WorkEntityController>(kWorkerTree);
    if (!controller) return ::testing::AssertionFailure() << "no tree" << Seen();
    controller->HireWorker();
    if (!Run([&] { return Dialog() && Showing(Dialog()->_hire.get()); }))
      return ::testing::AssertionFailure() << "no hire dialog" << Seen();
    Dialog()->_hire->OnAmountModified(std::to_string(amount));
    if (Dialog()->_hire->Amount() != amount) return ::testing::AssertionFailure() << Dialog()->_hire->Amount();
    // The price beside the gold's icon.
    const std::string price = Dialog()->_hire->_costWidget->Text->text;
    if (price.find(std::to_string(amount * kWorkerLogCost)) == std::string::npos)
      return ::testing::AssertionFailure() << "price " << price;
    if (auto tapped = vhtest::TapWhenReachable(e, *Dialog()->_hire->_okButton); !tapped) return tapped;
    PopupDialogView* confirm = nullptr;
    if (!Run([&] { return (confirm = ShownPopup<PopupDialogView>()) != nullptr; }))
      return ::testing::AssertionFailure() << "no confirmation" << Seen();
    if (confirm->_message->text.find(std::to_string(amount * kWorkerLogCost)) == std::string::npos)
      return ::testing::AssertionFailure() << confirm->_message->text;
    return vhtest::TapWhenReachable(e, *confirm->_okButton);
  }
};

TEST_F(WorkersEndToEnd, AWorkerIsHiredFollowedCollectedAndCancelledAndAFullListIsRefused) {
  EnterWorld();
  InventorySlot gold;
  gold.ItemId = kWorkerGold;
  gold.ItemCount = 5000;
  const std::int32_t goldBefore = BagCount(kWorkerGold);
  servers.Game(0).GiveItems(Account().AccountId, {gold}, false);
  ASSERT_TRUE(Run([&] { return BagCount(kWorkerGold) == goldBefore + 5000; })) << Seen();
  const std::int32_t logsBefore = BagCount(kWorkerLog);

  // Hired and paid for: 120 logs at 7 gold each.
  ASSERT_TRUE(Hire(120));
  ASSERT_TRUE(Run([&] { return Tasks()->PlayerTasks().size() == 1; })) << Seen();
  ASSERT_TRUE(Run([&] { return BagCount(kWorkerGold) == goldBefore + 5000 - 840; })) << Seen();
  const std::shared_ptr<PlayerTask> job = Tasks()->PlayerTasks().front();
  EXPECT_EQ(job->TotalItemCount, 120);

  // The HUD's worker list shows the job counting down, and then done.
  auto* area = testing::InScene<QuickActionDisplayAreaUi>(e, "HUD");
  ASSERT_NE(area, nullptr);
  ASSERT_TRUE(vhtest::TapTab(e, *area->_tabGroup,
                             static_cast<int>(QuickActionDisplayAreaUi::QuickActionArea::Workers)));
  auto* list = testing::InScene<PlayerTasksView>(e, "HUD");
  ASSERT_TRUE(list && list->object().activeInHierarchy());
  ASSERT_FALSE(list->_rows.empty());
  PlayerTaskView* row = list->_rows.front().get();
  EXPECT_EQ(row->Task(), job);
  EXPECT_EQ(row->_name->text, "Ashwillow Tree");
  EXPECT_NE(row->_timeRemaining->text, "Done");

  // The running job's dialog counts down, then the sandbox finishes it and the dialog shows its yield.
  HudServices::Service<IWorkerDialogs>()->ShowCollectWorkerDialog(job);
  ASSERT_TRUE(Showing(Dialog()->_hired.get()));
  EXPECT_FALSE(Dialog()->_hired->_timeText->text.empty());
  ASSERT_TRUE(Run([&] { return Showing(Dialog()->_finished.get()); })) << Seen();
  EXPECT_NE(Dialog()->_finished->_yieldText->text.find("120"), std::string::npos)
      << Dialog()->_finished->_yieldText->text;
  ASSERT_TRUE(Run([&] { return row->_timeRemaining->text == "Done"; })) << row->_timeRemaining->text;
  Dialog()->_finished->Collect();
  ASSERT_TRUE(Run([&] { return BagCount(kWorkerLog) == logsBefore + 120 && Tasks()->PlayerTasks().empty(); }))
      << Seen();

  // Every free slot taken, by jobs that run for the rest of the test.
  WorkSettings longJobs;
  longJobs.JobTime = TimeSpan::FromSeconds(3600);
  servers.Game(0).SetWorkSettings(longJobs);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Hire(100)) << i;
  ASSERT_TRUE(Run([&] { return Tasks()->PlayerTasks().size() == 3; })) << Seen();
  // Sent anyway, the sandbox refuses it.
  auto extra = std::make_shared<ClientHiredWorkEntityPacket>();
  extra->TargetGuid = kWorkerTree;
  extra->ItemCount = 100;
  SendToServer(extra);
  ASSERT_TRUE(Run([&] { return Told("No work slots available"); })) << Seen();
  EXPECT_EQ(Tasks()->PlayerTasks().size(), 3u);

  // One job cancelled through its dialog: the slot is freed and nothing comes back.
  const std::int32_t logsNow = BagCount(kWorkerLog);
  std::shared_ptr<PlayerTask> cancelled = Tasks()->PlayerTasks().back();
  HudServices::Service<IWorkerDialogs>()->ShowCollectWorkerDialog(cancelled);
  ASSERT_TRUE(Showing(Dialog()->_hired.get()));
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *Dialog()->_hired->_cancelButton));
  PopupDialogView* confirm = nullptr;
  ASSERT_TRUE(Run([&] { return (confirm = ShownPopup<PopupDialogView>()) != nullptr; })) << Seen();
  EXPECT_EQ(confirm->_title->text, "Confirm Cancel");
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *confirm->_okButton));
  ASSERT_TRUE(Run([&] { return Tasks()->PlayerTasks().size() == 2; })) << Seen();
  EXPECT_EQ(BagCount(kWorkerLog), logsNow);
}

TEST_F(WorkersEndToEnd, AHiredWorkersJobIsSpedUpFromTheHudListUntilItsLogsAreCollected) {
  WorkSettings longJobs;
  longJobs.JobTime = TimeSpan::FromSeconds(3600);
  servers.Game(0).SetWorkSettings(longJobs);
  EnterWorld();
  InventorySlot gold, sand, tide;
  gold.ItemId = kWorkerGold;
  gold.ItemCount = 5000;
  sand.ItemId = kWorkerSandGlass;
  sand.ItemCount = 20;
  tide.ItemId = kWorkerTideGlass;
  tide.ItemCount = 3;
  servers.Game(0).GiveItems(Account().AccountId, {gold, sand, tide}, false);
  ASSERT_TRUE(Run([&] { return BagCount(kWorkerSandGlass) == 20 && BagCount(kWorkerTideGlass) == 3; })) << Seen();
  const std::int32_t logsBefore = BagCount(kWorkerLog);
  ASSERT_TRUE(Hire(120));
  ASSERT_TRUE(Run([&] { return Tasks()->PlayerTasks().size() == 1; })) << Seen();
  std::shared_ptr<PlayerTask> job = Tasks()->PlayerTasks().front();

  // The HUD's list counts the hour down on a clock, with the worker's skill and work object.
  auto* area = testing::InScene<QuickActionDisplayAreaUi>(e, "HUD");
  ASSERT_NE(area, nullptr);
  ASSERT_TRUE(vhtest::TapTab(e, *area->_tabGroup,
                             static_cast<int>(QuickActionDisplayAreaUi::QuickActionArea::Workers)));
  // The list takes the new job on its own frame.
  PlayerTaskHudView* row = nullptr;
  ASSERT_TRUE(Run([&] {
    auto* list = testing::InScene<PlayerTasksHudView>(e, "HUD");
    if (!list || !list->object().activeInHierarchy() || list->_rows.empty()) return false;
    row = dynamic_cast<PlayerTaskHudView*>(list->_rows.front().get());
    return row && row->Task() == job && row->Updating();
  })) << Seen();
  EXPECT_FALSE(row->_taskType->text.empty());
  EXPECT_EQ(row->_taskItem->text, "Ashwillow Tree");
  ASSERT_TRUE(Run([&] { return WorkerClockMinutes(row->_timeRemaining->text) >= 55; })) << row->_timeRemaining->text;

  // A tap on the row opens the running job's dialog; its speed-up offers the glasses, shortest first.
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *row->_button));
  ASSERT_TRUE(Run([&] { return Dialog() && Showing(Dialog()->_hired.get()); })) << Seen();
  WorkerDialogView* dialog = Dialog();
  EXPECT_EQ(dialog->_hired->Task(), job);
  EXPECT_EQ(dialog->_hired->_name->text, "Ashwillow Tree");
  EXPECT_FALSE(dialog->_hired->_recipeSlot->activeSelf());
  EXPECT_LT(dialog->_hired->_progressBar->fillAmount(), 0.1f);
  // The dialog closes and opens again on the job's speed-up.
  ASSERT_TRUE(vhtest::TapNamedWhenReachable(e, dialog->_hired->object(), "Speedup"));
  ASSERT_TRUE(Run([&] { return Dialog() && Showing(Dialog()->_speedup.get()); })) << Seen();
  dialog = Dialog();
  SpeedupWorkerDialogView* speedup = dialog->_speedup.get();
  ASSERT_TRUE(Showing(speedup));
  ASSERT_EQ(speedup->ShownStacks().size(), 2u);
  EXPECT_EQ(speedup->ShownStacks()[0]->ItemId, kWorkerSandGlass);
  EXPECT_EQ(speedup->_name->text, "Ashwillow Tree");
  EXPECT_FALSE(speedup->_recipeSlot->activeSelf());

  // Two ten-minute glasses: the server moves the end, the bar is animated to it and the HUD row follows.
  ASSERT_TRUE(vhtest::TapNamedWhenReachable(e, speedup->object(), "Increase"));
  ASSERT_EQ(speedup->Amount(), 2);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *speedup->_useButton));
  ASSERT_TRUE(Run([&] { return speedup->Applying(); })) << Seen();
  ASSERT_TRUE(Run([&] { return !speedup->Applying() && speedup->_useButton->interactable; })) << Seen();
  EXPECT_EQ(BagCount(kWorkerSandGlass), 18);
  job = Tasks()->PlayerTasks().front();
  EXPECT_NEAR((job->TaskEndTime - job->TaskStartTime).TotalMinutes(), 40, 0.5);
  EXPECT_NEAR((job->OriginalEndTime - job->TaskStartTime).TotalMinutes(), 60, 0.5);
  ASSERT_TRUE(Run([&] { return row->Task() == job && WorkerClockMinutes(row->_timeRemaining->text) <= 40; }))
      << row->_timeRemaining->text;
  EXPECT_TRUE(row->Updating());

  // A tide glass finishes it: the dialog shows the 120 logs, and they are collected into the bag.
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *speedup->_slotViews[1]->GetComponent<engine::Button>()));
  EXPECT_EQ(speedup->UpperBound(), 1);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *speedup->_useButton));
  ASSERT_TRUE(Run([&] { return Showing(dialog->_finished.get()); })) << Seen();
  EXPECT_NE(dialog->_finished->_yieldText->text.find("120"), std::string::npos) << dialog->_finished->_yieldText->text;
  EXPECT_EQ(BagCount(kWorkerTideGlass), 2);
  ASSERT_FALSE(dialog->_finished->_slotViews.empty());
  const auto& shownYield = dialog->_finished->_slotViews[0]->ItemSlot;
  ASSERT_NE(shownYield, nullptr);
  EXPECT_EQ(shownYield->GetItemId(), kWorkerLog);
  EXPECT_EQ(shownYield->GetItemCount(), 120);
  ASSERT_TRUE(Run([&] { return row->_timeRemaining->text == "Done"; })) << row->_timeRemaining->text;
  EXPECT_EQ(row->_progressBar->color, row->CompleteColor);
  EXPECT_FALSE(row->Updating());
  dialog->_finished->Collect();
  ASSERT_TRUE(Run([&] { return BagCount(kWorkerLog) == logsBefore + 120 && Tasks()->PlayerTasks().empty(); }))
      << Seen();
}

}  // namespace
}  // namespace varnhold
