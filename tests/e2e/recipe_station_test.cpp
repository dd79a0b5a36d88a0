// Crafting end to end: the real client against the sandbox servers on loopback. The player opens the
// smokehouse hearth's window, sees the recipes it can cook, crafts twice through the amount dialog, follows
// the jobs in the manage tab, collects the smoked eels, cancels a job, and with every slot taken is offered
// membership instead of a request, and refused when the request is sent anyway.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "client/sample_pack_world.h"
#include "core/definitions/item.h"
#include "entities/network/send_to_server.h"
#include "entities/statics/static_entity.h"
#include "entities/statics/static_entity_kinds.h"
#include "entities/statics/static_entity_manager.h"
#include "hud/actions/popup_actions.h"
#include "inventory/actionpanel/action_panel_view.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/controllers/inventory_extensions.h"
#include "inventory/player_tasks_controller.h"
#include "inventory/recipes/recipe_action_panel_content_view.h"
#include "inventory/recipes/recipe_entity_screen_view.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "inventory/views/item_amount_dialog_view.h"
#include "inventory/workers/player_tasks_view.h"
#include "inventory/workers/worker_dialog_view.h"
#include "inventory/workers/workers_popup_view.h"
#include "meta/shop/store_membership_offer_popup_view.h"
#include "shared/packets/client/work_packets.h"
#include "support/finger_tap.h"
#include "support/scene_lookup.h"
#include "support/tab_tap.h"
#include "ui/framework/popup_dialog_view.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/tab_group.h"

namespace varnhold {
namespace {

const Guid kStationHearth = *Guid::TryParse("11111111-2222-4333-8444-55555555550e");
constexpr std::int32_t kStationEelRecipe = 742;
constexpr std::int32_t kStationTonicRecipe = 170;
constexpr std::int32_t kStationEel = 114;
constexpr std::int32_t kStationLog = 113;
constexpr std::int32_t kStationSmokedEel = 141;
constexpr std::int32_t kStationSandGlass = 740;
constexpr std::int32_t kStationTideGlass = 741;

class RecipeStationEndToEnd : public SamplePackWorldTest {
 protected:
  RecipeStationEndToEnd() : SamplePackWorldTest("device-recipes", "Oskar") {}
  void PrepareAccount() override {
    WorkSettings settings;
    settings.JobTime = TimeSpan::FromSeconds(2);
    servers.Game(0).SetWorkSettings(settings);
  }

  PlayerTasksController* Tasks() const { return Local()->GetController<PlayerTasksController>(); }
  static bool Showing(const engine::Component* view) { return view && view->object().activeInHierarchy(); }
  static bool Showing(const engine::SceneObject* object) { return object && object->activeInHierarchy(); }
  bool Told(const std::string& text) {
    const auto& queued = PopupManager::Instance()->InfoMessages();
    return Has(text) || std::any_of(queued.begin(), queued.end(),
                                    [&](const std::string& m) { return m.find(text) != std::string::npos; });
  }
  RecipeEntityScreenView* Screen() { return RecipeEntityScreenView::Find(e); }
  RecipesContentPanelView* Recipes() { return Screen() ? Screen()->_recipesPanel.get() : nullptr; }

