/*
 * Fetches text over HTTP through the registered utility or, without one, the engine's client, then
 * hands the result to the caller's routine and waits for it.
 */
#include "core/assets/rest_get.h"

#include <memory>

#include "engine/http_client.h"
#include "shared/util/logger.h"

namespace varnhold {

engine::Routine IRestGet::GetOnInstance(std::string url, ResultAction resultAction) {
  if (IRestGet* rest = Instance()) return rest->Get(std::move(url), std::move(resultAction), 1);
  return EngineGet(std::move(url), std::move(resultAction), 1);
}

engine::Routine IRestGet::EngineGet(std::string url, ResultAction resultAction, int attemptNumber) {
  // The count starts at attemptNumber: 1 allows attempts 1, 2 and 3, while 3 allows a single one.
  for (int attempt = attemptNumber;; ++attempt) {
    engine::HttpRequest request;
    request.url = url;
    request.timeoutSeconds = 10;
    auto op = engine::Engine::Current().http().Send(std::move(request));
    auto done = engine::WaitUntil{[op] { return op->IsDone(); }};
    co_yield done;
    const engine::HttpResponse& response = op->Response();
    if (response.Succeeded()) {
      engine::Routine next = resultAction(response.Text());
      co_yield next;
      co_return;
    }
    // Earlier failures are logged as warnings and retried at once, without a pause.
    if (attempt < 3) {
      Logger::Instance().LogWarn(response.error);
      continue;
    }
    Logger::Instance().LogError(response.error);
    engine::Routine next = resultAction(std::nullopt);
    co_yield next;
    co_return;
  }
}

}  // namespace varnhold
