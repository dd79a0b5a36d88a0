// The marketplace's listings in the social hub, where every game server finds them. The hub keeps each
// seller's listings by slot and their states; the game server checks the bag and moves the items.
#include <algorithm>
#include <cmath>

#include "sandbox/sandbox_social.h"
#include "shared/meta/marketplace_constants.h"
#include "shared/packets/server/marketplace_packets.h"

namespace varnhold {

namespace {

// The listing places in the order a seller fills them (5 is not a place).
constexpr MarketplaceItemSlotType kListingSlots[] = {
    MarketplaceItemSlotType::First,   MarketplaceItemSlotType::Second,  MarketplaceItemSlotType::Third,
    MarketplaceItemSlotType::Forth,   MarketplaceItemSlotType::Fifth,   MarketplaceItemSlotType::Sixth,
    MarketplaceItemSlotType::Seventh, MarketplaceItemSlotType::Eighth,  MarketplaceItemSlotType::Ninth,
    MarketplaceItemSlotType::Tenth,
};

// The packet gets its own copy of the listing, so a later state change or erase in the seller's
// list does not alter an update already handed over.
std::shared_ptr<ServerPacket> MarketListingUpdate(const MarketplaceItem& listing) {
  auto update = std::make_shared<ServerUpdateMarketplaceItemPacket>();
  update->MarketplaceItem = std::make_shared<MarketplaceItem>(listing);
  return update;
}

}  // namespace

// The price is widened to 64 bits before multiplying, so 3,000,000 a piece for 1,000 pieces gives
// 3,000,000,000 without wrapping. A listing without an item counts as zero pieces and yields 0.
std::int64_t SandboxSocial::Proceeds(const MarketplaceItem& listing) {
  // In single precision, as the seller's collect button shows it, so that what is paid is what was shown.
  const std::int64_t total =
      static_cast<std::int64_t>(listing.PricePerItem) * (listing.Item ? listing.Item->ItemCount : 0);
  // A float holds whole numbers exactly only up to 16,777,216; a total of 16,777,217 becomes
  // 16,777,216 here. Each step is cast back to float on purpose, and computing in double would
  // give other results for large sums.
  const float amount = static_cast<float>(total);
  const float fee = static_cast<float>(MarketplaceConstants::SaleFee * amount);
  const float left = static_cast<float>(amount - fee);
  return std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(left)));
}

// Takes no lock itself, so the caller must hold _mutex. Expiry happens lazily: the calls below
// that judge a listing by its state run this first, and an overdue listing stays Listed until one
// of them does.
void SandboxSocial::ExpireListings() {
  const DateTime now = Now();
  for (auto& [seller, listings] : _listings) {
    for (MarketplaceItem& listing : listings) {
      if (listing.State != MarketplaceItemState::Listed) continue;
      // A listing whose end falls exactly on the current time has expired, since only a later end
      // keeps it.
      if (listing.StartDate + TimeSpan::FromDays(MarketplaceConstants::NoOfDays) > now) continue;
      listing.State = MarketplaceItemState::Unlisted;
      SendTo(seller, MarketListingUpdate(listing));
    }
  }
}

// Finds a listing whatever its state, so callers check State themselves. The pointer leads into
// the seller's vector: use it only under _mutex and before anything is added to or erased from
// that vector.
MarketplaceItem* SandboxSocial::OwnListing(const Guid& seller, MarketplaceItemSlotType slot) {
  auto found = _listings.find(seller);
  if (found == _listings.end()) return nullptr;
  for (MarketplaceItem& listing : found->second) {
    if (listing.Identifier && listing.Identifier->SlotType == slot) return &listing;
  }
  return nullptr;
}

std::optional<InfoTypes> SandboxSocial::AddListing(const Guid& seller, MarketplaceItem& listing) {
  std::lock_guard lock(_mutex);
  ExpireListings();
  auto record = _records.find(seller);
  const std::int32_t limit =
      record != _records.end() && IsMember(record->second) ? ListingLimitMember : ListingLimitStandard;
  // Creates an empty list for a first-time seller. Sold and unlisted entries count towards the
  // limit too, until RemoveListing erases them.
  std::vector<MarketplaceItem>& own = _listings[seller];
  if (static_cast<std::int32_t>(own.size()) >= limit) return InfoTypes::MarketplaceSlotsLimit;
  for (MarketplaceItemSlotType slot : kListingSlots) {
    // Takes the first free place: with First and Third occupied, the new listing gets Second. The
    // caller's listing is filled in as well as stored, and stays untouched when the call is
    // refused.
    if (OwnListing(seller, slot)) continue;
    listing.Identifier = MarketplaceItemIdentifier{seller, slot};
    listing.State = MarketplaceItemState::Listed;
    listing.StartDate = Now();
    own.push_back(listing);
    return std::nullopt;
  }
  // Reached when the limit would still allow a listing but all ten places are occupied.
  return InfoTypes::MarketplaceSlotsLimit;
}

