// The sandbox game server's task boards against a bare transport client: boards per giver and period,
// accepting within the slot limit, counting per kind, handing in with the chest into the bag, abandoning,
// and an expired daily task.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bare_game_client.h"
#include "core/definitions/item.h"
#include "core/definitions/task_quests.h"
#include "sandbox/game_server.h"
#include "sandbox/sandbox_tasks.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/client/task_quest_packets.h"
#include "shared/packets/include_packet_types.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/server/info_packets.h"
#include "shared/packets/server/task_quest_packets.h"
#include "shared/time/clock.h"
#include "support/sandbox_harness.h"
#include "support/small_world_map.h"

namespace varnhold {
namespace {

// Tests task boards at two levels: SandboxTaskBoards called directly, for its draws and its
// counting, and a running GameServer answering a client's messages. Both work on the same small
// world of wolves, a hag and four tasks. The fixture keeps a SandboxTaskBoards of its own over the
// server's maps and items, so a board the server sends can be compared with one drawn in the test.
// Time comes from a manual clock, and results are checked both in the packets received and in the
// stored account.
constexpr std::int32_t kTaskGiver = 30;
constexpr std::int32_t kTaskWolf = 50;
constexpr std::int32_t kTaskBoss = 51;
constexpr std::int32_t kTaskWolfLoot = 90;
constexpr std::int32_t kTaskFang = 110;
constexpr std::int32_t kTaskChest = 606;
constexpr std::int32_t kTaskDailyChest = 607;
constexpr std::int32_t kTaskStone = 120;  // fills bags
// The two group ids are what kill and boss tasks name as their target. A kill is reported by NPC
// id, 50 or 51, and the group's MobGroup list ties the two together.
constexpr std::int32_t kTaskWolves = 4001;
constexpr std::int32_t kTaskHag = 4003;
// The target of the find task, where the other kinds name a mob group or an item.
constexpr std::int32_t kTaskSpawner = 605;

// Gives every task the same pair of chests, so the chest handed out tells a normal task from a
// daily one and nothing else.
template <class T>
std::shared_ptr<T> TaskOfKind(std::int32_t id) {
  auto task = std::make_shared<T>();
  task->ServerData().ServerId = id;
  task->TaskQuestData.NormalRewardChest = std::make_shared<ItemDefinition>(kTaskChest);
  task->TaskQuestData.DailyRewardChest = std::make_shared<ItemDefinition>(kTaskDailyChest);
  return task;
}

// Wolves (tier 1, npc 50, drop fangs) and the hag (a tier 2 boss, npc 51); kill three of a tier 1 group
// (600), fetch two of a tier 1 item (601), kill a tier 2 boss (602), find two around spawner 605 (603).
std::shared_ptr<SandboxMaps> TaskWorldMaps() {
  auto maps = testing::SmallWorldMaps();
  auto wolves = std::make_shared<TaskMobGroup>();
  wolves->ServerData().ServerId = kTaskWolves;
  wolves->TaskMobGroupData.Tier = 1;
  wolves->TaskMobGroupData.MobGroup = {NpcDefinition{nullptr, kTaskWolf}};
  // The fang is tied to the wolves in two places: here on the group, and through the loot pack set
  // on the wolf NPC below.
  wolves->TaskMobGroupData.GarbageItems = {ItemDefinition(kTaskFang)};
  auto hag = std::make_shared<TaskMobGroup>();
  hag->ServerData().ServerId = kTaskHag;
  hag->TaskMobGroupData.Tier = 2;
  hag->TaskMobGroupData.IsBoss = true;
  hag->TaskMobGroupData.MobGroup = {NpcDefinition{nullptr, kTaskBoss}};
  maps->MobGroups = {{kTaskWolves, wolves}, {kTaskHag, hag}};
  auto kill = TaskOfKind<KillMobsTaskQuest>(600);
  // Maps a tier to the kills needed: three at tier 1, five at tier 2. The one tier 2 group is a
  // boss, so the second entry leads to no candidate.
  kill->KillMobsTaskQuestData.KillCounts = {{1, 3}, {2, 5}};
  auto fetch = TaskOfKind<FetchItemsTaskQuest>(601);
  fetch->FetchItemsTaskQuestData.FetchCounts = {{1, 2}};
  auto boss = TaskOfKind<KillBossTaskQuest>(602);
  boss->KillBossTaskQuestData.AllowedTiers = {2};
  auto find = TaskOfKind<FindItemsTaskQuest>(603);
  // The 2 is the number of objects to find; CountFound marks them one by one until two are in.
  find->FindItemsTaskQuestData.ItemsToFind = {FindItemsData{kTaskSpawner, 2003, 2, "the reeds"}};
  maps->Tasks = {{600, kill}, {601, fetch}, {602, boss}, {603, find}};
  WorldNpcDefinition giver;
  giver.Npc.Type = NpcTypes::TaskQuest;
  // The giver must stay where it is spawned, since the tests count on one being within reach and
  // the other not.
  giver.Npc.AllowMovement = false;
  maps->Npcs[kTaskGiver] = giver;
  WorldNpcDefinition wolf;
  wolf.Npc.Type = NpcTypes::Enemy;
  wolf.Enemy.emplace();
  wolf.Enemy->HasLootPack = true;
  wolf.Enemy->LootPackItem = std::make_shared<ItemLootDefinition>(kTaskWolfLoot);
  maps->Npcs[kTaskWolf] = wolf;
  // A copy of the wolf, with its own Enemy data, so removing the loot here leaves the wolf's loot
  // pack in place.
  WorldNpcDefinition hagNpc = wolf;
  hagNpc.Enemy->LootPackItem = nullptr;
  hagNpc.Enemy->HasLootPack = false;
  maps->Npcs[kTaskBoss] = hagNpc;
  return maps;
}

// Defines the chests, the filler stone and the fang, plus the wolf's loot pack. With a stack size
// of 1 each item needs a bag slot of its own, which is what lets 48 stones fill the bag.
std::shared_ptr<SandboxItems> TaskWorldItems() {
  auto items = std::make_shared<SandboxItems>();
  for (std::int32_t id : {kTaskChest, kTaskDailyChest, kTaskStone, kTaskFang}) {
    auto item = std::make_shared<Item>();
    item->ServerData().ServerId = id;
    item->ItemData().Name = "Item " + std::to_string(id);
    item->ItemData().ItemStackSize = 1;
    items->Objects[id] = item;
    items->Definitions[id].ItemStackSize = 1;
    items->Names[id] = item->ItemData().Name;
  }
  auto loot = std::make_shared<PackItem>();
  loot->ServerData().ServerId = kTaskWolfLoot;
  loot->PackData.ItemsAsLoot = {ItemStackDefinition(kTaskFang)};
  // The pack is registered among the objects alone; it has no entry in Definitions or Names.
  items->Objects[kTaskWolfLoot] = loot;
  return items;
}

// Waits for server state that the test reads directly, in real time and not by the manual clock.
// The condition is tried before the deadline, so one that already holds returns at once; after 30
// seconds the result is false, and the caller must check it. No client is polled meanwhile.
bool TasksWaitFor(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Builds a held task by hand, without going through a board, so a test can pick any progress and
// start time.
PlayerTaskQuest HeldTask(PlayerTaskQuestSlotType slot, std::int32_t task, std::int32_t target, std::int32_t progress,
                         DateTime start, bool daily = false) {
  PlayerTaskQuest record;
  record.SlotType = slot;
  record.ServerId = task;
  record.TargetServerId = target;
  record.Progress = progress;
  record.StartTime = start;
  record.IsDaily = daily;
  return record;
}

// Checks which task and target pairs the world allows, then that a board depends on the giver and
// the period and not on the exact moment it is asked for.
TEST(SandboxTaskBoardsTest, CandidatesFollowTheTiersAndBoardsArePerGiverAndPeriod) {
  SandboxTaskBoards boards(TaskWorldMaps(), TaskWorldItems());
  std::vector<std::pair<int, int>> pairs;
  for (const auto& c : boards.Candidates()) pairs.emplace_back(c.ServerId, c.TargetServerId);
  // The hag is a boss (no kill task), and tier 2 has no fetch count; fangs drop at tier 1.
  EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{600, kTaskWolves}, {601, kTaskFang}, {602, kTaskHag},
                                                     {603, kTaskSpawner}}));
  // The giver's id is part of the draw, so a fixed one keeps this test the same from run to run.
  const Guid giver = Guid::Parse("6f1c2a4e-1b7d-4f7e-9a51-3d2f1e0a9b01");
  const DateTime at = DateTime(2026, 3, 4, 10, 30, 0, DateTimeKind::Utc);
  const auto normal = boards.Board(giver, at, false);
  ASSERT_EQ(normal.size(), SandboxTaskBoards::kNormalOffers);
  // Normal boards last three hours: 10:30 falls in the period from 09:00 to 12:00, and the offers
  // carry its start. That is why 11:59:59 below still gives the same board.
  EXPECT_EQ(normal[0].GeneratedTime, DateTime(2026, 3, 4, 9, 0, 0, DateTimeKind::Utc));
  // The same all period long; the daily board is drawn per day.
  EXPECT_EQ(boards.Board(giver, DateTime(2026, 3, 4, 11, 59, 59, DateTimeKind::Utc), false), normal);
  const auto daily = boards.Board(giver, at, true);
  ASSERT_EQ(daily.size(), SandboxTaskBoards::kDailyOffers);
  EXPECT_TRUE(daily[0].IsDaily);
  // The daily board's period starts at midnight, so 10:30 and 23:59 share one draw.
  EXPECT_EQ(daily[0].GeneratedTime, DateTime(2026, 3, 4, DateTimeKind::Utc));
  EXPECT_EQ(boards.Board(giver, DateTime(2026, 3, 4, 23, 59, 0, DateTimeKind::Utc), true), daily);
  // Over a day of periods and a few givers the draws differ somewhere.
  bool differs = false;
  // Steps through the eight periods of the day. The one at 09:00 is where normal was drawn, so a
  // difference has to come from the other seven. Two periods may happen to draw alike, so one
  // difference is enough.
  for (int h = 0; h < 24; h += 3)
    differs |= boards.Board(giver, DateTime(2026, 3, 4, h, 0, 0, DateTimeKind::Utc), false) != normal;
  EXPECT_TRUE(differs);
}

