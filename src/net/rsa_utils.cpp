/*
 * Encrypts credential-carrying messages and bodies with the configured RSA public key and packs
 * the result for UDP-style datagrams or HTTP. The key text is stored by SetPublicKeyPem and parsed
 * by GetRSA on first use; both work on one locked state. Encrypt cuts the input into pieces,
 * encrypts each and masks the joined blocks. BuildRSADatagram and WrapBody both build on it and
 * add the session key, without which the receiver could not undo the mask.
 */
#include "net/rsa_utils.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <limits>
#include <mutex>

#include "protocol/client/client_packet_serializer.h"
#include "shared/packets/client/account_packets.h"

namespace varnhold {
namespace {

// PKCS#1 v1.5 padding takes 11 bytes of every block.
constexpr std::size_t kPaddingOverhead = 11;

// Pem and Source are the setting; Key is derived from them on demand and is null until then. Lock
// guards all three, so they change together.
struct KeyState {
  std::mutex Lock;
  std::string Pem;
  std::string Source;
  std::shared_ptr<EVP_PKEY> Key;
};

KeyState& State() {
  static KeyState state;
  return state;
}

std::string OpenSslError() {
  // Takes the oldest entry of this thread's OpenSSL error queue and clears the rest, so that a
  // later failure does not report a leftover of this one.
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return "unknown error";
  char text[256];
  ERR_error_string_n(code, text, sizeof(text));
  return text;
}

// The key's origin for the messages: "the account-body key from <source>".
std::string KeyName(const std::string& source) {
  return source.empty() ? std::string("the account-body key") : "the account-body key from " + source;
}

std::shared_ptr<EVP_PKEY> ReadPublicKey(const std::string& pem, const std::string& source) {
  if (pem.empty()) throw RsaException("No RSA public key is configured");
  if (pem.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    throw RsaException("The RSA public key text is too long");
  }
  // The BIO reads the text in place without copying it, so pem must outlive it. Its length is an
  // int, hence the size check above.
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())),
                                                &BIO_free);
  if (!bio) throw RsaException("Cannot read " + KeyName(source) + ": " + OpenSslError());
  EVP_PKEY* raw = PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr);
  if (raw == nullptr) {
    throw RsaException("Cannot read " + KeyName(source) + ": not a PEM public key (" + OpenSslError() + ")");
  }
  std::shared_ptr<EVP_PKEY> key(raw, &EVP_PKEY_free);
  if (!EVP_PKEY_is_a(key.get(), "RSA")) throw RsaException(KeyName(source) + " is not an RSA key");
  const auto bytes = static_cast<std::size_t>(EVP_PKEY_get_size(key.get()));
  // The smallest size that passes is 384 + 11 = 395 bytes, or 3160 bits: a 4096-bit key has 512
  // bytes and is accepted, a 3072-bit key has 384 and is refused.
  if (bytes < RSAUtils::PieceSize + kPaddingOverhead) {
    throw RsaException(KeyName(source) + " is a " + std::to_string(EVP_PKEY_get_bits(key.get())) +
                       "-bit RSA key; account bodies go in pieces of " + std::to_string(RSAUtils::PieceSize) +
                       " bytes, which need a key of at least " +
                       std::to_string((RSAUtils::PieceSize + kPaddingOverhead) * 8) + " bits");
  }
  return key;
}

}  // namespace

// Only stores the text; a bad key shows up as an exception from the next GetRSA. Dropping the
// parsed key forces that new read, while an encryption already running keeps its own share of the
// old one.
void RSAUtils::SetPublicKeyPem(std::string pem, std::string source) {
  KeyState& state = State();
  std::lock_guard lock(state.Lock);
  state.Pem = std::move(pem);
  state.Source = std::move(source);
  state.Key.reset();
}

std::string RSAUtils::PublicKeySource() {
  KeyState& state = State();
  std::lock_guard lock(state.Lock);
  return state.Source;
}

std::string RSAUtils::PublicKeyPem() {
  KeyState& state = State();
  std::lock_guard lock(state.Lock);
  return state.Pem;
}

std::shared_ptr<EVP_PKEY> RSAUtils::GetRSA() {
  KeyState& state = State();
  std::lock_guard lock(state.Lock);
  // A failed read throws before the assignment, so Key stays null and the next call tries again.
  if (!state.Key) state.Key = ReadPublicKey(state.Pem, state.Source);
  return state.Key;
}

std::vector<std::uint8_t> RSAUtils::Encrypt(std::span<const std::uint8_t> data,
                                            ICryptographer* cryptographer) {
  std::vector<std::uint8_t> out;
  // Returns before the key is looked up, so empty data succeeds even when no key is configured.
  if (data.empty()) return out;
  const std::shared_ptr<EVP_PKEY> key = GetRSA();
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new(key.get(), nullptr),
                                                                  &EVP_PKEY_CTX_free);
  if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) <= 0 ||
      EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0) {
    throw RsaException("Cannot set up RSA encryption: " + OpenSslError());
  }
  const std::size_t blockSize = static_cast<std::size_t>(EVP_PKEY_get_size(key.get()));
  // Rounds up: 1000 bytes give (1000 + 383) / 384 = 3 pieces of 384, 384 and 232 bytes, which
  // become 1536 bytes with a 512-byte block.
  const std::size_t pieces = (data.size() + PieceSize - 1) / PieceSize;
  out.resize(pieces * blockSize);
  std::size_t written = 0;
  for (std::size_t offset = 0; offset < data.size(); offset += PieceSize) {
    const std::size_t length = std::min(PieceSize, data.size() - offset);
    // Holds the room left before the call and the bytes written after it, so it is set anew for
    // each piece.
    std::size_t outLength = out.size() - written;
    if (EVP_PKEY_encrypt(ctx.get(), out.data() + written, &outLength, data.data() + offset, length) <= 0) {
      throw RsaException("RSA encryption failed: " + OpenSslError());
    }
    written += outLength;
  }
  out.resize(written);
  if (cryptographer != nullptr) cryptographer->EncryptDecrypt(out);
  return out;
}

void RSAUtils::AddRSAHeader(std::vector<std::uint8_t>& stream) {
  stream.insert(stream.end(), Header.begin(), Header.end());
}

std::vector<std::uint8_t> RSAUtils::BuildRSADatagram(const ClientPacket& message,
                                                     XorCryptographer& cryptographer,
                                                     const ClientPacketSerializer& serializer) {
  const std::vector<std::uint8_t> inner = serializer.Serialize(message);
  ClientRSAPacket wrapper;
  wrapper.ClientPacketType = ClientPacketType::ClientRSAPacket;
  wrapper.EncryptedData = Encrypt(inner, &cryptographer);
  wrapper.Key = cryptographer.Key();
  WireBuffer framed;
  serializer.SerializeWithLengthPrefix(framed, wrapper);
  std::vector<std::uint8_t> datagram;
  datagram.reserve(Header.size() + framed.Size());
  // The header goes first and unmasked because ServerEnvelope compares the raw first bytes with it
  // and reads the length directly behind.
  AddRSAHeader(datagram);
  const auto view = framed.View();
  datagram.insert(datagram.end(), view.begin(), view.end());
  return datagram;
}

RSAPacket RSAUtils::WrapBody(std::span<const std::uint8_t> body, XorCryptographer& cryptographer) {
  RSAPacket packet;
  packet.EncryptedData = Encrypt(body, &cryptographer);
  packet.Key = cryptographer.Key();
  return packet;
}

}  // namespace varnhold
