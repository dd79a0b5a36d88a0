#include "net/client_envelope.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "net/rsa_utils.h"
#include "protocol/client/client_packet_serializer.h"
#include "shared/packets/client/account_packets.h"

namespace varnhold {

std::vector<std::uint8_t> ClientEnvelope::WrapPlain(const ClientPacket& message,
                                                    ICryptographer& cryptographer,
                                                    const ClientPacketSerializer& serializer) {
  std::vector<std::uint8_t> datagram = serializer.Serialize(message);
  Mask(datagram, cryptographer);
  return datagram;
}

void ClientEnvelope::WrapPlain(const ClientPacket& message, ICryptographer& cryptographer,
                               const ClientPacketSerializer& serializer, WireBuffer& scratch,
                               std::vector<std::uint8_t>& datagram) {
  scratch.Clear();
  serializer.Serialize(scratch, message);
  const auto view = scratch.View();
  datagram.assign(view.begin(), view.end());
  Mask(datagram, cryptographer);
}

void ClientEnvelope::Mask(std::span<std::uint8_t> data, std::span<const std::uint8_t> key) {
  if (data.empty()) return;
  if (key.empty()) throw std::invalid_argument("Cannot mask with an empty key");
  // The key repeated to a run that is a whole number of 8-byte words, so that the data is XORed a word at
  // a time instead of a byte and a division at a time.
  const std::size_t n = key.size();
  if (data.size() < 256) {
    for (std::size_t i = 0, k = 0; i < data.size(); ++i) {
      data[i] ^= key[k];
      if (++k == n) k = 0;
    }
    return;
  }
  const std::size_t wanted = std::min<std::size_t>(data.size(), 256);
  const std::size_t runLength = 8 * n * ((wanted + 8 * n - 1) / (8 * n));
  std::uint8_t stackRun[512];
  std::vector<std::uint8_t> heapRun;
  std::uint8_t* run = stackRun;
  if (runLength > sizeof(stackRun)) {
    heapRun.resize(runLength);
    run = heapRun.data();
  }
  for (std::size_t i = 0; i < runLength; i += n) std::memcpy(run + i, key.data(), n);

  std::uint8_t* out = data.data();
  const std::size_t size = data.size();
  std::size_t at = 0;
  for (; at + runLength <= size; at += runLength) {
    for (std::size_t i = 0; i < runLength; i += 8) {
      std::uint64_t word;
      std::uint64_t mask;
      std::memcpy(&word, out + at + i, 8);
      std::memcpy(&mask, run + i, 8);
      word ^= mask;
      std::memcpy(out + at + i, &word, 8);
    }
  }
  for (std::size_t i = 0; at + i < size; ++i) out[at + i] ^= run[i];
  OPENSSL_cleanse(run, runLength);
}

void ClientEnvelope::Mask(std::span<std::uint8_t> data, ICryptographer& cryptographer) {
  auto* xorCipher = dynamic_cast<XorCryptographer*>(&cryptographer);
  std::uint8_t stream[64] = {};
  const std::size_t n = xorCipher ? xorCipher->KeySize() : 0;
  if (n == 0 || n > sizeof(stream) || data.size() <= n) {
    cryptographer.EncryptDecrypt(data);
    return;
  }
  // The cipher's stream over one key length is the key itself; the rest repeats it.
  cryptographer.EncryptDecrypt(std::span(stream, n));
  Mask(data, std::span<const std::uint8_t>(stream, n));
  OPENSSL_cleanse(stream, n);
}

std::vector<std::uint8_t> ClientEnvelope::WrapRSA(const ClientPacket& message,
                                                  XorCryptographer& cryptographer,
                                                  const ClientPacketSerializer& serializer) {
  return RSAUtils::BuildRSADatagram(message, cryptographer, serializer);
}

std::vector<std::uint8_t> ClientEnvelope::Wrap(const ClientPacket& message, XorCryptographer& cryptographer,
                                               const ClientPacketSerializer& serializer) {
  return IsRSAEncrypted(message) ? WrapRSA(message, cryptographer, serializer)
                                 : WrapPlain(message, cryptographer, serializer);
}

}  // namespace varnhold
