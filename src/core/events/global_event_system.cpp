/*
 * Forwards global subscriptions and events to one observer held by the current instance, which
 * each operation looks up anew. Without an instance a subscription is dropped with an error in the
 * log, and sending, unsubscribing and clearing quietly do nothing, so the component has to exist
 * before its subscribers.
 */
#include "core/events/global_event_system.h"

#include <utility>

#include "shared/util/logger.h"
#include "core/threading/main_thread_dispatcher.h"

namespace varnhold {

GlobalEventSystem::GlobalEventSystem() : _eventObserver(std::make_shared<GlobalEventObserver>()) {
  _eventObserver->Start();
}

void GlobalEventSystem::Subscribe(GlobalEventType eventType, const EventAction<IGlobalEventData>& action) {
  if (GlobalEventSystem* self = Instance()) {
    self->_eventObserver->Subscribe(eventType, action);
  } else {
    Logger::Instance().LogError("No GlobalEventSystem exists; subscription dropped", false, false);
  }
}

void GlobalEventSystem::Unsubscribe(GlobalEventType eventType, const EventAction<IGlobalEventData>& action) {
  if (GlobalEventSystem* self = Instance()) self->_eventObserver->Unsubscribe(eventType, action);
}

void GlobalEventSystem::SendEvent(GlobalEventType eventType, std::shared_ptr<IGlobalEventData> eventData) {
  GlobalEventSystem* self = Instance();
  if (!self) return;
  std::shared_ptr<GlobalEventObserver> observer = self->_eventObserver;
  observer->Invoke(eventType, std::move(eventData));
}

void GlobalEventSystem::DispatchEvent(GlobalEventType eventType,
                                      std::shared_ptr<IGlobalEventData> eventData) {
  // The lambda captures no instance; SendEvent looks it up when the drain runs, so an event still
  // queued when the component goes is dropped.
  MainThreadDispatcher::EnqueueOnInstance(
      [eventType, eventData = std::move(eventData)] { SendEvent(eventType, eventData); });
}

void GlobalEventSystem::Clear() {
  // The observer stays started, so later subscribers still get events at once.
  if (GlobalEventSystem* self = Instance()) self->_eventObserver->Clear();
}

}  // namespace varnhold
