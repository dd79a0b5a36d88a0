/*
 * Holds the local player's quest records and turns server messages and player events into changed
 * records, giver states and new requests. Records live in a list that keeps their order and in an
 * index by quest id, and the two have to change together. A message passes through UpdateQuest,
 * which stores the record, runs completion and tracking and refreshes the giver states; after that
 * a quest node may be entered, whose answer asks the server to move on. Activate and Deactivate
 * bracket the subscriptions. While the player is an invader, the giver states are Unknown.
 */
#include "quests/player_quest_controller.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_set>

#include "core/audio/sound_manager.h"
#include "core/definitions/npc_definition_manager.h"
#include "core/events/entity_event_system.h"
#include "core/events/event_data.h"
#include "core/events/ipacket_observer.h"
#include "core/events/packet_action.h"
#include "core/services/ianalytics.h"
#include "core/services/inetwork_manager.h"
#include "core/services/iplayer_manager.h"
#include "entities/bodies/effects_pool.h"
#include "entities/characters/npc_entity.h"
#include "entities/characters/player_entity.h"
#include "entities/npcs/npc_controller.h"
#include "entities/npcs/npc_manager.h"
#include "entities/players/player_pvp_controller.h"
#include "quests/controllergraph/quest_controller_node_graph.h"
#include "quests/graph/action_quest_nodes.h"
#include "quests/graph/generic_quest_nodes.h"
#include "quests/graph/quest_node_graph.h"
#include "quests/graph/wait_for_event_node.h"
#include "quests/highlights/quest_helpers.h"
#include "quests/loaders/quest_chain.h"
#include "quests/loaders/quest_definition_managers.h"
#include "quests/tracking/quest_manager.h"
#include "shared/packets/client/quest_packets.h"
#include "shared/packets/server/quest_packets.h"
#include "shared/util/logger.h"
#include "ui/dialogs/achievement_popup_data.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

namespace {

std::shared_ptr<QuestNodeGraph> GraphOfQuest(const std::string& questId) {
  auto instance = QuestHelpers::GetQuestInstance(questId);
  return instance ? std::dynamic_pointer_cast<QuestNodeGraph>(instance->QuestNodeGraph) : nullptr;
}

// The result is a reference into the record or to a static, so it holds only while the record
// lives and keeps its id. Code that needs the id for longer has to copy it, as ProgressQuest does.
const std::string& QuestIdOf(const PlayerQuest& quest) {
  static const std::string kNoQuestId;
  return quest.QuestId ? *quest.QuestId : kNoQuestId;
}

// The quest data's kind of the quest; the graph's own where the data has no entry for it.
QuestType TypeOfQuest(const QuestNodeGraph& graph) {
  auto instance = QuestHelpers::GetQuestInstance(graph.Id());
  return instance ? instance->QuestType : graph.QuestType;
}

bool IsTrackableRecord(const PlayerQuest& quest) { return QuestHelpers::IsQuestTrackable(QuestIdOf(quest)); }

engine::KeyValueStore* QuestPrefs() {
  engine::Engine* e = engine::Engine::TryCurrent();
  return e ? &e->prefs() : nullptr;
}

}  // namespace

