/*
 * Makes, stores and reads the sandbox's keys and certificates and opens RSA-encrypted bodies, on
 * top of OpenSSL. Keys travel between the functions as PEM text and become OpenSSL objects only
 * inside a call, except in RsaPrivateKey, which parses once and keeps the key. Ensure ties the
 * storage half together: it clears leftovers, then creates what is absent through the atomic
 * writer. UnwrapBody is the decryption path, undoing the XOR layer before the RSA blocks are
 * decrypted. Reported failures come as SandboxCryptoError, or as filesystem exceptions where the
 * standard library throws.
 */
#include "sandbox/sandbox_crypto.h"

#include <fcntl.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "shared/text/base64.h"
#include "shared/account/xor_cryptographer.h"

namespace varnhold {
namespace {

// Takes the oldest error of this thread's OpenSSL queue and clears the rest, so a later failure
// does not report a stale one. Without a queued error the text stays "unknown error".
std::string OpenSslError(const std::string& what) {
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  char text[256] = "unknown error";
  if (code) ERR_error_string_n(code, text, sizeof text);
  return what + ": " + text;
}

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using BioPtr = std::unique_ptr<BIO, decltype(&BIO_free)>;
using CertPtr = std::unique_ptr<X509, decltype(&X509_free)>;

std::string BioText(BIO* bio) {
  char* data = nullptr;
  long size = BIO_get_mem_data(bio, &data);
  // The pointer leads into the BIO's own buffer, so the text is copied out before the BIO is
  // freed.
  return std::string(data, static_cast<std::size_t>(size));
}

PemKeyPair ToPem(EVP_PKEY* key) {
  BioPtr priv(BIO_new(BIO_s_mem()), &BIO_free), pub(BIO_new(BIO_s_mem()), &BIO_free);
  // No cipher is passed, so the private key's PEM text is unencrypted and its secrecy rests on how
  // the caller stores it.
  if (!PEM_write_bio_PrivateKey(priv.get(), key, nullptr, nullptr, 0, nullptr, nullptr) ||
      !PEM_write_bio_PUBKEY(pub.get(), key)) {
    throw SandboxCryptoError(OpenSslError("Cannot write the key"));
  }
  return {BioText(priv.get()), BioText(pub.get())};
}

KeyPtr ReadPrivateKey(const std::string& pem) {
  BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), &BIO_free);
  EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr;
  if (!key) throw SandboxCryptoError(OpenSslError("Cannot read the private key"));
  return KeyPtr(key, &EVP_PKEY_free);
}

CertPtr ReadCertificate(const std::string& pem) {
  BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), &BIO_free);
  X509* cert = bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr;
  if (!cert) throw SandboxCryptoError(OpenSslError("Cannot read the certificate"));
  return CertPtr(cert, &X509_free);
}

// The context carries subject and issuer because the key identifier extensions are worked out from
// them; the subject's public key must therefore be set before those are added.
void AddExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
  if (!ext) throw SandboxCryptoError(OpenSslError("Cannot make a certificate extension"));
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

}  // namespace

PemKeyPair SandboxCrypto::GenerateRsaKeyPair(int bits) {
  KeyPtr key(EVP_RSA_gen(static_cast<unsigned>(bits)), &EVP_PKEY_free);
  if (!key) throw SandboxCryptoError(OpenSslError("Cannot make an RSA key"));
  return ToPem(key.get());
}

PemKeyPair SandboxCrypto::FromPrivateKey(const std::string& privateKeyPem) {
  KeyPtr key = ReadPrivateKey(privateKeyPem);
  return ToPem(key.get());
}

PemKeyPair SandboxCrypto::GenerateTlsKey() {
  KeyPtr key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
  if (!key) throw SandboxCryptoError(OpenSslError("Cannot make a TLS key"));
  return ToPem(key.get());
}

