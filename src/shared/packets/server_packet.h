#pragma once

#include <typeinfo>

#include "shared/util/guid.h"
#include "shared/packets/server_packet_type.h"

namespace varnhold {

// Root of every server-to-client message. A plain ServerPacket is what a datagram without a body reads as.
class ServerPacket {
 public:
  ServerPacket() = default;
  ServerPacket(const ServerPacket&) = default;
  ServerPacket& operator=(const ServerPacket&) = default;
  virtual ~ServerPacket() = default;

  // The id under which this object's exact class is registered; NotSet for the plain root and for any
  // class that no registry names. The server writes ServerPacketType itself, so the two can disagree on a
  // hostile or broken datagram; whoever routes by id asks TypeMatchesClass first.
  virtual ::varnhold::ServerPacketType ClassPacketType() const {
    return ::varnhold::ServerPacketType::NotSet;
  }

  bool TypeMatchesClass() const { return ServerPacketType == ClassPacketType(); }

  ::varnhold::ServerPacketType ServerPacketType = ::varnhold::ServerPacketType::NotSet;
  // The entity the message addresses; empty when it addresses nobody in particular (read as the local
  // player once one exists).
  Guid ServerInstanceId;
};

// Base of the concrete server messages: ties the class to its type id.
template <typename Self, ServerPacketType Id>
class ServerPacketOf : public ServerPacket {
 public:
  static constexpr ::varnhold::ServerPacketType kPacketType = Id;

  ::varnhold::ServerPacketType ClassPacketType() const override {
    return typeid(*this) == typeid(Self) ? Id : ::varnhold::ServerPacketType::NotSet;
  }
};

}  // namespace varnhold
