// The Omens on the Mere chain over the real client and the sandbox servers on loopback, the servers
// running the pack's quests from the client's own export: a player who has finished the ferryman's ford
// chain is offered the mere omens by him, walks out to the mere, gathers the cattail the quest puts by the
// bed, is rewarded with a bow and its arrows, teleported back and set on the mere watch, keeps watch in the
// reed beds and collects the watch's reward in the quest log.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/fight_player.h"
#include "client/sample_pack_world.h"
#include "engine/ui/widgets.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/npc_entity.h"
#include "entities/input/input_manager.h"
#include "entities/input/iworld_object_actions.h"
#include "entities/npcs/npc_manager.h"
#include "entities/statics/work_entity_controllers.h"
#include "quests/highlights/quest_helpers.h"
#include "quests/loaders/quest_pack_export.h"
#include "quests/player_quest_controller.h"
#include "quests/tracking/quest_manager.h"
#include "quests/ui/active_quest_view.h"
#include "quests/ui/quest_log_action_panel.h"
#include "quests/ui/quest_log_popup_view.h"
#include "quests/ui/quest_log_view.h"
#include "sandbox/sandbox_maps.h"
#include "support/finger_tap.h"
#include "support/scene_lookup.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

constexpr std::int32_t kFerryman = 1010;
constexpr std::int32_t kBow = 121, kArrow = 126, kTokens = 6, kTonic = 140;
const Guid kLanternDone = Guid::Parse("1a17e400-0000-4000-8000-000000000009");
const Guid kLedgerDone = Guid::Parse("1ed9e400-0000-4000-8000-000000000006");
const Guid kOmensRoot = Guid::Parse("3e7e0400-0000-4000-8000-000000000001");
const Guid kOmensCollect = Guid::Parse("3e7e0400-0000-4000-8000-000000000007");
const Guid kOmensDone = Guid::Parse("3e7e0400-0000-4000-8000-000000000011");
const Guid kWatchRewardReady = Guid::Parse("3e7f0400-0000-4000-8000-000000000004");
const Guid kWatchDone = Guid::Parse("3e7f0400-0000-4000-8000-000000000003");
// The cattail bed's spawner stands on this tile; the quest's teleport lands here.
const TilePosition kCattailBed{6, 10};
const TilePosition kTeleportLanding{2, 1};

struct MereChainExportInstalled {
  MereChainExportInstalled() {
    vhtest::SandboxServers::QuestExport() = [](const std::filesystem::path& pack) {
      return ExportQuestPack(pack);
    };
  }
  ~MereChainExportInstalled() { vhtest::SandboxServers::QuestExport() = nullptr; }
};

SandboxQuestRecord Finished(const std::string& questId, const Guid& end) {
  SandboxQuestRecord record;
  record.QuestId = questId;
  record.CurrentProgress = end;
  record.Complete = true;
  return record;
}

class MereChainEndToEnd : private MereChainExportInstalled, public SamplePackWorldTest {
 protected:
  MereChainEndToEnd() : SamplePackWorldTest("device-mere-chain", "Odile") {}

  void PrepareAccount() override {
    servers.Game(0).SetWorkSettings({TimeSpan::FromSeconds(1), std::nullopt, std::nullopt});
    SandboxAccount account = Account();
    account.Quests = {Finished("quest.lantern", kLanternDone), Finished("quest.ferry_ledger", kLedgerDone)};
    servers.Accounts()->Accounts().Update(account);
    maps = SandboxMaps::Load(SamplePackClient::Pack());
  }

