#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "shared/combat/weapon_type_definition_data.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/items/item_data.h"

namespace varnhold {

class Item;
struct SandboxAccount;

// What the game servers know of a content pack's items: which consumables move a character to another
// realm and which change its looks, as their effects say.
struct SandboxItems {
  std::set<std::int32_t> FactionChangeItems;
  std::set<std::int32_t> AppearanceChangeItems;
  std::set<std::int32_t> NameChangeItems;
  // The items' names by id, for the server's own lines.
  std::map<std::int32_t, std::string> Names;
  // The items' shared data by id: their kinds, weapon types and reach.
  std::map<std::int32_t, ItemData> Definitions;
  // What the equipable items add to a wearer's stats, by id.
  std::map<std::int32_t, EquipableItemData> Equipables;
  // The weapon types' definitions (their stat modifiers and combat styles); empty when the pack has none.
  std::map<WeaponTypes, WeaponTypeDefinitionData> WeaponTypeDefinitions;
  // The definitions as the pack gives them, by id: what a use, an opening or a scroll does.
  std::map<std::int32_t, std::shared_ptr<Item>> Objects;
  // The levels an item asks for before it can be used, by id (items that ask nothing are not listed).
  std::map<std::int32_t, StatList> Requirements;

  // Throws std::runtime_error naming the fault when the pack's item list cannot be read.
  static SandboxItems Load(const std::filesystem::path& pack);

  // What a new character starts with: one of the first faction change item and one of the first
  // appearance change item (what the pack has of them), in slots 1 and 2.
  std::vector<InventorySlot> StarterBag() const;
  // What a new character fights with: the first main-hand weapon that needs no ammunition and no level
  // above the first, and is no gathering tool; none when the pack has no such weapon.
  std::optional<std::int32_t> StarterWeapon() const;
  // What a new character carries in its secondary set: the first other main-hand piece that needs no
  // ammunition and no level above the first; none when the pack has no such piece.
  std::optional<std::int32_t> StarterSecondaryWeapon() const;
  // A new character's kit: the starter weapon worn in the main set and the secondary one in the second,
  // each whole in its own bag slot (after the slots the bag already uses).
  void GiveStarterKit(SandboxAccount& account) const;
  std::string NameOf(std::int32_t itemId) const;
  // The durability of a new stack of the item: a piece that wears comes whole, anything else has none.
  std::int32_t NewDurability(std::int32_t itemId) const;
};

}  // namespace varnhold
