#include "net/auth/apple_sign_in.h"

#include <mutex>

namespace varnhold {
namespace {

std::mutex& Mutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<IAppleSignInService>& Slot() {
  static std::shared_ptr<IAppleSignInService> service;
  return service;
}

}  // namespace

void AppleSignInPlatform::Install(std::shared_ptr<IAppleSignInService> service) {
  std::lock_guard lock(Mutex());
  Slot() = std::move(service);
}

std::shared_ptr<IAppleSignInService> AppleSignInPlatform::Service() {
  std::lock_guard lock(Mutex());
  return Slot();
}

}  // namespace varnhold
