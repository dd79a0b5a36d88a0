#pragma once

#include <deque>
#include <exception>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/delegate.h"
#include "shared/util/logger.h"

namespace varnhold {

// An event handler; equal to another when it calls the same method on the same object, which is how a
// subscriber detaches it again. The data is shared: it may be held back and reaches every handler.
template <class T>
using EventAction = engine::Delegate<void(const std::shared_ptr<T>&)>;

// A handler set per event type, on the main thread only. Subscription changes for a type made while that
// type is being dispatched are applied when its dispatch ends; events raised before Start are held back.
template <class TEventType, class TEventData>
class EventInstanceObserver {
 public:
  using Action = EventAction<TEventData>;

  struct EventSubscribe {
    TEventType EventType;
    Action EventAction;
    bool Subscribe = true;
  };

  struct EventActionsData {
    std::vector<Action> EventActions;
    // Nested dispatches of one type keep the outermost dispatch's deferral, so this counts them.
    int IteratingDepth = 0;
    std::deque<EventSubscribe> PendingSubscriptionChanges;

    bool Iterating() const { return IteratingDepth > 0; }
  };

  struct EntityEventInvokeData {
    TEventType EventType;
    std::shared_ptr<TEventData> EventData;
  };

  void Subscribe(TEventType eventType, const Action& action) {
    if (!action) return;
    auto& record = _actions[eventType];
    if (!record) record = std::make_shared<EventActionsData>();
    if (record->Iterating()) {
      record->PendingSubscriptionChanges.push_back({eventType, action, true});
      return;
    }
    for (const auto& a : record->EventActions) {
      if (a == action) return;
    }
    record->EventActions.push_back(action);
  }

  void Unsubscribe(TEventType eventType, const Action& action) {
    auto it = _actions.find(eventType);
    if (it == _actions.end()) return;
    EventActionsData& record = *it->second;
    if (record.Iterating()) {
      record.PendingSubscriptionChanges.push_back({eventType, action, false});
      return;
    }
    auto& set = record.EventActions;
    for (auto a = set.begin(); a != set.end(); ++a) {
      if (*a == action) {
        set.erase(a);
        return;
      }
    }
  }

  // A handler's failure skips the rest of this dispatch and reaches the caller once the bookkeeping is
  // restored.
  void Invoke(TEventType eventType, std::shared_ptr<TEventData> eventData = nullptr) {
    if (!_started) {
      _pendingEventDataInvokes.push_back({eventType, std::move(eventData)});
      return;
    }
    auto it = _actions.find(eventType);
    if (it == _actions.end()) return;
    // Held by a copy so that a handler that clears this observer leaves the dispatch something to finish.
    std::shared_ptr<EventActionsData> record = it->second;
    // Nested dispatches may apply changes at their end, so the walk runs over a copy of the set.
    const std::vector<Action> handlers = record->EventActions;
    ++record->IteratingDepth;
    try {
      for (const auto& handler : handlers) handler(eventData);
    } catch (...) {
      EndDispatch(eventType, record);
      throw;
    }
    EndDispatch(eventType, record);
  }

  // Delivers the held-back events in order. Each is its own dispatch: one whose handler fails does not
  // keep the later ones back; the first failure is passed on once all have been delivered. An event whose
  // data names something that has gone while it waited is dropped, with a line in the log.
  void Start() {
    _started = true;
    std::exception_ptr firstFailure;
    while (!_pendingEventDataInvokes.empty()) {
      EntityEventInvokeData next = std::move(_pendingEventDataInvokes.front());
      _pendingEventDataInvokes.pop_front();
      if constexpr (requires(const TEventData& data) { data.NamesGone(); }) {
        if (next.EventData && next.EventData->NamesGone()) {
          Logger::Instance().LogWarn("A held-back event of type " +
                                     std::to_string(static_cast<long long>(next.EventType)) +
                                     " names what has gone since it was raised; it is dropped");
          continue;
        }
      }
      try {
        Invoke(next.EventType, std::move(next.EventData));
      } catch (...) {
        if (!firstFailure) firstFailure = std::current_exception();
      }
    }
    if (firstFailure) std::rethrow_exception(firstFailure);
  }

  // Drops every subscription, queued change and held-back event; the started flag stays.
  void Clear() {
    _actions.clear();
    _pendingEventDataInvokes.clear();
  }

  bool IsStarted() const { return _started; }
  std::size_t PendingEventCount() const { return _pendingEventDataInvokes.size(); }
  std::size_t SubscriberCount(TEventType eventType) const {
    auto it = _actions.find(eventType);
    return it == _actions.end() ? 0 : it->second->EventActions.size();
  }

 private:
  void EndDispatch(TEventType eventType, const std::shared_ptr<EventActionsData>& record) {
    if (--record->IteratingDepth > 0) return;
    // A record dropped by Clear during the dispatch takes its queued changes with it.
    auto it = _actions.find(eventType);
    if (it == _actions.end() || it->second != record) return;
    while (!record->PendingSubscriptionChanges.empty()) {
      EventSubscribe change = std::move(record->PendingSubscriptionChanges.front());
      record->PendingSubscriptionChanges.pop_front();
      if (change.Subscribe) {
        Subscribe(change.EventType, change.EventAction);
      } else {
        Unsubscribe(change.EventType, change.EventAction);
      }
    }
  }

  bool _started = false;
  std::unordered_map<TEventType, std::shared_ptr<EventActionsData>> _actions;
  std::deque<EntityEventInvokeData> _pendingEventDataInvokes;
};

}  // namespace varnhold
