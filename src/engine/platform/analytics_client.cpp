/*
 * Records the events handed to the client and answers its dependency checks as tasks. A check
 * normally returns a task that yields dependencyStatus; under holdDependencyCheck its completion
 * source is parked in _held until AnswerDependencyCheck completes it. One mutex covers the events,
 * the check count, the parked sources and the collection switch.
 */
#include "engine/platform/analytics_client.h"

#include <stdexcept>

namespace engine {

Task<int> AnalyticsClient::CheckAndFixDependenciesAsync() {
  // Thrown before the count goes up, so a check that fails to start does not show in
  // dependencyChecks().
  if (!startFailure.empty()) throw std::runtime_error(startFailure);
  std::lock_guard lock(_mutex);
  ++_checks;
  if (holdDependencyCheck) {
    TaskCompletionSource<int> source;
    _held.push_back(source);
    return source.GetTask();
  }
  // Copied here so that the task's lambda does not touch the client from another thread.
  const int status = dependencyStatus;
  return Task<int>::Run([status] { return status; });
}

void AnalyticsClient::AnswerDependencyCheck(int status) {
  std::vector<TaskCompletionSource<int>> held;
  {
    // The sources are swapped out under the lock and completed after it is released, so nothing a
    // completion sets off runs while the mutex is held.
    std::lock_guard lock(_mutex);
    held.swap(_held);
  }
  for (auto& source : held) source.TrySetResult(status);
}

void AnalyticsClient::SetAnalyticsCollectionEnabled(bool enabled) {
  std::lock_guard lock(_mutex);
  _collectionEnabled = enabled;
}

bool AnalyticsClient::collectionEnabled() const {
  std::lock_guard lock(_mutex);
  return _collectionEnabled;
}

void AnalyticsClient::LogEvent(const std::string& name) { LogEvent(name, std::vector<Parameter>{}); }

void AnalyticsClient::LogEvent(const std::string& name, const std::string& parameterName,
                               const std::string& parameterValue) {
  LogEvent(name, std::vector<Parameter>{{parameterName, parameterValue}});
}

void AnalyticsClient::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
  std::lock_guard lock(_mutex);
  // Recorded whether or not collection is enabled.
  _events.push_back({name, parameters});
}

std::vector<AnalyticsClient::ForwardedEvent> AnalyticsClient::Events() const {
  std::lock_guard lock(_mutex);
  return _events;
}

int AnalyticsClient::dependencyChecks() const {
  std::lock_guard lock(_mutex);
  return _checks;
}

}  // namespace engine
