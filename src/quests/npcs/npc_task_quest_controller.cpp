/*
 * Connects a task giver's body in the world to the server and to the task screen. The player's
 * action walks into reach and sends a request by guid; the answer comes back on this body's own
 * packet observer and either opens the screen or refreshes the open one. Apart from that, the icon
 * follows two events of the local player, and where that player isn't there yet a one-time hook
 * waits for the spawn. Flags and a weak pointer remember what was subscribed, so that UnSubscribe
 * undoes just that.
 */
#include "quests/npcs/npc_task_quest_controller.h"

#include <utility>

#include "core/events/entity_event_system.h"
#include "core/events/packet_action.h"
#include "core/services/iplayer_manager.h"
#include "entities/characters/npc_entity.h"
#include "entities/network/send_to_server.h"
#include "entities/npcs/npc_services.h"
#include "entities/players/player_manager.h"
#include "shared/characters/reach_rules.h"
#include "shared/packets/client/task_quest_packets.h"
#include "shared/packets/server/task_quest_packets.h"
#include "shared/util/logger.h"
#include "ui/framework/menu_manager.h"

namespace varnhold {

namespace {

// Copies the offers by value and leaves out null entries, so the screen and the event hold lists
// of their own, apart from the packet, and need no null checks. A list of three with one null
// gives two, in the same order.
std::vector<TaskQuestDefinition> TaskOffersOf(const std::vector<std::shared_ptr<TaskQuestDefinition>>& list) {
  std::vector<TaskQuestDefinition> out;
  out.reserve(list.size());
  for (const auto& offer : list) {
    if (offer) out.push_back(*offer);
  }
  return out;
}

}  // namespace

void NpcTaskQuestController::Awake() {
  NpcController::Awake();
  _taskMasterIconView = engine::Ref<IEntityQuestMarker>(object().GetComponentInChildren<IEntityQuestMarker>(true));
}

void NpcTaskQuestController::OpenTaskQuestInventory() {
  if (!Entity()) return;
  const Npc* definition = NpcDefinition();
  // The reach comes from the definition's interact distance, or from 0 when there is no
  // definition. The request is handed over as a static function that takes the guid, so sending it
  // needs nothing from this controller.
  RunInteractionTask(ServerGuid(), ReachRules::ServiceReach(definition ? definition->NpcData().InteractDistance : 0),
                     &NpcTaskQuestController::RequestTaskQuestNpcInventory);
}

void NpcTaskQuestController::RequestTaskQuestNpcInventory(const Guid& serverGuid) {
  auto request = std::make_shared<ClientOpenNpcTaskQuestPacket>();
  request->NpcGuid = serverGuid;
  SendToServer(std::move(request));
}

std::function<void()> NpcTaskQuestController::WorldObjectOperation(std::string_view name) {
  // Any other name gets an empty function, so the caller has to test the result before calling it.
  if (name != "OpenTaskQuestInventory") return nullptr;
  // The callback can be kept longer than the body lives. The Ref is tested when the callback runs,
  // so a giver that is gone by then is passed over.
  engine::Ref<NpcTaskQuestController> self(this);
  return [self] {
    if (self) self->OpenTaskQuestInventory();
  };
}

void NpcTaskQuestController::OnNetworkEntitySet() {
  NpcController::OnNetworkEntitySet();
  // The over-head view may join the body after the controller (the client adds it with the name plate).
  if (!_taskMasterIconView)
    _taskMasterIconView = engine::Ref<IEntityQuestMarker>(object().GetComponentInChildren<IEntityQuestMarker>(true));
  if (!Entity() || !PacketInstanceObserver()) return;
  PacketInstanceObserver()->Subscribe<ServerNpcTaskQuestInventoryPacket>(
      PacketAction(this, &NpcTaskQuestController::OnReceiveNpcInventoryPacket));
  _inventorySubscribed = true;
  PlayerManager* players = PlayerManager::Instance();
  if (players && players->LocalPlayerIsReady()) {
    InitializeIcons();
  } else if (IPlayerManager* hook = IPlayerManager::Instance()) {
    // The icon waits for the local player; no destroyed callback.
    hook->SubscribeLocalPlayerSpawnedAndDestroyed(
        IPlayerManager::LocalPlayerCallback(this, &NpcTaskQuestController::OnLocalPlayerSpawned));
    _onLocalPlayerHook = true;
  }
}

void NpcTaskQuestController::UnSubscribe() {
  NpcController::UnSubscribe();
  if (_inventorySubscribed && PacketInstanceObserver()) {
    PacketInstanceObserver()->Unsubscribe<ServerNpcTaskQuestInventoryPacket>(
        PacketAction(this, &NpcTaskQuestController::OnReceiveNpcInventoryPacket));
  }
  _inventorySubscribed = false;
  // A body that leaves before the local player came must not be called back when it comes.
  WithdrawFromLocalPlayerHook();
  // These events belong to the player and not to this body, so they can be gone first; lock() then
  // gives null and there is nothing to take off.
  if (auto events = _localEvents.lock()) {
    const EventAction<IEventData> updated(this, &NpcTaskQuestController::OnTaskQuestsUpdated);
    events->Unsubscribe(EventType::PlayerTaskQuestsUpdated, updated);
    events->Unsubscribe(EventType::PlayerTaskQuestAccepted, updated);
  }
  _localEvents.reset();
}

void NpcTaskQuestController::WithdrawFromLocalPlayerHook() {
  if (!_onLocalPlayerHook) return;
  _onLocalPlayerHook = false;
  if (IPlayerManager* hook = IPlayerManager::Instance()) {
    hook->UnsubscribeLocalPlayerSpawnedAndDestroyed(
        IPlayerManager::LocalPlayerCallback(this, &NpcTaskQuestController::OnLocalPlayerSpawned));
  }
}

void NpcTaskQuestController::OnLocalPlayerSpawned(INetworkEntity&) { InitializeIcons(); }

void NpcTaskQuestController::InitializeIcons() {
  // Coming from the spawn callback, this makes the hook one-time. When the player was there from
  // the start the flag is false and the call does nothing.
  WithdrawFromLocalPlayerHook();
  INetworkEntity* local = IPlayerManager::LocalPlayer();
  if (local && local->EventInstanceObserver()) {
    const auto& events = local->EventInstanceObserver();
    // A second run can meet a new player object with its own observer. The handlers are taken off
    // the old one first, or both would go on calling this icon.
    if (auto held = _localEvents.lock(); held && held != events) {
      const EventAction<IEventData> updated(this, &NpcTaskQuestController::OnTaskQuestsUpdated);
      held->Unsubscribe(EventType::PlayerTaskQuestsUpdated, updated);
      held->Unsubscribe(EventType::PlayerTaskQuestAccepted, updated);
    }
    const EventAction<IEventData> updated(this, &NpcTaskQuestController::OnTaskQuestsUpdated);
    events->Subscribe(EventType::PlayerTaskQuestsUpdated, updated);
    events->Subscribe(EventType::PlayerTaskQuestAccepted, updated);
    _localEvents = events;
  }
  UpdateIcon();
}

void NpcTaskQuestController::OnTaskQuestsUpdated(const std::shared_ptr<IEventData>&) { UpdateIcon(); }

void NpcTaskQuestController::UpdateIcon() {
  if (IEntityQuestMarker* icon = _taskMasterIconView.get()) icon->UpdateTaskMasterIcon();
}

void NpcTaskQuestController::OnReceiveNpcInventoryPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerNpcTaskQuestInventoryPacket>(packet);
  if (!message) return;
  MenuManager* menus = MenuManager::Instance();
  if (!menus) {
    Logger::Instance().LogError(std::string("No menu manager to open ") + ScreenKeys::NpcTaskQuestWindow);
    return;
  }
  // An open window is sent the new lists by event instead of being shown a second time. NpcGuid
  // goes along so that a receiver can tell whose offers these are.
  if (menus->IsScreenOpen(ScreenKeys::NpcTaskQuestWindow)) {
    auto refreshed = std::make_shared<NpcTaskQuestInventoryRefreshedEventData>();
    refreshed->NormalTaskQuests = TaskOffersOf(message->NormalTaskQuests);
    refreshed->DailyTaskQuests = TaskOffersOf(message->DailyTaskQuests);
    refreshed->NpcGuid = ServerGuid();
    EntityEventSystem::SendEvent(EventType::NpcTaskQuestInventoryRefreshed, IPlayerManager::LocalPlayer(),
                                 refreshed);
    return;
  }
  auto screen = std::make_shared<NpcTaskQuestControllerScreenData>();
  screen->Controller = engine::Ref<NpcTaskQuestController>(this);
  screen->NormalTaskQuests = TaskOffersOf(message->NormalTaskQuests);
  screen->DailyTaskQuests = TaskOffersOf(message->DailyTaskQuests);
  screen->NpcGuid = ServerGuid();
  menus->ShowScreen(ScreenKeys::NpcTaskQuestWindow, std::move(screen));
}

}  // namespace varnhold
