// The marketplace clerk's requests on the sandbox game server, against a bare transport client: listing
// from the bag with its refusals, the places' limit, the search, an own purchase, unlisting and taking the
// stack back, in one table run in order on one account, and the bag the account keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "bare_game_client.h"
#include "core/definitions/item.h"
#include "sandbox/game_server.h"
#include "sandbox/sandbox_social.h"
#include "shared/packets/client/entity_packets.h"
#include "shared/packets/client/marketplace_packets.h"
#include "shared/packets/include_packet_types.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/server/info_packets.h"
#include "shared/packets/server/marketplace_packets.h"
#include "support/sandbox_harness.h"
#include "support/small_world_map.h"

namespace varnhold {
namespace {

constexpr std::int32_t kListCredits = 5, kListEel = 141, kListHeirloom = 300;

InventorySlot ListStack(std::int32_t itemId, std::int32_t count, std::int16_t slotId) {
  InventorySlot slot;
  slot.ItemId = itemId;
  slot.ItemCount = count;
  slot.SlotId = slotId;
  return slot;
}

class MarketplaceServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vhtest::PrepareGameServerTests();
    GameServerOptions options = vhtest::TestGameServerOptions();
    options.Maps = testing::SmallWorldMaps();
    options.WorldClock = &clock;
    auto items = std::make_shared<SandboxItems>();
    items->Definitions[kListCredits].ItemStackSize = 1000000;
    items->Definitions[kListCredits].SpecialBagItem = true;
    items->Definitions[kListEel].ItemStackSize = 20;
    items->Definitions[kListEel].ItemSubCategory = ItemSubCategory::FoodRaw;
    items->Definitions[kListHeirloom].Tradable = false;
    // The bag stacks by the definitions as the pack gives them.
    for (const auto& [id, data] : items->Definitions) {
      auto item = std::make_shared<Item>();
      item->ServerData().ServerId = id;
      item->ItemData() = data;
      item->ItemData().ItemStackSize = std::max(1, data.ItemStackSize);
      items->Objects[id] = item;
    }
    options.Items = items;
    store = std::make_unique<AccountStore>(folder.Path() / AccountStore::kDatabaseFile);
    server = std::make_unique<GameServer>(options, *store);
    server->PlaceNextSpawn({3, 0, TilePosition::NullValue});
    server->Start();
    WorldNpcDefinition clerk;
    clerk.Npc.Type = NpcTypes::Marketplace;
    clerk.Npc.AllowMovement = false;
    server->DefineNpc(22, clerk);
    SandboxAccount account = store->Create(AuthType::Device, "device-lister", 1);
    AccountStore::GiveCharacter(account, "Lister");
    account.StarterBagDue = false;
    account.Bag = {ListStack(kListCredits, 100, 1), ListStack(kListEel, 10, 2), ListStack(kListHeirloom, 1, 3)};
    store->Update(account);
    accountId = account.AccountId;
  }
  void TearDown() override { server.reset(); }

  std::string Since(std::size_t from) const {
    std::string out;
    auto add = [&](const std::string& s) { out += (out.empty() ? "" : ", ") + s; };
    auto slot = [](const std::shared_ptr<InventorySlot>& s) {
      return s ? std::to_string(s->ItemId) + "x" + std::to_string(s->ItemCount) : std::string("none");
    };
    for (std::size_t i = from; i < client->Messages.size(); ++i) {
      const auto& m = client->Messages[i];
      if (auto info = std::dynamic_pointer_cast<ServerInfoPacket>(m)) {
        add("info " + std::to_string(static_cast<int>(info->Information.value_or(InfoTypes::UnknownError))));
      } else if (auto take = std::dynamic_pointer_cast<ServerDestroyBagItemPacket>(m)) {
        add("take " + slot(take->InventorySlot));
      } else if (auto gain = std::dynamic_pointer_cast<ServerAddBagItemPacket>(m)) {
        add("add " + slot(gain->InventorySlot));
      } else if (auto update = std::dynamic_pointer_cast<ServerUpdateMarketplaceItemPacket>(m)) {
        add("listing " + std::to_string(static_cast<int>(update->MarketplaceItem->Identifier->SlotType)) + " " +
            std::to_string(static_cast<int>(update->MarketplaceItem->State)) + " " +
            slot(update->MarketplaceItem->Item));
      } else if (auto page = std::dynamic_pointer_cast<ServerMarketplaceFilterResultsPacket>(m)) {
        add("results " + std::to_string(page->Results.size()) + " of " + std::to_string(page->TotalPages));
      } else if (auto cleared = std::dynamic_pointer_cast<ServerClearMarketplaceSlot>(m)) {
        add("cleared " + std::to_string(static_cast<int>(cleared->SlotType)));
      }
    }
    return out;
  }
  static bool Ends(const std::shared_ptr<ServerPacket>& m) {
    return std::dynamic_pointer_cast<ServerInfoPacket>(m) || std::dynamic_pointer_cast<ServerUpdateMarketplaceItemPacket>(m) ||
           std::dynamic_pointer_cast<ServerMarketplaceFilterResultsPacket>(m) ||
           std::dynamic_pointer_cast<ServerClearMarketplaceSlot>(m);
  }
  std::string Stored() const {
    std::string out;
    const std::optional<SandboxAccount> stored = store->FindById(accountId);
    for (const InventorySlot& s : stored->Bag)
      out += (out.empty() ? "" : " ") + std::to_string(s.ItemId) + "x" + std::to_string(s.ItemCount);
    return out;
  }

