/*
 * Keeps the marker on a chosen scene object and reports when that object is gone. SetTarget
 * resolves the object to its entity's active body and subscribes to the entity's state events.
 * Those events end the pursuit on death or pick the body anew on mounting, while LateUpdate moves
 * the marker and catches a target that vanished without an event.
 */
#include "entities/input/follow_target.h"

#include "core/events/entity_event_data.h"
#include "engine/ui/markers/minimap_icon_element.h"
#include "entities/input/iworld_object_actions.h"

namespace varnhold {

namespace {

INetworkEntity* EntityOf(const engine::Ref<NetworkEntityComponent>& link) {
  return link ? link->NetworkEntity() : nullptr;
}

}  // namespace

void FollowTarget::ShowTargetMinimapHighlight(bool show) {
  engine::SceneObject* target = _target.get();
  if (!target) return;
  auto* element = target->GetComponent<IMinimapNavigationElement>();
  if (!element) return;
  if (engine::MinimapIconElement* icon = element->Minimap()) icon->ShowHighlight(show);
}

engine::SceneObject* FollowTarget::FollowedObject(engine::SceneObject* given) const {
  engine::SceneObject* followed = given;
  if (INetworkEntity* entity = EntityOf(_targetEntity)) {
    // The entity's active body takes the place of the given object, so the marker sits on what is
    // shown.
    if (engine::Transform* body = entity->ActiveTransform()) followed = &body->object();
  }
  return followed && followed->activeInHierarchy() ? followed : nullptr;
}

void FollowTarget::SetTarget(engine::SceneObject* target, LostCallback onTargetLost) {
  ShowTargetMinimapHighlight(false);
  // Has to run before the fields below are overwritten, because it unsubscribes from the old
  // entity and calls the old callback.
  if (_targetEntity) LoseTarget();
  _targetEntity = target ? target->GetComponent<NetworkEntityComponent>() : nullptr;
  _onTargetLost = std::move(onTargetLost);
  _target = FollowedObject(target);
  ShowTargetMinimapHighlight(true);
  Subscribe(true);
}

void FollowTarget::TargetLost() {
  ShowTargetMinimapHighlight(false);
  _target.Reset();
}

void FollowTarget::Subscribe(bool subscribe) {
  using Action = EventAction<IEventData>;
  const Action onState(this, &FollowTarget::OnCharacterStateUpdated);
  const Action onMount(this, &FollowTarget::OnMountStateUpdated);
  // The old handlers come off first even when subscribing, so repeated calls leave one pair of
  // handlers, not several.
  if (const auto observer = _subscribed.lock()) {
    observer->Unsubscribe(EventType::CharacterStateUpdated, onState);
    observer->Unsubscribe(EventType::MountStateUpdated, onMount);
  }
  _subscribed.reset();
  if (!subscribe) return;
  INetworkEntity* entity = EntityOf(_targetEntity);
  if (!entity || !entity->EventInstanceObserver()) return;
  entity->EventInstanceObserver()->Subscribe(EventType::CharacterStateUpdated, onState);
  entity->EventInstanceObserver()->Subscribe(EventType::MountStateUpdated, onMount);
  _subscribed = entity->EventInstanceObserver();
}

void FollowTarget::LoseTarget() {
  Subscribe(false);
  _targetEntity.Reset();
  // The callback stays stored: the next frame's check announces the loss once more and clears it.
  if (_onTargetLost) {
    // Called through a copy, since the callback may lead to SetTarget, which replaces the stored
    // function while it is still running.
    const LostCallback callback = _onTargetLost;
    callback();
  }
}

void FollowTarget::LateUpdate() {
  engine::SceneObject* target = _target.get();
  // A target stored without an entity link passes; a stored link that no longer yields an entity
  // counts as lost.
  const bool linkHolds = !_targetEntity.RawPointer() || EntityOf(_targetEntity);
  if (target && target->activeInHierarchy() && linkHolds) {
    transform().SetPosition(target->transform().position() + OffsetFromTarget);
    return;
  }
  if (_onTargetLost) LoseTarget();
  _target.Reset();
  _targetEntity.Reset();
  _onTargetLost = nullptr;
}

void FollowTarget::OnDestroy() { Subscribe(false); }

void FollowTarget::OnCharacterStateUpdated(const std::shared_ptr<IEventData>& data) {
  auto* state = dynamic_cast<CharacterStateUpdatedEventData*>(data.get());
  if (state && state->CharacterState == CharacterState::Dead) LoseTarget();
}

void FollowTarget::OnMountStateUpdated(const std::shared_ptr<IEventData>&) {
  // If the resolved body is inactive this stores null, and the next LateUpdate treats the target
  // as lost.
  _target = FollowedObject(_target.get());
}

}  // namespace varnhold
