/*
 * Checks the display data attached to enum values: names, colours, actions, categories, symbols
 * and dialog texts. The lookups take an enum value and return plain data, so the tests need no
 * setup. Much of the effort goes into fallbacks, since a value without data, or a number cast to
 * an enum, must still give a usable answer: its number, an empty text, a default category or an
 * empty result.
 */
#include "shared/text/attributes.h"

#include <gtest/gtest.h>

namespace varnhold {
namespace {

TEST(AttributesTest, DescriptionFallsBackToTheNameThenTheNumber) {
  EXPECT_EQ(Attributes::GetDescription(ItemTypes::Currency), "Currency");
  EXPECT_EQ(Attributes::GetDescription(ItemTypes::PetItem), "Pets");
  EXPECT_EQ(Attributes::GetDescription(ItemSubCategory::HeadCosmetic), "Hat");
  // The description may differ from the enum name: Teleport is shown as "Use", so displayed text
  // cannot be turned back into the value.
  EXPECT_EQ(Attributes::GetDescription(ActionTypes::Teleport), "Use");
  EXPECT_EQ(Attributes::GetDescription(ActionTypes::Mine), "Mine");
  EXPECT_EQ(Attributes::GetDescription(static_cast<ItemTypes>(77)), "77");
  // A negative number keeps its sign, so the value must not pass through an unsigned type on its
  // way to text.
  EXPECT_EQ(Attributes::GetDescription(static_cast<ItemSubCategory>(-3)), "-3");
  EXPECT_EQ(Attributes::GetDescription(WeaponTypes::FishingNet), "Fishing Net");
}

TEST(AttributesTest, DisplayColour) {
  EXPECT_EQ(Attributes::GetDisplayColor(ResourceStage::Medium), "yellow");
  // An enum value without a colour and an unknown number both give an empty text, so callers must
  // handle that before building a colour tag.
  EXPECT_EQ(Attributes::GetDisplayColor(ItemRarity::Rare), "");
  EXPECT_EQ(Attributes::GetDisplayColor(static_cast<ResourceStage>(9)), "");
}

TEST(AttributesTest, ItemTypeActionsAndSubCategories) {
  // Together with the descriptions above this gives the label of an item's action: a TeleportItem
  // maps to Teleport, which reads "Use". Types without an action answer None.
  const std::pair<ItemTypes, ActionTypes> actions[] = {
      {ItemTypes::MountItem, ActionTypes::Equip},       {ItemTypes::Rune, ActionTypes::Socket},
      {ItemTypes::Consumable, ActionTypes::Use},        {ItemTypes::ChestItem, ActionTypes::Open},
      {ItemTypes::TeleportItem, ActionTypes::Teleport}, {ItemTypes::ReadableItem, ActionTypes::Read},
      {ItemTypes::Currency, ActionTypes::None},         {static_cast<ItemTypes>(5), ActionTypes::None},
  };
  for (auto [type, action] : actions)
    EXPECT_EQ(Attributes::GetAction(type), action) << static_cast<int>(type);

  EXPECT_EQ(Attributes::GetCategory(ItemSubCategory::Hatchet), ItemCategory::Tools);
  EXPECT_EQ(Attributes::GetCategory(ItemSubCategory::Skins), ItemCategory::Cosmetic);
  EXPECT_EQ(Attributes::GetCategory(ItemSubCategory::MagicBolt), ItemCategory::Projectile);
  // A number that has no category falls back to Misc, so the item still lands in some group.
  EXPECT_EQ(Attributes::GetCategory(static_cast<ItemSubCategory>(39)), ItemCategory::Misc);
}

TEST(AttributesTest, SkillDisplayData) {
  // A skill may lack an action name; the result is then empty and does not fall back to the
  // skill's name.
  EXPECT_EQ(Attributes::GetSkillActionName(SkillType::Geology), "");
  EXPECT_EQ(Attributes::GetSkillActionName(SkillType::Metallurgy), "SMELT");
  EXPECT_EQ(Attributes::GetSkillActionName(SkillType::Hightech), "BUILD");
  EXPECT_EQ(Attributes::GetSkillCategory(SkillType::Fencing), SkillCategoryType::Weapon);
  EXPECT_EQ(Attributes::GetSkillCategoryOrder(SkillType::Fencing), 1);
  EXPECT_EQ(Attributes::GetSkillCategory(SkillType::Tailoring), SkillCategoryType::Crafting);
  EXPECT_EQ(Attributes::GetSkillCategoryOrder(SkillType::Tailoring), 6);
  // A named skill can still have the category None, so code that groups skills has to allow for
  // it.
  EXPECT_EQ(Attributes::GetSkillCategory(SkillType::Enhancing), SkillCategoryType::None);
  EXPECT_EQ(Attributes::GetSkillCategory(SkillType::Riding), SkillCategoryType::General);
  EXPECT_TRUE(Attributes::GetIsPublic(SkillType::Riding));
  EXPECT_FALSE(Attributes::GetIsPublic(SkillType::Cooking));
  EXPECT_EQ(Attributes::GetDescription(SkillType::Intuition), "Intellect");
}

TEST(AttributesTest, StatDisplayData) {
  // For conversion stats, required is the stat the percentage is taken from and linked is the one
  // it is added to: 10 percent with Attack 40 adds 4 HeatDamage. Other stats have neither, even
  // when they are percentages, like RangedBlockPercent.
  struct Case {
    StatType stat;
    StatCategoryTypes category;
    const char* symbol;
    std::optional<StatType> required, linked;
  };
  const Case cases[] = {
      {StatType::AttackPercentAsHeatDamage, StatCategoryTypes::General, "%", StatType::Attack,
       StatType::HeatDamage},
      {StatType::DefensePercentAsArcaneResistance, StatCategoryTypes::General, "%", StatType::Defence,
       StatType::ArcaneResistance},
      {StatType::RangedBlockPercent, StatCategoryTypes::Ranged, "%", std::nullopt, std::nullopt},
      {StatType::MagicAttack, StatCategoryTypes::Magic, "", std::nullopt, std::nullopt},
      {StatType::ColdResistance, StatCategoryTypes::Elements, "", std::nullopt, std::nullopt},
      {StatType::RidingSpeedPercent, StatCategoryTypes::General, "%", std::nullopt, std::nullopt},
      {StatType::None, StatCategoryTypes::General, "", std::nullopt, std::nullopt},
      {static_cast<StatType>(999), StatCategoryTypes::General, "", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    // Adds the stat's number to the failure message of each of the four checks below.
    SCOPED_TRACE(static_cast<int>(c.stat));
    EXPECT_EQ(Attributes::GetStatCategory(c.stat), c.category);
    EXPECT_EQ(Attributes::GetModifierSymbol(c.stat), c.symbol);
    EXPECT_EQ(Attributes::GetRequiredStat(c.stat), c.required);
    EXPECT_EQ(Attributes::GetLinkedStat(c.stat), c.linked);
  }
}

TEST(AttributesTest, AmountDialogs) {
  auto buy = Attributes::GetAmountPopupInformation(AmountPopupType::Buy);
  // Stops the test here if there is no dialog data, because the lines below dereference the
  // result.
  ASSERT_TRUE(buy);
  EXPECT_EQ(buy->Title, "Buy Items");
  // The {0} is still unfilled: the caller has to insert the item name. The colour tags are part of
  // the stored text.
  EXPECT_EQ(buy->Description, "Select the amount of {0} to <color=#00FFFFFF>Buy</color>");
  EXPECT_EQ(buy->ConfirmMax, "");
  EXPECT_TRUE(buy->DisplayInfoInSlot);
  auto weave = Attributes::GetAmountPopupInformation(AmountPopupType::Weaving);
  ASSERT_TRUE(weave);
  // The title is not derived from the enum name, as Weaving reads "Craft Items".
  EXPECT_EQ(weave->Title, "Craft Items");
  EXPECT_FALSE(weave->DisplayInfoInSlot);
  EXPECT_EQ(Attributes::GetAmountPopupInformation(AmountPopupType::Destroy)->Description,
            "Select the amount of {0} to <color=red>Destroy</color>");
  // An unknown type gives an empty result instead of a default dialog, so callers must test it
  // before use.
  EXPECT_FALSE(Attributes::GetAmountPopupInformation(static_cast<AmountPopupType>(40)));
}

TEST(AttributesTest, EffectAndElementMarks) {
  EXPECT_EQ(Attributes::GetEffectStatCategory(BuffType::StatDrink), EffectStatCategory::Value);
  EXPECT_TRUE(Attributes::GetShowBuffOnHud(BuffType::BoostCombatXp));
  EXPECT_FALSE(Attributes::GetShowBuffOnHud(BuffType::PartyLootDropBoost));
  EXPECT_TRUE(Attributes::GetEffectIsUseableInBag(EffectType::SummonMount));
  EXPECT_FALSE(Attributes::GetEffectIsUseableInBag(EffectType::SetPartyBuff));
  // Two kinds of absence are kept apart: Eldrith has an entry whose Defense is None, while
  // ElementType::None has no entry at all. Callers need to check both before using the stat.
  EXPECT_EQ(Attributes::GetRelatedElementStats(ElementType::Eldrith)->Defense, StatType::None);
  EXPECT_FALSE(Attributes::GetRelatedElementStats(ElementType::None));
}

}  // namespace
}  // namespace varnhold
