// A task giver in the test world: its button walks the player over and asks for its boards, the answer
// opens the task screen with its data or has the open screen redraw, and its icon follows the local
// player's task events.
#include "quests/npcs/npc_task_quest_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "entities/npcs/npc_services.h"
#include "entities/playable_world.h"
#include "quests/npcs/quest_giver_bodies.h"
#include "quests/npcs/task_giver_body.h"
#include "shared/packets/client/task_quest_packets.h"
#include "shared/packets/server/task_quest_packets.h"

namespace varnhold {
namespace {

// Counts the icon upkeep's calls.
class CountingTaskIcon : public IEntityQuestMarker {
 public:
  // Markers play no part in these tests; only the icon calls count.
  void InitializeMarkers(std::shared_ptr<MapEntityDefinition>, std::function<void()>) override {}
  void UpdateTaskMasterIcon() override { ++updates; }
  int updates = 0;
};

constexpr const char* kIconGiverBody = "IconTaskGiverBody";
constexpr std::int32_t kGiver = 1200, kOtherGiver = 1201;
constexpr TilePosition kGiverTile{20, 5}, kOtherTile{22, 5};

// Makes a new offer on each call, so a test can build a second one with the same numbers and
// compare it by value with the one received.
std::shared_ptr<TaskQuestDefinition> TaskOffer(std::int32_t task, std::int32_t target, bool daily) {
  auto offer = std::make_shared<TaskQuestDefinition>();
  offer->ServerId = task;
  offer->TargetServerId = target;
  offer->IsDaily = daily;
  return offer;
}

class NpcTaskQuestControllerTest : public PlayableWorld {
 protected:
  // The body, definitions and placements are in place before the sign-in, and the givers spawn
  // after it. They therefore find a local player who is ready, which the icon counts below start
  // from.
  void SetUp() override {
    QuestGiverBodies::Register(world.Engine().assets());
    // The over-head view joins after the controller, as the client's composition adds it.
    world.Engine().assets().RegisterPrefab(kIconGiverBody, [](engine::Scene& scene, engine::Transform* parent)
                                                               -> engine::SceneObject& {
      engine::SceneObject& body = TaskGiverBody::Make(scene, parent);
      scene.CreateObject("QuestIcon", &body.transform()).AddComponent<CountingTaskIcon>();
      return body;
    });
    for (std::int32_t id : {kGiver, kOtherGiver}) {
      auto giver = Definitions::Make<TaskQuestNpc>(id, kIconGiverBody, 2);
      giver->NpcData().Name = "Task Master";
      npcList.push_back(giver);
    }
    placed->Place(kMap, EntityType::Npc, kGiver, kGiverTile);
    placed->Place(kMap, EntityType::Npc, kOtherGiver, kOtherTile);
    SignIn();
    giverId = SpawnNpc(kGiver, kGiverTile, 100);
    otherId = SpawnNpc(kOtherGiver, kOtherTile, 100);
    world.Pump();
    // A fatal failure in SetUp keeps the test itself from running. ControllerOf and IconOf
    // dereference what ActionsOf returns without a check of their own.
    ASSERT_NE(ActionsOf(giverId), nullptr);
  }
  NpcTaskQuestController* ControllerOf(const Guid& npc) {
    return ActionsOf(npc)->object().GetComponent<NpcTaskQuestController>();
  }
  CountingTaskIcon* IconOf(const Guid& npc) {
    return ActionsOf(npc)->object().GetComponentInChildren<CountingTaskIcon>(true);
  }
  // Plays the server's part and needs no request before it, so a test can send boards for either
  // giver at any time. The pump lets the client handle them before the call returns.
  void Answer(const Guid& npc, std::vector<std::shared_ptr<TaskQuestDefinition>> normal,
              std::vector<std::shared_ptr<TaskQuestDefinition>> daily) {
    auto boards = std::make_shared<ServerNpcTaskQuestInventoryPacket>();
    boards->ServerInstanceId = npc;
    boards->NormalTaskQuests = std::move(normal);
    boards->DailyTaskQuests = std::move(daily);
    world.Server().Send(boards);
    world.Pump();
  }

  Guid giverId, otherId;
};

TEST_F(NpcTaskQuestControllerTest, TheButtonWalksOverAsksAndTheAnswerOpensTheScreenWithItsData) {
  // Added ahead of the press, so the window exists by the time the answer wants to open it.
  ScreenView& screen = AddScreen(ScreenKeys::NpcTaskQuestWindow);
  // The giver stands 2 half tiles away beyond the default reach of 4.
  ASSERT_TRUE(PressOn(kGiverTile, ActionTypes::OpenTaskQuests, 4));
  // The request goes out only after the walk, so the world has to run on until it appears.
  ASSERT_TRUE(world.PumpUntil([&] { return !SentOf<ClientOpenNpcTaskQuestPacket>().empty(); }));
  const auto asked = SentOf<ClientOpenNpcTaskQuestPacket>();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0]->NpcGuid, giverId);
  // The whole way over is one move message.
  EXPECT_EQ(SentOf<ClientMoveEntityPacket>().size(), 1u);
  // Asking alone opens nothing; the window waits for the server's boards.
  EXPECT_FALSE(screen.IsShown());

