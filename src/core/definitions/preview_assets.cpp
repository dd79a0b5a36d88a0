/*
 * Stores, computes and simulates the combat previews. One Describe template per type maps its
 * members to JSON keys for both reading and writing, and RegisterPreview hooks these into the
 * asset registry. A preview read from JSON may hold definitions that carry just an id;
 * PreviewDefinitions::Load collects the real ones from a pack, and Resolve puts them in place,
 * which has to happen before Refresh for such entries to count with their real data. Refresh then
 * computes each character's stats, runs the battles on local results and stores those at the end.
 */
#include "core/definitions/preview_assets.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "core/definitions/constant_definitions.h"
#include "core/definitions/data_assets.h"
#include "core/definitions/item.h"
#include "core/definitions/json_codec.h"
#include "core/definitions/npc.h"
#include "core/definitions/record_codecs.h"
#include "shared/combat/battle_simulation.h"
#include "shared/combat/experience.h"
#include "shared/stats/stat_calculators.h"
#include "shared/text/enum_traits.h"
#include "shared/text/text_utils.h"

namespace varnhold {

// ---- stored forms ---------------------------------------------------------------------------------

template <class V>
void Describe(V& v, StringValue& x) {
  // The quoted names are the keys in the stored JSON, so renaming a member must leave them alone
  // or existing assets no longer match.
  v("Label", x.Label);
  v("Value", x.Value);
}
template <class V>
void Describe(V& v, SkillValue& x) {
  v("SkillType", x.SkillType);
  v("Value", x.Value);
}
template <class V>
void Describe(V& v, SkillList& x) {
  v("Skills", x.Skills);
}
template <class V>
void Describe(V& v, CombatSkillsGenerator& x) {
  v("CombatLevel", x.CombatLevel);
  v("StrengthPercent", x.StrengthPercent);
  v("DexterityPercent", x.DexterityPercent);
  v("DefencePercent", x.DefencePercent);
  v("IntuitionPercent", x.IntuitionPercent);
}
template <class V>
void Describe(V& v, DamageResults& x) {
  v("NumberOfBattles", x.NumberOfBattles);
  v("NumberOfDamageBattles", x.NumberOfDamageBattles);
  v("NumberOfDamageRounds", x.NumberOfDamageRounds);
  v("NumberOfRounds", x.NumberOfRounds);
  v("Title", x.Title);
  v("Skills", x.Skills);
  v("Equipment", x.Equipment);
  v("Stats", x.Stats);
  v("MinDamage", x.MinDamage);
  v("MaxDamage", x.MaxDamage);
  v("TotalDamage", x.TotalDamage);
  v("AverageDamage", x.AverageDamage);
  v("HitsLanded", x.HitsLanded);
  v("HitsBlocked", x.HitsBlocked);
  v("WinCount", x.WinCount);
}

namespace {

// A definition held by a preview: stored inline with its "$type", as the groups store theirs, or named
// by {"ServerId": id} alone, which stands for the content pack's definition of that id until resolved.
template <class T>
std::shared_ptr<T> ReadDefinition(JsonIn& in, const Json& j, const std::string& path) {
  // Both conditions matter: an inline definition may hold a ServerId too, and its "$type" is what
  // marks it as complete. So {"ServerId": 42} is a reference, while the same object with a "$type"
  // is read in full below.
  if (j.is_object() && !j.contains("$type") && j.contains("ServerId")) {
    ServerObjectData data;
    // The depth is handed on so that nesting keeps being counted from the outer document instead
    // of restarting in this reader.
    JsonIn reference(j, path, in.depth() + 1);
    reference.Required("ServerId", data.ServerId);
    // The placeholder has its id and otherwise default data, so until Resolve swaps it an item
    // adds none of the modifiers of the definition it names.
    auto named = std::make_shared<T>();
    named->SetServerData(data);
    return named;
  }
  return in.template ReadPoly<ServerObject, T>(j, path);
}

template <class T, class V>
void Definition(V& v, const char* name, std::shared_ptr<T>& x) {
  // The reader and the writer are different types, so the choice is made at compile time and each
  // one compiles only its own branch.
  if constexpr (V::kReading) {
    auto it = v.json().find(name);
    // A missing or null key leaves the member as it was.
    if (it == v.json().end() || it->is_null()) return;
    x = ReadDefinition<T>(v, *it, v.path().empty() ? name : v.path() + "." + name);
  } else {
    v.json()[name] = x ? JsonOut::WritePoly<ServerObject>(*x) : Json(nullptr);
  }
}

template <class T, class V>
void Definitions(V& v, const char* name, std::vector<std::shared_ptr<T>>& x) {
  if constexpr (V::kReading) {
    auto it = v.json().find(name);
    if (it == v.json().end() || it->is_null()) return;
    // The path serves error messages and grows with nesting, for example "Hero.Equipment[2]" for
    // the third item of the hero.
    const std::string path = v.path().empty() ? name : v.path() + "." + name;
    if (!it->is_array()) throw SchemaError(path, "expected an array");
    // The stored list replaces what the asset held; without the clear, reading into a filled asset
    // would append.
    x.clear();
    for (std::size_t i = 0; i < it->size(); ++i)
      x.push_back(ReadDefinition<T>(v, (*it)[i], path + "[" + std::to_string(i) + "]"));
  } else {
    Json a = Json::array();
    // An empty slot is written as null instead of being dropped, so the other entries keep their
    // positions.
    for (const auto& e : x) a.push_back(e ? JsonOut::WritePoly<ServerObject>(*e) : Json(nullptr));
    v.json()[name] = std::move(a);
  }
}

// The previewed characters are the assets' own records, stored inline without a class name.
template <class V>
void Character(V& v, const char* name, std::shared_ptr<PlayerPreviewStatsObject>& x);

}  // namespace

template <class V>
void Describe(V& v, PlayerPreviewStatsObject& x) {
  v("name", x.name);
  v("ServerData", x.ServerData());
  v("StatList", x.StatList);
  v("Stats", x.Stats);
  Definitions(v, "Equipment", x.Equipment);
  v("Skills", x.Skills);
  v("Generator", x.Generator);
}
template <class V>
void Describe(V& v, PreviewBattleObject& x) {
  v("name", x.name);
  v("ServerData", x.ServerData());
  Character(v, "Hero", x.Hero);
  Character(v, "Target", x.Target);
  v("NumberOfBattles", x.NumberOfBattles);
  v("SimulateHealth", x.SimulateHealth);
  v("HeroResults", x.HeroResults);
  v("TargetResults", x.TargetResults);
}
template <class V>
void Describe(V& v, PreviewBattleNpcObject& x) {
  v("name", x.name);
  v("ServerData", x.ServerData());
  Character(v, "Hero", x.Hero);
  Definition(v, "Target", x.Target);
  v("NumberOfBattles", x.NumberOfBattles);
  v("SimulateHealth", x.SimulateHealth);
  v("HeroResults", x.HeroResults);
  v("TargetResults", x.TargetResults);
}

namespace {

// Character and Describe call each other, which is why this template is declared ahead of the
// battle Describe functions and defined only after the character's own.
template <class V>
void Character(V& v, const char* name, std::shared_ptr<PlayerPreviewStatsObject>& x) {
  if constexpr (V::kReading) {
    auto it = v.json().find(name);
    if (it == v.json().end() || it->is_null()) return;
    const std::string path = v.path().empty() ? name : v.path() + "." + name;
    JsonIn nested(*it, path, v.depth() + 1);
    x = std::make_shared<PlayerPreviewStatsObject>();
    Describe(nested, *x);
  } else {
    if (!x) {
      // An unset character is written as an explicit null, which the reading branch treats like a
      // missing key.
      v.json()[name] = nullptr;
      return;
    }
    Json j = Json::object();
    JsonOut nested(j);
    Describe(nested, *x);
    v.json()[name] = std::move(j);
  }
}

template <class T>
void RegisterPreview(engine::DataAssetRegistry& registry, const std::string& name) {
  registry.Register<T>(
      name,
      [](const Json& j, T& asset) {
        JsonIn in(j);
        Describe(in, asset);
      },
      [](const T& asset, Json& j) {
        JsonOut out(j);
        // Describe takes a mutable reference because the same function fills the asset when
        // reading, so const has to be cast away for writing.
        Describe(out, const_cast<T&>(asset));
      });
}

std::vector<StringValue> SkillRows(const SkillList& skills) {
  std::vector<StringValue> rows;
  for (const SkillValue& s : skills.Skills) rows.emplace_back(EnumName(s.SkillType), std::to_string(s.Value));
  return rows;
}

// Empty slots are skipped, so the names need not line up with the equipment's indexes.
std::vector<std::string> EquipmentNames(const std::vector<std::shared_ptr<EquipableItem>>& equipment) {
  std::vector<std::string> names;
  for (const auto& item : equipment)
    if (item) names.push_back(item->ItemData().Name);
  return names;
}

std::shared_ptr<PlayerPreviewStatsObject> Required(const std::shared_ptr<PlayerPreviewStatsObject>& side,
                                                   const char* which) {
  if (!side) throw PreviewError(std::string("The preview has no ") + which);
  return side;
}

}  // namespace

// ---- the character preview ------------------------------------------------------------------------

WeaponTypes PlayerPreviewStatsObject::WeaponType() const {
  // Equipment order decides: with two main-hand items the first one sets the weapon type, though
  // the modifiers of both still count.
  for (const auto& item : Equipment) {
    if (item && item->ItemData().Type == ItemTypes::MainHand) return item->ItemData().WeaponType;
  }
  return WeaponTypes::None;
}

// A skill listed twice counts with its last value, since later entries overwrite earlier ones in
// the table.
std::int32_t PlayerPreviewStatsObject::CombatLevel() const {
  SkillLevels levels;
  for (const SkillValue& s : Skills.Skills) levels[s.SkillType] = s.Value;
  return CombatStatCalculator::CalculateRaw(&levels, true);
}

// The generator yields experience, while the asset keeps levels. RefreshStats converts the levels
// back, so experience beyond the start of a level does not reach the stats.
void PlayerPreviewStatsObject::GenerateSkills() {
  Skills.Skills.clear();
  for (const Skill& skill : Generator.Generate())
    Skills.Skills.emplace_back(skill.SkillType, Experience::ToLevel(skill.SkillType, skill.TotalXp));
}

// Modifiers count whatever slot the item belongs to; empty slots are passed over.
ExtraStats PlayerPreviewStatsObject::CalculateEquipmentStats() const {
  ExtraStats stats;
  for (const auto& item : Equipment) {
    if (!item) continue;
    for (const StatValue& modifier : item->EquipableItemData().Modifiers.Stats)
      PlayerStatRules::AddInto(stats, modifier.StatType, modifier.Value);
  }
  return stats;
}

// Everything that can be rejected is checked while working on copies, and the asset's members are
// assigned at the very end, so a throw leaves the character as it was.
StatTable PlayerPreviewStatsObject::RefreshStats(const WeaponTypeDefinitions& weaponTypes,
                                                 const CalculatorTypeDefinitions& calculators) {
  const ExtraStats equipmentStats = CalculateEquipmentStats();
  const WeaponTypes weaponType = WeaponType();
  // Borrowed from the caller's list, like the calculator pointers below; they are used only during
  // this call.
  const WeaponTypeDefinitionObject* weapon = nullptr;
  for (const auto& w : weaponTypes) {
    if (w && w->WeaponTypeDefinitionData.WeaponType == weaponType) {
      weapon = w.get();
      break;
    }
  }
  // A character without a main-hand item searches for WeaponTypes::None, so the definitions must
  // include an entry for it as well.
  if (!weapon) throw PreviewError("No weapon type definition for " + EnumName(weaponType));
  std::map<StatType, const CalculatorTypeDefinitionData*> byStat;
  for (const auto& c : calculators) {
    if (!c) continue;
    const StatType type = c->CalculatorTypeDefinitionData.StatType;
    // One stat can have just one calculator; keeping either of two would make the figures depend
    // on list order.
    if (!byStat.emplace(type, &c->CalculatorTypeDefinitionData).second)
      throw PreviewError("Two calculator definitions for " + EnumName(type));
  }
  SkillList skills = Skills;
  const auto fencing = std::find_if(skills.Skills.begin(), skills.Skills.end(),
                                    [](const SkillValue& s) { return s.SkillType == SkillType::Fencing; });
  // A Fencing entry stands for whatever skill the equipped weapon trains: Fencing at 40 is
  // computed as that weapon's combat skill at 40. Only the first such entry is mapped, and since
  // the copy is stored back at the end, the asset's own entry changes its skill too.
  if (fencing != skills.Skills.end()) {
    const std::optional<SkillType> combatSkill = weapon->WeaponTypeDefinitionData.GetCombatRelatedSkill();
    if (!combatSkill) throw PreviewError("The weapon type " + EnumName(weaponType) + " has no combat skill");
    fencing->SkillType = *combatSkill;
  }
  // The rules work on experience, so each level becomes the experience XpForLevel gives for it. If
  // two entries now name the same skill, the later one wins.
  SkillExperience experience;
  for (const SkillValue& s : skills.Skills)
    experience[s.SkillType] = Experience::XpForLevel(s.SkillType, s.Value);
  // Null tells the calculation that a stat has no calculator definition.
  const CalculatorDefinitionLookup lookup = [&byStat](StatType type) -> const CalculatorTypeDefinitionData* {
    const auto it = byStat.find(type);
    return it == byStat.end() ? nullptr : it->second;
  };
  StatTable stats = PlayerStatRules::CalculateStats(weapon->WeaponTypeDefinitionData, lookup, experience,
                                                    equipmentStats, CombatStyleType::Controlled);
  StatTable nonZero;
  varnhold::StatList kept;
  // Sorting by stat gives the stored list the same order on each refresh, whatever order the table
  // iterates in.
  std::vector<std::pair<StatType, std::int32_t>> sorted(stats.begin(), stats.end());
  std::sort(sorted.begin(), sorted.end());
  for (const auto& [type, value] : sorted) {
    // Zeros are left out of the stored list, the text rows and the returned table alike, so a
    // battle is given only stats that have a value.
    if (value == 0) continue;
    nonZero.emplace(type, value);
    kept.Stats.push_back(StatValue(type, value));
  }
  // Only a computed preview changes the asset.
  Skills = std::move(skills);
  Stats = std::move(kept);
  StatList = StatRows(nonZero);
  return nonZero;
}

// ---- the battle previews --------------------------------------------------------------------------

void PreviewBattleObject::Refresh(const WeaponTypeDefinitions& weaponTypes,
                                  const CalculatorTypeDefinitions& calculators, IStrikeRandom& random) {
  // Both sides are checked before either is refreshed, so a missing target leaves the hero
  // untouched as well.
  const auto hero = Required(Hero, "hero");
  const auto target = Required(Target, "target");
  const StatTable heroStats = hero->RefreshStats(weaponTypes, calculators);
  // If this throws, the battle results stay as they were, but the hero already carries its newly
  // computed stats.
  const StatTable targetStats = target->RefreshStats(weaponTypes, calculators);
  // The results are built in locals and moved into the asset last, so a failure on the way does
  // not leave one side new and the other old.
  DamageResults heroResults(SplitCamelCase(hero->name), NumberOfBattles);
  DamageResults targetResults(SplitCamelCase(target->name), NumberOfBattles);
  BattleSimulation::RunBattlesSimulation(heroStats, targetStats, NumberOfBattles, heroResults, targetResults,
                                         SimulateHealth, random);
  heroResults.Stats = StatRows(heroStats);
  // Taken after RefreshStats, so the rows name the weapon's combat skill where the asset had
  // Fencing.
  heroResults.Skills = SkillRows(hero->Skills);
  heroResults.Equipment = EquipmentNames(hero->Equipment);
  targetResults.Stats = StatRows(targetStats);
  targetResults.Skills = SkillRows(target->Skills);
  targetResults.Equipment = EquipmentNames(target->Equipment);
  HeroResults = std::move(heroResults);
  TargetResults = std::move(targetResults);
}

void PreviewBattleNpcObject::Refresh(const WeaponTypeDefinitions& weaponTypes,
                                     const CalculatorTypeDefinitions& calculators, IStrikeRandom& random) {
  const auto hero = Required(Hero, "hero");
  if (!Target) throw PreviewError("The preview has no target");
  StatTable targetStats;
  // An enemy's stats are used as its definition lists them, with no weapon, skill or calculator
  // involved. This comes before the hero's refresh, so a stat listed twice throws while the hero
  // is still unchanged.
  for (const StatValue& stat : Target->EnemyNpcData.Stats.Stats) {
    if (!targetStats.emplace(stat.StatType, stat.Value).second)
      throw PreviewError("The enemy " + Target->name + " lists " + EnumName(stat.StatType) + " twice");
  }
  const StatTable heroStats = hero->RefreshStats(weaponTypes, calculators);
  DamageResults heroResults(SplitCamelCase(hero->name), NumberOfBattles);
  DamageResults targetResults(SplitCamelCase(Target->name), NumberOfBattles);
  BattleSimulation::RunBattlesSimulation(heroStats, targetStats, NumberOfBattles, heroResults, targetResults,
                                         SimulateHealth, random);
  heroResults.Stats = StatRows(heroStats);
  heroResults.Skills = SkillRows(hero->Skills);
  heroResults.Equipment = EquipmentNames(hero->Equipment);
  // An enemy has no skill or equipment rows here; only its stats are filled in beside the
  // simulated figures.
  targetResults.Stats = StatRows(targetStats);
  HeroResults = std::move(heroResults);
  TargetResults = std::move(targetResults);
}

// Goes from files to bundle entries to groups to objects, and a failure at one level costs only
// that piece: the message goes to errors and the loop moves on.
PreviewDefinitions PreviewDefinitions::Load(const std::filesystem::path& pack,
                                            std::vector<std::string>& errors) {
  PreviewDefinitions out;
  engine::DataAssetRegistry registry;
  RegisterDefinitionAssets(registry);
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  // Passing the error code makes a directory that cannot be opened an empty loop plus an entry in
  // errors, instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(pack / "bundles", ec))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  if (ec) errors.push_back((pack / "bundles").string() + ": " + ec.message());
  // Directory order is unspecified. Sorting fixes the order of the collected lists, and with it
  // which definition wins when two share an id, because Resolve takes the first match.
  std::sort(files.begin(), files.end());
  // Groups of other types are skipped before they are read, so problems inside them are not
  // reported here.
  const std::set<std::string> wanted{"BundleGroupData_Items", "BundleGroupData_Npcs",
                                     "BundleGroupData_WeaponTypes", "BundleGroupData_CalculatorType"};
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const std::optional<Json> bundle = engine::ParseJsonLimited(text.str(), error);
    if (!bundle || !bundle->is_object()) {
      // The parser's message is empty when the text is valid JSON but not an object, for example a
      // bare array; then the fixed text is used.
      errors.push_back(file.string() + ": " + (error.empty() ? "not a bundle" : error));
      continue;
    }
    const auto assets = bundle->find("assets");
    if (assets == bundle->end() || !assets->is_array()) continue;
    for (const Json& entry : *assets) {
      const auto asset = entry.is_object() ? entry.find("asset") : entry.end();
      if (!entry.is_object() || asset == entry.end() || !asset->is_object()) continue;
      const auto type = asset->find("$type");
      if (type == asset->end() || !type->is_string() || !wanted.contains(type->get<std::string>())) continue;
      // The try block surrounds a single group, so the remaining groups of the file are still read
      // after one throws.
      try {
        const auto group = std::dynamic_pointer_cast<BundleGroupDataBase>(registry.Read(*asset));
        // Objects are sorted by their actual class, not by the group they came from. Items that
        // cannot be equipped, NPCs that are not enemies and null entries match no cast and are
        // dropped.
        auto take = [&out](const std::shared_ptr<ServerObject>& o) {
          if (auto w = std::dynamic_pointer_cast<WeaponTypeDefinitionObject>(o)) out.WeaponTypes.push_back(w);
          if (auto c = std::dynamic_pointer_cast<CalculatorTypeDefinitionObject>(o))
            out.Calculators.push_back(c);
          if (auto i = std::dynamic_pointer_cast<EquipableItem>(o)) out.Items.push_back(i);
          if (auto n = std::dynamic_pointer_cast<EnemyNpc>(o)) out.Enemies.push_back(n);
        };
        if (auto g = std::dynamic_pointer_cast<BundleGroupData_Items>(group))
          for (auto& o : g->Objects) take(o);
        if (auto g = std::dynamic_pointer_cast<BundleGroupData_Npcs>(group))
          for (auto& o : g->Objects) take(o);
        if (auto g = std::dynamic_pointer_cast<BundleGroupData_WeaponTypes>(group))
          for (auto& o : g->Objects) take(o);
        if (auto g = std::dynamic_pointer_cast<BundleGroupData_CalculatorType>(group))
          for (auto& o : g->Objects) take(o);
        // A group can be read in part: its good objects were taken above, and the entries it could
        // not read are reported here.
        if (group)
          for (const auto& e : group->ReadErrors) errors.push_back(file.string() + ": " + e.Message);
      } catch (const std::exception& e) {
        errors.push_back(file.string() + ": " + e.what());
      }
    }
  }
  return out;
}

