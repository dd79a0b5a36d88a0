#pragma once

#include <optional>
#include <string>

#include "shared/account/sign_in_records.h"

namespace varnhold {

// The sandbox's stand-in for the Google and Apple identity services: it issues identity tokens that
// name a provider identity and its e-mail, signed with a key derived from the sandbox's private key, and
// checks them. A token it did not sign, or signed for another provider, is refused. The scripted
// sign-in services of the client hand out its tokens. Thread-safe.
class TestIdentityProvider {
 public:
  struct Identity {
    varnhold::AuthType AuthType = varnhold::AuthType::Google;
    std::string Subject;
    std::string Email;
  };

  explicit TestIdentityProvider(const std::string& sandboxPrivateKeyPem);

  // The identity token as the provider's platform service hands it out.
  std::string Issue(varnhold::AuthType authType, const std::string& subject, const std::string& email) const;
  // The identity of a token as the client sends it (Apple tokens as Base64 text of the token bytes);
  // none for a forged, damaged or foreign token.
  std::optional<Identity> Verify(varnhold::AuthType authType, const std::string& token) const;

  static constexpr std::size_t kMaxTokenLength = 4096;

 private:
  std::string Sign(const std::string& payload) const;
  std::string _key;
};

}  // namespace varnhold
