#pragma once

#include "engine/math_types.h"
#include "engine/scene_object.h"

namespace varnhold {

// Lends its position to a UI view for a while: the view moves under this point and back again.
class UiViewPoint : public engine::Component {
 public:
  // Moves view under this point, keeping its world position, facing the world's axes.
  void AddView(engine::Transform* view);
  // Puts the held view back where it came from; nothing without one.
  void RemoveView();

 private:
  engine::Transform* _oldParent = nullptr;
  engine::Vector3 _oldPosition{};
  engine::Transform* _view = nullptr;
};

}  // namespace varnhold
