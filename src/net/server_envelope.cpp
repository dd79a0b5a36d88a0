/*
 * Opens the datagrams of one client connection and turns them into messages. Unwrap looks for the
 * RSA header: a frame with it is checked by ReadRSAFrame and decrypted by OpenRSAFrame, and
 * anything else is unmasked with the session key by UnwrapPlain. The first RSA frame that opens
 * supplies that key, so masked messages are refused until then, and later RSA frames must name the
 * same key. Credential messages are accepted only from an RSA frame. Refusals are reported through
 * Drop and give an empty result, not an exception.
 */
#include "net/server_envelope.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#include "net/client_envelope.h"
#include "net/rsa_utils.h"
#include "protocol/client/client_packet_serializer.h"
#include "protocol/server/server_packet_serializer.h"
#include "protocol/wire/proto_reader.h"
#include "shared/account/xor_cryptographer.h"
#include "shared/packets/client/account_packets.h"
#include "shared/util/logger.h"

namespace varnhold {
namespace {

// A session key longer than this is no key a client makes.
constexpr std::size_t kMaxSessionKey = 64;
// Every block costs a private-key operation, and anyone may send a frame: the largest credential message
// (a bind with two provider tokens) fits in a few blocks, so more than this is no client's.
constexpr std::size_t kMaxRsaBlocks = 16;
// The frame around that many blocks of the largest key in use, with room for the wrapper's fields.
constexpr std::size_t kMaxRsaFrame = kMaxRsaBlocks * 1024 + 256;

// The field numbers at the top of a body (the first few), for a line about what arrived.
std::string FieldsOf(std::span<const std::uint8_t> data) {
  // Keeps the line short: a body with the fields 1 to 6 is described as "fields 1, 2, 3, 4".
  constexpr int kNamed = 4;
  std::string fields;
  int named = 0;
  try {
    ProtoReader reader(data);
    while (named < kNamed && reader.ReadFieldHeader()) {
      fields += (named++ ? ", " : "") + std::to_string(reader.FieldNumber());
      reader.SkipField();
    }
  } catch (const std::exception&) {
    // What was read before the fault is still named.
  }
  if (named == 0) return "no field";
  return (named == 1 ? "field " : "fields ") + fields;
}

bool StartsWithHeader(std::span<const std::uint8_t> datagram) {
  // The size is compared first so that memcmp does not read past a short datagram.
  return datagram.size() >= RSAUtils::Header.size() &&
         std::memcmp(datagram.data(), RSAUtils::Header.data(), RSAUtils::Header.size()) == 0;
}

// The reader makes objects of the exact classes, so the class's own id tells the credential messages and
// the wrapper itself apart without a cast.
bool MustBeWrapped(const ClientPacket& message) {
  switch (message.ClassPacketType()) {
    case ClientPacketType::ClientAuthPacket:
    case ClientPacketType::ClientBindAccountPacket:
    case ClientPacketType::ClientNewAccountAuthPacket:
    // The wrapper is listed as well, so an RSA packet that arrives merely masked is refused like
    // the credentials it would carry.
    case ClientPacketType::ClientRSAPacket:
      return true;
    default:
      return message.ClassPacketType() == ClientPacketType::NotSet && IsRSAEncrypted(message);
  }
}

}  // namespace

std::shared_ptr<EVP_PKEY> ServerEnvelope::LoadPrivateKey(const std::string& pem) {
  if (pem.empty() || pem.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    throw RsaException("No usable RSA private key is configured");
  }
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())),
                                                &BIO_free);
  EVP_PKEY* raw = bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr;
  if (raw == nullptr) throw RsaException("Cannot read the RSA private key");
  // Owned from here on, so the key is freed when the type check below throws.
  std::shared_ptr<EVP_PKEY> key(raw, &EVP_PKEY_free);
  if (!EVP_PKEY_is_a(key.get(), "RSA")) throw RsaException("The configured private key is not an RSA key");
  return key;
}

// A null private key is accepted here; ReadRSAFrame then drops the frames that reach its key
// check. Without onDrop the reasons go to the log.
ServerEnvelope::ServerEnvelope(std::shared_ptr<EVP_PKEY> privateKey, const ClientPacketSerializer& serializer,
                               std::function<void(const std::string&)> onDrop)
    : _privateKey(std::move(privateKey)), _serializer(serializer), _onDrop(std::move(onDrop)) {}

void ServerEnvelope::Drop(const std::string& why) const {
  if (_onDrop) {
    _onDrop(why);
  } else {
    Logger::Instance().LogError("Dropped a client datagram: " + why, false);
  }
}

