#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/math_types.h"
#include "engine/object.h"
#include "engine/render/texture_modes.h"

namespace engine {

const char* TextureFormatName(TextureFormat format);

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

// A picture for sprites and materials. Headless: it keeps its size, format and, while readable, its
// pixels: the decoded RGBA bytes of a loaded image (row 0 at the top), or the float colours set on it
// (row r, column c at r * width + c). Uploading and compressing are recorded as steps.
class Texture2D : public Object {
 public:
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32)
      : Object("Texture2D"), format(format), _width(width), _height(height) {}

  int width() const { return _width; }
  int height() const { return _height; }

  TextureDimension dimension = TextureDimension::Tex2D;
  TextureFormat format;
  TextureWrapMode wrapMode = TextureWrapMode::Repeat;
  FilterMode filterMode = FilterMode::Bilinear;
  int mipmapCount = 1;
  // "Apply", "Apply(mipmaps)", "Compress(high)", "Compress(normal)", "Reinitialize", in order.
  std::vector<std::string> steps;

  // width × height colours; decoded bytes are turned into colours (0 to 1) when no colours were set.
  std::vector<Color> GetPixels() const;
  // False, and nothing changes, when the count is not width × height.
  bool SetPixels(std::vector<Color> colors);
  // A block at column x, row y; false when it does not fit inside the texture or the count is not w × h.
  bool SetPixels(int x, int y, int w, int h, const std::vector<Color>& colors);
  // A new size with every pixel cleared to (0, 0, 0, 0).
  void Reinitialize(int width, int height);
  // Uploads the pixels; with mipmaps the whole chain is made.
  void Apply(bool updateMipmaps = true);
  // Turns the texture into the compressed format of the platform.
  void Compress(bool highQuality);

  // Lays the textures out in this one, scaled down as a whole when they do not fit in maximumAtlasSize
  // on each side, padding pixels apart, and returns each texture's region in atlas units (0 to 1), in
  // list order. The layout depends only on the sizes and order. Empty regions for missing textures.
  std::vector<Rect> PackTextures(const std::vector<Texture2D*>& textures, int padding, int maximumAtlasSize);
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
  std::vector<Color> _colors;
};

}  // namespace engine
