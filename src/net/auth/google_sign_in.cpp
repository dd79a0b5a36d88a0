#include "net/auth/google_sign_in.h"

#include <mutex>

namespace varnhold {
namespace {

struct ProcessState {
  std::mutex mutex;
  std::shared_ptr<IGoogleSignInService> service;
  bool reloaded = false;
};

ProcessState& State() {
  static ProcessState state;
  return state;
}

}  // namespace

void GoogleSignInPlatform::Install(std::shared_ptr<IGoogleSignInService> service) {
  ProcessState& state = State();
  std::lock_guard lock(state.mutex);
  state.service = std::move(service);
  state.reloaded = false;
}

std::shared_ptr<IGoogleSignInService> GoogleSignInPlatform::Service() {
  ProcessState& state = State();
  std::lock_guard lock(state.mutex);
  return state.service;
}

bool GoogleSignInPlatform::TakeReloadForUnexplainedFailure() {
  ProcessState& state = State();
  std::lock_guard lock(state.mutex);
  if (state.reloaded) return false;
  state.reloaded = true;
  return true;
}

}  // namespace varnhold