  // The hearth's window, through its interaction: walked into reach, then opened.
  ::testing::AssertionResult Open() {
    auto* controller = StaticBodyPart<RecipeEntityController>(kStationHearth);
    if (!controller) return ::testing::AssertionFailure() << "no hearth" << Seen();
    controller->InteractWithEntity();
    if (!Run([&] { return Screen() && Screen()->IsShown() && Showing(Recipes()); }))
      return ::testing::AssertionFailure() << "no recipe window" << Seen();
    return ::testing::AssertionSuccess();
  }
  // The recipe's cell selected, its create button pressed, the amount raised to crafts and OK.
  ::testing::AssertionResult Craft(std::int32_t crafts, std::int32_t expectedBound) {
    RecipesContentPanelView* panel = Recipes();
    InventorySlotView* cell = panel->_slots->FindView(kStationEelRecipe);
    if (!cell) return ::testing::AssertionFailure() << "no smoked-eel recipe listed";
    if (!SamplePackClient::CloseMessage(e)) return ::testing::AssertionFailure() << "the message box stays";
    if (panel->_slots->selected() != cell) {
      if (auto tapped = vhtest::TapWhenReachable(e, *cell->GetComponent<engine::Button>()); !tapped)
        return tapped;
    }
    if (!panel->_createButton->interactable) return ::testing::AssertionFailure() << "create disabled";
    if (auto tapped = vhtest::TapWhenReachable(e, *panel->_createButton); !tapped) return tapped;
    ItemAmountDialogView* amount = nullptr;
    if (!Run([&] { return (amount = ShownPopup<ItemAmountDialogView>()) != nullptr; }))
      return ::testing::AssertionFailure() << "no amount dialog" << Seen();
    if (amount->maxAmount() != expectedBound) return ::testing::AssertionFailure() << "bound " << amount->maxAmount();
    while (amount->currentValue() < crafts) {
      if (auto tapped = vhtest::TapNamedWhenReachable(e, amount->object(), "Increase"); !tapped)
        return tapped;
    }
    if (auto tapped = vhtest::TapWhenReachable(e, *amount->_okButton); !tapped) return tapped;
    return ::testing::AssertionSuccess();
  }
};

TEST_F(RecipeStationEndToEnd, CraftsAreStartedFollowedCollectedAndCancelledAndAFullListIsRefused) {
  EnterWorld();
  InventorySlot eels, logs;
  eels.ItemId = kStationEel;
  eels.ItemCount = 10;
  logs.ItemId = kStationLog;
  logs.ItemCount = 12;
  const std::int32_t eelsBefore = BagCount(kStationEel), logsBefore = BagCount(kStationLog);
  const std::int32_t smokedBefore = BagCount(kStationSmokedEel);
  servers.Game(0).GiveItems(Account().AccountId, {eels, logs}, false);
  ASSERT_TRUE(Run([&] { return BagCount(kStationEel) == eelsBefore + 10 && BagCount(kStationLog) == logsBefore + 12; }))
      << Seen();

  // The window names the hearth and opens on what can be cooked now: the smoked eel, not the tonic.
  ASSERT_TRUE(Open());
  EXPECT_EQ(Screen()->_header->text, "Smokehouse Hearth");
  RecipesContentPanelView* panel = Recipes();
  EXPECT_EQ(panel->StationGuid(), kStationHearth);
  EXPECT_EQ(panel->Recipes().size(), 2u);
  EXPECT_EQ(panel->DefaultFilter(), std::vector<ItemTypes>{ItemTypes::None});
  ASSERT_EQ(panel->Listed().size(), 1u);
  EXPECT_EQ(panel->Listed().front()->ItemId, kStationEelRecipe);
  EXPECT_EQ(panel->_slots->FindView(kStationTonicRecipe), nullptr);

  // Selected: the recipe's panel shows three eels a craft and the button cooks.
  panel->_slots->FindView(kStationEelRecipe)->SetSelected(false);
  auto* content = dynamic_cast<RecipeActionPanelContentView*>(panel->_actionPanel->ActionContent.get());
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->ItemName->text, "Recipe: Smoked Eel<color=#00FFFFFF> x3</color>");
  EXPECT_EQ(panel->_createButtonText->text, "COOK");

  // Two crafts: twelve logs (two a craft) and ten eels pay for five.
  const std::int32_t eelsHeld = BagCount(kStationEel), logsHeld = BagCount(kStationLog);
  ASSERT_TRUE(Craft(2, std::min({10, eelsHeld, logsHeld / 2})));
  ASSERT_TRUE(Run([&] { return Tasks()->PlayerTasks().size() == 1; })) << Seen();
  const std::shared_ptr<PlayerTask> first = Tasks()->PlayerTasks().front();
  EXPECT_EQ(first->RecipeItemId, kStationEelRecipe);
  EXPECT_EQ(first->WorkStaticObjectId, 2012);
  // The overlay shown while the request was out goes with the started job's notice.
  ASSERT_TRUE(Run([&] { return !PopupManager::Instance()->IsLoadingShown(); })) << Seen();
  ASSERT_TRUE(Run([&] { return BagCount(kStationEel) == eelsHeld - 2 && BagCount(kStationLog) == logsHeld - 4; }))
      << Seen();

  // Finished while the recipes are shown, the job lights the manage tab; opening the tab puts it out.
  ASSERT_TRUE(Run([&] { return Tasks()->PlayerTasks().front()->IsCompleted(); })) << Seen();
  ASSERT_TRUE(Run([&] { return panel->_manageTabAlert->activeSelf(); })) << Seen();

