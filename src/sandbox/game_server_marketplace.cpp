// The marketplace clerk's requests: search, buy, list, relist, unlist and the two collections. The
// listings live in the social hub; this side checks the NPC's reach and moves items and credits in the
// account's bag. Every refusal is an info message that changes nothing.
#include <algorithm>
#include <limits>

#include "sandbox/game_server.h"
#include "sandbox/game_server_session.h"
#include "sandbox/sandbox_bag.h"
#include "sandbox/sandbox_items.h"
#include "shared/inventory/item_constants.h"
#include "shared/packets/client/marketplace_packets.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/packets/server/marketplace_packets.h"

namespace varnhold {

namespace {

// Builds a bare stack from id, slot and count; its other fields keep their defaults. Callers pass
// slot 0 when no particular slot is meant.
std::shared_ptr<InventorySlot> MarketStack(std::int32_t itemId, std::int16_t slotId, std::int32_t count) {
  auto slot = std::make_shared<InventorySlot>();
  slot->ItemId = itemId;
  slot->SlotId = slotId;
  slot->ItemCount = count;
  return slot;
}

// The npc and the listing key a request names; none for a message that is not the clerk's.
struct MarketRequest {
  Guid NpcGuid;
  std::optional<MarketplaceItemIdentifier> Identifier;
};

// Searching and listing carry no listing key, so their Identifier is empty and the handler must
// deal with both before it asks for one. A new clerk packet has to be added here, or the handler
// drops it without an answer.
std::optional<MarketRequest> MarketRequestOf(const ClientPacket& message) {
  if (auto* m = dynamic_cast<const ClientFetchMarketplaceItemsPacket*>(&message)) return MarketRequest{m->NpcGuid, {}};
  if (auto* m = dynamic_cast<const ClientListMarketplaceItemPacket*>(&message)) return MarketRequest{m->NpcGuid, {}};
  if (auto* m = dynamic_cast<const ClientBuyMarketplaceItemPacket*>(&message))
    return MarketRequest{m->NpcGuid, m->MarketplaceItemIdentifier};
  if (auto* m = dynamic_cast<const ClientRelistMarketplaceItemPacket*>(&message))
    return MarketRequest{m->NpcGuid, m->MarketplaceItemIdentifier};
  if (auto* m = dynamic_cast<const ClientUnlistMarketplaceItemPacket*>(&message))
    return MarketRequest{m->NpcGuid, m->MarketplaceItemIdentifier};
  if (auto* m = dynamic_cast<const ClientCollectRewardMarketplaceItemPacket*>(&message))
    return MarketRequest{m->NpcGuid, m->MarketplaceItemIdentifier};
  if (auto* m = dynamic_cast<const ClientCollectUnlistedMarketplaceItemPacket*>(&message))
    return MarketRequest{m->NpcGuid, m->MarketplaceItemIdentifier};
  return std::nullopt;
}

}  // namespace

// Call it after the bag is kept. Removals go first, so that an added stack may reuse a slot the
// client has just emptied. Added slots are copied before Item is cleared, which leaves the
// caller's slots as they were.
void GameServer::SendBagChanges(std::uint32_t peer, const Session& session,
                                const std::vector<std::shared_ptr<InventorySlot>>& taken,
                                const std::vector<std::shared_ptr<InventorySlot>>& added) {
  for (const auto& slot : taken) {
    ServerDestroyBagItemPacket destroyed;
    destroyed.ServerInstanceId = session.EntityGuid;
    destroyed.InventorySlot = slot;
    Send(peer, destroyed);
  }
  for (const auto& slot : added) {
    ServerAddBagItemPacket gained;
    gained.ServerInstanceId = session.EntityGuid;
    gained.InventorySlot = std::make_shared<InventorySlot>(*slot);
    gained.InventorySlot->Item = nullptr;
    Send(peer, gained);
  }
}

// Checks run from the session to the NPC to the request itself. Bag changes are made on a local
// copy of the account and last only through KeepBag, so a refusal before the hub is changed can
// just return.
void GameServer::HandleMarketplace(std::uint32_t peer, Session& session, const ClientPacket& message) {
  const std::optional<MarketRequest> request = MarketRequestOf(message);
  if (!request || !session.LoadingComplete || !session.Seen || !_options.Social) return;
  const GameWorld::ServiceNpc npc = _world->FindServiceNpc(peer, request->NpcGuid, NpcTypes::Marketplace);
  if (npc.Refusal) {
    SendInfo(peer, *npc.Refusal);
    return;
  }
  SandboxSocial& hub = *_options.Social;
  const Guid player = session.Seen->PlayerGuid;

  // Searching is answered before the account is looked up, since it needs neither a bag nor item
  // data.
  if (auto* fetch = dynamic_cast<const ClientFetchMarketplaceItemsPacket*>(&message)) {
    SandboxSocial::ListingPage found = hub.FindListings(fetch->Category, fetch->ResultsPageIndex);
    ServerMarketplaceFilterResultsPacket page;
    page.Results = std::move(found.Results);
    page.TotalPages = found.TotalPages;
    page.CurrentPageIndex = found.CurrentPageIndex;
    page.TotalCount = found.TotalCount;
    Send(peer, page);
    return;
  }

  std::optional<SandboxAccount> account = session.AccountId ? _accounts.FindById(*session.AccountId) : std::nullopt;
  if (!account || !_options.Items) return;
  SandboxBag bag(_options.Items, account->Bag, session.WornSlots(), [this](const std::string& line) { Log(line); });

  if (auto* list = dynamic_cast<const ClientListMarketplaceItemPacket*>(&message)) {
    const std::shared_ptr<InventorySlot> named = list->InventorySlot.Get();
    const auto def = named ? _options.Items->Definitions.find(named->ItemId) : _options.Items->Definitions.end();
    // Slot 0 names the item without choosing a stack, so stack stays null and the request is
    // judged by the total held.
    const auto stack = named && named->SlotId != 0 ? bag.Find(named->ItemId, named->SlotId) : nullptr;
    // Each worn piece lowers the available count of its item by one: three held with one worn
    // leaves two.
    std::int64_t available = 0;
    if (named) {
      for (const auto& s : bag.Data().ToList())
        if (s->ItemId == named->ItemId) available += std::max(0, s->ItemCount);
      for (const auto& worn : session.WornSlots())
        if (worn && worn->ItemId == named->ItemId) --available;
    }
    // Durability and account binding belong to a particular stack, so they are tested only when
    // one was named.
    const bool sound = stack ? stack->IsAtMaxDurability() && !stack->IsAccountBound() : true;
    // The order matters: named and def are proven usable before later terms read through them. A
    // named stack must cover the whole count by itself. The total is computed in 64 bits and must
    // fit in 32: a price of 1,000,000 for 3,000 pieces makes 3,000,000,000, above 2,147,483,647,
    // and is refused.
    if (!named || def == _options.Items->Definitions.end() || !def->second.Tradable || !sound ||
        list->PricePerItem < 1 || named->ItemCount < 1 || named->ItemCount > available ||
        (named->SlotId != 0 && (!stack || stack->ItemCount < named->ItemCount)) ||
        static_cast<std::int64_t>(list->PricePerItem) * named->ItemCount > std::numeric_limits<std::int32_t>::max()) {
      SendInfo(peer, InfoTypes::CantSellItem);
      return;
    }
    MarketplaceItem listing;
    listing.SellerName = account->CharacterName;
    listing.PricePerItem = list->PricePerItem;
    listing.SubCategory = def->second.ItemSubCategory;
    listing.Faction = account->FactionId;
    // A named stack is cloned so that the listing carries that stack's own state; without one, a
    // bare stack of the item is enough. The count is then set to the listed part, not the whole
    // stack.
    listing.Item = stack ? std::static_pointer_cast<InventorySlot>(stack->Clone()) : MarketStack(named->ItemId, 0, 0);
    listing.Item->Item = nullptr;
    listing.Item->ItemCount = named->ItemCount;
    // The hub may still refuse, so it is asked before the bag is touched. The undo step below
    // reads listing.Identifier and relies on it being filled in by this call.
    if (auto refusal = hub.AddListing(player, listing)) {
      SendInfo(peer, *refusal);
      return;
    }
    const auto taken = MarketStack(named->ItemId, named->SlotId, named->ItemCount);
    bag.Data().DestroyItem(taken);
    if (!KeepBag(peer, *account, bag.Stacks())) {
      // The items are still in the stored bag when saving fails, so the listing is withdrawn;
      // otherwise they would exist in both places.
      hub.RemoveListing(player, listing.Identifier->SlotType, MarketplaceItemState::Listed);
      return;
    }
    SendBagChanges(peer, session, {taken}, {});
    ServerUpdateMarketplaceItemPacket update;
    update.ServerInstanceId = session.EntityGuid;
    update.MarketplaceItem = std::make_shared<MarketplaceItem>(listing);
    Send(peer, update);
    return;
  }

  // From here on each request acts on an existing listing and needs its key.
  if (!request->Identifier) {
    SendInfo(peer, InfoTypes::MarketplaceItemNotAvailable);
    return;
  }
  const MarketplaceItemIdentifier id = *request->Identifier;

  if (dynamic_cast<const ClientBuyMarketplaceItemPacket*>(&message)) {
    const std::optional<MarketplaceItem> offer = hub.FindListing(id);
    if (!offer || offer->State != MarketplaceItemState::Listed || !offer->Item) {
      SendInfo(peer, InfoTypes::MarketplaceItemNotAvailable);
      return;
    }
    if (id.SellerGuid == player) {
      SendInfo(peer, InfoTypes::MarketplaceCannotBuyYourOwnItem);
      return;
    }
    // The price is per piece, so 4 pieces at 250 cost 1,000. The product and the funds are 64-bit,
    // because neither is bound to fit in 32 bits.
    const std::int64_t cost = static_cast<std::int64_t>(offer->PricePerItem) * offer->Item->ItemCount;
    std::int64_t funds = 0;
    for (const auto& s : bag.Data().ToList())
      if (s->ItemId == ItemConstants::CreditsId) funds += std::max(0, s->ItemCount);
    if (cost < 0 || funds < cost) {
      SendInfo(peer, InfoTypes::InsufficientFunds);
      return;
    }
    // The credits come off stack by stack, so that the client's bag follows each change.
    std::vector<std::shared_ptr<InventorySlot>> taken;
    std::int64_t due = cost;
    // Takes whole stacks until the rest fits in one: a cost of 150 from stacks of 100 and 80 takes
    // 100, then 50.
    for (const auto& s : bag.Data().ToList()) {
      if (due <= 0) break;
      if (s->ItemId != ItemConstants::CreditsId || s->ItemCount <= 0) continue;
      const auto part = static_cast<std::int32_t>(std::min<std::int64_t>(due, s->ItemCount));
      taken.push_back(MarketStack(s->ItemId, s->SlotId, part));
      due -= part;
    }
    // The credits leave before the room check, so a slot emptied by the payment can hold the
    // purchase.
    bag.Data().DestroyItems(taken);
    auto bought = std::static_pointer_cast<InventorySlot>(offer->Item->Clone());
    // The listed stack may still carry the slot it had in the seller's bag, which means nothing in
    // the buyer's.
    bought->SlotId = 0;
    if (!bag.Data().CanAddItems({bought})) {
      SendInfo(peer, InfoTypes::InventoryItemNotEnoughSpace);
      return;
    }
    MarketplaceItem sold;
    // This is the first change outside the local bag copy, so it follows the checks of funds and
    // room. The hub can still refuse, for which the bag copy is dropped. It also fills sold, which
    // the buyer's confirmation carries.
    if (auto refusal = hub.MarkSold(player, id, sold)) {
      SendInfo(peer, *refusal);
      return;
    }
    const auto added = bag.Data().AddItem(bought);
    if (!KeepBag(peer, *account, bag.Stacks())) return;
    SendBagChanges(peer, session, taken, added);
    ServerPurchasedMarketplaceItemPacket purchased;
    purchased.ServerInstanceId = session.EntityGuid;
    purchased.MarketplaceItem = std::make_shared<MarketplaceItem>(sold);
    Send(peer, purchased);
    return;
  }

  const bool relist = dynamic_cast<const ClientRelistMarketplaceItemPacket*>(&message) != nullptr;
  const bool unlist = dynamic_cast<const ClientUnlistMarketplaceItemPacket*>(&message) != nullptr;
  // The hub calls below find the listing by player and slot type alone, without the seller in the
  // key. Without this test, a key naming another seller would act on the player's own listing in
  // the same slot.
  if (id.SellerGuid != player) {
    SendInfo(peer, relist ? InfoTypes::MarketplaceRelistFail
                          : unlist ? InfoTypes::MarketplaceUnlistFail : InfoTypes::MarketplaceItemNotAvailableToCollect);
    return;
  }
  // Neither request moves items: the stack stays with the listing, and an unlisted one returns to
  // the bag when it is collected.
  if (relist || unlist) {
    MarketplaceItem updated;
    const auto refusal = relist ? hub.Relist(player, id.SlotType, updated) : hub.Unlist(player, id.SlotType, updated);
    if (refusal) {
      SendInfo(peer, *refusal);
      return;
    }
    ServerUpdateMarketplaceItemPacket update;
    update.ServerInstanceId = session.EntityGuid;
    update.MarketplaceItem = std::make_shared<MarketplaceItem>(updated);
    Send(peer, update);
    return;
  }

  // Collecting: a sold listing's proceeds, or an unlisted listing's stack back into the bag.
  const bool proceeds = dynamic_cast<const ClientCollectRewardMarketplaceItemPacket*>(&message) != nullptr;
  // The same state is used for the lookup and for the removal, so a request for proceeds cannot
  // clear an unlisted stack, or the reverse.
  const MarketplaceItemState wanted = proceeds ? MarketplaceItemState::Sold : MarketplaceItemState::Unlisted;
  MarketplaceItem listing;
  if (auto refusal = hub.Collectable(player, id.SlotType, wanted, listing)) {
    SendInfo(peer, *refusal);
    return;
  }
  std::vector<std::shared_ptr<InventorySlot>> gains;
  if (proceeds) {
    std::int64_t due = SandboxSocial::Proceeds(listing);
    // A stack count is 32-bit, so larger proceeds are split: 5,000,000,000 would become two stacks
    // of 2,147,483,647 and one of 705,032,706. Proceeds of 0 add no stack, and the listing is
    // still cleared below.
    while (due > 0) {
      const auto part = static_cast<std::int32_t>(std::min<std::int64_t>(due, std::numeric_limits<std::int32_t>::max()));
      gains.push_back(MarketStack(ItemConstants::CreditsId, 0, part));
      due -= part;
    }
  } else if (listing.Item) {
    auto back = std::static_pointer_cast<InventorySlot>(listing.Item->Clone());
    back->SlotId = 0;
    gains.push_back(back);
  }
  if (!gains.empty() && !bag.Data().CanAddItems(gains)) {
    SendInfo(peer, proceeds ? InfoTypes::NotEnoughSpaceToCollect : InfoTypes::InventoryItemNotEnoughSpace);
    return;
  }
  // Follows the room check, so a full bag leaves the listing in place to be collected later.
  if (!hub.RemoveListing(player, id.SlotType, wanted)) {
    SendInfo(peer, InfoTypes::MarketplaceItemNotAvailableToCollect);
    return;
  }
  const auto added = gains.empty() ? std::vector<std::shared_ptr<InventorySlot>>{} : bag.Data().AddItems(gains);
  if (!KeepBag(peer, *account, bag.Stacks())) return;
  SendBagChanges(peer, session, {}, added);
  // Tells the client that the listing's slot is empty again; it goes out even when nothing was
  // gained.
  ServerClearMarketplaceSlot cleared;
  cleared.ServerInstanceId = session.EntityGuid;
  cleared.SlotType = id.SlotType;
  Send(peer, cleared);
}

}  // namespace varnhold
