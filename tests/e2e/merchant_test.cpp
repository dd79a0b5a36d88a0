// A merchant over the real client and the sandbox servers on loopback: the player asks a merchant who
// stands away for the shop, walks over, gets the stock, buys two eels and sells three with the amount
// dialog, and the credits the server keeps change with each trade; the messages arrive in order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/console_view.h"
#include "client/loading_game.h"
#include "client/sample_pack_client.h"
#include "client/sample_pack_world.h"
#include "core/definitions/npc_definition_manager.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/npc_entity.h"
#include "entities/npcs/npc_enemy_controller.h"
#include "entities/npcs/npc_manager.h"
#include "entities/npcs/npc_service_controllers.h"
#include "hud/npcs/enemy_info_view.h"
#include "hud/npcs/npc_simple_dialog_view.h"
#include "inventory/views/item_amount_dialog_view.h"
#include "net/enet_transport.h"
#include "net/network_manager.h"
#include "protocol/server/server_packet_serializer.h"
#include "quests/graph/npc_dialog_popup.h"
#include "sandbox/sandbox_maps.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/packets/server/info_packets.h"
#include "shared/packets/server/merchant_packets.h"
#include "support/datagram_tap.h"
#include "support/finger_tap.h"
#include "ui/dialogs/common_dialogs.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/text_reveal.h"
#include "world/cameras/camera_manager.h"

namespace varnhold {
namespace {

constexpr const char* kMerchantDevice = "device-merchant";
constexpr std::int32_t kTrader = 1011;  // the pack's Wenna the Trader, so the client has her body
constexpr std::int32_t kCredits = 5, kEel = 141;

// Every datagram the client's transport receives, kept before the client reads it.
using testing::DatagramTap;

InventorySlot Stack(std::int32_t itemId, std::int32_t count, std::int16_t slotId) {
  InventorySlot slot;
  slot.ItemId = itemId;
  slot.ItemCount = count;
  slot.SlotId = slotId;
  return slot;
}

class MerchantEndToEnd : public SamplePackWorldTest {
 protected:
  MerchantEndToEnd() : SamplePackWorldTest(kMerchantDevice, "Wren") {}

  void PrepareAccount() override {
    SandboxAccount account = *servers.Accounts()->Accounts().FindByLogin(AuthType::Device, kMerchantDevice);
    account.StarterBagDue = false;
    account.Bag = {Stack(kCredits, 100, 1), Stack(kEel, 5, 2)};
    servers.Accounts()->Accounts().Update(account);
    accountId = account.AccountId;
  }
  void SetUp() override {
    SamplePackWorldTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    maps = SandboxMaps::Load(SamplePackClient::Pack());
    // The trader waits where she is placed, so that the walk to her has one end.
    WorldNpcDefinition trader = maps.Npcs.at(kTrader);
    trader.Npc.AllowRandomWalk = false;
    Game().DefineNpc(kTrader, trader);
  }
  GameServer& Game() { return servers.Game(0); }

  void EnterWorld() {
    tap = std::make_shared<DatagramTap>();
    SamplePackWorldTest::EnterWorld(nullptr, [this] { return Game().LoadingCompletes() >= 1 && Has("appear: npc"); });
  }

  // A walkable tile some way from the spawn point, so that the shop needs a walk first.
  TilePosition AwayTile() const {
    const SandboxMaps::Map* map = maps.Find(0);
    for (TilePosition t : {TilePosition{9, 2}, TilePosition{4, 7}, TilePosition{9, 3}, TilePosition{8, 5}})
      if (map && map->IsWalkable(t)) return t;
    ADD_FAILURE() << "no walkable tile for the trader";
    return {9, 2};
  }

