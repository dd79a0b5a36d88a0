// The player's quests over the real client and the sandbox servers on loopback, the servers running the
// pack's quests from the client's own export: kills move the lantern quest on, collecting the ferry
// ledger's reward completes it with the reward kept in the bag, and a guide quest is started and
// completed.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/fight_player.h"
#include "core/events/entity_event_system.h"
#include "core/events/event_data.h"
#include "core/services/inetwork_manager.h"
#include "entities/characters/npc_entity.h"
#include "quests/highlights/quest_helpers.h"
#include "quests/loaders/quest_pack_export.h"
#include "quests/player_quest_controller.h"
#include "sandbox/sandbox_maps.h"
#include "shared/packets/client/quest_packets.h"
#include "client/sample_pack_world.h"

namespace varnhold {
namespace {

constexpr std::int32_t kQuestWolf = 1001;
constexpr std::int32_t kQuestCredits = 5;
const Guid kLanternKills = Guid::Parse("1a17e400-0000-4000-8000-000000000004");
const Guid kLanternReturn = Guid::Parse("1a17e400-0000-4000-8000-000000000005");
const Guid kLedgerBeforeCollect = Guid::Parse("1ed9e400-0000-4000-8000-000000000003");
const Guid kLanternDone = Guid::Parse("1a17e400-0000-4000-8000-000000000009");
const Guid kGuideRoot = Guid::Parse("9a1de400-0000-4000-8000-000000000001");

// The servers of the fixture take their quests by the client's export; set before they are made.
struct QuestExportInstalled {
  QuestExportInstalled() {
    vhtest::SandboxServers::QuestExport() = [](const std::filesystem::path& pack) { return ExportQuestPack(pack); };
  }
  ~QuestExportInstalled() { vhtest::SandboxServers::QuestExport() = nullptr; }
};

WorldNpcDefinition QuestWolfDefinition() {
  WorldNpcDefinition wolf;
  wolf.Npc.Name = "Marsh Wolf";
  wolf.Npc.Type = NpcTypes::Enemy;
  wolf.Npc.AllowRandomWalk = false;
  wolf.Enemy.emplace();
  wolf.Enemy->Stats.Stats = {StatValue(StatType::Attack, 1), StatValue(StatType::Accuracy, 1),
                             StatValue(StatType::Health, 5)};
  wolf.Enemy->ExperienceBase = 10;
  return wolf;
}

class QuestProgressEndToEnd : private QuestExportInstalled, public SamplePackWorldTest {
 protected:
  QuestProgressEndToEnd() : SamplePackWorldTest("device-quest-progress", "Wren") {}

