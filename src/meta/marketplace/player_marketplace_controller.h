#pragma once

#include <map>
#include <memory>
#include <vector>

#include "core/events/ipacket_observer.h"
#include "entities/network/controller.h"
#include "entities/npcs/npc_services.h"
#include "hud/hud_controllers.h"
#include "shared/meta/marketplace_item.h"
#include "shared/packets/server_packet.h"

namespace varnhold {

// The local player's own marketplace listings, one per listing slot, as the server last sent them, and
// whether something waits on the marketplace (the badge). It never changes a listing on its own.
class PlayerMarketplaceController : public Controller,
                                    public INpcMarketplaceListings,
                                    public IPlayerMarketplaceController {
 public:
  using ListingList = std::vector<std::shared_ptr<MarketplaceItem>>;

  static constexpr int MemberListingLimit = 10;
  static constexpr int StandardListingLimit = 5;

  explicit PlayerMarketplaceController(bool hasMarketplaceUpdate)
      : _hasMarketplaceUpdate(hasMarketplaceUpdate) {}

  // A new list in slot order.
  ListingList Items() const;
  bool HasItemsOnMarketplace() const override { return !_playerItems.empty(); }
  // Without known listings the server's spawn flag; otherwise whether a listing is sold or expired.
  bool HasMarketplaceUpdate() const override;
  // Below the limit of the local player's membership.
  bool HasFreeSlot() const;
  // Stores each listing under its slot; slots the list omits keep their listing. Clears the spawn flag.
  void SetItems(ListingList listings) override;

  void OnUpdateMarketplaceItemPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnClearMarketplaceSlot(const std::shared_ptr<ServerPacket>& packet);
  void OnPurchasedMarketplaceItemPacket(const std::shared_ptr<ServerPacket>& packet);

  void Activate() override;
  void Deactivate() override;

 private:
  // False (and logged) for a listing without its slot.
  bool Store(const std::shared_ptr<MarketplaceItem>& listing);

  std::shared_ptr<IPacketInstanceObserver> _packetInstanceObserver;
  std::map<MarketplaceItemSlotType, std::shared_ptr<MarketplaceItem>> _playerItems;
  bool _hasMarketplaceUpdate = false;
};

}  // namespace varnhold
