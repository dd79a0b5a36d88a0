/*
 * Sends HTTP requests as routines and repeats failed ones until the attempt limit is reached. Send
 * makes a single attempt and writes its outcome into the caller's response. Get, like the
 * templates in the header, waits for it, hands a success to the result action and otherwise asks
 * Retry whether to start itself again with the next number. The timeout and the limit come from
 * one locked settings record, read again for each attempt.
 */
#include "net/rest_utils.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <stdexcept>

#include "net/network_manager.h"
#include "net/rsa_utils.h"
#include "shared/util/logger.h"

namespace varnhold {
namespace {

// Held only while the record is copied in or out, so a request works on its own copy and a change
// applies from the next read.
std::mutex g_settingsLock;
RestUtils::Settings g_settings;

std::string Lower(std::string text) {
  // The parameter is unsigned char because std::tolower is undefined for the negative values a
  // plain char can hold.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

// Cancels the transfer when the routine is stopped before its answer arrived. Outside the anonymous
// namespace: it lives in a coroutine frame, which has linkage.
namespace rest_detail {
struct AbortOnExit {
  std::shared_ptr<engine::HttpOperation> op;
  ~AbortOnExit() {
    if (op && !op->IsDone()) op->Abort();
  }
};
}  // namespace rest_detail

RestUtils::Settings RestUtils::GetSettings() {
  std::lock_guard lock(g_settingsLock);
  return g_settings;
}

void RestUtils::SetSettings(const Settings& settings) {
  std::lock_guard lock(g_settingsLock);
  g_settings = settings;
}

bool RestUtils::IsAllowedAddress(const std::string& url) {
  const std::string lower = Lower(url);
  if (lower.starts_with("https://")) return lower.size() > 8;
  if (!lower.starts_with("http://")) return false;
  std::string rest = lower.substr(7);
  std::string host;
  if (rest.starts_with("[")) {
    // An IPv6 host contains colons itself, so it ends at the bracket and not at the first colon:
    // "[::1]:8080/x" gives the host "[::1]".
    auto end = rest.find(']');
    if (end == std::string::npos) return false;
    host = rest.substr(0, end + 1);
    rest = rest.substr(end + 1);
  } else {
    auto end = rest.find_first_of(":/?#");
    host = rest.substr(0, end);
    rest = end == std::string::npos ? std::string() : rest.substr(end);
  }
  // No user part may disguise the host ("http://127.0.0.1@elsewhere/").
  if (host.find('@') != std::string::npos || rest.find('@') < rest.find_first_of("/?#")) return false;
  return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

std::vector<std::uint8_t> RestUtils::WrapBody(const GeneralSerializer& serializer,
                                              const std::vector<std::uint8_t>& body) {
  NetworkManager* manager = NetworkManager::Instance();
  if (!manager || !manager->Cryptographer) throw std::logic_error("No session cipher for an RSA-wrapped body");
  RSAPacket packet = RSAUtils::WrapBody(body, *manager->Cryptographer);
  return serializer.Serialize(packet);
}

// The url and body are taken by value because the routine runs on after the call expression has
// ended. The response is a reference, so its owner must outlive the routine; Get ensures that by
// keeping it in its own frame while it waits.
engine::Routine RestUtils::Send(engine::HttpMethod method, std::string url, std::vector<std::uint8_t> body,
                                engine::HttpResponse& out) {
  if (!IsAllowedAddress(url)) {
    out.result = engine::HttpResult::ConnectionError;
    out.error = "Refused address: only https, or http to this machine, is allowed";
    co_return;
  }
  engine::HttpRequest request;
  request.method = method;
  request.url = std::move(url);
  request.timeoutSeconds = GetSettings().TimeoutSeconds;
  if (method == engine::HttpMethod::Post) {
    request.headers = {{"Content-Type", ProtobufContentType}, {"Accept", ProtobufContentType}};
    request.body = std::move(body);
  }
  rest_detail::AbortOnExit guard{engine::Engine::Current().http().Send(std::move(request))};
  auto op = guard.op;
  auto done = engine::WaitUntil{[op] { return op->IsDone(); }};
  co_yield done;
  out = op->Response();
}

bool RestUtils::Retry(const std::string& error, int attemptNumber, engine::HttpResult) {
  Logger::Instance().LogWarn(error);
  // With a limit of 3 and a first attempt numbered 1, failures 1 and 2 return true; failure 3 is
  // logged as an error too and returns false.
  if (attemptNumber < GetSettings().MaxAttempts) return true;
  Logger::Instance().LogError(error);
  return false;
}

engine::Routine RestUtils::Get(std::string url,
                               std::function<engine::Routine(std::optional<std::string>)> resultAction,
                               int attemptNumber) {
  engine::HttpResponse response;
  // The url is copied here, not moved, because a retry needs it again.
  auto send = Send(engine::HttpMethod::Get, url, {}, response);
  co_yield send;
  if (response.Succeeded()) {
    if (resultAction) {
      auto then = resultAction(response.Text());
      co_yield then;
    }
    co_return;
  }
  if (Retry(response.error, attemptNumber, response.result)) {
    auto next = Get(std::move(url), std::move(resultAction), attemptNumber + 1);
    co_yield next;
    co_return;
  }
  if (resultAction) {
    auto then = resultAction(std::nullopt);
    co_yield then;
  }
}

}  // namespace varnhold
