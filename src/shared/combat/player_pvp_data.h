#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "shared/time/date_time.h"
#include "shared/text/enum_traits.h"
#include "shared/util/guid.h"
#include "shared/items/item_links.h"

namespace varnhold {

class EffectDefinition;

// A player's PvP status (its skull).
enum class PlayerPvpZoneType : std::int32_t {
  None = 0,
  Grey = 1,
  Orange = 2,
  Red = 3,
  Immune = 4,
  Invader = 5,
};

template <>
struct EnumTraits<PlayerPvpZoneType> {
  static std::span<const EnumMember<PlayerPvpZoneType>> Members() {
    using enum PlayerPvpZoneType;
    static constexpr EnumMember<PlayerPvpZoneType> kMembers[]{
        {None, "None"}, {Grey, "Grey"},     {Orange, "Orange"},
        {Red, "Red"},   {Immune, "Immune"}, {Invader, "Invader"},
    };
    return kMembers;
  }
};

// A player this player may take revenge on. The server's expiry timer and handler stay on the server.
struct PvpRevengeTarget {
  Guid RevengeTargetPlayerGuid;
  DateTime RevengeStartAt;  // UTC

  friend bool operator==(const PvpRevengeTarget&, const PvpRevengeTarget&) = default;
};

struct PlayerPvpData {
  // Selects the skull level.
  std::int32_t Threat = 0;
  // When the running skull ends, UTC; no value without one.
  std::optional<DateTime> SkullUntilDate;
  std::vector<PvpRevengeTarget> RevengeTargets;

  friend bool operator==(const PlayerPvpData&, const PlayerPvpData&) = default;
};

// One skull level of the static game data.
struct PvpSkullLevelDefinitionData {
  PlayerPvpZoneType PvpZoneType = PlayerPvpZoneType::None;
  // The threat at which the level applies.
  std::int32_t ThreatAmountForLevel = 0;
  // Superseded by the effect lists; still carried by the data.
  std::vector<BenefitDefinition> BenefitsOnEnter;
  std::vector<BenefitDefinition> BenefitsOnAttack;
  std::vector<BenefitDefinition> BenefitsOnKill;
  std::vector<BenefitDefinition> BenefitsOnDeath;
  std::vector<BenefitDefinition> BenefitsOnTimerElapsed;
  std::vector<std::shared_ptr<EffectDefinition>> EffectsOnEnter;
  std::vector<std::shared_ptr<EffectDefinition>> EffectsOnAttack;
  std::vector<std::shared_ptr<EffectDefinition>> EffectsOnKill;
  std::vector<std::shared_ptr<EffectDefinition>> EffectsOnDeath;
  std::vector<std::shared_ptr<EffectDefinition>> EffectsOnTimerElapsed;
};

}  // namespace varnhold