PlayerQuestController::PlayerQuestController(QuestList quests) {
  // The loops over _quests in this class read each record without a null check, so nulls must go
  // before anything is stored.
  std::erase(quests, nullptr);
  // Before the quests have loaded (tools, tests of other parts) the records are taken as they came.
  const bool questsLoaded = QuestDefinitionManager::Instance() != nullptr;
  for (auto& quest : quests) {
    if (questsLoaded && !QuestHelpers::GetQuestInstance(QuestIdOf(*quest))) continue;
    if (questsLoaded && !quest->Complete) {
      // A save node only marks where the server keeps the quest; the player stands behind it.
      if (auto* save = dynamic_cast<SaveActionNode*>(QuestHelpers::GetCurrentQuestNode(*quest));
          save && save->Success) {
        quest->CurrentProgress = save->Success->InstanceGuid();
      }
    }
    _quests.push_back(quest);
    // emplace keeps the first entry: of two records with the same id both stay in the list, but a
    // lookup by id finds the earlier one.
    if (quest->QuestId) _byQuestId.emplace(*quest->QuestId, quest);
  }
  const QuestChainDefinitionManager* chains = QuestChainDefinitionManager::Instance();
  if (!questsLoaded || !chains) return;
  // Records grouped by chain, in order of first appearance, so that the next quest of a finished chain
  // can be talked to.
  std::vector<std::int32_t> order;
  // The map sorts by chain id, so the order vector keeps the sequence in which the chains turned
  // up. The groups hold their own pointers to the records, which lets the loop below add to
  // _quests without disturbing what it walks.
  std::map<std::int32_t, std::vector<std::shared_ptr<PlayerQuest>>> groups;
  for (const auto& quest : _quests) {
    auto chain = chains->GetQuestChainContainingQuest(QuestIdOf(*quest));
    const std::int32_t key = chain ? chain->ServerId() : -1;
    if (key == -1) continue;
    if (!groups.count(key)) order.push_back(key);
    groups[key].push_back(quest);
  }
  for (std::int32_t key : order) {
    auto chain = chains->GetQuestChain(key);
    const auto& group = groups[key];
    // Take a chain A, B, C with records for A and B, both complete: two of three, none open, so C
    // is the first without a record and gets one. With B still open, or with all three present,
    // the chain is left as it is.
    if (!chain || group.size() == chain->QuestList.size()) continue;
    if (std::any_of(group.begin(), group.end(), [](const auto& q) { return !q->Complete; })) continue;
    for (const std::string& next : chain->QuestList) {
      if (GetProgressForQuest(next)) continue;
      auto graph = GraphOfQuest(next);
      auto* root = graph ? dynamic_cast<RootQuestNode*>(graph->RootNode()) : nullptr;
      if (!root || !root->Success) {
        Logger::Instance().LogError("Quest chain continuation without a root: " + next, false);
        break;
      }
      // The new record starts on the node behind the root, is not tracked, and nothing is sent for
      // it. One quest per chain is added, so the search ends here.
      AddQuestClientOnly(next, false, root->Success->InstanceGuid(), false);
      break;
    }
  }
}

std::shared_ptr<PlayerQuest> PlayerQuestController::GetProgressForQuest(const std::string& questId) const {
  const auto found = _byQuestId.find(questId);
  if (found == _byQuestId.end()) return nullptr;
  // An id missing from the index is answered with null at once. A hit still has its id checked,
  // since the records are shared and their fields can be changed from outside.
  if (found->second->QuestId == questId) return found->second;
  // The record has been given another quest id since it was indexed: look through them all.
  const auto record = std::find_if(_quests.begin(), _quests.end(), [&questId](const auto& quest) {
    return quest->QuestId && *quest->QuestId == questId;
  });
  return record == _quests.end() ? nullptr : *record;
}

void PlayerQuestController::AddQuestClientOnly(const std::string& questId, bool complete,
                                               const Guid& currentProgress, bool track) {
  // An existing record wins, so a call for a known quest changes neither its progress nor the
  // tracked quest.
  if (GetProgressForQuest(questId)) return;
  auto quest = std::make_shared<PlayerQuest>();
  quest->QuestId = questId;
  quest->Complete = complete;
  quest->CurrentProgress = currentProgress;
  quest->Data = std::make_shared<QuestData>();
  _quests.push_back(quest);
  _byQuestId[questId] = quest;
  if (track) {
    if (QuestManager* manager = QuestManager::Instance()) manager->SetTrackedQuestId(questId);
  }
}

PlayerEntity* PlayerQuestController::LocalPlayerEntity() const {
  // The controller's own entity comes first; the global local player stands in when there is none
  // or it is not a PlayerEntity. The result can still be null, and callers have to allow for that.
  if (auto* own = dynamic_cast<PlayerEntity*>(NetworkEntity())) return own;
  return dynamic_cast<PlayerEntity*>(IPlayerManager::LocalPlayer());
}

bool PlayerQuestController::IsInvader() const {
  if (_pvpController) return _pvpController->IsInvader();
  const PlayerEntity* player = LocalPlayerEntity();
  const auto* pvp = player ? player->FindController<PlayerPvpController>() : nullptr;
  return pvp && pvp->IsInvader();
}

bool PlayerQuestController::IsTutorialComplete() const {
  // This has to come first: TraverseForQuestState gives Unknown for an invader, so the comparisons
  // below would make the tutorial look unfinished.
  if (IsInvader()) return true;
  return TraverseForQuestState(IntroQuestId, false) == PlayerQuestState::Complete ||
         TraverseForQuestState(TutorialCompleteQuestId, false) == PlayerQuestState::Complete;
}

// ---- attachment -------------------------------------------------------------------------------------

