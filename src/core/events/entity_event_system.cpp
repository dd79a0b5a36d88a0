#include "core/events/entity_event_system.h"

#include <utility>
#include <vector>

#include "shared/util/logger.h"
#include "core/threading/main_thread_dispatcher.h"

namespace varnhold {

std::shared_ptr<EntityEventObserver> EntityEventSystem::RegisterEventInstanceObserver(
    INetworkEntity& networkEntity) {
  EntityEventSystem* self = Instance();
  if (!self) {
    Logger::Instance().LogWarn("No EntityEventSystem exists; entity " + networkEntity.ServerGuid().ToString() +
                               " has no event observer");
    return nullptr;
  }
  const EntityKey key = networkEntity.Key();
  auto it = self->_eventObservers.find(key);
  if (it != self->_eventObservers.end()) return it->second.Observer;
  Entry entry{self->_nextOrder++, &networkEntity, std::make_shared<EntityEventObserver>()};
  self->_registrationOrder.emplace(entry.Order, key);
  return self->_eventObservers.emplace(key, std::move(entry)).first->second.Observer;
}

void EntityEventSystem::UnregisterEventInstanceObserver(INetworkEntity& networkEntity) {
  EntityEventSystem* self = Instance();
  if (!self) return;
  auto it = self->_eventObservers.find(networkEntity.Key());
  if (it == self->_eventObservers.end()) return;
  std::shared_ptr<EntityEventObserver> observer = std::move(it->second.Observer);
  self->_registrationOrder.erase(it->second.Order);
  self->_eventObservers.erase(it);
  observer->Clear();
}

void EntityEventSystem::SendEvent(EventType eventType, INetworkEntity* toNetworkEntity,
                                  std::shared_ptr<IEventData> eventData) {
  if (!toNetworkEntity || toNetworkEntity->IsDestroyed()) return;
  EntityEventSystem* self = Instance();
  if (!self) return;
  self->SendToKey(eventType, toNetworkEntity->Key(), eventData);
}

void EntityEventSystem::SendToKey(EventType eventType, const EntityKey& key,
                                  const std::shared_ptr<IEventData>& eventData) {
  auto it = _eventObservers.find(key);
  if (it == _eventObservers.end() || it->second.Entity->IsDestroyed()) return;
  // Kept alive by the copy if a handler destroys the entity.
  std::shared_ptr<EntityEventObserver> observer = it->second.Observer;
  observer->Invoke(eventType, eventData);
}

void EntityEventSystem::SendGlobalEvent(EventType eventType, std::shared_ptr<IEventData> eventData) {
  EntityEventSystem* self = Instance();
  if (!self) return;
  // Handlers may make and destroy entities, so the walk runs over a snapshot and looks each entry up
  // again; a destroyed entity is passed over, the others still receive the event.
  std::vector<std::pair<EntityKey, std::shared_ptr<EntityEventObserver>>> snapshot;
  snapshot.reserve(self->_registrationOrder.size());
  for (const auto& [order, key] : self->_registrationOrder) {
    snapshot.emplace_back(key, self->_eventObservers.at(key).Observer);
  }
  for (const auto& [key, observer] : snapshot) {
    // The instance itself may have gone by a handler's hand.
    self = Instance();
    if (!self) return;
    auto it = self->_eventObservers.find(key);
    if (it == self->_eventObservers.end() || it->second.Observer != observer) continue;
    if (!it->second.Entity || it->second.Entity->IsDestroyed()) continue;
    observer->Invoke(eventType, eventData);
  }
}

void EntityEventSystem::DispatchEvent(EventType eventType, INetworkEntity* toNetworkEntity,
                                      std::shared_ptr<IEventData> eventData) {
  if (!toNetworkEntity) return;
  // Only the key crosses threads: the entity may be gone when the drain runs.
  EntityKey key = toNetworkEntity->Key();
  MainThreadDispatcher::EnqueueOnInstance(
      [eventType, key = std::move(key), eventData = std::move(eventData)] {
        if (EntityEventSystem* self = Instance()) self->SendToKey(eventType, key, eventData);
      });
}

void EntityEventSystem::OnDestroy() {
  // Entities that outlive the bus must not find their observers half alive.
  for (auto& [key, entry] : _eventObservers) entry.Observer->Clear();
  _eventObservers.clear();
  _registrationOrder.clear();
}

}  // namespace varnhold
