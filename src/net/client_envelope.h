#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "shared/account/xor_cryptographer.h"
#include "shared/packets/client_packet.h"

namespace varnhold {

class ClientPacketSerializer;
class WireBuffer;

// What a client message looks like as one datagram. A plain message is its root form masked with the
// session key from the first byte on; a message of an RSA-marked class goes inside the "rsa_encoding"
// frame (RSAUtils). Encoding and encryption failures reach the caller and nothing is produced.
class ClientEnvelope {
 public:
  static std::vector<std::uint8_t> WrapPlain(const ClientPacket& message, ICryptographer& cryptographer,
                                             const ClientPacketSerializer& serializer);
  // The same into `datagram`, with `scratch` for the encoding: both keep their storage from call to call,
  // so a sender that keeps them allocates nothing per message.
  static void WrapPlain(const ClientPacket& message, ICryptographer& cryptographer,
                        const ClientPacketSerializer& serializer, WireBuffer& scratch,
                        std::vector<std::uint8_t>& datagram);
  // The envelope that the message's runtime class calls for.
  static std::vector<std::uint8_t> Wrap(const ClientPacket& message, XorCryptographer& cryptographer,
                                        const ClientPacketSerializer& serializer);
};

}  // namespace varnhold
