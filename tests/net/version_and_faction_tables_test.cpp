#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "net/faction_tables.h"
#include "net/version_rule.h"

namespace varnhold {
namespace {

TEST(VersionRule, AppVersionAgainstTheMinimum) {
  struct Case {
    const char* minimum;
    const char* app;
    bool valid;
  } cases[] = {
      {"1.4.2", "1.4.2", true},    {"1.4.2", "1.4.3", true},   {"1.4.2", "1.4.1", false},
      {"1.4.2", "1.5.0", true},    {"1.4.2", "1.3.9", false},  {"1.4.2", "2.0.0", true},
      {"1.4.2", "0.9.9", false},   {"2.0.0", "3", true},       {"1.0.0", "1", true},
      {"1.0.1", "1", false},       {"1.2.0", "1.2", true},     {"1.2.1", "1.2", false},
      {"v1.4.2", "1.4.2", true},   {"1.4.2", "v1.4.2", true},  {"v1.4.10", "1.4.9", false},
      {"1.10.0", "1.9.0", false},  {"0.0.0", "0.0.0", true},
      // An unreadable version is logged and the check passes.
      {"V1.4.2", "1.0.0", true},   {"1.4", "1.0.0", true},     {"1.4.2.1", "1.0.0", true},
      {"1..2", "1.0.0", true},     {"1.x.2", "1.0.0", true},   {"-1.0.0", "0.0.0", true},
      {"1.4.2", "1.4.2.7", true},  {"1.4.2", "", true},
  };
  engine::Engine e;
  for (const Case& c : cases) {
    EXPECT_EQ(VersionRule::IsValidVersion(c.minimum, c.app), c.valid) << c.minimum << " vs " << c.app;
  }
  EXPECT_EQ(e.log().Count(engine::LogType::Error), 8);
}

std::shared_ptr<FactionInformation> Entry(std::int32_t id, ChannelInstanceType type,
                                          std::vector<std::int32_t> grouped = {}) {
  auto f = std::make_shared<FactionInformation>();
  f->FactionId = id;
  f->InstanceType = type;
  f->GroupedFactionIds = std::move(grouped);
  return f;
}

TEST(FactionTables, GroupsByTypeInAnswerOrder) {
  using enum ChannelInstanceType;
  EXPECT_FALSE(FactionTables::GroupByType({}));

  engine::Engine e;
  FactionList answer{Entry(3, Open), Entry(1, Faction), nullptr, Entry(2, Faction), Entry(9, FactionGroup, {1, 2})};
  auto grouped = FactionTables::GroupByType(answer);
  ASSERT_TRUE(grouped);
  ASSERT_EQ(grouped->Groups().size(), 3u);
  EXPECT_EQ(grouped->Groups()[0].first, Open);
  EXPECT_EQ(grouped->Groups()[1].first, Faction);
  ASSERT_EQ(grouped->Find(Faction)->size(), 2u);
  EXPECT_EQ(grouped->Find(Faction)->at(0)->FactionId, 1);
  EXPECT_EQ(grouped->Find(Faction)->at(1)->FactionId, 2);
  EXPECT_EQ(grouped->FindFaction(9)->InstanceType, FactionGroup);
  EXPECT_FALSE(grouped->FindFaction(4));
  EXPECT_EQ(e.log().Count(engine::LogType::Error), 1);  // the null entry
}

TEST(FactionTables, EachFactionMapsToItsFirstGroupOrItself) {
  using enum ChannelInstanceType;
  struct Case {
    const char* name;
    FactionList answer;
    FactionGroupTable expected;
  } cases[] = {
      {"no group entries", {Entry(1, Faction), Entry(2, Faction)}, {{1, {1}}, {2, {2}}}},
      {"one group holding both", {Entry(1, Faction), Entry(2, Faction), Entry(10, FactionGroup, {2, 1})},
       {{1, {2, 1}}, {2, {2, 1}}}},
      {"the first matching group wins",
       {Entry(10, FactionGroup, {1, 5}), Entry(11, FactionGroup, {1, 2}), Entry(1, Faction), Entry(2, Faction)},
       {{1, {1, 5}}, {2, {1, 2}}}},
      {"a faction outside every group", {Entry(1, Faction), Entry(3, Faction), Entry(10, FactionGroup, {1, 2})},
       {{1, {1, 2}}, {3, {3}}}},
      {"no Faction entries", {Entry(10, FactionGroup, {1, 2}), Entry(4, Open)}, {}},
      {"Open entries take no part", {Entry(1, Faction), Entry(4, Open, {1, 4})}, {{1, {1}}}},
  };
  for (const Case& c : cases) {
    auto grouped = FactionTables::GroupByType(c.answer);
    ASSERT_TRUE(grouped) << c.name;
    EXPECT_EQ(FactionTables::BuildGroupTable(*grouped), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace varnhold
