// The sandbox game server running quests of our own, against a bare transport client: progress reports,
// the client's quest events, quests given by controllers, rewards into the bag, refusals, and records
// kept with the account across a restart; the kill counts on the server's quest runner.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bare_game_client.h"
#include "core/definitions/item.h"
#include "net/rsa_utils.h"
#include "sandbox/game_server.h"
#include "sandbox/sandbox_quests.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/client/quest_packets.h"
#include "shared/packets/include_packet_types.h"
#include "shared/packets/packet_type_util.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/server/info_packets.h"
#include "shared/packets/server/merchant_packets.h"
#include "shared/packets/server/quest_packets.h"
#include "support/sandbox_harness.h"
#include "support/small_world_map.h"

namespace varnhold {
namespace {

// Builds small quest graphs in code, gives them to a game server and moves quest records through
// them by what a client sends. Ids tie it together: n is padded to twelve digits, so 2 ends in
// 000000000002, and graphs, account records and client messages all name a node by the same small
// number. The fixture runs the server on a store that outlives it, so Launch can be called again
// to play a restart. The last test calls the quest runner directly, without a server.
Guid QuestNodeId(int n) {
  return Guid::Parse("00000000-0000-0000-0000-" + std::string(12 - std::to_string(n).size(), '0') +
                     std::to_string(n));
}

// Makes a node whose children are kept in the order given, and that order has meaning: a give node
// with {5, 6} goes to 5 when the items fit and to 6 when the bag has no room. T and type are given
// separately and must belong together. Ids repeat from graph to graph, so a node is known only by
// its id together with its quest.
template <class T>
std::shared_ptr<T> QuestRecordNode(QuestNodeType type, int id, std::vector<int> children) {
  auto node = std::make_shared<T>();
  node->Type = type;
  node->Id = QuestNodeId(id);
  for (int child : children) node->Children.push_back(QuestNodeId(child));
  return node;
}

// The same for controller nodes. Order counts here too: the completed-quest node below has {4, 3}
// and goes to 4 when the quest is done, to 3 when it is not.
template <class T>
std::shared_ptr<T> ControllerRecordNode(QuestControllerNodeType type, int id, std::vector<int> children) {
  auto node = std::make_shared<T>();
  node->Type = type;
  node->Id = QuestNodeId(id);
  for (int child : children) node->Children.push_back(QuestNodeId(child));
  return node;
}

// Waits for the server's thread to have done something, with a generous bound.
bool QuestsWaitFor(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    // The condition is tested before the deadline in each round, so false means it was still unmet
    // after 30 seconds. The steady clock keeps changes of the system time out of the bound.
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

constexpr std::int32_t kQuestWolfId = 50;
constexpr std::int32_t kQuestGiver = 30;
constexpr std::int32_t kQuestReward = 7;
constexpr std::int32_t kQuestBlade = 8;
constexpr std::int32_t kQuestBladeDurability = 40;

// "hunt": root 1 -> dialog 2 -> kill two of 50 (moves on) 3 -> give three of 7 4 (no room: 6) -> complete
// 5; "walk": root 1 -> helper 2 -> dialog 3 -> wait for the zone "Reeds" 4 -> complete 5 (a record
// waits on the node before a wait); "guide": root 1 ->
// dialog 2 -> complete 3; "gift": root 1 -> give three of 7 2 (no room: 5) -> wait for the zone "Reeds" 3 ->
// complete 4. Controllers: "ctrl.guide" gives "guide" until it is done; "ctrl.none" nothing.
std::shared_ptr<const QuestPackExport> QuestsOfOurOwn() {
  using T = QuestNodeType;
  auto pack = std::make_shared<QuestPackExport>();
  QuestGraphExport hunt{"hunt", QuestType::Quest, false, QuestNodeId(1), {}};
  // Node 4 follows once the kills are met; node 2, the dialog, is the other way.
  auto kill =
      QuestRecordNode<KillEnemiesRequirementQuestNodeData>(T::KillEnemiesRequirementQuestNode, 3, {4, 2});
  // Kills are counted per entry of this list. With one entry a record's counts hold one number, so
  // {2} means two kills of enemy 50.
  auto entry = std::make_shared<EnemyQuantityQuestData>();
  entry->EnemyIds = {kQuestWolfId};
  entry->Quantity = 2;
  kill->EnemiesToKillData = {entry};
  // Lets the kill that meets the quantity move the record on, which the last test sees as movesOn.
  kill->AutoProgressOnComplete = true;
  auto give = QuestRecordNode<GiveItemActionQuestNodeData>(T::GiveItemActionQuestNode, 4, {5, 6});
  // Node 6, taken when there is no room, leads back to this node, so the give can be tried again.
  give->Items = {{kQuestReward, 3}};
  hunt.Nodes = {QuestRecordNode<RootQuestNodeData>(T::RootQuestNode, 1, {2}),
                QuestRecordNode<QuestNodeData>(T::DialogDisplayActionQuestNode, 2, {3}),
                kill,
                give,
                QuestRecordNode<CompleteQuestNodeData>(T::CompleteQuestNode, 5, {}),
                QuestRecordNode<QuestNodeData>(T::DialogForceCloseActionQuestNode, 6, {4})};
  QuestGraphExport walk{"walk", QuestType::Quest, false, QuestNodeId(1), {}};
  auto wait = QuestRecordNode<WaitForEventQuestNodeData>(T::WaitForEventNode, 4, {5, 5});
  wait->QuestEvent = QuestEvent::ZoneEntered;
  // The same zone object is also used by "gift" below, so a change to it alters both quests.
  auto zone = std::make_shared<ZoneEnteredWaitForEventNodeDataDefinition>();
  zone->ZoneName = "Reeds";
  wait->Data = zone;
  walk.Nodes = {QuestRecordNode<RootQuestNodeData>(T::RootQuestNode, 1, {2}),
                QuestRecordNode<StartHelperQuestNodeData>(T::StartHelperNode, 2, {3}),
                QuestRecordNode<QuestNodeData>(T::DialogDisplayActionQuestNode, 3, {4}), wait,
                QuestRecordNode<CompleteQuestNodeData>(T::CompleteQuestNode, 5, {})};
  QuestGraphExport guide{"guide", QuestType::Guide, false, QuestNodeId(1), {}};
  guide.Nodes = {QuestRecordNode<RootQuestNodeData>(T::RootQuestNode, 1, {2}),
                 QuestRecordNode<QuestNodeData>(T::DialogDisplayActionQuestNode, 2, {3}),
                 QuestRecordNode<CompleteQuestNodeData>(T::CompleteQuestNode, 3, {})};
  // "arms": root 1 -> give one of 8 2 -> complete 3. Both children of the give are node 3, so the
  // quest ends there with or without room.
  QuestGraphExport arms{"arms", QuestType::Quest, false, QuestNodeId(1), {}};
  auto blade = QuestRecordNode<GiveItemActionQuestNodeData>(T::GiveItemActionQuestNode, 2, {3, 3});
  blade->Items = {{kQuestBlade, 1}};
  arms.Nodes = {QuestRecordNode<RootQuestNodeData>(T::RootQuestNode, 1, {2}), blade,
                QuestRecordNode<CompleteQuestNodeData>(T::CompleteQuestNode, 3, {})};
  QuestGraphExport gift{"gift", QuestType::Quest, false, QuestNodeId(1), {}};
  auto gifted = QuestRecordNode<GiveItemActionQuestNodeData>(T::GiveItemActionQuestNode, 2, {3, 5});
  gifted->Items = {{kQuestReward, 3}};
  // This wait comes straight after the give, so the record rests on node 2 with the give already
  // done. That is what the test of repeated progress needs.
  auto reeds = QuestRecordNode<WaitForEventQuestNodeData>(T::WaitForEventNode, 3, {4});
  reeds->QuestEvent = QuestEvent::ZoneEntered;
  reeds->Data = zone;
  gift.Nodes = {QuestRecordNode<RootQuestNodeData>(T::RootQuestNode, 1, {2}), gifted, reeds,
                QuestRecordNode<CompleteQuestNodeData>(T::CompleteQuestNode, 4, {}),
                QuestRecordNode<QuestNodeData>(T::DialogForceCloseActionQuestNode, 5, {2})};
  // Each key repeats the id inside its graph, and the two must agree, since records and messages
  // name a quest by that id.
  pack->Quests = {{"hunt", hunt}, {"walk", walk}, {"guide", guide}, {"arms", arms}, {"gift", gift}};
  using C = QuestControllerNodeType;
  QuestControllerExport giver{"ctrl.guide", false, QuestNodeId(1), {}};
  // Children are {4, 3}: once "guide" is complete the path ends at the terminal 4, and until then
  // it goes to 3, which gives the quest.
  auto done = ControllerRecordNode<RequiredQuestCompletedQuestControllerNodeData>(
      C::RequiredQuestCompletedQuestControllerNode, 2, {4, 3});
  done->RequiredCompletedQuestIds = {"guide"};
  auto go = ControllerRecordNode<GotoQuestControllerNodeData>(C::GotoQuestControllerNode, 3, {});
  go->QuestId = "guide";
  giver.Nodes = {ControllerRecordNode<QuestControllerNodeData>(C::RootQuestControllerNode, 1, {2}), done, go,
                 ControllerRecordNode<QuestControllerNodeData>(C::TerminalQuestControllerNode, 4, {})};
  // The root leads straight to the terminal, so there is never a quest to give.
  QuestControllerExport none{"ctrl.none", false, QuestNodeId(1), {}};
  none.Nodes = {ControllerRecordNode<QuestControllerNodeData>(C::RootQuestControllerNode, 1, {2}),
                ControllerRecordNode<QuestControllerNodeData>(C::TerminalQuestControllerNode, 2, {})};
  pack->Controllers = {{"ctrl.guide", giver}, {"ctrl.none", none}};
  return pack;
}

// Puts a record directly on a node without walking the graph, so a test can begin in the middle of
// a quest. It has no kill counts until the caller adds them.
SandboxQuestRecord QuestAt(const std::string& id, int node) {
  SandboxQuestRecord record;
  record.QuestId = id;
  record.CurrentProgress = QuestNodeId(node);
  return record;
}

class GameServerQuestsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vhtest::PrepareGameServerTests();
    store = std::make_unique<AccountStore>(folder.Path() / AccountStore::kDatabaseFile);
    // The server needs the store, and the account is created with the server already running. Only
    // the id is kept, so tests read the account afresh from the store.
    Launch();
    SandboxAccount account = store->Create(AuthType::Device, kQuestDevice, 1);
    AccountStore::GiveCharacter(account, "Cerys");
    store->Update(account);
    accountId = account.AccountId;
  }
  // Builds the items, the quests and a server on the existing store. A test that calls this again
  // must stop the old server first: the assignment to server constructs the new one before it
  // destroys the old.
  void Launch() {
    auto items = std::make_shared<SandboxItems>();
    items->Names = {{kQuestReward, "Reed"}};
    // A stack size of 100 lets a reward of three go into one slot, so the tests can expect a
    // single bag message with a count of 3.
    items->Definitions[kQuestReward].ItemStackSize = 100;
    auto reed = std::make_shared<Item>();
    reed->ServerData().ServerId = kQuestReward;
    reed->ItemData().Name = "Reed";
    reed->ItemData().ItemStackSize = 100;
    items->Objects[kQuestReward] = reed;
    items->Names[kQuestBlade] = "Blade";
    items->Definitions[kQuestBlade].ItemStackSize = 1;
    // Only the blade is marked as wearing. The reed has no entry here and arrives with durability
    // 0.
    items->Equipables[kQuestBlade].HasDurability = true;
    items->Equipables[kQuestBlade].MaxDurability = kQuestBladeDurability;
    auto blade = std::make_shared<Item>();
    blade->ServerData().ServerId = kQuestBlade;
    blade->ItemData().Name = "Blade";
    blade->ItemData().ItemStackSize = 1;
    items->Objects[kQuestBlade] = blade;
    GameServerOptions options = vhtest::TestGameServerOptions();
    options.Items = items;
    options.Quests = QuestsOfOurOwn();
    options.Maps = testing::SmallWorldMaps();
    server = std::make_unique<GameServer>(options, *store);
    // The talk test passes the same 3 and 0 to SpawnNpc, which puts its NPCs where the player
    // spawns.
    server->PlaceNextSpawn({3, 0, TilePosition::NullValue});
    server->Start();
    WorldNpcDefinition giver;
    giver.Npc.Type = NpcTypes::Quest;
    giver.Npc.AllowMovement = false;
    giver.Quest = QuestNpcData{"ctrl.guide"};
    // Defined again on each new server. It ties NPC id 30 to "ctrl.guide", so a talk with such an
    // NPC goes through that controller.
    server->DefineNpc(kQuestGiver, giver);
  }
  // Returns once the first spawn is in, so its quests and bag can be read at index 0. The loading
  // message is not sent here; the talk test, which waits for NPC spawns, sends it itself.
  std::unique_ptr<BareClient> Play() {
    auto client = std::make_unique<BareClient>(server->Port());
    EXPECT_TRUE(client->PumpUntil([&] { return client->Connected; }));
    client->Login(kQuestDevice);
    EXPECT_TRUE(client->PumpUntil([&] { return !client->Of<ServerSpawnPlayerPacket>().empty(); }));
    return client;
  }
  // Gives the records, then plays.
  std::unique_ptr<BareClient> PlayWith(std::vector<SandboxQuestRecord> records) {
    for (auto& record : records) server->GiveQuest(accountId, record);
    // The records must be in the store before the login, so that the spawn carries them. Comparing
    // sizes works because the account starts with no quests; an empty list passes at once.
    EXPECT_TRUE(QuestsWaitFor([&] { return store->FindById(accountId)->Quests.size() == records.size(); }));
    return Play();
  }
  // The next answer of that kind, once it has come.
  template <class T>
  std::shared_ptr<T> Next(BareClient& client, std::size_t& seen) {
    // The caller keeps seen as its position among the messages of type T, so each type needs its
    // own. It moves on only when a message is returned; with seen at 1, the second one is waited
    // for. If none comes in time the result is null and seen stays as it was.
    std::shared_ptr<T> found;
    client.PumpUntil(
        [&] {
          auto all = client.Of<T>();
          if (all.size() <= seen) return false;
          found = all[seen++];
          return true;
        },
        10);
    return found;
  }
  // Sends a message, then asks for the channel list: the server answers in order, so once the list is in,
  // what came before it is all the first message brought.
  template <class T>
  std::size_t CountAfter(BareClient& client, const ClientPacket& message) {
    // Both counts are taken before sending, because the client keeps all it has received. With two
    // channel lists already in, the wait is for a third, so a list from an earlier call cannot end
    // it early.
    const std::size_t before = client.Of<T>().size();
    const std::size_t lists = client.Of<ServerChannelListPacket>().size();
    client.Send(message);
    ClientGetChannelListPacket marker;
    marker.ClientPacketType = ClientPacketType::ClientGetChannelListPacket;
    client.Send(marker);
    EXPECT_TRUE(client.PumpUntil([&] { return client.Of<ServerChannelListPacket>().size() > lists; }, 10));
    return client.Of<T>().size() - before;
  }