// Runs each kind of task against kills it should and should not count, then marks found objects,
// and last checks completion and the choice of chest.
TEST(SandboxTaskBoardsTest, KillsAndFindsCountPerKind) {
  SandboxTaskBoards boards(TaskWorldMaps(), TaskWorldItems());
  const DateTime start = DateTime(2026, 3, 4, DateTimeKind::Utc);
  struct Case {
    const char* name;
    // The progress is the value before the kill. For task 600 a start of 3 is already the full
    // count, so another wolf must not add to it.
    std::int32_t task, target, progress, npc;
    bool counts;
  } cases[] = {
      {"a wolf for the wolf task", 600, kTaskWolves, 0, kTaskWolf, true},
      {"the hag for the wolf task", 600, kTaskWolves, 0, kTaskBoss, false},
      {"a wolf once three are in", 600, kTaskWolves, 3, kTaskWolf, false},
      {"a wolf drops fangs", 601, kTaskFang, 1, kTaskWolf, true},
      {"the hag drops none", 601, kTaskFang, 0, kTaskBoss, false},
      {"the hag for the boss task", 602, kTaskHag, 0, kTaskBoss, true},
      {"a wolf for the boss task", 602, kTaskHag, 0, kTaskWolf, false},
      {"a kill for a find task", 603, kTaskSpawner, 0, kTaskWolf, false},
      {"an unknown task", 699, kTaskWolves, 0, kTaskWolf, false},
  };
  for (const Case& c : cases) {
    // CountKill changes the record in place, so each case gets a new one.
    PlayerTaskQuest record = HeldTask(PlayerTaskQuestSlotType::First, c.task, c.target, c.progress, start);
    EXPECT_EQ(boards.CountKill(record, c.npc), c.counts) << c.name;
    // The result and the record must agree: one step up when the kill counts, and no change when
    // it does not.
    EXPECT_EQ(record.Progress, c.progress + (c.counts ? 1 : 0)) << c.name;
  }
  // For a find task the progress is a set of bits, one for each object's index, and not a plain
  // count.
  PlayerTaskQuest find = HeldTask(PlayerTaskQuestSlotType::First, 603, kTaskSpawner, 0, start);
  EXPECT_FALSE(boards.CountFound(find, kTaskSpawner + 1, 0));
  // Index 31 is refused; in a signed 32-bit progress that bit would be the sign.
  EXPECT_FALSE(boards.CountFound(find, kTaskSpawner, 31));
  EXPECT_TRUE(boards.CountFound(find, kTaskSpawner, 4));
  EXPECT_FALSE(boards.CountFound(find, kTaskSpawner, 4));  // found already
  EXPECT_FALSE(boards.IsCompleted(find));
  EXPECT_TRUE(boards.CountFound(find, kTaskSpawner, 0));
  // Indexes 4 and 0 set bits of 16 and 1, so the value is 17 although two objects were found.
  // Completion goes by the number of bits set.
  EXPECT_EQ(find.Progress, 0b10001);
  EXPECT_TRUE(boards.IsCompleted(find));
  // A record at CompletedProgress is not reported as completed, yet its reward chest can still be
  // asked for.
  PlayerTaskQuest done = HeldTask(PlayerTaskQuestSlotType::First, 602, kTaskHag, PlayerTaskQuest::CompletedProgress, start);
  EXPECT_FALSE(boards.IsCompleted(done));
  EXPECT_EQ(boards.RewardChest(done), kTaskChest);
  // The task is the same; the record's own IsDaily flag picks the chest.
  done.IsDaily = true;
  EXPECT_EQ(boards.RewardChest(done), kTaskDailyChest);
}

