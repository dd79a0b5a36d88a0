/*
 * Drives the static event bus inside a live engine and reads back what one subscribed listener
 * recorded. SendEvent runs the handlers before it returns, so its effects are checked with no
 * frame in between. DispatchEvent called on a worker only takes effect once the main thread runs a
 * frame. The fixture builds a fresh engine for each test.
 */
#include "core/events/global_event_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "core/threading/main_thread_dispatcher.h"
#include "engine/engine.h"

namespace varnhold {
namespace {

struct NetworkListener {
  std::vector<int> reasons;
  int errors = 0;
  void OnDisconnected(const std::shared_ptr<IGlobalEventData>& data) {
    auto disconnect = std::dynamic_pointer_cast<DisconnectEventData>(data);
    // A null payload and one of another type both fail the cast and are recorded as -1.
    reasons.push_back(disconnect ? disconnect->DisconnectReason : -1);
  }
  void OnError(const std::shared_ptr<IGlobalEventData>&) { ++errors; }
};

class GlobalBus : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& common = e.CreateObject("Common");
    common.AddComponent<MainThreadDispatcher>();
    common.AddComponent<GlobalEventSystem>();
  }

  // Members are destroyed in reverse order, so e must stay declared after the listener whose
  // address the subscriptions hold.
  NetworkListener listener;  // outlives the engine
  engine::Engine e;
};

TEST_F(GlobalBus, DeliversAtOnceWithItsDataUntilUnsubscribed) {
  GlobalEventSystem::Subscribe(GlobalEventType::NetworkDisconnected,
                               {&listener, &NetworkListener::OnDisconnected});
  GlobalEventSystem::Subscribe(GlobalEventType::NetworkFailedToConnect,
                               {&listener, &NetworkListener::OnDisconnected});
  GlobalEventSystem::Subscribe(GlobalEventType::NetworkError, {&listener, &NetworkListener::OnError});

  GlobalEventSystem::SendEvent(GlobalEventType::NetworkDisconnected,
                               std::make_shared<DisconnectEventData>(1));
  GlobalEventSystem::SendEvent(GlobalEventType::NetworkFailedToConnect,
                               std::make_shared<DisconnectEventData>(6));
  // Sent without data, the event still reaches the handler, which adds the -1 after 1 and 6.
  GlobalEventSystem::SendEvent(GlobalEventType::NetworkDisconnected);
  GlobalEventSystem::SendEvent(GlobalEventType::NetworkError);
  EXPECT_EQ(listener.reasons, (std::vector<int>{1, 6, -1}));
  EXPECT_EQ(listener.errors, 1);

  // The pair is built anew here, so a subscription is matched by object and method, not by
  // identity.
  GlobalEventSystem::Unsubscribe(GlobalEventType::NetworkError, {&listener, &NetworkListener::OnError});
  GlobalEventSystem::SendEvent(GlobalEventType::NetworkError);
  EXPECT_EQ(listener.errors, 1);

  GlobalEventSystem::Clear();
  GlobalEventSystem::SendEvent(GlobalEventType::NetworkDisconnected,
                               std::make_shared<DisconnectEventData>(4));
  // Still 1, 6 and -1: the 4 found no subscriber.
  EXPECT_EQ(listener.reasons.size(), 3u);
}

TEST_F(GlobalBus, DispatchEventFromAWorkerRunsInTheDrainInCallOrder) {
  GlobalEventSystem::Subscribe(GlobalEventType::NetworkFailedToConnect,
                               {&listener, &NetworkListener::OnDisconnected});
  std::thread worker([] {
    for (int reason : {0, 2, 3}) {
      GlobalEventSystem::DispatchEvent(GlobalEventType::NetworkFailedToConnect,
                                       std::make_shared<DisconnectEventData>(reason));
    }
  });
  // Joining first means that all three calls were made and that no other thread touches reasons
  // during the check.
  worker.join();
  EXPECT_TRUE(listener.reasons.empty());
  e.Frame();
  EXPECT_EQ(listener.reasons, (std::vector<int>{0, 2, 3}));
}

}  // namespace
}  // namespace varnhold