// An empty issuer key makes the certificate self-signed: the subject's key signs and the
// certificate is its own issuer. Otherwise the issuer's certificate must be given too, as its name
// is copied and its key identifier referenced. The extensions are all added before signing, since
// the signature covers them.
std::string SandboxCrypto::CreateCertificate(const std::string& subjectPrivateKeyPem, const CertificateProfile& profile,
                                             const std::string& issuerPrivateKeyPem,
                                             const std::string& issuerCertificatePem) {
  KeyPtr subjectKey = ReadPrivateKey(subjectPrivateKeyPem);
  const bool selfSigned = issuerPrivateKeyPem.empty();
  KeyPtr issuerKey = selfSigned ? ReadPrivateKey(subjectPrivateKeyPem) : ReadPrivateKey(issuerPrivateKeyPem);
  CertPtr issuerCert(nullptr, &X509_free);
  if (!selfSigned) issuerCert = ReadCertificate(issuerCertificatePem);

  CertPtr cert(X509_new(), &X509_free);
  // The field counts from zero, so 2 means X.509 version 3, which extensions need.
  X509_set_version(cert.get(), 2);
  unsigned char serial[16];
  RAND_bytes(serial, sizeof serial);
  // Clears the top bit, so the number is positive and needs no extra leading byte when encoded.
  serial[0] &= 0x7f;
  BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
  BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
  BN_free(bn);
  // Validity starts an hour back, so a peer whose clock runs somewhat behind does not find the
  // certificate not yet valid.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), static_cast<long>(profile.Days) * 24 * 3600);
  X509_set_pubkey(cert.get(), subjectKey.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("Varnhold sandbox"),
                             -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(profile.CommonName.c_str()), -1, -1, 0);
  // A self-signed certificate takes the subject name just filled in as its issuer name, so this
  // has to follow the name entries.
  X509* issuer = selfSigned ? cert.get() : issuerCert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(issuer));

  AddExtension(cert.get(), issuer, NID_basic_constraints, profile.IsCa ? "critical,CA:TRUE" : "critical,CA:FALSE");
  AddExtension(cert.get(), issuer, NID_key_usage,
               profile.IsCa ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature,keyEncipherment");
  AddExtension(cert.get(), issuer, NID_subject_key_identifier, "hash");
  if (!selfSigned) AddExtension(cert.get(), issuer, NID_authority_key_identifier, "keyid:always");
  if (!profile.IsCa) {
    AddExtension(cert.get(), issuer, NID_ext_key_usage, "serverAuth");
    std::string san;
    for (const auto& dns : profile.DnsNames) san += (san.empty() ? "DNS:" : ",DNS:") + dns;
    for (const auto& ip : profile.IpAddresses) san += (san.empty() ? "IP:" : ",IP:") + ip;
    if (!san.empty()) AddExtension(cert.get(), issuer, NID_subject_alt_name, san);
  }
  if (!X509_sign(cert.get(), issuerKey.get(), EVP_sha256())) {
    throw SandboxCryptoError(OpenSslError("Cannot sign the certificate"));
  }
  BioPtr out(BIO_new(BIO_s_mem()), &BIO_free);
  PEM_write_bio_X509(out.get(), cert.get());
  return BioText(out.get());
}

// A read-only descriptor is enough for fsync and lets the same function sync a folder, which
// cannot be opened for writing.
bool SandboxCrypto::SyncToDisk(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

// Writes to a temporary beside the target and renames it over the old file, so a reader finds
// either the old content or the new. Being in the same folder keeps the rename on one file system,
// where it replaces the target in one step.
void SandboxCrypto::WriteFileAtomic(const std::filesystem::path& path, const std::string& content, bool secret) {
  namespace fs = std::filesystem;
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  fs::path temp = path;
  temp += ".tmp-" + RandomToken(6);
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) throw SandboxCryptoError("Cannot write " + temp.string() + ": " + std::strerror(errno));
    // The mode is narrowed while the file is still empty, so no secret byte is written under the
    // default one.
    if (secret) fs::permissions(temp, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.flush();
    if (!out) {
      const int error = errno;
      out.close();
      std::error_code ignored;
      fs::remove(temp, ignored);
      throw SandboxCryptoError("Cannot write " + temp.string() + ": " + std::strerror(error));
    }
  }
  // On the disk before it takes the old file's place, and the new name on the disk after, as the
  // sandbox's other files: a crash never leaves a key file that is empty or half written.
  if (!SyncToDisk(temp)) {
    const int error = errno;
    std::error_code ignored;
    fs::remove(temp, ignored);
    throw SandboxCryptoError("Cannot write " + temp.string() + " to the disk: " + std::strerror(error));
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) {
    fs::remove(temp);
    throw SandboxCryptoError("Cannot replace " + path.string() + ": " + ec.message());
  }
  // The new name is an entry in the folder, so it is the folder that is synced here. The result is
  // ignored, as the new file is already in place.
  SyncToDisk(path.has_parent_path() ? path.parent_path() : fs::path("."));
}

