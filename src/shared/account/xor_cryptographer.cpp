#include "shared/account/xor_cryptographer.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>

namespace varnhold {
namespace {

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
  if (size < 1) throw std::invalid_argument("The session key needs at least one byte");
  _key.resize(static_cast<std::size_t>(size));
  if (RAND_bytes(_key.data(), size) != 1) {
    OPENSSL_cleanse(_key.data(), _key.size());
    throw std::runtime_error("The secure random generator could not produce a session key");
  }
}

XorCryptographer::~XorCryptographer() { OPENSSL_cleanse(_key.data(), _key.size()); }

void XorCryptographer::EncryptDecrypt(std::span<std::uint8_t> data) { EncryptDecrypt(data, _key); }

void XorCryptographer::EncryptDecrypt(std::span<std::uint8_t> data, std::span<const std::uint8_t> key) {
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

std::vector<std::uint8_t> XorCryptographer::Key() const {
  std::vector<std::uint8_t> out(_key.rbegin(), _key.rend());
  const Mask mask = TransmissionMask();
  EncryptDecrypt(out, mask);
  return out;
}

XorCryptographer::Mask XorCryptographer::TransmissionMask() {
  return Unpack(MaskSetting().load(std::memory_order_relaxed));
}

void XorCryptographer::SetTransmissionMask(const Mask& mask) {
  MaskSetting().store(Pack(mask), std::memory_order_relaxed);
}

}  // namespace varnhold
