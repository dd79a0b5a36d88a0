// The quest log over the real client and the sandbox servers on loopback, the servers running the pack's
// quests from the client's own export: the ferry ledger waiting for its reward is opened from the HUD
// tracker, collected with the log's button, and then read on the completed tab with the reward in the bag.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/sample_pack_world.h"
#include "engine/ui/widgets.h"
#include "hud/actions/screen_actions.h"
#include "hud/badges/local_badge_buttons.h"
#include "hud/minimap/map_view.h"
#include "hud/rewards/reward_cell.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/views/inventory_slot_view.h"
#include "quests/highlights/quest_helpers.h"
#include "quests/loaders/quest_pack_export.h"
#include "quests/player_quest_controller.h"
#include "quests/tracking/quest_manager.h"
#include "quests/ui/active_quest_view.h"
#include "quests/ui/quest_log_action_panel.h"
#include "quests/ui/quest_log_popup_view.h"
#include "quests/ui/quest_log_view.h"
#include "support/finger_tap.h"
#include "support/scene_lookup.h"
#include "support/tab_tap.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/tab_group.h"

namespace varnhold {
namespace {

constexpr std::int32_t kLogCredits = 5;
const Guid kLogLedgerBeforeCollect = Guid::Parse("1ed9e400-0000-4000-8000-000000000003");
const Guid kLogLanternHunt = Guid::Parse("1a17e400-0000-4000-8000-000000000004");

struct QuestLogExportInstalled {
  QuestLogExportInstalled() {
    vhtest::SandboxServers::QuestExport() = [](const std::filesystem::path& pack) {
      return ExportQuestPack(pack);
    };
  }
  ~QuestLogExportInstalled() { vhtest::SandboxServers::QuestExport() = nullptr; }
};

class QuestLogEndToEnd : private QuestLogExportInstalled, public SamplePackWorldTest {
 protected:
  QuestLogEndToEnd() : SamplePackWorldTest("device-quest-log", "Tamsin") {}

  PlayerQuestController* Quests() const {
    return Local() ? Local()->GetController<PlayerQuestController>() : nullptr;
  }
  std::shared_ptr<PlayerQuest> Held(const std::string& questId) const {
    auto* quests = Quests();
    return quests ? quests->GetProgressForQuest(questId) : nullptr;
  }
  std::int32_t BagCredits() const {
    auto* bag = Local() ? Local()->GetController<BagInventoryController>() : nullptr;
    const auto total = bag ? bag->GetAllItemsOfId(kLogCredits) : nullptr;
    return total ? total->ItemCount : 0;
  }
  QuestLogPopupView* Log() const {
    auto* popups = PopupManager::Instance();
    auto* log = popups ? popups->GetPopup<QuestLogPopupView>() : nullptr;
    return log && log->object().activeSelf() ? log : nullptr;
  }
  // The HUD's quest log button.
  // The quest shortcut a player has from the start (the second one shows once the tutorial is done); both
  // open the log.
  engine::Button* QuestsButton() {
    auto* badges = testing::InScene<LocalQuestButtonView>(e, "HUD");
    engine::SceneObject* button =
        badges && badges->NotificationIcon ? badges->NotificationIcon->parent() : nullptr;
    return button ? button->GetComponent<engine::Button>() : nullptr;
  }
  void GiveLedgerAtCollect() {
    SandboxAccount account = Account();
    SandboxQuestRecord ledger;
    ledger.QuestId = "quest.ferry_ledger";
    ledger.CurrentProgress = kLogLedgerBeforeCollect;
    account.Quests = {ledger};
    servers.Accounts()->Accounts().Update(account);
  }
  std::string ServerLines() {
    std::string seen;
    for (const auto& line : servers.Game(0).LogLines()) seen += "  server: " + line + "\n";
    return Seen() + seen;
  }
};

TEST_F(QuestLogEndToEnd, TheTrackerOpensTheLogWhoseCollectButtonRewardsAndCompletesTheLedger) {
  GiveLedgerAtCollect();
  EnterWorld(nullptr, [&] { return Held("quest.ferry_ledger") != nullptr; });
  ASSERT_TRUE(QuestHelpers::CanCollectReward(*Held("quest.ferry_ledger")));

  QuestManager::Instance()->SetTrackedQuestId("quest.ferry_ledger");
  ActiveQuestView* tracker = nullptr;
  ASSERT_TRUE(Run(
      [&] {
        tracker = testing::InScene<ActiveQuestView>(e, "HUD");
        return tracker && tracker->QuestView && tracker->QuestView->activeInHierarchy();
      },
      10))
      << Seen();
  // The tracker's panel is its button.
  engine::Button* panelButton = tracker->QuestView->GetComponentInChildren<engine::Button>(true);
  ASSERT_NE(panelButton, nullptr);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *panelButton));
  ASSERT_TRUE(Run([&] { return Log() != nullptr; }, 10)) << Seen();

