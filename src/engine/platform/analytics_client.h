#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/task.h"

namespace engine {

// The phone platform's analytics client, headless: its dependency check answers on a worker thread and
// every event handed to it is recorded for tests to read. The log calls are thread-safe.
class AnalyticsClient {
 public:
  // The dependency status that means the client can be used.
  static constexpr int DependencyAvailable = 0;

  // The platform's own names for the tutorial events.
  static constexpr const char* EventTutorialBegin = "tutorial_begin";
  static constexpr const char* EventTutorialComplete = "tutorial_complete";

  struct Parameter {
    std::string name;
    std::string value;
    friend bool operator==(const Parameter&, const Parameter&) = default;
  };
  struct ForwardedEvent {
    std::string name;
    std::vector<Parameter> parameters;
    friend bool operator==(const ForwardedEvent&, const ForwardedEvent&) = default;
  };

  // Checks (and fixes) what the client needs; the task completes with the status on a worker thread.
  // While holdDependencyCheck is set the task waits for AnswerDependencyCheck.
  Task<int> CheckAndFixDependenciesAsync();
  // Completes the checks waiting under holdDependencyCheck; callable from any thread.
  void AnswerDependencyCheck(int status);

  // What the check answers.
  int dependencyStatus = DependencyAvailable;
  bool holdDependencyCheck = false;
  // The check fails to start: the call throws this text as a runtime_error.
  std::string startFailure;

  void SetAnalyticsCollectionEnabled(bool enabled);
  bool collectionEnabled() const;

  void LogEvent(const std::string& name);
  void LogEvent(const std::string& name, const std::string& parameterName, const std::string& parameterValue);
  void LogEvent(const std::string& name, const std::vector<Parameter>& parameters);

  std::vector<ForwardedEvent> Events() const;
  int dependencyChecks() const;

 private:
  mutable std::mutex _mutex;
  bool _collectionEnabled = false;
  int _checks = 0;
  std::vector<ForwardedEvent> _events;
  std::vector<TaskCompletionSource<int>> _held;
};

}  // namespace engine
