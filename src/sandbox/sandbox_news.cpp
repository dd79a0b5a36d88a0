/*
 * Serves a small news feed from a data folder, with posts kept in memory and pictures read from
 * disk on request. The constructor loads the posts once; changes to them are made under the mutex
 * and written back to posts.json before the call returns. Get works in stages: it sorts the path
 * into a kind of request, counts it and takes at most one queued fault, then builds the answer.
 * Stored picture addresses keep their "{base}" placeholder, which is filled in only while a post
 * is turned into an answer.
 */
#include "sandbox/sandbox_news.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

namespace varnhold {

namespace {

// The search resumes behind the inserted text, so a replacement that itself contains the pattern
// is not replaced again. The pattern must not be empty.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// At most nine digits pass, so the largest accepted text is 999999999, which fits 32 bits.
bool Digits(const std::string& text) {
  return !text.empty() && text.size() < 10 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Picture paths name files below the images folder only: plain segments of safe characters.
bool SafeRelativePath(const std::string& path) {
  if (path.empty() || path.size() > 512) return false;
  std::size_t start = 0;
  // The loop also runs when start equals the size, so a trailing slash yields an empty last
  // segment and is refused. For "2026/a.png" the segments are "2026" and "a.png"; start then
  // becomes 11, past the size of 10, and the loop ends.
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string segment = path.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    for (char c : segment) {
      const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '_' || c == '.' || c == '%';
      if (!ok) return false;
    }
    start = end + 1;
  }
  return true;
}

// Extensions are compared as written, so "PNG" in capitals gets the generic type.
std::string ContentTypeOf(const std::string& path) {
  const auto dot = path.rfind('.');
  const std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
  if (ext == "png") return "image/png";
  if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
  return "application/octet-stream";
}

}  // namespace

SandboxNewsFeed::SandboxNewsFeed(std::filesystem::path dataFolder) : _folder(dataFolder / "news") { Load(); }

void SandboxNewsFeed::Load() {
  const auto file = _folder / "posts.json";
  // A missing file means an empty feed, not an error.
  if (!std::filesystem::exists(file)) return;
  std::ifstream in(file);
  // Parsing without exceptions turns broken JSON into a discarded value, which is no array, so it
  // ends in the same error as a wrong top-level type.
  const auto doc = nlohmann::json::parse(in, nullptr, false);
  if (!doc.is_array()) throw std::runtime_error("the news file " + file.string() + " holds no list of posts");
  for (const auto& p : doc) {
    SandboxNewsPost post;
    post.Id = p.value("id", 0);
    post.Title = p.value("title", "");
    post.Date = p.value("date", "");
    post.Modified = p.value("modified", "");
    post.Excerpt = p.value("excerpt", "");
    post.Content = p.value("content", "");
    post.Image = p.value("image", "");
    post.Thumbnail = p.value("thumbnail", "");
    _posts.push_back(std::move(post));
  }
}

void SandboxNewsFeed::Save() const {
  nlohmann::json doc = nlohmann::json::array();
  for (const auto& p : _posts) {
    doc.push_back({{"id", p.Id},
                   {"title", p.Title},
                   {"date", p.Date},
                   {"modified", p.Modified},
                   {"excerpt", p.Excerpt},
                   {"content", p.Content},
                   {"image", p.Image},
                   {"thumbnail", p.Thumbnail}});
  }
  std::filesystem::create_directories(_folder);
  const auto file = _folder / "posts.json";
  // The list is written to a second file and then renamed over the real one, so posts.json is
  // never rewritten in place. The inner block closes the stream before the rename.
  const auto temp = _folder / "posts.json.tmp";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << doc.dump(2);
    if (!out) throw std::runtime_error("cannot write " + temp.string());
  }
  std::filesystem::rename(temp, file);
}

std::string SandboxNewsFeed::PostJson(const SandboxNewsPost& p, const std::string& baseUrl) const {
  // Every member as text, as the feed publishes them.
  return nlohmann::json{{"id", std::to_string(p.Id)},
                        {"title", p.Title},
                        {"date", p.Date},
                        {"modified", p.Modified},
                        {"excerpt", p.Excerpt},
                        {"content", p.Content},
                        {"image", Replace(p.Image, "{base}", baseUrl)},
                        {"thumbnail", Replace(p.Thumbnail, "{base}", baseUrl)}}
      .dump();
}

