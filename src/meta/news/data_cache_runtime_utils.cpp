/*
 * Fetches files over HTTP and keeps them on disk, turning an address into a checked file path
 * below a given folder. TryLoadAndCacheImage takes its path from CachePath, joins a load already
 * running for that file, and otherwise either reads the file or goes through LoadFromUrl; a
 * downloaded picture is decoded before it is written. TryLoadAndCache follows the same route for
 * raw bytes, without the decoding or the joining. The table of running loads is the one state
 * shared between calls, guarded by its mutex and used from the caller's thread and from pool
 * threads.
 */
#include "meta/news/data_cache_runtime_utils.h"

#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "core/threading/main_thread_dispatcher.h"
#include "engine/engine.h"
#include "engine/http_client.h"
#include "engine/render/texture_2d.h"
#include "shared/util/logger.h"

namespace varnhold {

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The parts of an absolute web address that matter here.
struct UrlParts {
  std::string scheme;
  std::string host;
  std::string path;  // escaped, starting with "/"; "/" when the address has none
};

// Keeps the escapes as they are. User info before the last '@' is cut off, while a port stays part
// of host. The query and fragment are dropped: "/news/a.png?v=2" yields the path "/news/a.png", so
// addresses that differ only there share one cache file.
std::optional<UrlParts> ParseUrl(const std::string& url) {
  const auto colon = url.find("://");
  if (colon == std::string::npos || colon == 0) return std::nullopt;
  UrlParts parts;
  parts.scheme = Lower(url.substr(0, colon));
  for (char c : parts.scheme) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return std::nullopt;
  }
  const std::size_t authorityStart = colon + 3;
  const std::size_t authorityEnd = url.find_first_of("/?#", authorityStart);
  std::string authority = url.substr(authorityStart, authorityEnd == std::string::npos
                                                         ? std::string::npos
                                                         : authorityEnd - authorityStart);
  if (const auto at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
  parts.host = authority;
  if (parts.host.empty()) return std::nullopt;
  if (authorityEnd == std::string::npos || url[authorityEnd] != '/') {
    parts.path = "/";
    return parts;
  }
  const std::size_t pathEnd = url.find_first_of("?#", authorityEnd);
  parts.path = url.substr(authorityEnd, pathEnd == std::string::npos ? std::string::npos : pathEnd - authorityEnd);
  return parts;
}

// A path segment as the file system will see it must be a plain name: the escaped form is kept for the
// file, but checked as its decoded form.
bool SafeSegment(const std::string& segment) {
  if (segment.empty()) return false;
  std::string decoded;
  for (std::size_t i = 0; i < segment.size(); ++i) {
    const char c = segment[i];
    // The cast to unsigned lets bytes from 0x80 up, as in UTF-8 names, pass the control character
    // test; as a signed char they would be negative and refused.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\') return false;
    if (c == '%') {
      // Two hex digits must follow: for the segment "%2" i + 2 equals the size and it is refused.
      // "%2e" gives 2 * 16 + 14 = 46, a dot.
      if (i + 2 >= segment.size()) return false;
      const int high = HexValue(segment[i + 1]);
      const int low = HexValue(segment[i + 2]);
      if (high < 0 || low < 0) return false;
      decoded += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      decoded += c;
    }
  }
  // Tested on the decoded text, so "%2e%2e" is caught just as ".." is; the loop below does the
  // same for "%2f" and "%5c".
  if (decoded == "." || decoded == "..") return false;
  for (char c : decoded) {
    if (c == '\0' || c == '/' || c == '\\') return false;
  }
  return true;
}

// Compares whole components of the normalized paths and does not touch the disk. A plain prefix
// test would count "img2/a" as below "img"; here "img2" differs from "img". The folder is not
// below itself, since nothing is left of the file's path after the loop.
bool IsBelow(const std::filesystem::path& file, const std::filesystem::path& directory) {
  const auto base = directory.lexically_normal();
  const auto full = file.lexically_normal();
  auto b = base.begin();
  auto f = full.begin();
  for (; b != base.end(); ++b, ++f) {
    if (b->empty()) continue;  // a trailing separator of the folder
    if (f == full.end() || *f != *b) return false;
  }
  return f != full.end();
}

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot read " + file.string());
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A half-written file is never taken for a picture: written beside, then renamed into place.
void WriteAll(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::create_directories(file.parent_path());
  auto temp = file;
  temp += ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("Cannot write " + temp.string());
  }
  std::filesystem::rename(temp, file);
}

