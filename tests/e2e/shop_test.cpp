// The shop end to end: the running client opens the shop on its mounts tab, collects the daily mount
// horn from the sandbox into the bag, and a second collection within the day is refused; a skin pack's
// Preview dresses a copy of the player in the pack's piece, and a content slot opens its item preview.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "client/console_view.h"
#include "client/loading_game.h"
#include "client/sample_pack_client.h"
#include "client/sample_pack_world.h"
#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "engine/platform/local_notifications.h"
#include "entities/appearance/player_slots.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "entities/players/skills_controller.h"
#include "hud/local/xp_bars.h"
#include "inventory/actionpanel/preview_window.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/controllers/inventory_extensions.h"
#include "inventory/equipmentscreen/wardrobe_action_panel_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "meta/notifications/notification_manager.h"
#include "meta/rewards/daily_mount_horn_view.h"
#include "meta/rewards/reward_manager.h"
#include "meta/shop/shop_screen_data.h"
#include "meta/shop/shop_window.h"
#include "shared/packets/info_types.h"
#include "support/finger_tap.h"
#include "support/scene_lookup.h"
#include "ui/framework/context_window.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

constexpr const char* kShopDevice = "device-shop";
constexpr std::int32_t kShopHornItem = 260;

class ShopEndToEnd : public SamplePackWorldTest {
 protected:
  ShopEndToEnd() : SamplePackWorldTest(kShopDevice, "Hale") {}

  std::int32_t HornsInBag() const {
    PlayerEntity* local = PlayerManager::Instance()->LocalPlayerEntity();
    auto* bag = local ? local->GetController<BagInventoryController>() : nullptr;
    const auto total = bag ? bag->GetAllItemsOfId(kShopHornItem) : nullptr;
    return total ? total->ItemCount : 0;
  }
  bool InfoShown(InfoTypes code) {
    return DumpUi(e).find(engine::StripRichText(InfoText(code))) != std::string::npos;
  }
};

TEST_F(ShopEndToEnd, TheMountsTabCollectsTheDailyHornOnceADay) {
  EnterWorld();
  ASSERT_NE(RewardManager::Instance(), nullptr);
  EXPECT_TRUE(RewardManager::Instance()->CanCollectDailyMountHorn());
  MenuManager::Instance()->ShowScreen(ScreenKeys::ShopWindow, std::make_shared<ShopScreenData>(ShopCategories::Mounts));
  ShopView* shop = nullptr;
  ASSERT_TRUE(Run([&] {
    shop = ShopWindow::Find(e);
    return shop && shop->IsShowing();
  })) << Seen();
  EXPECT_EQ(shop->SelectedCategory(), ShopCategories::Mounts);
  ASSERT_TRUE(shop->_dailyMountHornView->activeSelf());
  auto* horn = shop->_dailyMountHornView->GetComponent<DailyMountHornView>();
  ASSERT_NE(horn, nullptr);
  ASSERT_TRUE(horn->_collectButton->interactable);
  EXPECT_EQ(horn->_collectButtonText->text, DailyMountHornView::CollectNowText);
  // The mounts tab's badge follows the horn.
  bool mountsBadge = false;
  for (const auto& tab : shop->_categoryListView->_categoryItemViews) {
    if (tab->object().activeSelf() && tab->Category() == ShopCategories::Mounts)
      mountsBadge = tab->_notificationIcon->activeSelf();
  }
  EXPECT_TRUE(mountsBadge);

  ASSERT_TRUE(vhtest::TapWhenReachable(e, *horn->_collectButton));
  ASSERT_TRUE(Run([&] { return HornsInBag() == 1; })) << Seen();

  ASSERT_TRUE(vhtest::TapWhenReachable(e, *horn->_collectButton));
  ASSERT_TRUE(Run([&] { return InfoShown(InfoTypes::QuestRequirements); })) << Seen();
  EXPECT_EQ(HornsInBag(), 1);
}

