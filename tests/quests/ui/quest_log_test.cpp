// The quest log popup over a local player's records on the test world's frame clock: which records each
// tab lists, the banners, refreshes in place and refills, the default selection, read marks and badges,
// the detail panel, the rewards with the collect button, tracking, and the task system switch.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/events/entity_event_system.h"
#include "core/settings/remote_config_manager.h"
#include "engine/ui/widgets.h"
#include "entities/players/player_pvp_controller.h"
#include "entities/players/player_world.h"
#include "hud/actions/button_action_data.h"
#include "hud/rewards/reward_cell.h"
#include "quests/graph/quest_graph_fixture.h"
#include "quests/loaders/quest_chain.h"
#include "quests/player_quest_controller.h"
#include "quests/quest_definitions_fixture.h"
#include "quests/tracking/quest_manager.h"
#include "quests/ui/quest_log_action_panel.h"
#include "quests/ui/quest_log_popup_builder.h"
#include "quests/ui/quest_log_popup_view.h"
#include "quests/ui/quest_log_view.h"
#include "quests/ui/task_quest_log_view.h"
#include "shared/packets/client/quest_packets.h"
#include "ui/framework/tab_group.h"

namespace varnhold {
namespace {

// A reward cell that remembers what it was asked to show.
class LogTestRewardCell : public IRewardCell {
 public:
  // A new cell has no slot and empty false, so a test can tell a cell that was never used from one
  // told to show nothing: after ShowEmpty the slot is null and empty is true.
  std::shared_ptr<InventorySlot> shown;
  bool empty = false;
  void ShowReward(const std::shared_ptr<InventorySlot>& slot) override {
    shown = slot;
    empty = false;
  }
  void ShowEmpty() override {
    shown = nullptr;
    empty = true;
  }
};

// The cell factory handed to the popup builder. It ignores the position and size, since the tests
// look only at what each cell was asked to show, and the scene owns the cell it returns.
IRewardCell& LogTestCell(engine::SceneObject& parent, const std::string& name, engine::Vector2,
                         engine::Vector2) {
  return parent.scene().CreateObject(name, &parent).AddComponent<LogTestRewardCell>();
}

// The task tab's content as the task log would fill it.
class LogTestTasks : public engine::Component, public IQuestLogTaskContent {
 public:
  // updates counts the redraws and selected keeps the slots in the order they were asked for, so a
  // test can check both how often and with what the popup called.
  int updates = 0;
  std::vector<PlayerTaskQuestSlotType> selected;
  void UpdateView() override { ++updates; }
  void SelectTaskQuest(PlayerTaskQuestSlotType slot) override { selected.push_back(slot); }
};

// The id serves as the graph's name and as the only entry of the chain's quest list, so a player
// record finds its graph and its chain by the same string.
struct LogTestQuest {
  std::string id;
  QuestType type;
  std::string chain;
};

// "lantern" (chain "A Lantern"): root 1 -> page 2 (tip "Find the lantern") -> reward 3 (100 x2, 101 x0)
// -> wait 4 (for the reward) -> complete 5. Every other quest: root 1 -> wait 2 (tip "Walk on", extended
// "Along the reeds") -> complete 3. Each quest is the only one of its chain.
class QuestLog : public PlayerWorld {
 protected:
  // The task tab's list stands aside for one that records what the popup asks of it.
  LogTestTasks& RecordTasks() {
    // The real list is destroyed at once, not at the end of a frame, so it is gone before the
    // recorder is added to the same object. Tests call this before Open, so the first update is
    // already counted.
    if (auto* real = popup->TaskQuestLogView->GetComponent<TaskQuestLogView>()) world.Engine().DestroyImmediate(real);
    return popup->TaskQuestLogView->AddComponent<LogTestTasks>();
  }
  // Builds the whole world without a player. The order matters: the graph assets are registered
  // before any graph is read, the services are filled before a graph is initialized with them, and
  // the popup is built last over the installed quests.
  QuestLog() {
    engine::Engine& e = world.Engine();
    RegisterQuestGraphAssets(registry);
    quests = &world.Common().AddComponent<QuestManager>();
    // The lambda reads the local player at each call, so it gives null until Spawn has run and the
    // spawned entity afterwards.
    services.LocalPlayerEntity = [this]() -> PlayerEntity* { return local.entity.get(); };
    for (std::int32_t id : {100, 101}) {
      auto item = std::make_shared<Item>();
      item->ServerData().ServerId = id;
      item->ItemData().Name = "Item " + std::to_string(id);
      items[id] = item;
    }
    // An id outside the map gives a null item rather than inserting an empty entry, which is why
    // find is used and not the index operator.
    services.Item = [this](std::int32_t id) -> std::shared_ptr<Item> {
      auto it = items.find(id);
      return it == items.end() ? nullptr : it->second;
    };
    std::vector<LogTestQuest> defs = {
        {"lantern", QuestType::Quest, "A Lantern"},    {"ledger", QuestType::Quest, "B Ledger"},
        {"done", QuestType::Quest, "C Done"},          {"guide", QuestType::Guide, "Marsh Guide"},
        {"done.guide", QuestType::Guide, "Old Guide"}, {"talk", QuestType::Dialog, "Chat"}};
    // Filler chains are numbered from 10 so that sorting by name equals sorting by number: filler0
    // is "F10" and filler11 is "F21". Numbered from 0, "F10" would come before "F2".
    for (int i = 0; i < 12; ++i)
      defs.push_back({"filler" + std::to_string(i), QuestType::Quest, "F" + std::to_string(10 + i)});
    std::vector<std::shared_ptr<QuestInstance>> instances;
    std::vector<std::shared_ptr<QuestChain>> chains;
    int serverId = 1;
    for (const auto& def : defs) {
      Json nodes = def.id == "lantern" ? LanternNodes() : PlainNodes();
      Json j = {{"$type", "QuestNodeGraph"}, {"name", def.id}, {"nodes", nodes}};
      auto graph = registry.ReadAs<QuestNodeGraph>(j);
      // A non-fatal check, because googletest's fatal ones cannot be used in a constructor. The
      // graph's own message is printed when a node list is malformed.
      EXPECT_TRUE(graph->Initialize(services)) << graph->InitializeError();
      auto instance = std::make_shared<QuestInstance>();
      instance->QuestNodeGraph = graph;
      instance->QuestType = def.type;
      instances.push_back(instance);
      auto chain = std::make_shared<QuestChain>();
      chain->ServerData().ServerId = serverId++;
      chain->Name = def.chain;
      // All three texts come from the chain name, so the expected strings can be worked out: "B
      // Ledger" gives the description "B Ledger story" and the completed text "B Ledger is done".
      chain->Description = def.chain + " story";
      chain->Completed = def.chain + " is done";
      chain->QuestList = {def.id};
      chains.push_back(chain);
    }
    QuestHelpersFixture::Install(e, instances, chains, services);
    popup = &QuestLogPopupBuilder::Build(e.CreateObject("Popups"), &LogTestCell);
    log = popup->QuestLogView.get();
    panel = log->ActionPanel.get();
    world.Pump();
  }
  // The second item has quantity 0 on purpose: the rewards test needs one reward that is listed
  // but drawn as an empty cell.
  static Json LanternNodes() {
    return Json::array(
        {Node("RootQuestNode", 1, {}, {{"Success", {2}}}),
         Node("DialogDisplayActionNode", 2, {{"Text", "Hello"}, {"Tip", 2}, {"TipText", "Find the lantern"}},
              {{"Success", {3}}}),
         Node("GiveItemActionNode", 3,
              {{"ShowAsReward", true},
               {"Items", {{{"Item", 100}, {"Quantity", 2}}, {{"Item", 101}, {"Quantity", 0}}}}},
              {{"Success", {4}}, {"Failed", {4}}}),
         Node("WaitForEventNode", 4, {{"Event", 270}}, {{"Success", {5}}, {"Failed", {5}}}),
         Node("CompleteQuestNode", 5)});
  }
  // The tip texts sit on node 2, so a record at node 1 that shows them proves that the panel reads
  // the step ahead of the recorded one.
  static Json PlainNodes() {
    return Json::array({Node("RootQuestNode", 1, {}, {{"Success", {2}}}),
                        Node("WaitForEventNode", 2,
                             {{"Event", 260},
                              {"NodeData", {{"ZoneName", "Ford"}}},
                              {"HasTip", true},
                              {"Tip", "Walk on"},
                              {"ExtendedTip", "Along the reeds"}},
                             {{"Success", {3}}, {"Failed", {3}}}),
                        Node("CompleteQuestNode", 3)});
  }
  // The complete flag is set apart from the node, so a finished record needs both, as in
  // Record("done", 3, true). Each record gets its own fresh data, which the log treats as unread.
  static std::shared_ptr<PlayerQuest> Record(const std::string& id, int node, bool complete = false) {
    auto quest = std::make_shared<PlayerQuest>();
    quest->QuestId = id;
    quest->CurrentProgress = G(node);
    quest->Complete = complete;
    quest->Data = std::make_shared<QuestData>();
    return quest;
  }
  // Gives the local player the records and lets the world settle. Controller() dereferences this
  // entity, so it may only be used after Spawn.
  void Spawn(PlayerQuestController::QuestList records) {
    local = MakeLocal([&](PlayerEntity& p) {
      p.AddController<PlayerPvpController>(std::make_shared<PlayerPvpController>());
      p.AddController<PlayerQuestController>(std::make_shared<PlayerQuestController>(records));
    });
    world.Pump();
  }
  PlayerQuestController* Controller() { return local.entity->GetController<PlayerQuestController>(); }
  // Opens or reopens the popup with fresh data. The two flags ask for the quests tab or the task
  // tab; with neither set, the first opening lands on the quests tab. The pump lets the list lay
  // out its rows before a test looks at them.
  void Open(bool showQuest = false, bool showTask = false) {
    popup->Initialize(std::make_shared<QuestLogPopupData>(showQuest, showTask));
    popup->Show();
    world.Pump();
  }
  // Reads the log's records, not its drawn rows, so quests scrolled out of view are included and
  // the order is that of the list.
  std::vector<std::string> Listed() const {
    std::vector<std::string> ids;
    for (const auto& record : log->Records()) ids.push_back(*record->QuestId);
    return ids;
  }
  // Searches the visible rows only, so a quest that is scrolled out gives null just like one that
  // is not listed. It looks afresh at each call, because a refill may change which row stands for
  // a quest.
  QuestItemView* Cell(const std::string& questId) const {
    for (const auto& row : log->QuestList->VisibleRows())
      if (auto* cell = row.object->GetComponent<QuestItemView>(); cell && cell->QuestId == questId)
        return cell;
    return nullptr;
  }
  TabGroup& PopupTabs() const { return *popup->TabsPanel->GetComponent<TabGroup>(); }
  engine::ScrollRect& Scroll() const { return *log->QuestList->object().GetComponent<engine::ScrollRect>(); }
  // A missing object counts as not shown. Only the object's own flag is read, so a widget that is
  // on inside a hidden parent still counts as shown.
  bool Shown(const engine::Ref<engine::SceneObject>& o) const { return o && o->activeSelf(); }
  template <class T>
  bool Shown(const engine::Ref<T>& c) const {
    return c && c->object().activeSelf();
  }
  // Loads the remote config with the task system switched on or off. It returns void because the
  // fatal checks need that; a failed one ends this helper but not the calling test.
  void SetTaskSystem(bool on) {
    auto answer = std::make_shared<ServerRemoteConfigsPacket>();
    answer->Data["ft_task_system"] = on ? "true" : "false";
    // The default is "false", so a value of "true" after loading can only have come from the
    // server's answer. The asset must be registered before Load asks for it.
    world.Engine().assets().RegisterAsset(RemoteConfigManager::RemoteConfigDataAssetPath, [] {
      auto data = std::make_shared<RemoteConfigData>();
      data->DefaultValues = {{"ft_task_system", "false"}};
      data->RemoteValueKeys = {"ft_task_system"};
      return data;
    });
    config = &world.Common().AddComponent<RemoteConfigManager>();
    engine::RoutineHandle load =
        world.Common().GetComponent<MainThreadDispatcher>()->StartRoutine(config->Load());
    // The answer is sent only once the manager has its service, while the load is still waiting
    // for it; the second wait then lets the load take the values in.
    ASSERT_TRUE(world.PumpUntil([&] { return config->Service() != nullptr; }, 100));
    world.Server().Send(answer);
    ASSERT_TRUE(world.PumpUntil([&] { return !load.IsRunning(); }, 100));
  }

