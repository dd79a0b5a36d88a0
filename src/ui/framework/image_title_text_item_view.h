/*
 * A component for a picture with a title and a body text, fed from an item struct or from loose
 * values. Unset widget references are skipped, and colours set once stay until replaced.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/math_types.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"

namespace varnhold {

struct ImageTitleTextItem {
  std::shared_ptr<engine::Sprite> Sprite;
  std::string Title;
  std::string Text;
};

class ImageTitleTextItemView : public engine::Component {
 public:
  engine::Ref<engine::Image> Image;
  engine::Ref<engine::Label> Title;
  engine::Ref<engine::Label> Text;

  // Takes a mutable item because the line breaks in its Text are converted in place; null is
  // ignored.
  void Set(ImageTitleTextItem* item);
  void Set(std::shared_ptr<engine::Sprite> sprite, const std::string& title, engine::Color titleColor,
           const std::string& text, engine::Color textColor);
  void Set(std::shared_ptr<engine::Sprite> sprite, const std::string& title, const std::string& text);
  void Set(const std::string& title, const std::string& text);
  // A null sprite hides the image and leaves the previous sprite assigned.
  void SetImage(std::shared_ptr<engine::Sprite> sprite);
  void SetImageActive(bool value);

  // "\n" written as two characters becomes a line break.
  static std::string WithLineBreaks(const std::string& text);
};

}  // namespace varnhold
