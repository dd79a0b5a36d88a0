#pragma once

#include <memory>
#include <type_traits>

#include "core/events/ipacket_observer.h"
#include "shared/util/singleton.h"

namespace varnhold {

// The one place every received server message is handed to. A facade: it forwards each operation to
// the observer installed by Initialize (the network manager installs the client packet observer when it
// is made). Main thread only. Using it before Initialize throws std::logic_error.
class PacketObserver {
 public:
  static PacketObserver& Instance() { return Singleton<PacketObserver>::Instance(); }

  // Installs a new T, replacing any earlier observer.
  template <class T>
  void Initialize() {
    static_assert(std::is_base_of_v<IPacketObserver, T>);
    Install(std::make_shared<T>());
  }

  IPacketInstanceObserver& GenericObserver();
  void BeginQueuePackets();
  void HandlePacketQueue();
  template <class T>
  std::shared_ptr<IPacketInstanceObserver> RegisterPacketInstanceObserver(const Guid& serverInstanceId) {
    return Installed()->RegisterPacketInstanceObserver<T>(serverInstanceId);
  }
  std::shared_ptr<IPacketInstanceObserver> RegisterPacketInstanceObserver(
      const Guid& serverInstanceId, const IPacketObserver::InstanceObserverFactory& make);
  void UnregisterPacketInstanceObserver(const Guid& serverInstanceId);
  void HandleServerPacket(std::shared_ptr<ServerPacket> serverPacket);

  bool IsInitialized() const { return static_cast<bool>(_packetObserver); }

 private:
  void Install(std::shared_ptr<IPacketObserver> observer);
  // A copy, so that an observer replaced by one of its own handlers lives until its call returns.
  std::shared_ptr<IPacketObserver> Installed() const;

  std::shared_ptr<IPacketObserver> _packetObserver;
};

}  // namespace varnhold
