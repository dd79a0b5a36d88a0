/*
 * Checks the rule functions for working resource nodes, for zones and triggers, and for attack
 * reach by comparing small sets of plain inputs with expected answers. No world or player object
 * is built. The two work checks belong together: the met flag that WorkRefusal takes has the same
 * meaning as the answer of IsRequiredLevel. Several limits are tested on both sides, so a changed
 * comparison or rounding shows up.
 */
#include "shared/static_objects/world_object_rules.h"

#include <gtest/gtest.h>

#include "shared/characters/reach_rules.h"
#include "shared/combat/experience.h"

namespace varnhold {
namespace {

// IsSkill marks the value as a skill requirement; the plain Health stat in the first test is
// refused as one.
StatValue GeologyAt(std::int32_t level) {
  StatValue value;
  value.IsSkill = true;
  value.SkillType = SkillType::Geology;
  value.Value = level;
  return value;
}

TEST(WorldObjectRules, ARequirementIsMetOnlyForAKnownSkillAtItsLevelOrAnyoneBelowLevelTwo) {
  StatValue stat(StatType::Health, 1);
  // The exact threshold for level 5, so level5 passes and level5 - 1 fails. Unknown experience
  // passes the level 1 requirement only, and having no requirement at all answers false, not true.
  const std::int64_t level5 = Experience::XpForLevel(SkillType::Geology, 5);
  struct Case {
    const char* name;
    std::optional<StatValue> requirement;
    std::optional<std::int64_t> experience;
    bool met;
  };
  const Case cases[] = {
      {"level 1 for a player who never trained it", GeologyAt(1), std::nullopt, true},
      {"level 5 unknown", GeologyAt(5), std::nullopt, false},
      {"level 5 at level 5", GeologyAt(5), level5, true},
      {"level 5 just below", GeologyAt(5), level5 - 1, false},
      {"a stat, not a skill", stat, level5, false},
      {"none", std::nullopt, level5, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WorldObjectRules::IsRequiredLevel(c.requirement, c.experience), c.met) << c.name;
}

TEST(WorldObjectRules, TheRefusalNamesTheSkillFirstAndTheToolOnlyForThePlayersOwnWork) {
  using enum WeaponTypes;
  struct Case {
    const char* name;
    std::optional<StatValue> requirement;
    bool met;
    WeaponTypes required, equipped;
    bool worker;
    std::optional<InfoTypes> refusal;
  };
  // Skill is judged before the tool, so the first row reports the skill although the pickaxe is
  // missing too. The last row passes met as false and still gets no refusal: without a requirement
  // the flag must not count, because IsRequiredLevel answers false in that case.
  const Case cases[] = {
      {"skill too low, tool missing", GeologyAt(5), false, PickAxe, None, false, InfoTypes::PlayerSkillToLow},
      {"tool missing", GeologyAt(5), true, PickAxe, Sword, false, InfoTypes::ItemNotEquipped},
      {"tool missing for a worker", GeologyAt(5), true, PickAxe, None, true, std::nullopt},
      {"tool in hand", GeologyAt(5), true, PickAxe, PickAxe, false, std::nullopt},
      {"no requirement, no tool", std::nullopt, false, None, None, false, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WorldObjectRules::WorkRefusal(c.requirement, c.met, c.required, c.equipped, c.worker),
              c.refusal)
        << c.name;
}

TEST(WorldObjectRules, WorkReachAddsTheToolAndAFishingLineHalvesIt) {
  // Without a tool the third argument is ignored. The rod gives (6 + 3) / 2 = 4, halved after the
  // addition and rounded down.
  EXPECT_EQ(WorldObjectRules::WorkReach(2, WeaponTypes::None, 6), 2);
  EXPECT_EQ(WorldObjectRules::WorkReach(2, WeaponTypes::PickAxe, 4), 6);
  EXPECT_EQ(WorldObjectRules::WorkReach(6, WeaponTypes::FishingRod, 3), 4);
}

TEST(WorldObjectRules, ANodesStageFollowsItsShareAndTheCheckFallsBackToTheFirstLevel) {
  DepletableStaticObjectData data;
  data.MaxResource = 300;
  for (auto [start, end, stage] :
       {std::tuple{67, 100, ResourceStage::High}, std::tuple{34, 67, ResourceStage::Medium},
        std::tuple{0, 34, ResourceStage::Low}}) {
    ResourceLevel& level = data.ResourceLevels.emplace_back();
    level.StartPercent = start;
    level.EndPercent = end;
    level.ResourceStage = stage;
    // Integer division gives the levels distinct requirements, 67 to 7, 34 to 4 and 0 to 1, so the
    // checks below can tell which level answered.
    level.RewardItems.emplace_back().Requirement = GeologyAt(start / 10 + 1);
  }
  struct Case {
    std::int32_t resource;
    ResourceStage stage;
  };
  // A shared bound belongs to the upper level: 201 of 300 is exactly 67 percent and High, while
  // 200 is about 66.7 and Medium. A resource above the maximum still counts as High.
  const Case cases[] = {{300, ResourceStage::High},   {201, ResourceStage::High},
                        {200, ResourceStage::Medium}, {102, ResourceStage::Medium},
                        {101, ResourceStage::Low},    {0, ResourceStage::Low},
                        {400, ResourceStage::High}};
  for (const Case& c : cases) EXPECT_EQ(WorldObjectRules::StageOf(data, c.resource), c.stage) << c.resource;
  EXPECT_EQ(WorldObjectRules::DepletableWorkRequirement(data, ResourceStage::Medium)->Value, 4);
  // No level carries Depleted, so the first one in the list answers with its 7; the order of the
  // levels therefore matters.
  EXPECT_EQ(WorldObjectRules::DepletableWorkRequirement(data, ResourceStage::Depleted)->Value, 7);
  EXPECT_EQ(WorldObjectRules::StageOf(DepletableStaticObjectData{}, 10), ResourceStage::Unknown);
}

TEST(WorldObjectRules, AZoneLevelLimitWidensByFiveAndTheShownRangeStaysWithinTheCap) {
  // The widened limits are inclusive: 3 - 5 = -2 and 20 + 5 = 25 are still inside.
  EXPECT_FALSE(WorldObjectRules::OutsideZoneLevel(-2, 3, 20));
  EXPECT_TRUE(WorldObjectRules::OutsideZoneLevel(-3, 3, 20));
  EXPECT_FALSE(WorldObjectRules::OutsideZoneLevel(25, 3, 20));
  EXPECT_TRUE(WorldObjectRules::OutsideZoneLevel(26, 3, 20));
  // The shown range is clamped: -2 becomes 0 here, and 128 + 5 = 133 becomes 130 below.
  EXPECT_EQ(WorldObjectRules::ShownZoneLevelRange(3, 20), std::make_pair(0, 25));
  EXPECT_EQ(WorldObjectRules::ShownZoneLevelRange(10, 128), std::make_pair(5, 130));
}

TEST(WorldObjectRules, ATriggerHoldsPointsUpToItsRadius) {
  EXPECT_TRUE(WorldObjectRules::InsideTrigger(3, 0, 3));
  // The distance is circular: this point is about 2.83 away, while (3, 0.5) is about 3.04 away and
  // outside.
  EXPECT_TRUE(WorldObjectRules::InsideTrigger(-2, 2, 3));
  EXPECT_FALSE(WorldObjectRules::InsideTrigger(3, 0.5f, 3));
}

TEST(ReachRules, AGatheringToolOrAWeaponWithoutItsAmmunitionStrikesAsFarAsBareHands) {
  struct Case {
    WeaponTypes weapon;
    std::int32_t range;
    bool ammunition;
    std::int32_t reach;
  };
  // The bare-handed reach of 4 replaces the weapon's range in both directions: the pickaxe rises
  // from 2, the hatchet drops from 6. The net keeps its own 3.
  const Case cases[] = {{WeaponTypes::Bow, 7, true, 7},       {WeaponTypes::Bow, 7, false, 4},
                        {WeaponTypes::Sword, 2, true, 2},     {WeaponTypes::PickAxe, 2, true, 4},
                        {WeaponTypes::Hatchet, 6, true, 4},   {WeaponTypes::FishingRod, 3, true, 4},
                        {WeaponTypes::FishingNet, 3, true, 3}};
  for (const Case& c : cases)
    EXPECT_EQ(ReachRules::AttackReach(c.weapon, c.range, c.ammunition), c.reach)
        << static_cast<int>(c.weapon);
}

}  // namespace
}  // namespace varnhold
