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

namespace varnhold {
namespace {

constexpr const char* kWearDevice = "device-wear";
constexpr std::int32_t kWearBlade = 120;

class EquipmentEndToEnd : public ::testing::Test {
 protected:
  EquipmentEndToEnd() : e(SamplePackClient::EngineOptions()) {}

  void SetUp() override {
    if (SamplePackClient::Pack().empty()) GTEST_SKIP() << "VH_SOURCE_DIR is not set";
    account = servers.Accounts().AddAccountWithCharacter(AuthType::Device, kWearDevice, "Wren");
    CharacterData character;
    character.PlayerGuid = account.PlayerGuid;
    character.Name = "Wren";
    account.CharacterBody = SandboxCrypto::Base64Encode(GeneralSerializer().Serialize(character));
    servers.Accounts()->Accounts().Update(account);
    e.prefs().SetInt(LoadingGame::kGameLoadedBeforeKey, 1);
    ASSERT_TRUE(SamplePackClient::Prepare(e, servers, kWearDevice, view));
  }
  void TearDown() override { SamplePackClient::TearDown(); }

  bool Run(const std::function<bool()>& pred, double seconds = 30) { return vhtest::RunFramesUntil(e, pred, seconds); }
  bool Has(const std::string& fragment) const {
    return std::any_of(view->Lines.begin(), view->Lines.end(),
                       [&](const std::string& line) { return line.find(fragment) != std::string::npos; });
  }
  std::string Seen() { return SamplePackClient::Seen(e, *view); }
  PlayerEntity* Local() const { return PlayerManager::Instance()->LocalPlayerEntity(); }
  BagInventoryController* Bag() const { return Local()->GetController<BagInventoryController>(); }
  EquipmentInventoryController* Worn() const { return Local()->GetController<EquipmentInventoryController>(); }
  std::shared_ptr<InventorySlot> Blade() const {
    for (const auto& slot : Bag()->Data().ToList())
      if (slot->ItemId == kWearBlade && !Worn()->IsEquipped(*slot)) return slot;
    return nullptr;
  }
  bool InfoShown(InfoTypes code) { return DumpUi(e).find(engine::StripRichText(InfoText(code))) != std::string::npos; }

  engine::Engine e;
  vhtest::SandboxServers servers;
  SandboxAccount account;
  ConsoleView* view = nullptr;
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
  servers.Game(0).GiveItems(account.AccountId, {given}, true);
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
