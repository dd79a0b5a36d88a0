/*
 * Requests made at a marketplace or gem artisan NPC, plus those for the item collection. The
 * marketplace and artisan messages carry the NpcGuid they are made through; the collection
 * messages carry none. An existing listing is named by its MarketplaceItemIdentifier, while a new
 * listing or an item to work on travels as a slot in a ValidatedSlotMember, which adjusts the
 * count on every read.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "shared/inventory/collection_item.h"
#include "shared/util/guid.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/items/item_types.h"
#include "shared/meta/marketplace_item.h"
#include "shared/packets/client/validated_slot.h"
#include "shared/packets/client_packet.h"

namespace varnhold {

// Marketplace, gem artisan and collection messages, client to server.

class ClientFetchMarketplaceItemsPacket
    : public ClientPacketOf<ClientFetchMarketplaceItemsPacket,
                            ClientPacketType::ClientFetchMarketplaceItemsPacket> {
 public:
  Guid NpcGuid;
  // Several sub-categories fit in one request; the list starts empty.
  std::vector<ItemSubCategory> Category;
  // Counted from 0.
  std::int32_t ResultsPageIndex = 0;
};

// Has the same two fields as the relist, unlist and two collect messages. Only the type id tells
// these actions apart, so the class chosen decides what is asked for the listing.
class ClientBuyMarketplaceItemPacket
    : public ClientPacketOf<ClientBuyMarketplaceItemPacket,
                            ClientPacketType::ClientBuyMarketplaceItemPacket> {
 public:
  Guid NpcGuid;
  // The namespace is needed because the member hides its type's name. It starts without a value
  // and names no listing until set.
  std::optional<::varnhold::MarketplaceItemIdentifier> MarketplaceItemIdentifier;
};

class ClientListMarketplaceItemPacket
    : public ClientPacketOf<ClientListMarketplaceItemPacket,
                            ClientPacketType::ClientListMarketplaceItemPacket> {
 public:
  Guid NpcGuid;
  // A copy of the bag stack holding the quantity to list; slot id 0 when that exceeds the stack.
  ValidatedSlotMember InventorySlot;
  // The price of one item; the count sits in the slot above, so 5 items at 20 each are sent as
  // count 5 and price 20, not 100.
  std::int32_t PricePerItem = 0;
};

class ClientRelistMarketplaceItemPacket
    : public ClientPacketOf<ClientRelistMarketplaceItemPacket,
                            ClientPacketType::ClientRelistMarketplaceItemPacket> {
 public:
  Guid NpcGuid;
  std::optional<::varnhold::MarketplaceItemIdentifier> MarketplaceItemIdentifier;
};

class ClientUnlistMarketplaceItemPacket
    : public ClientPacketOf<ClientUnlistMarketplaceItemPacket,
                            ClientPacketType::ClientUnlistMarketplaceItemPacket> {
 public:
  Guid NpcGuid;
  std::optional<::varnhold::MarketplaceItemIdentifier> MarketplaceItemIdentifier;
};

class ClientCollectRewardMarketplaceItemPacket
    : public ClientPacketOf<ClientCollectRewardMarketplaceItemPacket,
                            ClientPacketType::ClientCollectRewardMarketplaceItemPacket> {
 public:
  Guid NpcGuid;
  std::optional<::varnhold::MarketplaceItemIdentifier> MarketplaceItemIdentifier;
};

class ClientCollectUnlistedMarketplaceItemPacket
    : public ClientPacketOf<ClientCollectUnlistedMarketplaceItemPacket,
                            ClientPacketType::ClientCollectUnlistedMarketplaceItemPacket> {
 public:
  Guid NpcGuid;
  std::optional<::varnhold::MarketplaceItemIdentifier> MarketplaceItemIdentifier;
};

class ClientOpenMarketplacePacket
    : public ClientPacketOf<ClientOpenMarketplacePacket, ClientPacketType::ClientOpenMarketplacePacket> {
 public:
  Guid NpcGuid;
};

class ClientOpenNpcGemArtisanPacket
    : public ClientPacketOf<ClientOpenNpcGemArtisanPacket, ClientPacketType::ClientOpenNpcGemArtisanPacket> {
 public:
  Guid NpcGuid;
};

class ClientNpcUnsocketItemPacket
    : public ClientPacketOf<ClientNpcUnsocketItemPacket, ClientPacketType::ClientNpcUnsocketItemPacket> {
 public:
  Guid NpcGuid;
  // The item whose gems the artisan removes.
  ValidatedSlotMember InventorySlot;
};

// The type id is the whole request; it has no field to filter or page the items.
class ClientCollectionGetItemsPacket
    : public ClientPacketOf<ClientCollectionGetItemsPacket,
                            ClientPacketType::ClientCollectionGetItemsPacket> {};

class ClientCollectionItemAddPacket
    : public ClientPacketOf<ClientCollectionItemAddPacket, ClientPacketType::ClientCollectionItemAddPacket> {
 public:
  // Get changes the held object itself: a slot with ItemCount 0 is handed out with 1, and everyone
  // sharing that pointer then sees 1 too.
  ValidatedSlotMember InventorySlot;
};

class ClientCollectionItemActionPacket
    : public ClientPacketOf<ClientCollectionItemActionPacket,
                            ClientPacketType::ClientCollectionItemActionPacket> {
 public:
  // A bare pointer, so unlike the slot members it is read without adjusting a count; null until
  // set.
  std::shared_ptr<::varnhold::CollectionItem> CollectionItem;
};

}  // namespace varnhold
