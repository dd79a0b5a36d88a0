/*
 * A component that shows a sprite and a text through two widget references, fed from an item
 * struct or from loose values.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/math_types.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"

namespace varnhold {

struct ImageTextItem {
  std::shared_ptr<engine::Sprite> Sprite;
  std::string Text;
};

class ImageTextItemView : public engine::Component {
 public:
  engine::Ref<engine::Image> Image;
  engine::Ref<engine::Label> Text;

  void Set(const ImageTextItem* item);
  void Set(std::shared_ptr<engine::Sprite> sprite, const std::string& text, engine::Color color);
  void Set(std::shared_ptr<engine::Sprite> sprite, const std::string& text);
  void Set(const std::string& text);
  void Set(std::shared_ptr<engine::Sprite> sprite);
  // The colour stays on the label afterwards, since the overloads without one do not reset it.
  void Set(const std::string& text, engine::Color color);
};

}  // namespace varnhold
