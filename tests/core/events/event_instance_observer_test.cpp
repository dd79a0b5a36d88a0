/*
 * Pins down the rules of EventInstanceObserver, which keeps handlers by event type and calls them
 * in the order they subscribed. Until Start is called, events are queued; Start delivers them in
 * order and later ones go straight to the handlers. Changes to a type that is being dispatched are
 * put off until its outermost dispatch ends, while other types change at once. The tests use
 * Listener objects that write their names into one shared list, so the expected lists show both
 * who was called and in what order.
 */
#include "core/events/event_instance_observer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/events/event_data.h"
#include "core/events/event_type.h"

namespace varnhold {
namespace {

using Observer = EventInstanceObserver<EventType, IEventData>;
using Action = EventAction<IEventData>;

// A subscriber with identity: its handler is a bound method, so a fresh Action names it again.
struct Listener {
  std::string name;
  // Points at the fixture's list and does not own it; all listeners of a test share it, which is
  // what makes the order visible.
  std::vector<std::string>* calls;
  // Optional. It is given the listener itself, so a callback can build that listener's handler
  // again, for example to unsubscribe it.
  std::function<void(Listener&, const std::shared_ptr<IEventData>&)> onCall;

  void On(const std::shared_ptr<IEventData>& data) {
    // Recorded before the callback runs, so the name is in the list even when the callback throws,
    // and stands ahead of names added by a nested dispatch.
    calls->push_back(name);
    if (onCall) onCall(*this, data);
  }
  // Binds this object's address, so the listener must stay in place while it is subscribed; a copy
  // of it would count as a different handler.
  Action Handler() { return Action(this, &Listener::On); }
};

class EventObserver : public ::testing::Test {
 protected:
  Listener Make(std::string name) { return Listener{std::move(name), &calls, nullptr}; }
  void Dispatch(EventType type = EventType::StatsDirty) {
    // Starts from an empty list, so expectations after Dispatch show that dispatch alone. Calling
    // Invoke directly adds to what is already there.
    calls.clear();
    observer.Invoke(type);
  }

  std::vector<std::string> calls;
  Observer observer;
};

// For tests in which events are delivered at once. Those on the plain fixture begin with the
// observer not yet started.
class StartedEventObserver : public EventObserver {
 protected:
  void SetUp() override { observer.Start(); }
};

TEST_F(StartedEventObserver, ASelfUnsubscribedHandlerRunsToTheEndOfItsDispatchOnly) {
  Listener a = Make("a"), b = Make("b");
  // Names itself through a newly built handler, which works because handlers are compared by
  // object and method. The removal takes effect after the round: first "a", "b", then "b" alone.
  a.onCall = [&](Listener& self, auto&) { observer.Unsubscribe(EventType::StatsDirty, self.Handler()); };
  observer.Subscribe(EventType::StatsDirty, a.Handler());
  observer.Subscribe(EventType::StatsDirty, b.Handler());
  Dispatch();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
  Dispatch();
  EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
}

TEST_F(StartedEventObserver, AHandlerRemovedByAnEarlierOneIsStillCalledInThatDispatch) {
  Listener a = Make("a"), b = Make("b");
  // The removed handler has not had its turn yet, and is still called because the round keeps the
  // set it started with.
  a.onCall = [&](Listener&, auto&) { observer.Unsubscribe(EventType::StatsDirty, b.Handler()); };
  observer.Subscribe(EventType::StatsDirty, a.Handler());
  observer.Subscribe(EventType::StatsDirty, b.Handler());
  Dispatch();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
  Dispatch();
  EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
}

TEST_F(StartedEventObserver, AHandlerAddedDuringADispatchWaitsForTheNextOne) {
  Listener a = Make("a"), late = Make("late");
  // The second round subscribes late again, but it is already in the set and so is called once.
  a.onCall = [&](Listener&, auto&) { observer.Subscribe(EventType::StatsDirty, late.Handler()); };
  observer.Subscribe(EventType::StatsDirty, a.Handler());
  Dispatch();
  EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
  Dispatch();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "late"}));
}

TEST_F(StartedEventObserver, ChangesToAnotherTypeDuringADispatchApplyAtOnce) {
  Listener a = Make("a"), other = Make("other");
  a.onCall = [&](Listener&, auto&) {
    // Deferral is kept for each type separately: MapChanged is not being dispatched, so the
    // subscription counts immediately and the Invoke that follows reaches it.
    observer.Subscribe(EventType::MapChanged, other.Handler());
    observer.Invoke(EventType::MapChanged);
  };
  observer.Subscribe(EventType::StatsDirty, a.Handler());
  Dispatch();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "other"}));
}

