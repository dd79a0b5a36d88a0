// Task quests over the real client and the sandbox servers on loopback: the sample Task Master's board
// opens the task screen with its data, a kill task taken from it is tracked, kills of its wolves count,
// and handing it in puts the reward chest into the bag.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "task_quest_world.h"
#include "client/fight_player.h"
#include "core/events/event_data.h"
#include "core/services/inetwork_manager.h"
#include "entities/characters/npc_entity.h"
#include "entities/npcs/npc_manager.h"
#include "inventory/bag_inventory_controller.h"
#include "quests/npcs/npc_task_quest_controller.h"
#include "quests/task_quests/player_task_quest_controller.h"
#include "quests/tracking/quest_manager.h"
#include "sandbox/sandbox_maps.h"
#include "sandbox/sandbox_tasks.h"
#include "shared/packets/client/task_quest_packets.h"
#include "ui/framework/menu_manager.h"

namespace varnhold {
namespace {

// Follows one kill task below the level of the widgets: a bare ScreenView in a scene of the
// window's name catches the data the controller sends, and the test acts through packets and
// controllers instead of taps. The caught offer goes back in the accept packet, three wolves fill
// the progress, and a second opening is seen as a refresh event. The hand-in is then checked in
// the client, in the packets the server received and in the stored account.
constexpr std::int32_t kTaskWolf = 1001;
constexpr std::int32_t kCullTheFen = 600;
constexpr std::int32_t kWolvesOfTheFen = 4001;
constexpr std::int32_t kTaskRewardChest = 606;
const Guid kTaskMaster = Guid::Parse("11111111-2222-4333-8444-555555555600");

// Builds the enemy that KillWolfAt spawns once it is defined under kTaskWolf, which must equal the
// fixture's wolf id. The name has to stay Marsh Wolf, because a kill is recognised by that text in
// the client's lines.
WorldNpcDefinition TaskWolfDefinition() {
  WorldNpcDefinition wolf;
  wolf.Npc.Name = "Marsh Wolf";
  wolf.Npc.Type = NpcTypes::Enemy;
  wolf.Npc.AllowRandomWalk = false;
  // Enemy has no value until this call, so it must come before the stats and experience are
  // written through it.
  wolf.Enemy.emplace();
  wolf.Enemy->Stats.Stats = {StatValue(StatType::Attack, 1), StatValue(StatType::Accuracy, 1),
                             StatValue(StatType::Health, 5)};
  wolf.Enemy->ExperienceBase = 10;
  return wolf;
}

class TaskQuestsEndToEnd : public TaskQuestWorldTest {
 protected:
  TaskQuestsEndToEnd() : TaskQuestWorldTest("device-task-quests", "Tamsin") {}

};

TEST_F(TaskQuestsEndToEnd, AKillTaskFromTheTaskMastersBoardIsTrackedCountedAndHandedInForItsChest) {
  // Set before the board is asked for: the time decides which offers it holds, and this offset has
  // the wolf task there both at the start and 20 minutes on.
  Game().SetClockOffset(OffsetWithWolfTask());
  Game().DefineNpc(kTaskWolf, TaskWolfDefinition());
  FightSettings fights;
  fights.StrikeInterval = TimeSpan::FromMilliseconds(200);
  fights.NpcDamageScale = 0;
  Game().SetFightSettings(fights);
  EnterWorld(nullptr, [&] { return Tasks() != nullptr; });
  // The task screen's view is not in the client yet: a scene of that name stands in and receives the data.
  ScreenView& screen = e.CreateScene(ScreenKeys::NpcTaskQuestWindow)
                           .CreateObject(ScreenKeys::NpcTaskQuestWindow)
                           .AddComponent<ScreenView>();

  NpcTaskQuestController* giver = nullptr;
  ASSERT_TRUE(Run([&] {
    NpcEntity* master = NpcManager::Instance()->GetNpc(kTaskMaster);
    giver = master && master->Body() ? master->Body()->GetComponent<NpcTaskQuestController>() : nullptr;
    return giver != nullptr;
  }, 20)) << Seen();
  giver->OpenTaskQuestInventory();
  ASSERT_TRUE(Run([&] { return screen.IsShown(); }, 30)) << ServerLines();
  auto data = std::dynamic_pointer_cast<NpcTaskQuestControllerScreenData>(screen.LastScreenData());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->NpcGuid, kTaskMaster);
  EXPECT_EQ(data->Controller.get(), giver);
  EXPECT_EQ(data->NormalTaskQuests.size(), SandboxTaskBoards::kNormalOffers);
  EXPECT_EQ(data->DailyTaskQuests.size(), SandboxTaskBoards::kDailyOffers);
  const auto offer = std::find_if(data->NormalTaskQuests.begin(), data->NormalTaskQuests.end(),
                                  [](const TaskQuestDefinition& d) {
                                    return d.ServerId == kCullTheFen && d.TargetServerId == kWolvesOfTheFen;
                                  });
  ASSERT_NE(offer, data->NormalTaskQuests.end());