void PlayerQuestController::SubscribeEvents(EntityEventObserver& observer, bool subscribe) {
  using Action = EventAction<IEventData>;
  // One table serves both directions, so a handler added here is also taken off in Deactivate.
  // Bag, equipment and skill changes only refresh the states; a combat level can also qualify the
  // player for a guide quest.
  const std::pair<EventType, Action> handlers[] = {
      {EventType::BagInventoryModified, Action(this, &PlayerQuestController::OnStatesChanged)},
      {EventType::EquipmentInventoryModified, Action(this, &PlayerQuestController::OnStatesChanged)},
      {EventType::CombatLevelUp, Action(this, &PlayerQuestController::OnCombatLevelUp)},
      {EventType::GeneralSkillLevelUp, Action(this, &PlayerQuestController::OnStatesChanged)},
      {EventType::ZoneEntered, Action(this, &PlayerQuestController::OnZoneEntered)},
      {EventType::EnemyInspected, Action(this, &PlayerQuestController::OnEnemyInspected)},
  };
  for (const auto& [type, action] : handlers) {
    if (subscribe) {
      observer.Subscribe(type, action);
    } else {
      observer.Unsubscribe(type, action);
    }
  }
}

void PlayerQuestController::Activate() {
  _packetInstanceObserver = NetworkEntity()->PacketInstanceObserver();
  if (_packetInstanceObserver) {
    _packetInstanceObserver->Subscribe<ServerStartQuestsPacket>(
        PacketAction(this, &PlayerQuestController::OnStartQuests));
    _packetInstanceObserver->Subscribe<ServerProgressQuestPacket>(
        PacketAction(this, &PlayerQuestController::OnProgressQuest));
    _packetInstanceObserver->Subscribe<ServerClearQuestsPacket>(
        PacketAction(this, &PlayerQuestController::OnClearQuests));
    _packetInstanceObserver->Subscribe<ServerTalkNpcQuestPacket>(
        PacketAction(this, &PlayerQuestController::OnTalkNpcQuest));
    _packetInstanceObserver->Subscribe<ServerContinueQuestChainPacket>(
        PacketAction(this, &PlayerQuestController::OnContinueQuestChain));
  }
  // The handlers are in place and the invader check has its controller before the first pass over
  // the states, which depends on that check. The observer is remembered weakly, so Deactivate
  // leaves the one joined here even if the local player has changed by then.
  if (PlayerEntity* local = LocalPlayerEntity()) {
    if (const auto& observer = local->EventInstanceObserver()) {
      SubscribeEvents(*observer, true);
      _eventObserver = observer;
    }
    _pvpController = local->FindController<PlayerPvpController>();
  }
  UpdateQuestStates();
  TryStartGuideQuests();
}

void PlayerQuestController::Deactivate() {
  if (_packetInstanceObserver) {
    _packetInstanceObserver->Unsubscribe<ServerStartQuestsPacket>(
        PacketAction(this, &PlayerQuestController::OnStartQuests));
    _packetInstanceObserver->Unsubscribe<ServerProgressQuestPacket>(
        PacketAction(this, &PlayerQuestController::OnProgressQuest));
    _packetInstanceObserver->Unsubscribe<ServerClearQuestsPacket>(
        PacketAction(this, &PlayerQuestController::OnClearQuests));
    _packetInstanceObserver->Unsubscribe<ServerTalkNpcQuestPacket>(
        PacketAction(this, &PlayerQuestController::OnTalkNpcQuest));
    _packetInstanceObserver->Unsubscribe<ServerContinueQuestChainPacket>(
        PacketAction(this, &PlayerQuestController::OnContinueQuestChain));
    _packetInstanceObserver.reset();
  }
  // The observer may already be gone with the entity.
  if (auto observer = _eventObserver.lock()) SubscribeEvents(*observer, false);
  _eventObserver.reset();
  _pvpController = nullptr;
}

// ---- server messages --------------------------------------------------------------------------------

void PlayerQuestController::OnStartQuests(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerStartQuestsPacket>(packet);
  if (!message) return;
  // Works on a copy, because dropping nulls would otherwise change the packet's own list. All the
  // records are stored before any node is entered, so a node that looks at other quests finds the
  // full set.
  QuestList started = message->PlayerQuests;
  std::erase(started, nullptr);
  UpdateQuests(started, message->QuestToTrack);
  HandleServerProgressOnLoad(started);
}

void PlayerQuestController::OnProgressQuest(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerProgressQuestPacket>(packet);
  if (!message || !message->PlayerQuest) return;
  // The record is stored first, so the node entered next works with the new progress. With
  // UpdateOnly the record changes, but no node is entered and the server is not asked to go on.
  UpdateQuest(message->PlayerQuest, false, true);
  if (!message->UpdateOnly) ProgressQuest(*message->PlayerQuest);
}

