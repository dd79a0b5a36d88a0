// The wardrobe end to end: the HUD's wardrobe button opens it over the running client with the skins the
// sandbox says the player owns; a skin applied to the worn sabre comes back as a bag update and the
// avatar is drawn with it; a skin the player does not own is refused with its info. The appearance
// screen's preview wears the worn pieces too.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/sample_pack_world.h"
#include "core/events/packet_action.h"
#include "core/events/packet_observer.h"
#include "engine/ui/widgets.h"
#include "entities/appearance/player_slots.h"
#include "hud/actions/screen_actions.h"
#include "hud/appearance/change_avatar_view.h"
#include "hud/appearance/change_avatar_window.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/equipment_inventory_controller.h"
#include "inventory/equipmentscreen/wardrobe_action_panel_view.h"
#include "inventory/equipmentscreen/wardrobe_view.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "meta/collections/collections_controllers.h"
#include "shared/packets/info_types.h"
#include "shared/packets/server/info_packets.h"
#include "shared/packets/skinned_slot.h"
#include "support/finger_tap.h"
#include "support/scene_lookup.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

// Two tests share an account with a sabre and a mirror in the bag and three owned skins. Both
// equip the sabre and wait for that to show. One then applies a skin in the wardrobe, follows it
// from the bag stack to the part in the avatar's hand, and sends an unowned skin straight through
// the bag controller. The other opens the appearance screen and reads the preview's own slots, not
// the avatar's.
constexpr const char* kRobeDevice = "device-wardrobe";
// The sample pack's Fenwarden Sabre, its owned-skin items, and one skin the player never gets.
constexpr std::int32_t kRobeSabre = 482, kRobeSwordSkin = 720, kRobeBowSkin = 721, kRobeHelmSkin = 722,
                       kRobeFadedSkin = 723, kRobeMirror = 201;

class WardrobeEndToEnd : public SamplePackWorldTest {
 protected:
  WardrobeEndToEnd() : SamplePackWorldTest(kRobeDevice, "Tamsin") {}

  // Edits a copy of the account, so nothing takes effect until Update writes it back. The slot
  // ids, 1 for the sabre and 2 for the mirror, are the ones the tests pass to GetItem.
  void PrepareAccount() override {
    SandboxAccount account = Account();
    account.StarterBagDue = false;
    InventorySlot sabre;
    sabre.ItemId = kRobeSabre;
    sabre.ItemCount = 1;
    sabre.SlotId = 1;
    sabre.Durability = 140;
    InventorySlot mirror;
    mirror.ItemId = kRobeMirror;
    mirror.ItemCount = 1;
    mirror.SlotId = 2;
    account.Bag = {sabre, mirror};
    servers.Accounts()->Accounts().Update(account);
    // Grants 720, 722 and 723; 721 is held back so that the refusal below has a skin this player
    // does not own.
    servers.Social().GrantSkins(account.PlayerGuid, {kRobeSwordSkin, kRobeHelmSkin, kRobeFadedSkin});
  }
  // Bag() and Worn() use Local() unchecked, so call them after the world has been entered and
  // while the player exists.
  BagInventoryController* Bag() const { return Local()->GetController<BagInventoryController>(); }
  EquipmentInventoryController* Worn() const { return Local()->GetController<EquipmentInventoryController>(); }
  // Gives the part in the avatar's right hand, or an empty string when there is no body, no slots
  // or nothing held, or while a bake is running. Waiting for a part name therefore also waits for
  // the bake to end.
  std::string InRightHand() const {
    auto* slots = Local()->Body() ? Local()->Body()->GetComponent<PlayerSlots>() : nullptr;
    if (!slots || slots->IsRunningBake) return "";
    const auto parts = slots->AttachedParts();
    auto it = parts.find(BodyPartLocation::RightHand);
    return it == parts.end() ? "" : it->second;
  }
};