  // The manage tab lists the job at the hearth, and it is collected.
  ASSERT_TRUE(vhtest::TapTab(e, *Screen()->_tabGroup, static_cast<int>(RecipesContentPanelType::Manage)));
  EXPECT_FALSE(panel->_manageTabAlert->activeSelf());
  EXPECT_FALSE(Tasks()->PlayerTasks().front()->DisplayAlert);
  ManageRecipeWorkersContentPanelView* manage = Screen()->_managePanel.get();
  ASSERT_TRUE(Showing(manage));
  EXPECT_FALSE(Showing(panel));
  PlayerTaskView* row = manage->_tasks->_rows.front().get();
  ASSERT_TRUE(Run([&] { return row->Task() == Tasks()->PlayerTasks().front(); })) << Seen();
  EXPECT_EQ(row->_name->text, "Smokehouse Hearth");
  EXPECT_FALSE(Showing(manage->_banner->_banner.get()));
  ASSERT_TRUE(Run([&] { return row->_timeRemaining->text == "Done"; })) << row->_timeRemaining->text;
  WorkerDialogHelpers::ShowCollectDialog(Tasks()->PlayerTasks().front());
  WorkerDialogView* dialog = ShownPopup<WorkerDialogView>();
  ASSERT_TRUE(dialog && Showing(dialog->_finished.get())) << Seen();
  dialog->_finished->Collect();
  ASSERT_TRUE(Run([&] { return BagCount(kStationSmokedEel) == smokedBefore + 6 && Tasks()->PlayerTasks().empty(); }))
      << Seen();
  ASSERT_TRUE(Run([&] { return Showing(manage->_banner->_banner.get()); }));

  // Long crafts from here on: the second craft, then every free slot taken.
  WorkSettings longJobs;
  longJobs.JobTime = TimeSpan::FromSeconds(3600);
  servers.Game(0).SetWorkSettings(longJobs);
  ASSERT_TRUE(vhtest::TapTab(e, *Screen()->_tabGroup, static_cast<int>(RecipesContentPanelType::Recipes)));
  ASSERT_TRUE(Showing(Recipes()));
  for (std::size_t i = 1; i <= 3; ++i) {
    const std::int32_t held = std::min(BagCount(kStationEel), BagCount(kStationLog) / 2);
    ASSERT_TRUE(Craft(1, std::min(10, held))) << i;
    ASSERT_TRUE(Run([&] { return Tasks()->PlayerTasks().size() == i; })) << i << Seen();
  }

  // With every slot taken the player is offered membership and nothing is sent.
  const std::int32_t logsNow = BagCount(kStationLog);
  panel->TryHireWorker(*std::dynamic_pointer_cast<RecipeItem>(
                           InventorySlotExtensions::GetItemDefinition(*panel->Recipes().back())),
                       1);
  ASSERT_TRUE(Run([&] { return ShownPopup<StoreMembershipOfferPopupView>() != nullptr; })) << Seen();
  ShownPopup<StoreMembershipOfferPopupView>()->Close();
  // Sent anyway, the sandbox refuses it.
  auto extra = std::make_shared<ClientRecipeWorkEntityPacket>();
  extra->TargetGuid = kStationHearth;
  auto recipe = std::make_shared<InventorySlot>();
  recipe->ItemId = kStationEelRecipe;
  recipe->ItemCount = 1;
  extra->RecipeItem.Set(recipe);
  SendToServer(extra);
  ASSERT_TRUE(Run([&] { return Told("No work slots available"); })) << Seen();
  EXPECT_EQ(Tasks()->PlayerTasks().size(), 3u);
  EXPECT_EQ(BagCount(kStationLog), logsNow);

