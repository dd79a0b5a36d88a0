#include "net/auth/scripted_sign_in.h"

#include <utility>

namespace varnhold {

GoogleSignInResult ScriptedGoogleSignIn::Failure(GoogleSignInStatusCode status, std::string message) {
  GoogleSignInResult result;
  result.Result = GoogleSignInResult::Outcome::Failed;
  result.InnerFailures.push_back({status, message});
  result.Message = std::move(message);
  return result;
}

void ScriptedGoogleSignIn::Configure(const GoogleSignInConfiguration& configuration) {
  _configuration = configuration;
  ++Configurations;
}

GoogleSignInResult ScriptedGoogleSignIn::Answer(bool silent) {
  if (!Script.empty()) {
    GoogleSignInResult result = std::move(Script.front());
    Script.pop_front();
    return result;
  }
  if (!Account) {
    if (silent) return Failure(GoogleSignInStatusCode::InvalidAccount, "no signed-in account");
    GoogleSignInResult cancelled;
    cancelled.Result = GoogleSignInResult::Outcome::Cancelled;
    return cancelled;
  }
  if (silent && !Remembered) return Failure(GoogleSignInStatusCode::InvalidAccount, "sign-in required");
  Remembered = true;
  GoogleSignInResult result;
  result.Result = GoogleSignInResult::Outcome::Succeeded;
  GoogleSignInUser user;
  user.IdToken = IssueToken ? IssueToken(*Account) : std::string();
  user.DisplayName = Account->DisplayName;
  user.Email = Account->Email;
  result.User = std::move(user);
  return result;
}

void ScriptedGoogleSignIn::SignInSilently(Completion done) {
  Requests.push_back({true, false});
  GoogleSignInResult result = Answer(true);
  if (done) done(std::move(result));
}

void ScriptedGoogleSignIn::SignIn(bool showAccountChooser, Completion done) {
  Requests.push_back({false, showAccountChooser});
  GoogleSignInResult result = Answer(false);
  if (done) done(std::move(result));
}

void ScriptedAppleSignIn::Revoke(const std::string& detail) {
  _pending.push_back([this, detail] {
    if (_revoked) _revoked(detail);
  });
}

AppleCredential ScriptedAppleSignIn::CredentialOf(const ScriptedProviderAccount& account) const {
  AppleIdCredential id;
  id.User = account.Identity;
  const std::string token = IssueToken ? IssueToken(account) : std::string();
  id.IdentityToken.assign(token.begin(), token.end());
  if (!account.Email.empty()) id.Email = account.Email;
  return AppleCredential{std::move(id)};
}

void ScriptedAppleSignIn::Deliver(Answer answer, OnCredential success, OnError failure) {
  _pending.push_back(
      [answer = std::move(answer), success = std::move(success), failure = std::move(failure)] {
        if (const auto* credential = std::get_if<AppleCredential>(&answer)) {
          if (success) success(*credential);
        } else if (failure) {
          failure(std::get<AppleError>(answer));
        }
      });
}

void ScriptedAppleSignIn::QuickLogin(const AppleLoginArgs& args, OnCredential success, OnError failure) {
  Calls.push_back("quick");
  LoginArgs.push_back(args);
  Answer answer = AppleError{kUnknownCode, "No credentials available", "No credentials available"};
  if (!QuickScript.empty()) {
    answer = std::move(QuickScript.front());
    QuickScript.pop_front();
  } else if (Account && Remembered) {
    answer = CredentialOf(*Account);
  }
  Deliver(std::move(answer), std::move(success), std::move(failure));
}

void ScriptedAppleSignIn::LoginWithAppleId(const AppleLoginArgs& args, OnCredential success,
                                           OnError failure) {
  Calls.push_back("full");
  LoginArgs.push_back(args);
  Answer answer = AppleError{kCancelledCode, "The user canceled the authorization attempt", "Cancelled"};
  if (!FullScript.empty()) {
    answer = std::move(FullScript.front());
    FullScript.pop_front();
  } else if (Account) {
    Remembered = true;
    answer = CredentialOf(*Account);
  }
  Deliver(std::move(answer), std::move(success), std::move(failure));
}

void ScriptedAppleSignIn::GetCredentialState(const std::string& userId,
                                             std::function<void(AppleCredentialState)> success,
                                             OnError failure) {
  Calls.push_back("state");
  if (CredentialStateError) {
    AppleError error = *CredentialStateError;
    _pending.push_back([error, failure = std::move(failure)] {
      if (failure) failure(error);
    });
    return;
  }
  AppleCredentialState state = AppleCredentialState::NotFound;
  if (auto it = CredentialStates.find(userId); it != CredentialStates.end()) {
    state = it->second;
  } else if (Account && Account->Identity == userId) {
    state = AppleCredentialState::Authorized;
  }
  _pending.push_back([state, success = std::move(success)] {
    if (success) success(state);
  });
}

void ScriptedAppleSignIn::Update() {
  if (_pending.empty()) return;
  // A callback may start another request; that one waits for the next pump.
  std::deque<std::function<void()>> due;
  due.swap(_pending);
  for (auto& callback : due) callback();
}

}  // namespace varnhold
