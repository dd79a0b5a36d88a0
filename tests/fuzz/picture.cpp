// News pictures are PNG or JPEG bytes from outside: decoding never crashes, never exceeds its limits, and
// gives a whole picture or nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/render/texture_2d.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::ImageLimits limits{256, 256, 256 * 256};
  engine::ImageDecoder::Picture picture;
  if (engine::ImageDecoder::Decode(std::span<const std::uint8_t>(data, size), limits, picture)) {
    if (picture.width <= 0 || picture.height <= 0 || picture.width > 256 || picture.height > 256) std::abort();
    if (picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4) std::abort();
  }
  return 0;
}
