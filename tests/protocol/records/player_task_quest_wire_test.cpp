/*
 * Pins the wire form of offered task quests and of those a player has taken. The two differ in
 * what they do with zeros: an offer writes its zero server ids and flag, while a player's quest
 * drops most of them but keeps the slot. They also store time differently, the offer as a scaled
 * value and the player's quest as seconds.
 */
#include "protocol/records/player_task_quest_wire.h"

#include <gtest/gtest.h>

#include "protocol/wire/wire_serializer.h"
#include "protocol/wire/wire_test_util.h"

namespace varnhold {
namespace {

TEST(TaskQuestWireTest, DefinitionExactBytes) {
  struct Case {
    const char* what;
    TaskQuestDefinition definition;
    const char* hex;
  };
  TaskQuestDefinition offered;
  offered.ServerId = 12;
  offered.TargetServerId = 300;
  offered.IsDaily = true;
  offered.GeneratedTime = DateTime(2000, 1, 1, DateTimeKind::Utc);
  const Case cases[] = {
      // Every member but the time is req, so even the zero offer writes them; the unset time is the
      // smallest date-time.
      {"default", TaskQuestDefinition{}, "08 00 10 00 18 00 22 04 08 01 10 0F"},
      {"offer", offered, "08 0C 10 AC 02 18 01 22 04 08 9A AB 01"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToHex(Serialize(c.definition)), c.hex) << c.what;
    const auto read = Deserialize<TaskQuestDefinition>(Hex(c.hex));
    EXPECT_EQ(read, c.definition) << c.what;
    // The time is compared on its own, so the test does not rely on operator== covering it.
    EXPECT_EQ(read.GeneratedTime, c.definition.GeneratedTime) << c.what;
  }
}

TEST(TaskQuestWireTest, PlayerTaskQuestExactBytes) {
  PlayerTaskQuest quest;
  quest.SlotType = PlayerTaskQuestSlotType::First;
  quest.ServerId = 12;
  quest.StartTime = DateTime(2026, 3, 5, 14, 20, 1, DateTimeKind::Utc);
  quest.IsDaily = true;
  quest.Progress = -1;
  // The first slot (0) still travels; the time in the Timestamp form; -1 as a ten-byte varint.
  const char* hex = "08 00 10 0C 22 06 08 91 A2 A6 CD 06 28 01 30 FF FF FF FF FF FF FF FF FF 01";
  // The target server is 0 and leaves no field 3. The time bytes hold 1,772,720,401 seconds since
  // 1970.
  EXPECT_EQ(ToHex(Serialize(quest)), hex);

  const auto read = Deserialize<PlayerTaskQuest>(Hex(hex));
  EXPECT_EQ(read.SlotType, PlayerTaskQuestSlotType::First);
  EXPECT_EQ(read.ServerId, 12);
  EXPECT_EQ(read.TargetServerId, 0);
  EXPECT_EQ(read.StartTime, quest.StartTime);
  EXPECT_TRUE(read.IsDaily);
  // Progress -1 marks a completed quest, even though the slot is still First.
  EXPECT_TRUE(read.AlreadyCompleted());
  // The daily quest began at 14:20:01 and counts as expired at the next midnight, less than ten
  // hours later.
  EXPECT_TRUE(read.HasExpired(DateTime(2026, 3, 6, 0, 0, 0, DateTimeKind::Utc)));

  PlayerTaskQuest completed;
  completed.SlotType = PlayerTaskQuestSlotType::CompletedFifteen;
  completed.StartTime = DateTime::UnixEpoch;
  // 40 hex is slot value 64. The epoch start writes an empty message, and the zero server id is
  // dropped.
  EXPECT_EQ(ToHex(Serialize(completed)), "08 40 22 00");
}

}  // namespace
}  // namespace varnhold
