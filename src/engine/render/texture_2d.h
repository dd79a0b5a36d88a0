#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/object.h"

namespace engine {

// Limits on a picture taken from outside: a damaged or hostile file must not make the decoder allocate
// more than a picture of this size needs.
struct ImageLimits {
  int maxWidth = 4096;
  int maxHeight = 4096;
  std::int64_t maxPixels = 4096LL * 4096LL;
};

// The PNG and JPEG decoders behind Texture2D::LoadImage, for callers off the main thread. Any thread.
struct ImageDecoder {
  struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
  };
  static bool IsPng(std::span<const std::uint8_t> bytes);
  static bool IsJpeg(std::span<const std::uint8_t> bytes);
  // False for anything but a whole picture within the limits.
  static bool Decode(std::span<const std::uint8_t> bytes, const ImageLimits& limits, Picture& out);
};

// A picture for sprites. Headless: it keeps its size and, while readable, its RGBA pixels (row 0 at the
// top).
class Texture2D : public Object {
 public:
  Texture2D(int width, int height) : Object("Texture2D"), _width(width), _height(height) {}

  int width() const { return _width; }
  int height() const { return _height; }
  bool isReadable() const { return _readable; }
  const std::vector<std::uint8_t>& pixels() const { return _pixels; }

  // Decodes PNG or JPEG bytes into the texture, which takes the picture's size. With markNonReadable the
  // pixels are dropped once decoded (the picture is only drawn). False for bytes that are neither, that
  // are damaged, or whose picture exceeds the limits; the texture is then unchanged.
  bool LoadImage(std::span<const std::uint8_t> bytes, bool markNonReadable = false, ImageLimits limits = {});
  // Takes a picture decoded elsewhere.
  void Apply(ImageDecoder::Picture picture, bool markNonReadable);

 private:
  int _width;
  int _height;
  bool _readable = true;
  std::vector<std::uint8_t> _pixels;
};

}  // namespace engine
