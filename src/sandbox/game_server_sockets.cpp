// Setting a gem into a socket of a bag stack: one gem leaves the bag (as a destroyed stack) and the
// receiving stack is updated in place. Every refusal is an info message and changes nothing.
#include "core/definitions/item.h"
#include "sandbox/game_server.h"
#include "sandbox/game_server_session.h"
#include "sandbox/sandbox_bag.h"
#include "shared/packets/client/bag_packets.h"
#include "shared/packets/server/bag_packets.h"

namespace varnhold {

// Works on a bag built from a fetched copy of the account, so nothing lasts until KeepBag stores
// it. All checks come before the first change, and both client messages wait for the store.
void GameServer::HandleSocketItem(std::uint32_t peer, Session& session, const ClientPacket& message) {
  std::optional<SandboxAccount> account =
      session.AccountId ? _accounts.FindById(*session.AccountId) : std::nullopt;
  if (!session.Spawned || !account) return;
  const auto& ask = dynamic_cast<const ClientSocketItemPacket&>(message);
  const std::shared_ptr<InventorySlot> namedGem = ask.SocketItem.Get();
  const std::shared_ptr<InventorySlot> namedTarget = ask.SocketableItem.Get();
  SandboxBag bag(_options.Items, account->Bag, session.WornSlots(),
                 [this](const std::string& line) { Log(line); });
  const auto gem = namedGem ? bag.Find(namedGem->ItemId, namedGem->SlotId) : nullptr;
  const auto target = namedTarget ? bag.Find(namedTarget->ItemId, namedTarget->SlotId) : nullptr;
  const auto* piece = target ? dynamic_cast<const EquipableItem*>(target->Item.get()) : nullptr;
  // A target that is not an equipable item counts as having zero sockets, so it is refused as
  // CantBeSocketed below.
  const std::int32_t sockets = piece ? piece->EquipableItemDataValue.NumberOfSockets : 0;
  // The stack's socket list may be absent or shorter than the piece's socket count, and a missing
  // entry counts as free. With 3 sockets and a list holding one gem, taken(0) is true while
  // taken(1) and taken(2) are false. It reads target, so it may be called only once target is
  // known to be set.
  const auto taken = [&](std::int32_t index) {
    return target->Sockets && index < static_cast<std::int32_t>(target->Sockets->size()) &&
           (*target->Sockets)[static_cast<std::size_t>(index)].ItemId != 0;
  };
  std::optional<InfoTypes> refusal;
  if (!gem || gem->ItemCount < 1 || !target) {
    refusal = InfoTypes::ItemDoesntExist;
  } else if (!dynamic_cast<const SocketableItem*>(gem->Item.get())) {
    refusal = InfoTypes::InvalidSocketItem;
  } else if (sockets <= 0) {
    refusal = InfoTypes::CantBeSocketed;
  } else {
    // Fullness is tested before the asked index, so a full piece answers SocketsFull whatever
    // index was sent.
    bool full = true;
    for (std::int32_t i = 0; i < sockets; ++i) full = full && taken(i);
    if (full) {
      refusal = InfoTypes::SocketsFull;
    } else if (ask.SocketIndex < 0 || ask.SocketIndex >= sockets || taken(ask.SocketIndex)) {
      // A socket the piece lacks, or one already holding a gem while others are free.
      refusal = InfoTypes::CantPerformAction;
    }
  }
  if (refusal) {
    SendInfo(peer, *refusal);
    return;
  }
  // The list grows just far enough for the asked index. For index 2 on an empty list it becomes 3
  // long, and sockets 0 and 1 hold item id 0, which taken reads as free.
  if (!target->Sockets) target->Sockets.emplace();
  if (static_cast<std::int32_t>(target->Sockets->size()) <= ask.SocketIndex)
    target->Sockets->resize(static_cast<std::size_t>(ask.SocketIndex) + 1, SocketSlot{0});
  (*target->Sockets)[static_cast<std::size_t>(ask.SocketIndex)].ItemId = gem->ItemId;
  auto used = std::make_shared<InventorySlot>();
  used->ItemId = gem->ItemId;
  used->SlotId = gem->SlotId;
  used->ItemCount = 1;
  // Copied after the gem is set, so the update message carries the new socket.
  auto updated = std::make_shared<InventorySlot>(*target);
  updated->Item = nullptr;
  bag.Data().DestroyItem(used);
  if (!KeepBag(peer, *account, bag.Stacks())) return;
  ServerDestroyBagItemPacket destroyed;
  destroyed.ServerInstanceId = session.EntityGuid;
  destroyed.InventorySlot = used;
  Send(peer, destroyed);
  ServerUpdateBagItemPacket update;
  update.ServerInstanceId = session.EntityGuid;
  update.InventorySlot = updated;
  Send(peer, update);
}

}  // namespace varnhold
