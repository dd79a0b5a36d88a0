/*
 * Routes each server message to the handlers subscribed for its exact class. HandleServerPacket
 * checks a message and then either queues it or passes it to Deliver, which offers it to the table
 * registered for its ServerInstanceId and after that to the generic table. The queue flag starts
 * on, so messages handed to HandleServerPacket wait until HandlePacketQueue is first called.
 */
#include "net/client_packet_observer.h"

#include <string>
#include <utility>

#include "engine/log.h"
#include "shared/util/logger.h"

namespace varnhold {

void ClientPacketInstanceObserver::Subscribe(std::type_index packetClass, const PacketAction& action) {
  if (!action) return;
  auto& set = _actions[packetClass];
  // Subscribing an equal action again changes nothing, so one Unsubscribe is enough to remove it.
  for (const auto& a : set) {
    if (a == action) return;
  }
  set.push_back(action);
}

void ClientPacketInstanceObserver::Unsubscribe(std::type_index packetClass, const PacketAction& action,
                                               bool /*defer*/) {
  auto it = _actions.find(packetClass);
  if (it == _actions.end()) return;
  auto& set = it->second;
  for (auto a = set.begin(); a != set.end(); ++a) {
    if (*a == action) {
      // The erase invalidates the iterator, so the loop must end here. An emptied list stays in
      // the map and counts as 0 handlers.
      set.erase(a);
      return;
    }
  }
}

void ClientPacketInstanceObserver::Invoke(const std::shared_ptr<ServerPacket>& packet) {
  if (!packet) return;
  const ServerPacket& received = *packet;
  auto it = _actions.find(std::type_index(typeid(received)));
  if (it == _actions.end()) return;
  // Walking the stored vector itself would leave the loop's iterators dangling as soon as a
  // handler subscribed or unsubscribed for this class.
  const std::vector<PacketAction> handlers = it->second;
  for (const auto& handler : handlers) handler(packet);
}

std::size_t ClientPacketInstanceObserver::HandlerCount(std::type_index packetClass) const {
  auto it = _actions.find(packetClass);
  return it == _actions.end() ? 0 : it->second.size();
}

ClientPacketObserver::ClientPacketObserver()
    : _genericObserver(std::make_shared<ClientPacketInstanceObserver>()) {}

void ClientPacketObserver::BeginQueuePackets() { _queuePackets = true; }

void ClientPacketObserver::HandlePacketQueue() {
  // Cleared before the loop, which tests the flag on each pass: a handler that calls
  // BeginQueuePackets sets it again and so stops the drain.
  _queuePackets = false;
  while (!_queuePackets && !_packetQueue.empty()) {
    std::shared_ptr<ServerPacket> next = std::move(_packetQueue.front());
    // Removed before delivery, so a handler that calls HandlePacketQueue itself goes on with the
    // next message instead of getting this one twice.
    _packetQueue.pop_front();
    Deliver(next);
  }
}

std::shared_ptr<IPacketInstanceObserver> ClientPacketObserver::RegisterPacketInstanceObserver(
    const Guid& serverInstanceId, const InstanceObserverFactory& make) {
  auto it = _packetObservers.find(serverInstanceId);
  if (it != _packetObservers.end()) return it->second;
  // The factory runs only for an id without a table. A null result is not stored, so a later call
  // for the same id asks its factory again.
  std::shared_ptr<IPacketInstanceObserver> observer = make();
  if (!observer) return nullptr;
  return _packetObservers.emplace(serverInstanceId, std::move(observer)).first->second;
}

void ClientPacketObserver::UnregisterPacketInstanceObserver(const Guid& serverInstanceId) {
  _packetObservers.erase(serverInstanceId);
}

void ClientPacketObserver::HandleServerPacket(std::shared_ptr<ServerPacket> serverPacket) {
  if (!serverPacket) {
    Logger::Instance().LogError("Null server packet received", false, false);
    return;
  }
  // Handlers go by the class that arrived; a type id that names some other class is a broken or hostile
  // message. A message built here without its id stamped is routed by its class alone.
  if (serverPacket->ServerPacketType != ServerPacketType::NotSet && !serverPacket->TypeMatchesClass()) {
    Logger::Instance().LogError("Server packet type " +
                                    std::to_string(static_cast<int>(serverPacket->ServerPacketType)) +
                                    " does not match the type of its class, " +
                                    std::to_string(static_cast<int>(serverPacket->ClassPacketType())),
                                false, false);
    return;
  }
  // Reached only by messages that passed both checks above, so Deliver can dereference a queued
  // message without testing it again.
  if (_queuePackets) {
    _packetQueue.push_back(std::move(serverPacket));
    return;
  }
  Deliver(serverPacket);
}

void ClientPacketObserver::Deliver(const std::shared_ptr<ServerPacket>& serverPacket) {
  // A message the handlers cannot take (a value out of every range, a corrupt record) costs only its own
  // update: one error, and the messages behind it are still delivered.
  try {
    auto it = _packetObservers.find(serverPacket->ServerInstanceId);
    if (it != _packetObservers.end()) {
      // A copy: an entity handler may unregister its own table.
      std::shared_ptr<IPacketInstanceObserver> entityObserver = it->second;
      entityObserver->Invoke(serverPacket);
    }
    // One try covers both tables, so this is skipped when an entity handler throws.
    std::shared_ptr<IPacketInstanceObserver> generic = _genericObserver;
    generic->Invoke(serverPacket);
  } catch (...) {
    Logger::Instance().LogError("Server packet " +
                                    std::to_string(static_cast<int>(serverPacket->ClassPacketType())) +
                                    " could not be handled and was skipped: " +
                                    engine::ExceptionText(std::current_exception()),
                                false, false);
  }
}

}  // namespace varnhold
