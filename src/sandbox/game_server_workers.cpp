// The game server's side of hired workers: a worker's price leaves the account's bag as the client's
// bag rules take it, and reaches the client in the bag's destroy message.
#include <map>

#include "sandbox/game_server.h"
#include "sandbox/game_server_session.h"
#include "sandbox/sandbox_bag.h"
#include "shared/packets/server/bag_packets.h"

namespace varnhold {

// Returns true only once the reduced bag is stored and the destroy message is sent. Each false
// leaves the stored bag to KeepBag's outcome and sends no destroy message from here, so the caller
// must not hire on false.
bool GameServer::TakeWorkerPrice(std::uint32_t peer, std::int32_t itemId, std::int32_t count) {
  auto it = _sessions.find(peer);
  if (count <= 0 || it == _sessions.end() || !it->second->AccountId) return false;
  Session& session = *it->second;
  std::optional<SandboxAccount> account = _accounts.FindById(*session.AccountId);
  if (!account) return false;
  SandboxBag bag(_options.Items, account->Bag, session.WornSlots(),
                 [this](const std::string& line) { Log(line); });
  const auto held = bag.Data().GetAllItemsOfId(itemId);
  if (!held || held->ItemCount < count) return false;
  // One slot object serves as both the order to DestroyItem and the body of the client's message,
  // so the two name the same item, slot and count.
  auto taken = std::make_shared<InventorySlot>();
  taken->ItemId = itemId;
  taken->ItemCount = count;
  taken->SlotId = held->SlotId;
  bag.Data().DestroyItem(taken);
  if (!KeepBag(peer, *account, bag.Stacks())) return false;
  ServerDestroyBagItemPacket destroyed;
  destroyed.ServerInstanceId = session.EntityGuid;
  destroyed.InventorySlot = taken;
  Send(peer, destroyed);
  return true;
}

// Takes the whole list or nothing. An empty list, or a single entry with a count of zero or less,
// refuses it all.
bool GameServer::TakeJobItems(std::uint32_t peer, const std::vector<InventorySlot>& items) {
  auto it = _sessions.find(peer);
  if (items.empty() || it == _sessions.end() || !it->second->AccountId) return false;
  Session& session = *it->second;
  std::optional<SandboxAccount> account = _accounts.FindById(*session.AccountId);
  if (!account) return false;
  SandboxBag bag(_options.Items, account->Bag, session.WornSlots(),
                 [this](const std::string& line) { Log(line); });
  // Checked before anything is taken, the same item asked twice counting twice.
  std::map<std::int32_t, std::int64_t> wanted;
  for (const InventorySlot& item : items) {
    if (item.ItemCount <= 0) return false;
    // Summed by item id in 64 bits. Two entries of the same item for 3 and 4 want 7, so a holding
    // of 5 is refused although it covers either entry alone.
    wanted[item.ItemId] += item.ItemCount;
  }
  for (const auto& [itemId, count] : wanted) {
    const auto held = bag.Data().GetAllItemsOfId(itemId);
    if (!held || held->ItemCount < count) return false;
  }
  std::vector<std::shared_ptr<InventorySlot>> taken;
  for (const InventorySlot& item : items) {
    auto slot = std::make_shared<InventorySlot>();
    slot->ItemId = item.ItemId;
    slot->ItemCount = item.ItemCount;
    // Looked up afresh for each entry, because an earlier entry may have emptied the slot found
    // before.
    if (const auto held = bag.Data().GetAllItemsOfId(item.ItemId)) slot->SlotId = held->SlotId;
    bag.Data().DestroyItem(slot);
    taken.push_back(slot);
  }
  if (!KeepBag(peer, *account, bag.Stacks())) return false;
  // One message goes out per entry asked for, so an item listed twice is reported twice.
  for (const auto& slot : taken) {
    ServerDestroyBagItemPacket destroyed;
    destroyed.ServerInstanceId = session.EntityGuid;
    destroyed.InventorySlot = slot;
    Send(peer, destroyed);
  }
  return true;
}

}  // namespace varnhold
