// Dismantling and repairing bag pieces on the game server. A piece is dismantled whole, at full durability,
// unsocketed and not worn, into the parts its definition lists; a repair spends the piece's material, each
// unit restoring a fifth of the maximum durability (at least 1), never past the maximum. Every refusal is
// an info message and changes nothing.
#include <algorithm>

#include "core/definitions/item.h"
#include "sandbox/game_server.h"
#include "sandbox/game_server_session.h"
#include "sandbox/sandbox_bag.h"
#include "sandbox/sandbox_items.h"
#include "shared/packets/client/bag_packets.h"
#include "shared/packets/server/bag_packets.h"

namespace varnhold {
namespace {

// Null covers three cases alike: no item data, an unknown id, and an item that is not equipable.
// Callers need just one check.
std::shared_ptr<EquipableItem> CarePiece(const SandboxItems* items, std::int32_t itemId) {
  if (!items) return nullptr;
  auto it = items->Objects.find(itemId);
  return it == items->Objects.end() ? nullptr : std::dynamic_pointer_cast<EquipableItem>(it->second);
}

// Compares item and slot together, so a spare copy of a worn item in another slot does not count
// as worn.
bool CareWorn(const std::vector<std::shared_ptr<EquipmentInventorySlot>>& worn, const InventorySlot& stack) {
  return std::any_of(worn.begin(), worn.end(),
                     [&](const auto& w) { return w && w->ItemId == stack.ItemId && w->SlotId == stack.SlotId; });
}

// A socket with item id 0 is empty, so a piece that has sockets but nothing in them passes.
bool CareSocketed(const InventorySlot& stack) {
  return stack.Sockets && std::any_of(stack.Sockets->begin(), stack.Sockets->end(),
                                      [](const SocketSlot& socket) { return socket.ItemId != 0; });
}

// The repair material: the first of the piece's parts that is a part or processed material.
std::int32_t CareMaterial(const SandboxItems& items, const EquipableItem& piece) {
  for (const ItemAmountDefinition& part : piece.EquipableItemDataValue.DismantledItems) {
    auto it = items.Objects.find(part.GetItemId());
    if (it == items.Objects.end() || !it->second) continue;
    const ItemSubCategory sub = it->second->ItemData().ItemSubCategory;
    if (sub == ItemSubCategory::Parts || sub == ItemSubCategory::Processed) return part.GetItemId();
  }
  return 0;
}

}  // namespace

// Runs on a local copy of the account and its bag. Nothing lasts until KeepBag succeeds, so each
// earlier return can simply drop the changed copy. A session that is not spawned, or has no
// account, gets no answer at all.
void GameServer::HandleDismantleBagItem(std::uint32_t peer, Session& session, const ClientPacket& message) {
  std::optional<SandboxAccount> account =
      session.AccountId ? _accounts.FindById(*session.AccountId) : std::nullopt;
  if (!session.Spawned || !account || !_options.Items) return;
  const auto named = dynamic_cast<const ClientDismantleBagItemPacket&>(message).InventorySlotToDismantle.Get();
  const auto worn = session.WornSlots();
  SandboxBag bag(_options.Items, account->Bag, worn, [this](const std::string& line) { Log(line); });
  const auto stack = named ? bag.Find(named->ItemId, named->SlotId) : nullptr;
  const auto piece = stack ? CarePiece(_options.Items.get(), stack->ItemId) : nullptr;
  // Entries without an item or with a count below 1 are left out. The list stays empty when
  // nothing usable remains, which is refused below as CantDismantleItem.
  std::vector<std::shared_ptr<InventorySlot>> parts;
  if (piece) {
    for (const ItemAmountDefinition& part : piece->EquipableItemDataValue.DismantledItems) {
      if (part.GetItemId() == 0 || part.ItemCount < 1) continue;
      auto slot = std::make_shared<InventorySlot>();
      slot->ItemId = part.GetItemId();
      slot->ItemCount = part.ItemCount;
      parts.push_back(slot);
    }
  }
  // The first failing test picks the message: a piece that is both worn and socketed is reported
  // as worn. The order also guards the pointers, since stack is read only after the null test.
  std::optional<InfoTypes> refusal;
  if (!stack) {
    refusal = InfoTypes::ItemDoesntExist;
  } else if (CareWorn(worn, *stack)) {
    refusal = InfoTypes::CantDismantleEquippedItem;
  } else if (CareSocketed(*stack)) {
    refusal = InfoTypes::CantDismantleSocketedItem;
  } else if (!piece || parts.empty() || !piece->EquipableItemDataValue.CanDismantle(*stack, false)) {
    refusal = InfoTypes::CantDismantleItem;
  }
  auto taken = std::make_shared<InventorySlot>();
  if (!refusal) {
    // The values are copied before DestroyItem runs, because the packet at the end still needs the
    // slot and count of the removed piece.
    taken->ItemId = stack->ItemId;
    taken->SlotId = stack->SlotId;
    taken->ItemCount = stack->ItemCount;
    // Removing the piece first lets its own slot count as room for the parts. If they still do not
    // fit, the refusal leaves this changed bag unsaved.
    bag.Data().DestroyItem(taken);
    // The parts must fit where the piece was: nothing is lost to a full bag.
    if (!bag.Data().CanAddItems(parts)) refusal = InfoTypes::InventoryItemNotEnoughSpace;
  }
  if (refusal) {
    SendInfo(peer, *refusal);
    return;
  }
  std::vector<std::shared_ptr<InventorySlot>> added;
  for (const auto& part : parts) {
    for (auto& slot : bag.Data().AddItem(part)) {
      slot->Item = nullptr;
      added.push_back(slot);
    }
  }
  if (!KeepBag(peer, *account, bag.Stacks())) return;
  // The client hears of the removal before the gains, in the order the server's bag changed, so a
  // part may land in the slot just freed.
  ServerDestroyBagItemPacket destroyed;
  destroyed.ServerInstanceId = session.EntityGuid;
  destroyed.InventorySlot = taken;
  Send(peer, destroyed);
  ServerAddBagItemsPacket gained;
  gained.ServerInstanceId = session.EntityGuid;
  gained.InventorySlots = added;
  Send(peer, gained);
}

void GameServer::HandleRepairBagItem(std::uint32_t peer, Session& session, const ClientPacket& message) {
  std::optional<SandboxAccount> account =
      session.AccountId ? _accounts.FindById(*session.AccountId) : std::nullopt;
  if (!session.Spawned || !account || !_options.Items) return;
  const auto& request = dynamic_cast<const ClientRepairBagItemPacket&>(message);
  const auto named = request.InventorySlotToRepair.Get();
  SandboxBag bag(_options.Items, account->Bag, session.WornSlots(), [this](const std::string& line) { Log(line); });
  const auto stack = named ? bag.Find(named->ItemId, named->SlotId) : nullptr;
  const auto piece = stack ? CarePiece(_options.Items.get(), stack->ItemId) : nullptr;
  // Points into the definition that piece holds, so piece must stay in scope as long as data is
  // used.
  const EquipableItemData* data = piece ? &piece->EquipableItemDataValue : nullptr;
  const std::int32_t material = piece ? CareMaterial(*_options.Items, *piece) : 0;
  std::optional<InfoTypes> refusal;
  // Summed over all stacks of the material in 64 bits, since several 32-bit counts together may
  // exceed 32 bits.
  std::int64_t held = 0;
  if (material != 0) {
    for (const auto& s : bag.Data().ToList())
      if (s->ItemId == material) held += s->ItemCount;
  }
  if (!stack) {
    refusal = InfoTypes::ItemDoesntExist;
  } else if (!data || !data->HasDurability || stack->Durability >= data->MaxDurability || material == 0 ||
             request.UseRepairItemCount < 1) {
    // The amount held is compared with the amount requested, not with the smaller amount that may
    // be used. Asking for 5 units while holding 4 is refused even if 3 would finish the repair.
    refusal = InfoTypes::CantRepairItem;
  } else if (held < request.UseRepairItemCount) {
    refusal = InfoTypes::RequiredItemsMissing;
  }
  if (refusal) {
    SendInfo(peer, *refusal);
    return;
  }
  // A maximum below 5 has no fifth: one unit still restores 1, so every repair can finish.
  const std::int64_t perUnit = std::max<std::int32_t>(data->GetRepairAmount(), 1);
  const std::int64_t missing = static_cast<std::int64_t>(data->MaxDurability) - std::max(stack->Durability, 0);
  // Rounds up, so a partial step still costs one unit. With 20 per unit, a maximum of 100 and a
  // durability of 45, 55 are missing and (55 + 19) / 20 gives 3 units; a request for 5 then uses
  // 3.
  const std::int64_t needed = (missing + perUnit - 1) / perUnit;
  const auto used = static_cast<std::int32_t>(std::min<std::int64_t>(request.UseRepairItemCount, needed));
  std::vector<std::shared_ptr<InventorySlot>> taken;
  std::int32_t remaining = used;
  // Spreads the units over the stacks in list order: 3 units from stacks of 2 and 4 become a part
  // of 2 and a part of 1. The parts are gathered first and destroyed afterwards, so the bag does
  // not change during the walk.
  for (const auto& s : bag.Data().ToList()) {
    if (remaining <= 0) break;
    if (s->ItemId != material) continue;
    auto part = std::make_shared<InventorySlot>();
    part->ItemId = material;
    part->SlotId = s->SlotId;
    part->ItemCount = std::min(remaining, s->ItemCount);
    remaining -= part->ItemCount;
    taken.push_back(part);
  }
  for (const auto& part : taken) bag.Data().DestroyItem(part);
  // A negative durability counts as 0, as it did for the missing amount. In the example above 45 +
  // 60 is 105, which the maximum cuts to 100. The write goes through the bag's stack, so it must
  // come before bag.Stacks() is read for saving.
  stack->Durability = static_cast<std::int32_t>(
      std::min<std::int64_t>(data->MaxDurability, std::max(stack->Durability, 0) + used * perUnit));
  if (!KeepBag(peer, *account, bag.Stacks())) return;
  for (const auto& part : taken) {
    ServerDestroyBagItemPacket destroyed;
    destroyed.ServerInstanceId = session.EntityGuid;
    destroyed.InventorySlot = part;
    Send(peer, destroyed);
  }
  ServerUpdateBagItemPacket repaired;
  repaired.ServerInstanceId = session.EntityGuid;
  // A clone is sent so that clearing Item does not touch the stack in the bag.
  repaired.InventorySlot = stack->CloneSlot();
  repaired.InventorySlot->Item = nullptr;
  Send(peer, repaired);
}

}  // namespace varnhold