  // One craft cancelled with its row's button in the manage tab: the slot is freed and nothing comes back.
  ASSERT_TRUE(vhtest::TapTab(e, *Screen()->_tabGroup, static_cast<int>(RecipesContentPanelType::Manage)));
  ASSERT_TRUE(Run([&] { return manage->_tasks->_rows[2]->Task() != nullptr; })) << Seen();
  auto* last = dynamic_cast<PlayerTaskRecipeManageView*>(manage->_tasks->_rows[2].get());
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(last->_cancelButton->object().activeSelf());
  EXPECT_FALSE(last->_collectButton->object().activeSelf());
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *last->_cancelButton));
  PopupDialogView* confirm = nullptr;
  ASSERT_TRUE(Run([&] { return (confirm = ShownPopup<PopupDialogView>()) != nullptr; })) << Seen();
  EXPECT_EQ(confirm->_title->text, "Confirm Cancel");
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *confirm->_okButton));
  ASSERT_TRUE(Run([&] { return Tasks()->PlayerTasks().size() == 2; })) << Seen();
  EXPECT_EQ(BagCount(kStationLog), logsNow);

  // Sped up from the station with a tide glass, the job finishes and the popup closes; its row collects.
  InventorySlot tide;
  tide.ItemId = kStationTideGlass;
  tide.ItemCount = 1;
  servers.Game(0).GiveItems(Account().AccountId, {tide}, false);
  ASSERT_TRUE(Run([&] { return BagCount(kStationTideGlass) == 1; })) << Seen();
  auto* firstRow = dynamic_cast<PlayerTaskRecipeManageView*>(manage->_tasks->_rows[0].get());
  ASSERT_TRUE(firstRow && firstRow->Task());
  const PlayerTaskSlotType spedSlot = firstRow->Task()->SlotType;
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *firstRow->_speedupButton));
  WorkerDialogView* popup = ShownPopup<WorkerDialogView>();
  ASSERT_TRUE(popup && Showing(popup->_speedup.get())) << Seen();
  ASSERT_EQ(popup->_speedup->ShownStacks().size(), 1u);
  EXPECT_EQ(popup->_speedup->UpperBound(), 1);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *popup->_speedup->_useButton));
  ASSERT_TRUE(Run([&] { return ShownPopup<WorkerDialogView>() == nullptr; })) << Seen();
  ASSERT_TRUE(Run([&] {
    auto done = LocalPlayerTaskOf(spedSlot);
    return done && done->IsCompleted() && manage->_tasks->_rows[0]->Task() == done;
  })) << Seen();
  EXPECT_TRUE(firstRow->_collectButton->object().activeSelf());
  const std::int32_t smokedNow = BagCount(kStationSmokedEel);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *firstRow->_collectButton));
  ASSERT_TRUE(Run([&] { return BagCount(kStationSmokedEel) == smokedNow + 3 && Tasks()->PlayerTasks().size() == 1; }))
      << Seen();
}