  engine::DataAssetRegistry registry;
  std::map<std::int32_t, std::shared_ptr<Item>> items;
  QuestGraphServices services;
  QuestManager* quests = nullptr;
  QuestLogPopupView* popup = nullptr;
  QuestLogView* log = nullptr;
  QuestLogActionPanelContentView* panel = nullptr;
  // Its entity stays null until Spawn, and the services' player lookup depends on that.
  Player local;
};

TEST_F(QuestLog, EachTabListsItsOwnKindAndDialogQuestsNever) {
  // The records are given out of order, ledger before lantern, so the expected list shows the
  // sorting and not the order of arrival.
  Spawn({Record("ledger", 1), Record("talk", 1), Record("lantern", 1), Record("guide", 1),
         Record("done", 3, true), Record("done.guide", 3, true)});
  Open();
  // Active story quests by chain name; the dialog quest is nowhere.
  EXPECT_EQ(Listed(), (std::vector<std::string>{"lantern", "ledger"}));
  EXPECT_FALSE(Shown(log->NoQuestsBanner));
  // In the log's own tab group, 0 is the active list and 1 the completed one.
  log->TabGroup->OnTabButtonClicked(1);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"done"}));
  EXPECT_EQ(Cell("done")->Name->text, "<color=grey>C Done</color>");
  // The guides tab starts on its active tab.
  PopupTabs().OnTabButtonClicked(2);
  EXPECT_EQ(popup->CurrentTab(), QuestLogViewTab::Guides);
  // The completed list was open before the switch, so Active here shows that changing the popup
  // tab resets the inner one. The return to tab 0 below relies on the same reset.
  EXPECT_EQ(log->CurrentTab(), QuestLogTab::Active);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"guide"}));
  log->TabGroup->OnTabButtonClicked(1);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"done.guide"}));
  PopupTabs().OnTabButtonClicked(0);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"lantern", "ledger"}));
}

