#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "shared/account/account_bodies.h"

typedef struct evp_pkey_st EVP_PKEY;

namespace varnhold {

class SandboxCryptoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PemKeyPair {
  std::string PrivateKeyPem;  // PKCS#8
  std::string PublicKeyPem;   // SubjectPublicKeyInfo
};

struct CertificateProfile {
  std::string CommonName = "localhost";
  std::vector<std::string> DnsNames{"localhost"};
  std::vector<std::string> IpAddresses{"127.0.0.1"};
  bool IsCa = false;
  int Days = 825;
};

// Keys and certificates of the local servers, made with OpenSSL.
struct SandboxCrypto {
  static PemKeyPair GenerateRsaKeyPair(int bits);
  // The pair of a private key (its public half derived). Throws SandboxCryptoError.
  static PemKeyPair FromPrivateKey(const std::string& privateKeyPem);
  // A P-256 key for TLS: quick to make.
  static PemKeyPair GenerateTlsKey();
  // A certificate for the subject key; self-signed without an issuer.
  static std::string CreateCertificate(const std::string& subjectPrivateKeyPem, const CertificateProfile& profile,
                                       const std::string& issuerPrivateKeyPem = {},
                                       const std::string& issuerCertificatePem = {});

  // Writes through a temporary file in the same folder, synced, and a rename, so a reader never sees half a
  // file, nor does one after a crash.
  // Owner-only permissions when `secret`.
  static void WriteFileAtomic(const std::filesystem::path& path, const std::string& content, bool secret);
  // Puts a file's or a folder's content on the disk; false when it cannot.
  static bool SyncToDisk(const std::filesystem::path& path);
  static std::string ReadFile(const std::filesystem::path& path);
  // Removes what an interrupted WriteFileAtomic of that file left behind.
  static void RemoveStaleTemporaries(const std::filesystem::path& path);
  // A PEM private key file, checked: SandboxCryptoError naming the file when it holds no usable key.
  static std::string ReadPrivateKeyFile(const std::filesystem::path& path);

  // Lower-case hex SHA-256, for keeping credentials out of files in readable form.
  static std::string Sha256Hex(const std::string& text);
  static std::string RandomToken(std::size_t bytes);
  static std::string Base64Encode(std::span<const std::uint8_t> data);
  // Throws SandboxCryptoError on text that is not base64.
  static std::vector<std::uint8_t> Base64Decode(const std::string& text);
};

// The key files of a sandbox installation under its keys folder.
struct SandboxKeyFiles {
  std::filesystem::path RsaPrivateKey;  // the body key; its public half beside it
  std::filesystem::path RsaPublicKey;
  std::filesystem::path TlsCertificate;  // self-signed for localhost and 127.0.0.1
  std::filesystem::path TlsPrivateKey;
  bool Created = false;

  // Makes whichever file is missing (the TLS pair only when asked for); existing files are kept.
  static SandboxKeyFiles Ensure(const std::filesystem::path& keysFolder, bool tls, int rsaBits = 4096);
};

// The server half of the RSA envelope.
class RsaPrivateKey {
 public:
  explicit RsaPrivateKey(const std::string& privateKeyPem);
  // Decrypts each modulus-sized block (PKCS#1 v1.5) and joins the plain texts. Throws SandboxCryptoError.
  std::vector<std::uint8_t> DecryptBlocks(std::span<const std::uint8_t> data) const;
  // Undoes an RSAPacket body: recovers the session key from its transmission form, unmasks the blocks
  // and decrypts them. Throws SandboxCryptoError.
  std::vector<std::uint8_t> UnwrapBody(const RSAPacket& packet) const;

 private:
  std::shared_ptr<EVP_PKEY> _key;
};

}  // namespace varnhold