TEST_F(RecipeStationEndToEnd, ACraftIsSpedUpWithItemsUntilItsYieldShows) {
  WorkSettings longJobs;
  longJobs.JobTime = TimeSpan::FromSeconds(3600);
  servers.Game(0).SetWorkSettings(longJobs);
  EnterWorld();
  InventorySlot eels, logs, sand, tide;
  eels.ItemId = kStationEel;
  eels.ItemCount = 4;
  logs.ItemId = kStationLog;
  logs.ItemCount = 8;
  sand.ItemId = kStationSandGlass;
  sand.ItemCount = 20;
  tide.ItemId = kStationTideGlass;
  tide.ItemCount = 3;
  servers.Game(0).GiveItems(Account().AccountId, {eels, logs, tide, sand}, false);
  ASSERT_TRUE(Run([&] { return BagCount(kStationTideGlass) == 3 && BagCount(kStationSandGlass) == 20; })) << Seen();
  ASSERT_TRUE(Open());
  ASSERT_TRUE(Craft(1, std::min({10, BagCount(kStationEel), BagCount(kStationLog) / 2})));
  ASSERT_TRUE(Run([&] { return Tasks()->PlayerTasks().size() == 1; })) << Seen();
  std::shared_ptr<PlayerTask> job = Tasks()->PlayerTasks().front();

  // The HUD's own list counts the craft down, with the free slots' faces after it.
  auto* hudList = testing::InScene<PlayerTasksHudView>(e, "HUD");
  ASSERT_NE(hudList, nullptr);
  hudList->UpdateTaskViews();
  EXPECT_EQ(hudList->_rows.front()->Task(), job);
  EXPECT_EQ(hudList->_rows[1]->State(), PlayerTaskView::ViewState::Unused);

  // The HUD's workers button: the popup lists the job, one of three slots used, and offers more slots.
  auto* workersButton = testing::InScene<OpenWorkersPopup>(e, "HUD");
  ASSERT_NE(workersButton, nullptr);
  workersButton->Run();
  WorkersPopupView* workers = nullptr;
  ASSERT_TRUE(Run([&] { return (workers = ShownPopup<WorkersPopupView>()) != nullptr; })) << Seen();
  EXPECT_EQ(workers->_slotsText->text, "1/3");
  EXPECT_TRUE(workers->_goToStoreButton->activeSelf());
  EXPECT_FALSE(Showing(workers->_banner->_banner.get()));
  ASSERT_TRUE(Run([&] { return workers->_tasks->_rows.front()->Task() == job; })) << Seen();
  EXPECT_EQ(workers->_tasks->_rows.front()->_name->text, "Smokehouse Hearth");
  // A craft names its recipe and yield; before it has yielded anything it shows no item icon.
  EXPECT_EQ(workers->_tasks->_rows.front()->_taskItem->text, "Recipe: Smoked Eel <color=#00ff00ff>x3</color>");
  EXPECT_FALSE(workers->_tasks->_rows.front()->_itemIcon->object().activeSelf());
  // The free slots: two more for everyone, the last three for members only; a free face's tap does nothing.
  EXPECT_EQ(workers->_tasks->_rows[1]->State(), PlayerTaskView::ViewState::Unused);
  EXPECT_EQ(workers->_tasks->_rows[2]->State(), PlayerTaskView::ViewState::Unused);
  EXPECT_EQ(workers->_tasks->_rows[3]->State(), PlayerTaskView::ViewState::Locked);
  EXPECT_EQ(workers->_tasks->_rows[5]->State(), PlayerTaskView::ViewState::Locked);
  EXPECT_TRUE(Showing(workers->_tasks->_rows[5]->_lockedSlot.get()));
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *workers->_tasks->_rows[1]->_button));
  EXPECT_EQ(ShownPopup<WorkerDialogView>(), nullptr);
  workers->Close();

  // The running job's dialog, then its speed-up: the ten-minute glasses first, at most what reaches the end.
  WorkerDialogHelpers::ShowCollectDialog(job);
  WorkerDialogView* dialog = ShownPopup<WorkerDialogView>();
  ASSERT_TRUE(dialog && Showing(dialog->_hired.get())) << Seen();
  // The dialog closes and opens again on the job's speed-up.
  ASSERT_TRUE(vhtest::TapNamedWhenReachable(e, dialog->_hired->object(), "Speedup"));
  ASSERT_TRUE(Run([&] {
    dialog = ShownPopup<WorkerDialogView>();
    return dialog && Showing(dialog->_speedup.get());
  })) << Seen();
  SpeedupWorkerDialogView* speedup = dialog->_speedup.get();
  ASSERT_TRUE(Showing(speedup));
  // A craft's header: the recipe beside the station.
  EXPECT_TRUE(speedup->_recipeSlot->activeSelf());
  ASSERT_EQ(speedup->ShownStacks().size(), 2u);
  EXPECT_EQ(speedup->ShownStacks()[0]->ItemId, kStationSandGlass);
  EXPECT_EQ(speedup->ShownStacks()[1]->ItemId, kStationTideGlass);
  EXPECT_EQ(speedup->Amount(), 1);
  // An hour at ten minutes a glass (seven while the client's estimate of the server's clock trails it).
  EXPECT_GE(speedup->UpperBound(), 6);
  EXPECT_LE(speedup->UpperBound(), 7);
  EXPECT_TRUE(speedup->_useButton->interactable);

  // Two glasses: twenty minutes off; the bar is animated to the server's record.
  ASSERT_TRUE(vhtest::TapNamedWhenReachable(e, speedup->object(), "Increase"));
  EXPECT_EQ(speedup->Amount(), 2);
  // The preview, refreshed each frame: twenty of the hour's minutes ahead of the bar.
  ASSERT_TRUE(Run([&] { return speedup->_previewBar->fillAmount() > 0.3f; })) << speedup->_previewBar->fillAmount();
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *speedup->_useButton));
  EXPECT_FALSE(speedup->_useButton->interactable);
  ASSERT_TRUE(Run([&] { return speedup->Applying(); })) << Seen();
  EXPECT_FLOAT_EQ(speedup->ProgressAnimation().Duration(), 2.f);
  ASSERT_TRUE(Run([&] { return !speedup->Applying() && speedup->_useButton->interactable; })) << Seen();
  EXPECT_EQ(BagCount(kStationSandGlass), 18);
  job = Tasks()->PlayerTasks().front();
  EXPECT_NEAR((job->TaskEndTime - job->TaskStartTime).TotalMinutes(), 40, 0.5);
  EXPECT_GT(speedup->_progressBar->fillAmount(), 0.3f);
  EXPECT_GE(speedup->UpperBound(), 4);
  EXPECT_LE(speedup->UpperBound(), 5);

  // A tide glass finishes it: the dialog shows the smoked eels to collect.
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *speedup->_slotViews[1]->GetComponent<engine::Button>()));
  EXPECT_EQ(speedup->UpperBound(), 1);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *speedup->_useButton));
  ASSERT_TRUE(Run([&] { return Showing(dialog->_finished.get()); })) << Seen();
  EXPECT_NE(dialog->_finished->_yieldText->text.find("3"), std::string::npos) << dialog->_finished->_yieldText->text;
  EXPECT_EQ(BagCount(kStationTideGlass), 2);
  const std::int32_t smoked = BagCount(kStationSmokedEel);
  dialog->_finished->Collect();
  ASSERT_TRUE(Run([&] { return BagCount(kStationSmokedEel) == smoked + 3 && Tasks()->PlayerTasks().empty(); }))
      << Seen();
}

}  // namespace
}  // namespace varnhold