void PlayerQuestController::OnClearQuests(const std::shared_ptr<ServerPacket>& packet) {
  if (!PacketAs<ServerClearQuestsPacket>(packet)) return;
  _quests.clear();
  _byQuestId.clear();
  if (QuestManager* manager = QuestManager::Instance()) manager->SetTrackedQuestId(std::nullopt);
}

void PlayerQuestController::OnTalkNpcQuest(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerTalkNpcQuestPacket>(packet);
  if (!message || !message->PlayerQuest) return;
  // The record is in place before the talk goes on, so a lookup during the talk finds the new
  // progress. A default NpcGuid, an NPC that is not here or one that cannot talk ends with the
  // record alone.
  UpdateQuest(message->PlayerQuest, true, true);
  if (message->NpcGuid == Guid()) return;
  NpcManager* npcs = NpcManager::Instance();
  NpcEntity* npc = npcs ? npcs->GetNpc(message->NpcGuid) : nullptr;
  if (auto* talk = npc ? dynamic_cast<INpcQuestTalk*>(npc->NpcController) : nullptr)
    talk->ContinueTalkNpcQuest(message->PlayerQuest);
}

void PlayerQuestController::OnContinueQuestChain(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerContinueQuestChainPacket>(packet);
  if (!message || !message->PlayerQuest) return;
  UpdateQuest(message->PlayerQuest, true, true);
}

// ---- records ----------------------------------------------------------------------------------------

bool PlayerQuestController::TryAddQuest(const std::shared_ptr<PlayerQuest>& playerQuest) {
  const std::string& questId = QuestIdOf(*playerQuest);
  // A quest already held leaves here, so quest_start is logged when its record first comes in and
  // not with each later step.
  if (GetProgressForQuest(questId)) return false;
  _quests.push_back(playerQuest);
  _byQuestId[questId] = playerQuest;
  if (questId == IntroQuestId || questId == EquipHammerQuestId) IAnalytics::Log(TutorialBeginEvent);
  IAnalytics::Log("quest_start", {{"quest_name", questId}});
  return true;
}

void PlayerQuestController::StoreRecord(const std::shared_ptr<PlayerQuest>& playerQuest) {
  const std::string& questId = QuestIdOf(*playerQuest);
  auto held = GetProgressForQuest(questId);
  // True when TryAddQuest has just put this record in. Otherwise the new object takes the old
  // one's place in the list, so the order of the quests does not change with each server message.
  if (held == playerQuest) return;
  const auto at = std::find(_quests.begin(), _quests.end(), held);
  if (at != _quests.end()) {
    *at = playerQuest;
  } else {
    _quests.push_back(playerQuest);
  }
  _byQuestId[questId] = playerQuest;
}

void PlayerQuestController::UpdateQuest(const std::shared_ptr<PlayerQuest>& playerQuest, bool tryTrackQuest,
                                        bool updateQuestStates) {
  if (!playerQuest) return;
  // The order matters: TryAddQuest does not touch a quest already held, and completion runs before
  // StoreRecord replaces it. During completion a lookup of a quest that was held before therefore
  // still gives the old record, while a new quest is already in the list.
  TryAddQuest(playerQuest);
  const bool completed = TryCompleteQuest(*playerQuest);
  StoreRecord(playerQuest);
  const std::string& questId = QuestIdOf(*playerQuest);
  if (tryTrackQuest && !completed && QuestHelpers::IsQuestTrackable(questId)) {
    if (QuestManager* manager = QuestManager::Instance()) manager->SetTrackedQuestId(questId);
  }
  // UpdateQuests passes false here and does one pass at its end. On a single update the states are
  // fresh before QuestCompleted goes out, so its listeners read the new ones.
  if (updateQuestStates) UpdateQuestStates();
  if (completed) {
    EntityEventSystem::SendEvent(EventType::QuestCompleted, LocalPlayerEntity());
    TryStartGuideQuests();
  }
}

void PlayerQuestController::UpdateQuests(const QuestList& playerQuests,
                                         const std::optional<std::string>& questToTrack) {
  for (const auto& quest : playerQuests) {
    if (!quest) continue;
    const bool track = questToTrack && !questToTrack->empty() && *questToTrack == QuestIdOf(*quest);
    UpdateQuest(quest, track, false);
  }
  UpdateQuestStates();
}