  static constexpr const char* kQuestDevice = "device-quests";
  // Declared in this order so that the server is destroyed before the store, and the store before
  // the folder that holds its database.
  vhtest::TempFolder folder;
  std::unique_ptr<AccountStore> store;
  std::unique_ptr<GameServer> server;
  std::int32_t accountId = 0;
};

// The node named is the one the record stands on and should leave, not the one to reach: on "walk"
// at 2, naming 2 moves the record to 3. The talk message further down works the other way and
// names its target.
ClientProgressQuestPacket ProgressOf(const std::string& id, int node) {
  ClientProgressQuestPacket progress;
  progress.ClientPacketType = ClientPacketType::ClientProgressQuestPacket;
  progress.QuestId = id;
  progress.ProgressNode = QuestNodeId(node);
  return progress;
}

TEST_F(GameServerQuestsTest, ProgressMovesTheCurrentNodeOnAndRefusesAnyOther) {
  auto client = PlayWith({QuestAt("walk", 2)});
  // The record given before the login is carried by the spawn, still on the node it was given.
  const auto& spawned = client->Of<ServerSpawnPlayerPacket>()[0]->Quests;
  ASSERT_EQ(spawned.size(), 1u);
  EXPECT_EQ(spawned[0]->CurrentProgress, QuestNodeId(2));
  std::size_t seen = 0;

  client->Send(ProgressOf("walk", 2));
  auto moved = Next<ServerProgressQuestPacket>(*client, seen);
  ASSERT_TRUE(moved);
  EXPECT_FALSE(moved->UpdateOnly);
  EXPECT_EQ(moved->PlayerQuest->CurrentProgress, QuestNodeId(3));

  // Out of turn, and the node before the wait, which only its event moves on: the record as it stands,
  // update only.
  for (int node : {2, 3}) {
    client->Send(ProgressOf("walk", node));
    auto resent = Next<ServerProgressQuestPacket>(*client, seen);
    ASSERT_TRUE(resent);
    EXPECT_TRUE(resent->UpdateOnly);
    EXPECT_EQ(resent->PlayerQuest->CurrentProgress, QuestNodeId(3));
  }
  // A quest the player lacks, or the server does not know: logged, nothing sent.
  EXPECT_EQ(CountAfter<ServerProgressQuestPacket>(*client, ProgressOf("hunt", 1)), 0u);
  EXPECT_EQ(CountAfter<ServerProgressQuestPacket>(*client, ProgressOf("nope", 1)), 0u);
  // CountAfter takes in messages without moving seen, so the position is set again by hand.
  seen = client->Of<ServerProgressQuestPacket>().size();

  // The zone event completes the quest waiting for that zone only.
  ClientSendEventQuestPacket zone;
  zone.ClientPacketType = ClientPacketType::ClientSendEventQuestPacket;
  zone.QuestEvent = QuestEvent::ZoneEntered;
  zone.Data = "Marsh";
  // The zone name has to match as well as the kind of event: "Marsh" leaves a quest that waits for
  // "Reeds" alone.
  EXPECT_EQ(CountAfter<ServerProgressQuestPacket>(*client, zone), 0u);
  zone.Data = "Reeds";
  client->Send(zone);
  seen = client->Of<ServerProgressQuestPacket>().size();
  ASSERT_TRUE(client->PumpUntil([&] { return client->Of<ServerProgressQuestPacket>().size() > seen; }, 10));
  auto done = client->Of<ServerProgressQuestPacket>().back();
  EXPECT_TRUE(done->PlayerQuest->Complete);
  // One event takes the record from 3, where it rested, past the wait at 4 to the end at 5.
  EXPECT_EQ(done->PlayerQuest->CurrentProgress, QuestNodeId(5));
  // Polled, since the account is read from the store while the server works on its own thread.
  EXPECT_TRUE(QuestsWaitFor([&] { return store->FindById(accountId)->Quests[0].Complete; }));
}

TEST_F(GameServerQuestsTest, ControllersStartTheQuestTheyGiveOnceAndRefuseWhenTheyGiveNothing) {
  // No records, so a quest found later can only have come from a controller.
  auto client = PlayWith({});
  ClientInteractQuestControllersPacket interact;
  interact.ClientPacketType = ClientPacketType::ClientInteractQuestControllersPacket;
  interact.QuestControllerIds = {"ctrl.guide"};
  EXPECT_EQ(CountAfter<ServerStartQuestsPacket>(*client, interact), 1u);
  const auto started = client->Of<ServerStartQuestsPacket>().back();
  ASSERT_EQ(started->PlayerQuests.size(), 1u);
  EXPECT_EQ(started->PlayerQuests[0]->QuestId, std::optional<std::string>("guide"));
  // Started by a controller the record is already past the root and on node 2, whereas a talk
  // starts the same quest on node 1.
  EXPECT_EQ(started->PlayerQuests[0]->CurrentProgress, QuestNodeId(2));
  // Held already, and a controller that gives nothing: refused with the requirements' info.
  for (const char* id : {"ctrl.guide", "ctrl.none"}) {
    // For "ctrl.guide" the quest is held but not complete, so the controller still leads to it and
    // the refusal comes from the player having it.
    interact.QuestControllerIds = {id};
    EXPECT_EQ(CountAfter<ServerStartQuestsPacket>(*client, interact), 0u) << id;
    const auto info = client->Of<ServerInfoPacket>();
    // Info messages add up over the loop, so the last one is the answer to this round.
    ASSERT_FALSE(info.empty());
    EXPECT_EQ(info.back()->Information, InfoTypes::QuestRequirements);
  }
}

TEST_F(GameServerQuestsTest, AMetKillRequirementGivesTheRewardIntoTheBagAndCompletes) {
  SandboxQuestRecord hunt = QuestAt("hunt", 3);
  // Two kills in the one entry already meet the quantity of 2, so no enemy has to be killed here.
  hunt.Kills[QuestNodeId(3)] = {2};
  auto client = PlayWith({hunt});
  std::size_t seen = 0;
  client->Send(ProgressOf("hunt", 3));
  auto done = Next<ServerProgressQuestPacket>(*client, seen);
  ASSERT_TRUE(done);
  // A single request runs from the kill node 3 through the give at 4 to the end at 5, so the first
  // progress message already shows the quest complete.
  EXPECT_TRUE(done->PlayerQuest->Complete);
  const auto gained = client->Of<ServerAddBagItemPacket>();
  // Not waited for separately: the reward is expected to be in by the time the progress message
  // is.
  ASSERT_EQ(gained.size(), 1u);
  EXPECT_EQ(gained[0]->InventorySlot->ItemId, kQuestReward);
  EXPECT_EQ(gained[0]->InventorySlot->ItemCount, 3);
  EXPECT_EQ(gained[0]->InventorySlot->Durability, 0);

  // Kept with the account: after a restart the next spawn carries the completed record and the bag the
  // reward.
  client.reset();
  // The server is stopped before Launch so that the old and the new one do not run on the same
  // store together.
  server->Stop();
  Launch();
  auto again = Play();
  const auto spawn = again->Of<ServerSpawnPlayerPacket>()[0];
  ASSERT_EQ(spawn->Quests.size(), 1u);
  EXPECT_TRUE(spawn->Quests[0]->Complete);
  // Searched rather than indexed, so the test does not depend on which slot the reward went to.
  EXPECT_TRUE(std::any_of(spawn->BagInventory.begin(), spawn->BagInventory.end(), [](const auto& slot) {
    return slot->ItemId == kQuestReward && slot->ItemCount == 3;
  }));
  // Cleared: the player is told, the account forgets them.
  server->ClearQuests(accountId);
  EXPECT_TRUE(again->PumpUntil([&] { return !again->Of<ServerClearQuestsPacket>().empty(); }, 10));
  EXPECT_TRUE(store->FindById(accountId)->Quests.empty());
}

// A reward that wears arrives whole, as a new piece does; one that does not has no durability.
TEST_F(GameServerQuestsTest, ARewardThatWearsArrivesWhole) {
  auto client = PlayWith({QuestAt("arms", 1)});
  std::size_t seen = 0;
  // Leaving the root gives the blade and ends the quest in the same step, as nothing in "arms"
  // waits.
  client->Send(ProgressOf("arms", 1));
  auto done = Next<ServerProgressQuestPacket>(*client, seen);
  ASSERT_TRUE(done);
  EXPECT_TRUE(done->PlayerQuest->Complete);
  const auto gained = client->Of<ServerAddBagItemPacket>();
  ASSERT_EQ(gained.size(), 1u);
  EXPECT_EQ(gained[0]->InventorySlot->ItemId, kQuestBlade);
  EXPECT_EQ(gained[0]->InventorySlot->Durability, kQuestBladeDurability);
  // The message shows what the client was told; this shows that the stored bag holds the same
  // durability of 40.
  EXPECT_TRUE(QuestsWaitFor([&] {
    const auto kept = store->FindById(accountId)->Bag;
    return std::any_of(kept.begin(), kept.end(), [](const InventorySlot& slot) {
      return slot.ItemId == kQuestBlade && slot.Durability == kQuestBladeDurability;
    });
  }));
}

TEST_F(GameServerQuestsTest, AGiveBeforeAWaitGivesOnceHoweverOftenTheQuestIsAskedToProgress) {
  auto client = PlayWith({QuestAt("gift", 1)});
  std::size_t seen = 0;
  client->Send(ProgressOf("gift", 1));
  auto given = Next<ServerProgressQuestPacket>(*client, seen);
  ASSERT_TRUE(given);
  EXPECT_FALSE(given->UpdateOnly);
  // The record waits on the give, where the client looks for the wait's event.
  EXPECT_EQ(given->PlayerQuest->CurrentProgress, QuestNodeId(2));
  ASSERT_EQ(client->Of<ServerAddBagItemPacket>().size(), 1u);

  // The record still stands on the give node, so these requests name the right node and are not
  // refused for being out of turn. What must stop a second reward is the record's memory of the
  // give. Each answer is the unchanged record.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(CountAfter<ServerAddBagItemPacket>(*client, ProgressOf("gift", 2)), 0u) << i;
    const auto resent = client->Of<ServerProgressQuestPacket>().back();
    EXPECT_TRUE(resent->UpdateOnly);
    EXPECT_EQ(resent->PlayerQuest->CurrentProgress, QuestNodeId(2));
  }
  // Sums the count over all slots, so a reward split between stacks or given twice would show: a
  // second give would read 6. A missing account reads -1, which cannot be taken for an empty bag.
  const auto held = [&] {
    std::int32_t count = 0;
    const std::optional<SandboxAccount> account = store->FindById(accountId);
    if (!account) return -1;
    for (const InventorySlot& slot : account->Bag)
      if (slot.ItemId == kQuestReward) count += slot.ItemCount;
    return count;
  };
  EXPECT_EQ(held(), 3);

