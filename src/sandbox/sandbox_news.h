#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace varnhold {

// One post of the sandbox's news feed. Picture addresses may start with "{base}", which each answer
// replaces with the service's own base address (so a data folder works on any port).
struct SandboxNewsPost {
  std::int32_t Id = 0;
  std::string Title;
  std::string Date;      // as the feed writes dates: "yyyy-MM-ddTHH:mm:ss"
  std::string Modified;
  std::string Excerpt;
  std::string Content;
  std::string Image;
  std::string Thumbnail;
};

// Faults the feed plays on its next requests (the account service's own requests are not counted).
enum class SandboxNewsFault {
  Http500,
  Delay,          // answers normally after the delay
  MalformedBody,  // 200 with text that is no JSON
};

// Which of the feed's requests a fault or a count is about.
enum class SandboxNewsRequest { Posts, Post, Ids, Picture, Any };

// The news feed of the account service: the posts of news/posts.json in the data folder and the pictures
// under news/images/, served at the news service's paths. Thread-safe; knobs change the posts while the
// service runs.
class SandboxNewsFeed {
 public:
  explicit SandboxNewsFeed(std::filesystem::path dataFolder);

  struct Answer {
    int Status = 200;
    std::string Body;
    std::string ContentType = "application/json";
  };
  // The answer to a GET of that path (below the service's root, starting with "/"), or none when the
  // path is not the feed's.
  std::optional<Answer> Get(const std::string& path, const std::string& baseUrl);

  // Knobs.
  void AddPost(SandboxNewsPost post);  // replaces a post of the same id
  bool ChangePost(std::int32_t id, const std::function<void(SandboxNewsPost&)>& change);
  bool RemovePost(std::int32_t id);
  std::vector<SandboxNewsPost> Posts() const;
  // A picture file below news/images/ (relative path, e.g. "2026/a.png").
  void AddPicture(const std::string& relativePath, const std::vector<std::uint8_t>& bytes);
  void FailNext(int count, SandboxNewsFault fault, SandboxNewsRequest which = SandboxNewsRequest::Any,
                std::chrono::milliseconds delay = {});
  // How often each kind was asked for, and each path.
  int Count(SandboxNewsRequest which) const;
  int CountPath(const std::string& path) const;
  const std::filesystem::path& Folder() const { return _folder; }

  static constexpr const char* kPostsPath = "/news/wp-json/varnhold/news/posts";
  static constexpr const char* kIdsPath = "/news/wp-json/varnhold/news/ids";
  static constexpr const char* kImagesPath = "/news/images/";

 private:
  void Load();
  void Save() const;  // caller holds the lock
  std::string PostJson(const SandboxNewsPost& post, const std::string& baseUrl) const;

  std::filesystem::path _folder;
  mutable std::mutex _mutex;
  std::vector<SandboxNewsPost> _posts;
  struct Fault {
    SandboxNewsFault kind;
    SandboxNewsRequest which;
    std::chrono::milliseconds delay;
  };
  std::deque<Fault> _faults;
  std::map<SandboxNewsRequest, int> _counts;
  std::map<std::string, int> _pathCounts;
};

}  // namespace varnhold