  void Give(SandboxQuestRecord record) {
    SandboxAccount account = Account();
    account.Quests = {std::move(record)};
    servers.Accounts()->Accounts().Update(account);
  }
  PlayerQuestController* Quests() const { return Local() ? Local()->GetController<PlayerQuestController>() : nullptr; }
  std::shared_ptr<PlayerQuest> Held(const std::string& questId) const {
    auto* quests = Quests();
    return quests ? quests->GetProgressForQuest(questId) : nullptr;
  }
  std::string ServerLines() {
    std::string seen;
    for (const auto& line : servers.Game(0).LogLines()) seen += "  server: " + line + "\n";
    return Seen() + seen;
  }
  // A wolf at the walkable tile, once the client shows it; killed by pressing Attack.
  bool KillWolfAt(TilePosition tile) {
    const Guid id = servers.Game(0).SpawnNpc(0, 0, kQuestWolf, tile);
    NpcEntity* enemy = nullptr;
    if (!Run([&] {
          enemy = FightPlayer::NearestEnemy();
          return enemy && enemy->ServerGuid() == id;
        }, 10))
      return false;
    const std::size_t from = view->Lines.size();
    if (!FightPlayer::PressAttack(*enemy)) return false;
    return Run([&] {
      for (std::size_t i = from; i < view->Lines.size(); ++i)
        if (view->Lines[i].find("death: npc \"Marsh Wolf\"") != std::string::npos) return true;
      return false;
    }, 60);
  }
};

TEST_F(QuestProgressEndToEnd, KillsCountForTheLanternAndMoveItOn) {
  SandboxQuestRecord lantern;
  lantern.QuestId = "quest.lantern";
  lantern.CurrentProgress = kLanternKills;
  lantern.Kills[kLanternKills] = {1};
  Give(lantern);
  servers.Game(0).DefineNpc(kQuestWolf, QuestWolfDefinition());
  FightSettings fights;
  fights.StrikeInterval = TimeSpan::FromMilliseconds(200);
  fights.NpcDamageScale = 0;
  servers.Game(0).SetFightSettings(fights);
  EnterWorld(nullptr, [&] { return Held("quest.lantern") != nullptr; });
  EXPECT_EQ(Held("quest.lantern")->CurrentProgress, kLanternKills);

  const SandboxMaps maps = SandboxMaps::Load(SamplePackClient::Pack());
  const SandboxMaps::Map* map = maps.Find(0);
  std::vector<TilePosition> tiles;
  for (TilePosition t : {TilePosition{9, 2}, TilePosition{4, 7}, TilePosition{9, 3}, TilePosition{8, 5}})
    if (map && map->IsWalkable(t)) tiles.push_back(t);
  ASSERT_GE(tiles.size(), 2u);

  ASSERT_TRUE(KillWolfAt(tiles[0])) << ServerLines();
  // The kill is counted on the record, which stays on its node.
  ASSERT_TRUE(Run([&] {
    auto held = Held("quest.lantern");
    if (!held || !held->Data) return false;
    auto found = held->Data->NodeProgressData.find(kLanternKills);
    auto* kills = found == held->Data->NodeProgressData.end()
                      ? nullptr
                      : dynamic_cast<KillEnemiesQuestProgress*>(found->second.get());
    return kills && !kills->KilledEnemiesProgress.empty() && kills->KilledEnemiesProgress[0]->Quantity == 2;
  }, 10)) << ServerLines();
  EXPECT_EQ(Held("quest.lantern")->CurrentProgress, kLanternKills);

  ASSERT_TRUE(KillWolfAt(tiles[1])) << ServerLines();
  ASSERT_TRUE(Run([&] { return Held("quest.lantern")->CurrentProgress == kLanternReturn; }, 10)) << ServerLines();
  EXPECT_FALSE(Held("quest.lantern")->Complete);
  // The server keeps the record where the client sees it.
  ASSERT_TRUE(Run([&] {
    const auto quests = Account().Quests;
    return quests.size() == 1 && quests[0].CurrentProgress == kLanternReturn;
  }, 10));
}

TEST_F(QuestProgressEndToEnd, CollectingTheLedgersRewardCompletesItAndKeepsTheReward) {
  SandboxQuestRecord ledger;
  ledger.QuestId = "quest.ferry_ledger";
  ledger.CurrentProgress = kLedgerBeforeCollect;
  Give(ledger);
  EnterWorld(nullptr, [&] { return Held("quest.ferry_ledger") != nullptr; });
  ASSERT_TRUE(QuestHelpers::CanCollectReward(*Held("quest.ferry_ledger")));
  const auto creditsOf = [](const SandboxAccount& account) {
    std::int32_t credits = 0;
    for (const auto& slot : account.Bag)
      if (slot.ItemId == kQuestCredits) credits += slot.ItemCount;
    return credits;
  };
  const std::int32_t before = creditsOf(Account());

  // As the quest log's collect button sends it.
  auto collect = std::make_shared<ClientSendEventQuestPacket>();
  collect->QuestEvent = QuestEvent::CollectQuestReward;
  collect->Data = "quest.ferry_ledger";
  INetworkManager::Send(collect);
  ASSERT_TRUE(Run([&] { return Held("quest.ferry_ledger")->Complete; }, 10)) << ServerLines();

  // What the next sign-in spawns from: the completed record and the reward in the bag.
  ASSERT_TRUE(Run([&] {
    const SandboxAccount stored = Account();
    const bool complete = stored.Quests.size() == 1 && stored.Quests[0].Complete;
    return complete && creditsOf(stored) == before + 50;
  }, 10)) << ServerLines();
}

// After a first finished quest the client asks for the guide quests; the sandbox starts the marsh guide,
// whose zone the player then enters, and completes it.
TEST_F(QuestProgressEndToEnd, AGuideQuestIsStartedAfterAFirstCompletionAndCompletedByItsZone) {
  SandboxQuestRecord lantern;
  lantern.QuestId = "quest.lantern";
  lantern.CurrentProgress = kLanternDone;
  lantern.Complete = true;
  Give(lantern);
  EnterWorld(nullptr, [&] { return Held("quest.guide.marsh") != nullptr; });
  EXPECT_EQ(Held("quest.guide.marsh")->CurrentProgress, kGuideRoot);
  EXPECT_FALSE(Held("quest.guide.marsh")->Complete);

  // As the reed beds' zone tells the local player when it walks in.
  auto zone = std::make_shared<ZoneEnteredEventData>();
  zone->ZoneName = "zone.reeds";
  EntityEventSystem::SendEvent(EventType::ZoneEntered, Local(), zone);
  ASSERT_TRUE(Run([&] { return Held("quest.guide.marsh")->Complete; }, 10)) << ServerLines();
  ASSERT_TRUE(Run([&] {
    for (const auto& record : Account().Quests)
      if (record.QuestId == "quest.guide.marsh") return record.Complete;
    return false;
  }, 10));
}

}  // namespace
}  // namespace varnhold
