#pragma once

#include <functional>
#include <memory>

#include "core/events/event_data.h"
#include "core/services/network_entity_component.h"
#include "engine/math_types.h"
#include "engine/object.h"
#include "engine/scene_object.h"

namespace varnhold {

// On the selection marker: keeps the marker on the target every frame, highlights the target's minimap
// icon, and notices when the target dies, disappears or changes its visible body (mounting).
class FollowTarget : public engine::Component {
 public:
  using LostCallback = std::function<void()>;

  engine::Vector3 OffsetFromTarget{};

  // Follows target (the entity's active body when it has one), calling onTargetLost once when it is lost;
  // the target followed before is lost first.
  void SetTarget(engine::SceneObject* target, LostCallback onTargetLost);
  // Hides the highlight and lets go of the object; the entity link and the callback stay until the next
  // frame's check, which announces the loss once more.
  void TargetLost();
  void ShowTargetMinimapHighlight(bool show);

  engine::SceneObject* Target() const { return _target.get(); }

  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void LoseTarget();
  void Subscribe(bool subscribe);
  engine::SceneObject* FollowedObject(engine::SceneObject* given) const;
  void OnCharacterStateUpdated(const std::shared_ptr<IEventData>& data);
  void OnMountStateUpdated(const std::shared_ptr<IEventData>& data);

  engine::Ref<engine::SceneObject> _target;
  LostCallback _onTargetLost;
  engine::Ref<NetworkEntityComponent> _targetEntity;
  // The observer subscribed to, so that the handlers come off even after the link has been cleared; weak,
  // as the entity may be gone by then.
  std::weak_ptr<EntityEventObserver> _subscribed;
};

}  // namespace varnhold
