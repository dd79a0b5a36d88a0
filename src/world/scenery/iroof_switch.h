#pragma once

#include "engine/scene_object.h"

namespace varnhold {

// A house's roof switch on its roof trigger collider: the orbit camera hides the roof while the player
// stands inside and shows it again when they leave. The scenery component implements it.
class IRoofSwitch : public engine::Component {
 public:
  virtual void ShowRoof(bool show) = 0;
};

}  // namespace varnhold
