/*
 * Turns a client message into the bytes of one datagram, either masked by a cryptographer or built
 * by the RSA helper. Wrap picks between the two from the message itself, while a direct call to
 * WrapPlain skips that check. The plain path serializes first and then masks the finished bytes in
 * place.
 */
#include "net/client_envelope.h"

#include "net/rsa_utils.h"
#include "protocol/client/client_packet_serializer.h"
#include "shared/packets/client/account_packets.h"

namespace varnhold {

std::vector<std::uint8_t> ClientEnvelope::WrapPlain(const ClientPacket& message,
                                                    ICryptographer& cryptographer,
                                                    const ClientPacketSerializer& serializer) {
  std::vector<std::uint8_t> datagram = serializer.Serialize(message);
  cryptographer.EncryptDecrypt(datagram);
  return datagram;
}

void ClientEnvelope::WrapPlain(const ClientPacket& message, ICryptographer& cryptographer,
                               const ClientPacketSerializer& serializer, WireBuffer& scratch,
                               std::vector<std::uint8_t>& datagram) {
  scratch.Clear();
  serializer.Serialize(scratch, message);
  const auto view = scratch.View();
  // Masking runs on this copy and leaves the scratch buffer as encoded. The assign replaces
  // whatever the previous call left in the vector.
  datagram.assign(view.begin(), view.end());
  cryptographer.EncryptDecrypt(datagram);
}

std::vector<std::uint8_t> ClientEnvelope::Wrap(const ClientPacket& message, XorCryptographer& cryptographer,
                                               const ClientPacketSerializer& serializer) {
  return IsRSAEncrypted(message) ? RSAUtils::BuildRSADatagram(message, cryptographer, serializer)
                                 : WrapPlain(message, cryptographer, serializer);
}

}  // namespace varnhold
