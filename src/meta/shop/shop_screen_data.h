#pragma once

#include "shared/items/item_types.h"
#include "ui/framework/screen_view.h"

namespace varnhold {

// What the shop screen opens with: the category to show first.
class ShopScreenData : public IScreenData {
 public:
  explicit ShopScreenData(ShopCategories category) : ShopCategory(category) {}
  ShopCategories ShopCategory;
};

}  // namespace varnhold
