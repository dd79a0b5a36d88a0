// The talk with a quest giver in the test world: the giver's body from the quests' template, the local
// player's quest records, the client's messages as the scripted server records them, and a talk popup
// that the test presses through.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/events/entity_event_system.h"
#include "engine/log.h"
#include "entities/npcs/npc_services.h"
#include "entities/playable_world.h"
#include "quests/controllergraph/quest_controller_node_graph.h"
#include "quests/graph/quest_graph_fixture.h"
#include "quests/highlights/quest_helpers.h"
#include "quests/loaders/quest_groups.h"
#include "quests/npcs/entity_quest_ui_view.h"
#include "quests/npcs/npc_quest_controller.h"
#include "quests/npcs/quest_giver_bodies.h"
#include "quests/player_quest_controller.h"
#include "quests/quest_definitions_fixture.h"
#include "quests/tracking/quest_manager.h"
#include "shared/packets/client/quest_packets.h"
#include "shared/packets/server/entity_packets.h"
#include "shared/packets/server/quest_packets.h"

namespace varnhold {
namespace {

constexpr std::int32_t kTalkGiver = 1200;
constexpr TilePosition kTalkGiverTile{6, 5};
constexpr TilePosition kTalkFarTile{20, 5};

// The pages the quests show; Continue presses the page's button.
class TalkPages : public engine::Component, public INpcDialogPopup {
 public:
  void Awake() override { engine().singletons().Set(typeid(INpcDialogPopup), engine::Ref<engine::Component>(this)); }
  void ShowPage(NpcDialogPage page) override {
    shown.push_back(page.Message);
    open = std::move(page);
  }
  // As the talk popup: closing tells every entity.
  void Hide() override {
    open.reset();
    ++hidden;
    EntityEventSystem::SendGlobalEvent(EventType::QuestNpcDialogClosed);
  }
  void Continue() {
    ASSERT_TRUE(open.has_value());
    auto go = open->Continue;
    go();
  }
  std::vector<std::string> shown;
  std::optional<NpcDialogPage> open;
  int hidden = 0;
};

class TalkRemarks : public engine::Component, public INpcInvaderPopup {
 public:
  void Awake() override { engine().singletons().Set(typeid(INpcInvaderPopup), engine::Ref<engine::Component>(this)); }
  void ShowInvaderPopup(const Npc& npc) override { shown.push_back(npc.ServerData().ServerId); }
  std::vector<std::int32_t> shown;
};

// The giver offers "lantern": root 1 -> page 2 -> page 3 -> wait for the zone "Ford" 4 -> complete 5;
// a second giver offers "lost", which this client lacks, and a third nothing.
class QuestTalk : public PlayableWorld {
 protected:
  void SetUp() override {
    engine::Engine& e = world.Engine();
    QuestGiverBodies::Register(e.assets(), QuestGiverBodies::AttachQuestView);
    RegisterQuestGraphAssets(registry);
    RegisterQuestDefinitionAssets(registry);
    pages = &world.Common().AddComponent<TalkPages>();
    remarks = &world.Common().AddComponent<TalkRemarks>();
    manager = &world.Common().AddComponent<QuestManager>();
    services = QuestGraphServices::FromManagers();
    Json nodes = Json::array(
        {Node("RootQuestNode", 1, {}, {{"Success", {2}}}),
         Node("DialogDisplayActionNode", 2, {{"Text", "The lantern is out"}, {"ButtonText", "Go on"}}, {{"Success", {3}}}),
         Node("DialogDisplayActionNode", 3, {{"Text", "Light it at the ford"}, {"ButtonText", "I will"}},
              {{"Success", {4}}}),
         Node("WaitForEventNode", 4, {{"Event", 260}, {"NodeData", {{"ZoneName", "Ford"}}}},
              {{"Success", {5}}, {"Failed", {5}}}),
         Node("CompleteQuestNode", 5)});
    Json j = {{"$type", "QuestNodeGraph"}, {"name", "lantern"}, {"nodes", nodes}};
    auto graph = registry.ReadAs<QuestNodeGraph>(j);
    ASSERT_TRUE(graph->Initialize(services)) << graph->InitializeError();
    auto instance = std::make_shared<QuestInstance>();
    instance->QuestNodeGraph = graph;
    QuestHelpersFixture::Install(e, {instance}, {}, services);

    giver = Giver(kTalkGiver, "lantern");
    npcList.push_back(giver);
    placed->Place(kMap, EntityType::Npc, kTalkGiver, kTalkGiverTile);
    lost = Giver(kTalkGiver + 1, "lost");
    npcList.push_back(lost);
    placed->Place(kMap, EntityType::Npc, kTalkGiver + 1, {5, 6});
    empty = Giver(kTalkGiver + 2, "");
    npcList.push_back(empty);
    placed->Place(kMap, EntityType::Npc, kTalkGiver + 2, {4, 5});
    far = Giver(kTalkGiver + 3, "lantern");
    npcList.push_back(far);
    placed->Place(kMap, EntityType::Npc, kTalkGiver + 3, kTalkFarTile);
    SignIn();
    // The definitions look their graphs up as they are installed; these graphs are the test's own.
    for (std::size_t i = 0; i < controllers.size(); ++i) givers[i]->QuestController = controllers[i];
  }

