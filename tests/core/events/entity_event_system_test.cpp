/*
 * Checks how events travel from a sender through EntityEventSystem to the observer that belongs to
 * one entity. Entities register their observers while being built, keyed by class and id, and
 * events sent before the observer is started wait in it. SendEvent and SendGlobalEvent run the
 * handlers inside the call, while DispatchEvent leaves them to the next frame on the main thread.
 * Much of the rest is about lifetime: entities that are destroyed or freed before, during or after
 * a dispatch must not be called, and must not stop the others.
 */
#include "core/events/entity_event_system.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/events/entity_event_data.h"
#include "core/events/packet_observer.h"
#include "core/fake_packet_observer.h"
#include "core/services/inetwork_entity.h"
#include "core/threading/main_thread_dispatcher.h"
#include "engine/engine.h"
#include "support/stub_network_entity.h"

namespace varnhold {
namespace {

class TestEntity : public StubNetworkEntity {
 public:
  explicit TestEntity(const Guid& id, std::string name = {}) : StubNetworkEntity(id), name(std::move(name)) {
    // Registers the observers but does not start them, so a test can send events first and choose
    // when they are delivered.
    RegisterObservers<FakePacketInstanceObserver>();
  }
  using StubNetworkEntity::StartEventObserver;

  std::string name;
  // Runs inside Destroy, at a point where the entity already counts as destroyed but is still in
  // the bus's table.
  std::function<void(TestEntity&)> onDestroy;

 protected:
  void OnDestroy() override {
    if (onDestroy) onDestroy(*this);
  }
};

// Registers just as TestEntity does and differs in its class alone, which is what the key test
// needs.
class OtherEntity : public StubNetworkEntity {
 public:
  explicit OtherEntity(const Guid& id) : StubNetworkEntity(id) {
    RegisterObservers<FakePacketInstanceObserver>();
  }
};

class EntityBus : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before any entity is built, because the entity constructors register with the
    // packet observer.
    PacketObserver::Instance().Initialize<FakePacketObserver>();
    auto& common = e.CreateObject("Common");
    // Gives DispatchEvent a queue that is drained by the engine's frame.
    common.AddComponent<MainThreadDispatcher>();
    bus = &common.AddComponent<EntityEventSystem>();
  }

  // A started entity whose handler for the type records its name.
  std::unique_ptr<TestEntity> Spawn(const std::string& name, EventType type = EventType::PartyJoined) {
    auto entity = std::make_unique<TestEntity>(Guid::NewGuid(), name);
    TestEntity* self = entity.get();
    // Subscribed before the start, so events held back until then would reach this handler too. It
    // captures a plain pointer, as the entity itself is owned by the caller.
    entity->EventInstanceObserver()->Subscribe(
        type, [this, self](const std::shared_ptr<IEventData>&) { received.push_back(self->name); });
    entity->StartEventObserver();
    return entity;
  }

  std::vector<std::string> received;  // outlives the engine
  engine::Engine e;
  EntityEventSystem* bus = nullptr;
};

TEST_F(EntityBus, EntitiesRegisterBothObserversOnlyWithAServerId) {
  const Guid id = Guid::NewGuid();
  TestEntity entity(id);
  ASSERT_NE(entity.EventInstanceObserver(), nullptr);
  EXPECT_FALSE(entity.EventInstanceObserver()->IsStarted());
  EXPECT_NE(entity.PacketInstanceObserver(), nullptr);
  EXPECT_EQ(FakePacketObserver::Newest()->tables.count(id), 1u);

  // An empty id gives no observers at all, so the count below stays at 1 for the first entity.
  TestEntity nobody(Guid::Empty);
  EXPECT_EQ(nobody.EventInstanceObserver(), nullptr);
  EXPECT_EQ(nobody.PacketInstanceObserver(), nullptr);
  EntityEventSystem::SendEvent(EventType::StatsDirty, &nobody);  // dropped
  EXPECT_EQ(bus->ObserverCount(), 1u);

  // Keyed by class and id: the same id under another class is another entity.
  OtherEntity other(id);
  EXPECT_NE(other.EventInstanceObserver(), entity.EventInstanceObserver());
  EXPECT_FALSE(other == entity);
  EXPECT_EQ(bus->ObserverCount(), 2u);
}

TEST_F(EntityBus, EventsSentBeforeSetUpArriveInOrderWhenTheEntityStarts) {
  TestEntity entity(Guid::NewGuid());
  std::vector<int> levels;
  entity.EventInstanceObserver()->Subscribe(
      EventType::GeneralSkillLevelUp, [&](const std::shared_ptr<IEventData>& d) {
        levels.push_back(std::dynamic_pointer_cast<GeneralSkillLevelUpEventData>(d)->Level);
      });
  for (int level : {3, 4, 5}) {
    auto data = std::make_shared<GeneralSkillLevelUpEventData>();
    data->Level = level;
    EntityEventSystem::SendEvent(EventType::GeneralSkillLevelUp, &entity, data);
  }
  EXPECT_TRUE(levels.empty());
  // Delivery happens inside this call: the list is empty just before it and holds 3, 4, 5 right
  // after.
  entity.StartEventObserver();
  EXPECT_EQ(levels, (std::vector<int>{3, 4, 5}));
}

