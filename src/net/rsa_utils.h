#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "shared/account/account_bodies.h"
#include "shared/account/xor_cryptographer.h"

typedef struct evp_pkey_st EVP_PKEY;

namespace varnhold {

class ClientPacket;
class ClientPacketSerializer;

// A key that cannot be read or used, or an encryption that fails. Nothing is sent after it.
class RsaException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The RSA envelope of the credential-carrying messages and bodies. The server's public key is a setting
// (PEM, SubjectPublicKeyInfo, a 4096-bit modulus in production); no key is built in. Used on the main
// thread; the encryptor is created on first use and kept until the key setting changes.
class RSAUtils {
 public:
  // The input is encrypted in pieces of this many bytes, each on its own.
  static constexpr std::size_t PieceSize = 384;
  // The datagram header that tells the server an RSA frame follows.
  static constexpr std::string_view Header = "rsa_encoding";

  // `source` says where the key came from (a file, the sandbox), for the messages about a refused body.
  static void SetPublicKeyPem(std::string pem, std::string source = {});
  static std::string PublicKeyPem();
  static std::string PublicKeySource();

  // The encryptor for the configured key. Throws RsaException when no key is set, the text is not an RSA
  // public key, or the modulus is too small for a whole piece under PKCS#1 v1.5 padding.
  static std::shared_ptr<EVP_PKEY> GetRSA();

  // The RSA block sequence of data: each piece encrypted with PKCS#1 v1.5 padding, the blocks joined in
  // order, and, when a cryptographer is given, the joined bytes masked with it as one run (the key index
  // runs on across block boundaries). Empty data gives no block. Throws RsaException.
  static std::vector<std::uint8_t> Encrypt(std::span<const std::uint8_t> data, ICryptographer* cryptographer);

  // Appends the 12 header bytes.
  static void AddRSAHeader(std::vector<std::uint8_t>& stream);

  // The whole datagram of an RSA-marked game message: the header, then the ClientRSAPacket root (type
  // 19000) behind its 4-byte little-endian length; the wrapper holds the masked block sequence of the
  // message's root form and the session key's transmission form. The datagram itself is not masked.
  static std::vector<std::uint8_t> BuildRSADatagram(const ClientPacket& message,
                                                    XorCryptographer& cryptographer,
                                                    const ClientPacketSerializer& serializer);

  // The RSAPacket that takes the place of an RSA-marked HTTP body.
  static RSAPacket WrapBody(std::span<const std::uint8_t> body, XorCryptographer& cryptographer);
};

}  // namespace varnhold
