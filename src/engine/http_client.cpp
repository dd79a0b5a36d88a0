#include "engine/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <exception>
#include <mutex>

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

namespace {

// The reason a service gives with an error answer, when it is one short line of plain text; anything else
// (a page, binary bytes) stays out of the error and the log.
std::string ShortReason(const std::vector<std::uint8_t>& body) {
  constexpr std::size_t kLongest = 200;
  if (body.empty() || body.size() > kLongest) return {};
  for (std::uint8_t c : body) {
    if (c < 0x20 || c > 0x7e) return {};
  }
  return ": " + std::string(body.begin(), body.end());
}

std::once_flag g_curlInit;

const char* ReasonPhrase(long status) {
  switch (status) {
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 413: return "Payload Too Large";
    case 415: return "Unsupported Media Type";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Error";
  }
}

}  // namespace

struct HttpClient::Transfer {
  std::shared_ptr<HttpOperation> op;
  HttpClientOptions options;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  bool overflow = false;
  std::size_t limit = 0;

  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
  }

  static size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<Transfer*>(user);
    size_t n = size * count;
    auto& body = self->op->_response.body;
    if (self->limit && body.size() + n > self->limit) {
      self->overflow = true;
      return 0;  // libcurl ends the transfer with a write error
    }
    body.insert(body.end(), data, data + n);
    return n;
  }

  static int Progress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* self = static_cast<Transfer*>(user);
    self->op->_downloaded = static_cast<std::int64_t>(now);
    self->op->_total = static_cast<std::int64_t>(total);
    return 0;
  }

  // Worker thread. False when the handle could not be set up; the response then says why.
  bool Prepare() {
    HttpRequest& r = op->_request;
    easy = curl_easy_init();
    if (!easy) {
      op->_response.result = HttpResult::ConnectionError;
      op->_response.error = "Cannot create request";
      return false;
    }
    curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, r.maxRedirects > 0 ? 1L : 0L);
    if (r.maxRedirects > 0) curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(r.maxRedirects));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    limit = r.maxResponseBytes ? r.maxResponseBytes : options.maxResponseBytes;
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::Progress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, options.caFile.c_str());
    if (r.timeoutSeconds > 0) {
      curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeoutSeconds * 1000));
    }
    if (r.connectTimeoutSeconds > 0) {
      curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(r.connectTimeoutSeconds * 1000));
    }
    if (r.method == HttpMethod::Post) {
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.empty() ? "" : reinterpret_cast<const char*>(r.body.data()));
    } else {
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    // libcurl would otherwise add "Expect: 100-continue" to larger bodies and wait for it.
    headers = curl_slist_append(headers, "Expect:");
    for (const auto& [name, value] : r.headers) {
      std::string line = name + ": " + value;
      headers = curl_slist_append(headers, line.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    return true;
  }

  void Complete(CURLcode code) {
    HttpResponse& res = op->_response;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    res.status = status;
    if (code == CURLE_OK) {
      if (status >= 400) {
        res.result = HttpResult::ProtocolError;
        res.error = "HTTP/1.1 " + std::to_string(status) + " " + ReasonPhrase(status) + ShortReason(res.body);
      } else {
        res.result = HttpResult::Success;
      }
      return;
    }
    res.body.clear();
    if (code == CURLE_WRITE_ERROR && overflow) {
      res.result = HttpResult::DataProcessingError;
      res.error = "Response too large";
      return;
    }
    res.result = code == CURLE_WRITE_ERROR ? HttpResult::DataProcessingError : HttpResult::ConnectionError;
    res.error = errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(code));
  }

  void SetAborted() {
    op->_response.body.clear();
    op->_response.result = HttpResult::Aborted;
    op->_response.error = "Request aborted";
  }

  // The client shuts down before this transfer ended.
  void Abandon() {
    SetAborted();
    op->MarkEnded();
  }
};

HttpClient::HttpClient(Engine& engine, HttpClientOptions options) : _engine(engine), _options(std::move(options)) {
  std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  _multi = curl_multi_init();
  _hookId = _engine.AddFrameHook(Engine::FramePhase::AsyncCompletions, [this] { Poll(); });
  _worker = std::thread([this] { Run(); });
}

