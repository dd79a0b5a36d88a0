/*
 * Supplies the name tables for listing slots and listing states, held in static arrays because the
 * returned spans only point at them.
 */
#include "shared/meta/marketplace_item.h"

#include <array>

namespace varnhold {

std::span<const EnumMember<MarketplaceItemSlotType>> EnumTraits<MarketplaceItemSlotType>::Members() {
  using enum MarketplaceItemSlotType;
  // The size is fixed, so a new slot type needs both a row and a larger count; an eleventh row
  // alone does not compile.
  static constexpr std::array<EnumMember<MarketplaceItemSlotType>, 10> kMembers{{
      {First, "First"},
      {Second, "Second"},
      {Third, "Third"},
      {Forth, "Forth"},
      {Fifth, "Fifth"},
      {Sixth, "Sixth"},
      {Seventh, "Seventh"},
      {Eighth, "Eighth"},
      {Ninth, "Ninth"},
      {Tenth, "Tenth"},
  }};
  return kMembers;
}

std::span<const EnumMember<MarketplaceItemState>> EnumTraits<MarketplaceItemState>::Members() {
  using enum MarketplaceItemState;
  static constexpr std::array<EnumMember<MarketplaceItemState>, 3> kMembers{{
      {Listed, "Listed"},
      {Unlisted, "Unlisted"},
      {Sold, "Sold"},
  }};
  return kMembers;
}

}  // namespace varnhold
