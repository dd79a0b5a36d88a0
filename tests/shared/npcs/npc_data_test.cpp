/*
 * Pins the defaults of new NPC definitions, the rule for random walking and the type list of each
 * NPC kind. The defaults matter because a definition that leaves a field unset behaves according
 * to them.
 */
#include "shared/npcs/npc_data.h"

#include <gtest/gtest.h>

namespace varnhold {
namespace {

TEST(NpcDataTest, DefaultsOfANewDefinition) {
  const NpcData npc;
  EXPECT_EQ(npc.Type, NpcTypes::None);
  EXPECT_TRUE(npc.AllowMovement);
  EXPECT_TRUE(npc.SpawnInSafePosition);
  EXPECT_FALSE(npc.IgnoreLineOfSight);
  EXPECT_EQ(npc.RandomWalkRadius, 5);
  EXPECT_EQ(npc.NpcSpeed, 2.0f);
  EXPECT_EQ(npc.InteractDistance, 2);
  // Walking needs both movement flags, so this also shows that AllowRandomWalk starts out true.
  EXPECT_TRUE(npc.CanRandomWalk());

  const EnemyNpcData enemy;
  EXPECT_EQ(enemy.NpcRunSpeed, 4.0f);
  EXPECT_EQ(enemy.NpcAttackDistance, 2);
  EXPECT_EQ(enemy.AgroNearbyToMyTargetRadius, 30);
  EXPECT_EQ(enemy.RespawnTimeInSec, 60);
  EXPECT_EQ(enemy.ExperienceBase, 1);
  EXPECT_TRUE(enemy.DoesDamage);
  EXPECT_TRUE(enemy.HasLootPack);
  EXPECT_EQ(enemy.CombatLevel, 1);
  // A neutral factor: multiplying by 1 leaves a value as it is.
  EXPECT_EQ(enemy.HpFactor, 1.0f);
  EXPECT_EQ(enemy.ElementType, ElementType::Physical);
  // None here means no second element, while the main element above starts as Physical.
  EXPECT_EQ(enemy.ExtraElementType, ElementType::None);
  EXPECT_EQ(enemy.StanceType, Stance::Controlled);
  EXPECT_EQ(enemy.Stats.Count(), 0u);
}

TEST(NpcDataTest, RandomWalkNeedsMovement) {
  struct Case {
    bool allowMovement, allowRandomWalk, canWalk;
  };
  // The flags combine as a logical and; permission to walk at random has no effect on an NPC that
  // may not move.
  const Case cases[] = {
      {true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
  for (const auto& c : cases) {
    NpcData npc;
    npc.AllowMovement = c.allowMovement;
    npc.AllowRandomWalk = c.allowRandomWalk;
    // A failure prints the two flags as digits, so "10" is movement without random walk.
    EXPECT_EQ(npc.CanRandomWalk(), c.canWalk) << c.allowMovement << c.allowRandomWalk;
  }
}

TEST(NpcDataTest, EachKindSupportsItsOwnType) {
  // Pointers to the static lists avoid copying them into the table.
  const std::pair<const std::vector<NpcTypes>*, NpcTypes> kinds[] = {
      {&MerchantNpcData::SupportedTypes(), NpcTypes::Merchant},
      {&EnemyNpcData::SupportedTypes(), NpcTypes::Enemy},
      {&BankNpcData::SupportedTypes(), NpcTypes::Bank},
      {&RecipeNpcData::SupportedTypes(), NpcTypes::Recipe},
      {&QuestNpcData::SupportedTypes(), NpcTypes::Quest},
      {&MarketplaceNpcData::SupportedTypes(), NpcTypes::Marketplace},
      {&GemArtisanNpcData::SupportedTypes(), NpcTypes::GemArtisan},
      {&TaskQuestNpcData::SupportedTypes(), NpcTypes::TaskQuest},
      {&BackgroundNpcData::SupportedTypes(), NpcTypes::Background},
  };
  for (const auto& [types, type] : kinds) {
    // Comparing whole vectors also fails on an extra type, not just on a wrong one.
    EXPECT_EQ(*types, std::vector<NpcTypes>{type}) << EnumName(type);
  }
}

}  // namespace
}  // namespace varnhold
