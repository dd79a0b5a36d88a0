// The Apple client over the scripted platform service: quick and full logins, the stored entries and
// credential states, and the revocation notice.
#include "net/auth/apple_auth_client.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "net/auth/scripted_sign_in.h"
#include "shared/text/base64.h"
#include "support/sandbox_harness.h"

namespace varnhold {
namespace {

// The user id is kept in the preferences and the token in protected storage, so each key belongs
// to a store of its own.
constexpr const char* kUserKey = AppleAuthClient::AppleUserIdKey;
constexpr const char* kTokenKey = AppleAuthClient::AppleUserTokenKey;

// The form in which a token from a new login reaches the caller: the raw bytes as Base64.
std::string Encoded(const std::string& token) { return EncodeBase64({token.begin(), token.end()}); }

// A credential of the Apple ID kind. The token is held as bytes, hence the copy from the string.
AppleCredential Credential(const std::string& user, const std::string& token) {
  AppleIdCredential id;
  id.User = user;
  id.IdentityToken.assign(token.begin(), token.end());
  return AppleCredential{id};
}

class AppleAuthClientTest : public ::testing::Test {
 public:
  // Installs the scripted service for the whole process. Any client built afterwards finds it, and
  // TearDown has to take it out again.
  void SetUp() override {
    host = &e.CreateObject("host").AddComponent<vhtest::RecordingNetworkHost>();
    service = std::make_shared<ScriptedAppleSignIn>();
    service->IssueToken = [](const ScriptedProviderAccount& a) { return "token-of-" + a.Identity; };
    AppleSignInPlatform::Install(service);
  }
  void TearDown() override { AppleSignInPlatform::Install(nullptr); }

  // Writes both entries directly, without a login. The token is stored exactly as given, so a
  // client that returns it from storage hands back the same text, with no Base64 step.
  void Store(const std::string& user, const std::string& token) {
    e.prefs().SetString(kUserKey, user);
    std::string error;
    ASSERT_TRUE(e.platform().protectedStorage.Set(kTokenKey, token, error)) << error;
  }
  // True if even one of the two entries is left, so a false result proves that both are gone.
  bool Stored() const {
    auto& self = const_cast<AppleAuthClientTest&>(*this);
    return self.e.prefs().HasKey(kUserKey) || self.e.platform().protectedStorage.Has(kTokenKey);
  }

  // Pumps the platform until the request has been answered.
  std::vector<std::string> Run(AppleAuthClient& client, bool showAccountPopup, bool silent) {
    std::vector<std::string> tokens;
    client.GetIdToken([&](std::string token) { tokens.push_back(std::move(token)); }, showAccountPopup,
                      silent);
    // Stops at the first answer or after ten updates, so a request that is never answered fails
    // the test instead of hanging it. An empty list means no answer, while a list with one empty
    // string means an answer without a token.
    for (int i = 0; i < 10 && tokens.empty(); ++i) client.Update();
    return tokens;
  }

