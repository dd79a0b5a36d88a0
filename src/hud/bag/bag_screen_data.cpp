/*
 * Decides when two screen-opening records stand for the same screen, and gives them hash codes
 * built from the fields that equality compares. A field added to one side has to be added to the
 * other, or equal records could hash differently.
 */
#include "hud/bag/bag_screen_data.h"

#include <functional>
#include <typeinfo>

namespace varnhold {

namespace {

// Hash arithmetic runs unsigned, where overflow wraps; signed overflow would be undefined.
std::uint32_t U(std::int32_t v) { return static_cast<std::uint32_t>(v); }

template <class E>
std::int32_t ListHash(const std::vector<E>& list) {
  // Order counts: values 1, 2 give 16370 and values 2, 1 give 16400. An empty list gives 17.
  std::uint32_t h = 17;
  for (E value : list) h = h * 31u + U(static_cast<std::int32_t>(value));
  return static_cast<std::int32_t>(h);
}

std::int32_t SlotHash(const std::shared_ptr<InventorySlot>& slot) { return slot ? slot->GetHashCode() : 0; }

bool SlotsEqual(const std::shared_ptr<InventorySlot>& a, const std::shared_ptr<InventorySlot>& b) {
  if (!a || !b) return !a && !b;
  return a->Equals(*b);
}

}  // namespace

bool BagScreenData::Equals(const BagScreenData* other) const {
  if (!other) return false;
  if (other == this) return true;
  return FilterItemTypes == other->FilterItemTypes && FilterItemSubCategories == other->FilterItemSubCategories &&
         Secondary == other->Secondary && SlotsEqual(ReferenceSlot, other->ReferenceSlot) &&
         ReferenceIndex == other->ReferenceIndex && HeaderText == other->HeaderText;
}

bool BagScreenData::Equals(const IScreenData& other) const {
  if (&other == this) return true;
  // Requires the exact same class, which keeps the comparison symmetric and makes the cast below
  // valid.
  if (typeid(other) != typeid(*this)) return false;
  return Equals(static_cast<const BagScreenData*>(&other));
}

bool BagScreenData::AreEqual(const BagScreenData* a, const BagScreenData* b) {
  if (!a || !b) return !a && !b;
  // The cast selects the overload that checks the runtime type; passing the pointer would skip
  // that check.
  return a->Equals(static_cast<const IScreenData&>(*b));
}

std::int32_t BagScreenData::GetHashCode() const {
  std::uint32_t h = U(ListHash(FilterItemTypes)) * 397u;
  h = (h ^ U(ListHash(FilterItemSubCategories))) * 397u;
  h = (h ^ (Secondary ? 1u : 0u)) * 397u;
  h = (h ^ U(SlotHash(ReferenceSlot))) * 397u;
  h = (h ^ U(ReferenceIndex)) * 397u;
  h ^= static_cast<std::uint32_t>(std::hash<std::string>()(HeaderText));
  return static_cast<std::int32_t>(h);
}

bool WardrobeScreenData::Equals(const IScreenData& other) const {
  if (&other == this) return true;
  if (typeid(other) != typeid(*this)) return false;
  const auto& o = static_cast<const WardrobeScreenData&>(other);
  return FilterItemTypes == o.FilterItemTypes && SlotsEqual(ReferenceSlot, o.ReferenceSlot);
}

std::int32_t WardrobeScreenData::GetHashCode() const {
  // Hashes the list's address, in line with equality by identity, so the value can differ between
  // runs. A null list contributes 0.
  const auto list = static_cast<std::uint32_t>(std::hash<const void*>()(FilterItemTypes.get()));
  return static_cast<std::int32_t>((FilterItemTypes ? list : 0u) * 397u ^ U(SlotHash(ReferenceSlot)));
}

}  // namespace varnhold