  // Taken as the offer screen takes it.
  auto accept = std::make_shared<ClientNpcAcceptTaskQuestPacket>();
  // The offer is an iterator into the list held by data, so data must stay alive and its list
  // unchanged up to this copy.
  accept->TaskQuestDefinition = *offer;
  accept->NpcGuid = kTaskMaster;
  INetworkManager::Send(accept);
  ASSERT_TRUE(Run([&] { return HeldFirst().has_value(); }, 10)) << ServerLines();
  EXPECT_EQ(HeldFirst()->ServerId, kCullTheFen);
  EXPECT_EQ(QuestManager::Instance()->TrackedTaskQuestSlot(), PlayerTaskQuestSlotType::First);
  // One held task leaves no slot open, so this player has just one to fill.
  EXPECT_FALSE(Tasks()->HasOpenSlot());
  EXPECT_FALSE(Tasks()->IsTaskComplete(PlayerTaskQuestSlotType::First));
  // Not yet done: handing in sends nothing.
  Tasks()->CompleteTaskQuest(PlayerTaskQuestSlotType::First, kTaskMaster);

  const SandboxMaps maps = SandboxMaps::Load(SamplePackClient::Pack());
  const SandboxMaps::Map* map = maps.Find(0);
  std::vector<TilePosition> tiles;
  for (TilePosition t : {TilePosition{9, 2}, TilePosition{4, 7}, TilePosition{9, 3}, TilePosition{8, 5}})
    if (map && map->IsWalkable(t)) tiles.push_back(t);
  // Guards the modulo below: with no map or no walkable tile the list is empty and the index would
  // divide by zero.
  ASSERT_FALSE(tiles.empty());
  // The index wraps round the tiles that passed the check: two tiles give entries 1, 0, 1. Three
  // counted kills are what the task needs to be complete.
  for (int kill = 1; kill <= 3; ++kill) {
    ASSERT_TRUE(KillWolfAt(tiles[kill % tiles.size()])) << ServerLines();
    ASSERT_TRUE(Run([&] { return HeldFirst() && HeldFirst()->Progress >= kill; }, 10)) << ServerLines();
  }
  EXPECT_TRUE(Tasks()->IsTaskComplete(PlayerTaskQuestSlotType::First));
  EXPECT_TRUE(Tasks()->HasCompletableTask());

  // Back at the Task Master, whose screen is still open: his board refreshes it.
  std::vector<Guid> refreshedFor;
  // Subscribed before the board is asked for again, so that the refresh cannot go by unseen.
  Local()->EventInstanceObserver()->Subscribe(
      EventType::NpcTaskQuestInventoryRefreshed, [&](const std::shared_ptr<IEventData>& d) {
        // Data of another type makes the cast null and is not recorded.
        if (auto* refreshed = dynamic_cast<NpcTaskQuestInventoryRefreshedEventData*>(d.get()))
          refreshedFor.push_back(refreshed->NpcGuid);
      });
  giver->OpenTaskQuestInventory();
  ASSERT_TRUE(Run([&] { return !refreshedFor.empty(); }, 30)) << ServerLines();
  EXPECT_EQ(refreshedFor, std::vector<Guid>{kTaskMaster});
  // The second answer refreshed the open screen and did not stack another one on it.
  EXPECT_EQ(MenuManager::Instance()->StackSize(), 1u);

  Tasks()->CompleteTaskQuest(PlayerTaskQuestSlotType::First, kTaskMaster);
  auto* bag = Local()->GetController<BagInventoryController>();
  ASSERT_TRUE(Run([&] { return !HeldFirst() && bag->GetAllItemsOfId(kTaskRewardChest) != nullptr; }, 20))
      << ServerLines();
  EXPECT_EQ(QuestManager::Instance()->TrackedTaskQuestSlot(), PlayerTaskQuestSlotType::None);
  EXPECT_TRUE(Tasks()->HasOpenSlot());
  // The first hand-in, sent before the kills, never left the client.
  const auto received = Game().Received();
  // CompleteTaskQuest was called twice, so a count of 2 would mean the early call had been sent.
  EXPECT_EQ(std::count_if(received.begin(), received.end(),
                          [](const GameServerRecord& r) { return r.Type == ClientPacketType::ClientCompleteTaskQuestPacket; }),
            1);
  // The stored account may change later than the client does, so it is read afresh on each frame,
  // and both conditions are judged on the same snapshot.
  ASSERT_TRUE(Run([&] {
    const SandboxAccount stored = Account();
    return stored.TaskQuests.empty() &&
           std::any_of(stored.Bag.begin(), stored.Bag.end(),
                       [](const InventorySlot& s) { return s.ItemId == kTaskRewardChest; });
  }, 10));
}

}  // namespace
}  // namespace varnhold