  QuestLogView& list = *Log()->QuestLogView;
  EXPECT_EQ(Log()->CurrentTab(), QuestLogViewTab::Quests);
  EXPECT_EQ(list.SelectedQuestId, "quest.ferry_ledger");
  QuestLogActionPanelContentView& panel = *list.ActionPanel;
  EXPECT_EQ(panel.Title->text, "The Ford Lantern");
  QuestLogRewardView& rewards = *panel.RewardView;
  ASSERT_TRUE(rewards.CollectButton->object().activeInHierarchy());
  ASSERT_FALSE(rewards.RewardSlots().empty());
  EXPECT_EQ(rewards.RewardSlots()[0]->ItemId, kLogCredits);
  // The reward shows in the inventory's item cell with its count.
  auto* cell = rewards.SlotViews()[0]->object().GetComponent<InventorySlotView>();
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(cell->object().activeSelf());
  EXPECT_EQ(cell->ItemSlot, rewards.RewardSlots()[0]);
  ASSERT_TRUE(cell->ItemCount && cell->ItemCount->Text);
  EXPECT_TRUE(cell->ItemCount->object().activeSelf());
  EXPECT_EQ(cell->ItemCount->Text->text, "50");
  const std::int32_t before = BagCredits();

  ASSERT_TRUE(vhtest::TapWhenReachable(e, *rewards.CollectButton));
  ASSERT_TRUE(Run([&] { return Held("quest.ferry_ledger")->Complete; }, 10)) << ServerLines();
  ASSERT_TRUE(Run([&] { return BagCredits() == before + 50; }, 10)) << ServerLines();
  // The open log followed: the finished quest left the active tab.
  ASSERT_TRUE(Run(
      [&] {
        for (const auto& record : list.Records())
          if (record->QuestId == std::optional<std::string>("quest.ferry_ledger")) return false;
        return true;
      },
      10));

  ASSERT_TRUE(vhtest::TapTab(e, *list.TabGroup, static_cast<int>(QuestLogTab::Completed)));
  ASSERT_EQ(list.Records().size(), 1u);
  EXPECT_EQ(list.Records()[0]->QuestId, std::optional<std::string>("quest.ferry_ledger"));
  // The finished quest's row, tapped.
  engine::Selectable* row = nullptr;
  for (const auto& shown : list.QuestList->VisibleRows()) {
    auto* item = shown.object ? shown.object->GetComponent<QuestItemView>() : nullptr;
    if (item && item->QuestId == "quest.ferry_ledger") row = vhtest::ControlNamed(*shown.object, "Select");
  }
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *row));
  EXPECT_EQ(panel.CompletedSummary->text, "The ford is lit and the ledger whole.");
  EXPECT_FALSE(panel.ButtonContainer->activeSelf());
}

// The HUD's quest log button opens the log on the quests, where the only quest is chosen for the player.
TEST_F(QuestLogEndToEnd, TheHudButtonOpensTheLogOnTheOnlyQuest) {
  GiveLedgerAtCollect();
  EnterWorld(nullptr, [&] { return Held("quest.ferry_ledger") != nullptr; });
  QuestManager::Instance()->SetTrackedQuestId(std::nullopt);
  engine::Button* button = QuestsButton();
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *button));
  ASSERT_TRUE(Run([&] { return Log() != nullptr; }, 10)) << Seen();
  QuestLogView& list = *Log()->QuestLogView;
  EXPECT_TRUE(list.object().activeSelf());
  ASSERT_EQ(list.Records().size(), 1u);
  EXPECT_EQ(list.SelectedQuestId, "quest.ferry_ledger");
  EXPECT_TRUE(list.ActionPanel->object().activeSelf());
  EXPECT_TRUE(list.ActionPanel->RewardView->CollectButton->object().activeInHierarchy());
  // A tap outside the log closes it, and it stops following the quests.
  Log()->CheckAndClose(true);
  EXPECT_EQ(Log(), nullptr);
  EXPECT_TRUE(list.Records().empty());
}

// The lantern's wolf hunt has a target on the marsh: the log offers the map, which opens on it and takes
// the log away.
TEST_F(QuestLogEndToEnd, TheMapButtonOpensTheMapOnTheQuestsTarget) {
  SandboxAccount account = Account();
  SandboxQuestRecord lantern;
  lantern.QuestId = "quest.lantern";
  lantern.CurrentProgress = kLogLanternHunt;
  account.Quests = {lantern};
  servers.Accounts()->Accounts().Update(account);
  EnterWorld(nullptr, [&] { return Held("quest.lantern") != nullptr; });
  QuestManager::Instance()->SetTrackedQuestId(std::nullopt);
  ASSERT_NE(QuestsButton(), nullptr);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *QuestsButton()));
  ASSERT_TRUE(Run([&] { return Log() != nullptr; }, 10)) << Seen();
  QuestLogActionPanelContentView& panel = *Log()->QuestLogView->ActionPanel;
  EXPECT_EQ(panel.ShownQuestId(), "quest.lantern");
  ASSERT_TRUE(panel.MapViewButton->activeInHierarchy());
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *panel.MapViewButton->GetComponent<engine::Button>()));
  ASSERT_TRUE(Run(
      [&] {
        auto* screen = testing::InScene<MapView>(e, ScreenKeys::MapWindow);
        return screen && screen->IsShown() && Log() == nullptr;
      },
      20))
      << Seen();
}

}  // namespace
}  // namespace varnhold
