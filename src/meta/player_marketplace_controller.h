#pragma once

#include <memory>
#include <vector>

#include "entities/network/controller.h"
#include "entities/npcs/npc_services.h"
#include "hud/hud_controllers.h"
#include "shared/meta/marketplace_item.h"

namespace varnhold {

// The local player's own marketplace listings and whether something changed on the marketplace since the
// player last looked.
class PlayerMarketplaceController : public Controller,
                                    public INpcMarketplaceListings,
                                    public IPlayerMarketplaceController {
 public:
  using ListingList = std::vector<std::shared_ptr<MarketplaceItem>>;

  explicit PlayerMarketplaceController(bool hasMarketplaceUpdate)
      : _hasMarketplaceUpdate(hasMarketplaceUpdate) {}

  bool HasMarketplaceUpdate() const override { return _hasMarketplaceUpdate; }
  const ListingList& Items() const { return _items; }
  // Replaces the stored listings; empty entries are dropped.
  void SetItems(ListingList listings) override {
    _items = std::move(listings);
    std::erase(_items, nullptr);
  }

  void Activate() override {}
  void Deactivate() override {}

 private:
  bool _hasMarketplaceUpdate = false;
  ListingList _items;
};

}  // namespace varnhold
