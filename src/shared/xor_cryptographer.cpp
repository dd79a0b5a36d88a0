/*
 * Holds a random session key and masks bytes by XOR, repeating the key over longer data; a second
 * pass with the same key restores them. Key() returns the transmission form, which is the key
 * reversed and then masked with a process-wide setting.
 */
#include "shared/xor_cryptographer.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <atomic>
#include <stdexcept>

namespace varnhold {
namespace {

// Byte 0 goes into the lowest eight bits, and Unpack relies on the same order.
std::uint64_t Pack(const XorCryptographer::Mask& mask) {
  std::uint64_t packed = 0;
  for (std::size_t i = 0; i < mask.size(); ++i) packed |= static_cast<std::uint64_t>(mask[i]) << (8 * i);
  return packed;
}

XorCryptographer::Mask Unpack(std::uint64_t packed) {
  XorCryptographer::Mask mask{};
  for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = static_cast<std::uint8_t>(packed >> (8 * i));
  return mask;
}

// Read on every Key(); kept in one word so that a change from another thread is never seen half-done.
std::atomic<std::uint64_t>& MaskSetting() {
  static std::atomic<std::uint64_t> setting{Pack(XorCryptographer::DefaultTransmissionMask)};
  return setting;
}

}  // namespace

const XorCryptographer::Mask XorCryptographer::DefaultTransmissionMask{0x5D, 0xA2, 0x3C, 0xE7, 0x19};

XorCryptographer::XorCryptographer(int size) {
  // Checked before the resize, where the cast would turn a negative size into a huge one.
  if (size < 1) throw std::invalid_argument("The session key needs at least one byte");
  _key.resize(static_cast<std::size_t>(size));
  if (RAND_bytes(_key.data(), size) != 1) {
    // The destructor does not run when the constructor throws, so the buffer is wiped here.
    OPENSSL_cleanse(_key.data(), _key.size());
    throw std::runtime_error("The secure random generator could not produce a session key");
  }
}

XorCryptographer::~XorCryptographer() { OPENSSL_cleanse(_key.data(), _key.size()); }

void XorCryptographer::EncryptDecrypt(std::span<std::uint8_t> data) { EncryptDecrypt(data, _key); }

void XorCryptographer::EncryptDecrypt(std::span<std::uint8_t> data, std::span<const std::uint8_t> key) {
  if (data.empty()) return;
  if (key.empty()) throw std::invalid_argument("Cannot mask with an empty key");
  const std::size_t n = key.size();
  // With a three-byte key, data byte 4 meets key byte 1.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] ^= key[i % n];
}

std::vector<std::uint8_t> XorCryptographer::Key() const {
  // Works on a reversed copy, so _key stays as it is. The receiver has to unmask first and then
  // reverse.
  std::vector<std::uint8_t> out(_key.rbegin(), _key.rend());
  const Mask mask = TransmissionMask();
  EncryptDecrypt(out, mask);
  return out;
}

XorCryptographer::Mask XorCryptographer::TransmissionMask() {
  // Relaxed order is enough because no other data is published along with this word.
  return Unpack(MaskSetting().load(std::memory_order_relaxed));
}

void XorCryptographer::SetTransmissionMask(const Mask& mask) {
  MaskSetting().store(Pack(mask), std::memory_order_relaxed);
}

}  // namespace varnhold