// The end of the inner dispatch must not be taken for the end of the outer one. Outer and inner
// round both call a, giving "a", "a", and late is missing although it was queued before the inner
// round. It joins when the outer round ends.
TEST_F(StartedEventObserver, ANestedDispatchOfTheSameTypeKeepsTheOuterDeferral) {
  Listener a = Make("a"), late = Make("late");
  int depth = 0;
  a.onCall = [&](Listener&, auto&) {
    // Lets the first call alone do the work; the nested call and the later round return here, so
    // the recursion stops.
    if (depth++ > 0) return;
    observer.Subscribe(EventType::StatsDirty, late.Handler());
    observer.Invoke(EventType::StatsDirty);
    observer.Subscribe(EventType::StatsDirty, late.Handler());  // still deferred after the inner one
  };
  observer.Subscribe(EventType::StatsDirty, a.Handler());
  Dispatch();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "a"}));
  Dispatch();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "late"}));
  // Two queued subscriptions of late leave one entry, which with a makes 2.
  EXPECT_EQ(observer.SubscriberCount(EventType::StatsDirty), 2u);
}

TEST_F(StartedEventObserver, HandlersAreTheSameWhenTheyCallTheSameMethodOnTheSameObject) {
  Listener a = Make("a"), b = Make("b");
  observer.Subscribe(EventType::StatsDirty, a.Handler());
  // A second, equal handler adds nothing, so a is called once and a single unsubscribe is enough
  // to remove it.
  observer.Subscribe(EventType::StatsDirty, a.Handler());
  observer.Subscribe(EventType::StatsDirty, b.Handler());
  Dispatch();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));

  // Subscribed twice, unsubscribed once: gone. The other object's handler stays.
  observer.Unsubscribe(EventType::StatsDirty, a.Handler());
  Dispatch();
  EXPECT_EQ(calls, (std::vector<std::string>{"b"}));

  // A lambda is only the same as its own copies.
  Action lambda = [&](const std::shared_ptr<IEventData>&) { calls.push_back("lambda"); };
  observer.Subscribe(EventType::StatsDirty, lambda);
  // This lambda is a different object from the subscribed one, so nothing matches and the
  // subscription stays.
  observer.Unsubscribe(EventType::StatsDirty, [&](const std::shared_ptr<IEventData>&) {});
  Dispatch();
  EXPECT_EQ(calls, (std::vector<std::string>{"b", "lambda"}));
  observer.Unsubscribe(EventType::StatsDirty, lambda);
  Dispatch();
  EXPECT_EQ(calls, (std::vector<std::string>{"b"}));

  // Nothing subscribed, or a type never seen: nothing happens.
  observer.Unsubscribe(EventType::StatsDirty, a.Handler());
  // Removing from a type that has had no subscribers is accepted and does nothing.
  observer.Unsubscribe(EventType::MapReloaded, a.Handler());
  Dispatch(EventType::MapReloaded);
  EXPECT_TRUE(calls.empty());
}

TEST_F(StartedEventObserver, HandlersReceiveTheSenderData) {
  std::shared_ptr<IEventData> seen;
  observer.Subscribe(EventType::HealthModified, [&](const std::shared_ptr<IEventData>& d) { seen = d; });
  auto data = std::make_shared<HealthModifiedEventData>();
  data->PreviousHealth = 10;
  data->Health = 4;
  observer.Invoke(EventType::HealthModified, data);
  auto health = std::dynamic_pointer_cast<HealthModifiedEventData>(seen);
  ASSERT_TRUE(health);
  EXPECT_EQ(health->Health, 4);
  // Without data the handler gets a null pointer, so handlers must be ready for one. Here it
  // replaces the pointer seen earlier.
  observer.Invoke(EventType::HealthModified);
  EXPECT_EQ(seen, nullptr);
}

// The dispatch state has to be undone even when a handler throws. Otherwise the type would count
// as still being dispatched, and later changes would be queued with nothing to apply them.
TEST_F(StartedEventObserver, AFailingHandlerReachesTheSenderAndRestoresTheBookkeeping) {
  Listener thrower = Make("thrower"), late = Make("late");
  thrower.onCall = [&](Listener&, auto&) {
    observer.Subscribe(EventType::StatsDirty, late.Handler());  // queued before the failure
    throw std::runtime_error("handler failed");
  };
  observer.Subscribe(EventType::StatsDirty, thrower.Handler());
  EXPECT_THROW(observer.Invoke(EventType::StatsDirty), std::runtime_error);
  EXPECT_EQ(calls, (std::vector<std::string>{"thrower"}));
  // Not iterating any more: the queued change was applied and new ones apply at once.
  EXPECT_EQ(observer.SubscriberCount(EventType::StatsDirty), 2u);
  // Shows that changes are immediate again: the count falls from 2 to 1 without another dispatch
  // in between.
  observer.Unsubscribe(EventType::StatsDirty, thrower.Handler());
  EXPECT_EQ(observer.SubscriberCount(EventType::StatsDirty), 1u);
  Dispatch();
  EXPECT_EQ(calls, (std::vector<std::string>{"late"}));
}

