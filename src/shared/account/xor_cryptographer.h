#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace varnhold {

class ICryptographer {
 public:
  virtual ~ICryptographer() = default;
  // Transforms data in place; applying it twice restores the input.
  virtual void EncryptDecrypt(std::span<std::uint8_t> data) = 0;
};

// The per-login session cipher: every client message of a login is masked with one random key. The key
// never leaves the object except in its transmission form, and has no text form.
class XorCryptographer : public ICryptographer {
 public:
  using Mask = std::array<std::uint8_t, 5>;

  // A fresh key of `size` bytes from OpenSSL's generator. Throws std::invalid_argument for a size below 1
  // and std::runtime_error when the generator cannot deliver (there is no weaker fallback).
  explicit XorCryptographer(int size);
  ~XorCryptographer() override;
  XorCryptographer(const XorCryptographer&) = delete;
  XorCryptographer& operator=(const XorCryptographer&) = delete;

  void EncryptDecrypt(std::span<std::uint8_t> data) override;
  // Byte i is XORed with key[i mod key length]. An empty key is refused (std::invalid_argument) rather
  // than leaving the data readable; empty data is left as it is.
  static void EncryptDecrypt(std::span<std::uint8_t> data, std::span<const std::uint8_t> key);

  // The session key as the server expects it beside the RSA ciphertext: reversed, then masked with the
  // shared transmission mask. The session key itself is not changed.
  virtual std::vector<std::uint8_t> Key() const;

  std::size_t KeySize() const { return _key.size(); }

  // The 5-byte mask shared by every client and the server. It is a setting so that a deployment can
  // match its server; changing it affects the Key of every cipher from then on.
  static Mask TransmissionMask();
  static void SetTransmissionMask(const Mask& mask);
  static const Mask DefaultTransmissionMask;

 private:
  std::vector<std::uint8_t> _key;
};

}  // namespace varnhold