  std::shared_ptr<PlayerQuest> Held(const std::string& questId) const {
    auto* quests = Local() ? Local()->GetController<PlayerQuestController>() : nullptr;
    return quests ? quests->GetProgressForQuest(questId) : nullptr;
  }
  std::string ServerLines() {
    std::string seen;
    for (const auto& line : servers.Game(0).LogLines()) seen += "  server: " + line + "\n";
    return Seen() + seen;
  }
  CharacterActionsController* Actions() const {
    return Local() ? dynamic_cast<CharacterActionsController*>(Local()->CharacterActionsController) : nullptr;
  }
  // The first walkable tile of the candidates.
  TilePosition Walkable(std::initializer_list<TilePosition> candidates) const {
    const SandboxMaps::Map* map = maps.Find(0);
    for (TilePosition t : candidates)
      if (map && map->IsWalkable(t)) return t;
    ADD_FAILURE() << "no walkable tile among the candidates";
    return *candidates.begin();
  }
  // The player's own walk to the tile, as a tap on the ground starts it; false when it never arrives.
  bool WalkTo(TilePosition tile) {
    bool arrived = false;
    Actions()->MoveToTarget(
        tile, [&arrived] { arrived = true; }, 0, false);
    return Run([&] { return arrived; }, 30);
  }
  // A finger's tap on the body selects it (its action row shows), and a tap on the row's button of that
  // action presses it.
  ::testing::AssertionResult TapBodyAndPress(engine::SceneObject& body, ActionTypes action) {
    auto* actions = body.GetComponent<IWorldObjectActions>();
    InputManager* input = InputManager::Instance();
    if (!actions || !input) return ::testing::AssertionFailure() << body.name << " takes no tap";
    // A body that has just come offers its actions once its data have arrived: aim at it only then.
    const auto offers = [&] {
      const ActionTypeActions& offered = actions->Actions();
      return std::any_of(offered.begin(), offered.end(),
                         [action](const ActionTypeAction& a) { return a.ActionType == action; });
    };
    if (!Run(offers, 10)) return ::testing::AssertionFailure() << body.name << " never offers the action";
    if (input->Target && input->Target->Target() == &body) input->OnTargetLost();
    if (!input->SetWorldObjectTarget(actions, false))
      return ::testing::AssertionFailure() << body.name << " is no target";
    engine::Button* button = nullptr;
    if (!Run([&] { return (button = FightPlayer::RowButton(action)) != nullptr; }, 10))
      return ::testing::AssertionFailure() << "the action row of " << body.name << " offers no such action";
    return vhtest::TapWhenReachable(e, *button);
  }
  NpcEntity* Ferryman() const {
    for (const auto& npc : NpcManager::Instance()->Spawned())
      if (npc->NpcData && npc->NpcData->ServerData().ServerId == kFerryman && npc->Body()) return npc.get();
    return nullptr;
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
  QuestLogPopupView* Log() const {
    auto* popups = PopupManager::Instance();
    auto* log = popups ? popups->GetPopup<QuestLogPopupView>() : nullptr;
    return log && log->object().activeSelf() ? log : nullptr;
  }

  SandboxMaps maps;
};

TEST_F(MereChainEndToEnd, TheFerrymanOffersTheOmensAndTheChainIsPlayedToBothRewards) {
  EnterWorld();
  ASSERT_EQ(Held("quest.mere_omens"), nullptr);

  // The ferryman has the chain's first quest for a player done with his own.
  ASSERT_TRUE(Run([&] { return Ferryman() != nullptr; }, 20)) << Seen();
  EXPECT_TRUE(QuestHelpers::IsQuestTrackable("quest.mere_omens"));
  ASSERT_TRUE(TapBodyAndPress(*Ferryman()->Body(), ActionTypes::TalkQuestNpc));
  ASSERT_TRUE(Run([&] { return Held("quest.mere_omens") != nullptr; }, 30)) << ServerLines();
  EXPECT_EQ(Held("quest.mere_omens")->CurrentProgress, kOmensRoot);

  // Out on the mere, the quest's steps run: its condition, its choice and the spawn by the bed.
  ASSERT_TRUE(WalkTo(Walkable({{11, 3}, {10, 3}, {12, 4}, {11, 5}}))) << Seen();
  ASSERT_TRUE(Run([&] { return Held("quest.mere_omens")->CurrentProgress == kOmensCollect; }, 20))
      << ServerLines();
  ExhaustibleEntityController* cattail = nullptr;
  ASSERT_TRUE(Run([&] { return (cattail = SpawnedCattail()) != nullptr; }, 20)) << ServerLines();

  // Gathered: rewarded with the bow and its arrows, the spawn taken away, the player teleported home, and
  // the watch begun and tracked.
  const std::int32_t bows = BagCount(kBow), arrows = BagCount(kArrow);
  ASSERT_TRUE(TapBodyAndPress(cattail->object(), ActionTypes::Gather));
  ASSERT_TRUE(Run([&] { return Held("quest.mere_omens")->Complete; }, 60)) << ServerLines();
  EXPECT_EQ(Held("quest.mere_omens")->CurrentProgress, kOmensDone);
  ASSERT_TRUE(Run([&] { return BagCount(kBow) == bows + 1 && BagCount(kArrow) == arrows + 50; }, 20))
      << ServerLines();
  EXPECT_TRUE(Run([&] { return SpawnedCattail() == nullptr; }, 10)) << ServerLines();
  EXPECT_TRUE(Run([&] { return Actions()->Position() == kTeleportLanding; }, 10)) << ServerLines();
  ASSERT_TRUE(Run([&] { return Held("quest.mere_watch") != nullptr; }, 10)) << ServerLines();
  EXPECT_EQ(QuestManager::Instance()->TrackedQuestId(), std::optional<std::string>("quest.mere_watch"));

  // Watch kept in the reed beds: the reward waits in the quest log.
  ASSERT_TRUE(WalkTo(Walkable({{4, 8}, {3, 8}, {5, 8}, {4, 9}}))) << Seen();
  ASSERT_TRUE(Run([&] { return Held("quest.mere_watch")->CurrentProgress == kWatchRewardReady; }, 20))
      << ServerLines();
  ASSERT_TRUE(QuestHelpers::CanCollectReward(*Held("quest.mere_watch")));

  // The HUD's tracker follows the watch; its panel opens the log on it, whose Collect rewards it.
  ActiveQuestView* tracker = nullptr;
  ASSERT_TRUE(Run(
      [&] {
        tracker = testing::InScene<ActiveQuestView>(e, "HUD");
        return tracker && tracker->QuestView && tracker->QuestView->activeInHierarchy();
      },
      10))
      << Seen();
  engine::Button* panel = tracker->QuestView->GetComponentInChildren<engine::Button>(true);
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *panel));
  ASSERT_TRUE(Run([&] { return Log() != nullptr; }, 10)) << Seen();
  QuestLogView& list = *Log()->QuestLogView;
  ASSERT_TRUE(Run([&] { return list.SelectedQuestId == "quest.mere_watch"; }, 10));
  QuestLogRewardView& rewards = *list.ActionPanel->RewardView;
  ASSERT_TRUE(Run([&] { return rewards.CollectButton->object().activeInHierarchy(); }, 10));
  const std::int32_t tokens = BagCount(kTokens), tonics = BagCount(kTonic);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *rewards.CollectButton));
  ASSERT_TRUE(Run([&] { return Held("quest.mere_watch")->Complete; }, 20)) << ServerLines();
  EXPECT_EQ(Held("quest.mere_watch")->CurrentProgress, kWatchDone);
  ASSERT_TRUE(Run([&] { return BagCount(kTokens) == tokens + 25 && BagCount(kTonic) == tonics + 2; }, 20))
      << ServerLines();
}

}  // namespace
}  // namespace varnhold
