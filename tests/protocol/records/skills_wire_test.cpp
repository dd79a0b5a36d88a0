/*
 * Checks the wire form of skills, stats and character actions, which share one pattern: a type in
 * field 1 that is written even at zero, then a value or target that is left out when empty. Exact
 * bytes come first, then round trips with extreme values, then input that ends too early.
 */
#include "protocol/records/skills_wire.h"

#include <gtest/gtest.h>

#include <vector>

#include "protocol/records/character_action_wire.h"
#include "protocol/records/stats_wire.h"
#include "protocol/wire/wire_serializer.h"

namespace varnhold {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(SkillRecordsWireTest, ExactBytes) {
  // Strength is 60 (3C) and the experience is 70 (46).
  EXPECT_EQ(Serialize(Skill(SkillType::Strength, 70)), (Bytes{0x08, 0x3C, 0x10, 0x46}));
  // The skill type is written even when None; zero experience is left out.
  EXPECT_EQ(Serialize(Skill()), (Bytes{0x08, 0x00}));
  // A negative int16 takes the ten-byte varint of its 32-bit value.
  EXPECT_EQ(Serialize(Stat{StatType::Attack, -1}),
            (Bytes{0x08, 0x64, 0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}));
  EXPECT_EQ(Serialize(Stat{}), (Bytes{0x08, 0x00}));

  PlayerSkills skills;
  // An empty list writes nothing at all, unlike a list holding an empty skill.
  EXPECT_TRUE(Serialize(skills).empty());
  skills.Skills = {Skill(SkillType::Riding, 1), Skill(SkillType::None, 0)};
  // E8 02 is 104 + 2 * 128 = 360, the value of Riding. The empty second skill keeps its place as
  // 0A 02 08 00.
  EXPECT_EQ(Serialize(skills), (Bytes{0x0A, 0x05, 0x08, 0xE8, 0x02, 0x10, 0x01, 0x0A, 0x02, 0x08, 0x00}));
}

TEST(SkillRecordsWireTest, CharacterActionTargetOnlyWhenSet) {
  // No target is set, so field 2 is missing; an empty id is not sent in its place.
  EXPECT_EQ(Serialize(CharacterAction{}), (Bytes{0x08, 0x00}));
  CharacterAction action{CharacterState::Combat, Guid::Parse("00112233-4455-6677-8899-aabbccddeeff")};
  EXPECT_EQ(Serialize(action), (Bytes{0x08, 0x03, 0x12, 0x12, 0x09, 0x33, 0x22, 0x11, 0x00, 0x55, 0x44,
                                      0x77, 0x66, 0x11, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}));
  EXPECT_EQ(Deserialize<CharacterAction>(Serialize(action)), action);
}

TEST(SkillRecordsWireTest, RoundTrips) {
  PlayerSkills skills;
  // The largest 64-bit value and a negative one show that experience is neither narrowed nor
  // clamped on the way.
  skills.Skills = {Skill(SkillType::Geology, 9999990), Skill(SkillType::Riding, INT64_MAX),
                   Skill(SkillType::Cooking, -5)};
  const auto back = Deserialize<PlayerSkills>(Serialize(skills));
  ASSERT_EQ(back.Skills.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back.Skills[i].SkillType, skills.Skills[i].SkillType);
    EXPECT_EQ(back.Skills[i].TotalXp, skills.Skills[i].TotalXp);
  }
  // The lowest 16-bit value, which has to survive being widened for the wire and narrowed again.
  const Stat stat{StatType::RidingSpeedPercent, -32768};
  EXPECT_EQ(Deserialize<Stat>(Serialize(stat)), stat);
  // An unknown field is skipped.
  EXPECT_EQ(Deserialize<Skill>(Bytes{0x08, 0x3C, 0x18, 0x05, 0x10, 0x02}).TotalXp, 2);
}

TEST(SkillRecordsWireTest, TruncatedInputIsAFormatError) {
  // The tag for experience is there, but its value is not.
  EXPECT_FALSE(TryDeserialize<Skill>(Bytes{0x08, 0x3C, 0x10}));
  // 12 12 announces an 18-byte target and two bytes follow.
  EXPECT_FALSE(TryDeserialize<CharacterAction>(Bytes{0x12, 0x12, 0x09, 0x01}));
}

}  // namespace
}  // namespace varnhold