HttpClient::~HttpClient() {
  std::deque<std::shared_ptr<Transfer>> unsent;
  {
    std::lock_guard lock(_mutex);
    _stop = true;
  }
  curl_multi_wakeup(static_cast<CURLM*>(_multi));
  _worker.join();
  {
    std::lock_guard lock(_mutex);
    unsent.swap(_incoming);
  }
  // Threads waiting on a transfer are let go; nothing is delivered any more.
  for (auto& t : unsent) t->Abandon();
  _engine.RemoveFrameHook(_hookId);
  curl_multi_cleanup(static_cast<CURLM*>(_multi));
}

void HttpClient::SetOptions(HttpClientOptions options) {
  std::lock_guard lock(_mutex);
  _options = std::move(options);
}

HttpClientOptions HttpClient::Options() const {
  std::lock_guard lock(_mutex);
  return _options;
}

std::shared_ptr<HttpOperation> HttpClient::Send(HttpRequest request,
                                                std::function<void(const HttpResponse&)> onDone) {
  auto op = std::make_shared<HttpOperation>();
  op->_request = std::move(request);
  op->_onDone = std::move(onDone);
  auto transfer = std::make_shared<Transfer>();
  transfer->op = op;
  {
    std::lock_guard lock(_mutex);
    transfer->options = _options;
    _incoming.push_back(std::move(transfer));
    ++_pending;
  }
  curl_multi_wakeup(static_cast<CURLM*>(_multi));
  return op;
}

int HttpClient::Pending() const {
  std::lock_guard lock(_mutex);
  return _pending;
}

void HttpClient::Poll() {
  {
    // Most frames have nothing finished: no list is made for them.
    std::lock_guard lock(_mutex);
    if (_finished.empty()) return;
  }
  std::deque<std::shared_ptr<Transfer>> done;
  {
    std::lock_guard lock(_mutex);
    done.swap(_finished);
    _pending -= static_cast<int>(done.size());
  }
  for (auto& t : done) {
    HttpOperation& op = *t->op;
    op._done = true;
    if (!op._onDone) continue;
    auto callback = std::move(op._onDone);
    try {
      callback(op._response);
    } catch (...) {
      CurrentLog().Exception(std::current_exception());
    }
  }
}

void HttpClient::Run() {
  auto* multi = static_cast<CURLM*>(_multi);
  std::vector<std::shared_ptr<Transfer>> active;
  auto finish = [&](const std::shared_ptr<Transfer>& t) {
    {
      std::lock_guard lock(_mutex);
      _finished.push_back(t);
    }
    t->op->MarkEnded();
  };
  auto detach = [&](std::vector<std::shared_ptr<Transfer>>::iterator it) {
    curl_multi_remove_handle(multi, (*it)->easy);
    return active.erase(it);
  };
  // Kept across rounds: swapped with the queue, so an idle round allocates nothing.
  std::deque<std::shared_ptr<Transfer>> incoming;
  for (;;) {
    {
      std::lock_guard lock(_mutex);
      if (_stop) break;
      incoming.swap(_incoming);
    }
    for (auto& t : incoming) {
      if (!t->Prepare()) {
        finish(t);
        continue;
      }
      curl_multi_add_handle(multi, t->easy);
      active.push_back(std::move(t));
    }
    incoming.clear();
    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
      if (msg->msg != CURLMSG_DONE) continue;
      auto it = std::find_if(active.begin(), active.end(),
                             [&](const std::shared_ptr<Transfer>& t) { return t->easy == msg->easy_handle; });
      if (it == active.end()) continue;
      auto t = *it;
      t->Complete(msg->data.result);
      detach(it);
      finish(t);
    }
    for (auto it = active.begin(); it != active.end();) {
      if ((*it)->op->_abort) {
        auto t = *it;
        it = detach(it);
        t->SetAborted();
        finish(t);
      } else {
        ++it;
      }
    }
    curl_multi_poll(multi, nullptr, 0, active.empty() ? 1000 : 50, nullptr);
  }
  for (auto& t : active) {
    curl_multi_remove_handle(multi, t->easy);
    t->Abandon();
  }
}

}  // namespace engine