TEST_F(QuestLog, AnEmptyTabShowsItsBanner) {
  // The player does hold a record, but a dialog one, so the banners must follow what the tab lists
  // and not whether the player has any quests.
  Spawn({Record("talk", 1)});
  Open();
  struct Case {
    int popupTab;
    int listTab;
    bool activeText;
    std::string text;
  };
  // In the popup's tab group 0 is quests and 2 is guides; the task tab sits between them at 1. Two
  // labels carry the four texts, so each label is rewritten when the popup tab changes.
  const Case cases[] = {
      {0, 0, true, QuestLogView::NoQuestsBannerText},
      {0, 1, false, QuestLogView::NoCompletedQuestsBannerText},
      {2, 0, true, QuestLogView::NoGuideQuestsBannerText},
      {2, 1, false, QuestLogView::NoCompletedGuideQuestsBannerText},
  };
  for (const Case& c : cases) {
    PopupTabs().OnTabButtonClicked(c.popupTab);
    // The inner tab is clicked after the popup tab because switching the popup tab puts the inner
    // one back to active; the other order would lose the completed case.
    log->TabGroup->OnTabButtonClicked(c.listTab);
    EXPECT_TRUE(Shown(log->NoQuestsBanner)) << c.text;
    EXPECT_EQ(Shown(log->NoActiveQuestsText), c.activeText) << c.text;
    EXPECT_EQ(Shown(log->NoCompletedQuestsText), !c.activeText) << c.text;
    const auto& label = c.activeText ? log->NoActiveQuestsText : log->NoCompletedQuestsText;
    EXPECT_EQ(label->text, c.text);
    EXPECT_FALSE(Shown(log->ActionPanel));
    EXPECT_TRUE(Shown(log->InstructionsView));
    EXPECT_EQ(log->QuestList->totalCount(), 0);
  }
  // The loop compares the labels with the view's own constants, so a changed constant would pass
  // there. These two literals pin the wording itself.
  EXPECT_EQ(std::string(QuestLogView::NoQuestsBannerText),
            "You have no quests\n\nLook for ! symbols on the map to locate quests");
  EXPECT_EQ(std::string(QuestLogView::NoCompletedGuideQuestsBannerText), "No completed guide quests");
}