  engine::Engine e;
  vhtest::RecordingNetworkHost* host = nullptr;
  std::shared_ptr<ScriptedAppleSignIn> service;
};

// Each row sets up the stored entries and the scripted replies, runs one request, and compares the
// order of service calls, the token, the popups and what is stored afterwards.
TEST_F(AppleAuthClientTest, SignInTable) {
  const std::string failed = "Failed Apple Sign in";
  struct Case {
    const char* Name;
    std::function<void(AppleAuthClientTest&)> Arrange;
    bool ShowAccountPopup;
    bool Silent;
    std::vector<std::string> Calls;
    std::string Token;
    std::vector<std::string> Popups;
    // The user stored afterwards; empty: nothing stored.
    std::string StoredUser;
    std::string Logged;
  } cases[] = {
      {"a cancelled quick login is not retried",
       [](auto& t) {
         // Code 1001 is the user's own cancellation, so no full login follows.
         t.service->QuickScript.push_back(AppleError{1001, "cancelled", "Cancelled"});
       },
       false,
       true,
       {"quick"},
       "",
       {failed},
       "",
       "AppleAuth: Quick Login Failed 1001 cancelled"},
      {"another quick-login failure falls back to the full login, which removes the entries first",
       [](auto& t) {
         t.Store("old-user", "old-token");
         t.service->CredentialStates["old-user"] = AppleCredentialState::Authorized;
         t.service->Account = ScriptedProviderAccount{"new-user", "", ""};
         // The state query fails despite the authorized state set above, so the stored token is
         // not used. Nothing is scripted for the quick login, which then fails with 1000; as that
         // is not a cancellation, the full login runs and stores the new user.
         t.service->CredentialStateError = AppleError{7, "", "no keychain"};
       },
       false,
       true,
       {"state", "quick", "full"},
       Encoded("token-of-new-user"),
       {},
       "new-user",
       "AppleAuth: Quick Login Failed - Attempting Standard Login: 1000"},
      {"a stored authorized user gets the stored token without a login",
       [](auto& t) {
         // The stored token comes back unchanged, and the state query is the one call made.
         t.Store("kept-user", "kept-token");
         t.service->CredentialStates["kept-user"] = AppleCredentialState::Authorized;
       },
       false,
       true,
       {"state"},
       "kept-token",
       {},
       "kept-user",
       ""},
      {"a revoked credential removes the entries before the quick login",
       [](auto& t) {
         t.Store("gone-user", "gone-token");
         t.service->CredentialStates["gone-user"] = AppleCredentialState::Revoked;
         t.service->QuickScript.push_back(Credential("fresh-user", "fresh"));
       },
       false,
       true,
       {"state", "quick"},
       Encoded("fresh"),
       {},
       "fresh-user",
       ""},
      {"a credential not found removes the entries as well",
       [](auto& t) {
         // No state is set for this user, so the credential counts as not found. The login is then
         // cancelled, which shows that the entries went before it and not because a new user
         // replaced them.
         t.Store("gone-user", "gone-token");
         t.service->QuickScript.push_back(AppleError{1001, "cancelled", "Cancelled"});
       },
       false,
       true,
       {"state", "quick"},
       "",
       {failed},
       "",
       ""},
      {"a failed state query keeps the entries for the quick login",
       [](auto& t) {
         t.Store("kept-user", "kept-token");
         // A failed query says nothing about the credential, so the entries stay. The cancelled
         // login leaves kept-user in place, unlike in the row before.
         t.service->CredentialStateError = AppleError{7, "", "no keychain"};
         t.service->QuickScript.push_back(AppleError{1001, "cancelled", "Cancelled"});
       },
       false,
       true,
       {"state", "quick"},
       "",
       {failed},
       "kept-user",
       "AppleAuth: Error while trying to get credential state 7 no keychain"},
      {"an interactive sign-in removes the entries and logs in with the Apple ID",
       [](auto& t) {
         t.Store("old-user", "old-token");
         t.service->Account = ScriptedProviderAccount{"new-user", "", ""};
       },
       false,
       false,
       {"full"},
       Encoded("token-of-new-user"),
       {},
       "new-user",
       ""},
      {"a failed full login answers with no token and no popup",
       [](auto& t) {
         // Unlike a cancelled quick login, this failure is logged but shows no popup; the caller
         // still gets its empty token.
         t.service->FullScript.push_back(AppleError{1004, "failed", "Not handled"});
       },
       true,
       false,
       {"full"},
       "",
       {},
       "",
       "AppleAuth: Sign in with Apple failed 1004 Not handled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new service for each row starts with empty scripts and an empty call list. The engine is
    // shared by all rows, so the stored entries, popups and log have to be cleared by hand.
    service = std::make_shared<ScriptedAppleSignIn>();
    service->IssueToken = [](const ScriptedProviderAccount& a) { return "token-of-" + a.Identity; };
    AppleSignInPlatform::Install(service);
    e.prefs().DeleteKey(kUserKey);
    e.platform().protectedStorage.Remove(kTokenKey);
    host->InfoPopups.clear();
    e.log().Clear();
    c.Arrange(*this);
    // Built after Arrange, so the client starts with the row's service and entries already in
    // place.
    AppleAuthClient client(e.prefs(), e.platform().protectedStorage);
    EXPECT_EQ(Run(client, c.ShowAccountPopup, c.Silent), std::vector<std::string>{c.Token});
    EXPECT_EQ(service->Calls, c.Calls);
    EXPECT_EQ(host->InfoPopups, c.Popups);
    if (c.StoredUser.empty()) {
      EXPECT_FALSE(Stored());
    } else {
      EXPECT_EQ(e.prefs().GetString(kUserKey), c.StoredUser);
      EXPECT_TRUE(e.platform().protectedStorage.Has(kTokenKey));
    }
    // An empty text means that the row makes no claim about the log, not that the log must be
    // empty.
    if (!std::string(c.Logged).empty()) {
      EXPECT_TRUE(e.log().Contains(c.Logged));
    }
    // The token is kept apart from the settings, and never logged.
    EXPECT_FALSE(e.prefs().HasKey(kTokenKey));
    EXPECT_FALSE(e.log().Contains("token-of") || e.log().Contains("kept-token"));
  }
}

// The first false asks for no account popup and the second makes the login interactive, so the
// request goes straight to the full login whose arguments are checked.
TEST_F(AppleAuthClientTest, TheFullLoginAsksForTheEmailOnly) {
  service->Account = ScriptedProviderAccount{"u", "u@example.com", ""};
  AppleAuthClient client(e.prefs(), e.platform().protectedStorage);
  Run(client, false, false);
  ASSERT_EQ(service->LoginArgs.size(), 1u);
  EXPECT_TRUE(service->LoginArgs[0].RequestEmail);
  EXPECT_FALSE(service->LoginArgs[0].RequestFullName || service->LoginArgs[0].Nonce ||
               service->LoginArgs[0].State);
}

TEST_F(AppleAuthClientTest, TheRevocationNoticeRemovesBothEntries) {
  Store("user", "token");
  AppleAuthClient client(e.prefs(), e.platform().protectedStorage);
  service->Revoke("user withdrew consent");
  // The removal is checked after an update, the same pumping that delivers the answers to logins.
  client.Update();
  EXPECT_FALSE(Stored());
  EXPECT_TRUE(e.log().Contains("Received revoked callback user withdrew consent"));
}

// Clearing takes effect at once: no update is needed before the entries are gone.
TEST_F(AppleAuthClientTest, ClearCachedTokenRemovesBothEntries) {
  Store("user", "token");
  AppleAuthClient client(e.prefs(), e.platform().protectedStorage);
  client.ClearCachedToken();
  EXPECT_FALSE(Stored());
}

TEST_F(AppleAuthClientTest, AQuickLoginCredentialOfAnotherKindAnswersWithNoToken) {
  // A credential without an Apple ID part: the login itself succeeds but brings no token. It has
  // to be answered like a failure, with nothing stored.
  service->QuickScript.push_back(AppleCredential{});
  AppleAuthClient client(e.prefs(), e.platform().protectedStorage);
  EXPECT_EQ(Run(client, false, true), std::vector<std::string>{""});
  EXPECT_FALSE(Stored());
}

TEST_F(AppleAuthClientTest, WithoutAppleSignInEveryRequestAnswersWithNoToken) {
  // Removed before the client is built, so the client never gets a service. The request must still
  // be answered, or the caller would wait forever.
  AppleSignInPlatform::Install(nullptr);
  AppleAuthClient client(e.prefs(), e.platform().protectedStorage);
  EXPECT_FALSE(client.HasPlatformService());
  EXPECT_EQ(Run(client, false, true), std::vector<std::string>{""});
}

}  // namespace
}  // namespace varnhold