  // The merchant's stock, bag and trade messages, as the client's codec reads them, in order.
  std::vector<std::string> TradeMessages() const {
    ServerPacketSerializer codec;
    std::vector<std::string> out;
    auto slot = [](const std::shared_ptr<InventorySlot>& s) {
      return s ? std::to_string(s->ItemId) + "x" + std::to_string(s->ItemCount) : std::string("none");
    };
    for (const auto& datagram : tap->Datagrams) {
      auto m = codec.ReadDatagram(datagram);
      if (auto stock = std::dynamic_pointer_cast<ServerNpcMerchantItemsPacket>(m)) {
        out.push_back("stock " + std::to_string(stock->InventorySlots.size()));
      } else if (auto take = std::dynamic_pointer_cast<ServerDestroyBagItemPacket>(m)) {
        out.push_back("take " + slot(take->InventorySlot));
      } else if (auto add = std::dynamic_pointer_cast<ServerAddBagItemPacket>(m)) {
        out.push_back("add " + slot(add->InventorySlot));
      } else if (auto bought = std::dynamic_pointer_cast<ServerNpcMerchantBuySuccessfulToPacket>(m)) {
        out.push_back("bought " + slot(bought->InventorySlot));
      } else if (auto sold = std::dynamic_pointer_cast<ServerNpcMerchantSaleSuccessfulToPacket>(m)) {
        out.push_back("sold " + slot(sold->InventorySlot));
      } else if (auto info = std::dynamic_pointer_cast<ServerInfoPacket>(m)) {
        out.push_back("info " + std::to_string(static_cast<int>(info->Information.value_or(InfoTypes{}))));
      }
    }
    return out;
  }
  std::int64_t StoredCount(std::int32_t itemId) {
    std::int64_t total = 0;
    const std::optional<SandboxAccount> account = servers.Accounts()->Accounts().FindById(accountId);
    if (!account) return -1;
    for (const InventorySlot& s : account->Bag)
      if (s.ItemId == itemId) total += s.ItemCount;
    return total;
  }
  // The amount dialog the trade opened: one more than the first amount, then its confirm button.
  bool ChooseAmount(int amount) {
    // The dialog on top of the popup stack (a template's copy: another GetPopup would make a second one).
    ItemAmountDialogView* dialog = nullptr;
    if (!Run(
            [&] {
              for (PopupWindow* w : PopupManager::Instance()->ActivePopupStack())
                if (auto* d = dynamic_cast<ItemAmountDialogView*>(w); d && d->object().activeSelf()) dialog = d;
              return dialog != nullptr;
            },
            10))
      return false;
    for (int i = 1; i < amount; ++i)
      if (!vhtest::Tapped(vhtest::TapNamedWhenReachable(e, dialog->object(), "Increase"))) return false;
    return vhtest::Tapped(vhtest::TapWhenReachable(e, *dialog->_okButton));
  }
  SandboxMaps maps;
  std::int32_t accountId = 0;
};

TEST_F(MerchantEndToEnd, TheClientWalksToTheMerchantBuysAndSellsAndItsCreditsChange) {
  EnterWorld();
  const TilePosition away = AwayTile();
  const Guid traderId = Game().SpawnNpc(0, 0, kTrader, away);
  ASSERT_TRUE(Run([&] { return NpcManager::Instance()->GetNpc(traderId) != nullptr; }, 10)) << Seen();
  NpcEntity* trader = NpcManager::Instance()->GetNpc(traderId);
  ASSERT_TRUE(
      Run([&] { return trader->Body() && trader->Body()->GetComponent<NpcMerchantController>(); }, 10));
  auto* merchant = trader->Body()->GetComponent<NpcMerchantController>();

  merchant->OpenShop();
  ASSERT_TRUE(Run([&] { return merchant->Data() && merchant->Data()->Count() > 0; })) << Seen();
  EXPECT_TRUE(Has("walk: to")) << Seen();
  EXPECT_EQ(merchant->Data()->Count(), 6);  // the pack's stock for the trader
  auto eelStock = merchant->Data()->GetAllItemsOfId(kEel);
  ASSERT_TRUE(eelStock);

  merchant->BuyItem(*std::dynamic_pointer_cast<InventorySlot>(eelStock));
  ASSERT_TRUE(ChooseAmount(2)) << Seen();
  ASSERT_TRUE(Run([&] { return StoredCount(kCredits) == 80; })) << Seen();
  EXPECT_EQ(StoredCount(kEel), 7);

  merchant->SellItem(Stack(kEel, 7, 2));
  ASSERT_TRUE(ChooseAmount(3)) << Seen();
  ASSERT_TRUE(Run([&] { return StoredCount(kEel) == 4; })) << Seen();
  EXPECT_EQ(StoredCount(kCredits), 104);  // 3 x 80 % of 10
  ASSERT_TRUE(Run([&] { return TradeMessages().size() >= 7; }));
  EXPECT_EQ(TradeMessages(), (std::vector<std::string>{"stock 6", "take 5x20", "add 141x2", "bought 141x2",
                                                       "take 141x3", "add 5x24", "sold 141x3"}));
  // Both answers were told and ended the wait.
  ASSERT_TRUE(Run(
      [&] {
        const auto& queued = PopupManager::Instance()->InfoMessages();
        return std::any_of(queued.begin(), queued.end(),
                           [](const std::string& m) { return m.find("Sold") != std::string::npos; }) ||
               Has("Sold");
      },
      10))
      << Seen();
}

// The running client's other NPC popups: the sample wolf's information, and a talk page of the ferryman
// under his own camera.
TEST_F(MerchantEndToEnd, TheEnemyInformationAndATalkPageShowInTheRunningClient) {
  EnterWorld();
  const Guid wolfId = *Guid::TryParse("11111111-2222-4333-8444-555555555507");
  ASSERT_TRUE(Run(
      [&] {
        NpcEntity* wolf = NpcManager::Instance()->GetNpc(wolfId);
        return wolf && wolf->Body() && wolf->Body()->GetComponent<NpcEnemyController>();
      },
      10))
      << Seen();
  NpcManager::Instance()->GetNpc(wolfId)->Body()->GetComponent<NpcEnemyController>()->Info();
  auto* info = PopupManager::Instance()->GetPopup<EnemyInfoView>();
  ASSERT_TRUE(info && info->object().activeSelf()) << Seen();
  EXPECT_EQ(info->EnemyName->text, "Marsh Wolf");
  const auto* rows = dynamic_cast<NameValueLabelList*>(info->InfoListView.get());
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->Text->text, "Combat Level: 2\nTier\nElement Type: Physical\nWeapon Class: Melee");
  info->CheckAndClose(true);