SandboxSocial::ListingPage SandboxSocial::FindListings(const std::vector<ItemSubCategory>& subCategories,
                                                       std::int32_t pageIndex) {
  std::lock_guard lock(_mutex);
  ExpireListings();
  // The pointers stay valid because the lock is held to the end and nothing below changes the
  // lists. An empty list of subcategories matches nothing.
  std::vector<const MarketplaceItem*> matches;
  for (const auto& [seller, listings] : _listings) {
    for (const MarketplaceItem& listing : listings) {
      if (listing.State != MarketplaceItemState::Listed || !listing.SubCategory) continue;
      if (std::find(subCategories.begin(), subCategories.end(), *listing.SubCategory) == subCategories.end())
        continue;
      matches.push_back(&listing);
    }
  }
  // Oldest listings come first; the stable sort leaves listings with the same start in the order
  // they were gathered.
  std::stable_sort(matches.begin(), matches.end(),
                   [](const MarketplaceItem* a, const MarketplaceItem* b) { return a->StartDate < b->StartDate; });
  ListingPage page;
  // A configured size of zero or less becomes 1, which keeps the division below valid. With 41
  // matches and a size of 20, (41 + 19) / 20 gives 3 pages; a requested index of 7 is clamped to
  // 2, and that page starts at match 40 and holds one. Without matches there are 0 pages and the
  // index is 0.
  const std::int32_t size = std::max(1, _options.MarketplacePageSize);
  page.TotalCount = static_cast<std::int32_t>(matches.size());
  page.TotalPages = (page.TotalCount + size - 1) / size;
  page.CurrentPageIndex = std::clamp(pageIndex, 0, std::max(0, page.TotalPages - 1));
  const std::size_t first = static_cast<std::size_t>(page.CurrentPageIndex) * static_cast<std::size_t>(size);
  for (std::size_t i = first; i < matches.size() && i < first + static_cast<std::size_t>(size); ++i)
    page.Results.push_back(std::make_shared<MarketplaceItem>(*matches[i]));
  return page;
}

std::optional<MarketplaceItem> SandboxSocial::FindListing(const MarketplaceItemIdentifier& id) {
  std::lock_guard lock(_mutex);
  ExpireListings();
  if (const MarketplaceItem* listing = OwnListing(id.SellerGuid, id.SlotType)) return *listing;
  return std::nullopt;
}

std::optional<InfoTypes> SandboxSocial::MarkSold(const Guid& buyer, const MarketplaceItemIdentifier& id,
                                                 MarketplaceItem& sold) {
  std::lock_guard lock(_mutex);
  ExpireListings();
  MarketplaceItem* listing = OwnListing(id.SellerGuid, id.SlotType);
  // The check and the change to Sold happen under one lock, so of two buyers after the same
  // listing only the first gets it. Availability is tested before ownership, so sellers asking for
  // their own sold listing are told it is not available.
  if (!listing || listing->State != MarketplaceItemState::Listed) return InfoTypes::MarketplaceItemNotAvailable;
  if (id.SellerGuid == buyer) return InfoTypes::MarketplaceCannotBuyYourOwnItem;
  listing->State = MarketplaceItemState::Sold;
  sold = *listing;
  SendTo(id.SellerGuid, MarketListingUpdate(*listing));
  return std::nullopt;
}

std::optional<InfoTypes> SandboxSocial::Relist(const Guid& seller, MarketplaceItemSlotType slot,
                                               MarketplaceItem& updated) {
  std::lock_guard lock(_mutex);
  ExpireListings();
  MarketplaceItem* listing = OwnListing(seller, slot);
  if (!listing || listing->State != MarketplaceItemState::Unlisted) return InfoTypes::MarketplaceRelistFail;
  listing->State = MarketplaceItemState::Listed;
  // The period starts afresh; with the old date kept, an expired listing would be unlisted again
  // by the next ExpireListings.
  listing->StartDate = Now();
  updated = *listing;
  return std::nullopt;
}

std::optional<InfoTypes> SandboxSocial::Unlist(const Guid& seller, MarketplaceItemSlotType slot,
                                               MarketplaceItem& updated) {
  std::lock_guard lock(_mutex);
  ExpireListings();
  MarketplaceItem* listing = OwnListing(seller, slot);
  // A listing that has just run out is already Unlisted by now, so this fails for it although the
  // seller may still have seen it for sale.
  if (!listing || listing->State != MarketplaceItemState::Listed) return InfoTypes::MarketplaceUnlistFail;
  listing->State = MarketplaceItemState::Unlisted;
  updated = *listing;
  return std::nullopt;
}

// Only looks and copies; the entry stays until RemoveListing is called with the same state.
std::optional<InfoTypes> SandboxSocial::Collectable(const Guid& seller, MarketplaceItemSlotType slot,
                                                    MarketplaceItemState wanted, MarketplaceItem& found) {
  std::lock_guard lock(_mutex);
  ExpireListings();
  const MarketplaceItem* listing = OwnListing(seller, slot);
  if (!listing) return InfoTypes::MarketplaceItemNotAvailableToCollect;
  if (listing->State != wanted) {
    // Taking back a stack that is still for sale needs an unlist first.
    if (wanted == MarketplaceItemState::Unlisted && listing->State == MarketplaceItemState::Listed)
      return InfoTypes::MarketplaceUnlistItemReq;
    return InfoTypes::MarketplaceItemNotAvailableToCollect;
  }
  found = *listing;
  return std::nullopt;
}

// Erases only while the state is still the expected one, so when two collects of one listing race,
// the second gets false. Success frees the place for AddListing.
bool SandboxSocial::RemoveListing(const Guid& seller, MarketplaceItemSlotType slot, MarketplaceItemState expected) {
  std::lock_guard lock(_mutex);
  auto own = _listings.find(seller);
  if (own == _listings.end()) return false;
  auto it = std::find_if(own->second.begin(), own->second.end(), [&](const MarketplaceItem& listing) {
    return listing.Identifier && listing.Identifier->SlotType == slot && listing.State == expected;
  });
  if (it == own->second.end()) return false;
  own->second.erase(it);
  return true;
}

}  // namespace varnhold
