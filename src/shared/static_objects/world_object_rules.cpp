/*
 * Decides from plain arguments whether an object may be worked, from what distance, and which
 * level ranges apply; nothing is stored between calls. StageOf turns a resource count into a
 * stage, DepletableWorkRequirement turns a stage into a requirement, and IsRequiredLevel tests
 * that against experience. WorkRefusal takes the test's outcome as a flag and adds the tool check.
 */
#include "shared/static_objects/world_object_rules.h"

#include <algorithm>

#include "shared/characters/player_constants.h"
#include "shared/combat/experience.h"

namespace varnhold {

bool WorldObjectRules::IsRequiredLevel(const std::optional<StatValue>& requirement,
                                       std::optional<std::int64_t> skillExperience) {
  if (!requirement || !requirement->IsSkill) return false;
  // Levels 0 and 1 pass even without experience, so this test has to come before the one that
  // needs it.
  if (requirement->Value < 2) return true;
  return skillExperience &&
         Experience::ToLevel(requirement->SkillType, *skillExperience) >= requirement->Value;
}

std::optional<InfoTypes> WorldObjectRules::WorkRefusal(const std::optional<StatValue>& requirement,
                                                       bool requirementMet, WeaponTypes requiredWeapon,
                                                       WeaponTypes equippedWeapon, bool isWorker) {
  // IsRequiredLevel is false for an absent requirement too, so the flag counts only when a
  // requirement exists.
  if (requirement && !requirementMet) return InfoTypes::PlayerSkillToLow;
  if (isWorker || requiredWeapon == WeaponTypes::None || requiredWeapon == equippedWeapon)
    return std::nullopt;
  return InfoTypes::ItemNotEquipped;
}

std::int32_t WorldObjectRules::WorkReach(std::int32_t interactDistance, WeaponTypes requiredWeapon,
                                         std::int32_t toolReach) {
  if (requiredWeapon == WeaponTypes::None) return interactDistance;
  const std::int32_t reach = interactDistance + toolReach;
  // Interaction distance 3 and tool reach 8 give 11, or 5 for a fishing rod.
  return requiredWeapon == WeaponTypes::FishingRod ? reach / 2 : reach;
}

std::optional<StatValue> WorldObjectRules::DepletableWorkRequirement(const DepletableStaticObjectData& data,
                                                                     ResourceStage stage) {
  for (const ResourceLevel& level : data.ResourceLevels) {
    if (level.ResourceStage == stage) return level.MinimumRequirement();
  }
  // A stage that no level lists falls back to the first level; front() needs a non-empty list.
  if (data.ResourceLevels.empty()) return std::nullopt;
  return data.ResourceLevels.front().MinimumRequirement();
}

ResourceStage WorldObjectRules::StageOf(const DepletableStaticObjectData& data, std::int32_t resource) {
  // Also keeps the division below from a zero maximum.
  if (data.MaxResource <= 0) return ResourceStage::Unknown;
  const double share = 100.0 * std::clamp(resource, 0, data.MaxResource) / data.MaxResource;
  for (const ResourceLevel& level : data.ResourceLevels) {
    // Start is inclusive and end exclusive: 20 of 40 is 50 percent, which belongs to a 50-100
    // level and not to 0-50.
    if (share >= level.StartPercent &&
        (share < level.EndPercent || (share == 100.0 && level.EndPercent >= 100)))
      return level.ResourceStage;
  }
  return ResourceStage::Unknown;
}

bool WorldObjectRules::OutsideZoneLevel(std::int32_t level, std::int32_t minLevel, std::int32_t maxLevel) {
  return level < minLevel - PlayerConstants::RiftPortalLevelAdjustment ||
         level > maxLevel + PlayerConstants::RiftPortalLevelAdjustment;
}

std::pair<std::int32_t, std::int32_t> WorldObjectRules::ShownZoneLevelRange(std::int32_t minLevel,
                                                                            std::int32_t maxLevel) {
  return {std::max(0, minLevel - PlayerConstants::RiftPortalLevelAdjustment),
          std::min(maxLevel + PlayerConstants::RiftPortalLevelAdjustment, PlayerConstants::CombatLevelCap)};
}

}  // namespace varnhold
