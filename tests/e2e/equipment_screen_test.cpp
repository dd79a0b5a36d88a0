// The paper doll end to end: the HUD's equipment button opens it over the running client with the worn
// blade and circlet in their cells and the character sheet beside them, it follows a piece taken off through the sandbox, and a tap on the
// helmet cell asks for the bag filtered to head pieces.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/sample_pack_world.h"
#include "engine/ui/widgets.h"
#include "hud/actions/screen_actions.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/equipment_inventory_controller.h"
#include "inventory/equipmentscreen/equipment_inventory_view.h"
#include "support/finger_tap.h"
#include "support/scene_lookup.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

constexpr const char* kDollDevice = "device-paper-doll";
constexpr std::int32_t kDollBlade = 120, kDollCirclet = 127;

InventorySlot DollBagStack(std::int32_t itemId, std::int16_t slotId) {
  InventorySlot slot;
  slot.ItemId = itemId;
  slot.ItemCount = 1;
  slot.SlotId = slotId;
  slot.Durability = 100;
  return slot;
}

std::int32_t DollShown(const engine::Ref<InventorySlotView>& cell) {
  return cell && cell->ItemSlot ? cell->ItemSlot->GetItemId() : 0;
}

class EquipmentScreenEndToEnd : public SamplePackWorldTest {
 protected:
  EquipmentScreenEndToEnd() : SamplePackWorldTest(kDollDevice, "Orla") {}

  void PrepareAccount() override {
    SandboxAccount account = *servers.Accounts()->Accounts().FindByLogin(AuthType::Device, kDollDevice);
    account.StarterBagDue = false;
    account.Bag = {DollBagStack(kDollBlade, 1), DollBagStack(kDollCirclet, 2)};
    servers.Accounts()->Accounts().Update(account);
  }
  BagInventoryController* Bag() const { return Local()->GetController<BagInventoryController>(); }
  EquipmentInventoryController* Worn() const { return Local()->GetController<EquipmentInventoryController>(); }
  bool Wear(std::int32_t itemId, std::int16_t slotId) {
    auto stack = Bag()->GetItem(itemId, slotId, false);
    if (!stack) return false;
    Bag()->EquipItem(stack, false);
    return Run([&] { return Worn()->IsEquipped(*stack) && !PopupManager::Instance()->IsLoadingShown(); });
  }
};

TEST_F(EquipmentScreenEndToEnd, TheHudOpensTheDollWithTheWornPiecesInTheirCells) {
  EnterWorld();
  ASSERT_TRUE(Wear(kDollBlade, 1)) << Seen();
  ASSERT_TRUE(Wear(kDollCirclet, 2)) << Seen();

  auto* open = testing::InScene<OpenEquipment>(e, "HUD");
  ASSERT_NE(open, nullptr);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *open->object().GetComponent<engine::Button>()));
  EquipmentInventoryView* view = nullptr;
  ASSERT_TRUE(Run([&] {
    view = EquipmentWindow::Find(e);
    return view && view->IsShown();
  })) << Seen();
  EquipmentSlotsView& doll = *view->_inventorySlotsView;
  EXPECT_EQ(DollShown(doll.LeftHandSlot), kDollBlade);
  EXPECT_EQ(DollShown(doll.HelmetSlot), kDollCirclet);
  EXPECT_EQ(DollShown(doll.LeftHandSlot2), 0);
  const auto identity = view->_characterInformationView->PlayerInformation->Shown();
  ASSERT_GE(identity.size(), 2u);
  EXPECT_EQ(identity[0], (NameValueRow{"Player Name:", "Orla"}));
  EXPECT_EQ(view->_secondCharacterInformationView->CombatStats[1]->Heading->text, "Melee Stats");

  // Taken off through the server, the circlet leaves its cell while the screen is open.
  auto circlet = Bag()->GetItem(kDollCirclet, 2, false);
  ASSERT_NE(circlet, nullptr);
  Bag()->UnEquipItem(circlet);
  ASSERT_TRUE(Run([&] { return DollShown(doll.HelmetSlot) == 0 && !Worn()->IsEquipped(kDollCirclet); }))
      << Seen();
  EXPECT_EQ(DollShown(doll.LeftHandSlot), kDollBlade);

  // The helmet cell stands for head pieces: a tap asks for the bag filtered to them.
  ASSERT_TRUE(doll.HelmetSlot->InFilterMode());
  EXPECT_EQ(doll.HelmetSlot->_filteredItemTypes->ItemTypes, std::vector<ItemTypes>{ItemTypes::Head});
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *doll.HelmetSlot->object().GetComponent<engine::Button>()));
  EXPECT_FALSE(doll.HelmetSlot->Selected);
  // Where the client composes no bag screen the loader says so; either way the bag was asked for.
  EXPECT_TRUE(Run([&] {
    return MenuManager::Instance()->IsScreenOpen(ScreenKeys::BagInventory) || Seen().find("'BagInventory'") != std::string::npos;
  })) << Seen();
}

}  // namespace
}  // namespace varnhold
