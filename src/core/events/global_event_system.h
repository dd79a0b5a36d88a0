#pragma once

#include <memory>

#include "core/events/event_data.h"
#include "core/events/event_instance_observer.h"
#include "core/events/global_event_type.h"
#include "core/scenes/scene_singleton.h"

namespace varnhold {

using GlobalEventObserver = EventInstanceObserver<GlobalEventType, IGlobalEventData>;

// The bus of network-state events: one observer, started when it is made, so nothing is held back. The
// static operations act on the instance; main thread only, except DispatchEvent.
class GlobalEventSystem : public SceneSingleton<GlobalEventSystem> {
 public:
  GlobalEventSystem();

  static void Subscribe(GlobalEventType eventType, const EventAction<IGlobalEventData>& action);
  static void Unsubscribe(GlobalEventType eventType, const EventAction<IGlobalEventData>& action);
  // A handler's failure reaches the caller.
  static void SendEvent(GlobalEventType eventType, std::shared_ptr<IGlobalEventData> eventData = nullptr);
  // From any thread: SendEvent runs in the main-thread dispatcher's drain.
  static void DispatchEvent(GlobalEventType eventType, std::shared_ptr<IGlobalEventData> eventData = nullptr);
  static void Clear();

  GlobalEventObserver& Observer() { return *_eventObserver; }

 private:
  // Shared so that a dispatch outlives a handler that destroys this component.
  std::shared_ptr<GlobalEventObserver> _eventObserver;
};

}  // namespace varnhold
