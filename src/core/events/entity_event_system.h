#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>

#include "core/events/event_data.h"
#include "core/events/event_type.h"
#include "core/services/inetwork_entity.h"
#include "core/scenes/scene_singleton.h"

namespace varnhold {

// The per-entity event bus: one observer per registered network entity. The static operations act on
// the instance and do nothing without one. Main thread only, except DispatchEvent.
class EntityEventSystem : public SceneSingleton<EntityEventSystem> {
 public:
  // The entity's observer, made (not started) when it has none; null without an instance.
  static std::shared_ptr<EntityEventObserver> RegisterEventInstanceObserver(INetworkEntity& networkEntity);
  // Clears the entity's observer and forgets it.
  static void UnregisterEventInstanceObserver(INetworkEntity& networkEntity);

  // Nothing for none, a destroyed entity or one without an observer. A handler's failure reaches the
  // caller.
  static void SendEvent(EventType eventType, INetworkEntity* toNetworkEntity,
                        std::shared_ptr<IEventData> eventData = nullptr);
  // To every registered entity that is not destroyed, in registration order.
  static void SendGlobalEvent(EventType eventType, std::shared_ptr<IEventData> eventData = nullptr);
  // From any thread: SendEvent runs in the main-thread dispatcher's drain. The entity is looked up again
  // there, so one that has gone in between receives nothing.
  static void DispatchEvent(EventType eventType, INetworkEntity* toNetworkEntity,
                            std::shared_ptr<IEventData> eventData = nullptr);

  std::size_t ObserverCount() const { return _eventObservers.size(); }

  void OnDestroy() override;

 private:
  struct Entry {
    std::uint64_t Order;
    INetworkEntity* Entity;
    std::shared_ptr<EntityEventObserver> Observer;
  };

  void SendToKey(EventType eventType, const EntityKey& key, const std::shared_ptr<IEventData>& eventData);

  std::unordered_map<EntityKey, Entry, EntityKeyHash> _eventObservers;
  std::map<std::uint64_t, EntityKey> _registrationOrder;
  std::uint64_t _nextOrder = 0;
};

}  // namespace varnhold