TEST_F(QuestLog, ARefreshThatChangesNothingKeepsTheScrollPositionAndAChangeRefills) {
  PlayerQuestController::QuestList records;
  for (int i = 0; i < 12; ++i) records.push_back(Record("filler" + std::to_string(i), 1));
  Spawn(records);
  Open();
  ASSERT_EQ(log->Records().size(), 12u);
  // 0 is the bottom of the list and not its top.
  Scroll().SetVerticalNormalizedPosition(0.0f);
  const int scrolledTo = log->QuestList->FirstVisibleIndex();
  // Twelve rows must be more than fit in view. If the first visible index were 0 here, the later
  // comparisons could not tell a kept position from a refill.
  ASSERT_GT(scrolledTo, 0);
  // The event is sent with no record changed, so the refresh has to work on the rows in place.
  EntityEventSystem::SendEvent(EventType::QuestsModified, local.entity.get(), nullptr);
  world.Pump();
  EXPECT_EQ(log->QuestList->FirstVisibleIndex(), scrolledTo);

  // A record moved on: the list is filled again from the top.
  Controller()->UpdateQuest(Record("filler3", 2), false, true);
  world.Pump();
  EXPECT_EQ(log->QuestList->FirstVisibleIndex(), 0);
}

TEST_F(QuestLog, TheTrackedQuestElseTheOnlyOneIsSelectedAndScrolledTo) {
  PlayerQuestController::QuestList records;
  for (int i = 0; i < 12; ++i) records.push_back(Record("filler" + std::to_string(i), 1));
  Spawn(records);
  // Set before opening, because the default selection is made as the popup opens. filler11 has the
  // last chain name, so it can only be seen if the list scrolls to it.
  quests->SetTrackedQuestId("filler11");
  Open();
  EXPECT_EQ(log->SelectedQuestId, "filler11");
  // Scrolled as far as the list goes, the last row in view.
  EXPECT_FLOAT_EQ(Scroll().verticalNormalizedPosition(), 0.0f);
  // The end index is exclusive: 12 means that row 11, the last of twelve, is in view.
  EXPECT_EQ(log->QuestList->VisibleEndIndex(), 12);
  EXPECT_TRUE(Shown(log->ActionPanel));
  EXPECT_FALSE(Shown(log->InstructionsView));
  ASSERT_NE(Cell("filler11"), nullptr);
  EXPECT_TRUE(Cell("filler11")->SelectedMarker->activeSelf());
  EXPECT_TRUE(Cell("filler11")->TrackedMarker->activeSelf());
  // White marks the selected row's name.
  EXPECT_EQ(Cell("filler11")->Name->text, "<color=white>F21</color>");
  popup->CheckAndClose(true);

  // Nothing tracked and several quests: nothing chosen for the player.
  quests->SetTrackedQuestId(std::nullopt);
  // The selection outlives closing, so without this reset the reopened log would still show
  // filler11 and the empty choice could not be seen.
  log->ResetSelectedQuest();
  Open();
  EXPECT_EQ(log->SelectedQuestId, "");
  EXPECT_FALSE(Shown(log->ActionPanel));
  EXPECT_TRUE(Shown(log->InstructionsView));
}

