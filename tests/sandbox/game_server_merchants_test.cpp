// The merchants and the marketplace clerk on the sandbox game server, against a bare transport client: every
// answer and refusal in one table, run in order on one account, and the bag the account keeps.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bare_game_client.h"
#include "net/rsa_utils.h"
#include "protocol/client/general_serializer.h"
#include "sandbox/game_server.h"
#include "sandbox/merchant_trades.h"
#include "sandbox/sandbox_crypto.h"
#include "shared/packets/client/entity_packets.h"
#include "shared/packets/client/marketplace_packets.h"
#include "shared/packets/client/merchant_packets.h"
#include "shared/packets/include_packet_types.h"
#include "shared/packets/packet_type_util.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/server/info_packets.h"
#include "shared/packets/server/marketplace_packets.h"
#include "shared/packets/server/merchant_packets.h"
#include "support/sandbox_harness.h"
#include "support/small_world_map.h"

namespace varnhold {
namespace {

constexpr std::int32_t kCredits = 5, kTonic = 140, kEel = 141, kBlade = 120, kHeirloom = 300, kGemmed = 301,
                       kBow = 121;

ItemData Priced(std::int32_t stackSize, std::int32_t cost, bool destroyable = true) {
  ItemData data;
  data.ItemStackSize = stackSize;
  data.Destroyable = destroyable;
  if (cost > 0) {
    data.ItemCost = std::make_shared<ItemCostDefinition>(kCredits);
    data.ItemCost->CostAmount = cost;
  }
  return data;
}

std::shared_ptr<SandboxItems> Items() {
  auto items = std::make_shared<SandboxItems>();
  items->Definitions[kCredits] = Priced(1000000, 0);
  items->Definitions[kCredits].SpecialBagItem = true;
  items->Definitions[kTonic] = Priced(20, 15);
  items->Definitions[kEel] = Priced(20, 10);
  items->Definitions[kBlade] = Priced(1, 60);
  items->Definitions[kHeirloom] = Priced(1, 50, false);
  items->Definitions[kGemmed] = Priced(1, 40);
  return items;
}

InventorySlot Stack(std::int32_t itemId, std::int32_t count, std::int16_t slotId) {
  InventorySlot slot;
  slot.ItemId = itemId;
  slot.ItemCount = count;
  slot.SlotId = slotId;
  return slot;
}

class MerchantServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vhtest::PrepareGameServerTests();
    GameServerOptions options = vhtest::TestGameServerOptions();
    options.Maps = testing::SmallWorldMaps();
    options.WorldClock = &clock;
    options.Items = Items();
    store = std::make_unique<AccountStore>(folder.Path() / AccountStore::kDatabaseFile);
    server = std::make_unique<GameServer>(options, *store);
    server->PlaceNextSpawn({3, 0, TilePosition::NullValue});
    server->Start();

    auto standing = [](NpcTypes type) {
      WorldNpcDefinition definition;
      definition.Npc.Type = type;
      definition.Npc.AllowMovement = false;
      return definition;
    };
    WorldNpcDefinition merchant = standing(NpcTypes::Merchant);
    merchant.Merchant.emplace();
    merchant.Merchant->MerchantItems = {MerchantItemDefinition(kTonic), MerchantItemDefinition(kEel)};
    server->DefineNpc(21, merchant);
    server->DefineNpc(22, standing(NpcTypes::Marketplace));
    WorldNpcDefinition wolf = standing(NpcTypes::Enemy);
    wolf.Enemy.emplace();
    server->DefineNpc(11, wolf);

    SandboxAccount account = store->Create(AuthType::Device, "device-trader", 1);
    AccountStore::GiveCharacter(account, "Trader");
    account.StarterBagDue = false;
    account.Bag = {Stack(kCredits, 100, 1), Stack(kEel, 5, 2), Stack(kHeirloom, 1, 3), Stack(kGemmed, 1, 4)};
    account.Bag[3].Sockets = std::vector<SocketSlot>{SocketSlot{777}};
    EquipmentInventorySlot bow;
    bow.ItemId = kBow;
    bow.SlotId = 5;
    account.EquipmentBodies = {SandboxCrypto::Base64Encode(GeneralSerializer().Serialize(bow))};
    store->Update(account);
    accountId = account.AccountId;
  }
  void TearDown() override { server.reset(); }

