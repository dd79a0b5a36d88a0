#pragma once

#include <functional>
#include <memory>

#include "core/definitions/data_assets.h"
#include "core/services/inetwork_entity.h"
#include "core/services/local_player_subscription.h"
#include "entities/npcs/npc_services.h"
#include "quests/tracking/quest_manager.h"

namespace engine {
class Image;
}

namespace varnhold {

class IEventData;
class QuestTaskMarkerView;

// The over-head icon of a quest giver: the sprite the entity icons give its state for the local player.
class EntityQuestIconView : public engine::Component {
 public:
  // Found on the object at first use when not set.
  engine::Image* Image = nullptr;

  // True when the state has a sprite, which then shows.
  bool Show(PlayerQuestState state);
  void Hide();

 private:
  engine::Image* FindImage();
};

enum class TaskMasterIconState : std::int32_t { None = 0, Available = 1, Completed = 2 };

// The over-head icon of a task giver: a task to hand in, or a free slot to take one.
class TaskMasterIconView : public engine::Component {
 public:
  engine::Image* Image = nullptr;
  EntityIconType AvailableIconType = EntityIconType::QuestNewIcon;
  EntityIconType CompletedIconType = EntityIconType::QuestUpdateIcon;

  void UpdateState();
  static TaskMasterIconState GetCurrentState();
  void SetIconState(TaskMasterIconState state);
  TaskMasterIconState State() const { return _state; }

 private:
  engine::Image* FindImage();
  TaskMasterIconState _state = TaskMasterIconState::None;
};

// What an entity shows over its head for the local player's quests: a giver's quest icon (set by its
// controller), a task giver's icon, and the target marker while the tracked quest or task points at the
// entity. Invaders see none of them.
class EntityQuestUiView : public IEntityQuestMarker {
 public:
  EntityQuestIconView* QuestIcon = nullptr;
  varnhold::QuestTaskMarkerView* QuestTaskMarkerView = nullptr;
  // Only a task giver's view shows it.
  TaskMasterIconView* TaskMasterIcon = nullptr;

  // The view over a body: a camera-facing canvas at that height with the icon, the marker and the
  // task-giver icon. Returns the view, already awake when the body is active.
  static EntityQuestUiView& Build(engine::SceneObject& body, float height);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void InitializeMarkers(std::shared_ptr<MapEntityDefinition> mapEntity, std::function<void()> onStateChanged) override;
  bool IsShowingMarker() const override;
  void SetQuestIconState(PlayerQuestState state) override;
  void UpdateTaskMasterIcon() override;
  void UpdateQuestMarker();
  void HideQuestIcons();
  bool CanHaveMarker() const;
  void ShowQuestAndTaskMarkers(QuestManager::MapHighlightType type);

  const std::shared_ptr<MapEntityDefinition>& MapEntity() const { return _mapEntity; }

 private:
  void OnLocalPlayerSpawned(INetworkEntity& player);
  void OnLocalPlayerDestroyed(INetworkEntity& player);
  void OnMarkerEvent(const std::shared_ptr<IEventData>& data);
  void Unsubscribe();

  LocalPlayerSubscription _localPlayer;
  std::weak_ptr<EntityEventObserver> _observer;
  std::shared_ptr<MapEntityDefinition> _mapEntity;
  std::function<void()> _onMarkerStateChange;
  bool _canHaveMarker = false;
};

}  // namespace varnhold
