/*
 * Checks the quest data types: how an older single enemy id moves into the list form, what makes
 * two quest nodes equal, and how concrete event parameters and task kinds are reached through a
 * base type. It also pins the log text of a player's quest and a few enum names and values.
 */
#include "shared/quests/quest_node_data.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "shared/quests/player_quest.h"
#include "shared/quests/task_quest_data.h"

namespace varnhold {
namespace {

TEST(EnemyQuantityQuestDataTest, OlderSingleIdIsFoldedIntoTheList) {
  struct Case {
    const char* what;
    std::int32_t enemyId;
    std::vector<std::int32_t> enemyIds;
    std::int32_t expectedId;
    std::vector<std::int32_t> expectedIds;
  };
  // AfterRead moves the id into the list and resets it to 0 just when the list is empty and the id
  // isn't 0. With 7 and {3, 4} both stay as they are, so a leftover id doesn't mean that it is in
  // the list.
  const Case cases[] = {
      {"single older id", 7, {}, 0, {7}},
      {"list wins over the older id", 7, {3, 4}, 7, {3, 4}},
      {"nothing to fold", 0, {}, 0, {}},
      {"list alone", 0, {5}, 0, {5}},
  };
  for (const auto& c : cases) {
    EnemyQuantityQuestData data;
    data.EnemyId = c.enemyId;
    data.EnemyIds = c.enemyIds;
    data.Quantity = 3;
    data.AfterRead();
    EXPECT_EQ(data.EnemyId, c.expectedId) << c.what;
    EXPECT_EQ(data.EnemyIds, c.expectedIds) << c.what;
    EXPECT_EQ(data.Quantity, 3) << c.what;
  }
}

TEST(QuestNodeDataTest, NodesAreKnownByIdAndType) {
  const Guid id = Guid::Parse("0f8fad5b-d9cb-469f-a165-70867728950e");
  RootQuestNodeData root;
  root.Id = id;
  root.Type = QuestNodeType::RootQuestNode;
  root.SaveStart = true;
  CompleteQuestNodeData complete;
  complete.Id = id;
  complete.Type = QuestNodeType::CompleteQuestNode;
  // Type is not set here, so the equality below also relies on the type that a new
  // RootQuestNodeData starts with. The differing Children and SaveStart don't count.
  RootQuestNodeData sameRoot;
  sameRoot.Id = id;
  sameRoot.Children = {Guid::NewGuid()};

  EXPECT_FALSE(static_cast<const QuestNodeData&>(root) == complete);
  EXPECT_TRUE(static_cast<const QuestNodeData&>(root) == sameRoot);
  EXPECT_EQ(root.GetHashCode(), sameRoot.GetHashCode());
  // Multiplication binds tighter than ^, so the id hash is scaled before 100 is mixed in. The
  // product is unsigned so that it may wrap; signed overflow would be undefined.
  EXPECT_EQ(complete.GetHashCode(),
            static_cast<std::int32_t>(static_cast<std::uint32_t>(id.GetHashCode()) * 397u ^ 100u));

  // The set stores plain QuestNodeData, so the derived parts are sliced off on insertion. root and
  // sameRoot then collapse into one element, which needs equal hashes as well as equality.
  std::unordered_set<QuestNodeData> nodes{root, complete, sameRoot};
  EXPECT_EQ(nodes.size(), 2u);
}

TEST(QuestNodeDataTest, WaitForEventKeepsTheConcreteParameters) {
  WaitForEventQuestNodeData node;
  node.QuestEvent = QuestEvent::ZoneEntered;
  auto zone = std::make_shared<ZoneEnteredWaitForEventNodeDataDefinition>();
  zone->ZoneName = "DeduzedTown";
  node.Data = zone;
  // The cast yields null if Data holds another kind of parameters, hence the ASSERT before the
  // pointer is read.
  const auto* read = dynamic_cast<const ZoneEnteredWaitForEventNodeDataDefinition*>(node.Data.get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->ZoneName, "DeduzedTown");
  EXPECT_EQ(EnumName(QuestEvent::AddToCollections), "AddToCollections");
  EXPECT_EQ(static_cast<int>(QuestNodeType::HasSpaceForBagItemQuestNode), 51);
}

TEST(PlayerQuestTest, TextFormForLogs) {
  PlayerQuest quest;
  quest.QuestId = "intro";
  quest.CurrentProgress = Guid::Parse("0f8fad5b-d9cb-469f-a165-70867728950e");
  quest.Complete = true;
  quest.StartDate = DateTime(2026, 3, 5, 14, 20, 1, DateTimeKind::Utc);
  // An unset finish date is not left out but printed as year 1.
  EXPECT_EQ(quest.ToString(),
            "QuestId: 'intro' Progress: '0f8fad5b-d9cb-469f-a165-70867728950e' Complete: 'True' Data: '' "
            "Start Date: '03/05/2026 14:20:01' Finish Date: '01/01/0001 00:00:00' "
            "Last Saved Progress: '00000000-0000-0000-0000-000000000000'");
}

TEST(TaskQuestDataTest, KindsShareTheDefinitionBlock) {
  FindItemsTaskQuestData find;
  find.Type = TaskQuestType::FindItems;
  find.ItemsToFind.push_back({11, 12, 3, "the old mill"});
  const TaskQuestData& base = find;
  EXPECT_EQ(base.Type, TaskQuestType::FindItems);
  EXPECT_EQ(base.NormalRewardChest, nullptr);
  EXPECT_EQ(EnumName(TaskQuestLevelRange::Prestige2), "Prestige2");
}

}  // namespace
}  // namespace varnhold