  std::shared_ptr<QuestNpc> Giver(std::int32_t id, const std::string& quest) {
    auto npc = Definitions::Make<QuestNpc>(id, QuestGiverBodies::QuestGiverBody, 1);
    npc->NpcData().Name = "Giver " + std::to_string(id);
    npc->QuestNpcData.QuestControllerId = "ctrl." + std::to_string(id);
    Json nodes = Json::array({Node("RootQuestControllerNode", 1, {}, {{"Success", {2}}}),
                              Node("GotoQuestControllerNode", 2, {{"Quest", quest}})});
    Json j = {{"$type", "QuestControllerNodeGraph"}, {"name", "ctrl." + std::to_string(id)}, {"nodes", nodes}};
    auto controller = registry.ReadAs<QuestControllerNodeGraph>(j);
    QuestControllerServices controllerServices;
    controllerServices.GetQuestInstance = [](const std::string& questId) { return QuestHelpers::GetQuestInstance(questId); };
    EXPECT_TRUE(controller->Initialize(controllerServices));
    controllers.push_back(controller);
    givers.push_back(npc);
    return npc;
  }

  // The local player's records, then the givers come into view.
  void Begin(PlayerQuestController::QuestList records) {
    local->AddController<PlayerQuestController>(std::make_shared<PlayerQuestController>(std::move(records)))
        ->Activate();
    giverId = SpawnNpc(kTalkGiver, kTalkGiverTile, 100);
    lostId = SpawnNpc(kTalkGiver + 1, {5, 6}, 100);
    emptyId = SpawnNpc(kTalkGiver + 2, {4, 5}, 100);
    world.Pump(2);
    ASSERT_NE(Controller(giverId), nullptr);
  }
  NpcQuestController* Controller(const Guid& id) const {
    CharacterActionsController* actions = ActionsOf(id);
    return actions ? actions->object().GetComponent<NpcQuestController>() : nullptr;
  }
  EntityQuestUiView* View(const Guid& id) const {
    CharacterActionsController* actions = ActionsOf(id);
    return actions ? actions->object().GetComponentInChildren<EntityQuestUiView>(true) : nullptr;
  }
  static std::shared_ptr<PlayerQuest> Record(const std::string& id, int node, bool complete = false) {
    auto quest = std::make_shared<PlayerQuest>();
    quest->QuestId = id;
    quest->CurrentProgress = G(node);
    quest->Complete = complete;
    quest->Data = std::make_shared<QuestData>();
    return quest;
  }
  // The talks the client sent, as "talk" or "talk to <node>".
  std::vector<std::string> Talks() const {
    std::vector<std::string> out;
    for (const auto& m : SentOf<ClientTalkNpcQuestPacket>()) {
      std::string line = m->NpcGuid == giverId ? "talk" : "talk ?";
      if (m->ProgressTo) {
        for (int n = 1; n <= 5; ++n)
          if (*m->ProgressTo == G(n)) line += " to " + std::to_string(n);
      }
      out.push_back(line);
    }
    return out;
  }
  // The server's answer naming the giver.
  void Answer(std::shared_ptr<PlayerQuest> record, const Guid& npc) {
    auto m = std::make_shared<ServerTalkNpcQuestPacket>();
    m->ServerInstanceId = world.LocalPlayerId();
    m->PlayerQuest = std::move(record);
    m->NpcGuid = npc;
    world.Server().Send(m);
    world.Pump();
  }
  bool Logged(const std::string& text) {
    for (const auto& entry : world.Engine().log().Entries())
      if (entry.message.find(text) != std::string::npos) return true;
    return false;
  }
  bool TalkAndWalk() {
    Controller(giverId)->TalkNpc();
    return world.PumpUntil([&] { return !Talks().empty(); });
  }
  std::string Log() {
    std::string out;
    for (const auto& entry : world.Engine().log().Entries()) out += entry.message + "\n";
    return out;
  }

