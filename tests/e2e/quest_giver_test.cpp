// A new player's first quest over the real client and the sandbox servers on loopback, the servers
// running the pack's quests from the client's own export: the ferryman offers the lantern over his head,
// the talk walks the player over and reads his pages, the HUD tracker counts the wolves, the second talk
// hands the reward into the bag, and the chain's next quest is offered.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/fight_player.h"
#include "client/sample_pack_world.h"
#include "entities/characters/npc_entity.h"
#include "entities/npcs/npc_manager.h"
#include "hud/npcs/npc_simple_dialog_view.h"
#include "quests/loaders/quest_pack_export.h"
#include "quests/npcs/entity_quest_ui_view.h"
#include "quests/npcs/npc_quest_controller.h"
#include "quests/player_quest_controller.h"
#include "quests/tracking/quest_manager.h"
#include "quests/ui/active_quest_view.h"
#include "quests/ui/quest_tip_view.h"
#include "sandbox/sandbox_maps.h"
#include "support/finger_tap.h"
#include "support/scene_lookup.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/text_reveal.h"

namespace varnhold {
namespace {

constexpr std::int32_t kGiverWolf = 1001;
constexpr std::int32_t kGiverFerryman = 1010;
constexpr std::int32_t kLanternReward = 6, kLanternReward2 = 140;
const Guid kGiverKillNode = Guid::Parse("1a17e400-0000-4000-8000-000000000004");
const Guid kGiverReturnNode = Guid::Parse("1a17e400-0000-4000-8000-000000000005");

struct GiverQuestExport {
  GiverQuestExport() {
    vhtest::SandboxServers::QuestExport() = [](const std::filesystem::path& pack) { return ExportQuestPack(pack); };
  }
  ~GiverQuestExport() { vhtest::SandboxServers::QuestExport() = nullptr; }
};

class QuestGiverEndToEnd : private GiverQuestExport, public SamplePackWorldTest {
 protected:
  QuestGiverEndToEnd() : SamplePackWorldTest("device-quest-giver", "Wren") {}

