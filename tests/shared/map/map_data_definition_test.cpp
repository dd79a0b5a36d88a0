/*
 * Pins equality, hashing and the instancing check of InstanceMapConfigData. Config() gives the
 * tests one filled record, which they copy or change a field at a time. Equality covers the
 * settings and the identity of the entity list, while the hash expected here comes from MapId and
 * ConfigId alone.
 */
#include "shared/map/map_data_definition.h"

#include <gtest/gtest.h>

#include <memory>
#include <unordered_set>

namespace varnhold {
namespace {

// Two calls give equal settings but separate list objects, so a test that needs equal records must
// copy one result instead of calling twice.
InstanceMapConfigData Config() {
  InstanceMapConfigData c;
  c.InstanceMapConfigGuid = "a";
  c.MapInstanceType = MapInstanceType::Party;
  c.MapId = 4;
  c.ConfigId = 2;
  c.MapLoginType = MapLoginType::Recreate;
  c.DestroyImmediately = true;
  c.InstanceExitPointGuid = "exit";
  return c;
}

TEST(InstanceMapConfigDataTest, EqualityNeedsTheSameEntityList) {
  const InstanceMapConfigData a = Config();
  InstanceMapConfigData sameList = a;    // the copy shares the list object
  sameList.InstanceMapConfigGuid = "b";  // not compared
  EXPECT_TRUE(a == sameList);
  EXPECT_FALSE(a != sameList);

  // Equal settings, separately built (equally empty) lists.
  const InstanceMapConfigData separate = Config();
  EXPECT_FALSE(a == separate);
  EXPECT_TRUE(a != separate);

  InstanceMapConfigData bothMissing = Config(), other = Config();
  bothMissing.MapEntities = nullptr;
  other.MapEntities = nullptr;
  EXPECT_TRUE(bothMissing == other);
  EXPECT_FALSE(bothMissing == a);

  struct Change {
    const char* name;
    void (*apply)(InstanceMapConfigData&);
  };
  const Change changes[] = {
      {"type", [](InstanceMapConfigData& c) { c.MapInstanceType = MapInstanceType::Guild; }},
      {"map", [](InstanceMapConfigData& c) { c.MapId = 5; }},
      {"config", [](InstanceMapConfigData& c) { c.ConfigId = 3; }},
      {"login", [](InstanceMapConfigData& c) { c.MapLoginType = MapLoginType::KickOut; }},
      {"destroy", [](InstanceMapConfigData& c) { c.DestroyImmediately = false; }},
      {"exit", [](InstanceMapConfigData& c) { c.InstanceExitPointGuid = "EXIT"; }},
  };
  for (const Change& change : changes) {
    InstanceMapConfigData changed = a;
    change.apply(changed);
    EXPECT_FALSE(a == changed) << change.name;
  }
}

TEST(InstanceMapConfigDataTest, HashAndInstancing) {
  // 4 * 397 is 1588, and 1588 ^ 2 is 1590; multiplication binds tighter than the xor.
  EXPECT_EQ(Config().GetHashCode(), 4 * 397 ^ 2);
  InstanceMapConfigData big = Config();
  big.MapId = 0x7FFFFFFF;
  big.ConfigId = -1;
  // The product wraps to 0x7FFFFE73 and the xor flips it to 0x8000018C, a negative int. Unsigned
  // arithmetic keeps the expected value free of signed overflow.
  EXPECT_EQ(big.GetHashCode(), static_cast<std::int32_t>(0x7FFFFFFFu * 397u ^ 0xFFFFFFFFu));

  std::unordered_set<InstanceMapConfigData> set;
  const InstanceMapConfigData a = Config();
  set.insert(a);
  set.insert(a);
  // Same hash as a but its own list, so it stays a second element; the repeated a was dropped.
  set.insert(Config());
  EXPECT_EQ(set.size(), 2u);

  InstanceMapConfigData c;
  EXPECT_FALSE(c.IsInstanced());
  ASSERT_NE(c.MapEntities, nullptr);
  EXPECT_TRUE(c.MapEntities->empty());
  for (MapInstanceType t : {MapInstanceType::Player, MapInstanceType::Party, MapInstanceType::Guild}) {
    c.MapInstanceType = t;
    EXPECT_TRUE(c.IsInstanced());
  }
}

}  // namespace
}  // namespace varnhold
