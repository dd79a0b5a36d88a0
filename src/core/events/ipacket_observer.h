#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>

#include "core/events/packet_action.h"
#include "shared/util/guid.h"
#include "shared/packets/server_packet.h"

namespace varnhold {

// One table of message handlers, keyed by the exact message class.
class IPacketInstanceObserver {
 public:
  virtual ~IPacketInstanceObserver() = default;

  template <class T>
  void Subscribe(const PacketAction& action) {
    static_assert(std::is_base_of_v<ServerPacket, T>, "handlers subscribe to server message classes");
    Subscribe(std::type_index(typeid(T)), action);
  }
  template <class T>
  void Unsubscribe(const PacketAction& action, bool defer = false) {
    static_assert(std::is_base_of_v<ServerPacket, T>, "handlers subscribe to server message classes");
    Unsubscribe(std::type_index(typeid(T)), action, defer);
  }

  virtual void Subscribe(std::type_index packetClass, const PacketAction& action) = 0;
  virtual void Unsubscribe(std::type_index packetClass, const PacketAction& action, bool defer) = 0;
  // Calls the handlers of the message's runtime class; a handler's failure stops the rest and reaches
  // the caller.
  virtual void Invoke(const std::shared_ptr<ServerPacket>& packet) = 0;
};

// Where received server messages go: the tables of the network entities and the generic one.
class IPacketObserver {
 public:
  using InstanceObserverFactory = std::function<std::shared_ptr<IPacketInstanceObserver>()>;

  virtual ~IPacketObserver() = default;

  virtual IPacketInstanceObserver& GenericObserver() = 0;
  virtual void BeginQueuePackets() = 0;
  virtual void HandlePacketQueue() = 0;

  // The table of that server id, made as a new T when there is none.
  template <class T>
  std::shared_ptr<IPacketInstanceObserver> RegisterPacketInstanceObserver(const Guid& serverInstanceId) {
    static_assert(std::is_base_of_v<IPacketInstanceObserver, T>);
    return RegisterPacketInstanceObserver(serverInstanceId, [] { return std::make_shared<T>(); });
  }
  virtual std::shared_ptr<IPacketInstanceObserver> RegisterPacketInstanceObserver(
      const Guid& serverInstanceId, const InstanceObserverFactory& make) = 0;

  virtual void UnregisterPacketInstanceObserver(const Guid& serverInstanceId) = 0;
  virtual void HandleServerPacket(std::shared_ptr<ServerPacket> serverPacket) = 0;
};

}  // namespace varnhold
