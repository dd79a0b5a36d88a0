#include "net/client_packet_observer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/events/entity_event_system.h"
#include "core/services/inetwork_entity.h"
#include "support/stub_network_entity.h"
#include "core/events/packet_observer.h"
#include "engine/engine.h"
#include "shared/packets/server/chat_packets.h"
#include "shared/packets/server/entity_packets.h"

namespace varnhold {
namespace {

// A message class derived from a concrete one, as a subscription's exact-class rule must tell apart.
class DerivedMovePacket : public ServerMoveEntityPacket {};

template <class T>
std::shared_ptr<T> Message(const Guid& to = Guid::Empty, bool stamped = true) {
  auto p = std::make_shared<T>();
  p->ServerInstanceId = to;
  if (stamped) p->ServerPacketType = p->ClassPacketType();
  return p;
}

// A handler with identity that records "<name>:<message number>".
struct Recorder {
  std::string name;
  std::vector<std::string>* log;
  std::function<void(Recorder&, const std::shared_ptr<ServerPacket>&)> onCall;

  void On(const std::shared_ptr<ServerPacket>& p) {
    log->push_back(name + ":" + std::to_string(Number(p)));
    if (onCall) onCall(*this, p);
  }
  PacketAction Handler() { return PacketAction(this, &Recorder::On); }

  // Messages are told apart by their PreviousHealth, which the tests use as a sequence number.
  static int Number(const std::shared_ptr<ServerPacket>& p) {
    auto health = std::dynamic_pointer_cast<ServerHealthEntityPacket>(p);
    return health ? health->PreviousHealth : 0;
  }
};

std::shared_ptr<ServerHealthEntityPacket> Numbered(int n, const Guid& to = Guid::Empty) {
  auto p = Message<ServerHealthEntityPacket>(to);
  p->PreviousHealth = n;
  return p;
}

class PacketRouting : public ::testing::Test {
 protected:
  Recorder Make(std::string name) { return Recorder{std::move(name), &log, nullptr}; }
  IPacketInstanceObserver& Generic() { return observer.GenericObserver(); }

