/*
 * A minimal component that gives other code one label to fill.
 */
#pragma once

#include <string>

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"

namespace varnhold {

class LabelView : public engine::Component {
 public:
  engine::Ref<engine::Label> Label;
  void Set(const std::string& text);
};

}  // namespace varnhold
