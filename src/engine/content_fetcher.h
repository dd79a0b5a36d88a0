#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct FetchResult {
  bool ok = false;
  long status = 0;  // HTTP status, 0 when no answer arrived
  std::string body;
  std::string error;
};

// Fetches a remote content file. Called on a worker thread; blocks until the transfer ends. progress
// receives (bytes so far, total bytes or 0 when unknown) as bytes arrive.
class ContentFetcher {
 public:
  using Progress = std::function<void(std::int64_t received, std::int64_t total)>;
  virtual ~ContentFetcher() = default;
  virtual FetchResult Fetch(const std::string& url, const Progress& progress,
                            const std::atomic<bool>& cancel) = 0;
};

struct CurlFetcherOptions {
  std::string caFile;           // extra trusted CA certificates (PEM); empty uses the system store
  double timeoutSeconds = 120;  // the whole transfer
  double connectTimeoutSeconds = 10;
  std::int64_t maxBytes = 512LL << 20;
};

// HTTP(S) on libcurl; peer and host verification always on.
std::shared_ptr<ContentFetcher> MakeCurlFetcher(CurlFetcherOptions options = {});

}  // namespace engine