  std::vector<std::string> log;
  ClientPacketObserver observer;
};

// Most cases run with queuing already released.
class LivePacketRouting : public PacketRouting {
 protected:
  void SetUp() override { observer.HandlePacketQueue(); }
};

TEST_F(PacketRouting, MessagesBeforeTheFirstDrainComeOutInArrivalOrderThenGoStraightThrough) {
  Recorder generic = Make("g");
  Generic().Subscribe<ServerHealthEntityPacket>(generic.Handler());
  EXPECT_TRUE(observer.IsQueuing());
  for (int n = 1; n <= 3; ++n) observer.HandleServerPacket(Numbered(n));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(observer.QueuedCount(), 3u);

  observer.HandlePacketQueue();
  observer.HandleServerPacket(Numbered(4));
  EXPECT_EQ(log, (std::vector<std::string>{"g:1", "g:2", "g:3", "g:4"}));

  // Held again while a connection is made, released by the next drain.
  observer.BeginQueuePackets();
  observer.HandleServerPacket(Numbered(5));
  EXPECT_EQ(log.size(), 4u);
  observer.HandlePacketQueue();
  EXPECT_EQ(log.back(), "g:5");
}

TEST_F(LivePacketRouting, EntityTablesSeeTheirMessagesBeforeTheGenericTable) {
  const Guid player = Guid::NewGuid(), stranger = Guid::NewGuid();
  Recorder entity = Make("entity"), generic = Make("generic");
  observer.RegisterPacketInstanceObserver<ClientPacketInstanceObserver>(player)
      ->Subscribe<ServerHealthEntityPacket>(entity.Handler());
  Generic().Subscribe<ServerHealthEntityPacket>(generic.Handler());

  struct Case {
    Guid to;
    std::vector<std::string> expected;
  } cases[] = {
      {player, {"entity:1", "generic:1"}},
      {stranger, {"generic:1"}},  // an id without a table: generic only
      {Guid::Empty, {"generic:1"}},
  };
  for (const auto& c : cases) {
    log.clear();
    observer.HandleServerPacket(Numbered(1, c.to));
    EXPECT_EQ(log, c.expected) << c.to.ToString();
  }
}

TEST_F(LivePacketRouting, HandlersAreCalledForTheirExactClassOnly) {
  Recorder base = Make("base"), derived = Make("derived"), chat = Make("chat");
  Generic().Subscribe<ServerMoveEntityPacket>(base.Handler());
  Generic().Subscribe<DerivedMovePacket>(derived.Handler());
  Generic().Subscribe<ServerChatMessagePacket>(chat.Handler());
  observer.HandleServerPacket(Message<DerivedMovePacket>());
  EXPECT_EQ(log, (std::vector<std::string>{"derived:0"}));
  log.clear();
  observer.HandleServerPacket(Message<ServerMoveEntityPacket>());
  EXPECT_EQ(log, (std::vector<std::string>{"base:0"}));
  log.clear();
  observer.HandleServerPacket(Message<ServerHealthEntityPacket>());  // nobody subscribed: dropped
  EXPECT_TRUE(log.empty());
}

TEST_F(LivePacketRouting, AHandlerIsHeldOncePerClassAndRemovedByItsIdentity) {
  Recorder a = Make("a"), b = Make("b");
  Generic().Subscribe<ServerHealthEntityPacket>(a.Handler());
  Generic().Subscribe<ServerHealthEntityPacket>(a.Handler());
  Generic().Subscribe<ServerHealthEntityPacket>(b.Handler());
  Generic().Unsubscribe<ServerMoveEntityPacket>(a.Handler());            // another class: no change
  Generic().Unsubscribe<ServerHealthEntityPacket>(Make("x").Handler());  // never subscribed: no change
  observer.HandleServerPacket(Numbered(1));
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1"}));

  log.clear();
  Generic().Unsubscribe<ServerHealthEntityPacket>(a.Handler(), true);
  observer.HandleServerPacket(Numbered(2));
  EXPECT_EQ(log, (std::vector<std::string>{"b:2"}));
}

TEST_F(LivePacketRouting, ChangesMadeByAHandlerTakeEffectFromTheNextMessage) {
  Recorder self = Make("self"), victim = Make("victim"), late = Make("late");
  bool changed = false;
  self.onCall = [&](Recorder& r, auto&) {
    if (!std::exchange(changed, true)) {
      Generic().Unsubscribe<ServerHealthEntityPacket>(r.Handler());
      Generic().Unsubscribe<ServerHealthEntityPacket>(victim.Handler());
      Generic().Subscribe<ServerHealthEntityPacket>(late.Handler());
    }
  };
  Generic().Subscribe<ServerHealthEntityPacket>(self.Handler());
  Generic().Subscribe<ServerHealthEntityPacket>(victim.Handler());
  observer.HandleServerPacket(Numbered(1));
  EXPECT_EQ(log, (std::vector<std::string>{"self:1", "victim:1"}));
  log.clear();
  observer.HandleServerPacket(Numbered(2));
  EXPECT_EQ(log, (std::vector<std::string>{"late:2"}));
}

TEST_F(LivePacketRouting, AFailingEntityHandlerEndsThatMessagesDeliveryWithOneError) {
  engine::CurrentLog().Clear();
  const Guid player = Guid::NewGuid();
  Recorder thrower = Make("thrower"), after = Make("after"), generic = Make("generic");
  thrower.onCall = [](Recorder&, const std::shared_ptr<ServerPacket>& p) {
    if (Recorder::Number(p) == 1) throw std::runtime_error("entity handler failed");
  };
  auto table = observer.RegisterPacketInstanceObserver<ClientPacketInstanceObserver>(player);
  table->Subscribe<ServerHealthEntityPacket>(thrower.Handler());
  table->Subscribe<ServerHealthEntityPacket>(after.Handler());
  Generic().Subscribe<ServerHealthEntityPacket>(generic.Handler());
  EXPECT_NO_THROW(observer.HandleServerPacket(Numbered(1, player)));
  observer.HandleServerPacket(Numbered(2, player));
  EXPECT_EQ(log, (std::vector<std::string>{"thrower:1", "thrower:2", "after:2", "generic:2"}));
  EXPECT_EQ(engine::CurrentLog().Count(engine::LogType::Error), 1);
  EXPECT_TRUE(engine::CurrentLog().Contains("entity handler failed"));
}

TEST_F(PacketRouting, AFailureDuringADrainSkipsOnlyThatMessage) {
  engine::CurrentLog().Clear();
  Recorder generic = Make("g");
  generic.onCall = [](Recorder&, const std::shared_ptr<ServerPacket>& p) {
    if (Recorder::Number(p) == 2) throw std::runtime_error("bad message");
  };
  Generic().Subscribe<ServerHealthEntityPacket>(generic.Handler());
  for (int n = 1; n <= 4; ++n) observer.HandleServerPacket(Numbered(n));

  EXPECT_NO_THROW(observer.HandlePacketQueue());
  EXPECT_EQ(log, (std::vector<std::string>{"g:1", "g:2", "g:3", "g:4"}));
  EXPECT_EQ(observer.QueuedCount(), 0u);
  EXPECT_EQ(engine::CurrentLog().Count(engine::LogType::Error), 1);
}

TEST_F(PacketRouting, QueuingSwitchedOnByAHandlerEndsTheDrainWithoutLosingOrder) {
  Recorder generic = Make("g");
  generic.onCall = [&](Recorder&, const std::shared_ptr<ServerPacket>& p) {
    if (Recorder::Number(p) == 1) observer.BeginQueuePackets();
  };
  Generic().Subscribe<ServerHealthEntityPacket>(generic.Handler());
  for (int n = 1; n <= 3; ++n) observer.HandleServerPacket(Numbered(n));
  observer.HandlePacketQueue();
  EXPECT_EQ(log, (std::vector<std::string>{"g:1"}));
  EXPECT_TRUE(observer.IsQueuing());
  observer.HandleServerPacket(Numbered(4));
  observer.HandlePacketQueue();
  EXPECT_EQ(log, (std::vector<std::string>{"g:1", "g:2", "g:3", "g:4"}));
}

TEST_F(LivePacketRouting, EntityTablesAreMadeOnceAndMayBeDroppedByTheirOwnHandler) {
  const Guid player = Guid::NewGuid();
  auto table = observer.RegisterPacketInstanceObserver<ClientPacketInstanceObserver>(player);
  EXPECT_EQ(observer.RegisterPacketInstanceObserver<ClientPacketInstanceObserver>(player), table);
  observer.UnregisterPacketInstanceObserver(Guid::NewGuid());  // unknown id: nothing

  Recorder entity = Make("entity"), generic = Make("generic");
  entity.onCall = [&](Recorder&, auto&) { observer.UnregisterPacketInstanceObserver(player); };
  table->Subscribe<ServerHealthEntityPacket>(entity.Handler());
  Generic().Subscribe<ServerHealthEntityPacket>(generic.Handler());
  table.reset();  // only the observer holds it now
  observer.HandleServerPacket(Numbered(1, player));
  observer.HandleServerPacket(Numbered(2, player));
  EXPECT_EQ(log, (std::vector<std::string>{"entity:1", "generic:1", "generic:2"}));
  EXPECT_NE(observer.RegisterPacketInstanceObserver<ClientPacketInstanceObserver>(player), nullptr);
}

TEST_F(LivePacketRouting, MessagesWhoseTypeIdNamesAnotherClassAreLoggedAndDropped) {
  engine::CurrentLog().Clear();
  Recorder generic = Make("g");
  Generic().Subscribe<ServerHealthEntityPacket>(generic.Handler());

  auto forged = Numbered(1);
  forged->ServerPacketType = ServerPacketType::ServerUserAuthenticatedPacket;
  observer.HandleServerPacket(forged);
  observer.HandleServerPacket(nullptr);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(engine::CurrentLog().Count(engine::LogType::Error), 2);
  EXPECT_TRUE(engine::CurrentLog().Contains("does not match"));

  // A message built without its id stamped is routed by its class.
  auto unstamped = Message<ServerHealthEntityPacket>(Guid::Empty, false);
  unstamped->PreviousHealth = 2;
  observer.HandleServerPacket(unstamped);
  EXPECT_EQ(log, (std::vector<std::string>{"g:2"}));
}

// An entity of the game as the entity code will make it: its table goes through the facade.
class PlayerLike : public StubNetworkEntity {
 public:
  explicit PlayerLike(const Guid& id) : StubNetworkEntity(id) {
    RegisterObservers<ClientPacketInstanceObserver>();
  }
};

TEST(PacketObserverWithEntities, AnEntityReceivesItsMessagesThroughTheFacadeUntilDestroyed) {
  engine::Engine e;
  e.CreateObject("Common").AddComponent<EntityEventSystem>();
  PacketObserver& facade = PacketObserver::Instance();
  facade.Initialize<ClientPacketObserver>();
  facade.HandlePacketQueue();

  std::vector<std::string> log;
  Recorder mine{"mine", &log, nullptr}, generic{"generic", &log, nullptr};
  PlayerLike player(Guid::NewGuid());
  ASSERT_NE(player.PacketInstanceObserver(), nullptr);
  EXPECT_EQ(facade.RegisterPacketInstanceObserver<ClientPacketInstanceObserver>(player.ServerGuid()),
            player.PacketInstanceObserver());
  player.PacketInstanceObserver()->Subscribe<ServerHealthEntityPacket>(mine.Handler());
  facade.GenericObserver().Subscribe<ServerHealthEntityPacket>(generic.Handler());

  facade.HandleServerPacket(Numbered(1, player.ServerGuid()));
  player.Destroy();
  facade.HandleServerPacket(Numbered(2, player.ServerGuid()));
  EXPECT_EQ(log, (std::vector<std::string>{"mine:1", "generic:1", "generic:2"}));
}

}  // namespace
}  // namespace varnhold