// Runs a server on the manual clock with one stored account. Play must come first in a test: it
// logs the client in and sets near and far, which the message helpers use.
class GameServerTasksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vhtest::PrepareGameServerTests();
    // 10:30 lies inside the period from 09:00 to 12:00, so advancing by two hours reaches 12:30
    // and a new normal board while the day stays the same.
    clock.SetUtcNow(DateTime(2026, 3, 4, 10, 30, 0, DateTimeKind::Utc));
    store = std::make_unique<AccountStore>(folder.Path() / AccountStore::kDatabaseFile);
    GameServerOptions options = vhtest::TestGameServerOptions();
    options.Items = TaskWorldItems();
    options.Maps = TaskWorldMaps();
    options.WorldClock = &clock;
    // Built on the very maps and items the server gets. A board follows from the giver and the
    // time, so both sides must draw the same offers.
    boards = std::make_unique<SandboxTaskBoards>(options.Maps, options.Items);
    server = std::make_unique<GameServer>(options, *store);
    // Play spawns the givers with the same 3 and 0, which puts them where the player can see them.
    server->PlaceNextSpawn({3, 0, TilePosition::NullValue});
    server->Start();
    SandboxAccount account = store->Create(AuthType::Device, kTaskDevice, 1);
    AccountStore::GiveCharacter(account, "Cerys");
    store->Update(account);
    accountId = account.AccountId;
    playerGuid = account.PlayerGuid;
  }
  // Logs in, reports loading as complete and then spawns the two givers. Failed waits are recorded
  // but do not stop the test, because a function returning a value cannot use ASSERT.
  std::unique_ptr<BareClient> Play() {
    auto client = std::make_unique<BareClient>(server->Port());
    EXPECT_TRUE(client->PumpUntil([&] { return client->Connected; }));
    client->Login(kTaskDevice);
    EXPECT_TRUE(client->PumpUntil([&] { return !client->Of<ServerSpawnPlayerPacket>().empty(); }));
    ClientLoadingCompletePacket loaded;
    loaded.ClientPacketType = ClientPacketType::ClientLoadingCompletePacket;
    client->Send(loaded);
    // Both givers are the same NPC type; their position is what puts the first within the player's
    // reach and the second outside it.
    near = server->SpawnNpc(3, 0, kTaskGiver, {1, 0});
    far = server->SpawnNpc(3, 0, kTaskGiver, {8, 6});
    EXPECT_TRUE(client->PumpUntil([&] { return client->Of<ServerSpawnNpcPacket>().size() >= 2; }));
    return client;
  }
  // The server answers in order: once the channel list that follows is in, so is the message's answer.
  void Roundtrip(BareClient& client, const ClientPacket& message) {
    // Counted before sending, so a channel list left from an earlier round trip cannot end the
    // wait early.
    const std::size_t lists = client.Of<ServerChannelListPacket>().size();
    client.Send(message);
    ClientGetChannelListPacket marker;
    marker.ClientPacketType = ClientPacketType::ClientGetChannelListPacket;
    client.Send(marker);
    EXPECT_TRUE(client.PumpUntil([&] { return client.Of<ServerChannelListPacket>().size() > lists; }, 10));
  }
  // Gives the newest info since login, which may stem from an earlier message when the last one
  // caused none. It says most right after a step that must be refused.
  std::optional<InfoTypes> LastInfo(BareClient& client) {
    const auto info = client.Of<ServerInfoPacket>();
    return info.empty() ? std::nullopt : std::optional<InfoTypes>(info.back()->Information);
  }
  // Returns null when no new board came in. Without the count taken beforehand, a board from an
  // earlier call would pass for the answer to a refused one.
  std::shared_ptr<ServerNpcTaskQuestInventoryPacket> OpenBoard(BareClient& client, const Guid& npc) {
    const std::size_t before = client.Of<ServerNpcTaskQuestInventoryPacket>().size();
    ClientOpenNpcTaskQuestPacket open;
    open.ClientPacketType = ClientPacketType::ClientOpenNpcTaskQuestPacket;
    open.NpcGuid = npc;
    Roundtrip(client, open);
    const auto all = client.Of<ServerNpcTaskQuestInventoryPacket>();
    return all.size() > before ? all.back() : nullptr;
  }
  // Sends the offer back as the client received it, addressed to the near giver. Tests change a
  // field of the offer first to ask for something the board does not have.
  ClientNpcAcceptTaskQuestPacket AcceptOf(const TaskQuestDefinition& offer) {
    ClientNpcAcceptTaskQuestPacket accept;
    accept.ClientPacketType = ClientPacketType::ClientNpcAcceptTaskQuestPacket;
    accept.TaskQuestDefinition = offer;
    accept.NpcGuid = near;
    return accept;
  }
  template <class T>
  T SlotMessage(ClientPacketType type, PlayerTaskQuestSlotType slot) {
    T message;
    message.ClientPacketType = type;
    message.SlotType = slot;
    message.NpcGuid = near;
    return message;
  }
  std::vector<PlayerTaskQuest> Stored() { return store->FindById(accountId)->TaskQuests; }
  // Hands the task to the server and waits until the store shows it with the same slot, id and
  // progress, so the next message meets a server that already holds it. The ASSERT leaves this
  // helper only, not the calling test.
  void Give(const PlayerTaskQuest& task) {
    server->GiveTaskQuest(accountId, task);
    ASSERT_TRUE(TasksWaitFor([&] {
      const auto held = Stored();
      return std::any_of(held.begin(), held.end(), [&](const PlayerTaskQuest& t) {
        return t.SlotType == task.SlotType && t.ServerId == task.ServerId && t.Progress == task.Progress;
      });
    }));
  }

  static constexpr const char* kTaskDevice = "device-tasks";
  // The server is given this clock's address, so the clock is declared before the server and is
  // destroyed after it.
  ManualClock clock;
  vhtest::TempFolder folder;
  std::unique_ptr<AccountStore> store;
  std::unique_ptr<SandboxTaskBoards> boards;
  std::unique_ptr<GameServer> server;
  std::int32_t accountId = 0;
  Guid playerGuid;
  Guid near, far;
};