std::optional<SandboxNewsFeed::Answer> SandboxNewsFeed::Get(const std::string& path, const std::string& baseUrl) {
  const std::string posts = kPostsPath;
  SandboxNewsRequest which;
  std::string postId;
  std::string picture;
  if (path == posts) {
    which = SandboxNewsRequest::Posts;
  } else if (path == kIdsPath) {
    which = SandboxNewsRequest::Ids;
  } else if (path.rfind(posts + "/", 0) == 0 && path.size() > posts.size() + 2 && path.back() == '/') {
    which = SandboxNewsRequest::Post;
    // Cuts the id out between the two slashes: for the posts path followed by "/17/" this leaves
    // "17". Without the closing slash the path is not taken as a post.
    postId = path.substr(posts.size() + 1, path.size() - posts.size() - 2);
    // A malformed id, like a refused picture path below, is answered before the counting, so it
    // neither shows in the counts nor uses up a fault.
    if (!Digits(postId)) return Answer{404, "[]"};
  } else if (path.rfind(kImagesPath, 0) == 0) {
    which = SandboxNewsRequest::Picture;
    picture = path.substr(std::string(kImagesPath).size());
    if (!SafeRelativePath(picture)) return Answer{404, "", "text/plain"};
  } else {
    return std::nullopt;
  }

  std::optional<Fault> fault;
  {
    std::lock_guard lock(_mutex);
    ++_counts[which];
    // No path maps to Any, so its count is the total of all counted requests.
    ++_counts[SandboxNewsRequest::Any];
    ++_pathCounts[path];
    // The oldest fault that fits this kind is used once and removed; faults for other kinds keep
    // their place in the queue.
    for (auto it = _faults.begin(); it != _faults.end(); ++it) {
      if (it->which == SandboxNewsRequest::Any || it->which == which) {
        fault = *it;
        _faults.erase(it);
        break;
      }
    }
  }
  if (fault) {
    switch (fault->kind) {
      case SandboxNewsFault::Http500:
        return Answer{500, "", "text/plain"};
      case SandboxNewsFault::MalformedBody:
        return Answer{200, "[{\"id\": \"1\", \"title\": "};
      case SandboxNewsFault::Delay:
        // The lock has been released by now, so a delayed request does not hold up others. The
        // normal answer follows.
        std::this_thread::sleep_for(fault->delay);
        break;
    }
  }

  // Needs no lock, as the folder is set only in the constructor and the posts are not touched.
  if (which == SandboxNewsRequest::Picture) {
    std::ifstream in(_folder / "images" / picture, std::ios::binary);
    if (!in) return Answer{404, "", "text/plain"};
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Answer{200, std::move(bytes), ContentTypeOf(picture)};
  }

  // Locked anew, so a delayed request answers with the posts as they are after the wait.
  std::lock_guard lock(_mutex);
  std::string body = "[";
  bool first = true;
  for (const auto& p : _posts) {
    std::string item;
    // Ids are compared as text, so "007" passes the digit check but does not find post 7.
    if (which == SandboxNewsRequest::Ids) {
      item = nlohmann::json{{"id", std::to_string(p.Id)}, {"modified", p.Modified}}.dump();
    } else if (which == SandboxNewsRequest::Posts || std::to_string(p.Id) == postId) {
      item = PostJson(p, baseUrl);
    } else {
      continue;
    }
    if (!first) body += ",";
    body += item;
    first = false;
  }
  body += "]";
  // Nothing was added, so the single post does not exist. The two list requests answer an empty
  // feed with 200 and "[]" instead.
  if (which == SandboxNewsRequest::Post && first) return Answer{404, "[]"};
  return Answer{200, std::move(body)};
}

void SandboxNewsFeed::AddPost(SandboxNewsPost post) {
  std::lock_guard lock(_mutex);
  // A replaced post keeps its position in the feed; a new one goes to the end.
  auto it = std::find_if(_posts.begin(), _posts.end(), [&](const auto& p) { return p.Id == post.Id; });
  if (it != _posts.end()) {
    *it = std::move(post);
  } else {
    _posts.push_back(std::move(post));
  }
  Save();
}

bool SandboxNewsFeed::ChangePost(std::int32_t id, const std::function<void(SandboxNewsPost&)>& change) {
  std::lock_guard lock(_mutex);
  auto it = std::find_if(_posts.begin(), _posts.end(), [&](const auto& p) { return p.Id == id; });
  if (it == _posts.end()) return false;
  // Runs under the lock, which is not recursive, so the callback must not call back into the feed.
  change(*it);
  // Puts the id back in case the callback changed it, so that no two posts can come to share one.
  it->Id = id;
  Save();
  return true;
}

bool SandboxNewsFeed::RemovePost(std::int32_t id) {
  std::lock_guard lock(_mutex);
  const auto before = _posts.size();
  std::erase_if(_posts, [&](const auto& p) { return p.Id == id; });
  // An unchanged size means no such post, and the file is left alone.
  if (_posts.size() == before) return false;
  Save();
  return true;
}

std::vector<SandboxNewsPost> SandboxNewsFeed::Posts() const {
  std::lock_guard lock(_mutex);
  return _posts;
}

void SandboxNewsFeed::AddPicture(const std::string& relativePath, const std::vector<std::uint8_t>& bytes) {
  // The same rule as for requests, so a picture that is stored can also be asked for.
  if (!SafeRelativePath(relativePath)) throw std::invalid_argument("not a picture path: " + relativePath);
  const auto file = _folder / "images" / relativePath;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Queues one entry per request to be hit; a count of zero or less queues nothing. The delay
// matters only for the Delay fault.
void SandboxNewsFeed::FailNext(int count, SandboxNewsFault fault, SandboxNewsRequest which,
                               std::chrono::milliseconds delay) {
  std::lock_guard lock(_mutex);
  for (int i = 0; i < count; ++i) _faults.push_back({fault, which, delay});
}

// Looks up without inserting; a kind never asked for counts as 0.
int SandboxNewsFeed::Count(SandboxNewsRequest which) const {
  std::lock_guard lock(_mutex);
  auto it = _counts.find(which);
  return it == _counts.end() ? 0 : it->second;
}

int SandboxNewsFeed::CountPath(const std::string& path) const {
  std::lock_guard lock(_mutex);
  auto it = _pathCounts.find(path);
  return it == _pathCounts.end() ? 0 : it->second;
}

}  // namespace varnhold