std::shared_ptr<ClientPacket> ServerEnvelope::ReadRoot(std::span<const std::uint8_t> data,
                                                       const char* what) const {
  std::shared_ptr<ClientPacket> message;
  // The bytes come from the network, so a decoding error is an expected outcome: it becomes a drop
  // and a null result and does not leave this method.
  try {
    message = _serializer.Deserialize(data);
  } catch (const std::exception& e) {
    Drop(std::string(what) + " does not decode: " + e.what());
    return nullptr;
  }
  // A body of no message this server knows reads as the plain root: named by what arrived.
  if (message && message->ClassPacketType() == ClientPacketType::NotSet) {
    Drop(std::string(what) + " holds no known message (" + FieldsOf(data) + ")");
    return nullptr;
  }
  return message;
}

ServerEnvelope::~ServerEnvelope() {
  // OPENSSL_cleanse is used because a plain memset on memory about to be freed may be optimized
  // away.
  if (!_sessionKey.empty()) OPENSSL_cleanse(_sessionKey.data(), _sessionKey.size());
}

bool ServerEnvelope::IsRSAFrame(std::span<const std::uint8_t> datagram) { return StartsWithHeader(datagram); }

ServerEnvelope::Opened ServerEnvelope::Unwrap(std::span<const std::uint8_t> datagram) {
  // The header alone decides, whether or not a session key is known, so a credential message can
  // also arrive in the middle of a connection.
  return StartsWithHeader(datagram) ? UnwrapRSA(datagram) : UnwrapPlain(datagram);
}

// Covers a frame that is given up between reading and opening; its key would otherwise stay in
// freed memory.
ServerEnvelope::RSAFrame::~RSAFrame() {
  if (!_key.empty()) OPENSSL_cleanse(_key.data(), _key.size());
}

ServerEnvelope::Opened ServerEnvelope::UnwrapRSA(std::span<const std::uint8_t> datagram) {
  std::optional<RSAFrame> frame = ReadRSAFrame(datagram);
  if (!frame) return {};
  return OpenRSAFrame(std::move(*frame));
}

// Does the checks that need no private-key operation, ordered so that size and length are settled
// before anything is decoded. It compares against the session key but does not set it; the result
// holds the plain key and the unmasked, still encrypted blocks.
std::optional<ServerEnvelope::RSAFrame> ServerEnvelope::ReadRSAFrame(std::span<const std::uint8_t> datagram) {
  const std::size_t headerSize = RSAUtils::Header.size();
  if (datagram.size() < headerSize + 4) {
    Drop("the RSA frame has no length");
    return std::nullopt;
  }
  // Little-endian: the bytes 2C 01 00 00 give 44 + 256 = 300. The casts come before the shifts
  // because a byte promotes to a signed int, which a shift by 24 could overflow.
  const std::uint32_t length = static_cast<std::uint32_t>(datagram[headerSize]) |
                               static_cast<std::uint32_t>(datagram[headerSize + 1]) << 8 |
                               static_cast<std::uint32_t>(datagram[headerSize + 2]) << 16 |
                               static_cast<std::uint32_t>(datagram[headerSize + 3]) << 24;
  const std::span<const std::uint8_t> body = datagram.subspan(headerSize + 4);
  // The limit is 16 * 1024 + 256 = 16640 bytes, tested before the decoder sees the body.
  if (body.size() > kMaxRsaFrame) {
    Drop("the RSA frame is larger than any credential message");
    return std::nullopt;
  }
  // Must match exactly: a truncated frame and one with trailing bytes are both refused.
  if (length != body.size()) {
    Drop("the RSA frame's length does not match its size");
    return std::nullopt;
  }
  const auto root = ReadRoot(body, "the RSA frame");
  if (!root) return std::nullopt;
  const auto wrapper = std::dynamic_pointer_cast<ClientRSAPacket>(root);
  if (!wrapper) {
    Drop("the RSA frame holds no RSA packet");
    return std::nullopt;
  }
  if (!wrapper->Key || wrapper->Key->empty() || wrapper->Key->size() > kMaxSessionKey ||
      !wrapper->EncryptedData || wrapper->EncryptedData->empty()) {
    Drop("the RSA packet lacks its key or data");
    return std::nullopt;
  }

  RSAFrame frame;
  // The transmission form is the key reversed, then masked.
  frame._key = *wrapper->Key;
  // The steps are undone in the opposite order. A key 01 02 03 is sent as 03 02 01 under the mask,
  // so unmasking restores 03 02 01 and reversing gives 01 02 03.
  XorCryptographer::EncryptDecrypt(frame._key, XorCryptographer::TransmissionMask());
  std::reverse(frame._key.begin(), frame._key.end());
  // No key is known before the first opened frame, so nothing is compared then. Later the sizes
  // must agree first, because CRYPTO_memcmp reads the same number of bytes from both; its time
  // does not depend on where they differ.
  if (!_sessionKey.empty() &&
      (frame._key.size() != _sessionKey.size() ||
       CRYPTO_memcmp(frame._key.data(), _sessionKey.data(), _sessionKey.size()) != 0)) {
    Drop("the RSA packet names another session key than the connection's");
    return std::nullopt;
  }
  if (!_privateKey) {
    Drop("the server has no private key");
    return std::nullopt;
  }
  const std::size_t blockSize = static_cast<std::size_t>(EVP_PKEY_get_size(_privateKey.get()));
  const std::size_t size = wrapper->EncryptedData->size();
  // With 512-byte blocks, 1024 bytes are two blocks and 1000 bytes are refused. Decrypt steps by
  // whole blocks and relies on this check to stay within the data.
  if (blockSize == 0 || size % blockSize != 0) {
    Drop("the RSA data is not a whole number of blocks");
    return std::nullopt;
  }
  if (size / blockSize > kMaxRsaBlocks) {
    Drop("the RSA data has more blocks than any credential message");
    return std::nullopt;
  }
  frame._blocks = std::move(*wrapper->EncryptedData);
  // Removes the mask as one run over all the blocks, matching RSAUtils::Encrypt, which masks them
  // after joining. Doing it block by block would restart the key at each block.
  XorCryptographer::EncryptDecrypt(frame._blocks, frame._key);
  return frame;
}

