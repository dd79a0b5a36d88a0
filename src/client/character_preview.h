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

// The appearance of a character body.
class CharacterDataComponent : public engine::Component {
 public:
  void SetCharacterDataModel(std::shared_ptr<CharacterData> data) { _data = std::move(data); }
  const std::shared_ptr<CharacterData>& Data() const { return _data; }
  void UpdateSkin() { ++SkinUpdates; }
  void UpdatePlayerSlots(bool immediate = true);
  int SkinUpdates = 0;
  int SlotUpdates = 0;

 private:
  std::shared_ptr<CharacterData> _data;
};

// The body-part templates equipped items put on a body's locations.
class PlayerSlots : public engine::Component {
 public:
  void ClearOverrides() { _overrides.clear(); }
  void SetOverrideSlot(BodyLocation location, const std::string& path) { _overrides[location] = path; }
  const std::map<BodyLocation, std::string>& Overrides() const { return _overrides; }

 private:
  std::map<BodyLocation, std::string> _overrides;
};

}  // namespace varnhold
