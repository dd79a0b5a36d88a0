#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "shared/items/item_types.h"
#include "shared/packets/info_types.h"
#include "shared/static_objects/static_object_data.h"
#include "shared/stats/stats.h"

namespace varnhold {

// The rules of the world's objects that the client predicts and the server decides alike: who may work an
// object and from how far, which stage a depletable node stands in, who may pass a level-restricted
// entrance, and whether a point lies inside a trigger zone.
struct WorldObjectRules {
  // A work requirement is met only for a skill: a required level below 2 always, otherwise when the
  // player knows the skill (its experience given) at that level or above.
  static bool IsRequiredLevel(const std::optional<StatValue>& requirement,
                              std::optional<std::int64_t> skillExperience);
  // Why the player may not work at the object, or hire a worker there: the unmet requirement first, then
  // the missing tool (a worker brings their own). None when it may.
  static std::optional<InfoTypes> WorkRefusal(const std::optional<StatValue>& requirement,
                                              bool requirementMet, WeaponTypes requiredWeapon,
                                              WeaponTypes equippedWeapon, bool isWorker);
  // How far (half tiles) a player works from: the object's interaction distance, plus the tool's reach
  // when the object asks for a tool; a fishing line is cast from half that (rounded toward zero).
  static std::int32_t WorkReach(std::int32_t interactDistance, WeaponTypes requiredWeapon,
                                std::int32_t toolReach);

  // The requirement of a depletable node's work check in the stage: that stage's level, else the first.
  static std::optional<StatValue> DepletableWorkRequirement(const DepletableStaticObjectData& data,
                                                            ResourceStage stage);
  // The stage of a node holding `resource` of its maximum: the level whose percent range holds the share
  // (the top level holds 100 too); a node without levels or a share in none is Unknown.
  static ResourceStage StageOf(const DepletableStaticObjectData& data, std::int32_t resource);

  // A level outside the zone's range widened on both sides by the rift adjustment.
  static bool OutsideZoneLevel(std::int32_t level, std::int32_t minLevel, std::int32_t maxLevel);
  // The range a rift portal shows for a zone: widened, and held within 0 and the level cap.
  static std::pair<std::int32_t, std::int32_t> ShownZoneLevelRange(std::int32_t minLevel,
                                                                   std::int32_t maxLevel);

  // A point at (dx, dz) from a trigger's centre lies inside its sphere of that radius.
  static bool InsideTrigger(float dx, float dz, float radius) { return dx * dx + dz * dz <= radius * radius; }
};

}  // namespace varnhold