// Copies the offers out of their pointers, so that comparing two lists compares contents and not
// addresses.
std::vector<TaskQuestDefinition> Offers(const std::vector<std::shared_ptr<TaskQuestDefinition>>& list) {
  std::vector<TaskQuestDefinition> out;
  for (const auto& offer : list) out.push_back(*offer);
  return out;
}

// Follows one giver's board through a refusal by distance, an accepted offer, a new period and a
// new day, each time against the fixture's own draw.
TEST_F(GameServerTasksTest, TheBoardIsTheGiversDrawForThePeriodWithoutWhatThePlayerHolds) {
  auto client = Play();
  auto board = OpenBoard(*client, near);
  ASSERT_TRUE(board);
  EXPECT_EQ(board->ServerInstanceId, near);
  EXPECT_EQ(Offers(board->NormalTaskQuests), boards->Board(near, clock.UtcNow(), false));
  EXPECT_EQ(Offers(board->DailyTaskQuests), boards->Board(near, clock.UtcNow(), true));
  // Out of reach and no such NPC: nothing there.
  for (const Guid& npc : {far, Guid::NewGuid()}) {
    // A refusal shows in two ways: no board arrives, and the info names the reason. A giver out of
    // reach gets the same answer as one that does not exist.
    EXPECT_FALSE(OpenBoard(*client, npc));
    EXPECT_EQ(LastInfo(*client), InfoTypes::NpcDoesntExist);
  }
  // Taken, an offer leaves the board.
  const TaskQuestDefinition taken = *board->NormalTaskQuests.front();
  Roundtrip(*client, AcceptOf(taken));
  board = OpenBoard(*client, near);
  ASSERT_TRUE(board);
  auto expected = boards->Board(near, clock.UtcNow(), false);
  // The draw itself does not know what the player holds; the server leaves the held task out, so
  // the test removes it from its own draw too.
  std::erase(expected, taken);
  EXPECT_EQ(Offers(board->NormalTaskQuests), expected);
  // The next third hour, and a clock offset of a day, draw anew.
  clock.Advance(TimeSpan::FromHours(2));
  board = OpenBoard(*client, near);
  ASSERT_TRUE(board);
  expected = boards->Board(near, clock.UtcNow(), false);
  // The task is still held in the new period. If the new draw has no equal offer, the erase does
  // nothing.
  std::erase(expected, taken);
  EXPECT_EQ(Offers(board->NormalTaskQuests), expected);
  // The offset acts on the server and leaves the fixture's clock alone, so the test adds the day
  // itself: 4 March 12:30 becomes 5 March 12:30, and the daily board is dated 5 March 00:00.
  server->SetClockOffset(TimeSpan::FromDays(1));
  board = OpenBoard(*client, near);
  ASSERT_TRUE(board);
  EXPECT_EQ(Offers(board->DailyTaskQuests), boards->Board(near, clock.UtcNow() + TimeSpan::FromDays(1), true));
  EXPECT_EQ(board->DailyTaskQuests.front()->GeneratedTime, DateTime(2026, 3, 5, DateTimeKind::Utc));
}

