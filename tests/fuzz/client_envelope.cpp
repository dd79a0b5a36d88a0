// Reads arbitrary bytes as a client datagram arriving at the game server: the RSA frame or a masked
// message, on a connection that has no session key yet and on one that has.

#include "net/client_envelope.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/log.h"
#include "net/rsa_utils.h"
#include "net/server_envelope.h"
#include "protocol/client/client_packet_serializer.h"
#include "protocol/client/client_packet_wire.h"
#include "shared/packets/client/account_packets.h"

namespace {

struct Fixture {
  varnhold::ClientPacketSerializer Serializer{};
  std::shared_ptr<EVP_PKEY> Key;
  std::unique_ptr<varnhold::ServerEnvelope> Keyed;

  Fixture() {
    // Made for this run only; the fuzzer never sees a deployment key.
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
    EVP_PKEY* raw = nullptr;
    EVP_PKEY_keygen_init(ctx);
    EVP_PKEY_CTX_set_rsa_keygen_bits(ctx, 4096);
    EVP_PKEY_generate(ctx, &raw);
    EVP_PKEY_CTX_free(ctx);
    Key.reset(raw, &EVP_PKEY_free);

    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, raw);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    varnhold::RSAUtils::SetPublicKeyPem(std::string(data, static_cast<std::size_t>(size)));
    BIO_free(bio);

    varnhold::XorCryptographer cipher(16);
    varnhold::ClientAuthPacket login;
    login.ClientPacketType = varnhold::ClientPacketType::ClientAuthPacket;
    login.AuthToken = "fuzz";
    Keyed = std::make_unique<varnhold::ServerEnvelope>(Key, Serializer);
    Keyed->Unwrap(varnhold::ClientEnvelope::Wrap(login, cipher, Serializer));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixture fixture;
  engine::CurrentLog().SetCapacity(16);
  const std::span<const std::uint8_t> input(data, size);

  varnhold::ServerEnvelope fresh(fixture.Key, fixture.Serializer);
  const auto opened = fresh.Unwrap(input);
  if (opened.Message && !opened.RSAWrapped) std::abort();  // nothing opens a masked message without a key
  fixture.Keyed->Unwrap(input);
  return 0;
}
