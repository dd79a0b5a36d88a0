/*
 * Fills a stat table for a player or an enemy. On the player path the worn pieces and their gems
 * are gathered into one extra-stats table, which guild bonuses, buffs and the weapon type's
 * modifiers then join; Calculate hands it with the skills and the combat style to PlayerStatRules.
 * The enemy path copies the definition's stat list over a zeroed table. Where an input is absent,
 * an empty or default one takes its place, so the computation still goes through.
 */
#include "entities/players/entity_stats_calculators.h"

#include <algorithm>
#include <exception>
#include <typeinfo>
#include <vector>

#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/definitions/npc.h"
#include "entities/characters/npc_entity.h"
#include "entities/characters/player_entity.h"
#include "entities/network/network_entity.h"
#include "entities/players/combat_settings_controller.h"
#include "entities/players/skills_controller.h"
#include "entities/players/stats_inputs.h"
#include "shared/text/enum_traits.h"
#include "shared/util/logger.h"
#include "ui/framework/context_window.h"

namespace varnhold {

namespace {

// Declared ahead of its body because LogMissing calls it. A null owner means a calculation without
// an entity.
std::string OwnerText(const NetworkEntity* owner);

// The piece ends the sentence "computed without ...", so callers pass a noun phrase. Logging does
// not stop the calculation.
void LogMissing(const NetworkEntity* owner, const std::string& piece) {
  Logger::Instance().LogError("Stats of " + OwnerText(owner) + " computed without " + piece);
}

// Returns a reference that callers keep while computing, hence the static object: a local one
// would be gone by then.
const WeaponTypeDefinitionData& NoWeaponData() {
  static const WeaponTypeDefinitionData kNone;
  return kNone;
}

// The definition of the weapon type, else the None type's; null when neither exists (logged).
std::shared_ptr<WeaponTypeDefinitionObject> WeaponDefinition(WeaponTypes weaponType,
                                                             const NetworkEntity* owner) {
  const WeaponTypeDefinitionManager* manager = WeaponTypeDefinitionManager::Instance();
  if (!manager) {
    LogMissing(owner, "weapon type definitions (none loaded)");
    return nullptr;
  }
  if (auto definition = manager->GetWeaponTypeDefinition(weaponType)) return definition;
  LogMissing(owner, "the weapon type definition of " + EnumName(weaponType));
  // When None itself was asked for, a second lookup would only repeat the first. For another type
  // the fallback is tried once, so two log lines appear when both definitions are absent.
  if (weaponType == WeaponTypes::None) return nullptr;
  auto none = manager->GetWeaponTypeDefinition(WeaponTypes::None);
  if (!none) LogMissing(owner, "the weapon type definition of None");
  return none;
}

const CalculatorTypeDefinitionMap& CalculatorDefinitions(const NetworkEntity* owner) {
  static const CalculatorTypeDefinitionMap kNone;
  const CalculatorTypeDefinitionManager* manager = CalculatorTypeDefinitionManager::Instance();
  if (manager) return manager->CalculatorTypeDefinitions;
  LogMissing(owner, "calculator definitions (none loaded)");
  return kNone;
}

// Null also when no manager exists. Callers pass the result through dynamic_cast, which keeps null
// as null, so an absent item and one of the wrong kind end in the same check.
std::shared_ptr<IItem> FindItemDefinition(std::int32_t itemId) {
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  return items ? items->GetItemDefinition(itemId) : nullptr;
}

// Adds one worn piece, then its gems. An exception goes up to the caller, which catches it per
// slot; whatever was added before it stays in the table, as nothing is rolled back.
void AddPiece(ExtraStats& table, const EquipmentInventorySlot& slot, const IEquipmentForStats& equipment,
              const IBagItemLookup* bag, const NetworkEntity& owner) {
  // The slot's own definition wins over a lookup by id. This pointer must live to the end of the
  // function, since equipable and data point into the item.
  const std::shared_ptr<IItem> item = slot.Item ? slot.Item : FindItemDefinition(slot.ItemId);
  const auto* equipable = dynamic_cast<const EquipableItem*>(item.get());
  if (!equipable) return;
  const EquipableItemData& data = equipable->EquipableItemData();
  // Stays 1 without a bag, without a matching stack or for an item without durability, so such a
  // piece counts in full.
  float factor = 1.0f;
  // The equipped slot only names the piece; its bag stack carries the durability and the sockets.
  const std::shared_ptr<InventorySlot> bagSlot =
      bag ? bag->GetItem(slot.ItemId, slot.SlotId, false) : nullptr;
  if (bagSlot && data.HasDurability) {
    factor = StatCalculatorHelpers::CalculateItemDurabilityEffectAmount(
        bagSlot->Durability, data.MaxDurability, equipment.DamagedEquipmentEffectPercentage());
  }
  PlayerStatRules::AddEquipmentModifiers(table, data, factor);
  // Sockets are read from the bag stack alone, so a piece without one, as the collection book may
  // lend, brings no gems.
  if (!bagSlot || !bagSlot->Sockets) return;
  for (const SocketSlot& socket : *bagSlot->Sockets) {
    if (socket.ItemId == 0) continue;  // an empty socket
    const std::shared_ptr<IItem> gemItem = FindItemDefinition(socket.ItemId);
    const auto* gem = dynamic_cast<const SocketableItem*>(gemItem.get());
    // A wrong item costs only its own socket: the loop goes on, and the piece's modifiers are
    // already in the table.
    if (!gem) {
      Logger::Instance().LogError("Stats of " + DescribeStatsOwner(owner) + ": socket of item " +
                                  std::to_string(slot.ItemId) + " holds item " +
                                  std::to_string(socket.ItemId) + ", which is no gem");
      continue;
    }
    // The gem is passed the data and the durability factor of the piece it sits in, besides its
    // own data.
    PlayerStatRules::AddGem(table, data, factor, gem->SocketableItemData);
  }
}

// Named only when something is logged: describing the entity costs more than computing its table.
std::string OwnerText(const NetworkEntity* owner) { return owner ? DescribeStatsOwner(*owner) : "a preview"; }

}  // namespace

std::string DescribeStatsOwner(const NetworkEntity& entity) {
  // For a reference to a polymorphic type, typeid gives the runtime class, so a player is named by
  // its own class and not as NetworkEntity.
  std::string text = ShortTypeName(typeid(entity));
  const std::string name = entity.Name();
  if (!name.empty()) text += " '" + name + "'";
  // An empty server guid would identify nobody in the log, so such a player is named by the player
  // guid instead.
  if (const auto* player = dynamic_cast<const PlayerEntity*>(&entity);
      player && entity.ServerGuid().IsEmpty()) {
    return text + " (inspected, player " + player->PlayerGuid.ToString() + ")";
  }
  return text + " " + entity.ServerGuid().ToString();
}

std::shared_ptr<PlayerStatsCalculator> PlayerStatsCalculator::Instance() {
  static const auto instance = std::make_shared<PlayerStatsCalculator>();
  return instance;
}

ExtraStats PlayerStatsCalculator::CalculateEquipmentStats(const NetworkEntity& entity) {
  ExtraStats table;
  const IEquipmentForStats* equipment = entity.FindController<IEquipmentForStats>();
  if (!equipment) {
    LogMissing(&entity, "equipment (no equipment controller)");
    return table;
  }
  const IBagItemLookup* bag = entity.FindController<IBagItemLookup>();
  // The bag may be null from here on; AddPiece then counts the pieces in full and without gems.
  for (const std::shared_ptr<EquipmentInventorySlot>& slot : equipment->EquipmentValidForStats()) {
    if (!slot) continue;
    // The try block sits inside the loop so that a piece that throws does not cost the pieces
    // after it.
    try {
      AddPiece(table, *slot, *equipment, bag, entity);
    } catch (const std::exception& e) {
      Logger::Instance().LogError("Stats of " + DescribeStatsOwner(entity) + ": item " +
                                  std::to_string(slot->ItemId) + " skipped: " + e.what());
    }
  }
  return table;
}

// Collects the inputs from the entity's controllers, merges the extra stats in the order
// equipment, guild, buffs, weapon type, and leaves the arithmetic to Calculate.
void PlayerStatsCalculator::CalculateStats(const NetworkEntity& entity, StatTable& table) const {
  const NetworkEntity* owner = &entity;
  // Static because skills below is a reference that may bind to it.
  static const SkillExperience kNoSkills;
  const SkillsController* skillsController = entity.GetController<SkillsController>();
  if (!skillsController) LogMissing(owner, "skills (no skills controller)");
  const SkillExperience& skills = skillsController ? skillsController->Skills : kNoSkills;

  ExtraStats extra = CalculateEquipmentStats(entity);
  // Guild bonuses and buffs are read for player entities alone; another entity goes straight from
  // its equipment to the weapon type.
  if (dynamic_cast<const PlayerEntity*>(&entity)) {
    if (const IGuildStatBonuses* guild = entity.FindController<IGuildStatBonuses>()) {
      // A guild controller that has no bonuses to give is a normal case and is not logged, unlike
      // an absent controller.
      if (const auto bonuses = guild->GetStatBonuses()) {
        for (const auto& [statType, value] : *bonuses) PlayerStatRules::AddInto(extra, statType, value);
      }
    } else {
      LogMissing(owner, "guild bonuses (no guild controller)");
    }
    if (const IPlayerStatBuffs* buffs = entity.FindController<IPlayerStatBuffs>()) {
      for (const PlayerStatBuff& buff : buffs->PlayerStatBuffs()) {
        for (const auto& [statType, value] : buff.StatBuffs) PlayerStatRules::AddInto(extra, statType, value);
      }
    }
  }

  const IEquipmentForStats* equipment = entity.FindController<IEquipmentForStats>();
  const WeaponTypes weaponType = equipment ? equipment->GetEquippedWeaponType(true) : WeaponTypes::None;
  // Held in a local because weaponData refers into this object until Calculate returns.
  const std::shared_ptr<WeaponTypeDefinitionObject> weapon = WeaponDefinition(weaponType, owner);
  const WeaponTypeDefinitionData& weaponData = weapon ? weapon->WeaponTypeDefinitionData : NoWeaponData();
  // The weapon data is used twice: its modifiers join the extra stats here, and the whole of it
  // goes to Calculate below.
  for (const StatValue& modifier : weaponData.StatModifiers.Stats) {
    PlayerStatRules::AddInto(extra, modifier.StatType, modifier.Value);
  }

  const auto* combatSettings = entity.GetController<CombatSettingsController>();
  const CombatStyleType combatStyle =
      combatSettings ? combatSettings->CombatStyle() : CombatStyleType::Controlled;
  Calculate(table, weaponData, CalculatorDefinitions(owner), skills, extra, combatStyle, owner);
}

// Passes extraStats on as given: the weapon type's StatModifiers are not merged in here, as the
// entity overload does. The null owner makes log lines speak of a preview.
StatTable PlayerStatsCalculator::CalculateStats(const WeaponTypeDefinitionObject* weaponDefinition,
                                                const CalculatorTypeDefinitionMap& calculators,
                                                const SkillExperience& skills, const ExtraStats& extraStats,
                                                CombatStyleType combatStyle) {
  StatTable table;
  Calculate(table, weaponDefinition ? weaponDefinition->WeaponTypeDefinitionData : NoWeaponData(),
            calculators, skills, extraStats, combatStyle, nullptr);
  return table;
}

// The shared end of both CalculateStats overloads. The rules ask for calculator definitions
// through the lambda, one stat type at a time, and collect in missing those they did not find.
void PlayerStatsCalculator::Calculate(StatTable& table, const WeaponTypeDefinitionData& weapon,
                                      const CalculatorTypeDefinitionMap& calculators,
                                      const SkillExperience& skills, const ExtraStats& extraStats,
                                      CombatStyleType combatStyle, const NetworkEntity* owner) {
  // Declared outside the try block so that types noted before an exception are still reported
  // after it.
  std::vector<StatType> missing;
  try {
    PlayerStatRules::CalculateStatsInto(
        table, weapon,
        [&calculators](StatType statType) {
          return CalculatorTypeDefinitionExtensions::GetStatCalculatorDefinition(calculators, statType);
        },
        skills, extraStats, combatStyle, &missing);
  } catch (const std::exception& e) {
    // Only out-of-range numbers from the data get here; a table without entries would fail every read,
    // so every stat reads 0 instead.
    Logger::Instance().LogError("Stats of " + OwnerText(owner) + " could not be computed: " + e.what());
    // The table may hold values from before or from the aborted run. Dropping None and overwriting
    // the other types leaves no half-computed number behind.
    table.erase(StatType::None);
    for (const StatType statType : Stats::AllTypes()) {
      if (statType != StatType::None) table[statType] = 0;
    }
  }
  if (!missing.empty()) {
    std::string names;
    // The separator is put before each name but the first: two types A and B give "A, B", logged
    // as one line.
    for (const StatType statType : missing) names += (names.empty() ? "" : ", ") + EnumName(statType);
    LogMissing(owner, "the calculator definitions of " + names);
  }
}

std::shared_ptr<NpcStatsCalculator> NpcStatsCalculator::Instance() {
  static const auto instance = std::make_shared<NpcStatsCalculator>();
  return instance;
}

void NpcStatsCalculator::CalculateStats(const NetworkEntity& entity, StatTable& table) const {
  // Zeroing comes first, so a reused table keeps nothing from an earlier calculation, even when
  // the method returns early below.
  for (const StatType statType : Stats::AllTypes()) table[statType] = 0;
  const auto* npc = dynamic_cast<const NpcEntity*>(&entity);
  // Two conditions in one: the entity must be an NPC and its definition an enemy's. Any other NPC
  // leaves with the zeroed table.
  const auto* enemy = npc ? dynamic_cast<const EnemyNpc*>(npc->NpcData.get()) : nullptr;
  if (!enemy) {
    LogMissing(&entity, "an enemy definition: every stat reads 0");
    return;
  }
  const std::vector<StatValue>& stats = enemy->EnemyNpcData.Stats.Stats;
  for (auto stat = stats.begin(); stat != stats.end(); ++stat) {
    // Searches only the entries before the current one. For the list A=5, B=3, A=7 the third entry
    // finds the first, a line is logged, and A ends as 7.
    const bool repeated =
        std::any_of(stats.begin(), stat, [&](const StatValue& s) { return s.StatType == stat->StatType; });
    if (repeated) {
      Logger::Instance().LogError("Enemy definition " + std::to_string(npc->NpcId) + " lists " +
                                  EnumName(stat->StatType) + " twice; the later value counts");
    }
    // Assigns and does not add, which is why the later of two entries wins.
    table[stat->StatType] = stat->Value;
  }
}

}  // namespace varnhold
