#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace varnhold {

// The phone platform's Apple sign-in, as the client uses it. Every callback is delivered from Update,
// which the owner calls once per frame.

enum class AppleCredentialState { Revoked = 0, Authorized = 1, NotFound = 2, Transferred = 3 };

struct AppleError {
  // 1001: the user cancelled.
  std::int32_t Code = 0;
  std::string Description;
  std::string LocalizedReason;
};

struct AppleIdCredential {
  std::string User;
  std::vector<std::uint8_t> IdentityToken;
  std::optional<std::string> Email;
};

// What a login hands back: an Apple ID credential, or another kind (a stored password) that carries none.
struct AppleCredential {
  std::optional<AppleIdCredential> AppleId;
};

struct AppleLoginArgs {
  bool RequestEmail = false;
  bool RequestFullName = false;
  std::optional<std::string> Nonce;
  std::optional<std::string> State;
};

class IAppleSignInService {
 public:
  using OnCredential = std::function<void(const AppleCredential&)>;
  using OnError = std::function<void(const AppleError&)>;
  virtual ~IAppleSignInService() = default;

  virtual void QuickLogin(const AppleLoginArgs& args, OnCredential success, OnError failure) = 0;
  virtual void LoginWithAppleId(const AppleLoginArgs& args, OnCredential success, OnError failure) = 0;
  virtual void GetCredentialState(const std::string& userId,
                                  std::function<void(AppleCredentialState)> success, OnError failure) = 0;
  // The platform's notice that the user withdrew the app's access; the argument is its detail.
  virtual void SetCredentialsRevokedCallback(std::function<void(const std::string&)> callback) = 0;
  virtual void Update() = 0;
};

// The process's Apple sign-in service; none where the platform does not support Apple sign-in.
struct AppleSignInPlatform {
  static void Install(std::shared_ptr<IAppleSignInService> service);
  static std::shared_ptr<IAppleSignInService> Service();
};

}  // namespace varnhold