std::shared_ptr<engine::Texture2D> Decode(const std::vector<std::uint8_t>& bytes) {
  // Bad bytes give null, not an exception, so callers can tell a broken picture from a failed
  // load.
  if (bytes.empty()) return nullptr;
  auto texture = std::make_shared<engine::Texture2D>(2, 2);
  if (!texture->LoadImage(bytes, true)) return nullptr;
  return texture;
}

// Downloads in flight by cache file: a picture asked for twice before it arrived is fetched once.
struct InFlight {
  std::mutex mutex;
  std::map<std::filesystem::path, engine::Task<std::shared_ptr<engine::Texture2D>>> loads;
  static InFlight& Instance() {
    static InFlight inFlight;
    return inFlight;
  }
};

}  // namespace

bool DataCacheRuntimeUtils::IsFetchable(const std::string& url) {
  auto parts = ParseUrl(url);
  return parts && (parts->scheme == "http" || parts->scheme == "https");
}

std::optional<std::filesystem::path> DataCacheRuntimeUtils::CachePath(const std::string& url,
                                                                      const std::filesystem::path& directory) {
  auto parts = ParseUrl(url);
  if (!parts || parts->path.size() < 2) return std::nullopt;
  std::size_t start = 1;
  // The <= lets a trailing slash produce one more, empty segment: for "/a/" of size 3 the second
  // round starts at 3, finds nothing and is refused. For "/a" start becomes 3, past size 2, and
  // the loop ends.
  while (start <= parts->path.size()) {
    std::size_t end = parts->path.find('/', start);
    if (end == std::string::npos) end = parts->path.size();
    if (!SafeSegment(parts->path.substr(start, end - start))) return std::nullopt;
    start = end + 1;
  }
  // Joined as text because the path starts with "/": the / operator of std::filesystem would take
  // it as an absolute path and drop the folder.
  std::filesystem::path file(directory.string() + "/" + parts->path);
  if (!IsBelow(file, directory)) return std::nullopt;
  return file;
}

engine::Task<std::optional<std::vector<std::uint8_t>>> DataCacheRuntimeUtils::LoadFromUrl(const std::string& url) {
  using Result = std::optional<std::vector<std::uint8_t>>;
  if (!IsFetchable(url)) {
    Logger::Instance().LogError("Not a web address: " + url, false);
    return engine::Task<Result>::FromResult(Result{});
  }
  // A transfer the client drops undelivered (the client going away) still ends the task, as a failure.
  struct Completion {
    engine::TaskCompletionSource<Result> source;
    ~Completion() { source.TrySetResult(Result{}); }
  };
  auto completion = std::make_shared<Completion>();
  engine::HttpRequest request;
  request.url = url;
  request.timeoutSeconds = kTimeoutSeconds;
  request.maxRedirects = 3;
  request.maxResponseBytes = kMaxDownloadBytes;
  auto task = completion->source.GetTask();
  // The callback's copy of completion keeps it alive after this method returns. If the callback is
  // destroyed without running, the last copy goes and the destructor ends the task with no value.
  engine::Engine::Current().http().Send(std::move(request), [completion](const engine::HttpResponse& response) {
    if (response.Succeeded()) {
      completion->source.TrySetResult(Result(response.body));
      return;
    }
    Logger::Instance().LogError(response.error.empty() ? "HTTP " + std::to_string(response.status) : response.error,
                                false);
    completion->source.TrySetResult(Result{});
  });
  return task;
}

