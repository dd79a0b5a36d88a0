#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace varnhold {

// The phone platform's Google sign-in, as the client uses it.

enum class GoogleSignInStatusCode {
  SuccessCached = -1,
  Success = 0,
  ApiNotConnected = 1,
  Canceled = 2,
  Interrupted = 3,
  InvalidAccount = 4,
  Timeout = 5,
  DeveloperError = 6,
  InternalError = 7,
  NetworkError = 8,
  Error = 9,
};

struct GoogleSignInConfiguration {
  std::string WebClientId;
  bool UseGameSignIn = false;
  bool RequestAuthCode = false;
  bool ForceTokenRefresh = false;
  bool RequestEmail = false;
  bool RequestIdToken = false;
};

struct GoogleSignInUser {
  std::string IdToken;
  std::string DisplayName;
  std::string Email;
};

// One inner failure of a sign-in: what the platform reports as the cause.
struct GoogleSignInFailure {
  GoogleSignInStatusCode Status = GoogleSignInStatusCode::Error;
  std::string Message;
};

struct GoogleSignInResult {
  enum class Outcome { Succeeded, Failed, Cancelled };
  Outcome Result = Outcome::Failed;
  std::optional<GoogleSignInUser> User;
  // Empty for a failure the platform gives no cause for.
  std::vector<GoogleSignInFailure> InnerFailures;
  std::string Message;
};

class IGoogleSignInService {
 public:
  using Completion = std::function<void(GoogleSignInResult)>;
  virtual ~IGoogleSignInService() = default;

  // None until a configuration has been installed.
  virtual std::optional<GoogleSignInConfiguration> Configuration() const = 0;
  virtual void Configure(const GoogleSignInConfiguration& configuration) = 0;
  // The completion may come on any thread.
  virtual void SignInSilently(Completion done) = 0;
  virtual void SignIn(bool showAccountChooser, Completion done) = 0;
};

// The process's Google sign-in service; none where the platform has none.
struct GoogleSignInPlatform {
  // Replaces the service; a new one starts the process-wide state afresh.
  static void Install(std::shared_ptr<IGoogleSignInService> service);
  static std::shared_ptr<IGoogleSignInService> Service();
  // A sign-in the platform fails without a cause reloads the game once per run of the app: true the first
  // time it is asked for, false afterwards.
  static bool TakeReloadForUnexplainedFailure();
};

}  // namespace varnhold
