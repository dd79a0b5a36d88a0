/*
 * Builds lookup tables for a pack's items, keyed by server id, and picks a new character's gear
 * from them. Load fills the tables in one pass over the item list, and the const methods then only
 * read them. The maps and sets are ordered, so the "first" item is the one with the lowest id and
 * the same pack gives the same starter gear on each run. GiveStarterKit is the one method that
 * writes outside the tables, into the account it is handed.
 */
#include "sandbox/sandbox_items.h"

#include <algorithm>

#include "core/definitions/constant_definition_managers.h"
#include "core/definitions/constant_definitions.h"
#include "core/definitions/data_assets.h"
#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "protocol/client/general_serializer.h"
#include "sandbox/account_store.h"
#include "sandbox/sandbox_crypto.h"
#include "sandbox/sandbox_pack_reader.h"
#include "shared/combat/effect_definition.h"
#include "shared/util/logger.h"

namespace varnhold {

SandboxItems SandboxItems::Load(const std::filesystem::path& pack) {
  SandboxPackReader reader(pack);
  auto list = reader.Read<BundleGroupData_Items>(ItemDefinitionManager::DataAssetPath);
  SandboxItems items;
  // A member that fails to read costs only itself and the rest of the list still loads. An
  // exception from the item read above is not caught here and ends Load.
  for (const DataAssetReadError& error : list->ReadErrors)
    Logger::Instance().LogError("An item definition is left out (" + error.Member + "): " + error.Message);
  for (const auto& item : list->Objects) {
    if (!item) continue;
    items.Names[item->ServerId()] = item->ItemData().Name;
    items.Objects[item->ServerId()] = item;
    items.Definitions[item->ServerId()] = item->ItemData();
    // Items that ask nothing stay out of the table, so the starter searches can take a missing
    // entry as "no requirement".
    if (!item->Requirements().Stats.empty()) items.Requirements[item->ServerId()] = item->Requirements();
    if (auto equipable = std::dynamic_pointer_cast<EquipableItem>(item))
      items.Equipables[item->ServerId()] = equipable->EquipableItemData();
    auto consumable = std::dynamic_pointer_cast<ConsumableItem>(item);
    if (!consumable) continue;
    // Each effect is tested on its own, so an item with several of these effects lands in several
    // sets. The sets drop repeats when two effects are of one kind.
    for (const auto& effect : consumable->ConsumableItemData.Effects) {
      if (!effect) continue;
      if (effect->EffectType == EffectType::ChangeFaction) items.FactionChangeItems.insert(item->ServerId());
      if (effect->EffectType == EffectType::ChangeAvatar)
        items.AppearanceChangeItems.insert(item->ServerId());
      if (effect->EffectType == EffectType::ChangeName) items.NameChangeItems.insert(item->ServerId());
    }
  }
  // Without weapon types the weapons add nothing of their kind to the stats, as on a client without them.
  try {
    auto weapons = reader.Read<BundleGroupData_WeaponTypes>(WeaponTypeDefinitionManager::DataAssetPath);
    for (const auto& entry : weapons->Objects) {
      auto weapon = std::dynamic_pointer_cast<WeaponTypeDefinitionObject>(entry);
      if (!weapon) continue;
      const WeaponTypeDefinitionData& data = weapon->WeaponTypeDefinitionData;
      // emplace keeps the first definition of a weapon type and ignores later ones of the same
      // type.
      items.WeaponTypeDefinitions.emplace(data.WeaponType, data);
    }
  } catch (const std::exception& e) {
    Logger::Instance().LogError(std::string("No weapon type definitions: ") + e.what());
  }
  return items;
}

std::optional<std::int32_t> SandboxItems::StarterWeapon() const {
  for (const auto& [id, data] : Definitions) {
    if (data.Type != ItemTypes::MainHand || data.NeedsAmmoEquipped()) continue;
    if (data.WeaponType == WeaponTypes::None || data.WeaponType == WeaponTypes::PickAxe ||
        data.WeaponType == WeaponTypes::FishingRod || data.WeaponType == WeaponTypes::Hatchet)
      continue;
    if (auto asks = Requirements.find(id); asks != Requirements.end()) {
      const auto& stats = asks->second.Stats;
      // One stat above 1 is enough to rule the item out, while a requirement of exactly 1 passes.
      if (std::any_of(stats.begin(), stats.end(), [](const StatValue& stat) { return stat.Value > 1; }))
        continue;
    }
    return id;
  }
  return std::nullopt;
}

// Makes the same tests as StarterWeapon except the one on weapon type. With a hatchet as id 5 and
// a sword as id 8, both main-hand without ammunition or requirements, StarterWeapon gives 8 and
// this gives 5. When there is no starter weapon, the comparison with the empty optional matches no
// id and nothing is skipped for it.
std::optional<std::int32_t> SandboxItems::StarterSecondaryWeapon() const {
  const std::optional<std::int32_t> first = StarterWeapon();
  for (const auto& [id, data] : Definitions) {
    if (id == first || data.Type != ItemTypes::MainHand || data.NeedsAmmoEquipped()) continue;
    if (auto asks = Requirements.find(id); asks != Requirements.end()) {
      const auto& stats = asks->second.Stats;
      if (std::any_of(stats.begin(), stats.end(), [](const StatValue& stat) { return stat.Value > 1; }))
        continue;
    }
    return id;
  }
  return std::nullopt;
}

void SandboxItems::GiveStarterKit(SandboxAccount& account) const {
  auto giveWorn = [&](std::optional<std::int32_t> weapon, bool secondary) {
    if (!weapon) return;
    std::int16_t slotId = 1;
    // Takes the number after the highest used slot and does not fill gaps: slots 1, 2 and 5 give
    // 6, an empty bag gives 1.
    for (const InventorySlot& held : account.Bag)
      slotId = std::max(slotId, static_cast<std::int16_t>(held.SlotId + 1));
    InventorySlot stack;
    stack.ItemId = *weapon;
    stack.ItemCount = 1;
    stack.SlotId = slotId;
    stack.Durability = NewDurability(*weapon);
    account.Bag.push_back(stack);
    EquipmentInventorySlot worn;
    worn.ItemId = *weapon;
    // The worn record names the same slot as the bag stack, which is what ties the two together;
    // change one and the other must follow.
    worn.SlotId = stack.SlotId;
    worn.Secondary = secondary;
    account.EquipmentBodies.push_back(SandboxCrypto::Base64Encode(GeneralSerializer().Serialize(worn)));
  };
  // The main weapon goes first, so the second call already sees its stack in the bag and takes the
  // slot after it.
  giveWorn(StarterWeapon(), false);
  giveWorn(StarterSecondaryWeapon(), true);
}

std::vector<InventorySlot> SandboxItems::StarterBag() const {
  std::vector<InventorySlot> bag;
  for (const auto* kind : {&FactionChangeItems, &AppearanceChangeItems}) {
    if (kind->empty()) continue;
    InventorySlot slot;
    slot.ItemId = *kind->begin();
    slot.ItemCount = 1;
    // The slot number comes from what is already in the bag, so if the pack has no faction change
    // item the appearance change item takes slot 1, not 2.
    slot.SlotId = static_cast<std::int16_t>(bag.size() + 1);
    bag.push_back(std::move(slot));
  }
  return bag;
}

std::int32_t SandboxItems::NewDurability(std::int32_t itemId) const {
  auto piece = Equipables.find(itemId);
  // An unknown id and an item that is not equipable both end at 0, the same as a piece without
  // durability.
  return piece != Equipables.end() && piece->second.HasDurability ? piece->second.MaxDurability : 0;
}

std::string SandboxItems::NameOf(std::int32_t itemId) const {
  auto it = Names.find(itemId);
  // An id without a name still gives a usable text, such as "item 42".
  return it == Names.end() ? "item " + std::to_string(itemId) : it->second;
}

}  // namespace varnhold
