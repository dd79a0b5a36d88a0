#pragma once

#include <map>
#include <string>

#include "engine/engine.h"

namespace varnhold {

// Where analytics events go. The analytics service registers itself under this interface; without one,
// events are dropped.
class IAnalytics {
 public:
  virtual ~IAnalytics() = default;

  static IAnalytics* Instance() {
    engine::Engine* e = engine::Engine::TryCurrent();
    if (!e) return nullptr;
    return dynamic_cast<IAnalytics*>(e->singletons().Get(typeid(IAnalytics)).get());
  }

  virtual void LogEvent(const std::string& name, const std::map<std::string, std::string>& parameters) = 0;

  // Logs through the registered service, if there is one.
  static void Log(const std::string& name, const std::map<std::string, std::string>& parameters = {}) {
    if (IAnalytics* analytics = Instance()) analytics->LogEvent(name, parameters);
  }
};

}  // namespace varnhold
