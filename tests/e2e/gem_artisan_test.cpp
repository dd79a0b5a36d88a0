// The gem artisan over the real client and the sandbox servers on loopback: the player opens the pack's
// gemcutter, takes the agate out of a blade's socket, combines two more agates from shards (the
// bar fills, the gains are announced), a combine the server refuses gives the game's input back, and the
// store control opens the crafting store.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/sample_pack_client.h"
#include "client/sample_pack_world.h"
#include "core/events/event_data.h"
#include "core/events/event_instance_observer.h"
#include "entities/characters/npc_entity.h"
#include "entities/input/input_manager.h"
#include "entities/npcs/npc_manager.h"
#include "entities/npcs/npc_service_controllers.h"
#include "inventory/actionpanel/action_panel_view.h"
#include "inventory/actionpanel/preview_window.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/crafting/gem_artisan_view.h"
#include "inventory/notices/collect_items_view.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "meta/shop/shop_screen_data.h"
#include "protocol/server/server_packet_serializer.h"
#include "sandbox/sandbox_maps.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/packets/server/info_packets.h"
#include "shared/packets/server/marketplace_packets.h"
#include "support/datagram_tap.h"
#include "support/finger_tap.h"
#include "support/scene_lookup.h"
#include "ui/dialogs/common_dialogs.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/screen_lookup.h"

namespace varnhold {
namespace {

constexpr const char* kGemDevice = "device-gemcutter";
constexpr std::int32_t kGemcutter = 1040;  // the pack's Isolde the Gemcutter
constexpr std::int32_t kGemEndBlade = 120, kGemEndMireAgate = 190, kGemEndMireShard = 802,
                       kGemEndAgateRecipe = 805;
// Beside the map's spawn point, so that the player stands within her reach from the start: a walk's end
// as the server times it would race the open request on a loaded machine.
constexpr TilePosition kGemcutterBesideSpawn{4, 3};

InventorySlot GemEndStack(std::int32_t itemId, std::int32_t count, std::int16_t slotId) {
  InventorySlot slot;
  slot.ItemId = itemId;
  slot.ItemCount = count;
  slot.SlotId = slotId;
  return slot;
}

class GemArtisanEndToEnd : public SamplePackWorldTest {
 protected:
  GemArtisanEndToEnd() : SamplePackWorldTest(kGemDevice, "Isa") {}

  void PrepareAccount() override {
    SandboxAccount account = *servers.Accounts()->Accounts().FindByLogin(AuthType::Device, kGemDevice);
    account.StarterBagDue = false;
    account.Bag = {GemEndStack(kGemEndBlade, 1, 1), GemEndStack(kGemEndMireShard, 6, 2)};
    account.Bag[0].Sockets = std::vector<SocketSlot>{SocketSlot{kGemEndMireAgate}};
    servers.Accounts()->Accounts().Update(account);
    accountId = account.AccountId;
  }
  void SetUp() override {
    SamplePackWorldTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    maps = SandboxMaps::Load(SamplePackClient::Pack());
    // The gemcutter waits where she is placed, so that the walk to her has one end.
    WorldNpcDefinition gemcutter = maps.Npcs.at(kGemcutter);
    gemcutter.Npc.AllowRandomWalk = false;
    servers.Game(0).DefineNpc(kGemcutter, gemcutter);
  }

