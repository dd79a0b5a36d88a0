/*
 * Drives the quest controller, the quest manager and the new player introduction through a test
 * world, using small quest graphs written as JSON. Quests and chains are installed before a player
 * is spawned, because the controller checks its records against the definitions when it is built.
 * Server packets and entity events then go in, and the checks read sent packets, recorded events,
 * toasts, analytics lines and device preferences. These recorders live as long as the fixture, so
 * tests clear or step past earlier entries before counting.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/events/entity_event_system.h"
#include "core/events/event_data.h"
#include "core/services/ianalytics.h"
#include "entities/players/player_pvp_controller.h"
#include "entities/players/player_world.h"
#include "graph/quest_graph_fixture.h"
#include "quests/controllergraph/quest_controller_node_graph.h"
#include "quests/highlights/quest_helpers.h"
#include "quests/loaders/quest_chain.h"
#include "quests/player_quest_controller.h"
#include "quests/quest_definitions_fixture.h"
#include "quests/tracking/new_player_introduction.h"
#include "quests/tracking/quest_manager.h"
#include "shared/packets/client/quest_packets.h"
#include "shared/packets/server/quest_packets.h"
#include "shared/time/date_time_extensions.h"
#include "ui/dialogs/achievement_popup_data.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

// Registers itself as the IAnalytics singleton in Awake. Of an event's parameters it keeps
// quest_name alone, so a line reads like "quest_start wolves" and the checks do not depend on the
// other parameters.
class QuestsAnalytics : public engine::Component, public IAnalytics {
 public:
  void Awake() override { engine().singletons().Set(typeid(IAnalytics), engine::Ref<engine::Component>(this)); }
  void LogEvent(const std::string& name, const AnalyticsParameters& parameters) override {
    std::string line = name;
    for (const auto& [key, value] : parameters)
      if (key == "quest_name") line += " " + value;
    events.push_back(line);
  }
  std::vector<std::string> events;
};

class QuestsToast : public IAchievementToast {
 public:
  void ShowAchievement(std::shared_ptr<IPopupData> data) override {
    auto toast = std::dynamic_pointer_cast<AchievementPopupData>(data);
    if (toast) shown.push_back(toast->Header + ": " + toast->Message);
  }
  std::vector<std::string> shown;
};

// Always agrees to be displayed, so whether a review is asked for rests on the caller's own
// conditions. The callback is dropped without being run.
class QuestsReview : public IReviewPrompt {
 public:
  bool CanBeDisplayed() const override { return true; }
  void StartReviewFlow(bool, std::function<void()>) override { ++asked; }
  int asked = 0;
};

// Success and Failed lead to the same node, so the path does not depend on the outcome. Null data
// leaves the NodeData key out altogether instead of writing a JSON null.
Json QuestWaitNode(int id, int event, Json data, int next) {
  Json node = Node("WaitForEventNode", id, {{"Event", event}}, {{"Success", {next}}, {"Failed", {next}}});
  if (!data.is_null()) node["NodeData"] = std::move(data);
  return node;
}

// Quests of our own: "wolves" root 1 -> save 2 -> helper 3 -> wait for the zone "Marsh" 4 -> complete 5;
// "herbs" root 1 -> wait for the zone "Marsh" 2 -> complete 3; "talk" root 1 -> dialog (tip kind) 2 ->
// complete 3; "finale" root 1 -> dialog 2 -> complete 3; "guide" (a guide quest) like "finale".
// The chain 9 "Marsh Work" holds wolves, herbs, finale.
class PlayerQuests : public PlayerWorld {
 protected:
  PlayerQuests() {
    // The asset types have to be registered before Instance can read a graph from JSON.
    RegisterQuestGraphAssets(registry);
    RegisterQuestDefinitionAssets(registry);
    analytics = &world.Common().AddComponent<QuestsAnalytics>();
    popups = &world.Common().AddComponent<PopupManager>();
    toast = &world.Engine().CreateObject("Toast").AddComponent<QuestsToast>();
    review = &world.Engine().CreateObject("Review").AddComponent<QuestsReview>();
    popups->SetAchievementPopup(toast);
    popups->SetReviewPopup(review);
    manager = &world.Common().AddComponent<QuestManager>();
    world.Pump();
    // The player is looked up at call time through the fixture, so graphs initialised before Spawn
    // find the current player later, also after a second Spawn.
    services.LocalPlayerEntity = [this]() -> PlayerEntity* { return local.entity.get(); };
  }

  // Initialises the graph with the fixture's services as they are at this call, so a test that
  // needs more services must set them first. A failed Initialize is reported with the graph's own
  // error, but the instance is still returned, since EXPECT does not stop the test.
  std::shared_ptr<QuestInstance> Instance(const std::string& id, Json nodes, QuestType type = QuestType::Quest,
                                          bool repeatable = false) {
    Json j = {{"$type", "QuestNodeGraph"}, {"name", id}, {"nodes", std::move(nodes)}};
    auto graph = registry.ReadAs<QuestNodeGraph>(j);
    graph->IsRepeatable = repeatable;
    EXPECT_TRUE(graph->Initialize(services)) << graph->InitializeError();
    auto instance = std::make_shared<QuestInstance>();
    instance->QuestNodeGraph = graph;
    instance->QuestType = type;
    return instance;
  }
  // The tip decides what a giver shows while the quest stands before this dialog: in GiverStates 2
  // gives ActiveReady, 1 ActiveNotReady and 0 ActiveNoAction.
  static Json Talk(int tip) {
    return Json::array({Node("RootQuestNode", 1, {}, {{"Success", {2}}}),
                        Node("DialogDisplayActionNode", 2, {{"Text", "Hello"}, {"Tip", tip}, {"TipText", "Talk"}},
                             {{"Success", {3}}}),
                        Node("CompleteQuestNode", 3)});
  }
  void InstallQuests(int talkTip = 2, bool repeatable = false) {
    std::vector<std::shared_ptr<QuestInstance>> quests{
        Instance("wolves", Json::array({Node("RootQuestNode", 1, {}, {{"Success", {2}}}),
                                        Node("SaveActionNode", 2, {}, {{"Success", {3}}}),
                                        Node("StartHelperNode", 3, {}, {{"Success", {4}}}),
                                        QuestWaitNode(4, 260, {{"ZoneName", "Marsh"}}, 5), Node("CompleteQuestNode", 5)})),
        Instance("herbs", Json::array({Node("RootQuestNode", 1, {}, {{"Success", {2}}}),
                                       QuestWaitNode(2, 260, {{"ZoneName", "Marsh"}}, 3), Node("CompleteQuestNode", 3)})),
        Instance("talk", Talk(talkTip), QuestType::Quest, repeatable),
        Instance("finale", Talk(2)),
        Instance("guide", Talk(2), QuestType::Guide),
        Instance("chat", Talk(2), QuestType::Dialog),
    };
    auto chain = std::make_shared<QuestChain>();
    chain->ServerData().ServerId = 9;
    chain->Name = "Marsh Work";
    chain->QuestList = {"wolves", "herbs", "finale"};
    auto other = std::make_shared<QuestChain>();
    other->ServerData().ServerId = 10;
    other->Name = "Talks";
    other->QuestList = {"talk", "guide"};
    QuestHelpersFixture::Install(world.Engine(), quests, {chain, other}, services);
  }
  // Builds a record standing at the graph node of that number, so Record("wolves", 2) is at the
  // save node. Complete is independent of the node, which one of the construction cases uses.
  static std::shared_ptr<PlayerQuest> Record(const std::string& id, int node, bool complete = false) {
    auto quest = std::make_shared<PlayerQuest>();
    quest->QuestId = id;
    quest->CurrentProgress = G(node);
    quest->Complete = complete;
    quest->Data = std::make_shared<QuestData>();
    return quest;
  }
  // Replaces the local player with one carrying these records. The controllers are added inside
  // MakeLocal's callback, while the entity is being made. A test passes playerGuid when it must
  // know the guid beforehand, as for preference keys.
  PlayerQuestController& Spawn(PlayerQuestController::QuestList records, bool invader = false,
                               std::optional<Guid> playerGuid = std::nullopt) {
    local = MakeLocal([&](PlayerEntity& p) {
      if (playerGuid) p.PlayerGuid = *playerGuid;
      auto pvp = std::make_shared<PlayerPvpController>();
      if (invader) pvp->PlayerPvpZoneType = PlayerPvpZoneType::Invader;
      p.AddController<PlayerPvpController>(pvp);
      p.AddController<PlayerQuestController>(std::make_shared<PlayerQuestController>(records));
    });
    // The base class has to be named, because this fixture's own Record hides the inherited
    // function of that name.
    PlayerWorld::Record(*local.entity, "local",
           {EventType::QuestsModified, EventType::QuestCompleted, EventType::TrackedQuestModified});
    return *local.entity->GetController<PlayerQuestController>();
  }
  template <class T>
  void Send(std::shared_ptr<T> message) {
    message->ServerInstanceId = world.LocalPlayerId();
    world.Server().Send(message);
    world.Pump();
  }
  // Picks the messages of type T, in sending order, from those sent since the last ForgetSent.
  // Taking does not move the mark, so a second call without ForgetSent returns the same messages
  // again.
  template <class T>
  std::vector<std::shared_ptr<T>> TakeSent() {
    std::vector<std::shared_ptr<T>> found;
    const auto& sent = world.Sent();
    for (std::size_t i = _seen; i < sent.size(); ++i)
      if (auto typed = std::dynamic_pointer_cast<T>(sent[i])) found.push_back(typed);
    return found;
  }
  void ForgetSent() { _seen = world.Sent().size(); }
  int Count(const std::string& event) const {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
  }

  engine::DataAssetRegistry registry;
  QuestGraphServices services;
  QuestsAnalytics* analytics = nullptr;
  PopupManager* popups = nullptr;
  QuestsToast* toast = nullptr;
  QuestsReview* review = nullptr;
  QuestManager* manager = nullptr;
  Player local;

 private:
  std::size_t _seen = 0;
};

// The controllers are built straight from the lists, without a player, so the ids and nodes show
// the work of the constructor alone. "lost" has no definition and is dropped, while wolves at save
// node 2 follows its Success port to 3. Once wolves and herbs are complete the chain adds finale,
// placed at 2, the node after its root, and not at the root itself.
TEST_F(PlayerQuests, ConstructionDropsUnknownQuestsStepsOverSaveNodesAndContinuesChains) {
  InstallQuests();
  struct Case {
    const char* name;
    PlayerQuestController::QuestList records;
    std::vector<std::string> ids;  // after construction, in order
    std::map<std::string, int> nodes;
  };
  const std::vector<Case> cases{
      {"unknown dropped, save stepped over", {Record("lost", 1), Record("wolves", 2)}, {"wolves"}, {{"wolves", 3}}},
      {"a complete record keeps its save node", {Record("wolves", 2, true)}, {"wolves", "herbs"}, {{"wolves", 2}}},
      {"two done: the third at its root's next",
       {Record("wolves", 5, true), Record("herbs", 3, true)},
       {"wolves", "herbs", "finale"},
       {{"finale", 2}}},
      {"a running quest holds the chain back", {Record("wolves", 5, true), Record("herbs", 2)}, {"wolves", "herbs"}, {}},
      {"a finished chain gets nothing",
       {Record("wolves", 5, true), Record("herbs", 3, true), Record("finale", 3, true)},
       {"wolves", "herbs", "finale"},
       {}},
  };
  for (const Case& c : cases) {
    PlayerQuestController quests(c.records);
    std::vector<std::string> ids;
    for (const auto& q : quests.Quests()) ids.push_back(*q->QuestId);
    EXPECT_EQ(ids, c.ids) << c.name;
    for (const auto& [id, node] : c.nodes) EXPECT_EQ(quests.GetProgressForQuest(id)->CurrentProgress, G(node)) << c.name;
  }
}

TEST_F(PlayerQuests, ServerMessagesUpdateRecordsAndReportProgress) {
  InstallQuests();
  PlayerQuestController& quests = Spawn({Record("talk", 3, true)});
  ForgetSent();
  events.clear();

  // Started and tracked: the helper node on the record answers at once, so the server is asked to move on.
  auto start = std::make_shared<ServerStartQuestsPacket>();
  start->PlayerQuests = {Record("wolves", 3), Record("herbs", 2)};
  start->QuestToTrack = "wolves";
  Send(start);
  EXPECT_EQ(manager->TrackedQuestId(), std::optional<std::string>("wolves"));
  auto progress = TakeSent<ClientProgressQuestPacket>();
  ASSERT_EQ(progress.size(), 1u);
  EXPECT_EQ(progress[0]->QuestId, std::optional<std::string>("wolves"));
  EXPECT_EQ(progress[0]->ProgressNode, G(3));
  EXPECT_EQ(Count("local 35"), 1);
  EXPECT_EQ(Count("local 15"), 1);
  EXPECT_EQ(analytics->events, (std::vector<std::string>{"quest_start wolves", "quest_start herbs"}));
  ForgetSent();

  // A progress replaces the record; only without UpdateOnly is its node entered.
  for (bool updateOnly : {true, false}) {
    auto moved = std::make_shared<ServerProgressQuestPacket>();
    moved->PlayerQuest = Record("wolves", 3);
    moved->UpdateOnly = updateOnly;
    Send(moved);
    // Shared pointers are compared here, so this holds when the controller keeps the very record
    // that came in the packet.
    EXPECT_EQ(quests.GetProgressForQuest("wolves"), moved->PlayerQuest);
    // Node 3 is the helper, which sends a progress request when it is entered. No packet therefore
    // means the node was not entered.
    EXPECT_EQ(TakeSent<ClientProgressQuestPacket>().size(), updateOnly ? 0u : 1u);
    ForgetSent();
  }

  // Two quests wait for the zone: one report, for the first record.
  auto wolvesAtWait = std::make_shared<ServerProgressQuestPacket>();
  wolvesAtWait->PlayerQuest = Record("wolves", 3);
  wolvesAtWait->UpdateOnly = true;
  Send(wolvesAtWait);
  auto zone = std::make_shared<ZoneEnteredEventData>();
  zone->ZoneName = "Reeds";
  EntityEventSystem::SendEvent(EventType::ZoneEntered, local.entity.get(), zone);
  EXPECT_TRUE(TakeSent<ClientSendEventQuestPacket>().empty());
  zone->ZoneName = "Marsh";
  EntityEventSystem::SendEvent(EventType::ZoneEntered, local.entity.get(), zone);
  auto reported = TakeSent<ClientSendEventQuestPacket>();
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0]->QuestEvent, QuestEvent::ZoneEntered);
  EXPECT_EQ(reported[0]->Data, std::optional<std::string>("Marsh"));
  ForgetSent();

  // A talk and a continued chain track what they carry.
  auto talk = std::make_shared<ServerTalkNpcQuestPacket>();
  talk->PlayerQuest = Record("herbs", 2);
  Send(talk);
  EXPECT_EQ(manager->TrackedQuestId(), std::optional<std::string>("herbs"));
  auto next = std::make_shared<ServerContinueQuestChainPacket>();
  next->PlayerQuest = Record("finale", 2);
  Send(next);
  EXPECT_EQ(manager->TrackedQuestId(), std::optional<std::string>("finale"));

  // Cleared: no records and nothing tracked.
  Send(std::make_shared<ServerClearQuestsPacket>());
  EXPECT_TRUE(quests.Quests().empty());
  EXPECT_EQ(manager->TrackedQuestId(), std::nullopt);
}

// Sending the same completion twice shows that the steps do not depend on whether the quest was
// complete before: toast, analytics line and event come both times. The toast names the chain,
// "Marsh Work", and not the quest.
TEST_F(PlayerQuests, CompletionRunsItsStepsForEveryCompleteRecord) {
  InstallQuests();
  PlayerQuestController& quests = Spawn({Record("wolves", 3), Record("herbs", 2)});
  // Tracking and the read mark are set up first, so that the checks below can see the completion
  // take both away.
  manager->SetTrackedQuestId("wolves");
  quests.RemoveNotification(*quests.GetProgressForQuest("wolves"));
  const std::string mark = quests.NotificationKey("wolves");
  ASSERT_TRUE(world.Engine().prefs().HasKey(mark));
  events.clear();
  analytics->events.clear();

  for (int time = 0; time < 2; ++time) {
    auto done = std::make_shared<ServerProgressQuestPacket>();
    done->PlayerQuest = Record("wolves", 5, true);
    done->UpdateOnly = true;
    Send(done);
  }
  EXPECT_EQ(toast->shown, (std::vector<std::string>{"Quest Completed: Marsh Work", "Quest Completed: Marsh Work"}));
  EXPECT_EQ(analytics->events, (std::vector<std::string>{"quest_complete wolves", "quest_complete wolves"}));
  EXPECT_EQ(Count("local 72"), 2);
  EXPECT_FALSE(manager->IsQuestTracked("wolves"));
  EXPECT_FALSE(world.Engine().prefs().HasKey(mark));
  EXPECT_EQ(review->asked, 0);
}

// Each chain holds a single quest, so one complete record finishes it. With held at 3 the records
// are c0, c1, c2 and c0 again; the message adds c5, which makes four chains and no prompt. With
// held at 4, c3 joins them, c5 is the fifth chain and the prompt is asked once. Counting records
// instead of chains would already give five in the first round.
TEST_F(PlayerQuests, TheReviewPromptIsAskedFromTheFifthCompletedChain) {
  std::vector<std::shared_ptr<QuestInstance>> quests;
  std::vector<std::shared_ptr<QuestChain>> chains;
  for (int i = 0; i < 6; ++i) {
    const std::string id = "c" + std::to_string(i);
    quests.push_back(Instance(id, Talk(2)));
    auto chain = std::make_shared<QuestChain>();
    chain->ServerData().ServerId = 20 + i;
    chain->Name = "Chain " + id;
    chain->QuestList = {id};
    chains.push_back(chain);
  }
  // Two records of one chain count once.
  for (int held : {3, 4}) {
    QuestHelpersFixture::Install(world.Engine(), quests, chains, services);
    PlayerQuestController::QuestList records;
    for (int i = 0; i < held; ++i) records.push_back(Record("c" + std::to_string(i), 3, true));
    records.push_back(Record("c0", 3, true));
    PlayerQuestController& controller = Spawn(records);
    // The counter belongs to the fixture and outlives a spawn, so it is set back before the
    // message whose effect is checked.
    review->asked = 0;
    auto done = std::make_shared<ServerProgressQuestPacket>();
    done->PlayerQuest = Record("c5", 3, true);
    done->UpdateOnly = true;
    Send(done);
    EXPECT_EQ(review->asked, held == 4 ? 1 : 0) << held;
    EXPECT_EQ(controller.GetCompletedQuests().size(), static_cast<std::size_t>(held + 1));
  }
}

// Both preference keys contain the player's guid, so the guid is fixed and the values are stored
// before Spawn. Herbs stands first in the records; wolves being tracked therefore comes from the
// stored id and not from the order. The stored slot 100 comes back as None, which leaves the quest
// as what the map highlights.
TEST_F(PlayerQuests, TheStoredTrackedQuestIsRestoredAtSpawnWithoutAHelper) {
  InstallQuests();
  const Guid me = Guid::Parse("0000000a-0000-4000-8000-00000000000b");
  world.Engine().prefs().SetString("tracked_quest:" + me.ToString(), "wolves");
  world.Engine().prefs().SetInt("tracked_task_quest:" + me.ToString(), 100);
  Spawn({Record("herbs", 2), Record("wolves", 3)}, false, me);
  EXPECT_EQ(QuestManager::TrackedQuestKey(*local.entity), "tracked_quest:" + me.ToString());
  EXPECT_EQ(manager->TrackedQuestId(), std::optional<std::string>("wolves"));
  EXPECT_TRUE(manager->IsQuestTracked("wolves"));
  EXPECT_EQ(manager->TrackedTaskQuestSlot(), PlayerTaskQuestSlotType::None);
  EXPECT_EQ(manager->GetHighlightType(), QuestManager::MapHighlightType::Quest);
}

// Being new depends on two things: no quest records, and no shown mark in the device preferences.
// The test removes the records first and sets the mark second, asking the controller again in
// between to show that the last change comes from the mark alone.
TEST_F(PlayerQuests, TheIntroductionAsksTheQuestsAndEntersTheProgressThatCameWithThePlayer) {
  InstallQuests();
  auto& introduction = world.Common().AddComponent<NewPlayerIntroduction>();
  world.Pump();
  ASSERT_EQ(INewPlayerIntroduction::Instance(), &introduction);
  PlayerQuestController& quests = Spawn({Record("wolves", 3), Record("herbs", 2, true)});
  EXPECT_FALSE(introduction.IsNewPlayer(*local.entity));
  // Without a skills controller the combat level cannot be told.
  EXPECT_THROW(introduction.CombatLevel(*local.entity), std::runtime_error);
  ForgetSent();
  // The helper node of the running quest moves on by itself at load; the complete one is left.
  introduction.HandleServerProgressOnLoad(*local.entity);
  const auto progress = TakeSent<ClientProgressQuestPacket>();
  ASSERT_EQ(progress.size(), 1u);
  EXPECT_EQ(progress[0]->QuestId, std::optional<std::string>("wolves"));
  Send(std::make_shared<ServerClearQuestsPacket>());
  EXPECT_TRUE(quests.IsNewPlayer());
  EXPECT_TRUE(introduction.IsNewPlayer(*local.entity));
  // Once this device has shown the introduction, a player still without records is not led through it
  // again.
  world.Engine().prefs().SetInt(NewPlayerIntroduction::IntroductionShownKey, 1);
  EXPECT_TRUE(quests.IsNewPlayer());
  EXPECT_FALSE(introduction.IsNewPlayer(*local.entity));
}

// From root 1 the search takes node 2 (enemy 500), which lets it go on, then node 3 (enemy 501),
// which does not. Node 3 still counts as a target itself, but node 4 behind it is not reached, so
// two targets remain. Node 9 on the Failed ports adds nothing.
TEST_F(PlayerQuests, TheNextTargetsFollowTheSuccessPortsWhileTheNodesLetTheSearchOn) {
  services.EnemyNpc = [](std::int32_t id) {
    auto enemy = std::make_shared<EnemyNpc>();
    enemy->ServerData().ServerId = id;
    return enemy;
  };
  // The capture copies services at this line, so EnemyNpc has to be assigned before it; copied
  // earlier, the lambda would hold an empty EnemyNpc. Both are set before Instance, which passes
  // the services on to the graph.
  services.Npc = [services = services](std::int32_t id) -> std::shared_ptr<Npc> { return services.EnemyNpc(id); };
  const auto kill = [](int id, int enemy, bool onward, int next) {
    return Node("KillEnemiesRequirementNode", id,
                {{"EnemiesToKill", {{{"Enemies", {enemy}}, {"Quantity", 1}}}},
                 {"AllowTraverseForHighlight", onward},
                 {"Highlights", {{"EntityHighlightData", {{{"Npc", enemy}}}}}}},
                {{"Success", {next}}, {"Failed", {9}}});
  };
  QuestHelpersFixture::Install(
      world.Engine(),
      {Instance("marks", Json::array({Node("RootQuestNode", 1, {}, {{"Success", {2}}}), kill(2, 500, true, 3),
                                      kill(3, 501, false, 4), kill(4, 500, true, 5), Node("CompleteQuestNode", 5),
                                      Node("DialogForceCloseActionNode", 9, {}, {{"Success", {5}}})}))},
      {}, services);
  PlayerQuestController& quests = Spawn({Record("marks", 1)});
  const auto targets = quests.GetQuestNextTargets("marks");
  ASSERT_TRUE(targets.has_value());
  ASSERT_EQ(targets->size(), 2u);
  EXPECT_EQ((*targets)[0].EntityHighlightData.at(0).ServerObject->ServerId(), 500);
  EXPECT_EQ((*targets)[1].EntityHighlightData.at(0).ServerObject->ServerId(), 501);
  // An empty id, or a quest the player has no record of, gives no value at all, which is different
  // from an empty list of targets.
  EXPECT_FALSE(quests.GetQuestNextTargets("").has_value());
  EXPECT_FALSE(quests.GetQuestNextTargets("herbs").has_value());
}

// A read mark belongs to the node the quest stands at. Herbs is marked read at node 2, and moving
// its record to node 3 makes it unread again. A quest of dialog type is not unread even though
// nothing marked it, and a tracked quest counts as read.
TEST_F(PlayerQuests, ReadMarksFollowTheCurrentNode) {
  InstallQuests();
  PlayerQuestController& quests = Spawn({Record("herbs", 2), Record("chat", 2)});
  const auto herbs = quests.GetProgressForQuest("herbs");
  EXPECT_TRUE(quests.HasUnreadNotification(*herbs));
  EXPECT_FALSE(quests.HasUnreadNotification(*quests.GetProgressForQuest("chat")));
  EXPECT_TRUE(quests.HasUnreadNotification(QuestType::Quest));
  EXPECT_FALSE(quests.HasUnreadNotification(QuestType::Guide));
  events.clear();
  quests.RemoveNotification(*herbs);
  quests.RemoveNotification(*herbs);
  EXPECT_EQ(Count("local 15"), 1);
  EXPECT_FALSE(quests.HasUnreadNotification());
  // The record is changed in place; the controller sees it because the pointer it gave out is the
  // one it holds.
  herbs->CurrentProgress = G(3);
  EXPECT_TRUE(quests.HasUnreadNotification());
  manager->SetTrackedQuestId("herbs");
  EXPECT_FALSE(quests.HasUnreadNotification());
}

// The quests are installed anew for each case, since the tip and the repeatable flag are part of
// the definition. An active record stands at root 1, and its state comes from the tip of dialog
// node 2 behind it. Daily turns CanStart and ActiveReady into their daily forms. A repeatable
// quest can be started again once complete, and an invader gets Unknown where another player could
// start the quest.
TEST_F(PlayerQuests, GiverStates) {
  struct Case {
    const char* name;
    int talkTip;  // of the dialog node after the root
    bool repeatable;
    std::shared_ptr<PlayerQuest> record;  // of "talk"
    bool daily;
    bool invader;
    PlayerQuestState state;
  };
  using S = PlayerQuestState;
  const std::vector<Case> cases{
      {"no record", 2, false, nullptr, false, false, S::CanStart},
      {"no record, daily", 2, false, nullptr, true, false, S::DailyCanStart},
      {"invader", 2, false, nullptr, false, true, S::Unknown},
      {"complete", 2, false, Record("talk", 3, true), false, false, S::Complete},
      {"complete, repeatable", 2, true, Record("talk", 3, true), false, false, S::CanStart},
      {"ready to talk", 2, false, Record("talk", 1), false, false, S::ActiveReady},
      {"ready to talk, daily", 2, false, Record("talk", 1), true, false, S::DailyActiveReady},
      {"action", 1, false, Record("talk", 1), false, false, S::ActiveNotReady},
      {"no tip", 0, false, Record("talk", 1), false, false, S::ActiveNoAction},
  };
  for (const Case& c : cases) {
    InstallQuests(c.talkTip, c.repeatable);
    PlayerQuestController::QuestList records{Record("wolves", 5, true)};
    if (c.record) records.push_back(c.record);
    PlayerQuestController& quests = Spawn(records, c.invader);
    EXPECT_EQ(quests.TraverseForQuestState("talk", c.daily), c.state) << c.name;
  }
}

// The state is found through the giver's controller graph: root 1 leads to goto node 2, which
// names the quest to look at. For a player without records "talk" can be started, and
// GivesDailyQuests on the graph selects the daily form. "chat", of dialog type, gives Complete
// without having a record, and a QuestNpc with no controller graph gives Unknown.
TEST_F(PlayerQuests, AnUncachedGiverIsWorkedOutFromItsGraph) {
  InstallQuests();
  PlayerQuestController& quests = Spawn({});
  QuestControllerServices controllerServices;
  controllerServices.GetQuestInstance = [](const std::string& id) { return QuestHelpers::GetQuestInstance(id); };
  auto giver = [&](const std::string& quest, bool daily) {
    Json j = {{"$type", "QuestControllerNodeGraph"},
              {"name", "giver"},
              {"ServerId", 1},
              {"nodes",
               {Node("RootQuestControllerNode", 1, {}, {{"Success", {2}}}),
                Node("GotoQuestControllerNode", 2, {{"Quest", quest}})}}};
    auto graph = registry.ReadAs<QuestControllerNodeGraph>(j);
    graph->GivesDailyQuests = daily;
    EXPECT_TRUE(graph->Initialize(controllerServices));
    auto npc = std::make_shared<QuestNpc>();
    npc->ServerData().ServerId = 40;
    npc->QuestController = graph;
    return npc;
  };
  EXPECT_EQ(quests.GetQuestNpcState(*giver("talk", false)), PlayerQuestState::CanStart);
  EXPECT_EQ(quests.GetQuestNpcState(*giver("talk", true)), PlayerQuestState::DailyCanStart);
  EXPECT_EQ(quests.GetQuestNpcState(*giver("chat", false)), PlayerQuestState::Complete);
  EXPECT_EQ(quests.GetQuestNpcState(QuestNpc()), PlayerQuestState::Unknown);
}

// The guide controllers are set before the first Spawn, because the request goes out while
// spawning. No records, or herbs still running, send nothing; herbs complete sends one request; a
// guide quest already held sends none again. The request carries the graph's name "guides" and not
// its ServerId.
TEST_F(PlayerQuests, GuideControllersAreRunOnlyAfterAFirstCompletion) {
  InstallQuests();
  auto* controllers = &world.Common().AddComponent<QuestControllerDefinitionManager>();
  QuestControllerServices controllerServices;
  controllerServices.GetQuestInstance = [](const std::string& id) { return QuestHelpers::GetQuestInstance(id); };
  Json j = {{"$type", "QuestControllerNodeGraph"},
            {"name", "guides"},
            {"ServerId", 1},
            {"nodes",
             {Node("RootQuestControllerNode", 1, {}, {{"Success", {2}}}),
              Node("GotoQuestControllerNode", 2, {{"Quest", "guide"}})}}};
  auto graph = registry.ReadAs<QuestControllerNodeGraph>(j);
  ASSERT_TRUE(graph->Initialize(controllerServices));
  controllers->GuideQuestControllers = {graph};
  struct Case {
    PlayerQuestController::QuestList records;
    std::size_t sent;
  };
  const std::vector<Case> cases{{{}, 0}, {{Record("herbs", 2)}, 0}, {{Record("herbs", 3, true)}, 1},
                                {{Record("herbs", 3, true), Record("guide", 2)}, 0}};
  for (const Case& c : cases) {
    // The cases share one world, so messages of earlier cases are stepped over before the spawn.
    ForgetSent();
    Spawn(c.records);
    auto sent = TakeSent<ClientInteractQuestControllersPacket>();
    ASSERT_EQ(sent.size(), c.sent);
    if (c.sent) {
      EXPECT_EQ(sent[0]->QuestControllerIds, std::vector<std::string>{"guides"});
    }
  }
}

// The manager holds what is tracked and writes it to preferences under keys for the player. A
// quest and a task slot exclude each other: tracking slot Second leaves the quest id without a
// value and stores an empty string, and tracking a quest later sets the slot back to None.
TEST_F(PlayerQuests, TrackingIsKeptForThePlayerAndFallsBackToATrackableQuest) {
  InstallQuests();
  PlayerQuestController& quests = Spawn({Record("herbs", 2), Record("wolves", 3)});
  // Nothing stored: an empty id is tracked, which highlights as a quest without tracking any.
  EXPECT_EQ(manager->TrackedQuestId(), std::optional<std::string>(""));
  EXPECT_EQ(manager->GetHighlightType(), QuestManager::MapHighlightType::Quest);
  EXPECT_FALSE(manager->IsQuestTracked(""));
  events.clear();
  const std::string questKey = QuestManager::TrackedQuestKey(*local.entity);
  const std::string slotKey = QuestManager::TrackedTaskQuestKey(*local.entity);

  manager->SetTrackedQuestId("herbs");
  // Tracking the quest that is already tracked raises no further event.
  manager->SetTrackedQuestId("herbs");
  EXPECT_EQ(world.Engine().prefs().GetString(questKey), "herbs");
  EXPECT_EQ(Count("local 35"), 1);

  manager->SetTrackedTaskQuestSlot(PlayerTaskQuestSlotType::Second);
  EXPECT_EQ(manager->TrackedQuestId(), std::nullopt);
  // The default "unset" tells a key holding an empty string from a missing key.
  EXPECT_EQ(world.Engine().prefs().GetString(questKey, "unset"), "");
  EXPECT_EQ(world.Engine().prefs().GetInt(slotKey), 1);
  EXPECT_EQ(manager->GetHighlightType(), QuestManager::MapHighlightType::Task);

  // A quest without a record falls back to the first trackable one by name (both are of one chain).
  manager->SetTrackedQuestId("gone");
  EXPECT_EQ(manager->TrackedTaskQuestSlot(), PlayerTaskQuestSlotType::None);
  EXPECT_EQ(manager->TrackedQuestId(), std::optional<std::string>(quests.GetTrackableQuests().front()->QuestId));
  EXPECT_EQ(world.Engine().prefs().GetString(questKey), *manager->TrackedQuestId());

  // The highlighted entities answer by server id, map and type.
  auto wolf = std::make_shared<MapEntityDefinition>(EntityType::Npc, 500, 2);
  manager->SetHighlightedEntities({wolf});
  EXPECT_EQ(Count("local 70"), 0);  // not recorded; the highlight type is what is asked
  EXPECT_EQ(manager->IsEntityHighlighted(MapEntityDefinition(EntityType::Npc, 500, 2)),
            QuestManager::MapHighlightType::Quest);
  EXPECT_EQ(manager->IsEntityHighlighted(MapEntityDefinition(EntityType::Npc, 500, 3)),
            QuestManager::MapHighlightType::None);
  manager->ClearHighlightedEntities();
  EXPECT_FALSE(manager->IsAnyEntityHighlighted());
}

// The expected interval is the time to the next server day plus DayMarginMs. It is worked out a
// moment after the timer was armed, hence the tolerance of 1 ms. Advancing the timers 1 ms past
// the interval makes the timer fire, and the last check finds an interval again because it has
// been armed anew.
TEST_F(PlayerQuests, TheDayTimerWorksTheGiversOutAgainAtTheNextServerDay) {
  InstallQuests();
  world.SetServerTimeOffset(TimeSpan());
  Spawn({Record("herbs", 2)});
  const auto interval = manager->DailyQuestTimerIntervalMs();
  ASSERT_TRUE(interval.has_value());
  const double untilDay = DateTimeExtensions::TimeUntilNextDay(world.ServerUtcNow()).TotalMilliseconds();
  EXPECT_NEAR(*interval, untilDay + QuestManager::DayMarginMs, 1);
  events.clear();
  world.Engine().timers().AdvanceMs(*interval + 1);
  ASSERT_TRUE(world.PumpUntil([&] { return Count("local 15") > 0; }));
  EXPECT_TRUE(manager->DailyQuestTimerIntervalMs().has_value());
}

}  // namespace
}  // namespace varnhold