// Walks the slot limit up and down: one slot without a membership, three with it, and one again
// once it ends.
TEST_F(GameServerTasksTest, AcceptTakesTheLowestFreeSlotUpToOneOrThreeForAMember) {
  auto client = Play();
  auto board = OpenBoard(*client, near);
  ASSERT_TRUE(board);
  std::vector<TaskQuestDefinition> offers = Offers(board->NormalTaskQuests);
  // Normal and daily offers are pooled to get four different ones: one for the first slot, two for
  // the member's extra slots and one to be refused.
  for (const auto& daily : board->DailyTaskQuests) offers.push_back(*daily);
  // An ASSERT, because the test reads offers up to index 3.
  ASSERT_GE(offers.size(), 4u);

  // Not on this board: another target, a task the pack lacks.
  TaskQuestDefinition elsewhere = offers[0];
  elsewhere.TargetServerId = 9999;
  TaskQuestDefinition unknown = offers[0];
  unknown.ServerId = 699;
  for (const auto& wrong : {elsewhere, unknown}) {
    Roundtrip(*client, AcceptOf(wrong));
    EXPECT_EQ(LastInfo(*client), InfoTypes::TaskQuestDoesNotExist);
  }
  Roundtrip(*client, AcceptOf(offers[0]));
  ASSERT_EQ(client->Of<ServerAcceptTaskQuestPacket>().size(), 1u);
  const auto first = client->Of<ServerAcceptTaskQuestPacket>()[0]->PlayerTaskQuest;
  EXPECT_EQ(first->SlotType, PlayerTaskQuestSlotType::First);
  EXPECT_EQ(first->StartTime, clock.UtcNow());
  EXPECT_EQ(first->Progress, 0);
  // Held already, then one slot only for a non-member.
  Roundtrip(*client, AcceptOf(offers[0]));
  // Refused as missing and not as a full slot: an offer the player holds is no longer on the
  // board, and that is noticed before the slots are counted.
  EXPECT_EQ(LastInfo(*client), InfoTypes::TaskQuestDoesNotExist);
  Roundtrip(*client, AcceptOf(offers[1]));
  EXPECT_EQ(LastInfo(*client), InfoTypes::TaskQuestSlotsFull);
  EXPECT_EQ(client->Of<ServerAcceptTaskQuestPacket>().size(), 1u);

  PlayerMembershipData gold;
  gold.MembershipType = MembershipType::SubscriptionGold;
  // Memberships are kept by player guid, unlike the store lookups here, which go by account id.
  server->Social().SetMembership(playerGuid, gold);
  // Offers 1 and 2 go into the second and third slots, since the first is still taken by offer 0.
  for (std::size_t i = 1; i <= 2; ++i) Roundtrip(*client, AcceptOf(offers[i]));
  const auto accepted = client->Of<ServerAcceptTaskQuestPacket>();
  ASSERT_EQ(accepted.size(), 3u);
  EXPECT_EQ(accepted[1]->PlayerTaskQuest->SlotType, PlayerTaskQuestSlotType::Second);
  EXPECT_EQ(accepted[2]->PlayerTaskQuest->SlotType, PlayerTaskQuestSlotType::Third);
  Roundtrip(*client, AcceptOf(offers[3]));
  EXPECT_EQ(LastInfo(*client), InfoTypes::TaskQuestSlotsFull);
  EXPECT_TRUE(TasksWaitFor([&] { return Stored().size() == 3u; }));

  // The membership over, a freed slot is not enough while two are still held.
  server->Social().SetMembership(playerGuid, PlayerMembershipData{});
  // This leaves the second and third slots held. The limit is back to one and compares with the
  // number of tasks held, two, so the empty first slot does not help.
  Roundtrip(*client, SlotMessage<ClientNpcAbandonTaskQuestPacket>(ClientPacketType::ClientAbandonTaskQuestPacket,
                                                                   PlayerTaskQuestSlotType::First));
  ASSERT_EQ(client->Of<ServerRemovedTaskQuestPacket>().size(), 1u);
  Roundtrip(*client, AcceptOf(offers[3]));
  EXPECT_EQ(LastInfo(*client), InfoTypes::TaskQuestSlotsFull);
}

