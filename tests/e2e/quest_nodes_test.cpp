// The pack's mere omens quest over the real client and the sandbox servers on loopback, the servers running
// it from the client's own export: walking out to the mere passes a combat-level condition and a random
// choice, a spawner puts a cattail beside the mere, gathering it completes the collect step, and the quest
// then takes the spawn away again, teleports the player, starts and tracks the next quest and completes.
// The guide's controller weighs a stat and a daily draw on both sides alike.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "client/sample_pack_world.h"
#include "core/events/entity_event_system.h"
#include "core/events/event_data.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/statics/work_entity_controllers.h"
#include "quests/loaders/quest_pack_export.h"
#include "quests/player_quest_controller.h"
#include "quests/tracking/quest_manager.h"

namespace varnhold {
namespace {

const Guid kOmensRoot = Guid::Parse("3e7e0400-0000-4000-8000-000000000001");
const Guid kOmensCollect = Guid::Parse("3e7e0400-0000-4000-8000-000000000007");
const Guid kOmensDone = Guid::Parse("3e7e0400-0000-4000-8000-000000000011");
const Guid kWatchRoot = Guid::Parse("3e7f0400-0000-4000-8000-000000000001");
// The cattail bed's spawner stands on this tile; the quest's teleport lands here.
const TilePosition kCattailBed{6, 10};
const TilePosition kTeleportLanding{2, 1};

struct QuestNodesExportInstalled {
  QuestNodesExportInstalled() {
    vhtest::SandboxServers::QuestExport() = [](const std::filesystem::path& pack) {
      return ExportQuestPack(pack);
    };
  }
  ~QuestNodesExportInstalled() { vhtest::SandboxServers::QuestExport() = nullptr; }
};

class QuestNodesEndToEnd : private QuestNodesExportInstalled, public SamplePackWorldTest {
 protected:
  QuestNodesEndToEnd() : SamplePackWorldTest("device-quest-nodes", "Maren") {}

  void PrepareAccount() override {
    servers.Game(0).SetWorkSettings({TimeSpan::FromSeconds(1), std::nullopt, std::nullopt});
  }
  void Give(std::vector<SandboxQuestRecord> records) {
    SandboxAccount account = Account();
    account.Quests = std::move(records);
    servers.Accounts()->Accounts().Update(account);
  }
  std::shared_ptr<PlayerQuest> Held(const std::string& questId) const {
    auto* quests = Local() ? Local()->GetController<PlayerQuestController>() : nullptr;
    return quests ? quests->GetProgressForQuest(questId) : nullptr;
  }
  std::optional<SandboxQuestRecord> Kept(const std::string& questId) {
    for (const auto& record : Account().Quests)
      if (record.QuestId == questId) return record;
    return std::nullopt;
  }
  std::string ServerLines() {
    std::string seen;
    for (const auto& line : servers.Game(0).LogLines()) seen += "  server: " + line + "\n";
    return Seen() + seen;
  }
  // The cattail the quest's spawner put by the bed: a gather plant standing on the bed's tile.
  ExhaustibleEntityController* SpawnedCattail() {
    for (engine::Scene* scene : e.scenes().Loaded())
      for (engine::SceneObject* root : scene->RootObjects())
        for (auto* plant : root->GetComponentsInChildren<ExhaustibleEntityController>(false)) {
          const engine::Vector3 at = plant->transform().position();
          if (std::floor(at.x) == kCattailBed.X && std::floor(at.z) == kCattailBed.Z) return plant;
        }
    return nullptr;
  }
  CharacterActionsController* Actions() {
    return Local() ? dynamic_cast<CharacterActionsController*>(Local()->CharacterActionsController) : nullptr;
  }
};

TEST_F(QuestNodesEndToEnd, TheMereOmensRunThroughConditionChoiceSpawnCollectDespawnTeleportAndANewQuest) {
  SandboxQuestRecord omens;
  omens.QuestId = "quest.mere_omens";
  omens.CurrentProgress = kOmensRoot;
  Give({omens});
  EnterWorld(nullptr, [&] { return Held("quest.mere_omens") != nullptr; });
  ASSERT_EQ(SpawnedCattail(), nullptr);

  // As the mere's zone tells the local player when it walks in: the server runs the condition (a combat
  // level of at least 1), the random choice and the spawn, and stops at the collect step.
  auto zone = std::make_shared<ZoneEnteredEventData>();
  zone->ZoneName = "zone.mere";
  EntityEventSystem::SendEvent(EventType::ZoneEntered, Local(), zone);
  ASSERT_TRUE(Run([&] { return Held("quest.mere_omens")->CurrentProgress == kOmensCollect; }, 10))
      << ServerLines();
  ExhaustibleEntityController* cattail = nullptr;
  ASSERT_TRUE(Run([&] { return (cattail = SpawnedCattail()) != nullptr; }, 10)) << ServerLines();

  // Gathering it counts for the collect step, which moves on by itself to the end.
  cattail->WorkAction();
  ASSERT_TRUE(Run([&] { return Held("quest.mere_omens")->Complete; }, 30)) << ServerLines();
  EXPECT_EQ(Held("quest.mere_omens")->CurrentProgress, kOmensDone);
  // The despawn took the spawned plant away; the teleport put the player on the landing.
  EXPECT_TRUE(Run([&] { return SpawnedCattail() == nullptr; }, 10)) << ServerLines();
  EXPECT_TRUE(Run([&] { return Actions() && Actions()->Position() == kTeleportLanding; }, 10))
      << ServerLines();
  // The next quest was started and tracked.
  ASSERT_TRUE(Run([&] { return Held("quest.mere_watch") != nullptr; }, 10)) << ServerLines();
  EXPECT_EQ(Held("quest.mere_watch")->CurrentProgress, kWatchRoot);
  ASSERT_NE(QuestManager::Instance(), nullptr);
  EXPECT_EQ(QuestManager::Instance()->TrackedQuestId(), std::optional<std::string>("quest.mere_watch"));
  // The server keeps what the client shows, the collect count with it.
  ASSERT_TRUE(Run(
      [&] {
        auto kept = Kept("quest.mere_omens");
        return kept && kept->Complete && Kept("quest.mere_watch").has_value();
      },
      10));
  const auto kept = Kept("quest.mere_omens");
  ASSERT_TRUE(kept->Kills.count(kOmensCollect));
  EXPECT_EQ(kept->Kills.at(kOmensCollect), std::vector<std::int32_t>{1});
}

}  // namespace
}  // namespace varnhold