// Tells two kinds of empty handle apart. Four events wait: states naming freed, kept and no one,
// and an attack by freed. Once freed is gone its two events are dropped, while the one that named
// no one from the beginning is still delivered, giving "kept" and "nobody".
TEST_F(EntityBus, AHeldBackEventThatNamesAFreedEntityIsDroppedWithALineAndTheRestArrive) {
  TestEntity watcher(Guid::NewGuid());
  auto freed = std::make_unique<TestEntity>(Guid::NewGuid(), "freed");
  auto kept = std::make_unique<TestEntity>(Guid::NewGuid(), "kept");
  // Each handler reads the entity its event names, as the views do.
  std::vector<std::string> named;
  watcher.EventInstanceObserver()->Subscribe(
      EventType::CharacterStateUpdated, [&](const std::shared_ptr<IEventData>& d) {
        const auto* state = dynamic_cast<const CharacterStateUpdatedEventData*>(d.get());
        const auto* target = state ? dynamic_cast<const TestEntity*>(state->Target.Get()) : nullptr;
        named.push_back(target ? target->name : "nobody");
      });
  watcher.EventInstanceObserver()->Subscribe(
      EventType::StartAttackLocalPlayer, [&](const std::shared_ptr<IEventData>& d) {
        const auto* attack = dynamic_cast<const StartAttackLocalPlayerEventData*>(d.get());
        const auto* source = attack ? dynamic_cast<const TestEntity*>(attack->SourceEntity.Get()) : nullptr;
        named.push_back("attacked by " + (source ? source->name : std::string("nobody")));
      });
  // The cast gives all three entries the same pointer type, without which the list's type could
  // not be deduced.
  for (TestEntity* target : {freed.get(), kept.get(), static_cast<TestEntity*>(nullptr)}) {
    auto state = std::make_shared<CharacterStateUpdatedEventData>();
    state->CharacterState = CharacterState::Combat;
    state->Target = EntityHandle(target);
    EntityEventSystem::SendEvent(EventType::CharacterStateUpdated, &watcher, state);
  }
  auto attack = std::make_shared<StartAttackLocalPlayerEventData>();
  attack->SourceEntity = EntityHandle(freed.get());
  EntityEventSystem::SendEvent(EventType::StartAttackLocalPlayer, &watcher, attack);
  EXPECT_EQ(watcher.EventInstanceObserver()->PendingEventCount(), 4u);

  // Has to happen between the sends and the start: the handles were valid when the events were
  // raised and have lost their entity when they are delivered.
  freed.reset();
  watcher.StartEventObserver();
  EXPECT_EQ(named, (std::vector<std::string>{"kept", "nobody"}));
  int dropped = 0;
  // Counts by the wording of the log line, so a change to that message must be made here as well.
  for (const auto& entry : e.log().Entries())
    if (entry.message.find("names what has gone since it was raised; it is dropped") != std::string::npos)
      ++dropped;
  EXPECT_EQ(dropped, 2);
  EXPECT_EQ(watcher.EventInstanceObserver()->PendingEventCount(), 0u);
}

TEST_F(EntityBus, DestroyingAnEntityDropsItsSubscriptionsAndLaterEvents) {
  auto entity = Spawn("a", EventType::StatsDirty);
  // Shares ownership of the observer, so its subscriptions can still be counted after the bus has
  // let go of it.
  std::shared_ptr<EntityEventObserver> kept = entity->EventInstanceObserver();
  const Guid id = entity->ServerGuid();
  entity->Destroy();
  EXPECT_TRUE(entity->IsDestroyed());
  EXPECT_EQ(bus->ObserverCount(), 0u);
  EXPECT_EQ(FakePacketObserver::Newest()->tables.count(id), 0u);
  EXPECT_EQ(kept->SubscriberCount(EventType::StatsDirty), 0u);
  // The object still exists although it is destroyed, so this send differs from the null one
  // below; both do nothing.
  EntityEventSystem::SendEvent(EventType::StatsDirty, entity.get());
  EntityEventSystem::SendEvent(EventType::StatsDirty, nullptr);
  EXPECT_TRUE(received.empty());
}

