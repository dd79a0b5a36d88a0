#pragma once

#include <cstdint>
#include <string>

#include "engine/object.h"
#include "engine/ui/markers/marker_framework.h"
#include "engine/ui/markers/minimap_icon_element.h"
#include "entities/bodies/pool_body_parts.h"
#include "entities/input/iworld_object_actions.h"

namespace varnhold {

class MarkerSystem;

// A marker that moves with its body (an enemy, another player): the HUD minimap places it every frame.
// It joins the HUD minimap while its body is active, as soon as that minimap exists, and leaves it with
// its icon when the body goes; a pooled body's pool switches it off while the body sleeps.
class MinimapTrackedElement : public engine::MarkerFrameworkElement, public IPooledBodyPart {
  // First, near the fields of the base that the minimap's frame check reads with it.
  MarkerSystem* _system = nullptr;
  bool _templatesGiven = false;

 public:
  BodyPartRole PooledRole() const override { return BodyPartRole::MinimapMarker; }

  // The icon's address; a player's body also names its invader icon.
  std::string IconAddress;
  std::string InvaderIconAddress;

  bool Tracked() const { return _system != nullptr; }

  void OnEnable() override { Join(); }
  // Looks for the HUD minimap until it has joined one; then sleeps until the minimap lets it go.
  void LateUpdate() override {
    if (!_system) Join();
    if (_system) Sleep();
  }
  void OnDisable() override { Leave(); }
  void OnDestroy() override { Leave(); }

 private:
  friend class MarkerSystem;
  void Join();
  void Leave();
  // The minimap went first: its icons went with it.
  void Forget();
};

// What targeting reads on a body: the icon its tracked marker shows, or none.
class MinimapNavigationIcon : public IMinimapNavigationElement {
 public:
  engine::Ref<MinimapTrackedElement> Element;

  engine::MinimapIconElement* Minimap() const override {
    return Element && Element->IconCreated() ? Element->CreatedIcon.get() : nullptr;
  }
};

}  // namespace varnhold