  auto ferryman = NpcDefinitionManager::Instance()->GetNpcDefinition(1010);
  ASSERT_TRUE(ferryman);
  int continued = 0;
  ASSERT_NE(INpcDialogPopup::Registered(), nullptr);
  ASSERT_NE(CameraManager::Instance(), nullptr);
  INpcDialogPopup::Registered()->ShowPage(
      {ferryman.get(), "The ford is high today", "", "", [&] { ++continued; }});
  auto* talk = PopupManager::Instance()->GetPopup<NpcSimpleDialogView>();
  ASSERT_TRUE(talk && talk->object().activeSelf());
  ASSERT_FALSE(CameraManager::Instance()->CameraStack().empty()) << Seen();
  EXPECT_EQ(CameraManager::Instance()->CameraStack().back(), "cam.ferryman");
  talk->_message->ShowEverythingWithoutAnimation();
  ASSERT_TRUE(vhtest::TapNamedWhenReachable(e, talk->object(), "Continue"));
  EXPECT_EQ(continued, 1);
  INpcDialogPopup::Registered()->Hide();
  EXPECT_FALSE(talk->object().activeSelf());
  const auto& stack = CameraManager::Instance()->CameraStack();
  EXPECT_TRUE(stack.empty() || stack.back() != "cam.ferryman");
}

}  // namespace
}  // namespace varnhold
