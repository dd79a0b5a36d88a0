// The news service's answers and its picture addresses come from outside: reading them never crashes, and
// a cache path, when there is one, lies below the images folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "meta/news/data_cache_runtime_utils.h"
#include "meta/news/news_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    for (const auto& raw : varnhold::NewsManager::ReadRawNewsItems(text)) {
      try {
        raw.ToNewsItem();
      } catch (const std::exception&) {
      }
    }
  } catch (const std::exception&) {
  }
  try {
    varnhold::NewsManager::ReadRawNewsIds(text);
  } catch (const std::exception&) {
  }
  const std::filesystem::path dir = "/data/news/images";
  if (auto file = varnhold::DataCacheRuntimeUtils::CachePath(text, dir)) {
    const auto normal = file->lexically_normal().string();
    if (normal.rfind(dir.string() + "/", 0) != 0) std::abort();
    // A name may begin with dots ("..01"); only a ".." segment climbs.
    for (const auto& part : *file) {
      if (part == "..") std::abort();
    }
  }
  return 0;
}
