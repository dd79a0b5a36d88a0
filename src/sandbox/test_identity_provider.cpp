/*
 * Issues and checks signed identity tokens for testing sign-in. A token is a prefix, a Base64 JSON
 * payload and a Base64 HMAC-SHA256 of that payload text, joined by dots. Issue and Verify share
 * Sign and the key derived in the constructor, so a token verifies in any provider built from the
 * same PEM text.
 */
#include "sandbox/test_identity_provider.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <nlohmann/json.hpp>

#include "sandbox/sandbox_crypto.h"
#include "shared/text/base64.h"

namespace varnhold {
namespace {

constexpr const char* kPrefix = "vhid";

std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

TestIdentityProvider::TestIdentityProvider(const std::string& sandboxPrivateKeyPem)
    : _key(SandboxCrypto::Sha256Hex("varnhold-test-identity:" + sandboxPrivateKeyPem)) {}

std::string TestIdentityProvider::Sign(const std::string& payload) const {
  unsigned char mac[EVP_MAX_MD_SIZE];
  std::size_t size = 0;
  // EVP_Q_mac returns null on failure. The key is the hex text itself, not the bytes it stands
  // for.
  if (!EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA256", nullptr, _key.data(), _key.size(),
                 reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), mac, sizeof mac,
                 &size)) {
    throw SandboxCryptoError("Cannot sign an identity token");
  }
  return EncodeBase64(std::vector<std::uint8_t>(mac, mac + size));
}

std::string TestIdentityProvider::Issue(AuthType authType, const std::string& subject,
                                        const std::string& email) const {
  // dump() throws when the subject or email is not valid UTF-8.
  const nlohmann::json claims = {{"typ", static_cast<int>(authType)}, {"sub", subject}, {"email", email}};
  const std::string payload = EncodeBase64(Bytes(claims.dump()));
  return std::string(kPrefix) + "." + payload + "." + Sign(payload);
}

std::optional<TestIdentityProvider::Identity> TestIdentityProvider::Verify(AuthType authType,
                                                                           const std::string& token) const {
  if (authType != AuthType::Google && authType != AuthType::Apple) return std::nullopt;
  if (token.empty() || token.size() > kMaxTokenLength) return std::nullopt;
  std::string text = token;
  // An Apple token arrives with one more Base64 layer around the whole text, which Issue does not
  // add. The length limit above applies to the wrapped form.
  if (authType == AuthType::Apple) {
    auto raw = DecodeBase64(token);
    if (!raw) return std::nullopt;
    text = Text(*raw);
  }
  const auto first = text.find('.');
  // With the four-character prefix, first is 4 and the payload starts at 5. Everything after the
  // second dot counts as signature.
  const auto second = first == std::string::npos ? first : text.find('.', first + 1);
  if (second == std::string::npos || text.substr(0, first) != kPrefix) return std::nullopt;
  const std::string payload = text.substr(first + 1, second - first - 1);
  const std::string signature = text.substr(second + 1);
  const std::string expected = Sign(payload);
  // Lengths are compared first because CRYPTO_memcmp reads the same number of bytes from both
  // sides; its running time does not depend on where they differ.
  if (signature.size() != expected.size() ||
      CRYPTO_memcmp(signature.data(), expected.data(), expected.size()) != 0) {
    return std::nullopt;
  }
  auto json = DecodeBase64(payload);
  if (!json) return std::nullopt;
  // Parsing without exceptions yields a discarded value for bad JSON, which the is_object test
  // turns away.
  const auto claims = nlohmann::json::parse(Text(*json), nullptr, false);
  if (!claims.is_object()) return std::nullopt;
  const auto typ = claims.find("typ");
  const auto sub = claims.find("sub");
  const auto email = claims.find("email");
  // The signed type must equal the requested one, so a Google token is not accepted as an Apple
  // one.
  if (typ == claims.end() || !typ->is_number_integer() || typ->get<int>() != static_cast<int>(authType)) {
    return std::nullopt;
  }
  if (sub == claims.end() || !sub->is_string() || sub->get<std::string>().empty()) return std::nullopt;
  Identity identity;
  identity.AuthType = authType;
  identity.Subject = sub->get<std::string>();
  // A missing or non-text email does not fail the check; Email just keeps its initial value.
  if (email != claims.end() && email->is_string()) identity.Email = email->get<std::string>();
  return identity;
}

}  // namespace varnhold