engine::Task<std::vector<std::uint8_t>> DataCacheRuntimeUtils::TryLoadAndCache(const std::string& url,
                                                                               const std::filesystem::path& directory) {
  using Bytes = std::vector<std::uint8_t>;
  auto file = CachePath(url, directory);
  if (!file || !IsFetchable(url)) {
    return engine::Task<Bytes>::FromException(
        std::make_exception_ptr(std::invalid_argument("No cache file for the address " + url)));
  }
  std::error_code error;
  if (std::filesystem::exists(*file, error)) return engine::Task<Bytes>::Run([file] { return ReadAll(*file); });
  engine::TaskCompletionSource<Bytes> done;
  LoadFromUrl(url).ContinueWith([done, file, url](const engine::Task<std::optional<Bytes>>& load) mutable {
    try {
      const auto& bytes = load.Result();
      if (!bytes) throw std::runtime_error("Download failed: " + url);
      WriteAll(*file, *bytes);
      done.TrySetResult(*bytes);
    } catch (...) {
      done.TrySetException(std::current_exception());
    }
  });
  return done.GetTask();
}

engine::Task<std::shared_ptr<engine::Texture2D>> DataCacheRuntimeUtils::TryLoadAndCacheImage(
    const std::string& url, const std::filesystem::path& directory) {
  using Texture = std::shared_ptr<engine::Texture2D>;
  auto file = CachePath(url, directory);
  if (!file) {
    return engine::Task<Texture>::FromException(
        std::make_exception_ptr(std::invalid_argument("No cache file for the address " + url)));
  }
  std::error_code ignored;
  const bool cached = std::filesystem::exists(*file, ignored);
  // A cache path alone is not enough: an "ftp" address can have one yet is refused here, even if
  // the file exists.
  if (!IsFetchable(url)) {
    return engine::Task<Texture>::FromException(
        std::make_exception_ptr(std::invalid_argument("Not a web address: " + url)));
  }

  engine::TaskCompletionSource<Texture> done;
  // The load leaves the in-flight table before its task completes: whoever the completion wakes (a retry
  // after a failed download above all) starts a load of its own instead of joining the finished one.
  auto finish = [done, file](std::function<Texture()> make) mutable {
    Texture texture;
    std::exception_ptr failure;
    try {
      // Runs outside the lock, as it may decode and write files. An exception is held back until
      // the entry is out of the table.
      texture = make();
    } catch (...) {
      failure = std::current_exception();
    }
    {
      auto& flights = InFlight::Instance();
      std::lock_guard guard(flights.mutex);
      flights.loads.erase(*file);
    }
    // Completed with the mutex released: a continuation may ask for a picture again and lock the
    // same mutex, which is not recursive.
    if (failure) {
      done.TrySetException(failure);
    } else {
      done.TrySetResult(texture);
    }
  };
  auto task = done.GetTask();
  {
    auto& inFlight = InFlight::Instance();
    std::lock_guard lock(inFlight.mutex);
    // Lookup and insertion share one lock, so two callers cannot both start a load. The later one
    // gets the same task and so the same texture object. The lock ends with this block, before the
    // load starts, because finish takes it again.
    if (auto it = inFlight.loads.find(*file); it != inFlight.loads.end()) return it->second;
    inFlight.loads.emplace(*file, task);
  }
  if (cached) {
    engine::Task<>::Run([finish, file]() mutable { finish([file] { return Decode(ReadAll(*file)); }); });
    return task;
  }
  // Sent on this thread, decoded and written on the pool.
  LoadFromUrl(url).ContinueWith(
      [finish, file, url](const engine::Task<std::optional<std::vector<std::uint8_t>>>& load) mutable {
        finish([&]() -> Texture {
          const auto& bytes = load.Result();
          if (!bytes) throw std::runtime_error("Download failed: " + url);
          Texture texture = Decode(*bytes);
          if (!texture) {
            // Nothing is written, so a later request downloads again.
            Logger::Instance().LogError("Not a picture: " + url, false);
            return nullptr;
          }
          WriteAll(*file, *bytes);
          return texture;
        });
      });
  return task;
}

}  // namespace varnhold
