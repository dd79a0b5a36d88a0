/*
 * Provides in-memory items for tests, where the interfaces' read-only getters and the tests'
 * setters work on the same stored data. A test registers an item by id, edits it through the
 * returned pointer, and code that looks up the id sees the change, because the lookup and the test
 * share one object. Slots refer to items by id alone.
 */
#pragma once

// Item definitions for the item and inventory tests: a plain item, an equipable one and a lookup.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "shared/items/item_data.h"
#include "shared/items/item_interfaces.h"
#include "shared/stats/stats.h"

namespace varnhold {

class TestItem : public IItem {
 public:
  // An empty name is replaced by one built from the id, so item 7 becomes "Item 7" and failures
  // stay readable.
  TestItem(std::int32_t id, ItemTypes type, std::int32_t stackSize = 1, std::string name = "") : _server(id) {
    _data.Type = type;
    _data.ItemStackSize = stackSize;
    _data.Name = name.empty() ? "Item " + std::to_string(id) : std::move(name);
  }

  const ServerObjectData& ServerData() const override { return _server; }
  // The type needs its namespace here because the method of the same name hides it inside the
  // class.
  const varnhold::ItemData& ItemData() const override { return _data; }
  const StatList& Requirements() const override { return _data.Requirements; }
  std::int32_t SortValue() const override { return _sortValue; }

  // Edits made through this reference appear at once in ItemData and Requirements, which return
  // the same object.
  varnhold::ItemData& Data() { return _data; }
  TestItem& WithSortValue(std::int32_t v) {
    _sortValue = v;
    return *this;
  }

 private:
  ServerObjectData _server;
  varnhold::ItemData _data;
  std::int32_t _sortValue = 0;
};

// Differs from TestItem in its equipment data, which stays at its defaults until a test fills it
// through Equipable. The sort value is fixed at 0.
class TestEquipmentItem : public IEquipmentItem {
 public:
  TestEquipmentItem(std::int32_t id, ItemTypes type, std::int32_t stackSize = 1) : _server(id) {
    _data.Type = type;
    _data.ItemStackSize = stackSize;
    _data.Name = "Equipment " + std::to_string(id);
  }

  const ServerObjectData& ServerData() const override { return _server; }
  const varnhold::ItemData& ItemData() const override { return _data; }
  const StatList& Requirements() const override { return _data.Requirements; }
  std::int32_t SortValue() const override { return 0; }
  const varnhold::EquipableItemData& EquipableItemData() const override { return _equipable; }

  varnhold::ItemData& Data() { return _data; }
  varnhold::EquipableItemData& Equipable() { return _equipable; }

 private:
  ServerObjectData _server;
  varnhold::ItemData _data;
  varnhold::EquipableItemData _equipable;
};

// Answers the registered definitions; an unknown id gets a plain item carrying that id, as the
// client's lookups do.
class TestItemDefinitions : public IItemDefinitionManager {
 public:
  std::shared_ptr<IItem> GetItemDefinition(std::int32_t serverId) override {
    auto it = _items.find(serverId);
    if (it != _items.end()) return it->second;
    auto placeholder = std::make_shared<TestItem>(serverId, ItemTypes::None);
    // The placeholder is stored, so repeated lookups return the same object and the result is not
    // null.
    _items[serverId] = placeholder;
    return placeholder;
  }

  // Adding an id again replaces its entry. A pointer obtained earlier, even a placeholder, stays
  // valid but is no longer what lookups return.
  std::shared_ptr<TestItem> Add(std::int32_t id, ItemTypes type, std::int32_t stackSize = 1,
                                std::string name = "") {
    auto item = std::make_shared<TestItem>(id, type, stackSize, std::move(name));
    _items[id] = item;
    return item;
  }
  std::shared_ptr<TestEquipmentItem> AddEquipment(std::int32_t id, ItemTypes type,
                                                  std::int32_t stackSize = 1) {
    auto item = std::make_shared<TestEquipmentItem>(id, type, stackSize);
    _items[id] = item;
    return item;
  }

 private:
  std::map<std::int32_t, std::shared_ptr<IItem>> _items;
};

// Creates a new slot on each call and checks nothing: the id need not be registered, and counts of
// zero or below pass through.
inline std::shared_ptr<InventorySlot> MakeSlot(std::int32_t itemId, std::int32_t count,
                                               std::int16_t slotId = 0, std::int32_t durability = 0) {
  auto slot = std::make_shared<InventorySlot>();
  slot->ItemId = itemId;
  slot->ItemCount = count;
  slot->SlotId = slotId;
  slot->Durability = durability;
  return slot;
}

}  // namespace varnhold
