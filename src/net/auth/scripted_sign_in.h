#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "net/auth/apple_sign_in.h"
#include "net/auth/google_sign_in.h"

namespace varnhold {

// A provider account as the scripted platforms know it.
struct ScriptedProviderAccount {
  std::string Identity;
  std::string Email;
  std::string DisplayName;
};

// Makes the identity token of an account (the test identity provider of the sandbox signs them).
using ScriptedTokenIssuer = std::function<std::string(const ScriptedProviderAccount&)>;

// Google sign-in without a phone: the player's account on the device, whether the platform remembers
// it (silent sign-in works), and answers scripted ahead of the default behaviour. Main thread.
class ScriptedGoogleSignIn : public IGoogleSignInService {
 public:
  struct Request {
    bool Silent = false;
    bool ShowAccountChooser = false;
  };

  // None: the player has no Google account, so an interactive sign-in is backed out of.
  std::optional<ScriptedProviderAccount> Account;
  bool Remembered = false;
  ScriptedTokenIssuer IssueToken;
  // Taken first, one per request.
  std::deque<GoogleSignInResult> Script;
  std::vector<Request> Requests;
  int Configurations = 0;

  // A failure with one inner failure of the status.
  static GoogleSignInResult Failure(GoogleSignInStatusCode status, std::string message = "scripted failure");

  std::optional<GoogleSignInConfiguration> Configuration() const override { return _configuration; }
  void Configure(const GoogleSignInConfiguration& configuration) override;
  void SignInSilently(Completion done) override;
  void SignIn(bool showAccountChooser, Completion done) override;

 private:
  GoogleSignInResult Answer(bool silent);
  std::optional<GoogleSignInConfiguration> _configuration;
};

// Apple sign-in without a phone; callbacks wait for Update, as the platform's do.
class ScriptedAppleSignIn : public IAppleSignInService {
 public:
  using Answer = std::variant<AppleCredential, AppleError>;
  static constexpr int kCancelledCode = 1001;
  static constexpr int kUnknownCode = 1000;

  // None: the player has no Apple ID, so a login is cancelled.
  std::optional<ScriptedProviderAccount> Account;
  // A quick login finds an earlier credential of this app.
  bool Remembered = false;
  ScriptedTokenIssuer IssueToken;
  std::deque<Answer> QuickScript;
  std::deque<Answer> FullScript;
  // States by user id; an unknown id is NotFound, the account's own Authorized unless listed.
  std::map<std::string, AppleCredentialState> CredentialStates;
  std::optional<AppleError> CredentialStateError;
  // "quick", "full" or "state", in order.
  std::vector<std::string> Calls;
  std::vector<AppleLoginArgs> LoginArgs;

  // The platform withdraws the app's access; the notice arrives with the next Update.
  void Revoke(const std::string& detail);
  // The account's credential as a successful login hands it out.
  AppleCredential CredentialOf(const ScriptedProviderAccount& account) const;

  void QuickLogin(const AppleLoginArgs& args, OnCredential success, OnError failure) override;
  void LoginWithAppleId(const AppleLoginArgs& args, OnCredential success, OnError failure) override;
  void GetCredentialState(const std::string& userId, std::function<void(AppleCredentialState)> success,
                          OnError failure) override;
  void SetCredentialsRevokedCallback(std::function<void(const std::string&)> callback) override {
    _revoked = std::move(callback);
  }
  void Update() override;
  std::size_t PendingCallbacks() const { return _pending.size(); }

 private:
  void Deliver(Answer answer, OnCredential success, OnError failure);
  std::deque<std::function<void()>> _pending;
  std::function<void(const std::string&)> _revoked;
};

}  // namespace varnhold
