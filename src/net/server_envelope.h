#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "shared/packets/client_packet.h"
#include "shared/packets/server_packet.h"

typedef struct evp_pkey_st EVP_PKEY;

namespace varnhold {

class ClientPacketSerializer;
class ServerPacketSerializer;

// The game server's side of the client envelopes, one object per connection. The first RSA frame names
// the session key (in its transmission form beside the ciphertext); from then on plain datagrams are
// unmasked with it. Every datagram is outside input: whatever does not open cleanly is logged and
// dropped, and no key material is ever logged.
class ServerEnvelope {
 public:
  // The server's RSA private key from PEM. Throws RsaException when it is unreadable or not RSA.
  static std::shared_ptr<EVP_PKEY> LoadPrivateKey(const std::string& pem);

  // Each dropped datagram's reason goes to onDrop; to the process log when it is empty.
  ServerEnvelope(std::shared_ptr<EVP_PKEY> privateKey, const ClientPacketSerializer& serializer,
                 std::function<void(const std::string&)> onDrop = {});
  ~ServerEnvelope();
  ServerEnvelope(const ServerEnvelope&) = delete;
  ServerEnvelope& operator=(const ServerEnvelope&) = delete;

  struct Opened {
    std::shared_ptr<ClientPacket> Message;
    bool RSAWrapped = false;
  };

  // The client message a datagram carries, or an empty Message when it is malformed. A credential message
  // is accepted only inside the RSA frame; a plain datagram before any RSA frame cannot be unmasked.
  Opened Unwrap(std::span<const std::uint8_t> datagram);

  bool HasSessionKey() const { return !_sessionKey.empty(); }
  // Whether the datagram is an RSA frame (the private-key work) rather than a masked message.
  static bool IsRSAFrame(std::span<const std::uint8_t> datagram);

  // An RSA frame taken apart up to its private-key work: the session key it names and its blocks, both
  // unmasked. Cleansed when it goes.
  class RSAFrame {
   public:
    RSAFrame() = default;
    RSAFrame(RSAFrame&&) = default;
    RSAFrame& operator=(RSAFrame&&) = default;
    ~RSAFrame();

   private:
    friend class ServerEnvelope;
    std::vector<std::uint8_t> _key;
    std::vector<std::uint8_t> _blocks;
  };
  // Opening an RSA frame in two halves, so that the private-key work can be done elsewhere: the first is
  // cheap and gives nothing (the drop reported) for a frame that is malformed or names another session
  // key, so only a whole frame costs the second. Nothing else may use the envelope between the two.
  std::optional<RSAFrame> ReadRSAFrame(std::span<const std::uint8_t> datagram);
  Opened OpenRSAFrame(RSAFrame frame);

  // Server messages travel as their root form, unmasked.
  static std::vector<std::uint8_t> Wrap(const ServerPacket& message,
                                        const ServerPacketSerializer& serializer);

 private:
  Opened UnwrapRSA(std::span<const std::uint8_t> datagram);
  Opened UnwrapPlain(std::span<const std::uint8_t> datagram);
  // The blocks, whole and within the most a credential message takes (checked by ReadRSAFrame).
  bool Decrypt(std::span<const std::uint8_t> blocks, std::vector<std::uint8_t>& plain) const;
  void Drop(const std::string& why) const;
  std::shared_ptr<ClientPacket> ReadRoot(std::span<const std::uint8_t> data, const char* what) const;

  std::shared_ptr<EVP_PKEY> _privateKey;
  const ClientPacketSerializer& _serializer;
  std::function<void(const std::string&)> _onDrop;
  std::vector<std::uint8_t> _sessionKey;
  // Reused for every masked datagram of the connection.
  std::vector<std::uint8_t> _scratch;
};

}  // namespace varnhold
