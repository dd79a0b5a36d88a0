/*
 * Checks that the packet facade passes its calls on to whichever observer is installed, using a
 * fake that logs them. Each test installs its own fake first, because the facade is reached
 * through Instance() and keeps its observer between calls.
 */
#include "core/events/packet_observer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/fake_packet_observer.h"
#include "shared/packets/server/entity_packets.h"

namespace varnhold {
namespace {

// Initialize builds the fake itself, and the fake's constructor stores its address in Newest(),
// which is read back here. The reference is good only until the facade replaces that observer.
FakePacketObserver& InstallFake() {
  PacketObserver::Instance().Initialize<FakePacketObserver>();
  return *FakePacketObserver::Newest();
}

TEST(PacketObserverFacade, ForwardsEveryOperationToTheInstalledObserver) {
  FakePacketObserver& fake = InstallFake();
  PacketObserver& facade = PacketObserver::Instance();
  EXPECT_TRUE(facade.IsInitialized());
  const Guid id = Guid::NewGuid();

  facade.BeginQueuePackets();
  auto table = facade.RegisterPacketInstanceObserver<FakePacketInstanceObserver>(id);
  // The fake calls the factory only for an empty slot, so the same id yields the same table, yet
  // both calls are logged.
  EXPECT_EQ(facade.RegisterPacketInstanceObserver<FakePacketInstanceObserver>(id), table);
  EXPECT_NE(std::dynamic_pointer_cast<FakePacketInstanceObserver>(table), nullptr);
  facade.HandleServerPacket(std::make_shared<ServerMoveEntityPacket>());
  facade.UnregisterPacketInstanceObserver(id);
  facade.HandlePacketQueue();
  facade.GenericObserver().Subscribe<ServerMoveEntityPacket>([](const std::shared_ptr<ServerPacket>&) {});

  EXPECT_EQ(fake.calls, (std::vector<std::string>{"BeginQueuePackets", "Register " + id.ToString(),
                                                  "Register " + id.ToString(), "HandleServerPacket",
                                                  "Unregister " + id.ToString(), "HandlePacketQueue"}));
  // GenericObserver() adds nothing to calls, so the subscription shows up in this counter instead.
  EXPECT_EQ(fake.generic.subscribes, 1);
}

TEST(PacketObserverFacade, InitializeReplacesTheObserverEvenFromInsideItsOwnCall) {
  FakePacketObserver& first = InstallFake();
  bool replaced = false;
  // This function object is stored inside first, so destroying first during the replacement would
  // also destroy the code's own captures while it runs.
  first.onPacket = [&](const std::shared_ptr<ServerPacket>&) {
    PacketObserver::Instance().Initialize<FakePacketObserver>();
    replaced = true;
    first.calls.push_back("still alive");  // the facade keeps the old one until its call returns
  };
  PacketObserver::Instance().HandleServerPacket(std::make_shared<ServerMoveEntityPacket>());
  EXPECT_TRUE(replaced);
  PacketObserver::Instance().BeginQueuePackets();
  FakePacketObserver* second = FakePacketObserver::Newest();
  // The second fake was made while the first still existed, so the two addresses cannot coincide.
  ASSERT_NE(second, &first);
  EXPECT_EQ(second->calls, (std::vector<std::string>{"BeginQueuePackets"}));
}

}  // namespace
}  // namespace varnhold
