#pragma once

#include <string>

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"

namespace varnhold {

class ButtonView : public engine::Component {
 public:
  engine::Ref<engine::Button> Button;
  engine::Ref<engine::Label> Text;
  void Set(const std::string& text);
};

}  // namespace varnhold
