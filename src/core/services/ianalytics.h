#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"

namespace varnhold {

// The text parameters of an event, reported in this order.
using AnalyticsParameters = std::vector<std::pair<std::string, std::string>>;

// Where analytics events go. The analytics service registers itself under this interface; without one,
// events are dropped.
class IAnalytics {
 public:
  virtual ~IAnalytics() = default;

  static IAnalytics* Instance() {
    engine::Engine* e = engine::Engine::TryCurrent();
    if (!e) return nullptr;
    return e->singletons().GetKept<IAnalytics>();
  }

  virtual void LogEvent(const std::string& name, const AnalyticsParameters& parameters) = 0;

  // Logs through the registered service, if there is one.
  static void Log(const std::string& name, const AnalyticsParameters& parameters = {}) {
    if (IAnalytics* analytics = Instance()) analytics->LogEvent(name, parameters);
  }
};

}  // namespace varnhold