// The HUD's training bars show the sample character's weapon skills; leaving the app with the day's horn
// still to collect and no task running schedules nothing, and coming back withdraws whatever was there.
TEST_F(ShopEndToEnd, TheHudShowsTheTrainingBarsAndLeavingWithNothingDueSchedulesNothing) {
  EnterWorld();
  auto* training = testing::InScene<TrainingXpBarsView>(e, "HUD");
  ASSERT_NE(training, nullptr);
  std::vector<XpBarView*> shown;
  ASSERT_TRUE(Run([&] {
    shown.clear();
    for (XpBarView* bar : training->_xpBarViews) {
      if (bar->object().activeInHierarchy() && bar->_localXpView->Bar->Initialized) shown.push_back(bar);
    }
    return !shown.empty();
  })) << Seen();
  auto* skills = Local()->GetController<SkillsController>();
  ASSERT_NE(skills, nullptr);
  for (XpBarView* bar : shown) {
    EXPECT_NE(bar->_localXpBarInfoView->_skillName->text, "");
    EXPECT_EQ(bar->_localXpView->Bar->CurrentTargetValue, skills->GetSkillXp(bar->_localXpView->CurrentSkillType()));
  }

  ASSERT_NE(NotificationManager::Instance(), nullptr);
  engine::LocalNotificationService& device = e.platform().localNotifications;
  ASSERT_NE(device.FindChannel(NotificationManager::ChannelId), nullptr);
  ASSERT_TRUE(RewardManager::Instance()->CanCollectDailyMountHorn());
  const int cancelled = device.cancelAllCount;
  EXPECT_GE(cancelled, 1) << "the spawn withdraws earlier notifications";
  e.platform().SetFocused(false);
  EXPECT_TRUE(device.ScheduledNotifications().empty());
  e.platform().SetFocused(true);
  EXPECT_EQ(device.cancelAllCount, cancelled + 1);
}

TEST_F(ShopEndToEnd, ASkinPacksPreviewShowsThePackOnThePlayersCopy) {
  constexpr std::int32_t kCrestSkin = 722;
  EnterWorld();
  MenuManager::Instance()->ShowScreen(ScreenKeys::ShopWindow,
                                      std::make_shared<ShopScreenData>(ShopCategories::Skins));
  ShopView* shop = nullptr;
  ASSERT_TRUE(Run([&] {
    shop = ShopWindow::Find(e);
    return shop && shop->IsShowing();
  })) << Seen();
  ASSERT_EQ(shop->SelectedCategory(), ShopCategories::Skins);
  ShopPackItemView* crest = nullptr;
  for (const auto& pack : shop->_shopPackItemListView->_shopPackItemViews)
    if (pack->object().activeSelf() && pack->Pack() && pack->Pack()->ShopPackData->PackName == "Heron Crest")
      crest = pack.get();
  ASSERT_NE(crest, nullptr);
  // The name in the pack's rarity colour, one cell for the pack's one piece, and the Preview button.
  EXPECT_EQ(engine::StripRichText(crest->PackName->text), "Heron Crest");
  EXPECT_EQ(crest->PackName->text.rfind("<color=#", 0), 0u);
  ASSERT_TRUE(crest->PreviewSkinButton->activeSelf());
  ASSERT_FALSE(crest->SlotsView->Cells().empty());
  ASSERT_TRUE(crest->SlotsView->Cells()[0]->object().activeSelf());

  // The cell opens the item preview with the piece.
  ASSERT_TRUE(
      vhtest::TapWhenReachable(e, *crest->SlotsView->Cells()[0]->object().GetComponent<engine::Button>()));
  ASSERT_TRUE(shop->_actionPanelView->object().activeSelf());
  ASSERT_NE(shop->_actionPanelView->item(), nullptr);
  EXPECT_EQ(shop->_actionPanelView->item()->ServerId(), kCrestSkin);

  // Preview: the copy of the player wears the crest at its location, in the model of the player's class.
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *crest->PreviewSkinButton->GetComponent<engine::Button>()));
  ASSERT_TRUE(shop->_previewSkinPanelView->object().activeSelf());
  auto* panel = shop->_previewSkinPanelView->object().GetComponentInChildren<WardrobeActionPanelView>(true);
  ASSERT_NE(panel, nullptr);
  auto skin =
      std::dynamic_pointer_cast<Item>(ItemDefinitionManager::Instance()->GetItemDefinition(kCrestSkin));
  ASSERT_NE(skin, nullptr);
  const auto location = GetBodyMeshSlotLocationValue(*skin);
  ASSERT_TRUE(location.has_value());
  const std::string model =
      skin->GetTemplatePath(static_cast<GenderType>(Local()->CharacterData()->ClassType));
  ASSERT_FALSE(model.empty());
  const auto dressed = [&] {
    std::string shown;
    for (const auto& [where, path] : panel->PreviewPlayerSlots->Overrides())
      shown += " " + std::to_string(static_cast<int>(where)) + "=" + path;
    return shown;
  };
  ASSERT_TRUE(Run([&] {
    const auto overrides = panel->PreviewPlayerSlots->Overrides();
    const auto at = overrides.find(*location);
    return at != overrides.end() && at->second == model;
  })) << "wanted "
      << static_cast<int>(*location) << "=" << model << "; dressed:" << dressed();
  // The player's own body is not dressed in it.
  const auto* ownSlots = Local()->Body()->GetComponentInChildren<PlayerSlots>(true);
  ASSERT_NE(ownSlots, nullptr);
  const auto ownOverrides = ownSlots->Overrides();
  const auto own = ownOverrides.find(*location);
  EXPECT_TRUE(own == ownOverrides.end() || own->second != model);
}

}  // namespace
}  // namespace varnhold