  Answer(giverId, {TaskOffer(600, 4001, false), TaskOffer(602, 4003, false)}, {TaskOffer(601, 110, true)});
  ASSERT_TRUE(screen.IsShown());
  // The screen keeps its data under a general type. The cast gives null for any other kind, and
  // the check below stops the test before it is dereferenced.
  auto data = std::dynamic_pointer_cast<NpcTaskQuestControllerScreenData>(screen.LastScreenData());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->Controller.get(), ControllerOf(giverId));
  EXPECT_EQ(data->NpcGuid, giverId);
  ASSERT_EQ(data->NormalTaskQuests.size(), 2u);
  // The packet holds pointers but the screen data holds the offers themselves, so they are
  // compared by value. Looking at the second entry also shows that the order of the board is kept.
  EXPECT_EQ(data->NormalTaskQuests[1], *TaskOffer(602, 4003, false));
  ASSERT_EQ(data->DailyTaskQuests.size(), 1u);
  EXPECT_TRUE(data->DailyTaskQuests[0].IsDaily);
}

TEST_F(NpcTaskQuestControllerTest, AnswersWhileTheScreenIsOpenRefreshItWithTheAnsweringGiversId) {
  AddScreen(ScreenKeys::NpcTaskQuestWindow);
  std::vector<std::shared_ptr<NpcTaskQuestInventoryRefreshedEventData>> refreshes;
  // Subscribed before the first answer, otherwise the check that opening the screen sends no
  // refresh would prove nothing.
  local->EventInstanceObserver()->Subscribe(EventType::NpcTaskQuestInventoryRefreshed,
                                            [&](const std::shared_ptr<IEventData>& d) {
                                              // A failed cast is stored as null, so the count
                                              // covers each event of this type whatever data it
                                              // carries.
                                              refreshes.push_back(
                                                  std::dynamic_pointer_cast<NpcTaskQuestInventoryRefreshedEventData>(d));
                                            });
  Answer(giverId, {TaskOffer(600, 4001, false)}, {});
  ASSERT_TRUE(MenuManager::Instance()->IsScreenOpen(ScreenKeys::NpcTaskQuestWindow));
  EXPECT_TRUE(refreshes.empty());

  Answer(giverId, {}, {TaskOffer(601, 110, true)});
  // The window was opened by the first giver, yet an answer from the second one is passed on too.
  // A listener has to tell them apart by NpcGuid.
  Answer(otherId, {TaskOffer(603, 605, false)}, {});
  EXPECT_EQ(MenuManager::Instance()->StackSize(), 1u);  // refreshed, never opened twice
  ASSERT_EQ(refreshes.size(), 2u);
  ASSERT_NE(refreshes[0], nullptr);
  EXPECT_EQ(refreshes[0]->NpcGuid, giverId);
  // Offer 600 from the first answer is not carried over: a refresh holds the lists of its own
  // answer and does not merge them with earlier ones.
  EXPECT_TRUE(refreshes[0]->NormalTaskQuests.empty());
  ASSERT_EQ(refreshes[0]->DailyTaskQuests.size(), 1u);
  EXPECT_EQ(refreshes[1]->NpcGuid, otherId);
  ASSERT_EQ(refreshes[1]->NormalTaskQuests.size(), 1u);
  EXPECT_EQ(refreshes[1]->NormalTaskQuests[0].ServerId, 603);
}

