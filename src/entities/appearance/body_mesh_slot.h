#pragma once

#include <string>
#include <vector>

#include "core/definitions/body_mesh_slot_location.h"
#include "engine/render/renderer.h"
#include "engine/scene_object.h"
#include "shared/characters/character_data.h"
#include "world/baking/bat_skinned_mesh_baker.h"

namespace varnhold {

// An attach point on a body's skeleton: the parts of one location hang under the points of that location,
// chosen by their position in IndexKey order.
class BodyMeshSlotLocation : public engine::Component {
 public:
  using Location = BodyPartLocation;

  Location BodyLocation = Location::Unknown;
  bool GenderSpecific = false;
  GenderType Gender = GenderType::Male;
  int IndexKey = 0;

  // Authoring aid: a point drawn at half size (local scale x below 2) gets position and scale doubled.
  void DoubleScale();
};

// The marker on the root of every part template: where it goes and the bones its skinned mesh is weighted to.
class BodyMeshSlot : public engine::Component, public IBakeSkipSlot {
 public:
  using Location = BodyPartLocation;

  // Used only for the parts a body template already contains.
  Location BodyLocation = Location::Unknown;
  std::vector<std::string> BoneNames;  // in bone-index order
  std::string RootBone;
  float Scale = 1;
  bool Skip = false;
  // Worn at HeadAccessory: the hair comes off.
  bool RemoveHair = false;
  // Which of the target location's attach points (in IndexKey order) the part hangs under.
  int LocationIndex = 0;

  bool SkipCombine() const override { return Skip; }
};

// One wanted part; an empty path wants none.
struct BodyMeshSlotElement {
  BodyPartLocation Target = BodyPartLocation::Unknown;
  std::string TemplatePath{};
  bool Visible = true;
};

// Authoring data: a location and the address of a part template.
struct BodyMeshSlotPathElement {
  BodyPartLocation Target = BodyPartLocation::Unknown;
  std::string SlotPath;
};

// On every renderer that shows skin; the body hands it the skin tone's material.
class SkinItem : public engine::Component {
 public:
  void SetSkin(const std::shared_ptr<engine::Material>& material);
  // The address of the material last given, for the renderers whose material is not loaded headless.
  const std::string& SkinAddress() const { return _address; }
  void SetSkinAddress(const std::string& address) { _address = address; }

 private:
  std::string _address;
};

}  // namespace varnhold
