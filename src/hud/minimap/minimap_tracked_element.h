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

  MarkerSystem* _system = nullptr;
  bool _templatesGiven = false;
  // What the last placement read and wrote: while all of it holds, placing again writes the same.
  struct Placement {
    std::uint64_t stamp = 0;
    const engine::MapProfile* profile = nullptr;
    engine::Rect bounds{};
    std::int32_t textureSize[2] = {};
    float mapScale = 0, elementScale = 0;
    const engine::MinimapIconElement* icon = nullptr;
    engine::Vector3 position{};
  };
  Placement _placed;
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
