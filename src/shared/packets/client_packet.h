#pragma once

#include <typeinfo>

#include "shared/packets/client_packet_type.h"

namespace varnhold {

// Root of every client-to-server message. A plain ClientPacket is a valid message of its own: it goes out
// as the type id alone.
class ClientPacket {
 public:
  ClientPacket() = default;
  ClientPacket(const ClientPacket&) = default;
  ClientPacket& operator=(const ClientPacket&) = default;
  virtual ~ClientPacket() = default;

  // The id under which this object's exact class is registered; NotSet for the plain root and for any
  // class that no registry names (including classes derived from a message class). Compared with the
  // stamped ClientPacketType it tells whether the id on the wire speaks for the body.
  virtual ::varnhold::ClientPacketType ClassPacketType() const {
    return ::varnhold::ClientPacketType::NotSet;
  }

  // Stamped from the registry on send while still NotSet; a value set by the sender is kept.
  ::varnhold::ClientPacketType ClientPacketType = ::varnhold::ClientPacketType::NotSet;
};

// Base of the concrete client messages: ties the class to its type id.
template <typename Self, ClientPacketType Id>
class ClientPacketOf : public ClientPacket {
 public:
  static constexpr ::varnhold::ClientPacketType kPacketType = Id;

  ::varnhold::ClientPacketType ClassPacketType() const override {
    return typeid(*this) == typeid(Self) ? Id : ::varnhold::ClientPacketType::NotSet;
  }
};

}  // namespace varnhold
