#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/definitions/body_mesh_slot_location.h"
#include "engine/math_types.h"
#include "engine/scene_object.h"
#include "entities/appearance/character_data_component.h"
#include "entities/appearance/player_slots.h"
#include "entities/appearance/skin_selector.h"
#include "shared/characters/character_data.h"

namespace varnhold {

// Body locations an equipped item's template attaches to.
using BodyLocation = BodyMeshSlotLocation;

// The dissolve effect of a character body: renderers fade out or in after a start delay.
class Dissolve : public engine::Component {
 public:
  using Callback = std::function<void()>;
  void DissolveMesh(Callback onComplete = {}, std::optional<engine::Color> color = {}, float delayStart = 0);
  void ReMaterialize(Callback onComplete = {}, std::optional<engine::Color> color = {}, float delayStart = 0);
  // Back to the fully dissolved start state, ready for the next appearance.
  void ResetSetup();
  bool Visible() const { return _visible; }
  bool Running() const { return _running; }
  // Seconds the fade itself takes.
  float FadeSeconds = 0.5f;

 private:
  void Run(bool appear, Callback onComplete, float delayStart);
  bool _visible = false;
  bool _running = false;
  int _generation = 0;
};

}  // namespace varnhold
