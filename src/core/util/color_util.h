#pragma once

#include "engine/math_types.h"

namespace varnhold {

struct ColorUtil {
  // Replaces the alpha of a graphic's colour, keeping red, green and blue.
  template <class Graphic>
  static void SetAlpha(Graphic& image, float alpha) {
    image.color.a = alpha;
  }
  static void SetAlpha(engine::Color& color, float alpha) { color.a = alpha; }
};

}  // namespace varnhold
