#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "shared/time/date_time.h"

namespace engine {
class Sprite;
}

namespace varnhold {

// One post of the news feed, shared by the manager and the screens.
class NewsItem {
 public:
  using ImageLoaded = std::function<void(std::shared_ptr<engine::Sprite>)>;

  std::int32_t Id = 0;
  std::string Title;
  DateTime PubDate;
  DateTime ModifiedDate;
  std::string Excerpt;
  std::string Content;
  bool Read = false;
  std::string ImageKey;
  std::string ThumbnailKey;

  void LoadHeaderImage(ImageLoaded onLoaded) const { LoadImage(ImageKey, std::move(onLoaded)); }
  void LoadThumbnailImage(ImageLoaded onLoaded) const { LoadImage(ThumbnailKey, std::move(onLoaded)); }
  // Returns at once; onLoaded gets the picture, or null when there is none, on the main thread.
  static void LoadImage(const std::string& url, ImageLoaded onLoaded);
};

}  // namespace varnhold