std::string SandboxCrypto::ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SandboxCryptoError("cannot read " + path.string() + ": " + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Matches the names WriteFileAtomic makes, such as "rsa_public.pem.tmp-" and 12 hex digits, and so
// must not run while a write to the same path is under way. A folder that cannot be opened yields
// no entries and raises no error.
void SandboxCrypto::RemoveStaleTemporaries(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const std::string prefix = path.filename().string() + ".tmp-";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.path().filename().string().rfind(prefix, 0) == 0) fs::remove(entry.path(), ec);
  }
}

std::string SandboxCrypto::ReadPrivateKeyFile(const std::filesystem::path& path) {
  std::string pem = ReadFile(path);
  try {
    // The pair is thrown away; the call is made for the exception it raises when the text does not
    // parse, to which the path is added below.
    FromPrivateKey(pem);
  } catch (const SandboxCryptoError& e) {
    throw SandboxCryptoError("the key file " + path.string() + " holds no usable private key: " + e.what());
  }
  return pem;
}

std::string SandboxCrypto::Sha256Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned size = 0;
  EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < size; ++i) {
    out.push_back(hex[digest[i] >> 4]);
    out.push_back(hex[digest[i] & 15]);
  }
  return out;
}

// The text is twice as long as the byte count: 6 bytes give 12 characters.
std::string SandboxCrypto::RandomToken(std::size_t bytes) {
  std::vector<unsigned char> data(bytes);
  if (RAND_bytes(data.data(), static_cast<int>(bytes)) != 1) throw SandboxCryptoError("No random bytes");
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned char b : data) {
    out.push_back(hex[b >> 4]);
    out.push_back(hex[b & 15]);
  }
  return out;
}

std::string SandboxCrypto::Base64Encode(std::span<const std::uint8_t> data) {
  return EncodeBase64(std::vector<std::uint8_t>(data.begin(), data.end()));
}

std::vector<std::uint8_t> SandboxCrypto::Base64Decode(const std::string& text) {
  auto bytes = DecodeBase64(text);
  if (!bytes) throw SandboxCryptoError("Not base64 text");
  return std::move(*bytes);
}

