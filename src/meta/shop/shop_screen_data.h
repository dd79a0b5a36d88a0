#pragma once

#include <cstdint>

#include "ui/framework/screen_view.h"

namespace varnhold {

// The shop's categories, as the shop screen opens on them.
enum class ShopCategory : std::int32_t {
  Mounts = 60,
};

// What the shop screen opens with: the category to show first.
class ShopScreenData : public IScreenData {
 public:
  explicit ShopScreenData(ShopCategory category) : Category(category) {}
  ShopCategory Category;
};

}  // namespace varnhold
