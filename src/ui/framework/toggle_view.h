#pragma once

#include "engine/scene_object.h"

namespace varnhold {

// A view with two states, each an object of its own: Toggle(true) shows the enabled object and hides the
// disabled one, Toggle(false) the reverse.
class ToggleView : public engine::Component {
 public:
  // Scene data.
  engine::Ref<engine::SceneObject> _enabledObject;
  engine::Ref<engine::SceneObject> _disabledObject;

  void Toggle(bool enable) {
    if (_enabledObject) _enabledObject->SetActive(enable);
    if (_disabledObject) _disabledObject->SetActive(!enable);
    _enabled = enable;
  }
  bool IsEnabled() const { return _enabled; }

 private:
  bool _enabled = false;
};

}  // namespace varnhold