bool PlayerQuestController::TryCompleteQuest(const PlayerQuest& playerQuest) {
  if (!playerQuest.Complete) return false;
  const std::string& questId = QuestIdOf(playerQuest);
  if (questId == IntroQuestId || questId == TutorialCompleteQuestId) IAnalytics::Log(TutorialCompleteEvent);
  IAnalytics::Log("quest_complete", {{"quest_name", questId}});
  // A finished quest gives up tracking, but another quest that is tracked is left alone.
  // RemoveNotification then deletes the read mark, as the record is complete.
  if (QuestManager* manager = QuestManager::Instance(); manager && manager->IsQuestTracked(questId))
    manager->SetTrackedQuestId(std::nullopt);
  RemoveNotification(playerQuest);
  RunCompletionEffects(questId);
  return true;
}

void PlayerQuestController::RunCompletionEffects(const std::string& questId) {
  auto instance = QuestHelpers::GetQuestInstance(questId);
  // Dialog quests, and below them quests without a graph, end without a toast and also without the
  // count for the review popup.
  if (!instance || instance->QuestType == QuestType::Dialog) return;
  auto graph = std::dynamic_pointer_cast<QuestNodeGraph>(instance->QuestNodeGraph);
  if (!graph) return;
  CompleteQuestNode* complete = graph->CompleteQuestNode();
  if (complete && complete->ShowQuestComplete) {
    varnhold::NetworkEntity* entity = NetworkEntity();
    engine::SceneObject* body = entity ? entity->Body() : nullptr;
    if (EffectsPool* effects = EffectsPool::Instance(); effects && body)
      effects->PlayEffect(body->transform().position(), EffectsPool::EffectType::QuestCompleted);
    if (SoundManager* sounds = SoundManager::Instance()) sounds->PlayEventSound(CompletedSound, nullptr, true);
    if (PopupManager* popups = PopupManager::Instance()) {
      auto toast = std::make_shared<AchievementPopupData>();
      toast->Header = "Quest Completed";
      toast->Message = QuestHelpers::GetQuestName(questId).value_or("");
      toast->Type = AchievementPopupData::Type::Quest;
      popups->ShowAchievementPopup(toast);
    }
  }
  // Counts finished chains, one record each, and not single quests, so the popup is asked for when
  // there are five or more. This does not depend on ShowQuestComplete.
  if (GetCompletedQuests().size() > 4) {
    if (PopupManager* popups = PopupManager::Instance()) popups->ShowReviewPopup();
  }
}

// ---- reports ----------------------------------------------------------------------------------------

void PlayerQuestController::ProgressQuest(const PlayerQuest& playerQuest) {
  // Id and node are copied into the callback, so it does not rely on the record being alive when
  // the node answers, and it reports the node that was entered even if the progress has changed
  // since.
  const std::string questId = QuestIdOf(playerQuest);
  auto graph = GraphOfQuest(questId);
  if (!graph) return;
  const Guid node = playerQuest.CurrentProgress;
  // The server decides where the quest goes; the node's answer only says that it is time to ask.
  graph->EnterNode(nullptr, true, node, [questId, node](const Guid&) {
    auto packet = std::make_shared<ClientProgressQuestPacket>();
    packet->QuestId = questId;
    packet->ProgressNode = node;
    INetworkManager::Send(packet);
  });
}

void PlayerQuestController::HandleServerProgressOnLoad(const QuestList& playerQuests) {
  for (const auto& quest : playerQuests) {
    if (!quest || quest->Complete) continue;
    auto* node = dynamic_cast<ICanProgressOnLoadQuestNode*>(QuestHelpers::GetCurrentQuestNode(*quest));
    if (node && node->CanProgressOnLoad()) ProgressQuest(*quest);
  }
}

void PlayerQuestController::HandleServerProgressOnLoad() {
  // Entering nodes can lead to records being added or replaced, which would upset a loop over
  // _quests itself. The copy keeps both the walk and the records steady.
  const QuestList snapshot = _quests;
  HandleServerProgressOnLoad(snapshot);
}

void PlayerQuestController::TryStartGuideQuests() {
  if (IsNewPlayer()) return;
  if (std::none_of(_quests.begin(), _quests.end(), [](const auto& q) { return q->Complete; })) return;
  const QuestControllerDefinitionManager* controllers = QuestControllerDefinitionManager::Instance();
  if (!controllers) return;
  PlayerEntity* player = LocalPlayerEntity();
  std::vector<std::string> qualifying;
  for (const auto& graph : controllers->GuideQuestControllers) {
    if (!graph) continue;
    bool failing = false;
    auto quest = graph->GetQuestToStart(player, failing);
    // A quest with a record is passed over, finished or not, so it is not asked for again. The
    // message carries the controller's identifier and not the quest's, and no record is made here:
    // starting the quest is left to the server.
    if (!quest || TypeOfQuest(*quest) != QuestType::Guide || GetProgressForQuest(quest->Id())) continue;
    qualifying.push_back(graph->Identifier());
  }
  if (qualifying.empty()) return;
  auto packet = std::make_shared<ClientInteractQuestControllersPacket>();
  packet->QuestControllerIds = std::move(qualifying);
  INetworkManager::Send(packet);
}

