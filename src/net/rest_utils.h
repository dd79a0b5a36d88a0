#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/http_client.h"
#include "engine/routine.h"
#include "protocol/client/general_serializer.h"
#include "shared/account/rsa_encrypted_attribute.h"

namespace varnhold {

// Requests to the account and leaderboard services. Each request is a routine: one attempt, waited for
// frame by frame, retried at once after a failure until the last attempt; the caller sees the decoded
// answer or none, never the error. Main thread.
class RestUtils {
 public:
  struct Settings {
    double TimeoutSeconds = 10;
    int MaxAttempts = 3;
  };
  static Settings GetSettings();
  static void SetSettings(const Settings& settings);

  static constexpr const char* ProtobufContentType = "application/x-protobuf";

  // Encodes data (RSA-wrapped with the network manager's session cipher when its class is marked) and
  // posts it. The result action receives the answer or null; a caller that tells failures apart passes
  // `failure`, which holds the last failed attempt's outcome before a null answer is handed over.
  template <class TRequest, class TResponse>
  static engine::Routine Post(GeneralSerializer serializer, std::string url, TRequest data,
                              std::function<void(std::shared_ptr<TResponse>)> resultAction, int attemptNumber,
                              std::shared_ptr<engine::HttpResponse> failure = nullptr) {
    std::vector<std::uint8_t> body = serializer.Serialize(data);
    if constexpr (kRSAEncrypted<TRequest>) body = WrapBody(serializer, body);
    auto post = PostInternal<TResponse>(serializer, std::move(url), std::move(body), std::move(resultAction),
                                        attemptNumber, std::move(failure));
    co_yield post;
  }

  template <class TResponse>
  static engine::Routine PostInternal(GeneralSerializer serializer, std::string url,
                                      std::vector<std::uint8_t> requestData,
                                      std::function<void(std::shared_ptr<TResponse>)> resultAction,
                                      int attemptNumber,
                                      std::shared_ptr<engine::HttpResponse> failure = nullptr) {
    engine::HttpResponse response;
    auto send = Send(engine::HttpMethod::Post, url, requestData, response);
    co_yield send;
    std::string error = response.error;
    std::shared_ptr<TResponse> answer;
    if (response.Succeeded()) {
      // An empty body is a valid message: the answer with every field at its default.
      try {
        answer = serializer.Deserialize<std::shared_ptr<TResponse>>(response.body);
      } catch (const std::exception& e) {
        error = std::string("Unreadable answer body: ") + e.what();
      }
    }
    if (answer) {
      if (resultAction) resultAction(std::move(answer));
      co_return;
    }
    if (!Retry(error, attemptNumber, response.result)) {
      if (failure) {
        *failure = std::move(response);
        failure->error = error;
      }
      if (resultAction) resultAction(nullptr);
      co_return;
    }
    auto next = PostInternal<TResponse>(serializer, std::move(url), std::move(requestData),
                                        std::move(resultAction), attemptNumber + 1, std::move(failure));
    co_yield next;
  }

  // A plain GET; the routine the result action returns (for the body text, or none after the last
  // failure) runs to its end.
  static engine::Routine Get(std::string url,
                             std::function<engine::Routine(std::optional<std::string>)> resultAction,
                             int attemptNumber);

  // Plain http:// is accepted for loopback hosts only; everything else must be https://.
  static bool IsAllowedAddress(const std::string& url);

 private:
  // The encoded RSAPacket that replaces a marked body. Throws when no session cipher exists.
  static std::vector<std::uint8_t> WrapBody(const GeneralSerializer& serializer,
                                            const std::vector<std::uint8_t>& body);
  // One attempt, to its end; `out` receives the outcome.
  static engine::Routine Send(engine::HttpMethod method, std::string url, std::vector<std::uint8_t> body,
                              engine::HttpResponse& out);
  // Logs the failed attempt; true when another attempt follows.
  static bool Retry(const std::string& error, int attemptNumber, engine::HttpResult result);
};

}  // namespace varnhold
