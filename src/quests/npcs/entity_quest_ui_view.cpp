/*
 * Shows the local player's quest signs over an entity's head: a quest giver's icon, a task giver's
 * icon and a target marker. Build assembles the parts, and from then on the view listens to the
 * local player's event observer and asks QuestManager after each event whether its entity is
 * highlighted. The marker gives way to the quest icon, so turning the icon off leads to a new
 * marker check. Until InitializeMarkers has supplied a map entity, UpdateQuestMarker finds no
 * highlight and keeps the marker hidden.
 */
#include "quests/npcs/entity_quest_ui_view.h"

#include "core/definitions/entity_icon_manager.h"
#include "core/events/event_data.h"
#include "core/services/iplayer_manager.h"
#include "engine/ui/widgets.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_pvp_controller.h"
#include "quests/task_quests/player_task_quest_controller.h"
#include "quests/ui/active_quest_view.h"
#include "quests/ui/quest_task_marker_view.h"
#include "ui/framework/hud_manager.h"

namespace varnhold {

namespace {

// Subscribing and unsubscribing both walk this list, which keeps them paired when an event is
// added.
constexpr EventType kEntityMarkerEvents[] = {EventType::QuestsModified, EventType::TrackedQuestModified,
                                             EventType::HighlightedEntitiesUpdated};

PlayerEntity* IconsLocalPlayer() { return dynamic_cast<PlayerEntity*>(IPlayerManager::LocalPlayer()); }

// Without a local player or a PvP controller the answer is false, so callers that need a player
// have to test for one themselves.
bool IconsLocalPlayerIsInvader() {
  PlayerEntity* local = IconsLocalPlayer();
  const auto* pvp = local ? local->FindController<PlayerPvpController>() : nullptr;
  return pvp && pvp->IsInvader();
}

std::shared_ptr<engine::Sprite> EntityIconSprite(const EntityIconAsset* asset) {
  return asset ? asset->Sprite.Icon() : nullptr;
}

engine::Image& EntityIconImage(engine::SceneObject& parent, const char* name) {
  engine::SceneObject& o = parent.scene().CreateObject(name, &parent);
  return o.AddComponent<engine::Image>();
}

}  // namespace

// ---- EntityQuestIconView ----------------------------------------------------------------------------

engine::Image* EntityQuestIconView::FindImage() {
  // A search that finds nothing is not remembered and runs again on the next call.
  if (!Image) Image = object().GetComponent<engine::Image>();
  return Image;
}

bool EntityQuestIconView::Show(PlayerQuestState state) {
  const EntityIconManager* icons = EntityIconManager::Instance();
  const EntityIconAsset* asset = icons ? icons->GetAsset(state) : nullptr;
  engine::Image* image = FindImage();
  // A state without an icon asset clears whatever the previous state showed, so no old sprite
  // stays up.
  if (!asset || !image) {
    Hide();
    return false;
  }
  image->sprite = EntityIconSprite(asset);
  // In a view made by Build the image sits on this component's own object, so this also activates
  // the component.
  image->object().SetActive(true);
  return true;
}

void EntityQuestIconView::Hide() {
  if (engine::Image* image = FindImage()) {
    image->sprite = nullptr;
    image->object().SetActive(false);
  }
}

// ---- TaskMasterIconView -----------------------------------------------------------------------------

engine::Image* TaskMasterIconView::FindImage() {
  if (!Image) Image = object().GetComponentInChildren<engine::Image>(true);
  return Image;
}

TaskMasterIconState TaskMasterIconView::GetCurrentState() {
  if (IconsLocalPlayerIsInvader()) return TaskMasterIconState::None;
  PlayerEntity* local = IconsLocalPlayer();
  const auto* tasks = local ? local->GetController<PlayerTaskQuestController>() : nullptr;
  if (!tasks) return TaskMasterIconState::None;
  // Handing in comes before taking: a player with one finished task and one free slot gets
  // Completed, not Available.
  if (tasks->HasCompletableTask()) return TaskMasterIconState::Completed;
  if (tasks->HasOpenSlot()) return TaskMasterIconState::Available;
  return TaskMasterIconState::None;
}

void TaskMasterIconView::SetIconState(TaskMasterIconState state) {
  // Stored before the image is looked up, so State() is right even when there is no image to draw
  // on.
  _state = state;
  engine::Image* image = FindImage();
  if (!image) return;
  if (state == TaskMasterIconState::None) {
    image->object().SetActive(false);
    return;
  }
  const EntityIconManager* icons = EntityIconManager::Instance();
  // None has already returned, so whatever is not Available here is Completed.
  const EntityIconType type = state == TaskMasterIconState::Available ? AvailableIconType : CompletedIconType;
  image->sprite = EntityIconSprite(icons ? icons->GetAsset(type) : nullptr);
  image->object().SetActive(true);
}

void TaskMasterIconView::UpdateState() { SetIconState(GetCurrentState()); }

// ---- EntityQuestUiView ------------------------------------------------------------------------------

EntityQuestUiView& EntityQuestUiView::Build(engine::SceneObject& body, float height) {
  engine::SceneObject& root = body.scene().CreateObject("QuestUi", &body);
  // The view finds its parts when it wakes, so they come first.
  root.SetActive(false);
  root.transform().SetLocalPosition({0, height, 0});
  root.AddComponent<engine::Canvas>().renderMode = engine::RenderMode::WorldSpace;
  root.AddComponent<UiFaceCamera>();
  engine::Image& icon = EntityIconImage(root, "QuestIcon");
  auto& iconView = icon.object().AddComponent<EntityQuestIconView>();
  iconView.Image = &icon;
  engine::SceneObject& markerObject = root.scene().CreateObject("QuestMarker", &root);
  auto& marker = markerObject.AddComponent<varnhold::QuestTaskMarkerView>();
  marker.Image = &EntityIconImage(markerObject, "Image");
  engine::Image& taskIcon = EntityIconImage(root, "TaskMasterIcon");
  // Awake hides the quest icon and the marker but leaves this one alone, so it is turned off here.
  taskIcon.object().SetActive(false);
  auto& taskView = taskIcon.object().AddComponent<TaskMasterIconView>();
  taskView.Image = &taskIcon;
  auto& view = root.AddComponent<EntityQuestUiView>();
  view.QuestIcon = &iconView;
  view.QuestTaskMarkerView = &marker;
  view.TaskMasterIcon = &taskView;
  // The part pointers are set by now, so the Awake that follows activation can hide the icon and
  // the marker through them.
  root.SetActive(true);
  return view;
}

void EntityQuestUiView::Awake() {
  if (QuestIcon) QuestIcon->Hide();
  if (QuestTaskMarkerView) QuestTaskMarkerView->object().SetActive(false);
}

void EntityQuestUiView::Start() {
  _localPlayer.Subscribe(IPlayerManager::LocalPlayerCallback(this, &EntityQuestUiView::OnLocalPlayerSpawned),
                         IPlayerManager::LocalPlayerCallback(this, &EntityQuestUiView::OnLocalPlayerDestroyed));
}

void EntityQuestUiView::OnDestroy() {
  _localPlayer.Unsubscribe();
  Unsubscribe();
}

// Can be called repeatedly: after the reset there is no observer left to lock. The action is built
// anew and has to name the same object and method as the one subscribed.
void EntityQuestUiView::Unsubscribe() {
  if (auto observer = _observer.lock()) {
    const EventAction<IEventData> action(this, &EntityQuestUiView::OnMarkerEvent);
    for (EventType type : kEntityMarkerEvents) observer->Unsubscribe(type, action);
  }
  _observer.reset();
}

void EntityQuestUiView::OnLocalPlayerSpawned(INetworkEntity& player) {
  // Drops the previous player's observer first, so a respawn does not leave the view subscribed to
  // both.
  Unsubscribe();
  if (const auto& observer = player.EventInstanceObserver(); observer && !player.IsDestroyed()) {
    const EventAction<IEventData> action(this, &EntityQuestUiView::OnMarkerEvent);
    for (EventType type : kEntityMarkerEvents) observer->Subscribe(type, action);
    _observer = observer;
  }
  // Without a local player ShowQuestAndTaskMarkers changes nothing, so a marker requested before
  // the spawn is worked out again here.
  if (_mapEntity) UpdateQuestMarker();
}

void EntityQuestUiView::OnLocalPlayerDestroyed(INetworkEntity&) { Unsubscribe(); }

void EntityQuestUiView::OnMarkerEvent(const std::shared_ptr<IEventData>&) { UpdateQuestMarker(); }

void EntityQuestUiView::InitializeMarkers(std::shared_ptr<MapEntityDefinition> mapEntity,
                                          std::function<void()> onStateChanged) {
  _mapEntity = std::move(mapEntity);
  _onMarkerStateChange = std::move(onStateChanged);
  // Worked out once per call, so a later change in who counts as a giver shows only after another
  // InitializeMarkers. The callback is already stored, so the update below reports the first state
  // through it.
  _canHaveMarker = CanHaveMarker();
  UpdateQuestMarker();
}

bool EntityQuestUiView::CanHaveMarker() const {
  if (!_mapEntity || _mapEntity->Type != EntityType::Npc) return true;
  // Givers show their own icons.
  return !ActiveQuestView::IsQuestOrTaskGiver(_mapEntity->ServerId);
}

void EntityQuestUiView::UpdateQuestMarker() {
  const QuestManager* quests = QuestManager::Instance();
  ShowQuestAndTaskMarkers(quests && _mapEntity ? quests->IsEntityHighlighted(*_mapEntity)
                                               : QuestManager::MapHighlightType::None);
  // Runs after every update, even when the marker stayed as it was.
  if (_onMarkerStateChange) _onMarkerStateChange();
}

void EntityQuestUiView::ShowQuestAndTaskMarkers(QuestManager::MapHighlightType type) {
  if (!IconsLocalPlayer() || !QuestTaskMarkerView) return;
  // Read from the live object, so the icon must be switched before this method is called.
  const bool iconShows = QuestIcon && QuestIcon->isActiveAndEnabled();
  if (type == QuestManager::MapHighlightType::None || IconsLocalPlayerIsInvader() || iconShows || !_canHaveMarker) {
    QuestTaskMarkerView->object().SetActive(false);
    return;
  }
  QuestTaskMarkerView->object().SetActive(true);
  // A Task highlight on an NPC that gives nothing and shows no icon ends here as
  // MarkerShowState::Task. None has returned above, so all but Quest count as Task.
  QuestTaskMarkerView->Show(
      type == QuestManager::MapHighlightType::Quest ? MarkerShowState::Quest : MarkerShowState::Task, 0);
}

void EntityQuestUiView::SetQuestIconState(PlayerQuestState state) {
  if (!QuestIcon) return;
  const bool shown = QuestIcon->Show(state);
  const bool active = shown && !IconsLocalPlayerIsInvader();
  // Show may just have activated the icon, and for an invader this turns it off again. It comes
  // before the marker update, which reads whether the icon is active.
  QuestIcon->object().SetActive(active);
  if (!active) UpdateQuestMarker();
}

void EntityQuestUiView::UpdateTaskMasterIcon() {
  if (TaskMasterIcon) TaskMasterIcon->UpdateState();
}

// Hides the signs for the moment only: a later marker event or icon state can bring them back. The
// state callback is not called from here.
void EntityQuestUiView::HideQuestIcons() {
  if (QuestIcon) QuestIcon->Hide();
  if (QuestTaskMarkerView) QuestTaskMarkerView->object().SetActive(false);
  if (TaskMasterIcon) TaskMasterIcon->SetIconState(TaskMasterIconState::None);
}

bool EntityQuestUiView::IsShowingMarker() const {
  // Also false while a parent is inactive, as when the NPC's quest controller hides the whole view
  // during a talk.
  return QuestTaskMarkerView && QuestTaskMarkerView->object().activeInHierarchy();
}

}  // namespace varnhold
