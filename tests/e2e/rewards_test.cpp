// The new player's reward end to end: a player whose bag holds the welcome chest is offered it when the
// world is entered; the popup's button opens the chest on the sandbox, its credits arrive, and with the
// chest gone the offer stops coming back.
#include <gtest/gtest.h>

#include <string>

#include "client/sample_pack_client.h"
#include "client/sample_pack_world.h"
#include "engine/ui/widgets.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "inventory/bag_inventory_controller.h"
#include "meta/rewards/collect_reward_popup_view.h"
#include "meta/rewards/reward_manager.h"
#include "support/finger_tap.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

constexpr const char* kWelcomeDevice = "device-welcome";
constexpr std::int32_t kWelcomeCredits = 5;

class NewPlayerRewardEndToEnd : public SamplePackWorldTest {
 protected:
  NewPlayerRewardEndToEnd() : SamplePackWorldTest(kWelcomeDevice, "Wren") {}

  void PrepareAccount() override {
    SandboxAccount account = *servers.Accounts()->Accounts().FindByLogin(AuthType::Device, kWelcomeDevice);
    account.StarterBagDue = false;
    InventorySlot chest;
    chest.ItemId = RewardManager::TutorialChestId;
    chest.ItemCount = 1;
    chest.SlotId = 1;
    account.Bag = {chest};
    servers.Accounts()->Accounts().Update(account);
  }

  std::int32_t InBag(std::int32_t itemId) const {
    PlayerEntity* local = PlayerManager::LocalPlayer();
    auto* bag = local ? local->GetController<BagInventoryController>() : nullptr;
    const auto total = bag ? bag->GetAllItemsOfId(itemId) : nullptr;
    return total ? total->ItemCount : 0;
  }
  bool Offered() const {
    PopupManager* popups = PopupManager::Instance();
    return popups && popups->IsShowingPopup<CollectRewardPopupView>();
  }
};

TEST_F(NewPlayerRewardEndToEnd, TheWelcomeChestIsOfferedUntilItsButtonOpensIt) {
  EnterWorld();
  ASSERT_TRUE(Run([&] { return Offered(); })) << Seen();
  ASSERT_EQ(InBag(RewardManager::TutorialChestId), 1);
  auto* popup = PopupManager::Instance()->GetPopup<CollectRewardPopupView>();
  ASSERT_NE(popup, nullptr);
  // Closing every popup leaves it up; only its button takes it away.
  PopupManager::Instance()->CloseAllPopups();
  EXPECT_TRUE(popup->object().activeSelf());
  engine::Button* collect = nullptr;
  for (engine::Button* button : popup->object().GetComponentsInChildren<engine::Button>(true)) {
    if (button->object().name == "CollectButton") collect = button;
  }
  ASSERT_NE(collect, nullptr);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *collect));
  EXPECT_FALSE(popup->object().activeSelf());
  ASSERT_TRUE(Run([&] { return InBag(RewardManager::TutorialChestId) == 0 && InBag(kWelcomeCredits) == 25; }))
      << Seen();
  // The bag changed while the offer was down: with the chest gone it does not come back.
  EXPECT_TRUE(Run([&] { return !RewardManager::Instance()->NewPlayerRewardPending(); }));
  EXPECT_FALSE(Offered());
}

}  // namespace
}  // namespace varnhold
