/*
 * Runs the local player's talk with a quest NPC and keeps the NPC's quest icon current. TalkNpc
 * hands SendTalkNpc to an interaction task; that method either sends a plain talk packet or enters
 * the quest graph at the player's progress. The graph answers with a next node: a dialog page is
 * stepped to locally through ContinueTalkNpcQuest, which calls SendTalkNpc again, and other nodes
 * are requested from the server. _askedProgressTo remembers the last request so that a reply
 * standing at that node is not entered again. _isTalking spans the time from OpenTalk to
 * OnDialogClosed, while the icons are hidden.
 */
#include "quests/npcs/npc_quest_controller.h"

#include <string>
#include <utility>

#include "core/definitions/npc.h"
#include "core/events/event_data.h"
#include "core/services/inetwork_manager.h"
#include "engine/ui/markers/marker_framework.h"
#include "engine/ui/markers/minimap_icon_element.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/npc_entity.h"
#include "entities/characters/player_entity.h"
#include "entities/npcs/npc_manager.h"
#include "entities/npcs/npc_services.h"
#include "entities/players/player_manager.h"
#include "entities/players/player_mount_controller.h"
#include "hud/npcs/npc_invader_popup_helper.h"
#include "quests/controllergraph/quest_controller_node_graph.h"
#include "quests/graph/dialog_quest_nodes.h"
#include "quests/graph/quest_node_graph.h"
#include "quests/highlights/quest_helpers.h"
#include "shared/characters/player_constants.h"
#include "shared/packets/client/quest_packets.h"
#include "shared/util/logger.h"