  ManualClock clock;
  vhtest::TempFolder folder;
  std::unique_ptr<AccountStore> store;
  std::unique_ptr<GameServer> server;
  std::unique_ptr<BareClient> client;
  std::int32_t accountId = 0;
};

TEST_F(MarketplaceServerTest, ListingAndManagingAnswersAndRefusals) {
  client = std::make_unique<BareClient>(server->Port());
  ASSERT_TRUE(client->PumpUntil([&] { return client->Connected; }));
  client->Login("device-lister");
  ASSERT_TRUE(client->PumpUntil([&] { return !client->Of<ServerSpawnPlayerPacket>().empty(); }));
  const Guid player = client->Of<ServerSpawnPlayerPacket>().front()->PlayerGuid;
  ClientLoadingCompletePacket loaded;
  loaded.ClientPacketType = ClientPacketType::ClientLoadingCompletePacket;
  client->Send(loaded);
  const Guid clerk = server->SpawnNpc(3, 0, 22, {0, 1});
  ASSERT_TRUE(client->PumpUntil([&] { return client->Of<ServerSpawnNpcPacket>().size() >= 1; }));

  using T = ClientPacketType;
  const auto list = [&](InventorySlot s, std::int32_t price) {
    auto m = std::make_shared<ClientListMarketplaceItemPacket>();
    m->ClientPacketType = T::ClientListMarketplaceItemPacket;
    m->NpcGuid = clerk;
    m->InventorySlot.Set(std::make_shared<InventorySlot>(s));
    m->PricePerItem = price;
    return std::shared_ptr<ClientPacket>(m);
  };
  const auto keyed = [&]<class P>(T type, MarketplaceItemSlotType slot) {
    auto m = std::make_shared<P>();
    m->ClientPacketType = type;
    m->NpcGuid = clerk;
    m->MarketplaceItemIdentifier = MarketplaceItemIdentifier{player, slot};
    return std::shared_ptr<ClientPacket>(m);
  };
  auto fetch = std::make_shared<ClientFetchMarketplaceItemsPacket>();
  fetch->ClientPacketType = T::ClientFetchMarketplaceItemsPacket;
  fetch->NpcGuid = clerk;
  fetch->Category = {ItemSubCategory::FoodRaw};
  using S = MarketplaceItemSlotType;
  const struct {
    const char* what;
    std::shared_ptr<ClientPacket> request;
    const char* answer;
  } cases[] = {
      {"more eels than the bag holds", list(ListStack(kListEel, 11, 2), 10), "info 113"},
      {"an untradable heirloom", list(ListStack(kListHeirloom, 1, 3), 10), "info 113"},
      {"no price", list(ListStack(kListEel, 1, 2), 0), "info 113"},
      {"a slot the bag does not hold", list(ListStack(kListEel, 1, 9), 10), "info 113"},
      {"a total past 32 bits", list(ListStack(kListEel, 2, 2), 2'000'000'000), "info 113"},
      {"two eels", list(ListStack(kListEel, 2, 2), 10), "take 141x2, listing 0 0 141x2"},
      {"one more", list(ListStack(kListEel, 1, 0), 10), "take 141x1, listing 1 0 141x1"},
      {"a third", list(ListStack(kListEel, 1, 2), 10), "take 141x1, listing 2 0 141x1"},
      {"a fourth", list(ListStack(kListEel, 1, 2), 10), "take 141x1, listing 3 0 141x1"},
      {"a fifth", list(ListStack(kListEel, 1, 2), 10), "take 141x1, listing 4 0 141x1"},
      {"a sixth without membership", list(ListStack(kListEel, 1, 2), 10), "info 106"},
      {"the search", fetch, "results 5 of 1"},
      {"an own purchase", keyed.operator()<ClientBuyMarketplaceItemPacket>(T::ClientBuyMarketplaceItemPacket, S::First),
       "info 109"},
      {"taking back a listed stack",
       keyed.operator()<ClientCollectUnlistedMarketplaceItemPacket>(T::ClientCollectUnlistedMarketplaceItemPacket, S::First),
       "info 110"},
      {"proceeds of an unsold stack",
       keyed.operator()<ClientCollectRewardMarketplaceItemPacket>(T::ClientCollectRewardMarketplaceItemPacket, S::First),
       "info 108"},
      {"relisting a listed stack",
       keyed.operator()<ClientRelistMarketplaceItemPacket>(T::ClientRelistMarketplaceItemPacket, S::First), "info 112"},
      {"unlisting", keyed.operator()<ClientUnlistMarketplaceItemPacket>(T::ClientUnlistMarketplaceItemPacket, S::First),
       "listing 0 1 141x2"},
      {"unlisting again",
       keyed.operator()<ClientUnlistMarketplaceItemPacket>(T::ClientUnlistMarketplaceItemPacket, S::First), "info 111"},
      {"taking it back",
       keyed.operator()<ClientCollectUnlistedMarketplaceItemPacket>(T::ClientCollectUnlistedMarketplaceItemPacket, S::First),
       "add 141x2, cleared 0"},
  };
  for (const auto& c : cases) {
    const std::size_t from = client->Messages.size();
    client->Send(*c.request);
    ASSERT_TRUE(client->PumpUntil([&] {
      for (std::size_t i = from; i < client->Messages.size(); ++i)
        if (Ends(client->Messages[i])) return true;
      return false;
    })) << c.what;
    EXPECT_EQ(Since(from), c.answer) << c.what;
  }
  EXPECT_EQ(Stored(), "5x100 141x6 300x1");
}

}  // namespace
}  // namespace varnhold
