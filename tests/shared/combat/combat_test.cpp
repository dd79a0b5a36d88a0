/*
 * Pins down the combat helpers that turn a skill mask, a weapon style or a buff into the values
 * that combat uses. Mask and style tests call their function directly on small inputs, while the
 * buff tests share a fixture with a builder and a fixed clock. A stat drink travels through two
 * stages there: recognition, which checks its type and payload, then conversion, which also checks
 * expiry and emptiness and cuts amounts down to whole numbers.
 */
#include "shared/combat/combat.h"

#include <gtest/gtest.h>

#include "shared/characters/character_action.h"
#include "shared/combat/player_buff_data.h"
#include "shared/combat/weapon_type_definition_data.h"

namespace varnhold {
namespace {

// One mask holds the choices for all three weapon classes, so a lookup must pick out just the bits
// of the class it is asked about. Mask 35 is 32 + 2 + 1: melee finds Strength and Dexterity in it,
// magic finds Intuition, and ranged finds nothing. An empty list is still a value, unlike the
// result for an unknown class.
TEST(CombatTest, SelectedSkillsPerWeaponClass) {
  struct Case {
    std::int32_t Mask;
    WeaponClass Class;
    std::vector<SkillType> Skills;
  };
  const Case cases[] = {
      {35, WeaponClass::Melee, {SkillType::Strength, SkillType::Dexterity}},
      {35, WeaponClass::Magic, {SkillType::Intuition}},
      {35, WeaponClass::Ranged, {}},
      {127, WeaponClass::Ranged, {SkillType::Dexterity, SkillType::Defence}},
      {64 | 4, WeaponClass::Magic, {SkillType::Defence}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Combat::GetSelectedSkillsForWeaponClass(c.Mask, c.Class), c.Skills) << c.Mask;
  }
  // A class outside the enum gives no value at all, even though 127 sets every bit used here.
  EXPECT_FALSE(Combat::GetSelectedSkillsForWeaponClass(127, static_cast<WeaponClass>(5)).has_value());
  EXPECT_TRUE(Combat::GetWeaponClassSkillSelected(35, Combat::WeaponClassSkillType::MagicIntellect));
  EXPECT_FALSE(Combat::GetWeaponClassSkillSelected(35, Combat::WeaponClassSkillType::MeleeDefence));
  EXPECT_EQ(Combat::WeaponClassSkillTypeToWeaponClass().at(Combat::WeaponClassSkillType::RangedDefence),
            WeaponClass::Ranged);
  EXPECT_EQ(Combat::DamageMultiplier, 3.0f);
}

TEST(CombatTest, WeaponTypeCombatStylesAndSkill) {
  WeaponTypeDefinitionData weapon;
  weapon.Aggressive.Name = "aggressive";
  weapon.Controlled.Name = "controlled";
  weapon.Defensive.Name = "defensive";
  EXPECT_EQ(weapon.GetCombatStyleData(CombatStyleType::Aggressive).Name, "aggressive");
  EXPECT_EQ(weapon.GetCombatStyleData(CombatStyleType::Defensive).Name, "defensive");
  EXPECT_EQ(weapon.GetCombatStyleData(CombatStyleType::Controlled).Name, "controlled");
  // An unknown style falls back to Controlled, so callers always get a usable reference.
  EXPECT_EQ(weapon.GetCombatStyleData(static_cast<CombatStyleType>(9)).Name, "controlled");

  EXPECT_FALSE(weapon.GetCombatRelatedSkill().has_value());
  // With several related skills the first entry wins, so the order of this list matters.
  weapon.CombatRelatedSkills = {SkillType::Fencing, SkillType::Piercing};
  EXPECT_EQ(weapon.GetCombatRelatedSkill(), SkillType::Fencing);

  // The multiplier is 1 plus the first matching entry divided by 100. Attack appears twice, and
  // 1.15 shows that the 50 is neither added nor preferred; a sum would give 1.65. A stat with no
  // entry keeps the neutral 1.0.
  weapon.Aggressive.StatModifiers.Stats = {StatValue(StatType::Attack, 15), StatValue(StatType::Attack, 50),
                                           StatValue(StatType::Defence, -10)};
  EXPECT_EQ(weapon.Aggressive.GetStatMultiplier(StatType::Attack), 1.15f);
  EXPECT_EQ(weapon.Aggressive.GetStatMultiplier(StatType::Defence), 0.9f);
  EXPECT_EQ(weapon.Aggressive.GetStatMultiplier(StatType::Block), 1.0f);
}

class BuffTest : public ::testing::Test {
 protected:
  // Leaves BuffUntilDate unset, so a drink from here does not expire until a test gives it a date.
  static PlayerBuffData StatDrink(std::vector<BuffStatEffectDataItem> items) {
    auto payload = std::make_shared<StatEffectBuffData>();
    payload->Type = StatType::Attack;
    payload->BuffItems = std::move(items);
    PlayerBuffData buff;
    buff.BuffType = BuffType::StatDrink;
    buff.BuffData = payload;
    return buff;
  }