// Takes hand-ins through their refusals in turn: an empty slot, an unfinished task and a bag
// without room. The same finished task then succeeds once there is space.
TEST_F(GameServerTasksTest, HandInGivesTheChestIntoTheBagOnlyWhenCompleteCurrentAndRoomy) {
  auto client = Play();
  const DateTime now = clock.UtcNow();
  const auto handIn = [&](PlayerTaskQuestSlotType slot) {
    Roundtrip(*client, SlotMessage<ClientNpcCompleteTaskQuestPacket>(ClientPacketType::ClientCompleteTaskQuestPacket, slot));
  };
  // Nothing there, not yet complete.
  handIn(PlayerTaskQuestSlotType::First);
  EXPECT_EQ(LastInfo(*client), InfoTypes::TaskQuestCantComplete);
  // Two of the three wolves needed. This task stays in the first slot to the end and is the one
  // left in the store after the hand-in.
  Give(HeldTask(PlayerTaskQuestSlotType::First, 600, kTaskWolves, 2, now));
  handIn(PlayerTaskQuestSlotType::First);
  EXPECT_EQ(LastInfo(*client), InfoTypes::TaskQuestCantComplete);
  // Found objects by the knob: the find task completes and the player is told.
  Give(HeldTask(PlayerTaskQuestSlotType::Second, 603, kTaskSpawner, 0, now));
  // Indexes 0 and 1 set bits 1 and 2, which gives the 0b11 awaited below; an update with just one
  // object found keeps the wait going.
  for (int index : {0, 1}) server->FindTaskObject(accountId, kTaskSpawner, index);
  ASSERT_TRUE(client->PumpUntil([&] {
    const auto updates = client->Of<ServerTaskQuestsUpdatePacket>();
    return !updates.empty() && updates.back()->PlayerTaskQuests.size() == 1 &&
           updates.back()->PlayerTaskQuests[0]->Progress == 0b11;
  }, 10));

  // A full bag keeps the task.
  std::vector<InventorySlot> stones(48);
  for (auto& stone : stones) {
    stone.ItemId = kTaskStone;
    stone.ItemCount = 1;
  }
  server->GiveItems(accountId, stones, false);
  // The hand-in must not be sent before the stones are in, or the chest could still fit.
  ASSERT_TRUE(TasksWaitFor([&] { return store->FindById(accountId)->Bag.size() >= 48; }));
  handIn(PlayerTaskQuestSlotType::Second);
  EXPECT_EQ(LastInfo(*client), InfoTypes::MakeSpaceForRewardItems);
  // The refusal costs nothing: the wolf task and the finished find task are both still held.
  EXPECT_EQ(Stored().size(), 2u);
  EXPECT_TRUE(client->Of<ServerCompletedTaskQuestPacket>().empty());

  // Empties the bag directly in the store, behind the server; the next hand-in has to see the room
  // this makes.
  store->Modify(accountId, [](SandboxAccount& a) { a.Bag.clear(); });
  handIn(PlayerTaskQuestSlotType::Second);
  // The newest added item is the one to look at, since the stones given earlier may have sent
  // additions of their own.
  const auto added = client->Of<ServerAddBagItemPacket>();
  ASSERT_FALSE(added.empty());
  EXPECT_EQ(added.back()->InventorySlot->ItemId, kTaskChest);
  const auto completed = client->Of<ServerCompletedTaskQuestPacket>();
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_EQ(completed[0]->SlotType, PlayerTaskQuestSlotType::Second);
  const auto stored = store->FindById(accountId);
  EXPECT_EQ(stored->TaskQuests.size(), 1u);
  ASSERT_EQ(stored->Bag.size(), 1u);
  EXPECT_EQ(stored->Bag[0].ItemId, kTaskChest);
}

