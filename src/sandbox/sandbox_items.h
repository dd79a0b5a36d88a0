#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "shared/inventory/inventory_slot.h"
#include "shared/items/item_data.h"

namespace varnhold {

// What the game servers know of a content pack's items: which consumables move a character to another
// realm and which change its looks, as their effects say.
struct SandboxItems {
  std::set<std::int32_t> FactionChangeItems;
  std::set<std::int32_t> AppearanceChangeItems;
  // The items' names by id, for the server's own lines.
  std::map<std::int32_t, std::string> Names;
  // The items' shared data by id: their kinds, weapon types and reach.
  std::map<std::int32_t, ItemData> Definitions;

  // Throws std::runtime_error naming the fault when the pack's item list cannot be read.
  static SandboxItems Load(const std::filesystem::path& pack);

  // What a new character starts with: one of the first faction change item and one of the first
  // appearance change item (what the pack has of them), in slots 1 and 2.
  std::vector<InventorySlot> StarterBag() const;
  std::string NameOf(std::int32_t itemId) const;
};

}  // namespace varnhold
