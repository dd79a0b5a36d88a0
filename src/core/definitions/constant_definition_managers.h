/*
 * Declares three scene singletons that each turn one bundle group asset into a lookup table, keyed
 * by buff type, weapon type or stat. Awake passes the manager to AwakeAsLoader with its own
 * LoadingProgress value, and OnDestroy releases the handle again. BuildTables receives the group
 * asset, whose entries are typed only as the common constant base, so ConstantEntries exists to
 * narrow them to one kind. The maps start empty, so a lookup made before the tables are built has
 * nothing to find.
 */
#pragma once

#include <memory>
#include <unordered_map>

#include "core/definitions/constant_definitions.h"
#include "core/definitions/definition_loader.h"
#include "core/scenes/scene_singleton.h"

namespace varnhold {

// Only references to the group appear here, so the declaration is enough; code that calls its
// members needs data_assets.h.
class BundleGroupDataBase;

// Status-effect definitions by buff type.
class StatusEffectDefinitionManager : public SceneSingleton<StatusEffectDefinitionManager>,
                                      public DefinitionLoader {
 public:
  static constexpr const char* DataAssetPath = "Assets/Data/BundleGroupData_StatusEffectTypes.asset";

  engine::Routine LoadItems();
  std::shared_ptr<StatusEffectDefinitionObject> GetStatusEffectDefinition(BuffType buffType) const;
  void BuildTables(BundleGroupDataBase& group);
  void Awake() override { AwakeAsLoader(*this, LoadingProgress::StatusEffectDefinitionManager); }
  void OnDestroy() override { ReleaseHandle(); }

 private:
  std::unordered_map<BuffType, std::shared_ptr<StatusEffectDefinitionObject>> _benefitTypeToDefinition;
};

class WeaponTypeDefinitionManager : public SceneSingleton<WeaponTypeDefinitionManager>,
                                    public DefinitionLoader {
 public:
  static constexpr const char* DataAssetPath = "Assets/Data/BundleGroupData_WeaponTypes.asset";

  // Public, unlike the status-effect map, so other code can reach the entries without the getter.
  std::unordered_map<WeaponTypes, std::shared_ptr<WeaponTypeDefinitionObject>> WeaponTypeDefinitions;

  engine::Routine LoadItems();
  std::shared_ptr<WeaponTypeDefinitionObject> GetWeaponTypeDefinition(WeaponTypes weaponType) const;
  void BuildTables(BundleGroupDataBase& group);
  void Awake() override { AwakeAsLoader(*this, LoadingProgress::WeaponTypeDefinitionManager); }
  void OnDestroy() override { ReleaseHandle(); }
};

using CalculatorTypeDefinitionMap =
    std::unordered_map<StatType, std::shared_ptr<CalculatorTypeDefinitionObject>>;

class CalculatorTypeDefinitionManager : public SceneSingleton<CalculatorTypeDefinitionManager>,
                                        public DefinitionLoader {
 public:
  static constexpr const char* DataAssetPath = "Assets/Data/BundleGroupData_CalculatorType.asset";

  CalculatorTypeDefinitionMap CalculatorTypeDefinitions;

  engine::Routine LoadItems();
  // The calculator parameters of the stat, or none.
  const CalculatorTypeDefinitionData* GetStatCalculatorDefinition(StatType statType) const;
  void BuildTables(BundleGroupDataBase& group);
  void Awake() override { AwakeAsLoader(*this, LoadingProgress::CalculatorTypeDefinitionManager); }
  void OnDestroy() override { ReleaseHandle(); }
};

// The stat lookup on a map passed in by the caller, so it needs no manager instance. The result is
// a bare pointer that shares no ownership, unlike the shared_ptr lookups above.
struct CalculatorTypeDefinitionExtensions {
  static const CalculatorTypeDefinitionData* GetStatCalculatorDefinition(
      const CalculatorTypeDefinitionMap& definitions, StatType statType);
};

// The present entries of a constant group taken as T, in order; an entry of another kind is a data
// error, logged with the address and skipped.
template <class T>
std::vector<std::shared_ptr<T>> ConstantEntries(BundleGroupDataBase& group, const char* address);

}  // namespace varnhold