  engine::DataAssetRegistry registry;
  QuestGraphServices services;
  TalkPages* pages = nullptr;
  TalkRemarks* remarks = nullptr;
  QuestManager* manager = nullptr;
  std::shared_ptr<QuestNpc> giver, lost, empty, far;
  std::vector<std::shared_ptr<QuestControllerNodeGraph>> controllers;
  std::vector<std::shared_ptr<QuestNpc>> givers;
  Guid giverId, lostId, emptyId;
};

TEST_F(QuestTalk, AFirstTalkStepsThePagesHereAndSendsOnlyTheStepsThatLeaveThem) {
  Begin({});
  ASSERT_TRUE(TalkAndWalk()) << Log();
  EXPECT_EQ(Talks(), std::vector<std::string>{"talk"});

  // The server starts the quest at its root: the root answers at once, and the move on is the server's.
  Answer(Record("lantern", 1), giverId);
  EXPECT_EQ(Talks(), (std::vector<std::string>{"talk", "talk to 1"})) << Log();
  EXPECT_FALSE(Controller(giverId)->IsTalking());
  EXPECT_TRUE(pages->shown.empty());

  // At the first page the talk opens: the icon goes while it lasts.
  Answer(Record("lantern", 2), giverId);
  EXPECT_TRUE(Controller(giverId)->IsTalking());
  EXPECT_FALSE(View(giverId)->object().activeSelf());
  ASSERT_EQ(pages->shown, std::vector<std::string>{"The lantern is out"});
  pages->Continue();
  // The second page is stepped here: the record moves, nothing is sent.
  EXPECT_EQ(pages->shown.back(), "Light it at the ford");
  auto* quests = local->GetController<PlayerQuestController>();
  EXPECT_EQ(quests->GetProgressForQuest("lantern")->CurrentProgress, G(3));
  EXPECT_EQ(Talks().size(), 2u);
  pages->Continue();
  EXPECT_EQ(Talks(), (std::vector<std::string>{"talk", "talk to 1", "talk to 4"}));
  // Its button closed the popup, which ends the talk.
  EXPECT_EQ(pages->hidden, 1);
  EXPECT_FALSE(Controller(giverId)->IsTalking());
  EXPECT_TRUE(View(giverId)->object().activeSelf());

  // The server keeps the quest at the requirement the talk asked for: the talk stops there rather than
  // asking for the same move again.
  Answer(Record("lantern", 4), giverId);
  EXPECT_EQ(Talks().size(), 3u);
  EXPECT_FALSE(Controller(giverId)->IsTalking());

  // An answer while a page is open turns nobody again and listens once.
  Answer(Record("lantern", 2), giverId);
  EXPECT_TRUE(Controller(giverId)->IsTalking());
  Answer(Record("lantern", 2), giverId);
  EXPECT_EQ(pages->shown.size(), 4u);
  EntityEventSystem::SendGlobalEvent(EventType::QuestNpcDialogClosed);
  EXPECT_FALSE(Controller(giverId)->IsTalking());
  EntityEventSystem::SendGlobalEvent(EventType::QuestNpcDialogClosed);
  EXPECT_TRUE(View(giverId)->object().activeSelf());
}

TEST_F(QuestTalk, AFinishedQuestIsTalkedAboutLikeAFirstOneAndACompleteAnswerEntersItsNodeOnce) {
  Begin({Record("lantern", 5, true)});
  ASSERT_TRUE(TalkAndWalk());
  EXPECT_EQ(Talks(), std::vector<std::string>{"talk"});
  EXPECT_EQ(Controller(giverId)->PlayerQuest, nullptr);

  // No record in this talk: the complete record's node is entered without an answer (a page here, so
  // that the entry shows).
  Answer(Record("lantern", 2, true), giverId);
  EXPECT_EQ(pages->shown, std::vector<std::string>{"The lantern is out"});
  EXPECT_EQ(Talks().size(), 1u);
  EXPECT_FALSE(Controller(giverId)->IsTalking());
  // With the previous record kept, a complete one only refreshes the icon.
  Answer(Record("lantern", 2, true), giverId);
  EXPECT_EQ(pages->shown.size(), 1u);
  EXPECT_EQ(Talks().size(), 1u);
}

TEST_F(QuestTalk, AGiverRefusesAnInvaderAndAGiverWithoutAQuestSendsNothing) {
  Begin({});
  local->GetController<PlayerPvpController>()->PlayerPvpZoneType = PlayerPvpZoneType::Invader;
  Controller(giverId)->SendTalkNpc(giverId, false);
  EXPECT_EQ(remarks->shown, std::vector<std::int32_t>{kTalkGiver});
  local->GetController<PlayerPvpController>()->PlayerPvpZoneType = PlayerPvpZoneType::None;

  // Logged as information only.
  Controller(emptyId)->SendTalkNpc(emptyId, false);
  EXPECT_TRUE(Talks().empty());
}

TEST_F(QuestTalk, AQuestTheClientLacksIsLoggedAndEndsTheTalk) {
  Begin({Record("lantern", 2)});
  // The giver's quest graph is gone from the definitions, and the server talks about it.
  Controller(giverId)->ContinueTalkNpcQuest(Record("lost", 2));
  EXPECT_TRUE(Logged("Quest Instance is null: lost"));
  EXPECT_FALSE(Controller(giverId)->IsTalking());
  EXPECT_TRUE(pages->shown.empty());
  // The answer message for it reaches the giver the same way, without harm.
  Answer(Record("lost", 2), giverId);
  EXPECT_FALSE(Controller(giverId)->IsTalking());
  EXPECT_TRUE(Talks().empty());
}

TEST_F(QuestTalk, AGiverLeavingViewDuringTheWalkEndsTheTalkQuietly) {
  Begin({});
  const Guid farId = SpawnNpc(kTalkGiver + 3, kTalkFarTile, 100);
  ASSERT_TRUE(world.PumpUntil([&] { return Controller(farId) != nullptr; }));
  auto* controller = Controller(farId);
  // Too far to talk from here: the player walks first.
  controller->TalkNpc();
  ASSERT_TRUE(world.PumpUntil([&] { return !SentOf<ClientMoveEntityPacket>().empty(); }));
  auto gone = std::make_shared<ServerDestroyEntityPacket>();
  gone->ServerInstanceId = farId;
  world.Server().Send(gone);
  world.PumpUntil([&] { return !Walking(); });
  world.Pump(30);
  EXPECT_EQ(npcs->GetNpc(farId), nullptr);
  EXPECT_TRUE(Talks().empty());
  EXPECT_TRUE(SentOf<ClientTalkNpcQuestPacket>().empty());
  // A step for an NPC no longer there does nothing.
  EXPECT_TRUE(controller->SendTalkNpc(farId, false));
  EXPECT_TRUE(SentOf<ClientTalkNpcQuestPacket>().empty());
  EXPECT_TRUE(pages->shown.empty());
}

}  // namespace
}  // namespace varnhold
