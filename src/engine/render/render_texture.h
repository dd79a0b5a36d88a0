#pragma once

#include <cstdint>

#include "engine/math_types.h"
#include "engine/object.h"
#include "engine/render/texture_modes.h"

namespace engine {

enum class RenderTextureFormat { ARGB32, ARGBHalf };

// An off-screen target. Headless: it keeps its description and what was last done to its contents.
class RenderTexture : public Object {
 public:
  RenderTexture(int width, int height, int depth, RenderTextureFormat format = RenderTextureFormat::ARGB32,
                bool sRGB = false)
      : Object("RenderTexture"), width(width), height(height), depth(depth), format(format), sRGB(sRGB) {}

  const int width;
  const int height;
  const int depth;
  const RenderTextureFormat format;
  const bool sRGB;
  FilterMode filterMode = FilterMode::Bilinear;

  // Clears colour (and depth when asked) to the colour.
  void Clear(bool clearDepth, bool clearColor, Color color) {
    ++clears;
    if (clearColor) contents = color;
    if (clearDepth) depthCleared = true;
  }
  void DiscardContents() { ++discards; }

  Color contents{0, 0, 0, 0};
  bool depthCleared = false;
  int clears = 0;
  int discards = 0;
};

}  // namespace engine