// Works on placeholders and inline definitions alike: if the pack knows the id, the pack's object
// replaces even a complete inline copy. The preview then shares that object with these lists
// instead of owning a copy.
void PreviewDefinitions::Resolve(PreviewValuesObject& preview) const {
  auto resolveItems = [this](PlayerPreviewStatsObject& character) {
    for (auto& item : character.Equipment) {
      const auto known = std::find_if(Items.begin(), Items.end(), [&item](const auto& k) {
        // An empty slot matches nothing and stays empty; an id the pack does not hold keeps the
        // entry that was read.
        return item && k && k->ServerId() == item->ServerId();
      });
      if (known != Items.end()) item = *known;
    }
  };
  auto resolveCharacter = [&resolveItems](const std::shared_ptr<PlayerPreviewStatsObject>& character) {
    if (character) resolveItems(*character);
  };
  // The preview's class decides what is resolved; a kind not tested here passes through unchanged.
  if (auto* character = dynamic_cast<PlayerPreviewStatsObject*>(&preview)) resolveItems(*character);
  if (auto* battle = dynamic_cast<PreviewBattleObject*>(&preview)) {
    resolveCharacter(battle->Hero);
    resolveCharacter(battle->Target);
  }
  if (auto* battle = dynamic_cast<PreviewBattleNpcObject*>(&preview)) {
    resolveCharacter(battle->Hero);
    if (battle->Target) {
      for (const auto& known : Enemies) {
        // Only enemies are searched, since Target can hold nothing else, and the first one with
        // the id is taken.
        if (known && known->ServerId() == battle->Target->ServerId()) {
          battle->Target = known;
          break;
        }
      }
    }
  }
}

void RegisterPreviewAssets(engine::DataAssetRegistry& registry) {
  RegisterDefinitionKinds();
  // The three previews are registered together, so finding this one means all of them are there.
  // The definition kinds above are requested on each call, even when this returns early.
  if (registry.Knows("PreviewBattleObject")) return;
  RegisterPreview<PlayerPreviewStatsObject>(registry, "PlayerPreviewStatsObject");
  RegisterPreview<PreviewBattleObject>(registry, "PreviewBattleObject");
  RegisterPreview<PreviewBattleNpcObject>(registry, "PreviewBattleNpcObject");
}

}  // namespace varnhold