// Abandons an empty slot, a finished task that can still be handed in, and a finished daily task
// whose day is over, then logs in again to see what was kept.
TEST_F(GameServerTasksTest, AbandonRefusesACompleteCurrentTaskButTakesAnExpiredDailyOne) {
  auto client = Play();
  const DateTime now = clock.UtcNow();
  const auto abandon = [&](PlayerTaskQuestSlotType slot) {
    Roundtrip(*client, SlotMessage<ClientNpcAbandonTaskQuestPacket>(ClientPacketType::ClientAbandonTaskQuestPacket, slot));
  };
  abandon(PlayerTaskQuestSlotType::First);
  EXPECT_EQ(LastInfo(*client), InfoTypes::TaskQuestDoesNotExist);
  // One kill is all a boss task needs, so progress 1 makes it complete.
  Give(HeldTask(PlayerTaskQuestSlotType::First, 602, kTaskHag, 1, now));
  abandon(PlayerTaskQuestSlotType::First);
  EXPECT_EQ(LastInfo(*client), InfoTypes::TaskQuestCantAbandonComplete);
  EXPECT_TRUE(client->Of<ServerRemovedTaskQuestPacket>().empty());

  // A daily task taken yesterday and complete: past handing in, free to abandon.
  Give(HeldTask(PlayerTaskQuestSlotType::Second, 602, kTaskHag, 1, now - TimeSpan::FromDays(1), true));
  Roundtrip(*client, SlotMessage<ClientNpcCompleteTaskQuestPacket>(ClientPacketType::ClientCompleteTaskQuestPacket,
                                                                   PlayerTaskQuestSlotType::Second));
  EXPECT_EQ(LastInfo(*client), InfoTypes::TaskQuestCantComplete);
  abandon(PlayerTaskQuestSlotType::Second);
  const auto removed = client->Of<ServerRemovedTaskQuestPacket>();
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0]->SlotType, PlayerTaskQuestSlotType::Second);
  EXPECT_TRUE(TasksWaitFor([&] { return Stored().size() == 1u; }));

  // Kept with the account: the next spawn carries the held task.
  client.reset();
  auto again = std::make_unique<BareClient>(server->Port());
  ASSERT_TRUE(again->PumpUntil([&] { return again->Connected; }));
  again->Login(kTaskDevice);
  ASSERT_TRUE(again->PumpUntil([&] { return !again->Of<ServerSpawnPlayerPacket>().empty(); }));
  // Taken from the spawn packet itself, so the held task reaches the client without a further
  // request.
  const auto spawned = again->Of<ServerSpawnPlayerPacket>()[0]->PlayerTaskQuests;
  ASSERT_EQ(spawned.size(), 1u);
  EXPECT_EQ(spawned[0]->ServerId, 602);
  EXPECT_EQ(spawned[0]->Progress, 1);
}

}  // namespace
}  // namespace varnhold