  // The record keeps that the give was done across a restart.
  client.reset();
  server->Stop();
  Launch();
  auto again = Play();
  // The restarted server has only the stored record to tell it that the give at node 2 is done.
  EXPECT_EQ(CountAfter<ServerAddBagItemPacket>(*again, ProgressOf("gift", 2)), 0u);
  EXPECT_EQ(held(), 3);

  // The wait's event moves it on, to the end.
  ClientSendEventQuestPacket zone;
  zone.ClientPacketType = ClientPacketType::ClientSendEventQuestPacket;
  zone.QuestEvent = QuestEvent::ZoneEntered;
  zone.Data = "Reeds";
  EXPECT_EQ(CountAfter<ServerAddBagItemPacket>(*again, zone), 0u);
  // CountAfter returns once everything the event brought is in, so the last progress message can
  // be read without another wait.
  EXPECT_TRUE(again->Of<ServerProgressQuestPacket>().back()->PlayerQuest->Complete);
  EXPECT_EQ(held(), 3);
}

TEST_F(GameServerQuestsTest, ATalkStartsTheGiversQuestAndMovesItThroughItsPages) {
  auto client = PlayWith({});
  // Sent here because Play does not send it, and this test goes on to wait for the NPCs to be
  // shown.
  ClientLoadingCompletePacket loaded;
  loaded.ClientPacketType = ClientPacketType::ClientLoadingCompletePacket;
  client->Send(loaded);
  // Both NPCs come from the same definition, so the difference in how they answer is due to their
  // place alone. Their guids are what the talk messages name.
  const Guid near = server->SpawnNpc(3, 0, kQuestGiver, {1, 0});
  const Guid far = server->SpawnNpc(3, 0, kQuestGiver, {8, 6});
  ASSERT_TRUE(client->PumpUntil([&] { return client->Of<ServerSpawnNpcPacket>().size() >= 2; }));
  // Without a target the message opens a talk; with one it asks to move the quest to that node.
  const auto talk = [](const Guid& npc, std::optional<int> to) {
    ClientTalkNpcQuestPacket packet;
    packet.ClientPacketType = ClientPacketType::ClientTalkNpcQuestPacket;
    packet.NpcGuid = npc;
    if (to) packet.ProgressTo = QuestNodeId(*to);
    return packet;
  };
  // Gives an empty optional when no info has come, so a comparison fails cleanly instead of
  // reading the back of an empty list.
  const auto lastInfo = [&] {
    const auto info = client->Of<ServerInfoPacket>();
    return info.empty() ? std::optional<InfoTypes>() : info.back()->Information;
  };

  // Out of reach, and no NPC of that id: none there to talk to.
  for (const Guid& npc : {far, Guid::NewGuid()}) {
    EXPECT_EQ(CountAfter<ServerTalkNpcQuestPacket>(*client, talk(npc, std::nullopt)), 0u);
    EXPECT_EQ(lastInfo(), InfoTypes::NpcDoesntExist);
  }
  // The giver's quest starts at its root.
  EXPECT_EQ(CountAfter<ServerTalkNpcQuestPacket>(*client, talk(near, std::nullopt)), 1u);
  auto answer = client->Of<ServerTalkNpcQuestPacket>().back();
  EXPECT_EQ(answer->NpcGuid, near);
  EXPECT_EQ(answer->PlayerQuest->QuestId, std::optional<std::string>("guide"));
  EXPECT_EQ(answer->PlayerQuest->CurrentProgress, QuestNodeId(1));
  // A node that is not reached through pages is refused, the record resent as it stands.
  EXPECT_EQ(CountAfter<ServerTalkNpcQuestPacket>(*client, talk(near, 9)), 0u);
  // "guide" has nodes 1 to 3 only, so the 9 asked for does not exist and the record stays at its
  // root.
  EXPECT_TRUE(client->Of<ServerProgressQuestPacket>().back()->UpdateOnly);
  EXPECT_EQ(client->Of<ServerProgressQuestPacket>().back()->PlayerQuest->CurrentProgress, QuestNodeId(1));
  // Through its page to the end: complete, and the giver has nothing more.
  EXPECT_EQ(CountAfter<ServerTalkNpcQuestPacket>(*client, talk(near, 3)), 1u);
  // Asking for 3 from the root passes the dialog at 2 and reaches the complete node in one
  // message.
  EXPECT_TRUE(client->Of<ServerTalkNpcQuestPacket>().back()->PlayerQuest->Complete);
  // With "guide" complete the controller takes its first child, the terminal 4, so there is no
  // quest left to give.
  EXPECT_EQ(CountAfter<ServerTalkNpcQuestPacket>(*client, talk(near, std::nullopt)), 0u);
  EXPECT_EQ(lastInfo(), InfoTypes::QuestRequirements);
}

