#pragma once

#include <deque>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/events/ipacket_observer.h"
#include "core/events/packet_action.h"
#include "shared/util/guid.h"
#include "shared/packets/server_packet.h"

namespace varnhold {

// One table of handlers by exact message class: a handler subscribed for a base class is not called for
// a derived message. Main thread only.
class ClientPacketInstanceObserver : public IPacketInstanceObserver {
 public:
  using IPacketInstanceObserver::Subscribe;
  using IPacketInstanceObserver::Unsubscribe;

  // A handler is held at most once per class.
  void Subscribe(std::type_index packetClass, const PacketAction& action) override;
  // defer has no effect: Invoke walks a copy, so removal is always safe.
  void Unsubscribe(std::type_index packetClass, const PacketAction& action, bool defer) override;
  // Handlers added or removed by a handler take effect from the next message.
  void Invoke(const std::shared_ptr<ServerPacket>& packet) override;

  std::size_t HandlerCount(std::type_index packetClass) const;

 private:
  std::unordered_map<std::type_index, std::vector<PacketAction>> _actions;
};

// The installed packet observer: a table per entity server id and a generic table, and a queue that
// holds messages back while the client loads (on from the start). Main thread only.
class ClientPacketObserver : public IPacketObserver {
 public:
  ClientPacketObserver();

  using IPacketObserver::RegisterPacketInstanceObserver;

  IPacketInstanceObserver& GenericObserver() override { return *_genericObserver; }
  void BeginQueuePackets() override;
  // Delivers the held-back messages in arrival order. A handler that turns queuing on again ends the
  // drain, with the rest still queued in order.
  void HandlePacketQueue() override;
  std::shared_ptr<IPacketInstanceObserver> RegisterPacketInstanceObserver(
      const Guid& serverInstanceId, const InstanceObserverFactory& make) override;
  void UnregisterPacketInstanceObserver(const Guid& serverInstanceId) override;
  // Queues the message, or offers it to the addressed entity's table and then to the generic one. A
  // message whose type id names another class than the one that arrived is logged and dropped. A
  // handler's failure ends that message's delivery with one logged error; it never reaches the caller.
  void HandleServerPacket(std::shared_ptr<ServerPacket> serverPacket) override;

  bool IsQueuing() const { return _queuePackets; }
  std::size_t QueuedCount() const { return _packetQueue.size(); }

 private:
  void Deliver(const std::shared_ptr<ServerPacket>& serverPacket);

  std::unordered_map<Guid, std::shared_ptr<IPacketInstanceObserver>> _packetObservers;
  std::shared_ptr<IPacketInstanceObserver> _genericObserver;
  bool _queuePackets = true;
  std::deque<std::shared_ptr<ServerPacket>> _packetQueue;
};

}  // namespace varnhold
