// The quest data as the running client loads it at start-up, over the real client and the sandbox
// servers on loopback: the pack's quests, chains and controller graphs, the ferryman's offer for the
// local player, its next tip and its reward.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "client/client_scenes.h"
#include "client/console_view.h"
#include "client/loading_game.h"
#include "client/sample_pack_client.h"
#include "core/definitions/npc_definition_manager.h"
#include "engine/log.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "quests/controllergraph/quest_controller_node_graph.h"
#include "quests/graph/quest_node_graph.h"
#include "quests/highlights/quest_helpers.h"
#include "quests/loaders/quest_definition_managers.h"
#include "client/sample_pack_world.h"

namespace varnhold {
namespace {

constexpr const char* kQuestsDevice = "device-quests";

class QuestsEndToEnd : public SamplePackWorldTest {
 protected:
  QuestsEndToEnd() : SamplePackWorldTest(kQuestsDevice, "Wren") {}
};

TEST_F(QuestsEndToEnd, StartUpLoadsTheQuestsAndTheFerrymanOffersTheLantern) {
  ClientScenes::Start(e);
  ASSERT_TRUE(vhtest::RunFramesUntil(
      e,
      [&] {
        SamplePackClient::TapPlay(e, *view);
        return Has("map: entered");
      },
      30))
      << SamplePackClient::Seen(e, *view);

  auto* controllers = QuestControllerDefinitionManager::Instance();
  ASSERT_NE(controllers, nullptr);
  EXPECT_EQ(controllers->Progress, 1.0f);
  ASSERT_EQ(controllers->GuideQuestControllers.size(), 1u);
  auto ferryman = controllers->GetQuestController("ctrl.ferryman");
  ASSERT_NE(ferryman, nullptr);
  auto giver = NpcDefinitionManager::Instance()->GetNpcDefinition<QuestNpc>(1010);
  ASSERT_NE(giver, nullptr);
  EXPECT_EQ(giver->QuestController, ferryman);
  EXPECT_EQ(giver->PossibleQuestIds.front(), "quest.lantern");
  EXPECT_EQ(NpcDefinitionManager::Instance()->GetQuestNpcFromQuestId("quest.ferry_ledger"), giver);

  // The local player holds no quest yet: the ferryman offers the lantern, whose first tip is to talk to
  // him and whose reward is shown.
  PlayerEntity* local = PlayerManager::Instance()->LocalPlayerEntity();
  ASSERT_NE(local, nullptr);
  bool failing = true;
  auto offered = ferryman->GetQuestToStart(local, failing);
  ASSERT_NE(offered, nullptr);
  EXPECT_EQ(offered->Id(), "quest.lantern");
  EXPECT_FALSE(failing);
  auto tip = QuestHelpers::GetNextTip("quest.lantern", offered->RootNode()->InstanceGuid());
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->Tip, "Talk to Ferryman Aldous");
  EXPECT_EQ(QuestHelpers::GetQuestName("quest.lantern"), "The Ford Lantern");
  EXPECT_TRUE(QuestHelpers::IsQuestTrackable("quest.lantern"));
  auto rewards = QuestHelpers::GetRewardsForQuest(*offered);
  ASSERT_EQ(rewards.size(), 2u);
  EXPECT_EQ(rewards[0]->ItemId, 6);
  EXPECT_EQ(rewards[1]->ItemId, 140);

  // The console shows the giver's offer when the ferryman comes into view.
  EXPECT_TRUE(vhtest::RunFramesUntil(
      e, [&] { return Has("quest giver: npc \"Ferryman Aldous\" offers \"The Ford Lantern\""); }, 10))
      << SamplePackClient::Seen(e, *view);
  EXPECT_TRUE(Has("tip: Talk to Ferryman Aldous, reward: 5 x 6, 2 x 140"))
      << SamplePackClient::Seen(e, *view);

  // Nothing of the quest data was logged as an error on the way.
  for (const auto& entry : e.log().Entries()) {
    if (entry.type != engine::LogType::Error) continue;
    EXPECT_EQ(entry.message.find("uest"), std::string::npos) << entry.message;
  }
}

}  // namespace
}  // namespace varnhold
