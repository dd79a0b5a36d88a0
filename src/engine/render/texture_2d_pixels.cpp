/*
 * Reads and writes a texture's colours, records its upload and compression steps, and packs
 * textures into an atlas. Pixels are held as decoded bytes or as float colours; a successful
 * SetPixels drops the bytes, and GetPixels converts them on request. PackTextures searches for a
 * layout with Shelve, resizes this texture to the atlas through Reinitialize, then copies in each
 * source with GetPixels and the block form of SetPixels.
 */
#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/render/texture_2d.h"

namespace engine {

const char* TextureFormatName(TextureFormat format) {
  switch (format) {
    case TextureFormat::RGBA32:
      return "RGBA32";
    case TextureFormat::RGB24:
      return "RGB24";
    case TextureFormat::ARGB32:
      return "ARGB32";
    case TextureFormat::RGBAFloat:
      return "RGBAFloat";
    case TextureFormat::ETC2_RGB:
      return "ETC2_RGB";
    case TextureFormat::ETC2_RGBA8:
      return "ETC2_RGBA8";
  }
  return "Unknown";
}

std::vector<Color> Texture2D::GetPixels() const {
  const std::size_t n =
      static_cast<std::size_t>(std::max(0, _width)) * static_cast<std::size_t>(std::max(0, _height));
  if (_colors.size() == n) return _colors;
  // Stays transparent black when neither store matches the size, as after an image loaded with
  // markNonReadable.
  std::vector<Color> out(n, Color{0, 0, 0, 0});
  if (_pixels.size() == n * 4) {
    for (std::size_t i = 0; i < n; ++i) {
      out[i] = {_pixels[i * 4] / 255.f, _pixels[i * 4 + 1] / 255.f, _pixels[i * 4 + 2] / 255.f,
                _pixels[i * 4 + 3] / 255.f};
    }
  }
  return out;
}

bool Texture2D::SetPixels(std::vector<Color> colors) {
  if (colors.size() != static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height)) return false;
  _colors = std::move(colors);
  _pixels.clear();
  return true;
}

bool Texture2D::SetPixels(int x, int y, int w, int h, const std::vector<Color>& colors) {
  if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > _width || y + h > _height) return false;
  if (colors.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) return false;
  // A block covers only part of the texture, so the rest must exist as colours before the bytes
  // are cleared below.
  if (_colors.size() != static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height))
    _colors = GetPixels();
  _pixels.clear();
  for (int r = 0; r < h; ++r) {
    // In a texture 4 wide, row 1 of a block placed at x = 1, y = 2 starts at index (2 + 1) * 4 + 1
    // = 13.
    std::copy_n(colors.begin() + static_cast<std::ptrdiff_t>(r) * w, w,
                _colors.begin() + static_cast<std::ptrdiff_t>(y + r) * _width + x);
  }
  return true;
}

void Texture2D::Reinitialize(int width, int height) {
  _width = std::max(0, width);
  _height = std::max(0, height);
  _pixels.clear();
  _colors.assign(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height), Color{0, 0, 0, 0});
  mipmapCount = 1;
  steps.emplace_back("Reinitialize");
}

void Texture2D::Apply(bool updateMipmaps) {
  if (updateMipmaps) {
    int levels = 1;
    // One level per halving of the longer side, plus the full size: 256 × 64 takes 8 halvings and
    // gets 9 levels.
    for (int side = std::max(_width, _height); side > 1; side /= 2) ++levels;
    mipmapCount = levels;
  }
  steps.emplace_back(updateMipmaps ? "Apply(mipmaps)" : "Apply");
}

void Texture2D::Compress(bool highQuality) {
  // RGB24 has no alpha, so it maps to the compressed format without one. Only the format changes;
  // the stored pixels stay as they are.
  format = format == TextureFormat::RGB24 ? TextureFormat::ETC2_RGB : TextureFormat::ETC2_RGBA8;
  steps.emplace_back(highQuality ? "Compress(high)" : "Compress(normal)");
}

