#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/events/ipacket_observer.h"
#include "entities/network/controller.h"
#include "entities/players/inventory_queries.h"
#include "hud/hud_controllers.h"
#include "shared/inventory/collection_item.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/packets/server_packet.h"

namespace varnhold {

// A player's collection book: the owned entries, and those that arrived in this run and were not looked
// at yet ("new"). Every player carries one; only the local player's asks the server for its content. The
// local player's first entry in an empty book starts the book's helper, until that helper has been
// completed once on the device.
class PlayerCollectionsController : public Controller,
                                    public IPlayerCollectionsController,
                                    public ICollectionOwnership,
                                    public ICollectionAdder {
 public:
  using CollectionTable = std::map<std::int32_t, std::shared_ptr<CollectionItem>>;

  static constexpr const char* CollectionsHelperPlayerPref = "CollectionsHelperShown";

  const CollectionTable& CollectionItems() const { return _collectionItems; }
  const CollectionTable& NewCollectionItems() const { return _newCollectionItems; }

  // Asks the server to wear or remove the entry; the answer changes the equipment.
  void PerformCollectionItemAction(const std::shared_ptr<CollectionItem>& item) const;
  // Asks the server to move the bag stack into the book.
  void AddToCollections(const std::shared_ptr<InventorySlot>& slot) const override;
  // Forgets the entry's new mark; true when it had one.
  bool TryClearNew(const std::shared_ptr<CollectionItem>& item);
  bool HasNewItems() const override { return !_newCollectionItems.empty(); }
  bool IsNewItem(std::int32_t itemId) const { return _newCollectionItems.contains(itemId); }
  bool IsOwned(std::int32_t itemId) const override { return _collectionItems.contains(itemId); }

  void OnCollectionGetItemsPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnCollectionNewItemPacket(const std::shared_ptr<ServerPacket>& packet);

  void Activate() override;
  void Deactivate() override;

 private:
  static void StartCollectionsHelper();

  std::shared_ptr<IPacketInstanceObserver> _packetInstanceObserver;
  CollectionTable _collectionItems;
  CollectionTable _newCollectionItems;
};

// The local player's owned item skins, which the wardrobe offers; empty until the server answers.
class SkinController : public Controller {
 public:
  const std::vector<SkinSlot>& Skins() const { return _skins; }

  void OnGetSkinsPacket(const std::shared_ptr<ServerPacket>& packet);

  void Activate() override;
  void Deactivate() override;

 private:
  std::shared_ptr<IPacketInstanceObserver> _packetInstanceObserver;
  std::vector<SkinSlot> _skins;
};

}  // namespace varnhold