TEST_F(QuestLog, TheOnlyQuestIsSelectedAndTheSelectionSurvivesReopening) {
  Spawn({Record("ledger", 1)});
  Open();
  EXPECT_EQ(log->SelectedQuestId, "ledger");
  // A quest the list does not hold changes nothing.
  log->SelectQuest("nowhere");
  EXPECT_EQ(log->SelectedQuestId, "ledger");
  EXPECT_EQ(panel->ShownQuestId(), "ledger");
  EXPECT_EQ(panel->Title->text, "B Ledger");
  EXPECT_EQ(panel->Description->text, "B Ledger story");
  EXPECT_TRUE(Shown(panel->TipSection));
  EXPECT_EQ(panel->Tip->text, "Walk on");
  EXPECT_EQ(panel->ExtendedTip->text, "Along the reeds");
  popup->CheckAndClose(true);
  EXPECT_FALSE(popup->object().activeSelf());
  EXPECT_FALSE(popup->Listening());
  // Closing drops the records but keeps the selected id, which the reopening below relies on.
  EXPECT_TRUE(log->Records().empty());
  // Added while the popup is closed and listening to nothing, so it is the next Open that picks it
  // up. With two quests and none tracked nothing is chosen by default, so "ledger" below must be
  // the remembered choice.
  Controller()->UpdateQuest(Record("lantern", 1), false, true);
  Open();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"lantern", "ledger"}));
  EXPECT_EQ(log->SelectedQuestId, "ledger");
}