// Expects a frame from ReadRSAFrame, which has established that the private key exists and the
// blocks are whole. This is the expensive half, with one private-key operation for each block.
ServerEnvelope::Opened ServerEnvelope::OpenRSAFrame(RSAFrame frame) {
  std::vector<std::uint8_t> plain;
  if (!Decrypt(frame._blocks, plain)) return {};
  auto inner = ReadRoot(plain, "the RSA-wrapped message");
  // Wiped before the result is looked at, so the decrypted credentials do not stay in this buffer
  // on any of the returns below.
  OPENSSL_cleanse(plain.data(), plain.size());
  if (!inner) return {};
  if (std::dynamic_pointer_cast<ClientRSAPacket>(inner)) {
    Drop("an RSA packet inside an RSA packet");
    return {};
  }
  // Adopted only now that the message has decrypted and decoded; a frame that fails earlier leaves
  // the connection without a key.
  if (_sessionKey.empty()) _sessionKey = std::move(frame._key);
  return {std::move(inner), true};
}

// Appends the decrypted pieces to plain in block order. On false the caller must not use plain,
// which may hold wiped bytes of earlier pieces.
bool ServerEnvelope::Decrypt(std::span<const std::uint8_t> blocks, std::vector<std::uint8_t>& plain) const {
  const std::size_t blockSize = static_cast<std::size_t>(EVP_PKEY_get_size(_privateKey.get()));
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(
      EVP_PKEY_CTX_new(_privateKey.get(), nullptr), &EVP_PKEY_CTX_free);
  if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) <= 0 ||
      EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0) {
    Drop("RSA decryption cannot be set up");
    return false;
  }
  std::vector<std::uint8_t> piece(blockSize);
  for (std::size_t at = 0; at < blocks.size(); at += blockSize) {
    // The call takes the buffer's capacity here and replaces it with the piece's length, so it is
    // reset for each block.
    std::size_t length = piece.size();
    if (EVP_PKEY_decrypt(ctx.get(), piece.data(), &length, blocks.data() + at, blockSize) <= 0) {
      Drop("an RSA block does not decrypt");
      OPENSSL_cleanse(plain.data(), plain.size());
      return false;
    }
    // Every piece but the last is whole.
    const bool last = at + blockSize == blocks.size();
    // This is how RSAUtils::Encrypt cuts its input: 1000 bytes arrive as 384, 384 and 232. A short
    // piece in the middle or an empty one cannot come from it.
    if (length == 0 || length > RSAUtils::PieceSize || (!last && length != RSAUtils::PieceSize)) {
      Drop("an RSA block holds a piece of the wrong size");
      OPENSSL_cleanse(plain.data(), plain.size());
      return false;
    }
    plain.insert(plain.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(length));
  }
  OPENSSL_cleanse(piece.data(), piece.size());
  return true;
}

ServerEnvelope::Opened ServerEnvelope::UnwrapPlain(std::span<const std::uint8_t> datagram) {
  if (_sessionKey.empty()) {
    Drop("a masked message before the session key is known");
    return {};
  }
  // Unmasking works in place and the datagram is read-only, so it runs on a copy. The member
  // buffer keeps its capacity between messages, which also means that two threads must not unwrap
  // on one envelope at once.
  _scratch.assign(datagram.begin(), datagram.end());
  XorCryptographer::EncryptDecrypt(_scratch, _sessionKey);
  auto message = ReadRoot(_scratch, "the masked message");
  if (!message) return {};
  // Can be tested only after decoding, since the kind of message is hidden until the mask is
  // removed.
  if (MustBeWrapped(*message)) {
    Drop("a credential message outside the RSA frame");
    return {};
  }
  return {std::move(message), false};
}

// The serialized root goes out as it is: no header, length or mask is added here, and the session
// key plays no part.
std::vector<std::uint8_t> ServerEnvelope::Wrap(const ServerPacket& message,
                                               const ServerPacketSerializer& serializer) {
  return serializer.Serialize(message);
}

}  // namespace varnhold