SandboxKeyFiles SandboxKeyFiles::Ensure(const std::filesystem::path& keysFolder, bool tls, int rsaBits) {
  namespace fs = std::filesystem;
  SandboxKeyFiles files;
  files.RsaPrivateKey = keysFolder / "rsa_private.pem";
  files.RsaPublicKey = keysFolder / "rsa_public.pem";
  files.TlsCertificate = keysFolder / "tls_cert.pem";
  files.TlsPrivateKey = keysFolder / "tls_key.pem";
  fs::create_directories(keysFolder);
  fs::permissions(keysFolder, fs::perms::owner_all, fs::perm_options::replace);
  for (const auto* file : {&files.RsaPrivateKey, &files.RsaPublicKey, &files.TlsCertificate, &files.TlsPrivateKey}) {
    SandboxCrypto::RemoveStaleTemporaries(*file);
  }
  // The private key is written first. Should the run stop there, the next call derives the public
  // file from it, whereas a lone public key would be overwritten with that of a new pair.
  if (!fs::exists(files.RsaPrivateKey)) {
    auto pair = SandboxCrypto::GenerateRsaKeyPair(rsaBits);
    SandboxCrypto::WriteFileAtomic(files.RsaPrivateKey, pair.PrivateKeyPem, true);
    SandboxCrypto::WriteFileAtomic(files.RsaPublicKey, pair.PublicKeyPem, false);
    files.Created = true;
  } else if (!fs::exists(files.RsaPublicKey)) {
    auto pair = SandboxCrypto::FromPrivateKey(SandboxCrypto::ReadPrivateKeyFile(files.RsaPrivateKey));
    SandboxCrypto::WriteFileAtomic(files.RsaPublicKey, pair.PublicKeyPem, false);
  }
  // Either file missing replaces both, since a certificate is of use only with the key it was made
  // for.
  if (tls && (!fs::exists(files.TlsCertificate) || !fs::exists(files.TlsPrivateKey))) {
    auto key = SandboxCrypto::GenerateTlsKey();
    SandboxCrypto::WriteFileAtomic(files.TlsPrivateKey, key.PrivateKeyPem, true);
    SandboxCrypto::WriteFileAtomic(files.TlsCertificate, SandboxCrypto::CreateCertificate(key.PrivateKeyPem, {}),
                                   false);
    files.Created = true;
  }
  return files;
}

RsaPrivateKey::RsaPrivateKey(const std::string& privateKeyPem) {
  KeyPtr key = ReadPrivateKey(privateKeyPem);
  // PEM text of another kind, such as the P-256 key from GenerateTlsKey, parses as well, so the
  // type needs a check of its own.
  if (!EVP_PKEY_is_a(key.get(), "RSA")) throw SandboxCryptoError("The body key is not an RSA key");
  _key = std::shared_ptr<EVP_PKEY>(key.release(), &EVP_PKEY_free);
}

std::vector<std::uint8_t> RsaPrivateKey::DecryptBlocks(std::span<const std::uint8_t> data) const {
  // The modulus size in bytes: 256 for a 2048-bit key, so 512 bytes are two blocks and 300 are
  // refused.
  const std::size_t block = static_cast<std::size_t>(EVP_PKEY_get_size(_key.get()));
  if (data.empty() || data.size() % block != 0) {
    throw SandboxCryptoError("The encrypted body is not a whole number of RSA blocks");
  }
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new(_key.get(), nullptr),
                                                                  &EVP_PKEY_CTX_free);
  if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) <= 0 ||
      EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0) {
    throw SandboxCryptoError(OpenSslError("Cannot set up decryption"));
  }
  std::vector<std::uint8_t> out;
  std::vector<std::uint8_t> plain(block);
  for (std::size_t at = 0; at < data.size(); at += block) {
    // EVP_PKEY_decrypt reads size as the room available and writes back the plain length, so it is
    // set anew for each block.
    std::size_t size = plain.size();
    if (EVP_PKEY_decrypt(ctx.get(), plain.data(), &size, data.data() + at, block) <= 0) {
      throw SandboxCryptoError(OpenSslError("Cannot decrypt an RSA block"));
    }
    // Padding makes each plain part shorter than its block; only the bytes reported are appended,
    // in block order.
    out.insert(out.end(), plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(size));
  }
  return out;
}

std::vector<std::uint8_t> RsaPrivateKey::UnwrapBody(const RSAPacket& packet) const {
  if (!packet.Key || packet.Key->empty() || !packet.EncryptedData) {
    throw SandboxCryptoError("The RSA packet lacks its key or data");
  }
  std::vector<std::uint8_t> key = *packet.Key;
  const XorCryptographer::Mask mask = XorCryptographer::TransmissionMask();
  // The key arrives masked and reversed, and the order matters: the mask comes off the bytes as
  // sent, then they are turned round, and only the result opens the data.
  XorCryptographer::EncryptDecrypt(key, mask);
  std::reverse(key.begin(), key.end());
  std::vector<std::uint8_t> data = *packet.EncryptedData;
  XorCryptographer::EncryptDecrypt(data, key);
  return DecryptBlocks(data);
}

}  // namespace varnhold
