/*
 * Checks the data of objects placed in the world: when a spawner is next due, which yield of a
 * resource has the lowest requirement, and the defaults and supported types of each kind. The
 * spawner tests pass in the current time and read the shared engine log, which has to be cleared
 * before its contents say anything about the call under test. The minimum tests build their items
 * through Yield and look up both the item and its requirement.
 */
#include "shared/static_objects/static_object_data.h"

#include <gtest/gtest.h>

#include "engine/log.h"

namespace varnhold {
namespace {

DateTime DayAt(int day, int hour, int minute) {
  return DateTime(2026, 3, day, hour, minute, 0, DateTimeKind::Utc);
}

class AutoSpawnTest : public ::testing::Test {
 protected:
  // The log is shared by all tests in the process, so without this an error logged earlier would
  // break the zero count in NextSpawnTime.
  void SetUp() override { engine::CurrentLog().Clear(); }

  static EntitySpawnerStaticObjectData Spawner(std::vector<std::string> times) {
    EntitySpawnerStaticObjectData spawner;
    spawner.ZoneName = "BarvilleArena";
    spawner.AutoSpawned = true;
    spawner.AutoSpawnTimes = std::move(times);
    return spawner;
  }
};

TEST_F(AutoSpawnTest, NextSpawnTime) {
  struct Case {
    std::vector<std::string> times;
    DateTime now, next;
  };
  // The result is the earliest listed time strictly after now, or the earliest one of the next day
  // if none is left. At exactly 18:00 the 18:00 entry has passed, giving 06:00 on the 6th. List
  // order and duplicates don't matter, and the roll-over may cross into the next month.
  const Case cases[] = {
      {{"06:00", "18:00"}, DayAt(5, 5, 0), DayAt(5, 6, 0)},
      {{"06:00", "18:00"}, DayAt(5, 12, 0), DayAt(5, 18, 0)},
      {{"06:00", "18:00"}, DayAt(5, 18, 0), DayAt(6, 6, 0)},  // strictly later only
      {{"06:00", "18:00"}, DayAt(5, 23, 59), DayAt(6, 6, 0)},
      {{"18:00", "06:00"}, DayAt(5, 12, 0), DayAt(5, 18, 0)},  // listed out of order
      {{"18:00", "06:00"}, DayAt(5, 19, 0), DayAt(6, 6, 0)},
      {{"00:30"}, DayAt(5, 23, 0), DayAt(6, 0, 30)},
      {{"00:30"}, DayAt(5, 0, 0), DayAt(5, 0, 30)},
      {{"00:00"}, DayAt(5, 0, 0), DayAt(6, 0, 0)},
      {{"23:59", "12:00", "12:00"}, DayAt(5, 11, 0), DayAt(5, 12, 0)},
      {{"23:59"}, DayAt(31, 23, 59), DateTime(2026, 4, 1, 23, 59, 0, DateTimeKind::Utc)},
  };
  for (const auto& c : cases) {
    const auto spawner = Spawner(c.times);
    const auto next = spawner.GetNextAutoSpawnDateTime(c.now);
    ASSERT_TRUE(next.has_value()) << c.now.ToString();
    EXPECT_EQ(*next, c.next) << c.now.ToString();
    EXPECT_EQ(*spawner.GetTimeUntilNextAutoSpawnInMilliseconds(c.now), (c.next - c.now).TotalMilliseconds());
  }
  EXPECT_EQ(engine::CurrentLog().Count(engine::LogType::Error), 0);
  EXPECT_EQ(*Spawner({"06:00"}).GetTimeUntilNextAutoSpawnInMilliseconds(DayAt(5, 5, 0)), 3600000.0);
}

// An empty list gives an empty optional from both methods, and the log names the zone so that the
// spawner can be found.
TEST_F(AutoSpawnTest, NoTimesMeansNoNextTime) {
  const auto spawner = Spawner({});
  EXPECT_FALSE(spawner.GetNextAutoSpawnDateTime(DayAt(5, 5, 0)).has_value());
  EXPECT_FALSE(spawner.GetTimeUntilNextAutoSpawnInMilliseconds(DayAt(5, 5, 0)).has_value());
  EXPECT_TRUE(engine::CurrentLog().Contains("BarvilleArena"));
}

TEST_F(AutoSpawnTest, TimesNotInTheExactFormAreSkippedAndLogged) {
  // The form is two digits, a colon and two digits within the range of a day. At 05:00 a lenient
  // reading of "6:00" or " 06:00" would give 06:00 instead of the expected 18:00, so the result
  // itself shows that the entry was skipped.
  for (const char* bad : {"6:00", "06:0", "24:00", "12:60", " 06:00", "06-00", "06:00:00", "ab:cd"}) {
    // Cleared for each value, so the log check can't be met by a message from an earlier round.
    engine::CurrentLog().Clear();
    const auto spawner = Spawner({bad, "18:00"});
    EXPECT_EQ(spawner.GetNextAutoSpawnDateTime(DayAt(5, 5, 0)), DayAt(5, 18, 0)) << bad;
    EXPECT_TRUE(engine::CurrentLog().Contains(bad)) << bad;
    EXPECT_FALSE(Spawner({bad}).GetNextAutoSpawnDateTime(DayAt(5, 5, 0)).has_value()) << bad;
  }
}

// SkillType::None makes an item without a requirement type, yet level is still stored and still
// takes part in the search for the minimum.
ItemWorkDefinition Yield(std::int32_t itemId, SkillType skill, std::int32_t level) {
  ItemWorkDefinition item;
  item.SetItemId(itemId);
  item.Requirement.IsSkill = skill != SkillType::None;
  item.Requirement.SkillType = skill;
  item.Requirement.Value = level;
  return item;
}

TEST(StaticObjectMinimumTest, LowestRequirementFirstOfEqual) {
  WorkStaticObjectData rock;
  // Items 2 and 3 tie at 5, and the earlier one is returned.
  rock.Items = {Yield(1, SkillType::Geology, 20), Yield(2, SkillType::Geology, 5),
                Yield(3, SkillType::Geology, 5), Yield(4, SkillType::Geology, 30)};
  ASSERT_NE(rock.MinimumItem(), nullptr);
  EXPECT_EQ(rock.MinimumItem()->GetItemId(), 2);
  EXPECT_EQ(rock.MinimumRequirement()->Value, 5);
  EXPECT_EQ(rock.MinimumRequirement()->SkillType, SkillType::Geology);

  const WorkStaticObjectData empty;
  EXPECT_EQ(empty.MinimumItem(), nullptr);
  EXPECT_FALSE(empty.MinimumRequirement().has_value());
}

TEST(StaticObjectMinimumTest, ExhaustibleWithoutRequirementsHasAnItemButNoRequirement) {
  ExhaustibleStaticObjectData plant;
  EXPECT_FALSE(plant.MinimumRequirement().has_value());
  EXPECT_EQ(plant.MinimumItem(), nullptr);

  // Neither item asks for a skill, so there is no requirement to report, but the lowest value
  // still picks item 9.
  plant.Items = {Yield(8, SkillType::None, 3), Yield(9, SkillType::None, 0)};
  EXPECT_FALSE(plant.MinimumRequirement().has_value());
  ASSERT_NE(plant.MinimumItem(), nullptr);
  EXPECT_EQ(plant.MinimumItem()->GetItemId(), 9);

  // One item with a skill is enough for a requirement to be reported. It is taken from the lowest
  // item, though, so the value is 0 from item 9 and not 12 from the item just added.
  plant.Items.push_back(Yield(10, SkillType::Gathering, 12));
  ASSERT_TRUE(plant.MinimumRequirement().has_value());
  // The minimum is still the item with the lowest value, even without a requirement type of its own.
  EXPECT_EQ(plant.MinimumRequirement()->Value, 0);
}

TEST(StaticObjectMinimumTest, DepletableByStage) {
  // This test doesn't use the AutoSpawnTest fixture, so it has to clear the log itself before
  // counting errors.
  engine::CurrentLog().Clear();
  DepletableStaticObjectData tree;
  ResourceLevel high;
  high.ResourceStage = ResourceStage::High;
  high.RewardItems = {Yield(1, SkillType::Woodcutting, 40), Yield(2, SkillType::Woodcutting, 10)};
  ResourceLevel low;
  low.ResourceStage = ResourceStage::Low;
  low.RewardItems = {Yield(3, SkillType::Woodcutting, 1)};
  // A second level for the same stage, holding an item with value 0. That item would win if the
  // levels were merged, so getting item 2 for High shows that the first matching level alone is
  // searched.
  ResourceLevel secondHigh = high;
  secondHigh.RewardItems = {Yield(4, SkillType::Woodcutting, 0)};
  tree.ResourceLevels = {high, low, secondHigh};

  EXPECT_EQ(tree.MinimumItem(ResourceStage::High)->GetItemId(), 2);
  EXPECT_EQ(tree.MinimumRequirement(ResourceStage::Low)->Value, 1);
  EXPECT_EQ(engine::CurrentLog().Count(engine::LogType::Error), 0);

  // No level has this stage: both lookups come back empty, and the log names the stage.
  EXPECT_FALSE(tree.MinimumRequirement(ResourceStage::Depleted).has_value());
  EXPECT_EQ(tree.MinimumItem(ResourceStage::Depleted), nullptr);
  EXPECT_TRUE(engine::CurrentLog().Contains("Depleted"));
}

TEST(StaticObjectDataTest, DefaultsAndSupportedTypes) {
  const StaticObjectData data;
  EXPECT_EQ(data.InteractDistance, 2);
  // The dates are text with the day first, as 31 can't be a month.
  EXPECT_EQ(data.StartDate, "31/01/2020");
  EXPECT_EQ(data.EndDate, "31/01/2020");
  const ExhaustibleStaticObjectData plant;
  EXPECT_EQ(plant.MaxRespawnTime, 60);
  EXPECT_EQ(plant.MinRespawnTime, 30);
  EXPECT_EQ(plant.MaxItemCount, 4);
  EXPECT_EQ(plant.ItemCountMaxChance, 50);
  const DepletableStaticObjectData tree;
  EXPECT_EQ(tree.MaxResource, 5000);
  EXPECT_EQ(tree.DepletionPerUse, 10);

  using enum StaticObjectType;
  // Vectors compare element by element, so the order of the supported types counts as well.
  EXPECT_EQ(WorkStaticObjectData::SupportedTypes(), (std::vector<StaticObjectType>{Rock, FishingSpot}));
  EXPECT_EQ(ChargeableStaticObjectData::SupportedTypes(),
            (std::vector<StaticObjectType>{ChargeableObject, RiftPortal, HomePortal}));
  EXPECT_EQ(ExhaustibleStaticObjectData::SupportedTypes(),
            (std::vector<StaticObjectType>{Plant, Collectable}));

  // The std::string makes this a comparison of characters, where two char pointers would be
  // compared by address.
  EXPECT_EQ(FindEnumMember(ResourceStage::Depleted)->DisplayColor, std::string("#AAAAAA"));
  EXPECT_EQ(FindEnumMember(ResourceStage::Medium)->DisplayColor, std::string("yellow"));
}

}  // namespace
}  // namespace varnhold
