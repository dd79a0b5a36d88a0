#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/task.h"

namespace engine {
class Texture2D;
}

namespace varnhold {

// Downloads a picture once and keeps it in a folder: one file per address, at the address's path below
// the folder, read from disk ever after.
struct DataCacheRuntimeUtils {
  static constexpr double kTimeoutSeconds = 10;
  static constexpr std::size_t kMaxDownloadBytes = 8u * 1024 * 1024;

  // Only plain web addresses are fetched: http or https with a host.
  static bool IsFetchable(const std::string& url);
  // The cache file of the address: the folder, "/" and the address's path in its escaped form. None for
  // an address whose path could leave the folder or name no file: an empty, "." or ".." segment (also
  // escaped, "%2e"), a backslash, a NUL or an escaped "/" anywhere, or a path that is not below the folder.
  static std::optional<std::filesystem::path> CachePath(const std::string& url,
                                                        const std::filesystem::path& directory);

  // The picture as a texture, or null when the bytes do not decode. Fails for an address that is not
  // fetched or cached, and when the download fails. A picture reaches the folder only once it decoded.
  static engine::Task<std::shared_ptr<engine::Texture2D>> TryLoadAndCacheImage(
      const std::string& url, const std::filesystem::path& directory);
  // The bytes from the cache file, else from the address (then written to the file). Fails when the
  // download fails; nothing is written then.
  static engine::Task<std::vector<std::uint8_t>> TryLoadAndCache(const std::string& url,
                                                                 const std::filesystem::path& directory);
  // GET of the address: the body, or none (the transport's error is logged). Started on the main thread.
  static engine::Task<std::optional<std::vector<std::uint8_t>>> LoadFromUrl(const std::string& url);
};

}  // namespace varnhold