TEST_F(QuestLog, SelectingAnUnreadQuestClearsItsBadgeAndThenTheTabs) {
  // All three records start unread, two under quests and one under guides, so each popup tab has
  // its badge.
  Spawn({Record("lantern", 1), Record("ledger", 1), Record("guide", 1)});
  Open();
  EXPECT_TRUE(Shown(popup->QuestsTabBadge));
  EXPECT_TRUE(Shown(popup->GuidesTabBadge));
  ASSERT_NE(Cell("lantern"), nullptr);
  EXPECT_TRUE(Cell("lantern")->NotificationMarker->activeSelf());
  Cell("lantern")->OnSelected();
  world.Pump();
  EXPECT_FALSE(Cell("lantern")->NotificationMarker->activeSelf());
  EXPECT_TRUE(Cell("ledger")->NotificationMarker->activeSelf());
  // One read quest is not enough: the tab's badge stays until ledger, its last unread quest, is
  // read too.
  EXPECT_TRUE(Shown(popup->QuestsTabBadge));
  Cell("ledger")->OnSelected();
  world.Pump();
  EXPECT_FALSE(Shown(popup->QuestsTabBadge));
  EXPECT_TRUE(Shown(popup->GuidesTabBadge));
  // Selected names are white, unselected active ones yellow; completed ones are grey, as the tab
  // test shows.
  EXPECT_EQ(Cell("ledger")->Name->text, "<color=white>B Ledger</color>");
  EXPECT_EQ(Cell("lantern")->Name->text, "<color=yellow>A Lantern</color>");
}

