#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/assets/async_operation_wrapper.h"
#include "core/definitions/body_mesh_slot_location.h"
#include "engine/anim/animator.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "entities/appearance/body_mesh_slot.h"
#include "entities/bodies/pool_body_parts.h"
#include "entities/characters/character_body_parts.h"
#include "world/baking/bat_skinned_mesh_baker.h"

namespace varnhold {

// The modular body: a skeleton with attach points onto which separately loaded part templates are hung.
// Two lists of wanted parts, defaults (the looks) and overrides (equipment, item skins), decide per
// location what to show; missing parts are loaded by address, hung under their attach point, rebound to
// the body's bones, given the skin material and the body-shape weight, and merged by the mesh baker.
// Main thread only.
class PlayerSlots : public engine::Component, public IPlayerSlots, public IPooledPlayerSlots {
 public:
  using Location = BodyPartLocation;
  using Handle = std::shared_ptr<AsyncInstanceOperationWrapper>;
  using Parts = std::map<Location, std::string>;
  // Transform name to transform, filled once from the body root in pre-order; a later name wins.
  using TransformCatalog = std::map<std::string, engine::Transform*>;

  // What one finished slot update wanted on the body, kept for the previews' callers.
  struct Rebuild {
    bool immediate = false;
    std::uint8_t gender = 0;
    std::uint8_t bodyType = 0;
    std::string skinMaterial;
    Parts parts;  // per location: the override where one is set and visible, else the default
  };

  std::function<void()> OnBaked;
  std::function<void()> OnSlotsUpdated;
  engine::Transform* CombinedRoot = nullptr;
  std::vector<BodyMeshSlotElement> DefaultBodyMeshSlots{
      {Location::Head}, {Location::Hair}, {Location::HeadAccessory}, {Location::UpperBody},
      {Location::LowerBody}, {Location::Hands}, {Location::Feet}};
  std::vector<BodyMeshSlotElement> OverrideBodyMeshSlots{
      {Location::Head},  {Location::Hair}, {Location::HeadAccessory}, {Location::UpperBody},
      {Location::LowerBody}, {Location::Hands}, {Location::Feet}, {Location::Back},
      {Location::LeftHand}, {Location::RightHand}};
  bool IsRunningBake = false;

  // Puts the modular body on a body with the mesh baker it drives. The baker goes first, as the slots find
  // it when they are made, and never bakes on its own: the slots run every bake.
  static PlayerSlots& AddTo(engine::SceneObject& body);

  void Awake() override;
  void OnDestroy() override;

  engine::Transform* GetBodyPartTransform(Location location) const;
  void SetBodyMeshSlotEnabled(Location target, bool enable) override;
  void SetOverrideSlot(Location target, const std::string& templatePath);
  void SetDefaultSlot(Location target, const std::string& templatePath);
  void SetDirtySlots() { _dirty = true; }
  // Stored; applied by UpdateSkin.
  void SetSkin(const std::string& material) { _skinMaterial = material; }
  bool IsAlreadyEquipped(Location target, const std::string& path) const;

  // A new gender takes every part off and picks the attach points of that gender.
  void SetGender(std::uint8_t gender);
  std::uint8_t Gender() const { return _gender; }
  // Throws std::out_of_range naming "bodyType" for a value above 2 while parts are attached.
  void SetBodyType(std::uint8_t bodyType);
  void UpdateSkin();
  void BakeMesh(bool bakeOffline);
  void UnbakeMesh();
  void ClearOverrides() override;
  void ReleaseBodyMeshSlot(Location location);
  void AttachSlot(Location target, const Handle& handle, const std::string& path);
  void UpdateSkinnedBones(BodyMeshSlot& slot, engine::SkinnedMeshRenderer* skinnedMesh);
  static std::vector<engine::Transform*> TranslateTransforms(const std::vector<std::string>& names,
                                                             const TransformCatalog& catalogue);

  std::vector<Handle> UpdateSlotsAsync();
  Handle UpdateHairAsync();
  void UpdateSlotsImmediate();
  engine::Routine UpdateSlots();
  engine::Routine UpdateAll(bool unbake, bool updateSlots, bool updateSkin, bool bake);
  engine::Routine TryUpdateAll(bool unbake, bool updateSlots, bool updateSkin, bool bake);
  void UpdateAllImmediate();
  engine::Routine SetOverrideSlotVisibility(std::vector<Location> locations, bool visible);

  // The scene object of the part attached at a location, or null.
  engine::SceneObject* AttachedPart(Location location) const;
  // The names of the attached parts by location.
  Parts AttachedParts() const;
  const std::vector<engine::Ref<BodyMeshSlotLocation>>* AttachPoints(Location location) const;
  const TransformCatalog& Catalog() const { return _catalog; }
  bool IsDirty() const { return _dirty; }
  // The non-empty wanted addresses by location.
  Parts DefaultSlots() const;
  Parts Overrides() const;
  const std::string& SkinMaterial() const { return _skinMaterial; }
  std::uint8_t BodyType() const { return _bodyType; }
  bool IsSlotEnabled(Location location) const;
  const std::vector<Rebuild>& Rebuilds() const { return _rebuilds; }
  const Rebuild* Shown() const { return _rebuilds.empty() ? nullptr : &_rebuilds.back(); }
  // Loads started since the body was made, and full update cycles run.
  int LoadsStarted() const { return _loadsStarted; }
  int CyclesRun() const { return _cyclesRun; }

 private:
  void FilterAttachPoints();
  Handle StartLoad(Location target, const std::string& path);
  void FinishSlotUpdate(bool immediate);
  void SetAnimateOffscreen(bool always);
  static void Store(std::vector<BodyMeshSlotElement>& list, Location target, const std::string& path,
                    bool& dirty, const engine::SceneObject& body);

  std::map<Location, std::vector<engine::Ref<BodyMeshSlotLocation>>> _filtered;
  std::map<Location, Handle> _attached;
  TransformCatalog _catalog;
  engine::Ref<BAT_SkinnedMeshBaker> _baker;
  std::vector<engine::Ref<BodyMeshSlotLocation>> _allPoints;
  engine::Ref<engine::Animator> _animator;
  std::string _skinMaterial;
  bool _dirty = false;
  std::uint8_t _gender = 0;
  std::uint8_t _bodyType = 0;
  std::vector<Rebuild> _rebuilds;
  int _loadsStarted = 0;
  int _cyclesRun = 0;
};

// The file name of an address without directory and extension: the name a part carries on the body.
std::string BodyPartFileName(const std::string& path);

}  // namespace varnhold
