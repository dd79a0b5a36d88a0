#pragma once

// Key pairs made inside the test process; no key is ever committed.

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>
#include <string>

namespace varnhold::testing_keys {

inline std::shared_ptr<EVP_PKEY> GenerateRsa(int bits) {
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(
      EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr), &EVP_PKEY_CTX_free);
  EVP_PKEY* key = nullptr;
  if (!ctx || EVP_PKEY_keygen_init(ctx.get()) <= 0) return nullptr;
  if (EVP_PKEY_CTX_set_rsa_keygen_bits(ctx.get(), bits) <= 0) return nullptr;
  if (EVP_PKEY_generate(ctx.get(), &key) <= 0) return nullptr;
  return std::shared_ptr<EVP_PKEY>(key, &EVP_PKEY_free);
}

inline std::string Pem(const std::shared_ptr<EVP_PKEY>& key, bool privateHalf) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
  if (privateHalf) {
    PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  } else {
    PEM_write_bio_PUBKEY(bio.get(), key.get());
  }
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(size));
}

// The game server's pair, as the deployment would have it: a 4096-bit modulus.
inline const std::shared_ptr<EVP_PKEY>& ServerKeyPair() {
  static const std::shared_ptr<EVP_PKEY> key = GenerateRsa(4096);
  return key;
}

}  // namespace varnhold::testing_keys
