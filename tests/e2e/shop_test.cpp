// The shop end to end: the running client opens the shop on its mounts tab, collects the daily mount
// horn from the sandbox into the bag, and a second collection within the day is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "client/console_view.h"
#include "client/loading_game.h"
#include "client/sample_pack_client.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "inventory/bag_inventory_controller.h"
#include "meta/rewards/daily_mount_horn_view.h"
#include "meta/rewards/reward_manager.h"
#include "meta/shop/shop_screen_data.h"
#include "meta/shop/shop_window.h"
#include "shared/packets/info_types.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_manager.h"
#include "client/sample_pack_world.h"
#include "engine/platform/local_notifications.h"
#include "entities/players/skills_controller.h"
#include "hud/local/xp_bars.h"
#include "meta/notifications/notification_manager.h"
#include "support/scene_lookup.h"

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

  horn->_collectButton->onClick.Invoke();
  ASSERT_TRUE(Run([&] { return HornsInBag() == 1; })) << Seen();

  horn->_collectButton->onClick.Invoke();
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

}  // namespace
}  // namespace varnhold
