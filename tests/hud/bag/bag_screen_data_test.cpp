/*
 * Checks equality and hashing of the data objects passed to the bag and wardrobe screens. Each
 * test builds two objects that should match, then varies one thing at a time and expects a
 * mismatch.
 */
#include "hud/bag/bag_screen_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace varnhold {
namespace {

// Returns a new slot on each call, so two equal results show that slots are compared by content.
std::shared_ptr<InventorySlot> ScreenSlot(std::int32_t itemId, std::int16_t slotId) {
  auto slot = std::make_shared<InventorySlot>();
  slot->ItemId = itemId;
  slot->SlotId = slotId;
  return slot;
}

// Fills the compared fields with distinct values, so that clearing or altering one is a real
// change.
BagScreenData PickerData() {
  BagScreenData data;
  data.FilterItemTypes = {ItemTypes::MainHand, ItemTypes::Ring};
  data.FilterItemSubCategories = {ItemSubCategory::BowSkin};
  data.Secondary = true;
  data.ReferenceSlot = ScreenSlot(7, 3);
  data.ReferenceIndex = 2;
  data.HeaderText = "Socket Item";
  return data;
}

TEST(BagScreenDataTest, EqualByContentNotByBagAndHashedAlike) {
  // The first entry swaps the two item types, so order counts; the last changes letter case only.
  const std::vector<std::function<void(BagScreenData&)>> changes = {
      [](BagScreenData& d) { d.FilterItemTypes = {ItemTypes::Ring, ItemTypes::MainHand}; },
      [](BagScreenData& d) { d.FilterItemSubCategories.clear(); },
      [](BagScreenData& d) { d.Secondary = false; },
      [](BagScreenData& d) { d.ReferenceSlot = ScreenSlot(8, 3); },
      [](BagScreenData& d) { d.ReferenceSlot = nullptr; },
      [](BagScreenData& d) { d.ReferenceIndex = 3; },
      [](BagScreenData& d) { d.HeaderText = "socket item"; },
  };
  const BagScreenData a = PickerData();
  BagScreenData b = PickerData();
  int bag = 0;
  // The address of an int serves as a distinct non-null pointer. It must never be dereferenced, so
  // Equals and Hash may not call into the controller.
  b.Controller = reinterpret_cast<IBagInventoryController*>(&bag);
  EXPECT_TRUE(a.Equals(static_cast<const IScreenData&>(b)));
  EXPECT_FALSE(a != b);
  EXPECT_EQ(a.Hash(), b.Hash());
  EXPECT_FALSE(a.Equals(static_cast<const BagScreenData*>(nullptr)));
  EXPECT_TRUE(BagScreenData::AreEqual(nullptr, nullptr));
  EXPECT_FALSE(BagScreenData::AreEqual(&a, nullptr));
  for (std::size_t i = 0; i < changes.size(); ++i) {
    BagScreenData changed = PickerData();
    changes[i](changed);
    EXPECT_FALSE(a.Equals(static_cast<const IScreenData&>(changed))) << i;
    EXPECT_TRUE(a != changed) << i;
    // Unequal objects may share a hash in general. This holds for these values, and a new hash
    // formula could break it without being wrong.
    EXPECT_NE(a.Hash(), changed.Hash()) << i;
  }
  const WardrobeScreenData other;
  EXPECT_FALSE(a.Equals(static_cast<const IScreenData&>(other)));
}

TEST(WardrobeScreenDataTest, TheFilterIsComparedByIdentity) {
  auto list = std::make_shared<const std::vector<ItemTypes>>(std::vector<ItemTypes>{ItemTypes::Head});
  WardrobeScreenData a, b, c;
  a.FilterItemTypes = b.FilterItemTypes = list;
  // Same contents in a separate list, which is enough to make c differ from a.
  c.FilterItemTypes = std::make_shared<const std::vector<ItemTypes>>(*list);
  a.ReferenceSlot = ScreenSlot(4, 1);
  b.ReferenceSlot = ScreenSlot(4, 1);
  c.ReferenceSlot = ScreenSlot(4, 1);
  EXPECT_TRUE(a.Equals(b));
  EXPECT_EQ(a.Hash(), b.Hash());
  EXPECT_FALSE(a.Equals(c));
  b.ReferenceSlot = nullptr;
  EXPECT_FALSE(a.Equals(b));
  EXPECT_FALSE(a.Equals(BagScreenData()));
}

}  // namespace
}  // namespace varnhold
