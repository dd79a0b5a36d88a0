/*
 * Resolves item definitions for slots and links and answers questions that depend on them:
 * coloured names, preview models, body locations, requirements and whether equipment can be worn.
 * Lookups go through Resolve, which asks the current ItemDefinitionManager and gives null without
 * one. Slots and links cache what was found, so callers pass them as mutable references. The equip
 * check builds on the skill requirement check, which in turn compares levels through SkillMet.
 */
#include "inventory/controllers/inventory_extensions.h"

#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/definitions/item_type_body_location.h"
#include "entities/characters/stats_controller.h"
#include "entities/network/network_entity.h"
#include "entities/players/character_data_controller.h"
#include "entities/players/skills_controller.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/controllers/inventory_manager.h"
#include "shared/combat/experience.h"
#include "shared/items/item_data.h"
#include "shared/items/item_type_helpers.h"
#include "shared/text/enum_traits.h"
#include "shared/util/logger.h"

namespace varnhold {

namespace {

// The manager is fetched at each call and never kept, since it may be replaced or absent between
// scenes.
std::shared_ptr<IItem> Resolve(std::int32_t itemId) {
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  return items ? items->GetItemDefinition(itemId) : nullptr;
}

// A scene without the manager shows items in plain white.
std::string RarityHtml(ItemRarity rarity) {
  if (InventoryManager* manager = InventoryManager::Instance()) return manager->GetRarityColorHtml(rarity);
  return "FFFFFFFF";
}

// An unresolved item gives an empty string without tags, so callers can tell it from a name.
std::string NameInColour(const std::shared_ptr<IItem>& item) {
  if (!item) return {};
  return "<color=#" + RarityHtml(item->ItemData().Rarity) + ">" + item->ItemData().Name + "</color>";
}

// A skill entry: its level against the requirement; no experience at all stands for level 1.
std::optional<bool> SkillMet(const StatValue& requirement, const SkillExperience& skills) {
  const auto it = skills.find(requirement.SkillType);
  if (it == skills.end()) return requirement.Value < 2;
  return Experience::ToLevel(requirement.SkillType, it->second) >= requirement.Value;
}

}  // namespace

std::shared_ptr<IItem> CurrentItemDefinitions::GetItemDefinition(std::int32_t serverId) {
  return Resolve(serverId);
}

// A lookup that finds nothing is tried again at the next call, so a slot asked too early gets its
// definition once the manager is there.
std::shared_ptr<IItem> InventorySlotExtensions::GetItemDefinition(IItemSlot& itemSlot) {
  if (itemSlot.GetItemId() == 0) return nullptr;
  if (!itemSlot.GetItem()) itemSlot.SetItem(Resolve(itemSlot.GetItemId()));
  return itemSlot.GetItem();
}

void InventorySlotExtensions::LogWrongKind(std::int32_t itemId, const IItem* item, const std::string& failure) {
  Logger::Instance().LogError("[ItemId:" + std::to_string(itemId) + "]" + (item ? item->ItemData().Name : "") +
                              " - " + failure);
}

std::string InventorySlotExtensions::GetRarityColorHtml(IItemSlot& itemSlot) {
  const std::shared_ptr<IItem> item = GetItemDefinition(itemSlot);
  // Without a definition the colour of Garbage is used, so this gives a colour even where
  // GetNameInColour gives an empty text.
  return RarityHtml(item ? item->ItemData().Rarity : ItemRarity::Garbage);
}

std::string InventorySlotExtensions::GetNameInColour(IItemSlot& itemSlot) {
  return NameInColour(GetItemDefinition(itemSlot));
}

std::optional<std::string> InventorySlotExtensions::GetBodyMeshSlotForPreview(
    const std::shared_ptr<InventorySlot>& inventorySlot, NetworkEntity& playerEntity, bool checkSkin,
    std::shared_ptr<Item>& skinItem) {
  // Cleared before the early returns, so the caller never keeps a skin from an earlier call.
  skinItem = nullptr;
  if (!inventorySlot) return std::nullopt;
  // The result is dropped on purpose: the lookup stores the definition on the slot, and the next
  // line tests it there.
  if (!inventorySlot->Item) GetItemDefinition(*inventorySlot);
  if (!inventorySlot->Item) return std::nullopt;
  std::shared_ptr<Item> definition = std::dynamic_pointer_cast<Item>(inventorySlot->Item);
  // A skin on the stack is what the body wears in its place.
  if (checkSkin && inventorySlot->Skin && inventorySlot->Skin->ItemId != 0) {
    // A skin id that does not resolve to an Item leaves the stack's own definition in use and
    // skinItem null.
    if (auto skin = std::dynamic_pointer_cast<Item>(Resolve(inventorySlot->Skin->ItemId))) {
      definition = skin;
      skinItem = skin;
    }
  }
  if (!definition) return std::nullopt;
  // Male is the default when the entity has no character controller or data; otherwise the numeric
  // value of ClassType is taken as the gender.
  GenderType gender = GenderType::Male;
  if (const auto* character = playerEntity.GetController<CharacterDataController>()) {
    if (const auto data = character->CharacterData()) gender = static_cast<GenderType>(data->ClassType);
  }
  return definition->GetTemplatePath(gender);
}

// Unlike the slot version there is no test for id 0, so such a link is looked up like the others.
std::shared_ptr<IItem> LinkItemDefinitionExtensions::GetItemDefinition(LinkItemDefinition& link) {
  if (!link.GetItem()) link.SetItem(Resolve(link.GetItemId()));
  return link.GetItem();
}

std::string LinkItemDefinitionExtensions::GetNameInColour(LinkItemDefinition& link) {
  return NameInColour(GetItemDefinition(link));
}

std::optional<BodyPartLocation> GetBodyMeshSlotLocationValue(const IItem& item) {
  const ItemData& data = item.ItemData();
  const ItemTypes skinOf = ItemTypeHelpers::GetSkinItemType(data.ItemSubCategory);
  const ItemTypes type = skinOf != ItemTypes::None ? skinOf : data.Type;
  // Leaves before the table lookup, so these types give no location without logging an error.
  if (type == ItemTypes::Ammo || type == ItemTypes::PetItem || type == ItemTypes::MountItem) return std::nullopt;
  std::optional<BodyPartLocation> location = GetItemTypeToBodyMeshSlotLocation(type, &item);
  if (!location) {
    Logger::Instance().LogError("Unknown to find BodyMeshSlotLocation for ItemType '" + EnumName(type) + "'");
    return std::nullopt;
  }
  // Overrides the table for bows, whose type alone would place them as any main-hand item. The
  // type may come from the skin's category, so a main-hand skin with the bow weapon type goes left
  // too.
  if (type == ItemTypes::MainHand && data.WeaponType == WeaponTypes::Bow) return BodyPartLocation::LeftHand;
  return location;
}

bool StatListExtensions::DoesMeetRequirements(const StatList* requirements, NetworkEntity& networkEntity) {
  if (!requirements || requirements->Stats.empty()) return true;
  const auto* skills = networkEntity.GetController<SkillsController>();
  auto* stats = networkEntity.GetController<StatsController>();
  // Stands in for the skills of an entity without a SkillsController; it is declared outside the
  // loop so the reference taken there stays valid.
  const SkillExperience none;
  for (const StatValue& requirement : requirements->Stats) {
    if (requirement.IsSkill) {
      const SkillExperience& experience = skills ? skills->Skills : none;
      if (experience.find(requirement.SkillType) == experience.end()) return requirement.Value < 2;
      if (!*SkillMet(requirement, experience)) return false;
      continue;
    }
    // A stat requirement cannot be met without a StatsController, whatever its value.
    if (!stats) return false;
    const StatTable& table = stats->Stats();
    const auto it = table.find(requirement.StatType);
    // Reaching the value exactly is enough: 20 against a requirement of 20 passes, 19 fails.
    if (it == table.end() || it->second < requirement.Value) return false;
  }
  return true;
}

bool StatListExtensions::DoesMeetSkillRequirements(const StatList* requirements,
                                                   const SkillsController& skillsController) {
  return DoesMeetSkillRequirements(requirements, skillsController.CombatLevel(), skillsController.Skills);
}

// Works on plain values, so it can be asked without a controller; IsEquippable does this with
// combat level 0 and no experience.
bool StatListExtensions::DoesMeetSkillRequirements(const StatList* requirements, std::int32_t combatLevel,
                                                   const SkillExperience& skills) {
  if (!requirements) return true;
  for (const StatValue& requirement : requirements->Stats) {
    if (requirement.IsSkill) {
      if (skills.find(requirement.SkillType) == skills.end()) return requirement.Value < 2;
      if (!*SkillMet(requirement, skills)) return false;
    } else if (requirement.StatType == StatType::CombatLevel && combatLevel < requirement.Value) {
      return false;
    }
  }
  return true;
}

// The order of the tests matters: skill requirements come first and bind collection items too, and
// only then may a collection item skip the bag. An item that is not IEquipmentItem skips the
// requirement test but still needs its stack.
bool EquipmentInventorySlotExtensions::IsEquippable(EquipmentInventorySlot& equipmentInventorySlot,
                                                    const BagInventoryController* bag,
                                                    const SkillsController* skillsController) {
  if (!bag) return true;
  if (!equipmentInventorySlot.Item) equipmentInventorySlot.Item = Resolve(equipmentInventorySlot.ItemId);
  const std::shared_ptr<IItem>& item = equipmentInventorySlot.Item;
  if (item && dynamic_cast<const IEquipmentItem*>(item.get())) {
    const bool met = skillsController
                         ? StatListExtensions::DoesMeetSkillRequirements(&item->Requirements(), *skillsController)
                         : StatListExtensions::DoesMeetSkillRequirements(&item->Requirements(), 0, SkillExperience{});
    if (!met) return false;
  }
  if (item && item->ItemData().CanAddToCollections) return true;
  // The stack is looked up by both item id and slot id, so another stack of the same item need not
  // count.
  const std::shared_ptr<InventorySlot> stack =
      bag->GetItem(equipmentInventorySlot.ItemId, equipmentInventorySlot.SlotId, false);
  if (!stack) return false;
  // The definition is put on the stack before IsBroken is asked. If none can be found, the stack
  // counts as wearable and IsBroken is not called.
  if (!stack->Item) stack->Item = item ? item : Resolve(stack->ItemId);
  return !stack->Item || !stack->IsBroken();
}

}  // namespace varnhold
