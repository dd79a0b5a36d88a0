/*
 * Keeps the player's job list in step with three server packets and tells the rest of the client
 * through entity events. Activate subscribes the handlers and Deactivate removes them from the
 * same observer. An update replaces the job in its slot or appends a new one, a removal erases it,
 * and an enhancement result is passed on as an event without touching the list. Handlers change
 * the list before they send their events, so listeners that read PlayerTasks see the new state.
 * The static helper at the end reads the same list for one work object.
 */
#include "inventory/player_tasks_controller.h"

#include <algorithm>

#include "core/audio/sound_manager.h"
#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/definitions/static_object.h"
#include "core/definitions/static_object_definition_manager.h"
#include "core/events/entity_event_system.h"
#include "core/events/event_data.h"
#include "core/events/packet_action.h"
#include "entities/network/network_entity.h"
#include "entities/players/player_manager.h"
#include "entities/players/player_social_sources.h"
#include "shared/packets/info_types.h"
#include "shared/packets/server/work_packets.h"
#include "shared/text/attributes.h"
#include "shared/util/logger.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

namespace {

constexpr std::int32_t kTaskSlotsMember = 6;
constexpr std::int32_t kTaskSlotsFree = 3;

// The slot carries its id even when there is no definition manager; just the resolved Item is then
// left unset.
std::shared_ptr<InventorySlot> TaskResultSlot(std::int32_t itemId) {
  auto slot = std::make_shared<InventorySlot>();
  slot->ItemId = itemId;
  if (ItemDefinitionManager* items = ItemDefinitionManager::Instance())
    slot->Item = items->GetItemDefinition(itemId);
  return slot;
}

}  // namespace

PlayerTasksController::PlayerTasksController(TaskList playerTasks) : _playerTasks(std::move(playerTasks)) {
  // Has to come before the completion scan: that scan and ClearAllAlerts dereference the entries
  // without a null check.
  std::erase(_playerTasks, nullptr);
  _showNotification = std::any_of(_playerTasks.begin(), _playerTasks.end(),
                                  [](const std::shared_ptr<PlayerTask>& task) { return task->IsCompleted(); });
}

std::int32_t PlayerTasksController::GetTotalSlotsCount() const {
  // A controller without a network entity, or an entity without a membership source, counts as
  // having no membership and gets the smaller number.
  const auto* membership = NetworkEntity() ? NetworkEntity()->FindController<IPlayerMembershipSource>() : nullptr;
  return membership && membership->IsMembershipActive() ? kTaskSlotsMember : kTaskSlotsFree;
}

// Clears the overall notification and the alert flag of each job, and sends the event even if
// nothing was set.
void PlayerTasksController::ClearAllAlerts() {
  _showNotification = false;
  for (const std::shared_ptr<PlayerTask>& task : _playerTasks) task->DisplayAlert = false;
  EntityEventSystem::SendEvent(EventType::PlayerTaskAlertsModified, NetworkEntity());
}

// Lowers just the overall notification: the jobs keep their DisplayAlert flags, and no event goes
// out if it was already down.
void PlayerTasksController::HideNotification() {
  if (!_showNotification) return;
  _showNotification = false;
  EntityEventSystem::SendEvent(EventType::PlayerTaskAlertsModified, NetworkEntity());
}

void PlayerTasksController::Activate() {
  if (!NetworkEntity()) return;
  // The observer is kept so that Deactivate unsubscribes from the very one used here. If there is
  // none, Deactivate finds the pointer empty and returns at once.
  _packetInstanceObserver = NetworkEntity()->PacketInstanceObserver();
  if (!_packetInstanceObserver) return;
  _packetInstanceObserver->Subscribe<ServerUpdatePlayerTaskPacket>(
      PacketAction(this, &PlayerTasksController::OnUpdatePlayerTaskPacket));
  _packetInstanceObserver->Subscribe<ServerRemovePlayerTaskPacket>(
      PacketAction(this, &PlayerTasksController::OnRemovePlayerTaskPacket));
  _packetInstanceObserver->Subscribe<ServerEnhanceResultRecipeWorkEntityPacket>(
      PacketAction(this, &PlayerTasksController::OnEnhanceResultRecipeWorkEntityPacket));
}

void PlayerTasksController::Deactivate() {
  if (!_packetInstanceObserver) return;
  _packetInstanceObserver->Unsubscribe<ServerUpdatePlayerTaskPacket>(
      PacketAction(this, &PlayerTasksController::OnUpdatePlayerTaskPacket));
  _packetInstanceObserver->Unsubscribe<ServerRemovePlayerTaskPacket>(
      PacketAction(this, &PlayerTasksController::OnRemovePlayerTaskPacket));
  _packetInstanceObserver->Unsubscribe<ServerEnhanceResultRecipeWorkEntityPacket>(
      PacketAction(this, &PlayerTasksController::OnEnhanceResultRecipeWorkEntityPacket));
  _packetInstanceObserver.reset();
}

