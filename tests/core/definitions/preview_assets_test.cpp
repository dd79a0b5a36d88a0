/*
 * Runs the combat previews against the content pack found through VH_SOURCE_DIR. The fixture loads
 * the pack into one set of definitions and registers the preview types; Sample then reads a JSON
 * asset through that registry and resolves it against the pack. The tests generate the hero's
 * skills first and then refresh, handing over the pack's weapon types and calculators and, for a
 * battle, a seeded random source. Two tests build their heroes and enemies in code instead, to
 * reach inputs that must be refused and to check that a refusal leaves the results untouched.
 */
#include "core/definitions/preview_assets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/definitions/constant_definitions.h"
#include "core/definitions/item.h"
#include "core/definitions/npc.h"
#include "engine/data_asset.h"
#include "shared/combat/battle_simulation.h"

namespace varnhold {
namespace {

// An empty path marks the unset variable, and SetUp tests for it. The "data" part is appended only
// when the variable is there, because an empty path joined with "data" would no longer be empty
// and the skip would not happen.
std::filesystem::path Pack() {
  const char* dir = std::getenv("VH_SOURCE_DIR");
  return dir ? std::filesystem::path(dir) / "data" : std::filesystem::path();
}

// The modifiers go in as a plain list, so a caller can name one stat several times.
std::shared_ptr<EquipableItem> Weapon(WeaponTypes type, std::vector<StatValue> modifiers = {}) {
  auto item = std::make_shared<EquipableItem>();
  item->ItemData().Type = ItemTypes::MainHand;
  item->ItemData().WeaponType = type;
  item->ItemData().Name = "Blade";
  item->EquipableItemDataValue.Modifiers.Stats = std::move(modifiers);
  return item;
}

std::shared_ptr<WeaponTypeDefinitionObject> WeaponType(WeaponTypes type, std::vector<SkillType> skills) {
  auto w = std::make_shared<WeaponTypeDefinitionObject>();
  w->WeaponTypeDefinitionData.WeaponType = type;
  w->WeaponTypeDefinitionData.CombatRelatedSkills = std::move(skills);
  return w;
}

std::shared_ptr<CalculatorTypeDefinitionObject> Calculator(StatType type) {
  auto c = std::make_shared<CalculatorTypeDefinitionObject>();
  c->CalculatorTypeDefinitionData.StatType = type;
  return c;
}

class Previews : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so no test meets an unloaded pack.
    if (Pack().empty()) GTEST_SKIP() << "VH_SOURCE_DIR is not set";
    std::vector<std::string> errors;
    pack = PreviewDefinitions::Load(Pack(), errors);
    // The message is built only when the check fails, so front() is not reached on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    RegisterPreviewAssets(registry);
  }
  // Resolve works on the asset in place, so the pointer handed back already carries the pack's
  // objects. The result has the base type and callers cast it to the battle they expect.
  std::shared_ptr<engine::DataAsset> Sample(const std::string& file) {
    auto asset = registry.ReadText(Read(Pack() / "previews" / file));
    definitions().Resolve(*std::dynamic_pointer_cast<PreviewValuesObject>(asset));
    return asset;
  }
  static std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  const PreviewDefinitions& definitions() const { return pack; }

  engine::DataAssetRegistry registry;
  PreviewDefinitions pack;
};

TEST_F(Previews, TheSampleAssetsRunAgainstThePackAndASeededRunRepeats) {
  ASSERT_FALSE(pack.WeaponTypes.empty());
  ASSERT_FALSE(pack.Calculators.empty());
  // Reads a fresh asset on each call, so two runs share the pack but no results, and equal totals
  // come from the equal seed.
  auto run = [&](std::uint32_t seed) {
    auto battle =
        std::dynamic_pointer_cast<PreviewBattleNpcObject>(Sample("swordsman_against_marsh_wolf.json"));
    EXPECT_TRUE(battle);
    battle->Hero->GenerateSkills();
    SeededStrikeRandom random(seed);
    battle->Refresh(pack.WeaponTypes, pack.Calculators, random);
    return battle;
  };
  auto first = run(5), again = run(5);
  EXPECT_EQ(first->Target->name, "MarshWolf");  // the pack's enemy stands in for its id
  EXPECT_EQ(first->HeroResults.Title, "Reed Swordsman");
  EXPECT_EQ(first->HeroResults.Equipment, std::vector<std::string>{"Practice Blade"});
  EXPECT_EQ(first->HeroResults.NumberOfBattles, 1000);
  EXPECT_EQ(first->HeroResults.TotalDamage, again->HeroResults.TotalDamage);
  EXPECT_EQ(first->TargetResults.TotalDamage, again->TargetResults.TotalDamage);
  EXPECT_EQ(first->HeroResults.WinCount, again->HeroResults.WinCount);
  // An enemy target reports stats but no skills, unlike the player target further down.
  EXPECT_TRUE(first->TargetResults.Skills.empty());
  EXPECT_FALSE(first->TargetResults.Stats.empty());
  // The results are kept with the asset.
  const nlohmann::json written = registry.Write(*first);
  EXPECT_EQ(written["HeroResults"]["TotalDamage"], first->HeroResults.TotalDamage);

  // Both sides are players here, so both need their skills generated before the refresh.
  auto pvp = std::dynamic_pointer_cast<PreviewBattleObject>(Sample("swordsman_against_archer.json"));
  ASSERT_TRUE(pvp);
  pvp->Hero->GenerateSkills();
  pvp->Target->GenerateSkills();
  SeededStrikeRandom random(1);
  pvp->Refresh(pack.WeaponTypes, pack.Calculators, random);
  EXPECT_EQ(pvp->Target->WeaponType(), WeaponTypes::Bow);
  // The bow's combat skill took the place of Fencing.
  ASSERT_FALSE(pvp->TargetResults.Skills.empty());
  EXPECT_EQ(pvp->TargetResults.Skills.back().Label, "RangedWeapons");
}

