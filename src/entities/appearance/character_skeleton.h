#pragma once

#include <string>
#include <vector>

#include "engine/asset_system.h"
#include "engine/scene_object.h"

namespace varnhold {

// The character skeleton every player body and preview shares: named bones under one root, and attach
// points per body location (gender-specific ones for head and hair), plus the builders of the part
// templates that hang on it.
struct CharacterSkeleton {
  static constexpr const char* Root = "Bip001";
  static constexpr const char* Pelvis = "Bip001 Pelvis";
  static constexpr const char* Head = "Bip001 Head";
  static constexpr const char* RightHand = "Bip001 R Hand";
  static constexpr const char* LeftHand = "Bip001 L Hand";
  static constexpr const char* UpperBodyPoint = "UpperBodyPoint";

  // Part template builders named by the content pack's part addresses.
  static constexpr const char* SkinnedPart = "SkinnedBodyPart";
  static constexpr const char* RigidPart = "RigidBodyPart";
  static constexpr const char* HairRemovingPart = "HairRemovingBodyPart";

  // Every bone, parents before children.
  static const std::vector<std::string>& BoneNames();
  // Adds the skeleton and its attach points under the body; returns the skeleton root.
  static engine::SceneObject& Build(engine::SceneObject& body);
  static void RegisterParts(engine::AssetSystem& assets);
};

}  // namespace varnhold
