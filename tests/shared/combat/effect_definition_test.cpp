/*
 * Checks how item effects describe themselves to players, from the definition object to the
 * finished text. A definition reports its amounts as a list of category and value pairs, and the
 * formatter chooses the wording from the category alone. Buff types take a second route into the
 * same formatter, by way of the category that belongs to the type. Definitions without amounts
 * stay outside the amount interface, so callers have to test for it before asking.
 */
#include "shared/combat/effect_definition.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "shared/combat/effect_helpers.h"

namespace varnhold {
namespace {

// Leaves the stat type at its default, which suits the kinds of effect that are not tied to a
// stat.
std::vector<EffectValueData> Single(EffectStatCategory category, float value) { return {{category, value}}; }

TEST(EffectHelpersTest, FormattedAmounts) {
  struct Case {
    EffectStatCategory Category;
    float Value;
    const char* Text;
  };
  using C = EffectStatCategory;
  // Time values are minutes, cut to a whole number before being split: 1501.9 becomes 1501, which
  // is 25 hours and 1 minute. There is no unit above hours, a part that is zero is left out, and
  // one takes the singular. Anything that leaves no whole positive minute gives empty text, as do
  // None and unknown categories. A zero percentage, however, is still printed.
  const Case cases[] = {
      {C::Time, 90, "1 Hour 30 Minutes"},
      {C::Time, 60, "1 Hour"},
      {C::Time, 120, "2 Hours"},
      {C::Time, 1, "1 Minute"},
      {C::Time, 1500, "25 Hours"},
      {C::Time, 1501.9f, "25 Hours 1 Minute"},
      {C::Time, 0, ""},
      {C::Time, 0.9f, ""},
      {C::Time, -90, ""},
      {C::Value, 7, "7"},
      {C::Value, 12.5f, "12.5"},
      {C::Value, 0.1f, "0.1"},
      {C::Value, 1.0000001f, "1"},  // seven significant digits
      {C::Value, -3, "-3"},
      {C::Percent, 15, "15%"},
      {C::Percent, 2.25f, "2.25%"},
      {C::PercentPerPartyMember, 5, "5% per nearby Party Member"},
      {C::PercentPerPartyMember, 0, "0% per nearby Party Member"},
      {C::None, 42, ""},
      {static_cast<C>(99), 42, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EffectHelpers::FormattedEffectAmount(c.Category, c.Value), c.Text)
        << static_cast<int>(c.Category) << " " << c.Value;
  }
  // NaN has no whole number of minutes, so the conversion throws instead of returning the empty
  // text used for zero.
  EXPECT_THROW(EffectHelpers::FormattedEffectAmount(C::Time, std::numeric_limits<float>::quiet_NaN()),
               std::overflow_error);
}

TEST(EffectHelpersTest, BuffTypesFormatByTheirCategory) {
  EXPECT_EQ(EffectHelpers::FormattedEffectAmount(BuffType::BoostCombatXp, 10), "10%");
  EXPECT_EQ(EffectHelpers::FormattedEffectAmount(BuffType::PartyLootDropBoost, 3),
            "3% per nearby Party Member");
  EXPECT_EQ(EffectHelpers::FormattedEffectAmount(BuffType::StatDrink, 4), "4");
  // A buff type without a known category gives empty text, just as the None category does.
  EXPECT_EQ(EffectHelpers::FormattedEffectAmount(static_cast<BuffType>(1), 4), "");
  EXPECT_EQ(EffectHelpers::FormattedEffectAmount(EffectValueData(EffectStatCategory::Percent, 7.5f)), "7.5%");
  // HUD display is decided per buff type, not per family: of the two membership boosts one is
  // shown and the other is not.
  EXPECT_TRUE(BuffTypeShowBuffOnHud(BuffType::MembershipXpBoost));
  EXPECT_FALSE(BuffTypeShowBuffOnHud(BuffType::MembershipLootDropBoost));
  EXPECT_TRUE(EffectTypeUseableInBag(EffectType::SetBuffStat));
  EXPECT_FALSE(EffectTypeUseableInBag(EffectType::SetPartyBuff));
}

TEST(EffectDefinitionTest, StatDrinkReportsOneEntryPerItem) {
  BuffStatEffectDefinition drink;
  // The constructor already sets the buff type; the more general definitions further down have
  // theirs assigned by the caller.
  EXPECT_EQ(drink.Buff, BuffType::StatDrink);
  EXPECT_TRUE(drink.Effects().empty());
  // The category follows from the stat: AttackPercent and SpeedPercent report Percent, while
  // Health reports a flat Value. Entries keep the order of BuffItems.
  drink.BuffItems = {{StatType::AttackPercent, 5}, {StatType::Health, 40}, {StatType::SpeedPercent, 3}};
  const std::vector<EffectValueData> expected{{EffectStatCategory::Percent, 5, StatType::AttackPercent},
                                              {EffectStatCategory::Value, 40, StatType::Health},
                                              {EffectStatCategory::Percent, 3, StatType::SpeedPercent}};
  const auto first = drink.Effects();
  EXPECT_EQ(first, expected);
  // Each read builds a new list.
  auto second = drink.Effects();
  // Both lists are alive here, so different addresses do prove separate storage. A caller may
  // change its own list without touching the definition.
  EXPECT_NE(first.data(), second.data());
  EXPECT_EQ(second, first);
  EXPECT_EQ(drink.Description(), "Stat Drink");
  EXPECT_EQ(BuffStatEffectDefinition::ValidBuffTypes(), std::vector<BuffType>{BuffType::StatDrink});
}

TEST(EffectDefinitionTest, AmountsAndDescriptionsOfEachKind) {
  AddHealthEffectDefinition heal;
  heal.Health = 250;
  EXPECT_EQ(heal.Effects(), Single(EffectStatCategory::Value, 250));
  EXPECT_EQ(heal.Description(), "Heal Health");

  BuffEffectDefinition buff;
  // The description comes from the buff, not from the effect type, which would be the same for
  // every buff set this way.
  buff.EffectType = EffectType::SetBuff;
  buff.Buff = BuffType::BoostGeneralXp;
  buff.Percent = 12.5f;
  EXPECT_EQ(buff.Effects(), Single(EffectStatCategory::Percent, 12.5f));
  EXPECT_EQ(buff.Description(), "General XP");

  SetPartyBuffEffectDefinition party;
  // Percent is left unset on purpose of the check: the entry is still reported, with an amount of
  // 0.
  party.Buff = BuffType::PartyCombatXpBoost;
  EXPECT_EQ(party.Effects(), Single(EffectStatCategory::PercentPerPartyMember, 0));
  EXPECT_EQ(party.Description(), "Party Combat XP Boost");

  AddPvpThreatEffectDefinition threat;
  threat.EffectType = EffectType::ChangePvpThreat;
  threat.ThreatAmount = -40;
  // Threat carries its amount under None, so the number is there for code to read but formats to
  // empty text.
  EXPECT_EQ(threat.Effects(), Single(EffectStatCategory::None, -40));
  EXPECT_EQ(threat.Description(), "Change Threat");

  DurationMinutesEffectDefinition duration;
  duration.DurationMinutes = 90;
  // Follows the whole path: 90 minutes are reported as a Time entry, which the formatter turns
  // into hours and minutes.
  EXPECT_EQ(EffectHelpers::FormattedEffectAmount(duration.Effects().at(0)), "1 Hour 30 Minutes");

  PercentageEffectDefinition percent;
  percent.EffectType = EffectType::SetDamagedItemEffectPercentage;
  percent.Percent = 20;
  EXPECT_EQ(percent.Effects(), Single(EffectStatCategory::Percent, 20));
  EXPECT_EQ(percent.Description(), "Damaged item stat reduction");

  WorldSkullEffectDefinition skull;
  skull.EffectType = EffectType::SetWorldSkull;
  // Here the zone type supplies the text, and the effect type does not show in it.
  skull.PlayerPvpZoneType = PlayerPvpZoneType::Orange;
  EXPECT_EQ(skull.Description(), "Orange");

  SummonMountEffectDefinition mount;
  mount.EffectType = EffectType::SummonMount;
  EXPECT_EQ(mount.Description(), "Summon Mount");
  EffectDefinition undefined;
  // A value with no name falls back to its number as text, so the description is not blank.
  undefined.EffectType = static_cast<EffectType>(77);
  EXPECT_EQ(undefined.Description(), "77");
  // Kinds without amounts do not report any.
  const EffectDefinition* spawn = new SpawnStaticObjectEffectDefinition();
  // The cast starts from the base pointer so that it asks the real object at run time whether it
  // offers amounts. The delete below goes through the same base pointer, which relies on a virtual
  // destructor.
  EXPECT_EQ(dynamic_cast<const IEffectStatDefinition*>(spawn), nullptr);
  delete spawn;
}

}  // namespace
}  // namespace varnhold