TEST_F(QuestLog, ACompleteRecordShowsTheChainsSummaryAndNothingToDo) {
  Spawn({Record("done", 3, true)});
  Open();
  log->TabGroup->OnTabButtonClicked(1);
  // The tab change chooses nothing; the player does.
  EXPECT_EQ(log->SelectedQuestId, "");
  // A complete record leaves only the title and the summary: rewards, tip, description, map and
  // tracking buttons are all hidden.
  Cell("done")->OnSelected();
  EXPECT_EQ(panel->Title->text, "C Done");
  EXPECT_FALSE(Shown(panel->ButtonContainer));
  EXPECT_FALSE(Shown(panel->RewardView));
  EXPECT_FALSE(Shown(panel->MapViewButton));
  EXPECT_FALSE(Shown(panel->DescriptionSection));
  EXPECT_FALSE(Shown(panel->TipSection));
  EXPECT_TRUE(Shown(panel->SummarySection));
  EXPECT_EQ(panel->CompletedSummary->text, "C Done is done");

  // A quest of no chain reads as not found.
  panel->Set(*Record("nowhere", 1));
  // The panel is set directly, since the list would not pick this record. It is not complete, so
  // the description carries the message and the summary stays hidden.
  EXPECT_EQ(panel->Title->text, "Quest Not Found");
  EXPECT_EQ(panel->Description->text, "Quest Not Found");
  EXPECT_TRUE(Shown(panel->DescriptionSection));
  EXPECT_FALSE(Shown(panel->TipSection));
  EXPECT_FALSE(Shown(panel->SummarySection));
}

TEST_F(QuestLog, RewardsShowTheirCountsAndTheCollectButtonGoesOnTopWhenDue) {
  Spawn({Record("lantern", 2)});
  Open();
  ASSERT_EQ(log->SelectedQuestId, "lantern");
  QuestLogRewardView& rewards = *panel->RewardView;
  EXPECT_TRUE(Shown(panel->RewardView));
  EXPECT_FALSE(Shown(rewards.CollectButton));
  EXPECT_FALSE(panel->RewardAtTop());
  // The builder makes a fixed number of cells whatever the quest gives, so unused ones have to be
  // switched off.
  ASSERT_EQ(rewards.SlotViews().size(), static_cast<std::size_t>(QuestLogPopupBuilder::RewardCells));
  const auto cellAt = [&](std::size_t i) { return dynamic_cast<LogTestRewardCell*>(rewards.SlotViews()[i]); };
  // Both items count as reward slots, the one with quantity 0 as well. Its cell is told to be
  // empty but stays active, while the cells from index 2 on are inactive.
  ASSERT_EQ(rewards.RewardSlots().size(), 2u);
  ASSERT_NE(cellAt(0)->shown, nullptr) << cellAt(0)->empty << cellAt(0)->object().activeSelf();
  EXPECT_EQ(cellAt(0)->shown->ItemId, 100);
  EXPECT_EQ(cellAt(0)->shown->ItemCount, 2);
  EXPECT_TRUE(cellAt(1)->empty);
  EXPECT_TRUE(cellAt(1)->object().activeSelf());
  for (std::size_t i = 2; i < rewards.SlotViews().size(); ++i)
    EXPECT_FALSE(cellAt(i)->object().activeSelf()) << i;

  // At the step that waits for the collection.
  Controller()->UpdateQuest(Record("lantern", 3), false, true);
  world.Pump();
  EXPECT_TRUE(Shown(rewards.CollectButton));
  EXPECT_TRUE(panel->RewardAtTop());
  EXPECT_TRUE(Cell("lantern")->RewardMarker->activeSelf());
  // The sent list holds everything since the world began, so only packets from this index on can
  // belong to the button press.
  const std::size_t before = world.Sent().size();
  rewards.CollectButton->onClick.Invoke();
  std::vector<std::shared_ptr<ClientSendEventQuestPacket>> sent;
  for (std::size_t i = before; i < world.Sent().size(); ++i)
    if (auto typed = std::dynamic_pointer_cast<ClientSendEventQuestPacket>(world.Sent()[i]))
      sent.push_back(typed);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]->QuestEvent, QuestEvent::CollectQuestReward);
  EXPECT_EQ(sent[0]->Data, std::optional<std::string>("lantern"));
}