namespace varnhold {

namespace {

constexpr float kTalkLookTime = 1.0f;

// Without progressTo the packet is a plain talk that asks for no move, as sent for a quest the
// player does not hold or has completed.
void SendTalkPacket(const Guid& npcGuid, std::optional<Guid> progressTo) {
  auto packet = std::make_shared<ClientTalkNpcQuestPacket>();
  packet->NpcGuid = npcGuid;
  packet->ProgressTo = std::move(progressTo);
  INetworkManager::Send(packet);
}

const std::string& TalkQuestId(const PlayerQuest& record) {
  // Static, because the function returns a reference and a record without an id has no string to
  // refer to. Otherwise the reference lives only as long as the record's id.
  static const std::string kNone;
  return record.QuestId ? *record.QuestId : kNone;
}

// The graph of a quest the client holds, or none (logged) for one it lacks.
std::shared_ptr<QuestNodeGraph> TalkGraph(const std::string& questId) {
  auto instance = QuestHelpers::GetQuestInstance(questId);
  auto graph = instance ? std::dynamic_pointer_cast<QuestNodeGraph>(instance->QuestNodeGraph) : nullptr;
  if (!graph) Logger::Instance().LogError("Quest Instance is null: " + questId);
  return graph;
}

CharacterActionsController* TalkActionsOf(CharacterEntity* entity) {
  return entity ? dynamic_cast<CharacterActionsController*>(entity->CharacterActionsController) : nullptr;
}

}  // namespace

void NpcQuestController::Awake() {
  NpcController::Awake();
  _mapMarker = object().GetComponent<engine::MarkerFrameworkElement>();
  if (_mapMarker && Default) _mapMarker->SetIconTemplate(Default);
}

void NpcQuestController::OnNetworkEntitySet() {
  NpcController::OnNetworkEntitySet();
  NpcEntity* entity = Entity();
  // Set before the early return, so losing the entity also clears QuestNpc and stops icon updates.
  QuestNpc = entity ? std::dynamic_pointer_cast<varnhold::QuestNpc>(entity->NpcData) : nullptr;
  if (!entity) return;
  PlayerManager* players = PlayerManager::Instance();
  // A player who is already there is used at once; otherwise the same method runs as the spawn
  // callback.
  if (players && players->LocalPlayerIsReady() && players->LocalPlayerEntity()) {
    InitializeQuestIcons(*players->LocalPlayerEntity());
    return;
  }
  _localPlayer.Subscribe(IPlayerManager::LocalPlayerCallback(this, &NpcQuestController::InitializeQuestIcons));
}

void NpcQuestController::InitializeQuestIcons(INetworkEntity& localPlayer) {
  // One call is enough, so the wait for the player ends here.
  if (_localPlayer.Active()) _localPlayer.Unsubscribe();
  const EventAction<IEventData> modified(this, &NpcQuestController::OnQuestsModified);
  // Drops the subscription of an earlier call, so a second run does not make each quest change
  // update the icon twice.
  if (auto earlier = _localObserver.lock()) earlier->Unsubscribe(EventType::QuestsModified, modified);
  if (const auto& observer = localPlayer.EventInstanceObserver()) {
    observer->Subscribe(EventType::QuestsModified, modified);
    _localObserver = observer;
  }
  auto* local = dynamic_cast<PlayerEntity*>(&localPlayer);
  PlayerQuestController = local ? local->GetController<varnhold::PlayerQuestController>() : nullptr;
  _questPlayer = EntityHandle(local);
  // Comes last because UpdateQuestIcons does nothing until the quest controller and the player
  // handle are set.
  UpdateQuestIcons();
}

void NpcQuestController::OnQuestsModified(const std::shared_ptr<IEventData>&) { UpdateQuestIcons(); }

void NpcQuestController::UpdateQuestIcons() {
  IEntityQuestMarker* view = EntityQuestUiView();
  // If any of these is missing, the icon keeps its last state instead of being cleared.
  if (!view || !QuestNpc || !PlayerQuestController || !_questPlayer.Get()) return;
  view->SetQuestIconState(PlayerQuestController->GetQuestNpcState(*QuestNpc));
}

std::function<void()> NpcQuestController::WorldObjectOperation(std::string_view name) {
  if (name != "TalkNpc") return nullptr;
  // The returned function may outlive this controller, so it holds a Ref and checks it instead of
  // capturing this.
  engine::Ref<NpcQuestController> self(this);
  return [self] {
    if (self) self->TalkNpc();
  };
}

void NpcQuestController::TalkNpc() {
  const Npc* definition = NpcDefinition();
  if (!Entity() || !definition) return;
  // The NPC's own distance is added to the default. With 2 from the NPC, a default of 3 and a
  // mounted extra of 1, a walker gets 5 and a rider 6.
  std::int32_t distance = definition->NpcData().InteractDistance + PlayerConstants::DefaultInteractionDistance;
  if (PlayerEntity* local = PlayerManager::LocalPlayer()) {
    const auto* mount = local->GetController<PlayerMountController>();
    if (mount && mount->IsMounted()) distance += PlayerConstants::MountedAddedInteractionDistance;
  }
  engine::Ref<NpcQuestController> self(this);
  RunInteractionTask(ServerGuid(), distance, [self](const Guid& serverGuid) {
    if (self) self->SendTalkNpc(serverGuid, false);
  });
}

// Looks the NPC up by Guid and keeps the talk's state on that NPC's controller, target, which need
// not be this one. Returns false only when the client has no graph for the quest; the other early
// exits return true. ContinueTalkNpcQuest closes the dialog on false.
bool NpcQuestController::SendTalkNpc(const Guid& serverGuid, bool fromServer) {
  NpcManager* npcs = NpcManager::Instance();
  NpcEntity* npc = npcs ? npcs->GetNpc(serverGuid) : nullptr;
  // Gone from view, or its body not built yet.
  if (!npc || !npc->CharacterActionsController) return true;
  auto questNpc = std::dynamic_pointer_cast<varnhold::QuestNpc>(npc->NpcData);
  auto* target = dynamic_cast<NpcQuestController*>(npc->NpcController);
  if (!questNpc || !target) return true;
  if (NpcController::TryHandleInvaderInteraction(questNpc.get())) return true;

  PlayerEntity* local = PlayerManager::LocalPlayer();
  auto controllerGraph = std::dynamic_pointer_cast<QuestControllerNodeGraph>(questNpc->QuestController);
  bool failing = false;
  auto quest = controllerGraph && local ? controllerGraph->GetQuestToStart(local, failing) : nullptr;
  // Past this check local is known to be non-null, since a quest is asked for only when there is a
  // player.
  if (!quest) {
    Logger::Instance().LogInfo("Cannot start a quest from the controller: " +
                               (questNpc->QuestController ? questNpc->QuestController->Identifier()
                                                          : questNpc->QuestNpcData.QuestControllerId));
    return true;
  }
  const std::string questId = quest->Id();
  varnhold::PlayerQuestController* quests = local->GetController<varnhold::PlayerQuestController>();
  auto record = quests ? quests->GetProgressForQuest(questId) : nullptr;
  // A record that belongs to another quest counts as none, so the talk goes out as for a quest not
  // yet held.
  if (record && TalkQuestId(*record) != questId) record = nullptr;
  target->PlayerQuest = record;
  if (!record || record->Complete) {
    target->PlayerQuest = nullptr;
    // A plain talk asks for no node, so an older request must not be matched against the reply.
    target->_askedProgressTo.reset();
    SendTalkPacket(npc->ServerGuid(), std::nullopt);
    return true;
  }
  auto graph = TalkGraph(questId);
  if (!graph) return false;
  engine::Ref<NpcQuestController> self(this);
  engine::Ref<NpcQuestController> targetRef(target);
  const Guid npcGuid = npc->ServerGuid();
  // The callback holds the graph weakly, so a graph that stores the callback does not keep itself
  // alive through it.
  std::weak_ptr<QuestNodeGraph> weakGraph = graph;
  graph->EnterNode(npc->NpcData.get(), fromServer, record->CurrentProgress,
                   [self, targetRef, npcGuid, weakGraph, record](const Guid& next) {
                     auto answeringGraph = weakGraph.lock();
                     QuestNode* node = answeringGraph ? answeringGraph->GetQuestNode(next) : nullptr;
                     if (!dynamic_cast<DialogDisplayActionNode*>(node) || !targetRef) {
                       // Noted before the packet goes out, so the request is on record when
                       // ContinueTalkNpcQuest compares the reply with it.
                       if (targetRef) targetRef->_askedProgressTo = next;
                       SendTalkPacket(npcGuid, next);
                       return;
                     }
                     // The next page is shown here; the server hears of the talk when it leaves the pages.
                     auto stepped = std::make_shared<varnhold::PlayerQuest>(*record);
                     // The step is made on a copy. With the record at page A and next at page B,
                     // the copy says B while the shared record still says A.
                     stepped->CurrentProgress = next;
                     targetRef->PlayerQuest = stepped;
                     PlayerEntity* player = PlayerManager::LocalPlayer();
                     // Must come before ContinueTalkNpcQuest, which leads back to SendTalkNpc, and
                     // that takes the progress from this controller again. With the old progress
                     // there, the same page would be entered once more.
                     if (auto* controller = player ? player->GetController<varnhold::PlayerQuestController>() : nullptr)
                       controller->UpdateQuest(stepped, true, true);
                     if (self) self->ContinueTalkNpcQuest(stepped);
                   });
  return true;
}

void NpcQuestController::ContinueTalkNpcQuest(const std::shared_ptr<varnhold::PlayerQuest>& playerQuest) {
  if (!playerQuest) return;
  // Kept before the overwrite, because the completed case below depends on what was held until
  // now.
  const std::shared_ptr<varnhold::PlayerQuest> previous = PlayerQuest;
  PlayerQuest = playerQuest;
  UpdateQuestIcons();
  auto graph = TalkGraph(TalkQuestId(*playerQuest));
  if (!graph) {
    // A quest this client lacks cannot be talked through.
    OnDialogClosed(nullptr);
    return;
  }
  if (playerQuest->Complete) {
    // SendTalkNpc clears PlayerQuest before a plain talk, so previous is null when the quest was
    // completed by that talk. In that case the final node is entered below; with an earlier record
    // held, nothing more is done.
    if (previous) return;
    NpcEntity* entity = Entity();
    // No callback is passed, since a completed quest has no next node to ask for.
    graph->EnterNode(entity ? entity->NpcData.get() : nullptr, true, playerQuest->CurrentProgress, nullptr);
    OnDialogClosed(nullptr);
    return;
  }
  // The server kept the quest at the node the talk asked for (a requirement not met yet): entering it
  // again would only ask for the same move, over and over.
  if (_askedProgressTo && *_askedProgressTo == playerQuest->CurrentProgress) {
    // Suppresses one reply only. If the talk asked for node B and the reply stands at B, it stops
    // here, but the player's next talk can enter B again; a reply at C goes on below.
    _askedProgressTo.reset();
    return;
  }
  _askedProgressTo.reset();
  // Opens only on a dialog page and only once per talk, so stepping from page to page does not
  // subscribe to the close event again.
  if (!_isTalking && dynamic_cast<DialogDisplayActionNode*>(graph->GetQuestNode(playerQuest->CurrentProgress)))
    OpenTalk();
  if (!SendTalkNpc(ServerGuid(), true)) OnDialogClosed(nullptr);
}

void NpcQuestController::OpenTalk() {
  NpcEntity* npc = Entity();
  PlayerEntity* local = PlayerManager::LocalPlayer();
  if (CharacterActionsController* actions = TalkActionsOf(local)) actions->LookAtTarget(npc, kTalkLookTime);
  if (CharacterActionsController* actions = NpcPlayerController()) actions->LookAtTarget(local, kTalkLookTime);
  // Hides the whole view object, so the quest icon, the marker and the task icon go together.
  SetQuestViewShown(false);
  if (npc) {
    if (const auto& observer = npc->EventInstanceObserver()) {
      observer->Subscribe(EventType::QuestNpcDialogClosed,
                          EventAction<IEventData>(this, &NpcQuestController::OnDialogClosed));
      _npcObserver = observer;
    }
  }
  // Set even when there was no observer to subscribe to, so that OnDialogClosed still brings the
  // icons back.
  _isTalking = true;
}

void NpcQuestController::OnDialogClosed(const std::shared_ptr<IEventData>&) {
  // Several paths end a talk, some with no dialog open, so calls outside a talk do nothing. The
  // event data is not used, which is why direct callers pass nullptr.
  if (!_isTalking) return;
  if (auto observer = _npcObserver.lock())
    observer->Unsubscribe(EventType::QuestNpcDialogClosed,
                          EventAction<IEventData>(this, &NpcQuestController::OnDialogClosed));
  _npcObserver.reset();
  SetQuestViewShown(true);
  _isTalking = false;
}

void NpcQuestController::SetQuestViewShown(bool shown) {
  if (IEntityQuestMarker* view = EntityQuestUiView()) view->object().SetActive(shown);
}

void NpcQuestController::UnSubscribe() {
  // Read before the base class unsubscribes, as that call may clear the observer.
  const bool wasSetUp = PacketInstanceObserver() != nullptr;
  NpcController::UnSubscribe();
  // Done before the early return, because the wait for a player may be pending whether or not the
  // rest was set up.
  if (_localPlayer.Active()) _localPlayer.Unsubscribe();
  if (!wasSetUp) return;
  if (auto observer = _localObserver.lock())
    observer->Unsubscribe(EventType::QuestsModified, EventAction<IEventData>(this, &NpcQuestController::OnQuestsModified));
  _localObserver.reset();
  // Ends a talk that is still open, which drops the dialog subscription and shows the icons again.
  OnDialogClosed(nullptr);
}

void NpcQuestController::OnDestroy() { NpcController::OnDestroy(); }

void NpcQuestController::OnDisable() { NpcController::OnDisable(); }

}  // namespace varnhold
