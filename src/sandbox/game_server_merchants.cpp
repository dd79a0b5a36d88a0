// The merchants' and the marketplace clerk's requests. Each names an NPC the world must find in the
// player's view and reach; the merchant trades against the account's own bag, and answer to the NPC's id.
#include "sandbox/game_server.h"
#include "sandbox/game_server_session.h"
#include "sandbox/merchant_trades.h"
#include "shared/characters/player_constants.h"
#include "shared/packets/client/marketplace_packets.h"
#include "shared/packets/client/merchant_packets.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/packets/server/marketplace_packets.h"
#include "shared/packets/server/merchant_packets.h"

namespace varnhold {

namespace {

// The bag of an account as the trades see it; the seam where the account's bag record plugs in.
std::unique_ptr<ITradeBag> BagOf(SandboxAccount& account, const SandboxItems& items) {
  // The bag works on account.Bag itself, which is why Trade can store the account without copying
  // stacks back. The account must therefore outlive the returned bag.
  return std::make_unique<StackListBag>(account.Bag, items, PlayerConstants::BagStorageUntilOverflow);
}

}  // namespace

// The packet type decides both the NPC id and the kind of NPC the world must find, so a merchant's
// id sent with a marketplace request is looked up as a marketplace. Opening is answered here;
// buying and selling go on to Trade.
void GameServer::HandleNpcService(std::uint32_t peer, Session& session, const ClientPacket& message) {
  Guid npcId;
  NpcTypes kind = NpcTypes::Merchant;
  if (auto* open = dynamic_cast<const ClientOpenNpcMerchantPacket*>(&message)) {
    npcId = open->NpcGuid;
  } else if (auto* buy = dynamic_cast<const ClientBuyNpcMerchantItemPacket*>(&message)) {
    npcId = buy->NpcGuid;
  } else if (auto* sell = dynamic_cast<const ClientSellItemToNpcMerchantPacket*>(&message)) {
    npcId = sell->NpcGuid;
  } else if (auto* market = dynamic_cast<const ClientOpenMarketplacePacket*>(&message)) {
    npcId = market->NpcGuid;
    kind = NpcTypes::Marketplace;
  } else {
    return;
  }
  // Requests that arrive during loading are dropped without an answer.
  if (!session.LoadingComplete) return;
  const GameWorld::ServiceNpc npc = _world->FindServiceNpc(peer, npcId, kind);
  if (npc.Refusal) {
    Log("A service request for NPC " + npcId.ToString() + " is refused (" +
        std::to_string(static_cast<int>(*npc.Refusal)) + ")");
    SendInfo(peer, *npc.Refusal);
    return;
  }

  if (kind == NpcTypes::Marketplace) {
    // The player's own listings.
    ServerNpcMarketplacePlayerItemsPacket listings;
    listings.ServerInstanceId = npcId;
    // Without a seen player there is no id to look up, and the client gets an empty list instead
    // of no reply.
    if (session.Seen) listings.MarketplaceItems = _options.Social->ListingsOf(session.Seen->PlayerGuid);
    Send(peer, listings);
    return;
  }
  if (dynamic_cast<const ClientOpenNpcMerchantPacket*>(&message)) {
    ServerNpcMerchantItemsPacket stock;
    stock.ServerInstanceId = npcId;
    std::int16_t slotId = 0;
    // An NPC without merchant data opens with an empty stock.
    if (npc.Definition->Merchant) {
      for (const MerchantItemDefinition& item : npc.Definition->Merchant->MerchantItems) {
        auto slot = std::make_shared<InventorySlot>();
        slot->ItemId = item.GetItemId();
        slot->ItemCount = 1;
        // Slots are numbered from 1 in the order of the definition, so the first item gets 1 and
        // the second 2.
        slot->SlotId = ++slotId;
        stock.InventorySlots.push_back(slot);
      }
    }
    Send(peer, stock);
    return;
  }
  // Only buy and sell packets get this far, and Trade depends on that: whatever is not a buy is
  // cast to a sell by reference, which throws on another type.
  Trade(peer, session, npcId, *npc.Definition, message);
}

// Changes a local copy of the account, stores it, and then tells the client. A refused or unsaved
// trade returns before any bag packet, so the client's bag stays in step with the stored one.
void GameServer::Trade(std::uint32_t peer, Session& session, const Guid& npcId,
                       const WorldNpcDefinition& merchant, const ClientPacket& message) {
  std::optional<SandboxAccount> account =
      session.AccountId ? _accounts.FindById(*session.AccountId) : std::nullopt;
  if (!session.Spawned || !account || !_options.Items) return;
  const SandboxItems& items = *_options.Items;
  std::unique_ptr<ITradeBag> bag = BagOf(*account, items);
  const auto* buy = dynamic_cast<const ClientBuyNpcMerchantItemPacket*>(&message);
  TradeResult result;
  if (buy) {
    // Stands in for absent merchant data, so that Buy receives a valid stock either way.
    static const MerchantNpcData kNoStock;
    // The raw pointer is valid for this call only, because the shared pointer behind it is a
    // temporary that ends with the statement. The same holds for the sale below.
    result = MerchantTrades::Buy(*bag, items, merchant.Merchant ? *merchant.Merchant : kNoStock,
                                 buy->InventorySlot.Get().get());
  } else {
    const auto& sell = dynamic_cast<const ClientSellItemToNpcMerchantPacket&>(message);
    // One entry for each equipped piece, by item id without its slot; an item worn twice appears
    // twice. The list is empty when the session has no seen player.
    std::vector<std::int32_t> worn;
    if (session.Seen) {
      for (const auto& equipped : session.Seen->EquipmentItems) {
        if (equipped) worn.push_back(equipped->ItemId);
      }
    }
    result = MerchantTrades::Sell(*bag, items, worn, sell.InventorySlot.Get().get());
  }
  if (result.Refusal) {
    Log("A trade with merchant " + npcId.ToString() + " by account " + std::to_string(account->AccountId) +
        " is refused (" + std::to_string(static_cast<int>(*result.Refusal)) + ")");
    SendInfo(peer, *result.Refusal);
    return;
  }
  // Saving comes before the first packet. If the store throws, the changed copy is dropped and the
  // client gets an error in place of the trade.
  try {
    _accounts.Update(*account);
  } catch (const AccountStoreError& e) {
    Log(std::string("A trade is not kept: ") + e.what());
    SendInfo(peer, InfoTypes::UnknownError);
    return;
  }
  // Buying and selling share these two lists. Removals are sent first, so an added stack may use a
  // slot that was just freed.
  for (const InventorySlot& taken : result.Taken) {
    ServerDestroyBagItemPacket destroyed;
    destroyed.ServerInstanceId = session.EntityGuid;
    destroyed.InventorySlot = std::make_shared<InventorySlot>(taken);
    Send(peer, destroyed);
  }
  for (const InventorySlot& added : result.Added) {
    ServerAddBagItemPacket gained;
    gained.ServerInstanceId = session.EntityGuid;
    gained.InventorySlot = std::make_shared<InventorySlot>(added);
    Send(peer, gained);
  }
  // The confirmation follows the bag changes and carries the NPC's id, whereas the bag packets
  // carry the player's entity.
  if (buy) {
    ServerNpcMerchantBuySuccessfulToPacket done;
    done.ServerInstanceId = npcId;
    done.InventorySlot = std::make_shared<InventorySlot>(result.Traded);
    Send(peer, done);
  } else {
    ServerNpcMerchantSaleSuccessfulToPacket done;
    done.ServerInstanceId = npcId;
    done.InventorySlot = std::make_shared<InventorySlot>(result.Traded);
    Send(peer, done);
  }
}

}  // namespace varnhold
