/*
 * Models a marketplace listing and the key that identifies it, a seller together with one of that
 * seller's slots. Equality and hashing of a listing go through the key alone, so a hash set treats
 * two copies with different prices as one entry. The std::hash specialisations at the end forward
 * to GetHashCode.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "shared/time/date_time.h"
#include "shared/text/enum_traits.h"
#include "shared/util/guid.h"
#include "shared/text/hash_utils.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/items/item_types.h"

namespace varnhold {

// A seller's listing places; 5 is not used.
enum class MarketplaceItemSlotType : std::int32_t {
  First = 0,
  Second = 1,
  Third = 2,
  Forth = 3,
  Fifth = 4,
  // The values skip from 4 to 6, so they are not list indexes: counting 0 to 9 would hit the
  // unused 5 and miss Tenth.
  Sixth = 6,
  Seventh = 7,
  Eighth = 8,
  Ninth = 9,
  Tenth = 10,
};

enum class MarketplaceItemState : std::int32_t { Listed = 0, Unlisted = 1, Sold = 2 };

template <>
struct EnumTraits<MarketplaceItemSlotType> {
  static std::span<const EnumMember<MarketplaceItemSlotType>> Members();
};

template <>
struct EnumTraits<MarketplaceItemState> {
  static std::span<const EnumMember<MarketplaceItemState>> Members();
};

// The key of a listing.
struct MarketplaceItemIdentifier {
  Guid SellerGuid;
  MarketplaceItemSlotType SlotType = MarketplaceItemSlotType::First;

  friend bool operator==(const MarketplaceItemIdentifier&, const MarketplaceItemIdentifier&) = default;
  std::int32_t GetHashCode() const { return HashMembers(SellerGuid, SlotType); }
};

// One marketplace listing.
class MarketplaceItem {
 public:
  // Must not change while the listing is in a hash container, since its hash comes from here.
  std::optional<MarketplaceItemIdentifier> Identifier;
  std::optional<std::string> SellerName;
  MarketplaceItemState State = MarketplaceItemState::Listed;
  DateTime StartDate;
  std::int32_t PricePerItem = 0;
  std::shared_ptr<InventorySlot> Item;
  std::optional<ItemSubCategory> SubCategory;
  std::int32_t Faction = 0;

  // Listings are the same listing when their keys agree, whatever their price or state.
  friend bool operator==(const MarketplaceItem& a, const MarketplaceItem& b) {
    // Two listings without a key also compare equal, as empty optionals do.
    return a.Identifier == b.Identifier;
  }
  // Keyless listings are equal to each other, so they must share one hash, here 0.
  std::int32_t GetHashCode() const { return Identifier ? Identifier->GetHashCode() : 0; }
};

}  // namespace varnhold

template <>
struct std::hash<varnhold::MarketplaceItemIdentifier> {
  std::size_t operator()(const varnhold::MarketplaceItemIdentifier& id) const noexcept {
    // Going through unsigned 32 bits avoids sign extension: -1 becomes 4294967295 where size_t has
    // 64 bits.
    return static_cast<std::size_t>(static_cast<std::uint32_t>(id.GetHashCode()));
  }
};

template <>
struct std::hash<varnhold::MarketplaceItem> {
  std::size_t operator()(const varnhold::MarketplaceItem& item) const noexcept {
    return static_cast<std::size_t>(static_cast<std::uint32_t>(item.GetHashCode()));
  }
};