TEST_F(QuestLog, TrackingFromThePanelSwapsItsButtonsAndMarksTheRow) {
  // Two quests and none tracked, so nothing is selected at first and the row has to be chosen
  // before the panel has a quest to track.
  Spawn({Record("lantern", 1), Record("ledger", 1)});
  Open();
  Cell("ledger")->OnSelected();
  EXPECT_TRUE(Shown(panel->TrackButton));
  EXPECT_FALSE(Shown(panel->UnTrackButton));
  // The checks follow without a pump: the tracked id, the buttons and the row's marker all change
  // within the call.
  panel->OnTrackButtonPressed();
  EXPECT_EQ(quests->TrackedQuestId(), std::optional<std::string>("ledger"));
  EXPECT_FALSE(Shown(panel->TrackButton));
  EXPECT_TRUE(Shown(panel->UnTrackButton));
  EXPECT_TRUE(Cell("ledger")->TrackedMarker->activeSelf());
  EXPECT_FALSE(Cell("lantern")->TrackedMarker->activeSelf());
  panel->OnUnTrackButtonPressed();
  EXPECT_FALSE(quests->TrackedQuestId().has_value());
  EXPECT_TRUE(Shown(panel->TrackButton));
  EXPECT_FALSE(Cell("ledger")->TrackedMarker->activeSelf());
  // Without a map opener in any scene there is no map button.
  EXPECT_FALSE(Shown(panel->MapViewButton));
}

TEST_F(QuestLog, WithTheTaskSystemOffThereAreNoTabsAndOnlyQuests) {
  Spawn({Record("lantern", 1)});
  auto& tasks = RecordTasks();
  // The task tab is asked for, but no config has switched the task system on, so the request falls
  // back to the quests and the recorder is never updated.
  Open(false, true);
  EXPECT_FALSE(Shown(popup->TabsPanel));
  EXPECT_TRUE(Shown(popup->QuestLogView));
  EXPECT_FALSE(Shown(popup->TaskQuestLogView));
  EXPECT_EQ(tasks.updates, 0);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"lantern"}));
}

TEST_F(QuestLog, WithTheTaskSystemOnTheTrackerOpensTheTaskTab) {
  // Done before the popup opens, since the opening decides from the switch whether there are tabs.
  SetTaskSystem(true);
  Spawn({Record("lantern", 1)});
  auto& tasks = RecordTasks();
  quests->SetTrackedTaskQuestSlot(PlayerTaskQuestSlotType::Second);
  Open(false, true);
  EXPECT_TRUE(Shown(popup->TabsPanel));
  EXPECT_EQ(popup->CurrentTab(), QuestLogViewTab::Tasks);
  EXPECT_FALSE(Shown(popup->QuestLogView));
  EXPECT_TRUE(Shown(popup->TaskQuestLogView));
  // Opening on the task tab draws it exactly once, and the tracked slot is passed on for
  // selection.
  EXPECT_EQ(tasks.updates, 1);
  EXPECT_EQ(tasks.selected, (std::vector<PlayerTaskQuestSlotType>{PlayerTaskQuestSlotType::Second}));
  // The quests' changes leave the task tab alone.
  EntityEventSystem::SendEvent(EventType::QuestsModified, local.entity.get(), nullptr);
  world.Pump();
  EXPECT_EQ(tasks.updates, 1);
  PopupTabs().OnTabButtonClicked(0);
  EXPECT_TRUE(Shown(popup->QuestLogView));
  EXPECT_FALSE(Shown(popup->TaskQuestLogView));
  EXPECT_EQ(Listed(), (std::vector<std::string>{"lantern"}));
  PopupTabs().OnTabButtonClicked(1);
  // Coming back to the task tab draws it again, which takes the count from 1 to 2.
  EXPECT_EQ(tasks.updates, 2);
  // The tracked quest brings the quests tab back.
  popup->CheckAndClose(true);
  // The popup was closed on the task tab, so finding the quests tab here shows that opening
  // chooses the tab anew.
  Open(true, false);
  EXPECT_EQ(popup->CurrentTab(), QuestLogViewTab::Quests);
  EXPECT_TRUE(Shown(popup->QuestLogView));
}

}  // namespace
}  // namespace varnhold
