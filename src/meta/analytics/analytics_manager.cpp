/*
 * Readies the platform's analytics client and passes events to it once a dependency check has
 * succeeded. Awake publishes the manager under IAnalytics, Start launches the check, and the
 * check's continuation turns collection on and raises the flag that the forwarding LogEvent
 * overloads test first. The overload taking AnalyticsParameters picks one of the others by the
 * number of parameters.
 */
#include "meta/analytics/analytics_manager.h"

#include <cstdio>
#include <exception>
#include <memory>

#include "engine/platform/analytics_client.h"

namespace varnhold {

namespace {

engine::AnalyticsClient& Client(engine::Engine& e) { return e.platform().analytics; }

// Parameters a = 1 and b = 2 give [a: 1, b: 2]; the text goes to the log, not to the client.
std::string ListText(const std::vector<AnalyticsParameter>& parameters) {
  std::string text = "[";
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (i) text += ", ";
    text += parameters[i].Name + ": " + parameters[i].Value;
  }
  return text + "]";
}

}  // namespace

void AnalyticsManager::Awake() {
  SceneSingleton<AnalyticsManager>::Awake();
  // Only the instance holding the singleton slot registers, so a duplicate can't take over the
  // IAnalytics entry.
  if (SceneSingleton<AnalyticsManager>::Instance() == this)
    engine().singletons().Set(typeid(IAnalytics), engine::Ref<engine::Component>(this));
}

void AnalyticsManager::OnDestroy() {
  {
    // The lock waits out a continuation that is using the client right now; one that runs later
    // finds null and leaves the client alone.
    std::lock_guard lock(_state->mutex);
    _state->client = nullptr;
  }
  // A duplicate being destroyed must not remove the entry of the manager that is registered.
  if (engine().singletons().Get(typeid(IAnalytics)).get() == this) {
    engine().singletons().Set(typeid(IAnalytics), {});
  }
}

void AnalyticsManager::Start() {
  engine::Task<int> check;
  try {
    check = Client(engine()).CheckAndFixDependenciesAsync();
  } catch (const std::exception& e) {
    std::printf("%s\n", e.what());
    throw;
  }
  {
    std::lock_guard lock(_state->mutex);
    // Must come before ContinueWith, because the continuation gives up when the client is null.
    // The lock is released by then too: a continuation run at once on this thread would need the
    // same non-recursive mutex.
    _state->client = &Client(engine());
  }
  check.ContinueWith([state = _state](const engine::Task<int>& done) {
    std::lock_guard lock(state->mutex);
    if (!done.IsCompletedSuccessfully()) {
      Logger::Instance().LogWarn("Could not resolve all analytics dependencies: " +
                                 Logger::FormatException(done.Exception()));
      state->isInitialised = false;
      return;
    }
    const int status = done.Result();
    if (status != engine::AnalyticsClient::DependencyAvailable) {
      Logger::Instance().LogWarn("Could not resolve all analytics dependencies: " + std::to_string(status));
      state->isInitialised = false;
      return;
    }
    if (!state->client) return;
    state->client->SetAnalyticsCollectionEnabled(true);
    // Raised after collection is enabled, so a LogEvent that sees true finds a client already
    // collecting.
    state->isInitialised = true;
    Logger::Instance().LogInfo("Analytics client is ready");
  });
}

void AnalyticsManager::LogEvent(const std::string& analyticsEvent) {
  if (!IsInitialised()) return;
  Client(engine()).LogEvent(analyticsEvent);
  Logger::Instance().LogInfo("Analytics Event: " + analyticsEvent);
}

void AnalyticsManager::LogEvent(const std::string& analyticsEvent, const std::string& parameterName,
                                const std::string& parameterValue) {
  if (!IsInitialised()) return;
  Client(engine()).LogEvent(analyticsEvent, parameterName, parameterValue);
  Logger::Instance().LogInfo("Analytics Event: " + analyticsEvent + ", " + parameterName + ", " +
                             parameterValue);
}

void AnalyticsManager::LogEvent(const std::string& analyticsEvent,
                                const std::vector<AnalyticsParameter>& parameters) {
  if (!IsInitialised()) return;
  if (parameters.empty()) {
    LogEvent(analyticsEvent);
    return;
  }
  std::vector<engine::AnalyticsClient::Parameter> forwarded;
  forwarded.reserve(parameters.size());
  for (const auto& parameter : parameters) forwarded.push_back({parameter.Name, parameter.Value});
  Client(engine()).LogEvent(analyticsEvent, forwarded);
  Logger::Instance().LogInfo("Analytics Event: " + analyticsEvent + ", " + ListText(parameters));
}

void AnalyticsManager::LogEvent(const std::string& name, const AnalyticsParameters& parameters) {
  // No readiness test is needed here, since each branch ends in an overload that makes it.
  if (parameters.empty()) {
    LogEvent(name);
  } else if (parameters.size() == 1) {
    LogEvent(name, parameters.front().first, parameters.front().second);
  } else {
    std::vector<AnalyticsParameter> list;
    for (const auto& [key, value] : parameters) list.emplace_back(key, value);
    LogEvent(name, list);
  }
}

}  // namespace varnhold
