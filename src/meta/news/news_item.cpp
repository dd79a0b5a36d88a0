/*
 * Loads a post's picture through the disk cache and hands it on as a sprite, with the result
 * passed from the load's continuation to the main thread through the dispatcher.
 */
#include "meta/news/news_item.h"

#include <exception>

#include "core/threading/main_thread_dispatcher.h"
#include "engine/render/texture_2d.h"
#include "engine/sprite.h"
#include "meta/news/data_cache_runtime_utils.h"
#include "meta/news/news_manager.h"
#include "shared/util/logger.h"

namespace varnhold {

void NewsItem::LoadImage(const std::string& url, ImageLoaded onLoaded) {
  auto deliver = [onLoaded](std::shared_ptr<engine::Sprite> sprite) {
    if (onLoaded) onLoaded(std::move(sprite));
  };
  engine::Task<std::shared_ptr<engine::Texture2D>> load;
  try {
    load = DataCacheRuntimeUtils::TryLoadAndCacheImage(url, NewsManager::NewsImagesDirPath());
  } catch (const std::exception& e) {
    Logger::Instance().LogError(e, false);
    // This path calls back at once on the calling thread, so LoadImage has to be called on the
    // main thread for the callback to run there.
    deliver(nullptr);
    return;
  }
  load.ContinueWith([deliver](const engine::Task<std::shared_ptr<engine::Texture2D>>& task) {
    // Result is read only when there is no failure; the failure itself is logged later, on the
    // main thread.
    std::exception_ptr failure = task.Exception();
    std::shared_ptr<engine::Texture2D> texture = failure ? nullptr : task.Result();
    MainThreadDispatcher::EnqueueOnInstance([deliver, failure, texture] {
      if (failure) {
        Logger::Instance().LogError(failure, false);
        deliver(nullptr);
        return;
      }
      if (!texture) {
        deliver(nullptr);
        return;
      }
      auto sprite = std::make_shared<engine::Sprite>(
          "NewsImage", engine::Vector2{static_cast<float>(texture->width()), static_cast<float>(texture->height())});
      sprite->texture = texture;
      sprite->pivot = {0, 0};
      deliver(std::move(sprite));
    });
  });
}

}  // namespace varnhold
