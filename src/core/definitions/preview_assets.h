#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/definitions/server_object.h"
#include "shared/combat/battle_preview.h"
#include "shared/combat/skills.h"
#include "shared/items/item_types.h"
#include "shared/stats/player_stat_rules.h"
#include "shared/stats/stats.h"

namespace engine {
class DataAssetRegistry;
}

namespace varnhold {

class CalculatorTypeDefinitionObject;
class EnemyNpc;
class EquipableItem;
class IStrikeRandom;
class WeaponTypeDefinitionObject;

using WeaponTypeDefinitions = std::vector<std::shared_ptr<WeaponTypeDefinitionObject>>;
using CalculatorTypeDefinitions = std::vector<std::shared_ptr<CalculatorTypeDefinitionObject>>;

// A preview that cannot be computed from its asset; the results stay as they were.
class PreviewError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The design tools' assets: definitions like the item and NPC ones that the running client never
// reads. Designers run them to tune combat without playing.
class PreviewValuesObject : public ServerObject {
 protected:
  PreviewValuesObject() = default;
};

// The stats a character with the given skills and equipment would have.
class PlayerPreviewStatsObject : public PreviewValuesObject {
 public:
  // The last computed stats as text rows, and as the non-zero entries.
  std::vector<StringValue> StatList;
  varnhold::StatList Stats;
  std::vector<std::shared_ptr<EquipableItem>> Equipment;
  SkillList Skills;
  CombatSkillsGenerator Generator;

  // Of the first main-hand item; None without one.
  WeaponTypes WeaponType() const;
  // The combat level of the skill levels, capped.
  std::int32_t CombatLevel() const;

  // Replaces the skills by the generator's, as levels.
  void GenerateSkills();
  // Every equipment item's modifiers, summed by stat.
  ExtraStats CalculateEquipmentStats() const;
  // The stats in the controlled style; keeps them in Stats and StatList. A weapon type without a
  // definition, a Fencing entry with a weapon type without a combat skill, or a stat with two calculator
  // definitions throws PreviewError and changes nothing.
  StatTable RefreshStats(const WeaponTypeDefinitions& weaponTypes,
                         const CalculatorTypeDefinitions& calculators);
};

// Monte-Carlo battles of one previewed character against another.
class PreviewBattleObject : public PreviewValuesObject {
 public:
  std::shared_ptr<PlayerPreviewStatsObject> Hero;
  std::shared_ptr<PlayerPreviewStatsObject> Target;
  std::int32_t NumberOfBattles = 1000;
  bool SimulateHealth = false;
  DamageResults HeroResults;
  DamageResults TargetResults;

  void Refresh(const WeaponTypeDefinitions& weaponTypes, const CalculatorTypeDefinitions& calculators,
               IStrikeRandom& random);
};

// Monte-Carlo battles of a previewed character against an enemy definition.
class PreviewBattleNpcObject : public PreviewValuesObject {
 public:
  std::shared_ptr<PlayerPreviewStatsObject> Hero;
  std::shared_ptr<EnemyNpc> Target;
  std::int32_t NumberOfBattles = 1000;
  bool SimulateHealth = false;
  DamageResults HeroResults;
  DamageResults TargetResults;

  // An enemy listing one stat twice throws PreviewError.
  void Refresh(const WeaponTypeDefinitions& weaponTypes, const CalculatorTypeDefinitions& calculators,
               IStrikeRandom& random);
};

// The definitions that previews read, taken from a content pack's bundle files.
struct PreviewDefinitions {
  WeaponTypeDefinitions WeaponTypes;
  CalculatorTypeDefinitions Calculators;
  std::vector<std::shared_ptr<EquipableItem>> Items;
  std::vector<std::shared_ptr<EnemyNpc>> Enemies;

  // Reads <pack>/bundles/*.json; a file or group that cannot be read is named in errors and skipped.
  static PreviewDefinitions Load(const std::filesystem::path& pack, std::vector<std::string>& errors);
  // An equipment entry or an enemy whose server id the pack holds stands for the pack's definition.
  void Resolve(PreviewValuesObject& preview) const;
};

// Registers the preview assets with the registry (and the definition kinds they hold); idempotent.
void RegisterPreviewAssets(engine::DataAssetRegistry& registry);

}  // namespace varnhold
