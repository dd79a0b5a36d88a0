#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

class Engine;

enum class HttpMethod { Get, Post };

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url;
  // Sent as given, in order ("Content-Type", "Accept", ...).
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<std::uint8_t> body;  // POST only
  double timeoutSeconds = 10;      // the whole transfer; 0 waits for ever
  double connectTimeoutSeconds = 0;  // 0: libcurl's own limit
  int maxRedirects = 0;              // redirects followed (to http/https only); 0 follows none
  std::size_t maxResponseBytes = 0;  // 0: the client's limit (HttpClientOptions)
};

struct HttpProgress {
  std::int64_t downloadedBytes = 0;
  std::int64_t totalBytes = 0;  // 0 while the size is not known
};

enum class HttpResult {
  InProgress,
  Success,
  ConnectionError,      // no connection, time-out, TLS failure (an untrusted certificate included)
  ProtocolError,        // the server answered with an HTTP error status (400 and above)
  DataProcessingError,  // the answer could not be read (too large, broken stream)
  Aborted,
};

struct HttpResponse {
  HttpResult result = HttpResult::InProgress;
  long status = 0;  // the HTTP status; 0 when no answer arrived
  std::vector<std::uint8_t> body;
  std::string error;  // empty on success

  bool Succeeded() const { return result == HttpResult::Success; }
  std::string Text() const { return std::string(body.begin(), body.end()); }
};

// One request in flight. Becomes done on the main thread, inside a frame (the engine's async-completion
// step), so a routine can wait on IsDone.
class HttpOperation {
 public:
  bool IsDone() const { return _done; }
  const HttpResponse& Response() const { return _response; }
  // Ends the transfer; the operation completes as Aborted in a later frame unless it is done already.
  // Any thread.
  void Abort() { _abort = true; }
  // Bytes of the answer received so far. Any thread, while the transfer runs.
  HttpProgress Progress() const { return {_downloaded.load(), _total.load()}; }
  // For worker threads: blocks until the transfer has ended or the time-out passed; true once ended.
  // Response() is then final and may be read on this thread, ahead of the frame that makes IsDone
  // true. Never on the main thread while it must deliver: the transfer ends without it.
  bool WaitTransfer(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(_endMutex);
    return _endedSignal.wait_for(lock, timeout, [this] { return _ended; });
  }

 private:
  friend class HttpClient;
  void MarkEnded() {
    {
      std::lock_guard lock(_endMutex);
      _ended = true;
    }
    _endedSignal.notify_all();
  }

  HttpRequest _request;
  HttpResponse _response;
  std::function<void(const HttpResponse&)> _onDone;
  bool _done = false;
  std::atomic<bool> _abort{false};
  std::atomic<std::int64_t> _downloaded{0};
  std::atomic<std::int64_t> _total{0};
  mutable std::mutex _endMutex;
  mutable std::condition_variable _endedSignal;
  bool _ended = false;
};

struct HttpClientOptions {
  // Extra trust for tests and private deployments: a PEM file of CA certificates. Empty uses the
  // system's store. Certificate and host name verification are always on; nothing turns them off.
  std::string caFile;
  std::size_t maxResponseBytes = 512u * 1024 * 1024;  // a request may set its own
};

// The platform's HTTP(S) client on libcurl: transfers run on one worker thread; completions are handed
// to the main thread when the engine polls (once per frame), or when Poll is called by hand.
class HttpClient {
 public:
  explicit HttpClient(Engine& engine, HttpClientOptions options = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Applies to requests sent afterwards. Main thread.
  void SetOptions(HttpClientOptions options);
  HttpClientOptions Options() const;

  // Any thread. onDone, when given, runs on the main thread when the operation completes.
  std::shared_ptr<HttpOperation> Send(HttpRequest request,
                                      std::function<void(const HttpResponse&)> onDone = {});
  // Delivers finished operations: marks them done and runs their callbacks. Main thread.
  void Poll();
  // Operations sent and not yet delivered.
  int Pending() const;

 private:
  struct Transfer;
  void Run();

  Engine& _engine;
  int _hookId = 0;
  mutable std::mutex _mutex;
  HttpClientOptions _options;
  std::deque<std::shared_ptr<Transfer>> _incoming;
  std::deque<std::shared_ptr<Transfer>> _finished;
  int _pending = 0;
  bool _stop = false;
  void* _multi = nullptr;
  std::thread _worker;
};

}  // namespace engine
