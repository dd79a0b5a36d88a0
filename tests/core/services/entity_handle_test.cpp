/*
 * Checks that an EntityHandle stops giving out its entity once that is destroyed or deleted, with
 * or without an event observer to follow it by, yet still reports that it was given one.
 */
#include "core/services/entity_handle.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/events/entity_event_system.h"
#include "core/fake_packet_observer.h"
#include "core/threading/main_thread_dispatcher.h"
#include "engine/engine.h"
#include "support/stub_network_entity.h"

namespace varnhold {
namespace {

class HandledEntity : public StubNetworkEntity {
 public:
  explicit HandledEntity(const Guid& id) : StubNetworkEntity(id) {
    RegisterObservers<FakePacketInstanceObserver>();
  }
};

// Made without the event system: no observer to follow it by.
class UnobservedEntity : public StubNetworkEntity {
 public:
  explicit UnobservedEntity(const Guid& id) : StubNetworkEntity(id) {}
};

TEST(EntityHandleTest, AnEntityGoneWhileItsObserverIsKeptElsewhereIsNeverRead) {
  // Comes before the first HandledEntity, whose constructor registers its observers.
  PacketObserver::Instance().Initialize<FakePacketObserver>();
  engine::Engine e;
  auto& common = e.CreateObject("Common");
  common.AddComponent<MainThreadDispatcher>();
  common.AddComponent<EntityEventSystem>();

  auto entity = std::make_unique<HandledEntity>(Guid::NewGuid());
  EntityHandle handle(entity.get());
  ASSERT_EQ(handle.Get(), entity.get());
  // A delivery in progress, say, still holds the observer when the entity goes.
  std::shared_ptr<EntityEventObserver> kept = entity->EventInstanceObserver();
  // The observer outlives its entity here, so the handle cannot take a living observer as proof of
  // a living entity.
  entity.reset();

  EXPECT_EQ(handle.Get(), nullptr);
  EXPECT_EQ(handle.Observer(), nullptr);
  // Held tells that an entity was put in, not that it is still there. A handle whose entity went
  // therefore differs from one for no entity.
  EXPECT_TRUE(handle.Held());
  EXPECT_FALSE(handle.Is(nullptr));
}

TEST(EntityHandleTest, AnEntityWithoutAnObserverIsHeldByItsLifeAlone) {
  auto entity = std::make_unique<UnobservedEntity>(Guid::NewGuid());
  EntityHandle handle(entity.get());
  EXPECT_EQ(handle.Get(), entity.get());
  EXPECT_EQ(handle.Observer(), nullptr);
  // Destroy alone ends the handle's view, although the C++ object still exists. The second half
  // deletes the object without calling Destroy first.
  entity->Destroy();
  EXPECT_EQ(handle.Get(), nullptr);
  entity = std::make_unique<UnobservedEntity>(Guid::NewGuid());
  handle = EntityHandle(entity.get());
  entity.reset();
  EXPECT_EQ(handle.Get(), nullptr);
  EXPECT_TRUE(handle.Held());
}

}  // namespace
}  // namespace varnhold
