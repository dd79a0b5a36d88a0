#pragma once

#include <cstdint>

#include "shared/util/guid.h"

namespace varnhold {

// What the list action reads of the marketplace screen it sits in: the sell form's price and quantity,
// the clerk the request names, and whether a listing place is free. The marketplace screen serves it.
class IMarketplaceListingForm {
 public:
  virtual ~IMarketplaceListingForm() = default;
  virtual std::int32_t ListingPricePerItem() const = 0;
  virtual std::int32_t ListingQuantity() const = 0;
  virtual Guid ListingNpcGuid() const = 0;
  virtual bool HasFreeListingSlot() const = 0;
};

}  // namespace varnhold
