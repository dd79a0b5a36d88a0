#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

// Why the store's review service refused a step.
enum class ReviewErrorCode { NoError, ServiceUnavailable, NetworkError, InvalidRequest, LaunchFailed };

std::string ReviewErrorCodeName(ReviewErrorCode code);

// The permission the service hands out for showing its rating sheet once.
struct ReviewToken {
  int id = 0;
};

// One step of the review service; done in the frame the service answers.
class ReviewOperation {
 public:
  bool IsDone() const { return _done; }
  ReviewErrorCode Error() const { return _error; }
  // The token of a request that succeeded.
  const std::shared_ptr<ReviewToken>& Token() const { return _token; }

  void Complete(ReviewErrorCode error, std::shared_ptr<ReviewToken> token = nullptr) {
    _error = error;
    _token = std::move(token);
    _done = true;
  }

 private:
  bool _done = false;
  ReviewErrorCode _error = ReviewErrorCode::NoError;
  std::shared_ptr<ReviewToken> _token;
};

// The store's in-app review service: a token is requested, then the rating sheet is launched with it.
// Headless: it records what was asked and answers as told; the sheet itself is whatever onLaunch does
// (tests pause and resume the app there). Main thread only.
class InAppReviewService {
 public:
  std::shared_ptr<ReviewOperation> RequestReviewFlow();
  std::shared_ptr<ReviewOperation> LaunchReviewFlow(const std::shared_ptr<ReviewToken>& token);

  // What the next steps answer. A step with hold set stays pending until the test completes it.
  ReviewErrorCode requestError = ReviewErrorCode::NoError;
  ReviewErrorCode launchError = ReviewErrorCode::NoError;
  bool holdLaunch = false;
  std::function<void()> onLaunch;

  int requests = 0;
  int launches = 0;
  std::shared_ptr<ReviewOperation> pendingLaunch;

 private:
  int _nextToken = 1;
};

}  // namespace engine
