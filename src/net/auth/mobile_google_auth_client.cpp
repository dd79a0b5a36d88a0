#include "net/auth/mobile_google_auth_client.h"

#include <mutex>

#include "core/threading/main_thread_dispatcher.h"
#include "net/network_ui.h"
#include "shared/packets/info_types.h"
#include "shared/text/dotnet_format.h"
#include "shared/util/logger.h"

namespace varnhold {
namespace {

std::mutex& WebClientIdMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& WebClientIdSlot() {
  static std::string id = MobileGoogleAuthClient::kDefaultWebClientId;
  return id;
}

const char* StatusName(GoogleSignInStatusCode status) {
  switch (status) {
    case GoogleSignInStatusCode::SuccessCached:
      return "SuccessCached";
    case GoogleSignInStatusCode::Success:
      return "Success";
    case GoogleSignInStatusCode::ApiNotConnected:
      return "ApiNotConnected";
    case GoogleSignInStatusCode::Canceled:
      return "Canceled";
    case GoogleSignInStatusCode::Interrupted:
      return "Interrupted";
    case GoogleSignInStatusCode::InvalidAccount:
      return "InvalidAccount";
    case GoogleSignInStatusCode::Timeout:
      return "Timeout";
    case GoogleSignInStatusCode::DeveloperError:
      return "DeveloperError";
    case GoogleSignInStatusCode::InternalError:
      return "InternalError";
    case GoogleSignInStatusCode::NetworkError:
      return "NetworkError";
    case GoogleSignInStatusCode::Error:
      return "Error";
  }
  return "Unknown";
}

}  // namespace

void ShowSignInInfo(const std::string& text) {
  if (auto* dialogs = INetworkDialogs::Instance()) {
    dialogs->ShowInfoPopup(text, false);
  } else {
    Logger::Instance().LogWarn("No popup service for \"" + text + "\"");
  }
}

void MobileGoogleAuthClient::SetWebClientId(std::string webClientId) {
  std::lock_guard lock(WebClientIdMutex());
  WebClientIdSlot() = std::move(webClientId);
}

std::string MobileGoogleAuthClient::WebClientId() {
  std::lock_guard lock(WebClientIdMutex());
  return WebClientIdSlot();
}

MobileGoogleAuthClient::MobileGoogleAuthClient() : _service(GoogleSignInPlatform::Service()) {
  if (!_service) return;
  _configuration = _service->Configuration();
  if (_configuration) return;
  GoogleSignInConfiguration configuration;
  configuration.WebClientId = WebClientId();
  configuration.UseGameSignIn = false;
  configuration.RequestAuthCode = false;
  configuration.ForceTokenRefresh = false;
  configuration.RequestEmail = true;
  configuration.RequestIdToken = true;
  _service->Configure(configuration);
  _configuration = configuration;
}

MobileGoogleAuthClient::~MobileGoogleAuthClient() { *_alive = false; }

void MobileGoogleAuthClient::SignIn(IdTokenCallback onIdTokenRetrieved, bool showAccountPopup, bool silent) {
  if (!_service) {
    Logger::Instance().LogError("Google sign-in is not available on this platform");
    ShowSignInInfo(InfoText(InfoTypes::FailedGoogleLogin));
    MainThreadDispatcher::EnqueueOnInstance([callback = std::move(onIdTokenRetrieved)] {
      if (callback) callback(std::string());
    });
    return;
  }
  std::weak_ptr<bool> alive = _alive;
  auto done = [this, alive, callback = std::move(onIdTokenRetrieved),
               showAccountPopup](GoogleSignInResult result) {
    // The platform may complete on any thread.
    MainThreadDispatcher::EnqueueOnInstance(
        [this, alive, callback, showAccountPopup, result = std::move(result)] {
          auto flag = alive.lock();
          if (!flag || !*flag) return;
          OnAuthenticated(result, callback, showAccountPopup);
        });
  };
  if (silent) {
    _service->SignInSilently(std::move(done));
  } else {
    _service->SignIn(showAccountPopup, std::move(done));
  }
}

void MobileGoogleAuthClient::OnAuthenticated(const GoogleSignInResult& result,
                                             const IdTokenCallback& onIdTokenRetrieved,
                                             bool showAccountPopup) {
  Logger& log = Logger::Instance();
  auto answer = [&onIdTokenRetrieved](std::string token) {
    if (onIdTokenRetrieved) onIdTokenRetrieved(std::move(token));
  };
  const std::string failedText = InfoText(InfoTypes::FailedGoogleLogin);
  switch (result.Result) {
    case GoogleSignInResult::Outcome::Failed: {
      if (!result.InnerFailures.empty()) {
        const GoogleSignInFailure& failure = result.InnerFailures.front();
        log.LogError(DotNetFormat("GoogleSignIn.SignInException: {0} - {1}", StatusName(failure.Status),
                                  failure.Message),
                     false);
        ShowSignInInfo(failedText);
        if (failure.Status == GoogleSignInStatusCode::Canceled ||
            failure.Status == GoogleSignInStatusCode::Timeout || showAccountPopup) {
          log.LogWarn(DotNetFormat("GoogleAuth: Login Failed {0}", StatusName(failure.Status)));
          ShowSignInInfo(failedText);
          answer({});
          return;
        }
        log.LogWarn(DotNetFormat("GoogleAuth: Silent Login Failed - Attempting Standard login: {0}",
                                 StatusName(failure.Status)));
        SignIn(onIdTokenRetrieved, true, false);
        return;
      }
      log.LogError("GoogleAuth: Sign-In failed without a cause: " + result.Message, false);
      // A broken platform would otherwise reload the game for ever.
      if (GoogleSignInPlatform::TakeReloadForUnexplainedFailure()) {
        if (auto* host = INetworkSceneHost::Instance()) {
          host->ReloadGame();
          return;
        }
      }
      ShowSignInInfo(failedText);
      answer({});
      return;
    }
    case GoogleSignInResult::Outcome::Cancelled:
      log.LogWarn("GoogleAuth: Sign-In Cancelled");
      answer({});
      return;
    case GoogleSignInResult::Outcome::Succeeded: {
      std::string token = result.User ? result.User->IdToken : std::string();
      if (token.empty()) ShowSignInInfo(failedText);
      answer(std::move(token));
      return;
    }
  }
}

}  // namespace varnhold
