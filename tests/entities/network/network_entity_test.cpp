/*
 * Checks the life of a network entity: the controllers it holds, its event and packet observers,
 * its link to a body and its teardown. Small cases sit in a table and run through one
 * parameterized test, while longer stories have tests of their own. Recording controllers write
 * their calls to a log owned by the test, and the bus's observer count shows what was registered
 * or given back. Between them the cases fix the teardown: controllers are deactivated, a body that
 * is still linked is destroyed, and the observers are unregistered.
 */
#include "entities/network/network_entity.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/events/entity_event_system.h"
#include "core/events/packet_observer.h"
#include "entities/entity_fixture.h"
#include "entities/network/dictionary_extensions.h"
#include "entities/network/interaction_helper.h"

namespace varnhold {
namespace {

// A controller with nothing but an optional name, used to check that a missing name reads as an
// empty string on the entity.
class NamedController : public Controller, public INamedController {
 public:
  explicit NamedController(std::optional<std::string> name) : name(std::move(name)) {}
  void Activate() override {}
  void Deactivate() override {}
  std::optional<std::string> Name() const override { return name; }
  std::optional<std::string> name;
};

// One row of the table. The name becomes part of the test's name, so it must be unique and made of
// letters, digits or underscores.
struct EdgeCase {
  const char* name;
  std::function<void(EntityFixture&)> check;
};

// Gives the fixture's helpers to the case bodies.
class Edges : public EntityFixture {
 public:
  using EntityFixture::bus;
  using EntityFixture::e;
  using EntityFixture::MakeBody;
};

// Rows that need the fixture's members cast it to Edges. The cast holds because the one test that
// runs these rows uses NetworkEntityEdges, which derives from Edges.
const EdgeCase kEdgeCases[] = {
    {"DuplicateKeyReturnsTheFirstAndLeavesTheSecondUnlinked",
     [](EntityFixture&) {
       // Declared before the entity because an entity that goes out of scope deactivates its
       // controllers, and these write to the log. Locals end in reverse order, so the log is still
       // there.
       std::vector<std::string> log;
       TestEntity entity;
       auto first = std::make_shared<RecordingController>("first", &log);
       auto second = std::make_shared<RecordingController>("second", &log);
       EXPECT_EQ(entity.AddController<RecordingController>(first), first.get());
       // Nothing is replaced: a caller must go on with the returned pointer, since the controller
       // it passed in has no entity.
       EXPECT_EQ(entity.AddController<RecordingController>(second), first.get());
       EXPECT_EQ(first->NetworkEntity(), &entity);
       EXPECT_EQ(second->NetworkEntity(), nullptr);
       EXPECT_EQ(entity.Controllers().size(), 1u);
     }},
    {"BaseTypeKeyIsFoundOnlyUnderThatKey",
     [](EntityFixture&) {
       std::vector<std::string> log;
       TestEntity entity;
       auto derived = std::make_shared<DerivedRecordingController>("d", &log);
       // The template argument is the key, not the object's own class. Stored as
       // RecordingController, the derived object is found neither under its own type nor under the
       // common base.
       entity.AddController<RecordingController>(derived);
       EXPECT_EQ(entity.GetController<RecordingController>(), derived.get());
       EXPECT_EQ(entity.GetController<DerivedRecordingController>(), nullptr);
       EXPECT_EQ(entity.GetController<Controller>(), nullptr);
     }},
    {"LookupsAfterDestroyFindNothing",
     [](EntityFixture&) {
       std::vector<std::string> log;
       TestEntity entity;
       entity.AddController<RecordingController>(std::make_shared<RecordingController>("a", &log));
       entity.AddController<AsyncController>(std::make_shared<AsyncController>());
       entity.Destroy();
       EXPECT_TRUE(entity.IsDestroyed());
       EXPECT_EQ(entity.GetController<RecordingController>(), nullptr);
       EXPECT_EQ(entity.GetController<AsyncController>(), nullptr);
       EXPECT_TRUE(entity.Controllers().empty());
       // The controller is deactivated although it was never activated, so Deactivate() must cope
       // with that. The asynchronous controller has no log and leaves no entry.
       EXPECT_EQ(log, (std::vector<std::string>{"deactivate:a"}));
     }},
    {"EmptyIdRegistersNothingAndUnregistersNothing",
     [](EntityFixture& f) {
       Edges& x = static_cast<Edges&>(f);
       // Registered before the count is taken, so its observer is part of the count and must
       // survive the teardown of the entity with the empty id.
       TestEntity other;
       const std::size_t before = x.bus->ObserverCount();
       TestEntity nobody(Guid::Empty);
       EXPECT_EQ(nobody.EventInstanceObserver(), nullptr);
       EXPECT_EQ(nobody.PacketInstanceObserver(), nullptr);
       EXPECT_EQ(x.bus->ObserverCount(), before);
       nobody.Destroy();
       EXPECT_EQ(x.bus->ObserverCount(), before);
       EXPECT_NE(other.EventInstanceObserver(), nullptr);
     }},
    {"InitializedWaitsForAnUnfinishedAsynchronousController",
     [](EntityFixture&) {
       TestEntity entity;
       AsyncController* async = entity.AddController<AsyncController>(std::make_shared<AsyncController>());
       entity.ActivateControllers();
       EXPECT_FALSE(entity.Initialized());
       entity.Activate();
       EXPECT_FALSE(entity.Initialized());
       // Initialized() looks at the controller again on each call: the flag alone changes the
       // answer, with no further call on the entity.
       async->finished = true;
       EXPECT_TRUE(entity.Initialized());
       entity.Destroy();
       EXPECT_FALSE(entity.Initialized());
     }},
    {"BodyWritesRaiseTheEventOnlyWhenLinking",
     [](EntityFixture& f) {
       Edges& x = static_cast<Edges&>(f);
       TestEntity entity;
       engine::SceneObject& body = x.MakeBody();
       auto* component = body.GetComponent<NetworkEntityComponent>();
       // Counts links only: 0 after the first null, 1 after the body is set, and still 1 after it
       // is unlinked.
       int raised = 0;
       component->OnNetworkEntitySet += [&] { ++raised; };
       entity.SetBody(nullptr);
       EXPECT_EQ(raised, 0);
       EXPECT_EQ(entity.ActiveTransform(), nullptr);
       entity.SetBody(&body);
       EXPECT_EQ(raised, 1);
       EXPECT_EQ(component->NetworkEntity(), &entity);
       EXPECT_EQ(entity.Body(), &body);
       EXPECT_EQ(entity.ActiveTransform(), &body.transform());
       // A link alone does not make the component ready; the entity has to be activated too.
       EXPECT_FALSE(component->IsReady());
       entity.Activate();
       EXPECT_TRUE(component->IsReady());
       entity.SetBody(nullptr);
       EXPECT_EQ(raised, 1);
       EXPECT_EQ(component->NetworkEntity(), nullptr);
       EXPECT_EQ(entity.Body(), nullptr);
       entity.Destroy();
       EXPECT_FALSE(body.IsDestroyPending());  // an unlinked body survives for its pool
     }},
    {"DestroyDestroysAStillLinkedBodyAndCutsItsLink",
     [](EntityFixture& f) {
       Edges& x = static_cast<Edges&>(f);
       engine::SceneObject& body = x.MakeBody();
       {
         TestEntity entity;
         entity.SetBody(&body);
         entity.Destroy();
         EXPECT_EQ(entity.Body(), nullptr);
       }
       // The entity is out of scope here, so a link left in the component would point at a dead
       // object.
       EXPECT_EQ(body.GetComponent<NetworkEntityComponent>()->NetworkEntity(), nullptr);
       engine::Ref<engine::SceneObject> kept(body);  // the engine frees the body at the end of the frame
       x.e.Frame();
       EXPECT_FALSE(kept);
     }},
    {"StartRoutineWithoutABodyRunsNothing",
     [](EntityFixture& f) {
       Edges& x = static_cast<Edges&>(f);
       TestEntity entity;
       int steps = 0;
       auto routine = [](int* steps) -> engine::Routine {
         ++*steps;
         co_return;
       };
       // A routine runs on the entity's body, so without one the handle is false and not even the
       // first step is taken.
       EXPECT_FALSE(entity.StartRoutine(routine(&steps)));
       // A body without the link component counts as none.
       entity.SetBody(&x.e.CreateObject("Bare"));
       EXPECT_FALSE(entity.StartRoutine(routine(&steps)));
       EXPECT_EQ(steps, 0);
     }},
    {"NameComesFromTheNameController",
     [](EntityFixture&) {
       TestEntity entity;
       // No name controller and a controller without a name give the same empty string, so callers
       // need not tell them apart.
       EXPECT_EQ(entity.Name(), "");
       TestEntity unnamed;
       unnamed.AddController<NamedController>(std::make_shared<NamedController>(std::nullopt));
       EXPECT_EQ(unnamed.Name(), "");
       entity.AddController<NamedController>(std::make_shared<NamedController>("Aldric"));
       EXPECT_EQ(entity.Name(), "Aldric");
     }},
    {"DestroyTwiceOnlySetsTheFlagsAgain",
     [](EntityFixture& f) {
       Edges& x = static_cast<Edges&>(f);
       std::vector<std::string> log;
       TestEntity entity;
       entity.AddController<RecordingController>(std::make_shared<RecordingController>("a", &log));
       // Taken while the entity is registered. The count must be exactly one lower after both
       // calls, so the second Destroy() may take nothing more off the bus.
       const std::size_t registered = x.bus->ObserverCount();
       entity.Destroy();
       entity.Destroy();
       EXPECT_EQ(log, (std::vector<std::string>{"deactivate:a"}));
       EXPECT_EQ(x.bus->ObserverCount(), registered - 1);
       EXPECT_TRUE(entity.IsDestroyed());
     }},
    {"TableDestroyLeavesAnEmptyTableAloneAndEmptiesAFilledOne",
     [](EntityFixture&) {
       std::map<Guid, std::shared_ptr<TestEntity>> empty;
       DictionaryExtensions::Destroy(empty);
       // The pointer form accepts null. The type has to be spelled out, because nullptr gives the
       // compiler nothing to deduce it from.
       DictionaryExtensions::Destroy<decltype(empty)>(nullptr);
       EXPECT_TRUE(empty.empty());

       std::vector<std::string> log;
       std::map<Guid, std::shared_ptr<TestEntity>> table;
       // A second owner for each entity, so that its flag can still be read after the table has
       // let go of it.
       std::vector<std::shared_ptr<TestEntity>> kept;
       for (const char* name : {"a", "b"}) {
         auto entity = std::make_shared<TestEntity>();
         entity->AddController<RecordingController>(std::make_shared<RecordingController>(name, &log));
         table.emplace(entity->ServerGuid(), entity);
         kept.push_back(entity);
       }
       DictionaryExtensions::Destroy(table);
       EXPECT_TRUE(table.empty());
       for (const auto& entity : kept) EXPECT_TRUE(entity->IsDestroyed());
       // Each entity is prepared before it is destroyed.
       ASSERT_EQ(log.size(), 4u);
       // The map is sorted by id and not by insertion, so either entity may come first; only the
       // kind of entry is compared, not its name. A deactivate in second place shows that one
       // entity is finished before the next is prepared.
       EXPECT_EQ(log[0].substr(0, 8), "prepare:");
       EXPECT_EQ(log[1].substr(0, 11), "deactivate:");
     }},
};

class NetworkEntityEdges : public Edges, public ::testing::WithParamInterface<EdgeCase> {};

// The test passes itself to the row's function. Each row runs on a fixture object of its own.
TEST_P(NetworkEntityEdges, Holds) { GetParam().check(*this); }

INSTANTIATE_TEST_SUITE_P(Cases, NetworkEntityEdges, ::testing::ValuesIn(kEdgeCases),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) { return info.param.name; });

// The inputs of one call and its expected outcome: valid is what the predicate returns, and
// interactable says whether the interaction runs instead of the retest.
struct RetestCase {
  bool valid;
  TilePosition initial;
  TilePosition arrived;
  bool interactable;
};

TEST(InteractionHelperTest, ExactlyOneActionRuns) {
  // A true predicate is enough, and so is an unchanged tile. Only a false predicate together with
  // a moved tile, such as {3, 4} to {3, 5}, leads to a retest.
  const RetestCase cases[] = {
      {false, {3, 4}, {3, 4}, true},  // unchanged tile
      {false, {3, 4}, {3, 5}, false}, {false, {3, 4}, {2, 4}, false},
      {true, {3, 4}, {9, 9}, true},   {true, {3, 4}, {3, 4}, true},
  };
  for (const RetestCase& c : cases) {
    int retests = 0, interacts = 0;
    InteractionHelper::RetestTargetPosition([&] { return c.valid; }, c.initial, c.arrived, [&] { ++retests; },
                                            [&] { ++interacts; });
    EXPECT_EQ(interacts, c.interactable ? 1 : 0);
    EXPECT_EQ(retests, c.interactable ? 0 : 1);
  }
}

using NetworkEntityTest = EntityFixture;

// Event observers are shared by class and id together: a second TestEntity with the id gets the
// same one, while an OtherTestEntity gets its own.
TEST_F(NetworkEntityTest, TwoObjectsOfOneClassAndIdShareBothObserversAndEitherUnregistersBoth) {
  const Guid id = Guid::NewGuid();
  auto first = std::make_unique<TestEntity>(id);
  TestEntity second(id);
  EXPECT_TRUE(*first == second);
  EXPECT_EQ(NetworkEntityHash()(*first), NetworkEntityHash()(second));
  EXPECT_EQ(first->EventInstanceObserver(), second.EventInstanceObserver());
  EXPECT_EQ(first->PacketInstanceObserver(), second.PacketInstanceObserver());
  const std::size_t registered = bus->ObserverCount();

  OtherTestEntity other(id);
  EXPECT_FALSE(other == second);
  EXPECT_NE(other.EventInstanceObserver(), second.EventInstanceObserver());

  first->Destroy();
  // The pair counts as one event observer. The other class adds one and the teardown of the first
  // twin removes the shared one, so the total comes out the same.
  EXPECT_EQ(bus->ObserverCount(), registered);  // the other class's observer came and stays
  // The id's packet table is gone: a new registration makes a fresh one.
  EXPECT_NE(PacketObserver::Instance().RegisterPacketInstanceObserver<ClientPacketInstanceObserver>(id),
            second.PacketInstanceObserver());
  int delivered = 0;
  second.EventInstanceObserver()->Subscribe(EventType::StatsDirty,
                                            [&](const std::shared_ptr<IEventData>&) { ++delivered; });
  // Events sent before activation are only queued. Activating first makes the 0 below mean that
  // the event was not delivered, rather than that it is still waiting.
  second.Activate();
  EntityEventSystem::SendEvent(EventType::StatsDirty, &second);
  EXPECT_EQ(delivered, 0);
}

TEST_F(NetworkEntityTest, AFailingDeactivateStillFinishesTheTeardown) {
  std::vector<std::string> log;
  engine::SceneObject& body = MakeBody();
  const Guid id = Guid::NewGuid();
  auto entity = std::make_unique<TestEntity>(id);
  entity->AddController<RecordingController>(std::make_shared<RecordingController>("a", &log));
  // Placed between other controllers, so that "c" in the log proves the teardown went on past the
  // failure.
  auto failing = std::make_shared<DerivedRecordingController>("b", &log);
  failing->failDeactivate = true;
  entity->AddController<DerivedRecordingController>(failing);
  entity->AddController<AsyncController>(std::make_shared<AsyncController>());
  auto* last = new RecordingController("c", &log);
  // Stored under the base type because "a" already holds the RecordingController key; under that
  // key this one would be turned down as a duplicate.
  entity->AddController<Controller>(std::shared_ptr<Controller>(last));
  entity->SetBody(&body);
  entity->ActivateControllers();
  entity->Activate();
  const std::size_t registered = bus->ObserverCount();
  // Drops the entries from activation, so the log compared below holds the teardown alone.
  log.clear();

  EXPECT_NO_THROW(entity->Destroy());
  EXPECT_EQ(log, (std::vector<std::string>{"deactivate:a", "deactivate:b", "deactivate:c"}));
  // The exception does not leave Destroy(); the engine's log is where it shows.
  EXPECT_TRUE(e.log().Contains("deactivate failed: b"));
  EXPECT_TRUE(entity->Controllers().empty());
  EXPECT_EQ(bus->ObserverCount(), registered - 1);
  EXPECT_EQ(entity->EventInstanceObserver(), nullptr);
  EXPECT_EQ(entity->PacketInstanceObserver(), nullptr);
  EXPECT_TRUE(body.IsDestroyPending());
  engine::Ref<engine::SceneObject> kept(body);  // the engine frees the body at the end of the frame
  entity.reset();
  e.Frame();
  EXPECT_FALSE(kept);
}

TEST_F(NetworkEntityTest, ActivateDeliversQueuedEventsAndServerMessagesReachTheEntityFirst) {
  TestEntity entity;
  std::vector<std::string> got;
  entity.EventInstanceObserver()->Subscribe(
      EventType::StatsDirty, [&](const std::shared_ptr<IEventData>&) { got.push_back("dirty"); });
  // Two events of one type before activation: both are queued and delivered, not merged into one.
  EntityEventSystem::SendEvent(EventType::StatsDirty, &entity);
  EntityEventSystem::SendEvent(EventType::StatsDirty, &entity);
  EXPECT_TRUE(got.empty());
  entity.Activate();
  EXPECT_EQ(got, (std::vector<std::string>{"dirty", "dirty"}));
  // Registering the same id again returns the observer the entity already holds, so what is sent
  // to that observer reaches the entity.
  EXPECT_EQ(PacketObserver::Instance().RegisterPacketInstanceObserver<ClientPacketInstanceObserver>(
                entity.ServerGuid()),
            entity.PacketInstanceObserver());
}

TEST_F(NetworkEntityTest, ARoutineEndsAtItsNextStepOnceTheEntityIsDestroyedAndAFailureIsLogged) {
  engine::SceneObject& body = MakeBody();
  auto entity = std::make_unique<TestEntity>();
  entity->SetBody(&body);
  int steps = 0;
  // Has no end of its own, so only the entity's teardown can stop it.
  auto counting = [](int* steps) -> engine::Routine {
    for (;;) {
      ++*steps;
      co_yield engine::NextFrame{};
    }
  };
  engine::RoutineHandle handle = entity->StartRoutine(counting(&steps));
  EXPECT_TRUE(handle);
  // The first step runs inside StartRoutine(), before any frame.
  EXPECT_EQ(steps, 1);
  e.Frame();
  EXPECT_EQ(steps, 2);
  // Unlinked first, as a manager does, so the body and its routine outlive the entity object.
  entity->SetBody(nullptr);
  entity->Destroy();
  entity.reset();
  e.Frame();  // its next step is its last
  e.Frame();
  // The count was 2 before the teardown, rises to 3 in the first frame after it and stays there in
  // the second.
  EXPECT_EQ(steps, 3);
  EXPECT_FALSE(handle);

  TestEntity failing;
  failing.SetBody(&body);
  // Yields once before it throws, so the failure happens during a frame and not inside
  // StartRoutine(). The frame must go on, with the routine ended and the message logged.
  auto throwing = []() -> engine::Routine {
    co_yield engine::NextFrame{};
    throw std::runtime_error("routine broke");
  };
  engine::RoutineHandle broken = failing.StartRoutine(throwing());
  EXPECT_TRUE(broken);
  e.Frame();
  EXPECT_FALSE(broken);
  EXPECT_TRUE(e.log().Contains("routine broke"));
}

TEST_F(NetworkEntityTest, PrepareDestroyMarksEveryControllerInOrder) {
  std::vector<std::string> log;
  TestEntity entity;
  auto a = std::make_shared<RecordingController>("a", &log);
  auto b = std::make_shared<DerivedRecordingController>("b", &log);
  entity.AddController<RecordingController>(a);
  entity.AddController<DerivedRecordingController>(b);
  EXPECT_FALSE(a->IsDestroying);
  entity.PrepareDestroy();
  EXPECT_TRUE(a->IsDestroying);
  EXPECT_TRUE(b->IsDestroying);
  EXPECT_EQ(log, (std::vector<std::string>{"prepare:a", "prepare:b"}));
  // PrepareDestroy() only marks the controllers. They stay in the entity and can still be
  // activated, in the order they were added.
  entity.ActivateControllers();
  EXPECT_EQ(log.back(), "activate:b");
}

// When nobody calls Destroy(), the end of the object has to do the same work, or the bus would
// keep an observer for an entity that is gone.
TEST_F(NetworkEntityTest, AnEntityDroppedWithoutTeardownIsDestroyed) {
  std::vector<std::string> log;
  const std::size_t before = bus->ObserverCount();
  {
    TestEntity entity;
    entity.AddController<RecordingController>(std::make_shared<RecordingController>("a", &log));
    EXPECT_EQ(bus->ObserverCount(), before + 1);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"deactivate:a"}));
  EXPECT_EQ(bus->ObserverCount(), before);
}

}  // namespace
}  // namespace varnhold
