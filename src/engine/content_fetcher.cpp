/*
 * Fetches an http or https address into memory with libcurl, blocking the calling thread until the
 * transfer ends. Each Fetch has its own curl handle and a Transfer on its stack, which the
 * callbacks reach through their user pointer. They stop a transfer through their return value, and
 * Fetch turns the outcome into either an error text or a body.
 */
#include "engine/content_fetcher.h"

#include <curl/curl.h>

#include <mutex>

namespace engine {

namespace {

void GlobalInit() {
  static std::once_flag once;
  // Runs once per process; a thread that arrives during the call waits for it to finish.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
  std::string body;
  const ContentFetcher::Progress* progress = nullptr;
  const std::atomic<bool>* cancel = nullptr;
  std::int64_t maxBytes = 0;
  bool tooLarge = false;
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  // Tested before appending, so the body stays within the limit: with maxBytes 10 and 8 held, a
  // block of 4 is refused.
  if (static_cast<std::int64_t>(t->body.size() + n) > t->maxBytes) {
    t->tooLarge = true;
    // A count other than n makes curl abort with a write error; tooLarge lets Fetch report the
    // real reason.
    return 0;
  }
  t->body.append(data, n);
  return n;
}

int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  // A non-zero return makes curl abort the transfer.
  if (t->cancel && t->cancel->load()) return 1;
  if (t->progress && *t->progress)
    (*t->progress)(static_cast<std::int64_t>(now), static_cast<std::int64_t>(total));
  return 0;
}

class CurlFetcher : public ContentFetcher {
 public:
  explicit CurlFetcher(CurlFetcherOptions options) : _options(std::move(options)) { GlobalInit(); }

  FetchResult Fetch(const std::string& url, const Progress& progress,
                    const std::atomic<bool>& cancel) override {
    FetchResult r;
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
      r.error = "unsupported address " + url;
      return r;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
      r.error = "cannot start a transfer";
      return r;
    }
    Transfer t;
    t.progress = &progress;
    t.cancel = &cancel;
    t.maxBytes = _options.maxBytes;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // Keeps curl from using signals for timeouts, which matters when transfers run on several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!_options.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, _options.caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(_options.timeoutSeconds * 1000));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(_options.connectTimeoutSeconds * 1000));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    // Curl leaves progress calls off by default; without this OnProgress would not run and cancel
    // would go unseen.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK) {
      r.error = t.tooLarge ? "response too large" : curl_easy_strerror(code);
      return r;
    }
    // Curl returns CURLE_OK for a completed 404 reply, so the status needs its own test.
    if (r.status >= 400) {
      r.error = "HTTP status " + std::to_string(r.status);
      return r;
    }
    r.ok = true;
    r.body = std::move(t.body);
    return r;
  }

 private:
  CurlFetcherOptions _options;
};

}  // namespace

std::shared_ptr<ContentFetcher> MakeCurlFetcher(CurlFetcherOptions options) {
  return std::make_shared<CurlFetcher>(std::move(options));
}

}  // namespace engine
