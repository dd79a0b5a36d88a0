/*
 * Plain data carriers for marketplace listings, the gem artisan and the item collection, with no
 * logic of their own. Except for the last class, each derives from ServerPacketOf, which binds it
 * to one type id; ClassPacketType reports that id only for the exact class, so a further subclass
 * would report NotSet. Listings, stacks and collection items are held by shared_ptr, which is null
 * or an empty list until filled in.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "shared/inventory/collection_item.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/meta/marketplace_item.h"
#include "shared/packets/server_packet.h"

namespace varnhold {

// Marketplace, gem artisan and collection messages, server to client.

class ServerUpdateMarketplaceItemPacket
    : public ServerPacketOf<ServerUpdateMarketplaceItemPacket,
                            ServerPacketType::ServerUpdateMarketplaceItemPacket> {
 public:
  // One of the player's own listings.
  std::shared_ptr<::varnhold::MarketplaceItem> MarketplaceItem;
};

// One page of a search. The index counts from 0, so with TotalPages at 3 the last page is index 2,
// and TotalCount can exceed the size of Results.
class ServerMarketplaceFilterResultsPacket
    : public ServerPacketOf<ServerMarketplaceFilterResultsPacket,
                            ServerPacketType::ServerMarketplaceFilterResultsPacket> {
 public:
  std::vector<std::shared_ptr<::varnhold::MarketplaceItem>> Results;
  // Stays 0 in a default message while the index is also 0, so index < TotalPages does not hold
  // there.
  std::int32_t TotalPages = 0;
  // Counted from 0.
  std::int32_t CurrentPageIndex = 0;
  // Listings matched over all pages.
  std::int32_t TotalCount = 0;
};

class ServerPurchasedMarketplaceItemPacket
    : public ServerPacketOf<ServerPurchasedMarketplaceItemPacket,
                            ServerPacketType::ServerPurchasedMarketplaceItemPacket> {
 public:
  std::shared_ptr<::varnhold::MarketplaceItem> MarketplaceItem;
};

class ServerClearMarketplaceSlot
    : public ServerPacketOf<ServerClearMarketplaceSlot, ServerPacketType::ServerClearMarketplaceSlot> {
 public:
  // Starts as First, a real slot and not a "none" value, so a sender that leaves it unset names
  // that slot.
  MarketplaceItemSlotType SlotType = MarketplaceItemSlotType::First;
};

class ServerNpcMarketplacePlayerItemsPacket
    : public ServerPacketOf<ServerNpcMarketplacePlayerItemsPacket,
                            ServerPacketType::ServerNpcMarketplacePlayerItemsPacket> {
 public:
  std::vector<std::shared_ptr<::varnhold::MarketplaceItem>> MarketplaceItems;
};

// Has no fields of its own; the type id is the whole signal.
class ServerNpcOpenGemArtisanPacket
    : public ServerPacketOf<ServerNpcOpenGemArtisanPacket, ServerPacketType::ServerNpcOpenGemArtisanPacket> {
};

class ServerNpcCombineSuccessPacket
    : public ServerPacketOf<ServerNpcCombineSuccessPacket, ServerPacketType::ServerNpcCombineSuccessPacket> {
 public:
  // The stack that the combination produced.
  std::shared_ptr<InventorySlot> CreatedItem;
};

class ServerCollectionGetItemsPacket
    : public ServerPacketOf<ServerCollectionGetItemsPacket,
                            ServerPacketType::ServerCollectionGetItemsPacket> {
 public:
  std::vector<std::shared_ptr<CollectionItem>> CollectionItems;
};

class ServerCollectionNewItemPacket
    : public ServerPacketOf<ServerCollectionNewItemPacket, ServerPacketType::ServerCollectionNewItemPacket> {
 public:
  std::shared_ptr<CollectionItem> NewCollectionItem;
};

// Kept for the shared model only: it has no type id, no registry names it and no codec can write it.
class ServerAddCollectionItemPacket : public ServerPacket {
 public:
  // With no ServerPacketOf base, ClassPacketType stays NotSet. TypeMatchesClass is therefore true
  // while ServerPacketType is also NotSet, so a match alone does not mean that the class has an
  // id.
  std::int32_t ItemId = 0;
};

}  // namespace varnhold