TEST_F(NpcTaskQuestControllerTest, TheIconsFollowAcceptedAndUpdatedTasksWhileTheGiversAreBound) {
  CountingTaskIcon* icon = IconOf(giverId);
  CountingTaskIcon* other = IconOf(otherId);
  ASSERT_NE(icon, nullptr);
  ASSERT_NE(other, nullptr);
  // Makes sure that the component counted here is the one the controller updates.
  EXPECT_EQ(ControllerOf(giverId)->TaskMasterIcon(), icon);
  // Bound after the local player was ready: updated at once.
  EXPECT_EQ(icon->updates, 1);
  EXPECT_EQ(other->updates, 1);
  auto accepted = std::make_shared<PlayerTaskQuestAcceptedData>();
  EntityEventSystem::SendEvent(EventType::PlayerTaskQuestAccepted, local, accepted);
  EntityEventSystem::SendEvent(EventType::PlayerTaskQuestsUpdated, local);
  EntityEventSystem::SendEvent(EventType::QuestsModified, local);  // not the icon's
  world.Pump();
  // One update from the binding and one each for the accepted and the updated event make 3. A
  // reaction to QuestsModified would make it 4.
  EXPECT_EQ(icon->updates, 3);
  EXPECT_EQ(other->updates, 3);

  // A giver that left the world hears nothing more.
  auto gone = std::make_shared<ServerDestroyEntityPacket>();
  gone->ServerInstanceId = otherId;
  world.Server().Send(gone);
  // Gives the giver's removal time to finish before the next event is sent.
  world.Pump(200);
  EntityEventSystem::SendEvent(EventType::PlayerTaskQuestsUpdated, local);
  world.Pump();
  // The one event after the removal takes the remaining giver from 3 to 4, while the count of the
  // one that left stays at 3.
  EXPECT_EQ(icon->updates, 4);
  EXPECT_EQ(other->updates, 3);
}

// Givers bound before the local player is ready wait on the player manager's hook: one updates its icon
// when the player comes, one that left the world before is not called back.
class NpcTaskQuestEarlyGiverTest : public PlayableWorld {};

TEST_F(NpcTaskQuestEarlyGiverTest, AGiverBoundBeforeTheLocalPlayerWaitsForItAndALeftOneIsNotCalledBack) {
  // This fixture has no SetUp of its own, so the body with the counting icon is registered here.
  world.Engine().assets().RegisterPrefab(kIconGiverBody, [](engine::Scene& scene, engine::Transform* parent)
                                                             -> engine::SceneObject& {
    engine::SceneObject& body = TaskGiverBody::Make(scene, parent);
    scene.CreateObject("QuestIcon", &body.transform()).AddComponent<CountingTaskIcon>();
    return body;
  });
  for (std::int32_t id : {kGiver, kOtherGiver}) npcList.push_back(Definitions::Make<TaskQuestNpc>(id, kIconGiverBody, 2));
  placed->Place(kMap, EntityType::Npc, kGiver, kGiverTile);
  placed->Place(kMap, EntityType::Npc, kOtherGiver, kOtherTile);
  // The sign-in is done step by step instead of through SignIn. Definitions, pools and NPCs are
  // made ready, but the players' EnablePending is held back, which leaves the givers in view
  // without a local player.
  Definitions::SetNpcs(*npcDefinitions, npcList);
  Definitions::SetStatics(*staticDefinitions, staticList);
  world.Server().Send(vhtest::ScriptedServer::PlayerSpawn(world.LocalPlayerId(), kStart, kMap));
  ASSERT_TRUE(world.Run(playerPool->LoadPool()));
  ASSERT_TRUE(world.Run(npcPool->LoadPool(kMap, 0, false, kStart)));
  ASSERT_TRUE(world.Run(npcs->EnablePending(false)));
  const Guid waiting = SpawnNpc(kGiver, kGiverTile, 100);
  const Guid leaving = SpawnNpc(kOtherGiver, kOtherTile, 100);
  world.Pump(3);
  ASSERT_NE(ActionsOf(waiting), nullptr);
  ASSERT_NE(ActionsOf(leaving), nullptr);
  // The condition the test depends on. With a ready player the givers would update as they are
  // bound, and nothing would be left waiting.
  ASSERT_FALSE(players->LocalPlayerIsReady());
  CountingTaskIcon* icon = ActionsOf(waiting)->object().GetComponentInChildren<CountingTaskIcon>(true);
  // Fetched while the giver is still in view, because ActionsOf is the way to its body.
  CountingTaskIcon* left = ActionsOf(leaving)->object().GetComponentInChildren<CountingTaskIcon>(true);
  EXPECT_EQ(icon->updates, 0);  // as the scene left it
  auto gone = std::make_shared<ServerDestroyEntityPacket>();
  gone->ServerInstanceId = leaving;
  // Has to leave before the player is enabled, since the point is a giver that goes while it is
  // still waiting.
  world.Server().Send(gone);
  world.Pump(200);

  // The step held back above. It makes the local player ready, and that calls the waiting giver.
  ASSERT_TRUE(world.Run(players->EnablePending(false)));
  world.Pump();
  ASSERT_TRUE(players->LocalPlayerIsReady());
  EXPECT_EQ(icon->updates, 1);
  EXPECT_EQ(left->updates, 0);
  EntityEventSystem::SendEvent(EventType::PlayerTaskQuestsUpdated, players->LocalPlayerEntity());
  world.Pump();
  // One update when the player came and one for this event. The second shows that a giver that had
  // to wait also follows the player's task events from then on.
  EXPECT_EQ(icon->updates, 2);
  EXPECT_EQ(left->updates, 0);
}

}  // namespace
}  // namespace varnhold
