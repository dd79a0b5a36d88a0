#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/scenes/scene_singleton.h"
#include "core/services/ianalytics.h"

namespace engine {
class AnalyticsClient;
}

namespace varnhold {

// One named text parameter of an analytics event.
struct AnalyticsParameter {
  AnalyticsParameter(std::string name, std::string value) : Name(std::move(name)), Value(std::move(value)) {}
  std::string Name;
  std::string Value;
};

// Readies the platform's analytics client when it starts and forwards the game's events to it. Until the
// client is ready (or when it cannot be readied) events are dropped without a word.
class AnalyticsManager : public SceneSingleton<AnalyticsManager>, public IAnalytics {
 public:
  using SceneSingleton<AnalyticsManager>::Instance;

  // Written by the dependency check's continuation on a worker thread, read on the main thread.
  bool IsInitialised() const { return _state->isInitialised.load(); }

  void LogEvent(const std::string& analyticsEvent);
  void LogEvent(const std::string& analyticsEvent, const std::string& parameterName,
                const std::string& parameterValue);
  void LogEvent(const std::string& analyticsEvent, const std::vector<AnalyticsParameter>& parameters);
  // The form the other modules reach through IAnalytics: no parameters, one, or a list.
  void LogEvent(const std::string& name, const AnalyticsParameters& parameters) override;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // Shared with the dependency check's continuation, which may outlive the manager: the client is
  // forgotten under the lock when the manager goes.
  struct ReadyState {
    std::atomic<bool> isInitialised{false};
    std::mutex mutex;
    engine::AnalyticsClient* client = nullptr;
  };
  std::shared_ptr<ReadyState> _state = std::make_shared<ReadyState>();
};

}  // namespace varnhold
