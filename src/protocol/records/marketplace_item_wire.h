#pragma once

#include <tuple>

#include "protocol/records/inventory_slot_wire.h"
#include "protocol/wire/wire_table.h"
#include "shared/meta/marketplace_item.h"

namespace varnhold {

template <>
struct WireTable<MarketplaceItemIdentifier> {
  static constexpr auto Fields =
      std::tuple{Field<1>(&MarketplaceItemIdentifier::SellerGuid, Wire::Guid, When::Always),
                 Field<2>(&MarketplaceItemIdentifier::SlotType, Wire::Enum, When::NotZero)};
};

template <>
struct WireTable<MarketplaceItem> {
  static constexpr auto Fields =
      std::tuple{Field<1>(&MarketplaceItem::Identifier, Wire::Message, When::NotNull),
                 Field<2>(&MarketplaceItem::SellerName, Wire::String, When::NotNull),
                 Field<3>(&MarketplaceItem::State, Wire::Enum, When::NotZero),
                 Field<4>(&MarketplaceItem::StartDate, Wire::Timestamp, When::Always),
                 Field<5>(&MarketplaceItem::PricePerItem, Wire::Int32, When::NotZero),
                 Field<6>(&MarketplaceItem::Item, Wire::Message, When::NotNull),
                 Field<7>(&MarketplaceItem::SubCategory, Wire::Enum, When::HasValue),
                 Field<8>(&MarketplaceItem::Faction, Wire::Int32, When::NotZero)};
};

}  // namespace varnhold
