/*
 * Checks quest records, above all the progress map, whose values are different classes behind one
 * base pointer. Each value is written as a subtype message under a high field number, and reading
 * picks the class from that number. Further cases cover an older single enemy id that is moved
 * into the list after reading, a subtype that is not known, and a message cut short.
 */
#include "protocol/records/player_quest_wire.h"

#include <gtest/gtest.h>

#include "protocol/wire/wire_serializer.h"
#include "protocol/wire/wire_test_util.h"

namespace varnhold {
namespace {

const Guid kNode = Guid::FromHalves(1, 2);
// Includes the tag and length of field 1, so it can be used directly as the key of a map entry.
constexpr const char* kNodeHex = "0A 12 09 01 00 00 00 00 00 00 00 11 02 00 00 00 00 00 00 00";

TEST(PlayerQuestWireTest, ProgressMapEntryExactBytes) {
  QuestData data;
  data.NodeProgressData[kNode] = std::make_shared<WaitForEventProgress>();

  // Entry: the node id, then the value as the family's subtype body at 100100 (its req flag written).
  const auto expected = Hex("0A 1C " + std::string(kNodeHex) + " 12 06 A2 F0 30 02 08 00");
  // The entry is 1C = 28 bytes: 20 for the key and 8 for the value. A2 F0 30 is 34 + 112 * 128 +
  // 48 * 16384 = 800802, which is 100100 * 8 + 2.
  EXPECT_EQ(ToHex(Serialize(data)), ToHex(expected));

  const auto read = Deserialize<QuestData>(expected);
  ASSERT_EQ(read.NodeProgressData.size(), 1u);
  // The map holds base pointers, so the cast shows which class the reader built.
  const auto* progress = dynamic_cast<const WaitForEventProgress*>(read.NodeProgressData.at(kNode).get());
  ASSERT_NE(progress, nullptr);
  EXPECT_FALSE(progress->EventReceived);
}

TEST(PlayerQuestWireTest, QuestRoundTripKeepsEveryProgressKind) {
  PlayerQuest quest;
  quest.QuestId = "intro";
  quest.CurrentProgress = Guid::FromHalves(3, 4);
  quest.StartDate = DateTime(2026, 3, 5, 14, 20, 0, DateTimeKind::Utc);
  quest.Data = std::make_shared<QuestData>();
  auto kills = std::make_shared<KillEnemiesQuestProgress>();
  auto wolves = std::make_shared<EnemyQuantityQuestData>();
  wolves->EnemyIds = {11, 12};
  wolves->Quantity = 4;
  kills->KilledEnemiesProgress.push_back(wolves);
  auto collect = std::make_shared<CollectStaticObjectsQuestProgress>();
  auto herbs = std::make_shared<StaticObjectQuantityQuestData>();
  herbs->StaticObjectId = 70;
  herbs->Quantity = 2;
  // Progress differs from quantity, so swapped fields would be noticed.
  herbs->Progress = 1;
  collect->CollectedObjectsProgress.push_back(herbs);
  auto waited = std::make_shared<WaitForEventProgress>();
  waited->EventReceived = true;
  // One entry for each of three classes, under different keys, so a value attached to the wrong
  // node fails its cast below.
  quest.Data->NodeProgressData[Guid::FromHalves(10, 0)] = kills;
  quest.Data->NodeProgressData[Guid::FromHalves(11, 0)] = collect;
  quest.Data->NodeProgressData[Guid::FromHalves(12, 0)] = waited;

  const auto bytes = Serialize(quest);
  const auto read = Deserialize<PlayerQuest>(bytes);
  EXPECT_EQ(read.QuestId, "intro");
  EXPECT_EQ(read.CurrentProgress, quest.CurrentProgress);
  EXPECT_FALSE(read.Complete);
  EXPECT_EQ(read.StartDate, quest.StartDate);
  // The finish date was never set and must come back as the smallest date-time.
  EXPECT_EQ(read.FinishDate, DateTime::MinValue);
  ASSERT_NE(read.Data, nullptr);
  ASSERT_EQ(read.Data->NodeProgressData.size(), 3u);

  const auto* readKills = dynamic_cast<const KillEnemiesQuestProgress*>(
      read.Data->NodeProgressData.at(Guid::FromHalves(10, 0)).get());
  ASSERT_NE(readKills, nullptr);
  ASSERT_EQ(readKills->KilledEnemiesProgress.size(), 1u);
  EXPECT_EQ(readKills->KilledEnemiesProgress[0]->EnemyIds, (std::vector<std::int32_t>{11, 12}));
  EXPECT_EQ(readKills->KilledEnemiesProgress[0]->Quantity, 4);
  const auto* readCollect = dynamic_cast<const CollectStaticObjectsQuestProgress*>(
      read.Data->NodeProgressData.at(Guid::FromHalves(11, 0)).get());
  ASSERT_NE(readCollect, nullptr);
  EXPECT_EQ(readCollect->CollectedObjectsProgress[0]->StaticObjectId, 70);
  EXPECT_EQ(readCollect->CollectedObjectsProgress[0]->Progress, 1);
  const auto* readWait = dynamic_cast<const WaitForEventProgress*>(
      read.Data->NodeProgressData.at(Guid::FromHalves(12, 0)).get());
  ASSERT_NE(readWait, nullptr);
  EXPECT_TRUE(readWait->EventReceived);
  // Equal bytes also require that the map entries are written in the same order again.
  EXPECT_EQ(Serialize(read), bytes);
}

TEST(PlayerQuestWireTest, OlderSingleEnemyIdIsConvertedAfterReading) {
  struct Case {
    const char* what;
    const char* hex;
    std::int32_t enemyId;
    std::vector<std::int32_t> enemyIds;
  };
  // The older id is field 1 and the list is field 3. With an empty list, id 7 becomes {7} and the
  // id is reset to 0; with a filled list both stay as read. The list may come as single values (18
  // 03 18 04) or packed (1A 02 03 04). Without an id the list stays empty and does not become {0}.
  const Case cases[] = {
      {"single older id", "08 07 10 03", 0, {7}},
      {"list kept as read", "08 07 10 03 18 03 18 04", 7, {3, 4}},
      {"packed list", "08 07 10 03 1A 02 03 04", 7, {3, 4}},
      {"no id at all", "10 03", 0, {}},
  };
  for (const auto& c : cases) {
    const auto read = Deserialize<EnemyQuantityQuestData>(Hex(c.hex));
    // The case name is printed on failure, since all rows share these lines.
    EXPECT_EQ(read.EnemyId, c.enemyId) << c.what;
    EXPECT_EQ(read.EnemyIds, c.enemyIds) << c.what;
    EXPECT_EQ(read.Quantity, 3) << c.what;
  }

  // Inside quest progress the conversion applies as well.
  const auto progress = Deserialize<std::shared_ptr<NodeProgressData>>(Hex("82 EA 30 06 0A 04 08 07 10 03"));
  const auto* kills = dynamic_cast<const KillEnemiesQuestProgress*>(progress.get());
  ASSERT_NE(kills, nullptr);
  ASSERT_EQ(kills->KilledEnemiesProgress.size(), 1u);
  EXPECT_EQ(kills->KilledEnemiesProgress[0]->EnemyIds, std::vector<std::int32_t>{7});
  EXPECT_EQ(kills->KilledEnemiesProgress[0]->EnemyId, 0);
}

TEST(PlayerQuestWireTest, UnknownProgressKindIsSkipped) {
  // A progress value of a kind this client does not know (subtype 100300) reads as the bare base.
  const auto progress = Deserialize<std::shared_ptr<NodeProgressData>>(Hex("E2 F8 30 02 08 01"));
  // The subtype's length lets the reader step over a body it cannot interpret, and the read still
  // succeeds.
  EXPECT_EQ(dynamic_cast<const KillEnemiesQuestProgress*>(progress.get()), nullptr);
  EXPECT_EQ(dynamic_cast<const WaitForEventProgress*>(progress.get()), nullptr);
}

TEST(PlayerQuestWireTest, TruncatedInputFails) {
  // The same entry as in the exact-bytes test without its last byte, so each enclosing length now
  // promises one byte more than there is.
  const auto bytes = Hex("0A 1C " + std::string(kNodeHex) + " 12 06 A2 F0 30 02 08");
  const auto result = TryDeserialize<QuestData>(bytes);
  // A failed read gives no partial value, and it does give an error text.
  EXPECT_FALSE(result.Value.has_value());
  EXPECT_FALSE(result.Error.empty());
}

}  // namespace
}  // namespace varnhold
