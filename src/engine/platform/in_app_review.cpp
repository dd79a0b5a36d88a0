/*
 * Plays both steps of the review flow, the request for a token and the launch with it, and counts
 * each call. Operations come back already completed, except a launch under holdLaunch, which waits
 * in pendingLaunch.
 */
#include "engine/platform/in_app_review.h"

namespace engine {

std::string ReviewErrorCodeName(ReviewErrorCode code) {
  switch (code) {
    case ReviewErrorCode::NoError:
      return "NoError";
    case ReviewErrorCode::ServiceUnavailable:
      return "ServiceUnavailable";
    case ReviewErrorCode::NetworkError:
      return "NetworkError";
    case ReviewErrorCode::InvalidRequest:
      return "InvalidRequest";
    case ReviewErrorCode::LaunchFailed:
      return "LaunchFailed";
  }
  return "Unknown";
}

std::shared_ptr<ReviewOperation> InAppReviewService::RequestReviewFlow() {
  ++requests;
  auto op = std::make_shared<ReviewOperation>();
  if (requestError == ReviewErrorCode::NoError) {
    // Token ids count up from 1; a refused request uses none.
    op->Complete(ReviewErrorCode::NoError, std::make_shared<ReviewToken>(ReviewToken{_nextToken++}));
  } else {
    op->Complete(requestError);
  }
  return op;
}

std::shared_ptr<ReviewOperation> InAppReviewService::LaunchReviewFlow(const std::shared_ptr<ReviewToken>& token) {
  ++launches;
  auto op = std::make_shared<ReviewOperation>();
  // A launch without a token is still counted, but onLaunch does not run.
  if (!token) {
    op->Complete(ReviewErrorCode::InvalidRequest);
    return op;
  }
  // Runs before holdLaunch and launchError are read, so the callback can still decide how this
  // launch ends.
  if (onLaunch) onLaunch();
  if (holdLaunch) {
    pendingLaunch = op;
  } else {
    op->Complete(launchError);
  }
  return op;
}

}  // namespace engine