  // What arrived since `from`, as one line: the trades' messages and the refusals, others left out.
  std::string Since(std::size_t from) const {
    std::string out;
    auto add = [&](const std::string& s) { out += (out.empty() ? "" : ", ") + s; };
    auto slot = [](const std::shared_ptr<InventorySlot>& s) {
      return s ? std::to_string(s->ItemId) + "x" + std::to_string(s->ItemCount) + "@" +
                     std::to_string(s->SlotId)
               : std::string("none");
    };
    auto to = [&](const Guid& id) {
      return id == merchantId ? std::string("merchant") : id == clerkId ? std::string("clerk") : "other";
    };
    for (std::size_t i = from; i < client->Messages.size(); ++i) {
      const auto& m = client->Messages[i];
      if (auto info = std::dynamic_pointer_cast<ServerInfoPacket>(m)) {
        add("info " + std::to_string(static_cast<int>(info->Information.value_or(InfoTypes::UnknownError))));
      } else if (auto stock = std::dynamic_pointer_cast<ServerNpcMerchantItemsPacket>(m)) {
        std::string ids;
        for (const auto& s : stock->InventorySlots)
          ids += (ids.empty() ? "" : " ") + std::to_string(s->ItemId);
        add("stock@" + to(stock->ServerInstanceId) + " " + ids);
      } else if (auto take = std::dynamic_pointer_cast<ServerDestroyBagItemPacket>(m)) {
        add("take " + slot(take->InventorySlot));
      } else if (auto gain = std::dynamic_pointer_cast<ServerAddBagItemPacket>(m)) {
        add("add " + slot(gain->InventorySlot));
      } else if (auto bought = std::dynamic_pointer_cast<ServerNpcMerchantBuySuccessfulToPacket>(m)) {
        add("bought@" + to(bought->ServerInstanceId) + " " + slot(bought->InventorySlot));
      } else if (auto sold = std::dynamic_pointer_cast<ServerNpcMerchantSaleSuccessfulToPacket>(m)) {
        add("sold@" + to(sold->ServerInstanceId) + " " + slot(sold->InventorySlot));
      } else if (auto listings = std::dynamic_pointer_cast<ServerNpcMarketplacePlayerItemsPacket>(m)) {
        add("listings@" + to(listings->ServerInstanceId) + " " +
            std::to_string(listings->MarketplaceItems.size()));
      }
    }
    return out;
  }
  static bool Answered(const std::shared_ptr<ServerPacket>& m) {
    return std::dynamic_pointer_cast<ServerInfoPacket>(m) ||
           std::dynamic_pointer_cast<ServerNpcMerchantItemsPacket>(m) ||
           std::dynamic_pointer_cast<ServerNpcMerchantBuySuccessfulToPacket>(m) ||
           std::dynamic_pointer_cast<ServerNpcMerchantSaleSuccessfulToPacket>(m) ||
           std::dynamic_pointer_cast<ServerNpcMarketplacePlayerItemsPacket>(m);
  }
  std::string Stored() const {
    std::string out;
    const std::optional<SandboxAccount> account = store->FindById(accountId);
    if (!account) return "no account";
    for (const InventorySlot& s : account->Bag)
      out += (out.empty() ? "" : " ") + std::to_string(s.ItemId) + "x" + std::to_string(s.ItemCount) + "@" +
             std::to_string(s.SlotId);
    return out;
  }

  ManualClock clock;
  vhtest::TempFolder folder;
  std::unique_ptr<AccountStore> store;
  std::unique_ptr<GameServer> server;
  std::unique_ptr<BareClient> client;
  std::int32_t accountId = 0;
  Guid merchantId, clerkId;
};

template <class P>
std::shared_ptr<ClientPacket> Open(ClientPacketType type, const Guid& npc) {
  auto open = std::make_shared<P>();
  open->ClientPacketType = type;
  open->NpcGuid = npc;
  return open;
}

template <class P>
std::shared_ptr<ClientPacket> Trade(ClientPacketType type, const Guid& npc, InventorySlot slot) {
  auto trade = std::make_shared<P>();
  trade->ClientPacketType = type;
  trade->NpcGuid = npc;
  trade->InventorySlot.Set(std::make_shared<InventorySlot>(slot));
  return trade;
}

