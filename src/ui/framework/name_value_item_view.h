#pragma once

#include <string>

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"

namespace varnhold {

// One name/value row of a list (an effect and its amount, a stat and its value).
class NameValueItemView : public engine::Component {
 public:
  engine::Label* Name = nullptr;
  engine::Label* Value = nullptr;

  void Set(const std::string& name, const std::string& value) {
    if (Name) Name->SetText(name);
    if (Value) Value->SetText(value);
  }
};

}  // namespace varnhold