void PlayerQuestController::ReportWaitingEvent(QuestEvent event, const std::optional<std::string>& zoneName) {
  PlayerEntity* player = LocalPlayerEntity();
  for (const auto& quest : _quests) {
    if (quest->Complete) continue;
    auto graph = GraphOfQuest(QuestIdOf(*quest));
    QuestNode* current = graph ? graph->GetQuestNode(quest->CurrentProgress) : nullptr;
    if (!current) continue;
    // The record stands on the node before the wait, so the next node is the one to look at.
    auto* wait = dynamic_cast<WaitForEventNode*>(current->NextNode(player));
    if (!wait || wait->Event != event) continue;
    // Suppose two open quests wait for zones X and Y. On entering Y the first fails on the name,
    // the second is reported, and the return ends the search, so one event sends at most one
    // message.
    if (zoneName) {
      auto* zone = dynamic_cast<ZoneEnteredWaitForEventNodeData*>(wait->NodeData.get());
      if (!zone || zone->ZoneName != *zoneName) continue;
    }
    auto packet = std::make_shared<ClientSendEventQuestPacket>();
    packet->QuestEvent = event;
    packet->Data = zoneName;
    INetworkManager::Send(packet);
    return;
  }
}

void PlayerQuestController::OnStatesChanged(const std::shared_ptr<IEventData>&) { UpdateQuestStates(); }

void PlayerQuestController::OnCombatLevelUp(const std::shared_ptr<IEventData>&) {
  UpdateQuestStates();
  TryStartGuideQuests();
}

void PlayerQuestController::OnZoneEntered(const std::shared_ptr<IEventData>& data) {
  auto* zone = dynamic_cast<ZoneEnteredEventData*>(data.get());
  if (!zone) return;
  ReportWaitingEvent(QuestEvent::ZoneEntered, zone->ZoneName);
}

void PlayerQuestController::OnEnemyInspected(const std::shared_ptr<IEventData>&) {
  ReportWaitingEvent(QuestEvent::InspectEnemy, std::nullopt);
}

// ---- givers' states ---------------------------------------------------------------------------------

PlayerQuestState PlayerQuestController::TraverseForQuestState(const std::string& questId, bool isDailyNpc) const {
  if (IsInvader()) return PlayerQuestState::Unknown;
  // isDailyNpc changes two answers only, the start and the ready one. No record gives CanStart; a
  // complete one gives Complete, or CanStart again when the graph is repeatable. An open one goes
  // by its next tip: none gives ActiveNoAction, an ActionTip gives ActiveNotReady, any other gives
  // ActiveReady.
  const PlayerQuestState base = isDailyNpc ? PlayerQuestState::DailyCanStart : PlayerQuestState::CanStart;
  auto quest = GetProgressForQuest(questId);
  if (!quest) return base;
  if (quest->Complete) {
    auto graph = GraphOfQuest(questId);
    return graph && graph->IsRepeatable ? base : PlayerQuestState::Complete;
  }
  const auto tip = QuestHelpers::GetNextTip(questId, quest->CurrentProgress);
  if (!tip || tip->Type == TipType::NoTip) return PlayerQuestState::ActiveNoAction;
  if (tip->Type == TipType::ActionTip) return PlayerQuestState::ActiveNotReady;
  return isDailyNpc ? PlayerQuestState::DailyActiveReady : PlayerQuestState::ActiveReady;
}

PlayerQuestState PlayerQuestController::TraverseForQuestNpcState(const QuestNpc& questNpc) const {
  if (IsInvader()) return PlayerQuestState::Unknown;
  auto* graph = dynamic_cast<QuestControllerNodeGraph*>(questNpc.QuestController.get());
  if (!graph) return PlayerQuestState::Unknown;
  bool failing = false;
  auto quest = graph->GetQuestToStart(LocalPlayerEntity(), failing);
  if (!quest) return PlayerQuestState::Unknown;
  // Failed requirements are told before the quest's kind, so a dialog quest with unmet ones shows
  // RequirementsNotMet. With them met, a dialog quest reports Complete without a look at its
  // record, so it does not show as one to start.
  if (failing) return PlayerQuestState::RequirementsNotMet;
  if (TypeOfQuest(*quest) == QuestType::Dialog) return PlayerQuestState::Complete;
  return TraverseForQuestState(quest->Id(), graph->GivesDailyQuests);
}