namespace {

// The smallest power of two not below v: 5 gives 8, 8 stays 8, and anything below 2 gives 1.
int NextPowerOfTwo(int v) {
  int p = 1;
  while (p < v) p *= 2;
  return p;
}

struct Placed {
  int x = 0, y = 0, w = 0, h = 0;
};

// Shelves of the textures, tallest first (ties by width, then list order), at most `width` wide.
// Returns the height used.
int Shelve(const std::vector<std::pair<int, int>>& sizes, int padding, int width, std::vector<Placed>& out) {
  // Indices are sorted instead of sizes, so out[i] still belongs to input i. The stable sort keeps
  // list order among equal sizes, which makes the layout repeatable.
  std::vector<std::size_t> order(sizes.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (sizes[a].second != sizes[b].second) return sizes[a].second > sizes[b].second;
    return sizes[a].first > sizes[b].first;
  });
  out.assign(sizes.size(), {});
  int x = 0, y = 0, shelf = 0;
  for (std::size_t i : order) {
    const auto [w, h] = sizes[i];
    // Padding separates neighbours but is not needed after the last one: at width 64 with padding
    // 2, a second texture 30 wide starts at 32, ends at 62 and fits. The x > 0 test places a
    // texture on an empty shelf even when it is too wide; the caller checks the widest itself.
    if (x > 0 && x + w > width) {
      y += shelf + padding;
      x = 0;
      shelf = 0;
    }
    out[i] = {x, y, w, h};
    x += w + padding;
    shelf = std::max(shelf, h);
  }
  return y + shelf;
}

}  // namespace

std::vector<Rect> Texture2D::PackTextures(const std::vector<Texture2D*>& textures, int padding,
                                          int maximumAtlasSize) {
  padding = std::max(0, padding);
  const int limit = std::max(1, maximumAtlasSize);
  // A missing texture is kept with size 0, so positions here, in placed and in the returned
  // regions all match the input list.
  std::vector<std::pair<int, int>> full;
  for (Texture2D* t : textures)
    full.emplace_back(t ? std::max(1, t->width()) : 0, t ? std::max(1, t->height()) : 0);

  // Halve every texture until the layout fits; one pixel is the smallest a texture gets.
  std::vector<Placed> placed;
  int atlasW = 1, atlasH = 1;
  for (int divisor = 1;; divisor *= 2) {
    std::vector<std::pair<int, int>> sizes;
    long long area = 0;
    int widest = 1;
    for (auto [w, h] : full) {
      const int sw = w == 0 ? 0 : std::max(1, w / divisor), sh = h == 0 ? 0 : std::max(1, h / divisor);
      sizes.emplace_back(sw, sh);
      area += static_cast<long long>(sw + padding) * (sh + padding);
      widest = std::max(widest, sw);
    }
    // Starts from the side of a square holding the total padded area. Two 100 × 100 textures
    // without padding cover 20000, whose root rounds up to 142 and then to 256; they share one
    // shelf 100 high, so the atlas becomes 256 × 128.
    atlasW = std::min(limit,
                      NextPowerOfTwo(std::max(widest, static_cast<int>(std::ceil(std::sqrt(double(area)))))));
    const int used = Shelve(sizes, padding, atlasW, placed);
    atlasH = NextPowerOfTwo(std::max(1, used));
    // The height is a power of two, so a limit of 1000 accepts at most 512, while the width may be
    // the limit itself.
    bool fits = atlasH <= limit && widest <= atlasW;
    // The divisor bound ends the search when even one-pixel textures do not fit.
    if (fits || divisor > (1 << 20)) break;
  }

  // Clears the whole atlas, so the padding between blocks stays transparent black.
  Reinitialize(atlasW, atlasH);
  format = TextureFormat::RGBA32;
  std::vector<Rect> regions;
  for (std::size_t i = 0; i < textures.size(); ++i) {
    const Placed& p = placed[i];
    Texture2D* t = textures[i];
    if (!t || p.w == 0) {
      regions.emplace_back();
      continue;
    }
    const std::vector<Color> src = t->GetPixels();
    const int sw = t->width(), sh = t->height();
    std::vector<Color> block(static_cast<std::size_t>(p.w) * static_cast<std::size_t>(p.h));
    for (int r = 0; r < p.h; ++r) {
      for (int c = 0; c < p.w; ++c) {
        // Picks one source pixel without blending: 8 rows shrunk to 4 read rows 0, 2, 4 and 6. The
        // product is 64-bit so that it cannot overflow an int.
        const int sr = static_cast<int>(static_cast<long long>(r) * sh / p.h);
        const int sc = static_cast<int>(static_cast<long long>(c) * sw / p.w);
        block[static_cast<std::size_t>(r) * p.w + c] =
            src.empty() ? Color{} : src[static_cast<std::size_t>(sr) * sw + sc];
      }
    }
    SetPixels(p.x, p.y, p.w, p.h, block);
    // A block 64 wide at x = 64 in an atlas 256 wide gets x 0.25 and width 0.25.
    regions.emplace_back(float(p.x) / atlasW, float(p.y) / atlasH, float(p.w) / atlasW, float(p.h) / atlasH);
  }
  return regions;
}

}  // namespace engine
