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

bool GameServer::HandleCollections(std::uint32_t peer, Session& session, const ClientPacket& message) {
  const bool known = message.ClientPacketType == ClientPacketType::ClientCollectionGetItemsPacket ||
                     message.ClientPacketType == ClientPacketType::ClientCollectionItemAddPacket ||
                     message.ClientPacketType == ClientPacketType::ClientGetSkinsPacket;
  if (!known) return false;
  if (!session.Spawned || !session.Seen) return true;
  SandboxSocial& social = *_options.Social;
  const Guid self = session.Seen->PlayerGuid;
  switch (message.ClientPacketType) {
    case ClientPacketType::ClientCollectionGetItemsPacket: {
      ServerCollectionGetItemsPacket answer;
      answer.ServerInstanceId = session.EntityGuid;
      for (std::int32_t itemId : social.CollectionOf(self)) answer.CollectionItems.push_back(BookEntryOf(itemId));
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
  std::optional<SandboxAccount> account = session.AccountId ? _accounts.FindById(*session.AccountId) : std::nullopt;
  if (!account) return true;
  const auto named = dynamic_cast<const ClientCollectionItemAddPacket&>(message).InventorySlot.Get();
  SandboxBag bag(_options.Items, account->Bag, session.WornSlots(), [this](const std::string& line) { Log(line); });
  const auto stack = named ? bag.Find(named->ItemId, named->SlotId) : nullptr;
  if (!stack) {
    SendInfo(peer, InfoTypes::ItemDoesntExist);
    return true;
  }
  if (!stack->Item || !stack->Item->ItemData().CanAddToCollections) {
    SendInfo(peer, InfoTypes::InvalidItemForCollections);
    return true;
  }
  const auto owned = social.CollectionOf(self);
  if (std::find(owned.begin(), owned.end(), stack->ItemId) != owned.end()) {
    SendInfo(peer, InfoTypes::ItemAlreadyExistsInCollections);
    return true;
  }
  auto taken = std::make_shared<InventorySlot>();
  taken->ItemId = stack->ItemId;
  taken->SlotId = stack->SlotId;
  taken->ItemCount = 1;
  bag.Data().DestroyItem(taken);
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
