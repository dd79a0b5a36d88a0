/*
 * Loads three groups of constant definitions (status effects, weapon types and calculators) and
 * indexes each by its enum key. Every manager follows the same path: LoadItems runs the shared
 * loader, whose callback passes the asset to BuildTables; that takes the typed entries from
 * ConstantEntries and stores them with AddKeyed. Lookups read the finished tables and return null
 * for an unknown key.
 */
#include "core/definitions/constant_definition_managers.h"

#include <unordered_set>

#include "core/definitions/data_assets.h"
#include "engine/type_name.h"
#include "shared/util/logger.h"

namespace varnhold {

// Extracts the entries of type T from a group, in their original order. A group of the wrong kind
// is logged and gives an empty list; a single entry of the wrong type is logged by index and
// skipped.
template <class T>
std::vector<std::shared_ptr<T>> ConstantEntries(BundleGroupDataBase& groupBase, const char* address) {
  std::vector<std::shared_ptr<T>> out;
  auto* group = dynamic_cast<BundleGroupData<ConstantDefinitionObject>*>(&groupBase);
  if (!group) {
    Logger::Instance().LogError(std::string(address).append(": not a group of constant definitions"), false,
                                false);
    return out;
  }
  std::unordered_set<const ConstantDefinitionObject*> seen;
  for (std::size_t i = 0; i < group->Objects.size(); ++i) {
    const auto& entry = group->Objects[i];
    // Null entries and repeats of the same object are skipped silently, so [A, null, A, B] gives
    // [A, B]. The comparison is by pointer: two separate objects with equal keys both pass and are
    // sorted out in AddKeyed.
    if (!entry || !seen.insert(entry.get()).second) continue;
    auto typed = std::dynamic_pointer_cast<T>(entry);
    if (!typed) {
      Logger::Instance().LogError(std::string(address).append(": Objects[") + std::to_string(i) +
                                      "]: " + entry->ObjectType() + " is not a " + engine::TypeName<T>() +
                                      " (entry skipped)",
                                  false, false);
      continue;
    }
    out.push_back(std::move(typed));
  }
  // The entries returned stay alive through the shared pointers in out.
  group->DropObjects();
  return out;
}

// The template body lives in this source file, so a type used from another one needs an explicit
// instantiation here. The types used by the managers below are instantiated by those uses.
template std::vector<std::shared_ptr<PvpSkullLevelDefinitionObject>> ConstantEntries(BundleGroupDataBase&,
                                                                                     const char*);

namespace {

// emplace leaves an existing entry untouched, so of two definitions with key 7 the first stays and
// the second is only logged. The cast lets enum keys be printed as numbers.
template <class Map, class Key, class Value>
void AddKeyed(Map& map, Key key, std::shared_ptr<Value> value, const char* address) {
  if (!map.emplace(key, std::move(value)).second) {
    Logger::Instance().LogError(std::string(address).append(": two definitions with the key ") +
                                    std::to_string(static_cast<long long>(key)) + "; the first is kept",
                                false, false);
  }
}

}  // namespace

// ---- status effects
// -----------------------------------------------------------------------------------------

engine::Routine StatusEffectDefinitionManager::LoadItems() {
  LoaderSpec spec;
  spec.Address = DataAssetPath;
  spec.LoadingText = "Status Effects";
  spec.StartInfo = "Loading Status Effects";
  spec.EndInfo = "Finished Loading Status Effects";
  auto nested = RunLoad(engine::Ref<engine::Object>(this), spec, [this](engine::DataAsset& asset) {
    // An asset that is not a bundle group is ignored, which leaves the existing table and Progress
    // as they were.
    if (auto* group = dynamic_cast<BundleGroupDataBase*>(&asset)) BuildTables(*group);
  });
  co_yield nested;
}

void StatusEffectDefinitionManager::BuildTables(BundleGroupDataBase& group) {
  // Cleared so that a repeated load replaces the table. If the group turns out to be of the wrong
  // kind, the table stays empty and Progress still reaches 1.
  _benefitTypeToDefinition.clear();
  for (auto& d : ConstantEntries<StatusEffectDefinitionObject>(group, DataAssetPath)) {
    // d is copied, not moved, because its key is read in the same call and the order in which
    // arguments are evaluated is not fixed.
    AddKeyed(_benefitTypeToDefinition, d->BuffType, d, DataAssetPath);
  }
  Progress = 1.0f;
}

std::shared_ptr<StatusEffectDefinitionObject> StatusEffectDefinitionManager::GetStatusEffectDefinition(
    BuffType buffType) const {
  auto it = _benefitTypeToDefinition.find(buffType);
  return it == _benefitTypeToDefinition.end() ? nullptr : it->second;
}

// ---- weapon types
// -------------------------------------------------------------------------------------------

engine::Routine WeaponTypeDefinitionManager::LoadItems() {
  LoaderSpec spec;
  spec.Address = DataAssetPath;
  spec.LoadingText = "Weapons";
  auto nested = RunLoad(engine::Ref<engine::Object>(this), spec, [this](engine::DataAsset& asset) {
    if (auto* group = dynamic_cast<BundleGroupDataBase*>(&asset)) BuildTables(*group);
  });
  co_yield nested;
}

void WeaponTypeDefinitionManager::BuildTables(BundleGroupDataBase& group) {
  WeaponTypeDefinitions.clear();
  for (auto& d : ConstantEntries<WeaponTypeDefinitionObject>(group, DataAssetPath)) {
    AddKeyed(WeaponTypeDefinitions, d->WeaponTypeDefinitionData.WeaponType, d, DataAssetPath);
  }
  Progress = 1.0f;
}

// The caller shares ownership, so the result stays valid even if a later load rebuilds the table.
std::shared_ptr<WeaponTypeDefinitionObject> WeaponTypeDefinitionManager::GetWeaponTypeDefinition(
    WeaponTypes weaponType) const {
  auto it = WeaponTypeDefinitions.find(weaponType);
  return it == WeaponTypeDefinitions.end() ? nullptr : it->second;
}

// ---- calculators
// ----------------------------------------------------------------------------------------------

engine::Routine CalculatorTypeDefinitionManager::LoadItems() {
  LoaderSpec spec;
  spec.Address = DataAssetPath;
  spec.LoadingText = "Calculators";
  spec.StartInfo = "Loading Calculators";
  spec.EndInfo = "Finished Loading Calculators";
  auto nested = RunLoad(engine::Ref<engine::Object>(this), spec, [this](engine::DataAsset& asset) {
    if (auto* group = dynamic_cast<BundleGroupDataBase*>(&asset)) BuildTables(*group);
  });
  co_yield nested;
}

void CalculatorTypeDefinitionManager::BuildTables(BundleGroupDataBase& group) {
  CalculatorTypeDefinitions.clear();
  for (auto& d : ConstantEntries<CalculatorTypeDefinitionObject>(group, DataAssetPath)) {
    AddKeyed(CalculatorTypeDefinitions, d->CalculatorTypeDefinitionData.StatType, d, DataAssetPath);
  }
  Progress = 1.0f;
}

// Unlike the lookups above, this returns a plain pointer into an object that the table owns. Don't
// keep it across a reload, which clears the table.
const CalculatorTypeDefinitionData* CalculatorTypeDefinitionManager::GetStatCalculatorDefinition(
    StatType statType) const {
  return CalculatorTypeDefinitionExtensions::GetStatCalculatorDefinition(CalculatorTypeDefinitions, statType);
}

const CalculatorTypeDefinitionData* CalculatorTypeDefinitionExtensions::GetStatCalculatorDefinition(
    const CalculatorTypeDefinitionMap& definitions, StatType statType) {
  auto it = definitions.find(statType);
  // A key stored with a null definition is treated like a missing key.
  return it == definitions.end() || !it->second ? nullptr : &it->second->CalculatorTypeDefinitionData;
}

}  // namespace varnhold