  std::vector<std::string> GemMessages() const {
    ServerPacketSerializer codec;
    std::vector<std::string> out;
    auto slots = [](const std::vector<std::shared_ptr<InventorySlot>>& list) {
      std::string text;
      for (const auto& s : list)
        if (s)
          text += (text.empty() ? "" : " ") + std::to_string(s->ItemId) + "x" + std::to_string(s->ItemCount);
      return text;
    };
    for (const auto& datagram : tap->Datagrams) {
      auto m = codec.ReadDatagram(datagram);
      if (std::dynamic_pointer_cast<ServerNpcOpenGemArtisanPacket>(m)) {
        out.push_back("open");
      } else if (auto take = std::dynamic_pointer_cast<ServerDestroyBagItemsPacket>(m)) {
        out.push_back("take " + slots(take->InventorySlots));
      } else if (auto add = std::dynamic_pointer_cast<ServerAddBagItemsPacket>(m)) {
        out.push_back("add " + slots(add->InventorySlots));
      } else if (auto update = std::dynamic_pointer_cast<ServerUpdateBagItemPacket>(m)) {
        out.push_back("update " + std::to_string(update->InventorySlot ? update->InventorySlot->ItemId : 0));
      } else if (auto done = std::dynamic_pointer_cast<ServerNpcCombineSuccessPacket>(m)) {
        out.push_back("combined " + slots({done->CreatedItem}));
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
  InventorySlotView* CellOf(NpcGemArtisanView& screen, std::int32_t itemId) {
    for (const auto& cell : screen._inventorySlotsView->slotViews())
      if (cell && cell->ItemSlot && cell->object().activeSelf() && cell->ItemSlot->GetItemId() == itemId)
        return cell.get();
    return nullptr;
  }
  static bool IdleControls(NpcGemArtisanView& screen) {
    return screen._quantityInput->object().activeSelf() && screen._combineButton->object().activeSelf() &&
           !screen._progressBar->object().activeSelf();
  }
  SandboxMaps maps;
  std::int32_t accountId = 0;
};

TEST_F(GemArtisanEndToEnd, TheClientUnsocketsAGemCombinesTwoAndGetsItsInputBackAfterARefusal) {
  tap = std::make_shared<testing::DatagramTap>();
  EnterWorld(nullptr, [this] { return servers.Game(0).LoadingCompletes() >= 1 && Has("appear: npc"); });
  const SandboxMaps::Map* map = maps.Find(0);
  ASSERT_TRUE(map && map->IsWalkable(kGemcutterBesideSpawn));
  const Guid gemcutterId = servers.Game(0).SpawnNpc(0, 0, kGemcutter, kGemcutterBesideSpawn);
  NpcGemArtisanController* artisan = nullptr;
  ASSERT_TRUE(Run([&] {
    NpcEntity* npc = NpcManager::Instance()->GetNpc(gemcutterId);
    artisan = npc && npc->Body() ? npc->Body()->GetComponent<NpcGemArtisanController>() : nullptr;
    return artisan != nullptr;
  })) << Seen();
  std::vector<std::string> gains;
  Local()->EventInstanceObserver()->Subscribe(
      EventType::ItemsCollected, [&](const std::shared_ptr<IEventData>& d) {
        if (auto items = std::dynamic_pointer_cast<ItemsCollectedEventData>(d))
          for (const auto& item : items->items)
            if (item) gains.push_back(std::to_string(item->ItemId) + "x" + std::to_string(item->ItemCount));
      });

  artisan->OpenGemArtisan();
  NpcGemArtisanView* screen = nullptr;
  ASSERT_TRUE(Run([&] {
    screen = GemArtisanWindow::Find(e);
    return screen && screen->IsShown();
  })) << Seen();
  ASSERT_TRUE(MenuManager::Instance()->IsScreenOpen(ScreenKeys::GemArtisanWindow));
  // A frame for the new screen to start, as before any tap.
  int frames = 0;
  ASSERT_TRUE(Run([&] { return ++frames > 2; }));

  // The equipment tab: the socketed blade; its gem comes back and its socket empties in place.
  InventorySlotView* blade = CellOf(*screen, kGemEndBlade);
  ASSERT_NE(blade, nullptr) << Seen();
  // A tap chooses the cell (a second would unchoose it).
  if (!blade->Selected) {
    ASSERT_TRUE(vhtest::TapWhenReachable(e, *blade->GetComponent<engine::Button>()));
  }
  ASSERT_NE(screen->_inventoryActionPanelEquipmentView->ActionContent->PrimaryAction->actionButtonData(),
            nullptr);
  ASSERT_TRUE(vhtest::TapWhenReachable(
      e, *screen->_inventoryActionPanelEquipmentView->ActionContent->PrimaryAction->ButtonView->Button));
  const auto messages = [&] {
    std::string text;
    for (const std::string& m : GemMessages()) text += m + "; ";
    return text;
  };
  ASSERT_TRUE(Run([&] { return StoredCount(kGemEndMireAgate) == 1; }, 10)) << messages() << Seen();
  auto* bag = Local()->GetController<BagInventoryController>();
  ASSERT_TRUE(Run([&] {
    auto stack = bag->GetItem(kGemEndBlade, 1, false);
    return stack && stack->Sockets && !stack->Sockets->empty() && (*stack->Sockets)[0].ItemId == 0;
  })) << Seen();

  // The gems tab: two agates from six shards (agates do not stack), the bar's fill, then the gain notice
  // and the input back.
  screen->ShowGems();
  InventorySlotView* recipe = CellOf(*screen, kGemEndAgateRecipe);
  ASSERT_NE(recipe, nullptr) << Seen();
  if (!recipe->Selected) {
    ASSERT_TRUE(vhtest::TapWhenReachable(e, *recipe->GetComponent<engine::Button>()));
  }
  screen->_quantityInput->Quantity = 2;
  ASSERT_TRUE(vhtest::TapWhenReachable(
      e, *screen->_inventoryActionPanelGemsView->ActionContent->PrimaryAction->ButtonView->Button));
  EXPECT_FALSE(InputManager::Instance()->InputEnabled());
  ASSERT_TRUE(Run([&] { return screen->filling(); })) << Seen();
  ASSERT_TRUE(Run([&] { return !screen->filling(); })) << Seen();
  EXPECT_EQ(gains, std::vector<std::string>{"190x2"});
  // The HUD's gain notice flies in with the two agates.
  auto* notices = testing::InScene<CollectItemsView>(e, "HUD");
  ASSERT_NE(notices, nullptr);
  GainItemsPopup* popup = notices->_gainItemsPopup.get();
  ASSERT_TRUE(Run([&] { return popup && popup->object().activeSelf(); }, 5)) << Seen();
  EXPECT_EQ(popup->Slots[0]->Text->text, "2");
  EXPECT_TRUE(InputManager::Instance()->InputEnabled());
  EXPECT_TRUE(IdleControls(*screen));
  EXPECT_EQ(StoredCount(kGemEndMireAgate), 3);
  EXPECT_EQ(StoredCount(kGemEndMireShard), 0);

  // No shards left: the server refuses, and its info message ends the wait.
  screen->OnFilterItems({ItemTypes::Gem});
  recipe = CellOf(*screen, kGemEndAgateRecipe);
  ASSERT_NE(recipe, nullptr) << Seen();
  if (!recipe->Selected) {
    ASSERT_TRUE(vhtest::TapWhenReachable(e, *recipe->GetComponent<engine::Button>()));
  }
  // Without shards the button is greyed out; the request is made all the same to show the server's refusal.
  screen->_inventoryActionPanelGemsView->ActionContent->PrimaryAction->PerformAction();
  EXPECT_TRUE(screen->waitingForCombine());
  ASSERT_TRUE(Run([&] { return !screen->waitingForCombine(); })) << Seen();
  EXPECT_TRUE(InputManager::Instance()->InputEnabled());
  EXPECT_TRUE(IdleControls(*screen));
  EXPECT_EQ(gains.size(), 1u);
  ASSERT_TRUE(Run([&] { return GemMessages().size() >= 7; }));
  EXPECT_EQ(GemMessages(), (std::vector<std::string>{"open", "add 190x1", "update 120", "take 802x6",
                                                     "add 190x1 190x1", "combined 190x2", "info 13"}));

  // The store control opens the store on its crafting page.
  screen->GoToStore();
  ScreenView* store = nullptr;
  ASSERT_TRUE(Run([&] {
    store = FindInScreenScene<ScreenView>(e, ScreenKeys::ShopWindow);
    return store && store->IsShown();
  })) << Seen();
  auto shopData = std::dynamic_pointer_cast<ShopScreenData>(store->LastScreenData());
  ASSERT_NE(shopData, nullptr);
  EXPECT_EQ(shopData->ShopCategory, ShopCategories::Crafting);
}

}  // namespace
}  // namespace varnhold
