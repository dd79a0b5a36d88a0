#pragma once

#include <cstdint>

#include "shared/combat/combat.h"

namespace varnhold {

class PlayerConstants {
 public:
  static constexpr std::int32_t MinimumNameLength = 3;
  static constexpr std::int32_t MaximumNameLength = 12;
  static constexpr std::int32_t NameCheckCooldownSeconds = 5;
  static constexpr float MoveSpeed = 8.0f;
  static constexpr std::int32_t DefaultInteractionDistance = 4;
  static constexpr std::int32_t MountedAddedInteractionDistance = 8;
  static constexpr float DefaultAttackSpeed = 1.0f;
  static constexpr std::int32_t BaseTaskDuration = 15;
  static constexpr std::int32_t BagStorageUntilOverflow = 48;
  static constexpr std::int32_t BankStorageNonMember = 96;
  static constexpr std::int32_t BankStorageMember = 288;
  static constexpr std::int32_t MaxHireWorkerItemCount = 1000;
  static constexpr std::int32_t EliteWorkerCostMultiplier = 10;
  static constexpr std::int32_t CombatLevelCap = 130;
  static constexpr std::int32_t TaskCombatLevelCap = 109;
  // A compile-time constant, so it can never be read before the combat constants exist.
  static constexpr float WeaponSkillMultiplierForCap = Combat::DamageMultiplier * 3.5f;
  static constexpr std::int32_t TeleportDamageWaitSeconds = 5;
  static constexpr float WeaponSwitchWaitSeconds = 1.0f;
  static constexpr float ToggleMountLongWaitSeconds = 10.0f;
  static constexpr float ToggleMountWaitSeconds = 3.0f;
  static constexpr float ToggleDismountWaitSeconds = 0.5f;
  static constexpr float DamagedItemEffectStartPercentage = 0.25f;
  static constexpr std::int32_t RiftPortalLevelAdjustment = 5;

  PlayerConstants() = delete;
};

}  // namespace varnhold