void PlayerTasksController::OnUpdatePlayerTaskPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto* update = dynamic_cast<ServerUpdatePlayerTaskPacket*>(packet.get());
  if (!update || !update->PlayerTask) {
    Logger::Instance().LogError("A job update carries no job");
    return;
  }
  const std::shared_ptr<PlayerTask>& task = update->PlayerTask;
  // SlotType is the key of the list: at most one job per slot is matched, and the incoming object
  // takes the place of the old one whole, including its alert flag.
  auto it = std::find_if(_playerTasks.begin(), _playerTasks.end(),
                         [&](const std::shared_ptr<PlayerTask>& t) { return t->SlotType == task->SlotType; });
  if (it != _playerTasks.end()) {
    // For a slot already in the list, an alert is raised when the job is finished. Progress on an
    // unfinished job replaces the entry quietly.
    if (task->IsCompleted()) {
      _showNotification = true;
      task->DisplayAlert = true;
    }
    *it = task;
  } else {
    // A job in a new slot gets its own alert flag straight away, while the overall notification
    // stays as it was.
    task->DisplayAlert = true;
    _playerTasks.push_back(task);
    ShowTaskStarted(*task);
    // A new job sends two events, first the add and then the general update; a replaced job sends
    // the update alone.
    EntityEventSystem::SendEvent(EventType::PlayerTaskAdd, NetworkEntity());
    if (SoundManager* sounds = SoundManager::Instance()) sounds->PlayEventSound("ui_craft_start");
  }
  EntityEventSystem::SendEvent(EventType::PlayerTaskUpdate, NetworkEntity());
}

// The job is already stored: a work object or recipe the client has no definition of only loses the popup.
void PlayerTasksController::ShowTaskStarted(const PlayerTask& task) {
  std::optional<SkillType> skill;
  // A recipe id of zero or less marks work at a static object, so the skill comes from the
  // object's definition; with a positive id it comes from the recipe. A failed lookup or cast
  // leaves the skill empty.
  if (task.RecipeItemId <= 0) {
    StaticObjectDefinitionManager* statics = StaticObjectDefinitionManager::Instance();
    const auto workable = std::dynamic_pointer_cast<IWorkableStaticObject>(
        statics ? statics->GetStaticObjectDefinition(task.WorkStaticObjectId) : nullptr);
    if (workable) skill = workable->SkillType();
  } else {
    ItemDefinitionManager* items = ItemDefinitionManager::Instance();
    const auto recipe = std::dynamic_pointer_cast<RecipeItem>(items ? items->GetItemDefinition(task.RecipeItemId) : nullptr);
    if (recipe) skill = recipe->RecipeData.SkillType;
  }
  if (!skill) {
    Logger::Instance().LogError("A started job names no known " +
                                std::string(task.RecipeItemId <= 0 ? "work object " + std::to_string(task.WorkStaticObjectId)
                                                                   : "recipe " + std::to_string(task.RecipeItemId)) +
                                "; its popup is skipped");
    return;
  }
  if (PopupManager* popups = PopupManager::Instance())
    popups->ShowInfoPopup(InfoText(InfoTypes::RecipeTaskStarted, std::vector<std::string>{Attributes::GetDescription(*skill)}));
}

void PlayerTasksController::OnRemovePlayerTaskPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto* removal = dynamic_cast<ServerRemovePlayerTaskPacket*>(packet.get());
  if (!removal) return;
  auto it = std::find_if(_playerTasks.begin(), _playerTasks.end(), [&](const std::shared_ptr<PlayerTask>& t) {
    return t->SlotType == removal->TaskSlotType;
  });
  // Removing a slot that holds no job is ignored without an event, so a repeated removal causes no
  // refresh.
  if (it == _playerTasks.end()) return;
  _playerTasks.erase(it);
  EntityEventSystem::SendEvent(EventType::PlayerTaskUpdate, NetworkEntity());
}

void PlayerTasksController::OnEnhanceResultRecipeWorkEntityPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto* result = dynamic_cast<ServerEnhanceResultRecipeWorkEntityPacket*>(packet.get());
  if (!result) return;
  auto data = std::make_shared<EnhanceResultEventData>();
  data->Success = result->Success;
  data->StartItem = TaskResultSlot(result->StartId);
  data->ResultItem = TaskResultSlot(result->ResultId);
  EntityEventSystem::SendEvent(EventType::EnhanceResult, NetworkEntity(), data);
}

std::shared_ptr<PlayerTasksController::TaskList> PlayerTaskHelpers::GetAllTasksOfType(
    const StaticObject* staticObject) {
  PlayerEntity* local = PlayerManager::LocalPlayer();
  const auto* tasks = local ? local->GetController<PlayerTasksController>() : nullptr;
  if (!tasks || tasks->PlayerTasks().empty()) return nullptr;
  // From here on the result is a list, possibly empty: jobs exist but none at this object. Its
  // entries are the controller's own task objects, so a change made through them shows in the
  // controller too.
  auto found = std::make_shared<PlayerTasksController::TaskList>();
  for (const std::shared_ptr<PlayerTask>& task : tasks->PlayerTasks()) {
    if (!staticObject || task->WorkStaticObjectId == staticObject->ServerData().ServerId) found->push_back(task);
  }
  return found;
}

}  // namespace varnhold
