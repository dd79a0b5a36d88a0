// Worn equipment end to end: the running client equips a blade from its bag and takes it off again through
// the sandbox's answers, and a refused equip shows its info with the loading taken down.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "client/console_view.h"
#include "client/loading_game.h"
#include "client/sample_pack_client.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/equipment_inventory_controller.h"
#include "shared/packets/info_types.h"
#include "ui/framework/popup_manager.h"
#include "client/sample_pack_world.h"

namespace varnhold {
namespace {

constexpr const char* kWearDevice = "device-wear";
constexpr std::int32_t kWearBlade = 120;

class EquipmentEndToEnd : public SamplePackWorldTest {
 protected:
  EquipmentEndToEnd() : SamplePackWorldTest(kWearDevice, "Wren") {}

  BagInventoryController* Bag() const { return Local()->GetController<BagInventoryController>(); }
  EquipmentInventoryController* Worn() const { return Local()->GetController<EquipmentInventoryController>(); }
  std::shared_ptr<InventorySlot> Blade() const {
    for (const auto& slot : Bag()->Data().ToList())
      if (slot->ItemId == kWearBlade && !Worn()->IsEquipped(*slot)) return slot;
    return nullptr;
  }
  bool InfoShown(InfoTypes code) { return DumpUi(e).find(engine::StripRichText(InfoText(code))) != std::string::npos; }
};

TEST_F(EquipmentEndToEnd, ABladeIsEquippedAndTakenOffByTheServersAnswers) {
  ClientScenes::Start(e);
  ASSERT_TRUE(Run([&] {
    auto* game = ConsoleView::FindLoadingGame(e);
    if (game && game->_loginMenuView && game->_loginMenuView->Shown() && Has("screen: login menu")) game->Login();
    return Has("map: entered");
  })) << Seen();
  InventorySlot given;
  given.ItemId = kWearBlade;
  given.ItemCount = 1;
  given.Durability = 50;
  servers.Game(0).GiveItems(Account().AccountId, {given}, true);
  ASSERT_TRUE(Run([&] { return Blade() != nullptr; })) << Seen();
  const std::shared_ptr<InventorySlot> blade = Blade();

  Bag()->EquipItem(blade, false);
  ASSERT_TRUE(Run([&] { return Worn()->IsEquipped(*blade) && !PopupManager::Instance()->IsLoadingShown(); }))
      << Seen();
  ASSERT_NE(Worn()->EquippedWeapon(), nullptr);
  EXPECT_EQ(Worn()->EquippedWeapon()->ServerData().ServerId, kWearBlade);
  EXPECT_EQ(Worn()->GetEquippedWeaponType(false), WeaponTypes::Sword);

  Bag()->UnEquipItem(blade);
  ASSERT_TRUE(Run([&] { return !Worn()->IsEquipped(*blade) && !PopupManager::Instance()->IsLoadingShown(); }))
      << Seen();

  // A stack the server's bag does not hold: refused with its info, nothing worn, the loading down.
  auto missing = std::make_shared<InventorySlot>(*blade);
  missing->SlotId = 99;
  Bag()->EquipItem(missing, false);
  ASSERT_TRUE(Run([&] { return InfoShown(InfoTypes::ItemDoesntExist) && !PopupManager::Instance()->IsLoadingShown(); }))
      << Seen();
  EXPECT_FALSE(Worn()->IsEquipped(*missing));
}

}  // namespace
}  // namespace varnhold