void PlayerQuestController::UpdateQuestStates() {
  // A pass writes entries for the givers of quests that have a record, over those of the pass
  // before. A giver without an entry is worked out by GetQuestNpcState when asked.
  if (!_questStateCache) _questStateCache = std::make_unique<std::unordered_map<std::int32_t, PlayerQuestState>>();
  NpcDefinitionManager* npcs = NpcDefinitionManager::Instance();
  // A giver of several quests gets the same answer for each of them: worked out once per pass.
  std::unordered_set<std::int32_t> done;
  if (npcs) {
    for (const auto& quest : _quests) {
      auto npc = npcs->GetQuestNpcFromQuestId(QuestIdOf(*quest));
      if (!npc || !done.insert(npc->ServerId()).second) continue;
      (*_questStateCache)[npc->ServerId()] = TraverseForQuestNpcState(*npc);
    }
  }
  _lastStatePassGivers = done.size();
  SendQuestsModified();
}

PlayerQuestState PlayerQuestController::GetQuestNpcState(const QuestNpc& questNpc) const {
  // Asked before the cache, whose entries may date from before the player became an invader.
  if (IsInvader()) return PlayerQuestState::Unknown;
  if (_questStateCache) {
    const auto cached = _questStateCache->find(questNpc.ServerId());
    if (cached != _questStateCache->end()) return cached->second;
  }
  // From here on the quest's record is not looked up, so the active states can come only from the
  // cache.
  auto* graph = dynamic_cast<QuestControllerNodeGraph*>(questNpc.QuestController.get());
  if (!graph) return PlayerQuestState::Unknown;
  bool failing = false;
  auto quest = graph->GetQuestToStart(LocalPlayerEntity(), failing);
  if (!quest) return PlayerQuestState::Unknown;
  if (failing) return PlayerQuestState::RequirementsNotMet;
  if (TypeOfQuest(*quest) == QuestType::Dialog) return PlayerQuestState::Complete;
  return graph->GivesDailyQuests ? PlayerQuestState::DailyCanStart : PlayerQuestState::CanStart;
}

void PlayerQuestController::SendQuestsModified() {
  EntityEventSystem::SendEvent(EventType::QuestsModified, NetworkEntity());
}

// ---- read marks -------------------------------------------------------------------------------------

std::string PlayerQuestController::NotificationKey(const std::string& questId) const {
  // The player's guid is part of the key, so characters that share one store keep separate read
  // marks.
  const PlayerEntity* player = LocalPlayerEntity();
  return "quests::" + (player ? player->PlayerGuid : Guid()).ToString() + "::" + questId;
}

bool PlayerQuestController::HasUnreadNotification(const PlayerQuest& playerQuest) const {
  if (playerQuest.Complete) return false;
  const std::string& questId = QuestIdOf(playerQuest);
  if (QuestManager* manager = QuestManager::Instance(); manager && manager->IsQuestTracked(questId)) return false;
  auto instance = QuestHelpers::GetQuestInstance(questId);
  if (!instance || instance->QuestType == QuestType::Dialog) return false;
  engine::KeyValueStore* prefs = QuestPrefs();
  if (!prefs) return false;
  const std::string key = NotificationKey(questId);
  // The stored value is the node last seen. With N1 stored and the quest now on N2 the answer is
  // unread; once RemoveNotification has stored N2 it is read. A quest without a mark is unread.
  return !prefs->HasKey(key) || prefs->GetString(key) != playerQuest.CurrentProgress.ToString();
}

bool PlayerQuestController::HasUnreadNotification() const {
  return std::any_of(_quests.begin(), _quests.end(), [this](const auto& q) { return HasUnreadNotification(*q); });
}

bool PlayerQuestController::HasUnreadNotification(QuestType questType) const {
  if (questType == QuestType::Dialog) return false;
  return std::any_of(_quests.begin(), _quests.end(), [&](const auto& q) {
    auto instance = QuestHelpers::GetQuestInstance(QuestIdOf(*q));
    return instance && instance->QuestType == questType && HasUnreadNotification(*q);
  });
}

void PlayerQuestController::RemoveNotification(const PlayerQuest& playerQuest) {
  engine::KeyValueStore* prefs = QuestPrefs();
  if (!prefs) return;
  const std::string key = NotificationKey(QuestIdOf(playerQuest));
  // A complete quest loses its mark, an open one has its current node stored. Where nothing would
  // change, both branches return before QuestsModified is sent, so a listener that calls this
  // again from that event does not set it off endlessly.
  if (playerQuest.Complete) {
    if (!prefs->HasKey(key)) return;
    prefs->DeleteKey(key);
  } else {
    const std::string seen = playerQuest.CurrentProgress.ToString();
    if (prefs->HasKey(key) && prefs->GetString(key) == seen) return;
    prefs->SetString(key, seen);
  }
  SendQuestsModified();
}