// Calls the runner directly with each record and kill. A kill counts only for the listed enemy,
// only while the record is on the kill node, and only up to the quantity: one held and one more
// makes 2 and moves on, while a record already at 2 takes no more.
TEST(SandboxQuestsTest, KillsCountPerEntryAndMoveTheNodeOnOnceMet) {
  SandboxQuests quests(QuestsOfOurOwn());
  struct Case {
    const char* name;
    int node;
    std::vector<std::int32_t> held;
    std::int32_t killed;
    bool counted;
    bool movesOn;
  };
  const Case cases[] = {
      {"first of two", 3, {}, kQuestWolfId, true, false},
      {"the second meets it", 3, {1}, kQuestWolfId, true, true},
      {"already met", 3, {2}, kQuestWolfId, false, false},
      {"another enemy", 3, {}, 51, false, false},
      {"not on the kill node", 2, {}, kQuestWolfId, false, false},
  };
  for (const Case& c : cases) {
    SandboxQuestRecord record = QuestAt("hunt", c.node);
    // Rows with nothing held leave the record without any entry for node 3, so the runner must
    // read a missing entry as zero kills. The key is node 3 even in the row where the record
    // stands on 2.
    if (!c.held.empty()) record.Kills[QuestNodeId(3)] = c.held;
    // Reset for each case, because CountKill reports through it whether the node is now met, while
    // its return value tells whether the kill counted.
    bool movesOn = false;
    EXPECT_EQ(quests.CountKill(record, c.killed, movesOn), c.counted) << c.name;
    EXPECT_EQ(movesOn, c.movesOn) << c.name;
  }
  // The record as the client reads it carries the count.
  SandboxQuestRecord record = QuestAt("hunt", 3);
  record.Kills[QuestNodeId(3)] = {1};
  auto wire = quests.ToWire(record);
  // At throws if node 3 has no progress, and the cast gives null if it is of another kind. The
  // pointer is owned by wire, which must outlive it.
  auto* kills =
      dynamic_cast<KillEnemiesQuestProgress*>(wire->Data->NodeProgressData.at(QuestNodeId(3)).get());
  ASSERT_NE(kills, nullptr);
  EXPECT_EQ(kills->KilledEnemiesProgress.at(0)->Quantity, 1);
  // The record holds only the number 1; the enemy ids are added from the quest's kill node when
  // the record is turned into its wire form.
  EXPECT_EQ(kills->KilledEnemiesProgress.at(0)->EnemyIds, std::vector<std::int32_t>{kQuestWolfId});
}

}  // namespace
}  // namespace varnhold