TEST_F(WardrobeEndToEnd, OwnedSkinsComeFromTheServerAndAnAppliedSkinRedrawsTheAvatar) {
  EnterWorld();
  auto sabre = Bag()->GetItem(kRobeSabre, 1, false);
  ASSERT_NE(sabre, nullptr);
  Bag()->EquipItem(sabre, false);
  // The worn state, the end of the loading pop-up, the finished avatar and the three granted skins
  // may come on different frames. Opening the wardrobe earlier could show an incomplete list.
  ASSERT_TRUE(Run([&] {
    return Worn()->IsEquipped(*sabre) && !PopupManager::Instance()->IsLoadingShown() &&
           InRightHand() == "ReedcutterBlade" && Local()->GetController<SkinController>()->Skins().size() == 3;
  })) << Seen();

  auto* open = testing::InScene<OpenWardrobe>(e, "HUD");
  ASSERT_NE(open, nullptr);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *open->object().GetComponent<engine::Button>()));
  WardrobeView* view = nullptr;
  ASSERT_TRUE(Run([&] {
    view = WardrobeWindow::Find(e);
    return view && view->IsShown();
  })) << Seen();
  std::vector<std::int32_t> owned;
  // Kept in the order shown, so the comparison checks the sorting too: 720, 723, 722 is not the
  // order of the ids.
  for (const auto& entry : view->skinSlots()) owned.push_back(entry->GetItemId());
  // By name: the ember blade, the faded pattern, the heron crest.
  EXPECT_EQ(owned, (std::vector<std::int32_t>{kRobeSwordSkin, kRobeFadedSkin, kRobeHelmSkin}));

  view->OnFilterItems({ItemTypes::MainHand});
  InventorySlotView* cell = view->_inventorySlotsView->FindView(kRobeSwordSkin);
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(cell->selectable());
  // Despite its false argument this picks the cell: the apply button is expected to be usable
  // right after it.
  cell->SetSelected(false);
  ASSERT_TRUE(view->_applyButton->interactable);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *view->_applyButton));
  ASSERT_TRUE(Run([&] {
    // The worn sabre is still found in the bag under slot 1, and is fetched anew on each frame
    // because an update may replace the stack.
    auto stack = Bag()->GetItem(kRobeSabre, 1, false);
    return stack && stack->Skin && stack->Skin->ItemId == kRobeSwordSkin && InRightHand() == "EmberfangBlade" &&
           !PopupManager::Instance()->IsLoadingShown();
  })) << Seen();
  EXPECT_FALSE(MenuManager::Instance()->IsScreenOpen(ScreenKeys::WardrobeWindow));

  // A skin the player does not own: refused with its info, the sabre keeps its skin.
  auto infos = std::make_shared<std::vector<InfoTypes>>();
  const PacketAction collect = PacketAction::Lambda([infos](const std::shared_ptr<ServerPacket>& p) {
    if (auto info = std::dynamic_pointer_cast<ServerInfoPacket>(p); info && info->Information)
      infos->push_back(*info->Information);
  });
  PacketObserver::Instance().GenericObserver().Subscribe<ServerInfoPacket>(collect);
  auto skinned = std::make_shared<SkinnedSlot>();
  skinned->InventorySlot.Set(Bag()->GetItem(kRobeSabre, 1, false)->CloneSlot());
  // The wardrobe showed owned skins alone, so the unowned one is paired by hand with a clone of
  // the sabre's slot.
  skinned->SkinItemId = kRobeBowSkin;
  Bag()->ApplySkins({skinned});
  const bool answered = Run([&] { return !infos->empty() && !PopupManager::Instance()->IsLoadingShown(); });
  // Unsubscribed before the assertion, which leaves the test on failure and would otherwise keep
  // the callback registered.
  PacketObserver::Instance().GenericObserver().Unsubscribe<ServerInfoPacket>(collect);
  ASSERT_TRUE(answered) << Seen();
  EXPECT_EQ(*infos, std::vector<InfoTypes>{InfoTypes::SkinUnknown});
  EXPECT_EQ(Bag()->GetItem(kRobeSabre, 1, false)->Skin->ItemId, kRobeSwordSkin);
  EXPECT_EQ(InRightHand(), "EmberfangBlade");
}

TEST_F(WardrobeEndToEnd, TheAppearanceScreenPreviewsTheLooksWithTheWornPieces) {
  EnterWorld();
  auto sabre = Bag()->GetItem(kRobeSabre, 1, false);
  ASSERT_NE(sabre, nullptr);
  Bag()->EquipItem(sabre, false);
  ASSERT_TRUE(Run([&] { return Worn()->IsEquipped(*sabre) && !PopupManager::Instance()->IsLoadingShown(); }))
      << Seen();
  auto data = std::make_shared<ChangeAvatarScreenData>();
  data->ChangeAvatarItem = *Bag()->GetItem(kRobeMirror, 2, false);
  MenuManager::Instance()->ShowScreen(ScreenKeys::ChangeAvatarWindow, data);
  WardrobeActionPanelView* panel = nullptr;
  // Reads panel without a null check, so it may run only once panel is set; the wait below tests
  // panel first and relies on the short circuit.
  const auto inRightHand = [&] {
    for (const auto& slot : panel->PreviewPlayerSlots->OverrideBodyMeshSlots)
      if (slot.Target == BodyPartLocation::RightHand) return slot.TemplatePath;
    return std::string();
  };
  ASSERT_TRUE(Run([&] {
    ChangeAvatarView* view = ChangeAvatarWindow::Find(e);
    panel = view ? dynamic_cast<WardrobeActionPanelView*>(view->_wardrobeActionPanelView.get()) : nullptr;
    return view && view->IsShown() && panel && inRightHand() == "Assets/Prefabs/Items/ReedcutterBlade.prefab";
  })) << Seen();
  EXPECT_TRUE(panel->showEquipment());
}

}  // namespace
}  // namespace varnhold
