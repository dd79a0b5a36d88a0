#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/definitions/body_mesh_slot_location.h"
#include "shared/combat/skills.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/items/item_interfaces.h"
#include "shared/items/item_links.h"
#include "shared/stats/player_stat_rules.h"
#include "shared/stats/stats.h"

namespace varnhold {

class BagInventoryController;
class Item;
class NetworkEntity;
class SkillsController;

// Definition lookups and rarity texts of a slot; the definition is cached on the slot once resolved.
// The container of an inventory asks for definitions at every add; the manager may come and go with its
// scene, so this looks it up at each call (none answers none).
class CurrentItemDefinitions : public IItemDefinitionManager {
 public:
  std::shared_ptr<IItem> GetItemDefinition(std::int32_t serverId) override;
};

class InventorySlotExtensions {
 public:
  // None for item id 0 (and when no item definitions are loaded).
  static std::shared_ptr<IItem> GetItemDefinition(IItemSlot& itemSlot);
  // The definition as a T; a definition of another kind is logged and answers none.
  template <class T>
  static std::shared_ptr<T> GetItemDefinition(IItemSlot& itemSlot) {
    std::shared_ptr<IItem> item = GetItemDefinition(itemSlot);
    if (auto typed = std::dynamic_pointer_cast<T>(item)) return typed;
    LogWrongKind(itemSlot.GetItemId(), item.get(), item ? "not of the asked kind" : "no definition");
    return nullptr;
  }
  static std::string GetRarityColorHtml(IItemSlot& itemSlot);
  static std::string GetNameInColour(IItemSlot& itemSlot);
  // The model path to preview for the slot on the player; with checkSkin a skin applied to the slot is
  // previewed in its place and returned in skinItem. None without a slot or definition.
  static std::optional<std::string> GetBodyMeshSlotForPreview(const std::shared_ptr<InventorySlot>& inventorySlot,
                                                              NetworkEntity& playerEntity, bool checkSkin,
                                                              std::shared_ptr<Item>& skinItem);

  static void LogWrongKind(std::int32_t itemId, const IItem* item, const std::string& failure);
};

class LinkItemDefinitionExtensions {
 public:
  static std::shared_ptr<IItem> GetItemDefinition(LinkItemDefinition& link);
  template <class T>
  static std::shared_ptr<T> GetItemDefinition(LinkItemDefinition& link) {
    return std::dynamic_pointer_cast<T>(GetItemDefinition(link));
  }
  static std::string GetNameInColour(LinkItemDefinition& link);
};

// The body location an item's model attaches to: a skin attaches where the item it dresses does; ammo,
// pets and mounts attach nowhere; an item type without a location is logged and answers none.
std::optional<BodyPartLocation> GetBodyMeshSlotLocationValue(const IItem& item);

class StatListExtensions {
 public:
  // Skills by level (a skill the player has no experience in passes only a requirement below 2) and stats
  // by the entity's current stat table (a stat the table lacks fails).
  static bool DoesMeetRequirements(const StatList* requirements, NetworkEntity& networkEntity);
  static bool DoesMeetSkillRequirements(const StatList* requirements, const SkillsController& skillsController);
  // Skills as above and the combat level; other stats are not tested.
  static bool DoesMeetSkillRequirements(const StatList* requirements, std::int32_t combatLevel,
                                        const SkillExperience& skills);
};

class EquipmentInventorySlotExtensions {
 public:
  // Without a bag, true; equipment whose skill requirements are not met, false; a collection item is worn
  // without a bag stack; anything else needs its bag stack, unbroken.
  static bool IsEquippable(EquipmentInventorySlot& equipmentInventorySlot, const BagInventoryController* bag,
                           const SkillsController* skillsController);
};

}  // namespace varnhold
