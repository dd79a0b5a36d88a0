#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/definitions/body_mesh_slot_location.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "entities/bodies/pool_body_parts.h"
#include "entities/characters/character_body_parts.h"

namespace varnhold {

// The modular body of a player character as its callers drive it: wanted default parts (the looks),
// override parts (equipped items), the skin material, gender and body shape, and the update cycles that
// rebuild what the body shows. This body loads no meshes: each cycle records the parts it would show, so
// the appearance, the previews and the equipment can be followed and tested.
class PlayerSlots : public engine::Component, public IPlayerSlots, public IPooledPlayerSlots {
 public:
  using Parts = std::map<BodyMeshSlotLocation, std::string>;

  // What one finished update cycle put on the body.
  struct Rebuild {
    bool immediate = false;
    std::uint8_t gender = 0;
    std::uint8_t bodyType = 0;
    std::string skinMaterial;
    Parts parts;  // per location: the override where one is set and visible, else the default
  };

  // Invoked at the end of every slot update.
  std::function<void()> OnSlotsUpdated;
  // Invoked at the end of every update cycle that was asked to bake.
  std::function<void()> OnBaked;

  // Changing the gender drops what is attached; the caller sets new default parts.
  void SetGender(std::uint8_t gender);
  std::uint8_t Gender() const { return _gender; }
  // An empty path, or one that differs from the stored one, is stored and marks the body dirty.
  void SetDefaultSlot(BodyMeshSlotLocation location, const std::string& templatePath);
  void SetOverrideSlot(BodyMeshSlotLocation location, const std::string& templatePath);
  // Stored; applied at the next update.
  void SetSkin(const std::string& material) { _skinMaterial = material; }
  void SetBodyType(std::uint8_t bodyType) { _bodyType = bodyType; }
  void SetDirtySlots() { _dirty = true; }
  // Drops every wanted part, defaults and overrides alike, and ends a running cycle's claim.
  void ClearOverrides() override;
  void SetBodyMeshSlotEnabled(BodyMeshSlotLocation location, bool enabled) override;

  // A whole cycle at once.
  void UpdateAllImmediate();
  // A cycle spread over frames; one at a time per body: a second call while one runs ends at once, and
  // the running one loops while changes keep arriving.
  engine::Routine TryUpdateAll(bool unbake, bool updateSlots, bool updateSkin, bool bake);

  bool IsRunningBake = false;
  bool IsDirty() const { return _dirty; }
  const Parts& DefaultSlots() const { return _defaults; }
  // The override parts that are set (the equipment), by location.
  const Parts& Overrides() const { return _overrides; }
  const std::string& SkinMaterial() const { return _skinMaterial; }
  std::uint8_t BodyType() const { return _bodyType; }
  bool IsSlotEnabled(BodyMeshSlotLocation location) const;
  const std::vector<Rebuild>& Rebuilds() const { return _rebuilds; }
  // What the last cycle put on the body; nothing before the first.
  const Rebuild* Shown() const { return _rebuilds.empty() ? nullptr : &_rebuilds.back(); }

  void OnDestroy() override;

 private:
  void RunCycle(bool immediate);
  static void Store(Parts& parts, BodyMeshSlotLocation location, const std::string& path, bool& dirty);

  std::uint8_t _gender = 0;
  std::uint8_t _bodyType = 0;
  std::string _skinMaterial;
  Parts _defaults;
  Parts _overrides;
  std::map<BodyMeshSlotLocation, bool> _disabled;
  std::vector<Rebuild> _rebuilds;
  bool _dirty = false;
};

}  // namespace varnhold