// Clear has to remove both the current handlers and the changes still waiting. If the queued
// subscription of late survived, it would be applied after the round and the count would be 1
// instead of 0.
TEST_F(StartedEventObserver, ClearingFromAHandlerEndsWithNoSubscriptionsLeft) {
  Listener a = Make("a"), b = Make("b"), late = Make("late");
  a.onCall = [&](Listener&, auto&) {
    observer.Subscribe(EventType::StatsDirty, late.Handler());
    observer.Clear();
  };
  observer.Subscribe(EventType::StatsDirty, a.Handler());
  observer.Subscribe(EventType::StatsDirty, b.Handler());
  Dispatch();
  // The dispatch in flight finishes over the set it started with; the queued change went with Clear.
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(observer.SubscriberCount(EventType::StatsDirty), 0u);
  EXPECT_TRUE(observer.IsStarted());
  // Subscribing again shows that the observer is still usable after Clear, with no new Start.
  observer.Subscribe(EventType::StatsDirty, late.Handler());
  Dispatch();
  EXPECT_EQ(calls, (std::vector<std::string>{"late"}));
}

TEST_F(EventObserver, EventsBeforeStartAreHeldBackAndDeliveredInOrder) {
  std::vector<std::string> seen;
  // Makes a handler that writes its tag, followed by the text if the event carries a chat message.
  // Events without data give the bare tag, as with "zone" and "echo".
  auto record = [&](std::string tag) {
    return [&seen, tag](const std::shared_ptr<IEventData>& d) {
      auto chat = std::dynamic_pointer_cast<ChatMessageEventData>(d);
      seen.push_back(tag + (chat ? ":" + chat->Message : ""));
    };
  };
  Action first = record("first"), echo = record("echo");
  Action raiser = [&](const std::shared_ptr<IEventData>& d) {
    record("zone")(d);
    // Raised while the queue is being delivered. It does not go to the end of the queue, which is
    // why "echo" comes before "first:two".
    observer.Invoke(EventType::PartyChatMessage);  // started now: goes straight through
  };
  observer.Subscribe(EventType::NearbyChatMessage, first);
  observer.Subscribe(EventType::ZoneEntered, raiser);
  observer.Subscribe(EventType::PartyChatMessage, echo);

  auto chat = [](std::string text) {
    auto d = std::make_shared<ChatMessageEventData>();
    d->Message = std::move(text);
    return d;
  };
  observer.Invoke(EventType::NearbyChatMessage, chat("one"));
  observer.Invoke(EventType::ZoneEntered);
  observer.Invoke(EventType::NearbyChatMessage, chat("two"));
  EXPECT_TRUE(seen.empty());
  // The party message is not among the three, since it is raised later, during Start.
  EXPECT_EQ(observer.PendingEventCount(), 3u);

  observer.Start();
  EXPECT_EQ(seen, (std::vector<std::string>{"first:one", "zone", "echo", "first:two"}));
  EXPECT_EQ(observer.PendingEventCount(), 0u);
}

TEST_F(EventObserver, AHeldBackEventWhoseHandlerFailsDoesNotHoldBackTheRest) {
  observer.Subscribe(EventType::StatsDirty,
                     [](const std::shared_ptr<IEventData>&) { throw std::runtime_error("bad stats"); });
  observer.Subscribe(EventType::MapChanged,
                     [&](const std::shared_ptr<IEventData>&) { calls.push_back("map"); });
  observer.Invoke(EventType::StatsDirty);
  observer.Invoke(EventType::MapChanged);
  // Start delivers the whole queue before it passes the failure on, so the caller sees the
  // exception and the map event has still arrived. The failed event is not kept for another try.
  EXPECT_THROW(observer.Start(), std::runtime_error);
  EXPECT_EQ(calls, (std::vector<std::string>{"map"}));
  EXPECT_EQ(observer.PendingEventCount(), 0u);
}

TEST_F(EventObserver, ClearDropsHeldBackEventsButNotTheStartedFlag) {
  Listener a = Make("a");
  observer.Subscribe(EventType::StatsDirty, a.Handler());
  observer.Invoke(EventType::StatsDirty);
  observer.Clear();
  // Subscribed again so that the empty list proves the event was dropped; without a handler it
  // would be empty anyway.
  observer.Subscribe(EventType::StatsDirty, a.Handler());
  observer.Start();
  EXPECT_TRUE(calls.empty());
  // This time the observer is already started. The dispatch below delivers at once, which it could
  // not do if Clear had reset the flag.
  observer.Clear();
  observer.Subscribe(EventType::StatsDirty, a.Handler());
  Dispatch();
  EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
}

}  // namespace
}  // namespace varnhold
