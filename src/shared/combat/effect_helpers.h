#pragma once

#include <string>

#include "shared/combat/effect_definition.h"
#include "shared/combat/effect_types.h"

namespace varnhold {

class EffectHelpers {
 public:
  static std::string FormattedEffectAmount(const EffectValueData& effectData);
  // By the buff type's amount category.
  static std::string FormattedEffectAmount(BuffType buffType, float value);
  // Time: value in minutes as "1 Hour 30 Minutes"; Value: the number; Percent: "12.5%";
  // PercentPerPartyMember: "5% per nearby Party Member"; None: empty. A time outside int32 raises
  // std::overflow_error.
  static std::string FormattedEffectAmount(EffectStatCategory statCategory, float value);
};

}  // namespace varnhold
