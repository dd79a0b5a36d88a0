#pragma once

#include <vector>

#include "engine/object.h"
#include "engine/scene_object.h"
#include "world/scenery/iroof_switch.h"

namespace varnhold {

// A house's two groups of objects: the roof side (shown normally, hidden while the camera looks at someone
// inside) and the inside side (the other way round).
class ShowHideObjects : public engine::Component {
 public:
  std::vector<engine::Ref<engine::SceneObject>> HideOnCollideGroup;
  std::vector<engine::Ref<engine::SceneObject>> ShowOnCollideGroup;

  void ShowRoof(bool show);
  void Start() override;
};

// The roof's trigger collider inside a house, as the orbit camera's roof sweep finds it.
class ShowHideCollider : public IRoofSwitch {
 public:
  static constexpr const char* RoofLayer = "Roof";

  void ShowRoof(bool show) override;
  void Start() override;

 private:
  engine::Ref<ShowHideObjects> _showHideObjects;
};

}  // namespace varnhold
