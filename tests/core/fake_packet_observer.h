#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/events/ipacket_observer.h"

namespace varnhold {

// Records what reaches an installed observer; the entity tables it hands out are plain recorders too.
class FakePacketInstanceObserver : public IPacketInstanceObserver {
 public:
  using IPacketInstanceObserver::Subscribe;
  using IPacketInstanceObserver::Unsubscribe;
  // The action is dropped, so Invoke never runs a subscriber.
  void Subscribe(std::type_index, const PacketAction&) override { ++subscribes; }
  void Unsubscribe(std::type_index, const PacketAction&, bool) override { ++unsubscribes; }
  void Invoke(const std::shared_ptr<ServerPacket>& packet) override { invoked.push_back(packet); }

  int subscribes = 0;
  int unsubscribes = 0;
  std::vector<std::shared_ptr<ServerPacket>> invoked;
};

class FakePacketObserver : public IPacketObserver {
 public:
  using IPacketObserver::RegisterPacketInstanceObserver;

  // The facade makes its observer itself; tests find it through the newest one made.
  FakePacketObserver() { Newest() = this; }
  ~FakePacketObserver() override {
    // When a replacement was built before this one dies, Newest() already points to the
    // replacement and must be left alone.
    if (Newest() == this) Newest() = nullptr;
  }
  // Returns the pointer by reference so that the constructor and destructor can assign it.
  static FakePacketObserver*& Newest() {
    static FakePacketObserver* newest = nullptr;
    return newest;
  }

  IPacketInstanceObserver& GenericObserver() override { return generic; }
  void BeginQueuePackets() override { calls.push_back("BeginQueuePackets"); }
  void HandlePacketQueue() override { calls.push_back("HandlePacketQueue"); }
  std::shared_ptr<IPacketInstanceObserver> RegisterPacketInstanceObserver(
      const Guid& id, const InstanceObserverFactory& make) override {
    calls.push_back("Register " + id.ToString());
    // Indexing inserts an empty slot for a new id, and make runs only then.
    auto& slot = tables[id];
    if (!slot) slot = make();
    return slot;
  }
  void UnregisterPacketInstanceObserver(const Guid& id) override {
    calls.push_back("Unregister " + id.ToString());
    // Drops only this map's share; a table held elsewhere lives on, and the next registration
    // makes a new one.
    tables.erase(id);
  }
  void HandleServerPacket(std::shared_ptr<ServerPacket> packet) override {
    calls.push_back("HandleServerPacket");
    // The call is logged before the hook runs, so the entry precedes whatever the hook appends.
    if (onPacket) onPacket(packet);
  }

  FakePacketInstanceObserver generic;
  std::unordered_map<Guid, std::shared_ptr<IPacketInstanceObserver>> tables;
  std::vector<std::string> calls;
  std::function<void(const std::shared_ptr<ServerPacket>&)> onPacket;
};

}  // namespace varnhold
