/*
 * Serves a player's book of collected items: it lists the book, takes one unit of a bag stack in
 * exchange for a new entry, and puts entries on or takes them off; skin requests come through here
 * as well. HandleCollections receives the packets and hands the wearing to WearOrRemoveBookEntry,
 * while ReturnLentStacks clears up after the equipment handlers have taken a lent piece off. They
 * share the session's worn pieces, the account's bag and the social store, which holds both
 * entries and loans. A changed bag goes through KeepBag first, and only then is the player told of
 * it.
 */
#include <algorithm>
#include <memory>

#include "core/definitions/item.h"
#include "sandbox/game_server.h"
#include "sandbox/game_server_session.h"
#include "sandbox/sandbox_bag.h"
#include "shared/packets/client/bag_packets.h"
#include "shared/packets/client/marketplace_packets.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/packets/server/marketplace_packets.h"

namespace varnhold {

namespace {

std::shared_ptr<CollectionItem> BookEntryOf(std::int32_t itemId) {
  auto entry = std::make_shared<CollectionItem>();
  entry->ItemId = itemId;
  return entry;
}

}  // namespace

// A book entry is worn through a bag stack made for it (the client wears only what its bag holds); the
// stack is remembered as lent and goes again when the entry comes off, or when another piece of its kind
// takes its place.
void GameServer::WearOrRemoveBookEntry(std::uint32_t peer, Session& session, SandboxAccount& account,
                                       const ClientCollectionItemActionPacket& message) {
  // The social store and session.Seen are used unchecked here; HandleCollections has already
  // turned away sessions without Seen.
  SandboxSocial& social = *_options.Social;
  const Guid self = session.Seen->PlayerGuid;
  const std::int32_t itemId = message.CollectionItem ? message.CollectionItem->ItemId : 0;
  const auto owned = social.CollectionOf(self);
  // The client may name any id, so the entry must be in the player's own collection. A message
  // without an entry reads as id 0 and is refused by the null test, whatever the collection holds.
  if (!message.CollectionItem || std::find(owned.begin(), owned.end(), itemId) == owned.end()) {
    SendInfo(peer, InfoTypes::InvalidItemForCollections);
    return;
  }
  // A reference to the session's own list: erasing or adding below changes what the player wears
  // at once, so the refusals have to come before the first change.
  auto& worn = session.Seen->EquipmentItems;
  SandboxBag bag(_options.Items, account.Bag, worn, [this](const std::string& line) { Log(line); });
  ServerChangeEquipmentItemPacket change;
  std::vector<std::shared_ptr<InventorySlot>> takenBack;
  // Takes the worn piece off; a stack the book lent for it leaves the bag.
  const auto takeOff = [&](std::vector<std::shared_ptr<EquipmentInventorySlot>>::iterator piece) {
    // Holds its own share of the piece, because the erase below drops the list's pointer and
    // invalidates the iterator.
    const std::shared_ptr<EquipmentInventorySlot> off = *piece;
    change.UnEquipped.push_back(off);
    worn.erase(piece);
    const auto lent = social.LentStack(self, off->ItemId);
    // Only the very stack that was lent goes back. If the loan for item 500 names slot 12 and the
    // worn 500 sits in slot 7, that piece is the player's own and stays in the bag.
    if (!lent || *lent != off->SlotId) return;
    if (auto stack = bag.Find(off->ItemId, off->SlotId)) {
      // A separate record of ids and count, since the destroy message is sent long after the stack
      // has left the bag.
      auto gone = std::make_shared<InventorySlot>();
      gone->ItemId = stack->ItemId;
      gone->SlotId = stack->SlotId;
      gone->ItemCount = stack->ItemCount;
      bag.Data().DestroyItem(gone);
      takenBack.push_back(gone);
    }
    // The loan ends even when the stack was no longer found in the bag, so no loan stays behind
    // for a piece that is off.
    social.EndLoan(self, off->ItemId);
  };
  // One action serves both ways: if the item is worn it comes off, otherwise it goes on. The match
  // is by item id alone, so a worn piece from the player's own stack counts too.
  auto wearing = std::find_if(worn.begin(), worn.end(),
                              [&](const auto& slot) { return slot && slot->ItemId == itemId; });
  // Stays null when a piece only comes off; further down that decides whether a loan is recorded
  // and a new stack is sent.
  std::shared_ptr<InventorySlot> made;
  if (wearing != worn.end()) {
    takeOff(wearing);
  } else {
    const SandboxItems* items = _options.Items.get();
    const auto definition =
        items ? items->Definitions.find(itemId) : std::map<std::int32_t, ItemData>::const_iterator{};
    // The null test must come first: without item data the iterator above is only a default one
    // and may not be compared with the map's end.
    if (!items || !items->Equipables.contains(itemId) || definition == items->Definitions.end()) {
      SendInfo(peer, InfoTypes::CantEquipItem);
      return;
    }
    auto stack = std::make_shared<InventorySlot>();
    stack->ItemId = itemId;
    stack->ItemCount = 1;
    // A lent stack being replaced is still in the bag at this point, so a swap needs room for the
    // new stack beside the old one.
    if (!bag.Data().CanAddItems({stack})) {
      SendInfo(peer, InfoTypes::InventoryItemNotEnoughSpace);
      return;
    }
    // Into the bag before anything comes off, so that a refusal leaves everything as it was.
    const auto added = bag.Data().AddItem(stack, true);
    if (added.empty()) {
      SendInfo(peer, InfoTypes::InventoryItemNotEnoughSpace);
      return;
    }
    const ItemTypes type = definition->second.Type;
    // Looks for the piece that the new one replaces: same item type and not worn as secondary.
    // With a helmet on, another helmet entry takes its place; a secondary piece stays on whatever
    // its type, and a worn item without a definition never matches.
    auto same = std::find_if(worn.begin(), worn.end(), [&](const auto& slot) {
      if (!slot || slot->Secondary) return false;
      const auto other = items->Definitions.find(slot->ItemId);
      return other != items->Definitions.end() && other->second.Type == type;
    });
    if (same != worn.end()) takeOff(same);
    // A copy of the stack as the bag took it in, with its slot id; clearing the definition for the
    // message leaves the bag's own stack untouched.
    made = std::make_shared<InventorySlot>(*added.front());
    made->Item = nullptr;
    auto on = std::make_shared<EquipmentInventorySlot>();
    on->ItemId = made->ItemId;
    // A worn piece is tied to its stack by item id and slot id together, so the id has to come
    // from the added stack and not from the request.
    on->SlotId = made->SlotId;
    worn.push_back(on);
    change.Equipped.push_back(on);
  }
  // If the bag is not kept, this ends before the new loan is recorded and before a message goes
  // out.
  if (!KeepBag(peer, account, bag.Stacks())) return;
  if (made) {
    // Records the slot id as well as the item, which is what takeOff and ReturnLentStacks later
    // compare with the worn piece.
    social.Lend(self, made->ItemId, made->SlotId);
    ServerAddBagItemsPacket lentStack;
    lentStack.ServerInstanceId = session.EntityGuid;
    lentStack.InventorySlots = {made};
    Send(peer, lentStack);
  }
  // Sent between the two bag messages on purpose: the new stack is in the client's bag before it
  // is worn, and a returned stack is destroyed only after its piece is off.
  AnnounceEquipment(peer, session, change, made);
  for (const auto& gone : takenBack) {
    ServerDestroyBagItemPacket destroyed;
    destroyed.ServerInstanceId = session.EntityGuid;
    destroyed.InventorySlot = gone;
    Send(peer, destroyed);
  }
}

// Called by the equip and unequip handlers once the pieces are out of the worn list and announced.
// It first picks out the pieces worn from lent stacks, then removes those stacks from a freshly
// loaded account bag.
void GameServer::ReturnLentStacks(std::uint32_t peer, Session& session,
                                  const std::vector<std::shared_ptr<EquipmentInventorySlot>>& takenOff) {
  if (!session.Seen || !session.AccountId) return;
  SandboxSocial& social = *_options.Social;
  const Guid self = session.Seen->PlayerGuid;
  std::vector<std::shared_ptr<EquipmentInventorySlot>> lent;
  for (const auto& off : takenOff) {
    const auto slotId = off ? social.LentStack(self, off->ItemId) : std::nullopt;
    if (slotId && *slotId == off->SlotId) lent.push_back(off);
  }
  // With no lent piece among them the account is not even loaded.
  if (lent.empty()) return;
  std::optional<SandboxAccount> account = _accounts.FindById(*session.AccountId);
  if (!account) return;
  SandboxBag bag(_options.Items, account->Bag, session.WornSlots(),
                 [this](const std::string& line) { Log(line); });
  std::vector<std::shared_ptr<InventorySlot>> gone;
  for (const auto& off : lent) {
    if (auto stack = bag.Find(off->ItemId, off->SlotId)) {
      auto taken = std::make_shared<InventorySlot>();
      taken->ItemId = stack->ItemId;
      taken->SlotId = stack->SlotId;
      taken->ItemCount = stack->ItemCount;
      bag.Data().DestroyItem(taken);
      gone.push_back(taken);
    }
    social.EndLoan(self, off->ItemId);
  }
  // When none of the stacks was found there is no change to keep and nothing to tell the player,
  // though the loans have ended.
  if (gone.empty() || !KeepBag(peer, *account, bag.Stacks())) return;
  for (const auto& taken : gone) {
    ServerDestroyBagItemPacket destroyed;
    destroyed.ServerInstanceId = session.EntityGuid;
    destroyed.InventorySlot = taken;
    Send(peer, destroyed);
  }
}

// Returns false only for packets of other kinds, so true means handled, not granted: refused and
// silently dropped requests return true as well.
bool GameServer::HandleCollections(std::uint32_t peer, Session& session, const ClientPacket& message) {
  // Passed on before the spawn check below, so ApplySkins gets the session in whatever state it
  // is.
  if (message.ClientPacketType == ClientPacketType::ClientUpdateItemSkinPacket) {
    ApplySkins(peer, session, dynamic_cast<const ClientUpdateItemSkinPacket&>(message));
    return true;
  }
  const bool known = message.ClientPacketType == ClientPacketType::ClientCollectionGetItemsPacket ||
                     message.ClientPacketType == ClientPacketType::ClientCollectionItemAddPacket ||
                     message.ClientPacketType == ClientPacketType::ClientCollectionItemActionPacket ||
                     message.ClientPacketType == ClientPacketType::ClientGetSkinsPacket;
  if (!known) return false;
  // Everything below reads session.Seen, so a request from a player not yet in the world is
  // dropped without an answer.
  if (!session.Spawned || !session.Seen) return true;
  SandboxSocial& social = *_options.Social;
  const Guid self = session.Seen->PlayerGuid;
  // The two listing requests need only the social store and are answered before any account is
  // loaded.
  switch (message.ClientPacketType) {
    case ClientPacketType::ClientCollectionGetItemsPacket: {
      ServerCollectionGetItemsPacket answer;
      answer.ServerInstanceId = session.EntityGuid;
      for (std::int32_t itemId : social.CollectionOf(self))
        answer.CollectionItems.push_back(BookEntryOf(itemId));
      Send(peer, answer);
      return true;
    }
    case ClientPacketType::ClientGetSkinsPacket: {
      ServerGetSkinsPacket answer;
      answer.ServerInstanceId = session.EntityGuid;
      for (std::int32_t itemId : social.SkinsOf(self)) answer.AvailableSkinSlots.push_back(SkinSlot{itemId});
      Send(peer, answer);
      return true;
    }
    default:
      break;
  }
  std::optional<SandboxAccount> account =
      session.AccountId ? _accounts.FindById(*session.AccountId) : std::nullopt;
  if (!account) return true;
  if (message.ClientPacketType == ClientPacketType::ClientCollectionItemActionPacket) {
    WearOrRemoveBookEntry(peer, session, *account,
                          dynamic_cast<const ClientCollectionItemActionPacket&>(message));
    return true;
  }
  // Only the add packet is left here, as the other known types have returned above; the reference
  // cast relies on that and would throw on another type.
  const auto named = dynamic_cast<const ClientCollectionItemAddPacket&>(message).InventorySlot.Get();
  SandboxBag bag(_options.Items, account->Bag, session.WornSlots(),
                 [this](const std::string& line) { Log(line); });
  const auto stack = named ? bag.Find(named->ItemId, named->SlotId) : nullptr;
  if (!stack) {
    SendInfo(peer, InfoTypes::ItemDoesntExist);
    return true;
  }
  // A stack whose definition could not be resolved is refused like one that may not be collected.
  if (!stack->Item || !stack->Item->ItemData().CanAddToCollections) {
    SendInfo(peer, InfoTypes::InvalidItemForCollections);
    return true;
  }
  // Checked before the bag is touched, so a second copy is not spent on an entry the player
  // already has.
  const auto owned = social.CollectionOf(self);
  if (std::find(owned.begin(), owned.end(), stack->ItemId) != owned.end()) {
    SendInfo(peer, InfoTypes::ItemAlreadyExistsInCollections);
    return true;
  }
  auto taken = std::make_shared<InventorySlot>();
  taken->ItemId = stack->ItemId;
  taken->SlotId = stack->SlotId;
  // The entry costs one unit, whatever the stack holds: of a stack of 5, one is asked for.
  taken->ItemCount = 1;
  bag.Data().DestroyItem(taken);
  // The payment is stored before the entry is given, so a bag that fails to be kept gives no
  // entry.
  if (!KeepBag(peer, *account, bag.Stacks())) return true;
  social.AddToCollection(self, taken->ItemId);
  ServerDestroyBagItemPacket destroyed;
  destroyed.ServerInstanceId = session.EntityGuid;
  destroyed.InventorySlot = taken;
  Send(peer, destroyed);
  ServerCollectionNewItemPacket added;
  added.ServerInstanceId = session.EntityGuid;
  added.NewCollectionItem = BookEntryOf(taken->ItemId);
  Send(peer, added);
  return true;
}

}  // namespace varnhold