  const DateTime now = DateTime(2026, 5, 1, 12, 0, 0, DateTimeKind::Utc);
};

TEST_F(BuffTest, ExpiryAgainstTheGivenClock) {
  PlayerBuffData buff;
  EXPECT_FALSE(buff.HasExpiry());
  EXPECT_FALSE(buff.IsExpired(DateTime::MaxValue));
  buff.BuffUntilDate = now;
  EXPECT_TRUE(buff.HasExpiry());
  // The end date itself still counts as active; expiry starts one tick later.
  EXPECT_FALSE(buff.IsExpired(now));
  EXPECT_TRUE(buff.IsExpired(now.AddTicks(1)));
}

TEST_F(BuffTest, StatDrinkRecognition) {
  std::shared_ptr<StatEffectBuffData> payload;
  auto drink = StatDrink({{StatType::Attack, EffectStatCategory::Value, 7.9f}});
  EXPECT_TRUE(PlayerStatBuff::IsPlayerStatBuff(drink, payload));
  EXPECT_EQ(payload, drink.BuffData);

  // One item without a stat type is enough to reject the whole drink, even next to a good one.
  auto invalid = StatDrink({{StatType::Attack, EffectStatCategory::Value, 1}, {StatType::None, {}, 1}});
  EXPECT_FALSE(PlayerStatBuff::IsPlayerStatBuff(invalid, payload));
  EXPECT_NE(payload, nullptr);  // the payload is still handed out

  PlayerBuffData effect;
  effect.BuffType = BuffType::StatDrink;
  effect.BuffData = std::make_shared<EffectBuffData>();
  // The payload still points at the previous drink before this call, so the null check below
  // proves that a payload of the wrong kind clears it.
  EXPECT_FALSE(PlayerStatBuff::IsPlayerStatBuff(effect, payload));
  EXPECT_EQ(payload, nullptr);

  // An item list may be empty and still be valid, as the last check shows, so it is the buff type
  // that gets this one refused.
  auto notDrink = StatDrink({});
  notDrink.BuffType = BuffType::BoostCombatXp;
  EXPECT_FALSE(PlayerStatBuff::IsPlayerStatBuff(notDrink, payload));
  EXPECT_FALSE(BuffData().IsValid());
  EXPECT_TRUE(StatEffectBuffData().IsValid());
}

TEST_F(BuffTest, AsPlayerStatBuffTruncatesAmounts) {
  // Amounts are cut toward zero, not rounded down: 7.9 becomes 7 and -2.5 becomes -2, where a
  // floor would give -3. The category is dropped, so a percentage and a flat amount look alike in
  // the result.
  auto drink = StatDrink({{StatType::Attack, EffectStatCategory::Value, 7.9f},
                          {StatType::Health, EffectStatCategory::Percent, -2.5f}});
  const auto buff = PlayerStatBuff::AsPlayerStatBuff(&drink, now);
  ASSERT_TRUE(buff.has_value());
  const std::vector<std::pair<StatType, std::int32_t>> expected{{StatType::Attack, 7},
                                                                {StatType::Health, -2}};
  EXPECT_EQ(buff->StatBuffs, expected);

  EXPECT_FALSE(PlayerStatBuff::AsPlayerStatBuff(nullptr, now).has_value());
  // The items are unchanged since the successful call, so the passed date alone causes the empty
  // result.
  drink.BuffUntilDate = now.AddTicks(-1);
  EXPECT_FALSE(PlayerStatBuff::AsPlayerStatBuff(&drink, now).has_value());
  auto empty = StatDrink({});
  EXPECT_FALSE(PlayerStatBuff::AsPlayerStatBuff(&empty, now).has_value());
  // 3e9 is above the int32 limit of 2147483647, and the conversion must throw instead of wrapping
  // to a wrong bonus.
  auto huge = StatDrink({{StatType::Attack, EffectStatCategory::Value, 3e9f}});
  EXPECT_THROW(PlayerStatBuff::AsPlayerStatBuff(&huge, now), std::overflow_error);
}

TEST(CharacterActionTest, DefaultsToIdleWithoutTarget) {
  CharacterAction action;
  EXPECT_EQ(action.CharacterState, CharacterState::Idle);
  EXPECT_TRUE(action.Target.IsEmpty());
}

}  // namespace
}  // namespace varnhold