// Here the destructor alone has to remove the entry. If it stayed, the global event would reach
// for an entity that no longer exists.
TEST_F(EntityBus, AnEntityFreedWithoutDestroyLeavesTheTable) {
  auto entity = Spawn("a");
  entity.reset();
  EXPECT_EQ(bus->ObserverCount(), 0u);
  EntityEventSystem::SendGlobalEvent(EventType::PartyJoined);
  EXPECT_TRUE(received.empty());
}

TEST_F(EntityBus, AHandlerFailureReachesTheSender) {
  auto entity = Spawn("a", EventType::StatsDirty);
  entity->EventInstanceObserver()->Subscribe(
      EventType::StatsDirty, [](const std::shared_ptr<IEventData>&) { throw std::runtime_error("stats"); });
  // The handlers run within SendEvent, so what one of them throws comes out at the caller.
  EXPECT_THROW(EntityEventSystem::SendEvent(EventType::StatsDirty, entity.get()), std::runtime_error);
}

TEST_F(EntityBus, AnEntityDestroyedByItsOwnHandlerFinishesTheDispatch) {
  auto entity = Spawn("a", EventType::HealthModified);
  TestEntity* self = entity.get();
  // Destroy drops the subscriptions while they are being walked, and the dispatch must still end
  // normally. The test's own pointer keeps the object alive meanwhile.
  entity->EventInstanceObserver()->Subscribe(EventType::HealthModified,
                                             [self](const std::shared_ptr<IEventData>&) { self->Destroy(); });
  EntityEventSystem::SendEvent(EventType::HealthModified, entity.get());
  EXPECT_TRUE(entity->IsDestroyed());
  EXPECT_EQ(bus->ObserverCount(), 0u);
}

TEST_F(EntityBus, AGlobalEventPassesOverADestroyedEntityAndReachesTheRest) {
  auto a = Spawn("a"), b = Spawn("b"), c = Spawn("c");
  // b leaves its party while it is being destroyed: it is destroyed but still registered then.
  std::vector<std::string> atDestroy;
  // Sends to all from inside b's destruction. The copy is taken at once because the list is
  // cleared before the second round.
  b->onDestroy = [&](TestEntity&) {
    EntityEventSystem::SendGlobalEvent(EventType::PartyJoined);
    atDestroy = received;
  };
  b->Destroy();
  EXPECT_EQ(atDestroy, (std::vector<std::string>{"a", "c"}));

  received.clear();
  // By now b has left the table altogether, and the outcome is the same as when it was merely
  // marked destroyed.
  EntityEventSystem::SendGlobalEvent(EventType::PartyJoined);
  EXPECT_EQ(received, (std::vector<std::string>{"a", "c"}));
}

TEST_F(EntityBus, AGlobalEventSurvivesHandlersThatDestroyAndMakeEntities) {
  auto a = Spawn("a"), b = Spawn("b"), c = Spawn("c");
  std::unique_ptr<TestEntity> late;
  // Runs after a has recorded its name. In the first round it frees b, whose turn has not come,
  // and adds late, which must wait: "a", "c". The second round gives "a", "c", "late".
  a->EventInstanceObserver()->Subscribe(EventType::PartyJoined, [&](const std::shared_ptr<IEventData>&) {
    // Keeps the second round from replacing late with yet another entity.
    if (late) return;
    b.reset();  // freed outright
    late = Spawn("late");
  });
  EntityEventSystem::SendGlobalEvent(EventType::PartyJoined);
  EXPECT_EQ(received, (std::vector<std::string>{"a", "c"}));
  received.clear();
  EntityEventSystem::SendGlobalEvent(EventType::PartyJoined);
  EXPECT_EQ(received, (std::vector<std::string>{"a", "c", "late"}));
}

TEST_F(EntityBus, DispatchEventFromAWorkerArrivesInTheNextDrainOnTheMainThread) {
  auto entity = Spawn("a", EventType::NewsUpdated);
  auto gone = Spawn("gone", EventType::NewsUpdated);
  const auto mainThread = std::this_thread::get_id();
  bool onMain = false;
  entity->EventInstanceObserver()->Subscribe(EventType::NewsUpdated, [&](const std::shared_ptr<IEventData>&) {
    onMain = std::this_thread::get_id() == mainThread;
  });
  std::thread worker([&] {
    EntityEventSystem::DispatchEvent(EventType::NewsUpdated, entity.get());
    EntityEventSystem::DispatchEvent(EventType::NewsUpdated, gone.get());
  });
  // The join comes before the reset, so gone still exists while the worker passes its pointer.
  worker.join();
  gone.reset();  // freed before the drain: its event finds nobody
  // Nothing has run yet: the worker has finished, but its events wait for the frame.
  EXPECT_TRUE(received.empty());
  e.Frame();
  EXPECT_EQ(received, (std::vector<std::string>{"a"}));
  EXPECT_TRUE(onMain);
}

}  // namespace
}  // namespace varnhold