TEST_F(Previews, RefreshStatsRefusesWhatItCannotComputeAndKeepsTheAsset) {
  PlayerPreviewStatsObject hero;
  hero.Equipment = {
      Weapon(WeaponTypes::Sword, {StatValue(StatType::Attack, 7), StatValue(StatType::Attack, 3)})};
  hero.Generator = {10, 25, 25, 25, 25};
  hero.GenerateSkills();
  // 7 + 3 = 10: a stat named by several modifiers is summed, whereas a stat with two calculators
  // is refused below.
  EXPECT_EQ(hero.CalculateEquipmentStats().at(StatType::Attack), 10);
  EXPECT_EQ(hero.WeaponType(), WeaponTypes::Sword);
  EXPECT_GT(hero.CombatLevel(), 0);
  // A copy taken before the failing calls, to compare the skill list with afterwards.
  const SkillList before = hero.Skills;
  // Each case spoils one input for a hero holding a Sword: only a Bow is defined, the Sword has no
  // skills, or the Sword is fine and Attack has two calculators.
  struct Case {
    const char* name;
    WeaponTypeDefinitions weapons;
    CalculatorTypeDefinitions calculators;
  } cases[] = {
      {"no definition of the weapon type", {WeaponType(WeaponTypes::Bow, {SkillType::RangedWeapons})}, {}},
      {"a weapon type without a combat skill", {WeaponType(WeaponTypes::Sword, {})}, {}},
      {"two calculators for one stat",
       {WeaponType(WeaponTypes::Sword, {SkillType::Fencing})},
       {Calculator(StatType::Attack), Calculator(StatType::Attack)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(hero.RefreshStats(c.weapons, c.calculators), PreviewError);
    // The same hero goes through all the cases, so anything a refused refresh left behind would
    // also show in the next one.
    EXPECT_TRUE(hero.StatList.empty());
    EXPECT_EQ(hero.Skills.Skills.size(), before.Skills.size());
    EXPECT_EQ(hero.Skills.Skills.back().SkillType, SkillType::Fencing);
  }
  // Computed, only the non-zero stats are kept.
  const StatTable stats = hero.RefreshStats(pack.WeaponTypes, pack.Calculators);
  for (const auto& [type, value] : stats) EXPECT_NE(value, 0);
  // The same hero still computes after three refusals, and both of its lists end up as long as the
  // returned table.
  EXPECT_EQ(hero.Stats.Stats.size(), stats.size());
  EXPECT_EQ(hero.StatList.size(), stats.size());
}

TEST_F(Previews, AnEnemyListingAStatTwiceOrWithoutHealthEndsThePreview) {
  PreviewBattleNpcObject battle;
  battle.Hero = std::make_shared<PlayerPreviewStatsObject>();
  battle.Hero->Equipment = {Weapon(WeaponTypes::Sword)};
  battle.Hero->Generator = {10, 25, 25, 25, 25};
  battle.Hero->GenerateSkills();
  battle.Target = std::make_shared<EnemyNpc>();
  // Health stands at both ends with Attack between, so the repeat has to be found even when the
  // two entries are not neighbours.
  battle.Target->EnemyNpcData.Stats.Stats = {StatValue(StatType::Health, 20), StatValue(StatType::Attack, 3),
                                             StatValue(StatType::Health, 30)};
  SeededStrikeRandom random(1);
  EXPECT_THROW(battle.Refresh(pack.WeaponTypes, pack.Calculators, random), PreviewError);
  battle.Target->EnemyNpcData.Stats.Stats = {StatValue(StatType::Attack, 3)};
  // A missing Health raises another exception type than a repeated one, so a caller that catches
  // PreviewError alone does not cover both.
  EXPECT_THROW(battle.Refresh(pack.WeaponTypes, pack.Calculators, random), std::invalid_argument);
  // Both refusals came before any result was written: the round count is still 0 and the title
  // still empty.
  EXPECT_EQ(battle.HeroResults.NumberOfRounds, 0);
  EXPECT_TRUE(battle.HeroResults.Title.empty());
}

}  // namespace
}  // namespace varnhold