TEST_F(MerchantServerTest, MerchantAndMarketplaceAnswersAndRefusals) {
  client = std::make_unique<BareClient>(server->Port());
  ASSERT_TRUE(client->PumpUntil([&] { return client->Connected; }));
  client->Login("device-trader");
  ASSERT_TRUE(client->PumpUntil([&] { return !client->Of<ServerSpawnPlayerPacket>().empty(); }));
  ClientLoadingCompletePacket loaded;
  loaded.ClientPacketType = ClientPacketType::ClientLoadingCompletePacket;
  client->Send(loaded);
  merchantId = server->SpawnNpc(3, 0, 21, {1, 0});
  clerkId = server->SpawnNpc(3, 0, 22, {0, 1});
  const Guid farMerchant = server->SpawnNpc(3, 0, 21, {8, 6});
  const Guid wolf = server->SpawnNpc(3, 0, 11, {1, 1});
  ASSERT_TRUE(client->PumpUntil([&] { return client->Of<ServerSpawnNpcPacket>().size() >= 5; }));

  using T = ClientPacketType;
  const auto openShop = [](const Guid& id) {
    return Open<ClientOpenNpcMerchantPacket>(T::ClientOpenNpcMerchantPacket, id);
  };
  const auto buy = [&](InventorySlot s) {
    return Trade<ClientBuyNpcMerchantItemPacket>(T::ClientBuyNpcMerchantItemPacket, merchantId, s);
  };
  const auto sell = [&](InventorySlot s) {
    return Trade<ClientSellItemToNpcMerchantPacket>(T::ClientSellItemToNpcMerchantPacket, merchantId, s);
  };
  const struct {
    const char* what;
    std::shared_ptr<ClientPacket> request;
    const char* answer;
  } cases[] = {
      {"a merchant out of reach", openShop(farMerchant), "info 7"},
      {"an id nobody holds", openShop(Guid::NewGuid()), "info 14"},
      {"an enemy asked for its shop", openShop(wolf), "info 14"},
      {"the clerk asked for a shop", openShop(clerkId), "info 14"},
      {"the merchant's stock, to the merchant", openShop(merchantId), "stock@merchant 140 141"},
      {"two eels stack onto the bag's eels", buy(Stack(kEel, 2, 1)),
       "take 5x20@1, add 141x2@2, bought@merchant 141x2@2"},
      {"a blade the merchant does not stock", buy(Stack(kBlade, 1, 3)), "info 6"},
      {"ten tonics for 150 of 80 credits", buy(Stack(kTonic, 10, 1)), "info 10"},
      {"more eels than the stack holds", sell(Stack(kEel, 8, 2)), "info 6"},
      {"a slot the bag does not hold", sell(Stack(kEel, 1, 9)), "info 6"},
      {"an heirloom", sell(Stack(kHeirloom, 1, 3)), "info 11"},
      {"a socketed item", sell(Stack(kGemmed, 1, 4)), "info 126"},
      {"the bow the player wears", sell(Stack(kBow, 1, 5)), "info 17"},
      {"three eels for 3 x 8 credits", sell(Stack(kEel, 3, 2)),
       "take 141x3@2, add 5x24@1, sold@merchant 141x3@2"},
      {"the player's listings, to the clerk",
       Open<ClientOpenMarketplacePacket>(T::ClientOpenMarketplacePacket, clerkId), "listings@clerk 0"},
      {"the merchant asked for the marketplace",
       Open<ClientOpenMarketplacePacket>(T::ClientOpenMarketplacePacket, merchantId), "info 14"},
  };
  for (const auto& c : cases) {
    const std::size_t from = client->Messages.size();
    client->Send(*c.request);
    ASSERT_TRUE(client->PumpUntil([&] {
      for (std::size_t i = from; i < client->Messages.size(); ++i)
        if (Answered(client->Messages[i])) return true;
      return false;
    })) << c.what;
    EXPECT_EQ(Since(from), c.answer) << c.what;
  }
  // Refusals changed nothing; the two trades are kept.
  EXPECT_EQ(Stored(), "5x104@1 141x4@2 300x1@3 301x1@4");
}

// A message's slot reaches the server with a count of at least 1 (the message rule raises it); the trades
// refuse a lower one all the same.
TEST(MerchantTrades, CountsBelowOneAreRefusedAndChangeNothing) {
  const auto items = Items();
  std::vector<InventorySlot> stacks{Stack(kCredits, 500, 1), Stack(kEel, 5, 2)};
  const std::vector<InventorySlot> before = stacks;
  StackListBag bag(stacks, *items, 48);
  MerchantNpcData stock;
  stock.MerchantItems = {MerchantItemDefinition(kEel)};
  for (std::int32_t count : {0, -1, -2147483647}) {
    const InventorySlot asked = Stack(kEel, count, 2);
    EXPECT_EQ(MerchantTrades::Buy(bag, *items, stock, &asked).Refusal, InfoTypes::ItemDoesntExist) << count;
    EXPECT_EQ(MerchantTrades::Sell(bag, *items, {}, &asked).Refusal, InfoTypes::ItemDoesntExist) << count;
  }
  EXPECT_EQ(stacks, before);
}

TEST(MerchantTrades, ABagWithoutRoomRefusesAPurchaseAndKeepsTheCredits) {
  const auto items = Items();
  std::vector<InventorySlot> stacks{Stack(kCredits, 500, 1), Stack(kEel, 20, 2)};
  StackListBag bag(stacks, *items, 2);  // the credits take no place; one place is left
  MerchantNpcData stock;
  stock.MerchantItems = {MerchantItemDefinition(kTonic), MerchantItemDefinition(kEel)};
  const InventorySlot twoStacks = Stack(kTonic, 21, 0);
  EXPECT_EQ(MerchantTrades::Buy(bag, *items, stock, &twoStacks).Refusal,
            InfoTypes::InventoryItemNotEnoughSpace);
  EXPECT_EQ(bag.CountOf(kCredits), 500);
  const InventorySlot oneStack = Stack(kTonic, 20, 0);
  const TradeResult bought = MerchantTrades::Buy(bag, *items, stock, &oneStack);
  EXPECT_FALSE(bought.Refusal);
  EXPECT_EQ(bag.CountOf(kCredits), 200);
  ASSERT_EQ(bought.Added.size(), 1u);
  EXPECT_EQ(bought.Added[0].SlotId, 3);
}

}  // namespace
}  // namespace varnhold
