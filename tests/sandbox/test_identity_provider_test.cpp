/*
 * Feeds tokens from Issue back into Verify and checks that the identity survives, but only under
 * the sign-in type and encoding the token was made for. Apple tokens pass through AsApple first,
 * Google tokens go in as issued. The refused cases then each break one condition.
 */
#include "sandbox/test_identity_provider.h"

#include <gtest/gtest.h>

#include <string>

#include "sandbox/sandbox_crypto.h"
#include "shared/text/base64.h"
#include "support/sandbox_harness.h"

namespace varnhold {
namespace {

std::string AsApple(const std::string& token) { return EncodeBase64({token.begin(), token.end()}); }

TEST(TestIdentityProvider, VerifiesItsOwnTokensAndRefusesEveryOther) {
  const TestIdentityProvider provider(vhtest::TestKeys::Shared().Rsa.PrivateKeyPem);
  // A freshly generated key pair makes tokens of the right form that the first provider's key did
  // not sign.
  const TestIdentityProvider stranger(SandboxCrypto::GenerateRsaKeyPair(1024).PrivateKeyPem);
  const std::string google = provider.Issue(AuthType::Google, "player-1", "p1@example.com");
  auto identity = provider.Verify(AuthType::Google, google);
  ASSERT_TRUE(identity);
  EXPECT_EQ(identity->Subject, "player-1");
  EXPECT_EQ(identity->Email, "p1@example.com");
  auto apple = provider.Verify(AuthType::Apple, AsApple(provider.Issue(AuthType::Apple, "apple-1", "")));
  ASSERT_TRUE(apple);
  EXPECT_EQ(apple->Subject, "apple-1");

  std::string tampered = google;
  // Choosing between two letters guarantees a real change, even if the middle character already
  // was an 'A'.
  tampered[tampered.size() / 2] = tampered[tampered.size() / 2] == 'A' ? 'B' : 'A';
  // The overlong token appends kMaxTokenLength characters to a valid one, so it exceeds the limit
  // whatever its value.
  struct Case {
    const char* Name;
    AuthType Type;
    std::string Token;
  } refused[] = {
      {"another key's token", AuthType::Google, stranger.Issue(AuthType::Google, "player-1", "")},
      {"a tampered token", AuthType::Google, tampered},
      {"a token of the other provider", AuthType::Apple, AsApple(google)},
      {"an Apple token not in Base64", AuthType::Apple, provider.Issue(AuthType::Apple, "apple-1", "")},
      {"a bare identity", AuthType::Google, "player-1"},
      {"empty", AuthType::Google, ""},
      {"too long", AuthType::Google, google + std::string(TestIdentityProvider::kMaxTokenLength, 'x')},
      {"a device", AuthType::Device, provider.Issue(AuthType::Device, "d", "")},
  };
  for (const Case& c : refused) EXPECT_FALSE(provider.Verify(c.Type, c.Token)) << c.Name;
}

}  // namespace
}  // namespace varnhold
