#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "engine/routine.h"

namespace varnhold {

// The HTTP utility's plain GET as the client core uses it: a routine that fetches url (10-second
// time-out, up to three attempts) and then runs and waits for the routine that resultAction returns, with
// the body, or with nothing after the last failed attempt. The network layer registers its REST utility
// under this interface; without one the core uses the engine's HTTP client with the same rules.
class IRestGet {
 public:
  using ResultAction = std::function<engine::Routine(std::optional<std::string> body)>;
  virtual ~IRestGet() = default;

  static IRestGet* Instance() {
    engine::Engine* e = engine::Engine::TryCurrent();
    if (!e) return nullptr;
    return e->singletons().GetKept<IRestGet>();
  }

  virtual engine::Routine Get(std::string url, ResultAction resultAction, int attemptNumber) = 0;

  // Through the registered utility, or the engine's HTTP client.
  static engine::Routine GetOnInstance(std::string url, ResultAction resultAction);
  static engine::Routine EngineGet(std::string url, ResultAction resultAction, int attemptNumber);
};

}  // namespace varnhold
