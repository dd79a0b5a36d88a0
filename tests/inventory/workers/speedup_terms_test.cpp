/*
 * Checks the arithmetic behind speeding up a worker's job: how many items may be spent, how long
 * the progress bar animates and how many minutes one item is worth. The three functions are called
 * directly with plain values or a hand-built item, so no window or player is needed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/definitions/item.h"
#include "inventory/workers/speedup_worker_dialog_view.h"
#include "shared/combat/effect_definition.h"

namespace varnhold {
namespace {

TEST(SpeedupTerms, TheBoundIsTheStackOrWhatReachesTheEndAndNothingPastTheEnd) {
  struct Case {
    const char* name;
    std::int32_t stack;
    double minutesLeft;
    std::int32_t worth;
    std::int32_t bound;
  };
  // The bound is the smaller of the stack and the minutes left divided by the worth, rounded up:
  // 45 / 10 gives 5, and a stack of 2 cuts that to 2. No time left or a worth of zero gives 0.
  const Case cases[] = {
      {"twenty minutes at ten: two", 5, 20, 10, 2},
      {"a larger stack, the same two", 15, 20, 10, 2},
      {"forty-five minutes round up", 40, 45, 10, 5},
      {"the stack is the limit", 2, 45, 10, 2},
      {"a second left still takes one", 9, 1.0 / 60, 10, 1},
      {"at its end: none", 9, 0, 10, 0},
      {"past its end, not yet finished: none", 9, -3, 10, 0},
      {"an item worth nothing: none", 9, 30, 0, 0},
      {"an empty stack", 0, 30, 10, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SpeedupTerms::UpperBound(c.stack, TimeSpan::FromMinutes(c.minutesLeft), c.worth), c.bound) << c.name;
}

TEST(SpeedupTerms, TheBarTakesFourSecondsAWholeJobAndAtLeastTwo) {
  // A step of 0.05 would take 0.2 seconds and is raised to 2; a step of 0.80 takes 0.8 * 4 = 3.2.
  EXPECT_FLOAT_EQ(SpeedupTerms::AnimationSeconds(0.40f, 0.45f), 2.f);
  EXPECT_FLOAT_EQ(SpeedupTerms::AnimationSeconds(0.10f, 0.90f), 3.2f);
  EXPECT_FLOAT_EQ(SpeedupTerms::AnimationSeconds(0.f, 1.f), 4.f);
}

TEST(SpeedupTerms, OnlyWorkerSpeedUpConsumablesWithAPositiveWorthCount) {
  auto glass = [](ItemSubCategory category, EffectType type, std::int32_t minutes) {
    auto item = std::make_shared<ConsumableItem>();
    item->ItemData().Type = ItemTypes::Consumable;
    item->ItemData().ItemSubCategory = category;
    auto effect = std::make_shared<DurationMinutesEffectDefinition>();
    effect->EffectType = type;
    effect->DurationMinutes = minutes;
    item->ConsumableItemData.Effects.push_back(effect);
    return item;
  };
  EXPECT_EQ(SpeedupTerms::WorthMinutes(glass(ItemSubCategory::WorkerSpeedUp, EffectType::SpeedUpTask, 10).get()), 10);
  // Each row from here to the null one changes a single property of the accepted item above, so a
  // failure points at one condition.
  EXPECT_EQ(SpeedupTerms::WorthMinutes(glass(ItemSubCategory::WorkerSpeedUp, EffectType::SpeedUpTask, 0).get()), 0);
  EXPECT_EQ(SpeedupTerms::WorthMinutes(glass(ItemSubCategory::WorkerSpeedUp, EffectType::SpeedUpTask, -5).get()), 0);
  EXPECT_EQ(SpeedupTerms::WorthMinutes(glass(ItemSubCategory::Buffs, EffectType::SpeedUpTask, 10).get()), 0);
  EXPECT_EQ(SpeedupTerms::WorthMinutes(glass(ItemSubCategory::WorkerSpeedUp, EffectType::AddHealth, 10).get()), 0);
  EXPECT_EQ(SpeedupTerms::WorthMinutes(nullptr), 0);
}

}  // namespace
}  // namespace varnhold