  PlayerQuestController* Quests() const { return Local() ? Local()->GetController<PlayerQuestController>() : nullptr; }
  std::shared_ptr<PlayerQuest> Held(const std::string& questId) const {
    auto* quests = Quests();
    return quests ? quests->GetProgressForQuest(questId) : nullptr;
  }
  NpcEntity* Ferryman() const {
    for (const auto& npc : NpcManager::Instance()->Spawned())
      if (npc->NpcData && npc->NpcData->ServerData().ServerId == kGiverFerryman) return npc.get();
    return nullptr;
  }
  NpcQuestController* Giver() const {
    NpcEntity* ferryman = Ferryman();
    return ferryman && ferryman->Body() ? ferryman->Body()->GetComponent<NpcQuestController>() : nullptr;
  }
  EntityQuestUiView* GiverView() const {
    NpcEntity* ferryman = Ferryman();
    return ferryman && ferryman->Body() ? ferryman->Body()->GetComponentInChildren<EntityQuestUiView>(true) : nullptr;
  }
  bool GiverIconShows() const {
    EntityQuestUiView* view = GiverView();
    return view && view->object().activeInHierarchy() && view->QuestIcon->object().activeSelf();
  }
  NpcSimpleDialogView* Page() const {
    auto* talk = PopupManager::Instance()->GetPopup<NpcSimpleDialogView>();
    return talk && talk->object().activeSelf() ? talk : nullptr;
  }
  // Reads the open page to its end and presses its button.
  bool PressPage(const std::string& text) {
    if (!Run([&] { return Page() && Page()->Data() && Page()->Data()->Message == text; }, 30)) return false;
    // The player's reply shows first; the next press continues.
    auto shown = Page()->Data();
    for (int press = 0; press < 4 && Page() && Page()->Data() == shown; ++press) {
      Page()->_message->ShowEverythingWithoutAnimation();
      if (!vhtest::Tapped(vhtest::TapNamedWhenReachable(e, Page()->object(), "Continue"))) return false;
      Run([] { return false; }, 0.1);
    }
    return !Page() || Page()->Data() != shown;
  }
  ActiveQuestView* Tracker() { return testing::InScene<ActiveQuestView>(e, "HUD"); }
  std::string TrackedTip() {
    ActiveQuestView* tracker = Tracker();
    return tracker && tracker->QuestTip1 ? tracker->QuestTip1->ShownText() : "";
  }
  std::string ServerLines() {
    std::string seen;
    for (const auto& line : servers.Game(0).LogLines()) seen += "  server: " + line + "\n";
    return Seen() + seen;
  }
  bool KillWolfAt(TilePosition tile) {
    const Guid id = servers.Game(0).SpawnNpc(0, 0, kGiverWolf, tile);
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
  // The quest messages the client sent, in order.
  std::vector<ClientPacketType> QuestMessages() {
    std::vector<ClientPacketType> out;
    for (const GameServerRecord& r : servers.Game(0).Received())
      if (r.Type == ClientPacketType::ClientTalkNpcQuestPacket || r.Type == ClientPacketType::ClientProgressQuestPacket ||
          r.Type == ClientPacketType::ClientSendEventQuestPacket ||
          r.Type == ClientPacketType::ClientInteractQuestControllersPacket)
        out.push_back(r.Type);
    return out;
  }
  std::int32_t BagCount(std::int32_t itemId) {
    std::int32_t count = 0;
    for (const auto& slot : Account().Bag)
      if (slot.ItemId == itemId) count += slot.ItemCount;
    return count;
  }
};

TEST_F(QuestGiverEndToEnd, ANewPlayerTakesTheLanternFollowsItOnTheHudAndIsRewarded) {
  WorldNpcDefinition wolf;
  wolf.Npc.Name = "Marsh Wolf";
  wolf.Npc.Type = NpcTypes::Enemy;
  wolf.Npc.AllowRandomWalk = false;
  wolf.Enemy.emplace();
  wolf.Enemy->Stats.Stats = {StatValue(StatType::Attack, 1), StatValue(StatType::Accuracy, 1),
                             StatValue(StatType::Health, 5)};
  wolf.Enemy->ExperienceBase = 10;
  servers.Game(0).DefineNpc(kGiverWolf, wolf);
  FightSettings fights;
  fights.StrikeInterval = TimeSpan::FromMilliseconds(200);
  fights.NpcDamageScale = 0;
  servers.Game(0).SetFightSettings(fights);
  EnterWorld();
  ASSERT_TRUE(Quests() && Quests()->IsNewPlayer());

  // The ferryman's body is the quest giver's, with the new-quest icon over his head.
  ASSERT_TRUE(Run([&] { return Giver() && GiverIconShows(); }, 20)) << Seen();
  const std::size_t before = QuestMessages().size();
  const std::int32_t rewardBefore = BagCount(kLanternReward);

  // Talk: the walk over, the first talk, the server's start at the root, the pages read here.
  auto talk = Giver()->WorldObjectOperation("TalkNpc");
  ASSERT_TRUE(talk);
  talk();
  ASSERT_TRUE(PressPage("The ford lantern went out in the storm, and the marsh wolves took the spare.")) << ServerLines();
  EXPECT_TRUE(Giver()->IsTalking());
  EXPECT_FALSE(GiverView()->object().activeSelf());
  ASSERT_TRUE(PressPage("Drive the wolves back from the ford and I will light the way again.")) << ServerLines();
  ASSERT_TRUE(Run([&] { return Held("quest.lantern") && Held("quest.lantern")->CurrentProgress == kGiverKillNode; }, 20))
      << ServerLines();
  ASSERT_TRUE(Run([&] { return !Page() && !Giver()->IsTalking() && GiverView()->object().activeSelf(); }, 10));

  // The tracker follows the lantern and counts the wolves.
  EXPECT_EQ(QuestManager::Instance()->TrackedQuestId(), std::optional<std::string>("quest.lantern"));
  ASSERT_TRUE(Run([&] { return Tracker()->QuestView->activeSelf() && !TrackedTip().empty(); }, 10)) << Seen();
  EXPECT_EQ(Tracker()->QuestNameTip->ShownText(), "The Ford Lantern");
  std::vector<std::string> tips{TrackedTip()};

  const SandboxMaps maps = SandboxMaps::Load(SamplePackClient::Pack());
  const SandboxMaps::Map* map = maps.Find(0);
  std::vector<TilePosition> tiles;
  for (TilePosition t : {TilePosition{9, 2}, TilePosition{4, 7}, TilePosition{9, 3}, TilePosition{8, 5}})
    if (map && map->IsWalkable(t)) tiles.push_back(t);
  ASSERT_GE(tiles.size(), 3u);
  for (int kill = 0; kill < 3; ++kill) {
    ASSERT_TRUE(KillWolfAt(tiles[kill])) << ServerLines();
    if (kill == 2) break;
    ASSERT_TRUE(Run([&] { return TrackedTip() != tips.back(); }, 10)) << ServerLines();
    tips.push_back(TrackedTip());
  }
  ASSERT_TRUE(Run([&] { return Held("quest.lantern")->CurrentProgress == kGiverReturnNode; }, 20)) << ServerLines();
  ASSERT_TRUE(Run([&] { return TrackedTip() == "Return to Ferryman Aldous"; }, 10)) << TrackedTip();
  tips.push_back(TrackedTip());

  // Talk again: the last page hands the reward over, and the chain goes on to the ledger.
  talk();
  ASSERT_TRUE(PressPage("The ford is quiet again. Take this for your trouble.")) << ServerLines();
  ASSERT_TRUE(Run([&] { return Held("quest.lantern")->Complete; }, 20)) << ServerLines();
  ASSERT_TRUE(Run([&] { return BagCount(kLanternReward) == rewardBefore + 5 && BagCount(kLanternReward2) >= 2; }, 20))
      << ServerLines();
  ASSERT_TRUE(Run([&] { return Held("quest.ferry_ledger") != nullptr; }, 20)) << ServerLines();
  ASSERT_TRUE(Run([&] { return GiverIconShows(); }, 10));

  // Every quest message in order: the first talk, the move on from the root, the move past the pages,
  // the move past the return page, and (a first quest done) the ask for the guide quests.
  std::vector<ClientPacketType> sent = QuestMessages();
  sent.erase(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(before));
  constexpr ClientPacketType kTalk = ClientPacketType::ClientTalkNpcQuestPacket;
  EXPECT_EQ(sent, (std::vector<ClientPacketType>{kTalk, kTalk, kTalk, kTalk,
                                                 ClientPacketType::ClientInteractQuestControllersPacket}));
  EXPECT_EQ(tips, (std::vector<std::string>{"<color=#00FF00> Defeat Marsh Wolves [0/3]</color>",
                                            "<color=#00FF00> Defeat Marsh Wolves [1/3]</color>",
                                            "<color=#00FF00> Defeat Marsh Wolves [2/3]</color>",
                                            "Return to Ferryman Aldous"}));
}

}  // namespace
}  // namespace varnhold