// ---- queries ----------------------------------------------------------------------------------------

PlayerQuestController::QuestList PlayerQuestController::GetTrackableQuests() const {
  // The names are fetched once before sorting and not in each comparison. The order goes by
  // character code, so "Zeal" comes before "amber", and quests with equal names keep their list
  // order.
  std::vector<std::pair<std::string, std::shared_ptr<PlayerQuest>>> named;
  for (const auto& quest : _quests) {
    if (quest->Complete || !IsTrackableRecord(*quest)) continue;
    named.emplace_back(QuestHelpers::GetQuestName(QuestIdOf(*quest)).value_or(""), quest);
  }
  std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  QuestList result;
  for (auto& [name, quest] : named) result.push_back(quest);
  return result;
}

PlayerQuestController::QuestList PlayerQuestController::CompletedChainRecords() const {
  QuestList result;
  const QuestChainDefinitionManager* chains = QuestChainDefinitionManager::Instance();
  if (!chains) return result;
  std::vector<std::string> ids;
  for (const auto& quest : _quests) {
    if (!quest->Complete || !IsTrackableRecord(*quest)) continue;
    if (std::find(ids.begin(), ids.end(), QuestIdOf(*quest)) == ids.end()) ids.push_back(QuestIdOf(*quest));
  }
  // A chain counts as finished when its last quest is complete. For a chain A, B, C with only A
  // and B complete nothing is added; with all three complete each of them leads to C's record,
  // which is taken once. A quest in no chain does not appear.
  for (const std::string& id : ids) {
    auto chain = chains->GetQuestChainContainingQuest(id);
    if (!chain || chain->QuestList.empty()) continue;
    const std::string& last = chain->QuestList.back();
    const auto found = std::find_if(_quests.begin(), _quests.end(),
                                    [&](const auto& q) { return q->Complete && QuestIdOf(*q) == last; });
    if (found != _quests.end() && std::find(result.begin(), result.end(), *found) == result.end())
      result.push_back(*found);
  }
  return result;
}

// The two overloads differ in what they return: on a non-const controller the records, on a const
// one the chains' server ids. The constness of the object at the call decides which one runs.
PlayerQuestController::QuestList PlayerQuestController::GetCompletedQuests() { return CompletedChainRecords(); }

std::vector<std::int32_t> PlayerQuestController::GetCompletedQuests() const {
  std::vector<std::int32_t> ids;
  const QuestChainDefinitionManager* chains = QuestChainDefinitionManager::Instance();
  if (!chains) return ids;
  for (const auto& quest : CompletedChainRecords()) {
    if (auto chain = chains->GetQuestChainContainingQuest(QuestIdOf(*quest))) ids.push_back(chain->ServerId());
  }
  return ids;
}

std::optional<std::vector<HighlightsData>> PlayerQuestController::GetQuestNextTargets(
    const std::string& questId) const {
  // No value means that the quest has no record or no node to highlight. An empty list means that
  // there was such a node, but the walk collected no target.
  if (questId.empty()) return std::nullopt;
  auto quest = GetProgressForQuest(questId);
  if (!quest) return std::nullopt;
  QuestNode* node = QuestHelpers::GetNextHighlightingNode(questId, quest->CurrentProgress);
  if (!node) return std::nullopt;
  std::vector<HighlightsData> targets;
  PlayerEntity* player = LocalPlayerEntity();
  std::unordered_set<QuestNode*> seen;
  // Along the Success ports, not the predicted path: every target the next steps will ask for.
  while (node && seen.insert(node).second) {
    auto* highlighting = dynamic_cast<IHighlightingQuestNode*>(node);
    if (!highlighting) break;
    std::optional<HighlightsData> data;
    // The node's own target is taken before the question whether to go past it. On a path N1, N2,
    // N3 where N2 cannot be traversed, the result holds what N1 and N2 gave.
    if (highlighting->TryGetHighlightsData(player, data) && data) targets.push_back(*data);
    if (!highlighting->CanTraverseForHighlight()) break;
    // A Success port without a connection ends the path, and the targets found so far are kept. A
    // path that loops back is ended by the seen set, whose insert fails on the second visit.
    try {
      node = node->GetQuestNode("Success");
    } catch (const MissingConnectionError&) {
      break;
    }
  }
  return targets;
}

}  // namespace varnhold
