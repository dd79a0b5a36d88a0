#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quests/graph/quest_node.h"
#include "shared/inventory/inventory_slot.h"

namespace varnhold {

// The node's kind and instance, as the quest graphs' logs and export errors name it.
std::string QuestNodeName(const QuestNode& node);

// Logs that the node names a definition that is missing (or names none).
void LogMissingDefinition(const QuestNode& node, const std::optional<std::int32_t>& id, const char* what);

// Looks one authored reference up; a missing definition is logged once, here, and the entry is then
// left out of the node's tests and tips.
template <class T>
std::shared_ptr<T> LookupDefinition(const std::function<std::shared_ptr<T>(std::int32_t)>& table,
                                    const std::optional<std::int32_t>& id, const QuestNode& node,
                                    const char* what) {
  // A table that is not there yet (it loads later) is no miss: the graph looks it up again then.
  if (id && !table) return nullptr;
  std::shared_ptr<T> found = id ? table(*id) : nullptr;
  if (!found) LogMissingDefinition(node, id, what);
  return found;
}

// An export of a node whose entry has no definition fails with QuestExportError.
[[noreturn]] void MissingDefinition(const QuestNode& node, const char* what);

// One slot per item entry with a definition, in order, holding the entry's count; withDefinition also
// puts the definition itself into the slot.
template <class Entry>
std::vector<std::shared_ptr<InventorySlot>> ItemSlots(const std::vector<Entry>& items, bool withDefinition) {
  std::vector<std::shared_ptr<InventorySlot>> slots;
  for (const auto& entry : items) {
    if (!entry.Item) continue;
    auto slot = std::make_shared<InventorySlot>();
    if (withDefinition) slot->Item = entry.Item;
    slot->ItemId = entry.ItemId();
    slot->ItemCount = entry.Quantity;
    slots.push_back(std::move(slot));
  }
  return slots;
}

}  // namespace varnhold
