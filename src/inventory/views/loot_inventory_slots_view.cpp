/*
 * Turns a pack's loot table into one slot per item and hands the list to the inherited grid.
 * Direct entries and selector-group entries are gathered into one run, merged by item id, stripped
 * of the quest items the quest service does not let drop, and sorted by drop chance or by item
 * rarity. Each call rebuilds the list, so nothing carries over from the pack shown before.
 */
#include "inventory/views/loot_inventory_slots_view.h"

#include <algorithm>
#include <unordered_map>

#include "core/definitions/item.h"
#include "hud/bag/quest_item_drops.h"
#include "hud/hud_services.h"
#include "inventory/controllers/inventory_extensions.h"

namespace varnhold {

void LootInventorySlotsView::UpdateLoot(PackItem& pack, bool isOnCooldown, bool showRarity,
                                        const std::vector<ItemTypes>* itemTypes, bool resetPosition) {
  std::vector<ItemStackDefinition*> entries;
  for (auto& entry : pack.PackData.ItemsAsLoot) entries.push_back(&entry);
  for (auto& group : pack.PackData.SelectorGroups) {
    for (auto& entry : group.SelectorGroup) entries.push_back(&entry);
  }

  std::vector<std::shared_ptr<LootInventorySlot>> loot;
  std::unordered_map<std::int32_t, std::size_t> byItem;
  for (ItemStackDefinition* entry : entries) {
    std::shared_ptr<IItem> item = LinkItemDefinitionExtensions::GetItemDefinition(*entry);
    if (!item) continue;  // an entry whose item the client lacks shows nothing
    // An entry with neither a chance of its own nor a selector group is certain, hence 100.
    const double chance = entry->HasDropChance || entry->InSelectorGroup ? entry->ChanceOfDropPercent : 100.0;
    const std::int32_t id = item->ServerData().ServerId;
    auto found = byItem.find(id);
    if (found == byItem.end()) {
      auto slot = std::make_shared<LootInventorySlot>();
      slot->Item = item;
      slot->ItemId = id;
      if (showRarity) slot->SetRarity(chance);
      if (const auto* equipable = dynamic_cast<const IEquipmentItem*>(item.get());
          equipable && equipable->EquipableItemData().HasDurability) {
        slot->Durability = equipable->EquipableItemData().MaxDurability;
      }
      // The index is the size before the push, so this must precede push_back. It holds only
      // within this loop, since the erase below shifts positions.
      byItem.emplace(id, loot.size());
      loot.push_back(std::move(slot));
    } else if (showRarity && chance > loot[found->second]->DropChance) {
      // An item listed at 5 and again at 20 percent is banded by 20; in the reverse order the 5
      // changes nothing.
      loot[found->second]->SetRarity(chance);
    }
  }

  const IQuestItemDrops* quests = HudServices::Service<IQuestItemDrops>();
  // Without a quest service no quest item is shown.
  std::erase_if(loot, [quests](const std::shared_ptr<LootInventorySlot>& slot) {
    return slot->Item->ItemData().Type == ItemTypes::QuestItem && !(quests && quests->CanDropQuestItem(*slot->Item));
  });

  auto sub = [](const LootInventorySlot& s) { return static_cast<std::int32_t>(s.Item->ItemData().ItemSubCategory); };
  auto rarity = [](const LootInventorySlot& s) { return static_cast<std::int32_t>(s.Item->ItemData().Rarity); };
  if (showRarity) {
    // Stable, so full ties keep table order, direct entries before group entries.
    std::stable_sort(loot.begin(), loot.end(), [&](const auto& a, const auto& b) {
      if (a->DropChance != b->DropChance) return a->DropChance > b->DropChance;
      if (sub(*a) != sub(*b)) return sub(*a) < sub(*b);
      return rarity(*a) < rarity(*b);
    });
  } else {
    std::stable_sort(loot.begin(), loot.end(), [&](const auto& a, const auto& b) {
      if (rarity(*a) != rarity(*b)) return rarity(*a) < rarity(*b);
      if (sub(*a) != sub(*b)) return sub(*a) < sub(*b);
      return a->DropChance < b->DropChance;
    });
  }

  _loot.assign(loot.begin(), loot.end());
  SetInventorySlotDisplayType(InventorySlotDisplayType::Loot);
  UpdateItemSlots(_loot, isOnCooldown, itemTypes, resetPosition, nullptr);
}

}  // namespace varnhold
