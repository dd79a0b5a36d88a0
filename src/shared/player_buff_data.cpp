/*
 * Recognises stat-drink buffs and turns an unexpired one into a list of whole-number stat changes,
 * or into nothing when it does not qualify.
 */
#include "shared/player_buff_data.h"

#include <cmath>
#include <stdexcept>

namespace varnhold {

bool StatEffectBuffData::IsValid() const {
  for (const auto& item : BuffItems) {
    if (item.StatType == StatType::None) return false;
  }
  return true;
}

bool PlayerStatBuff::IsPlayerStatBuff(const PlayerBuffData& data,
                                      std::shared_ptr<StatEffectBuffData>& statBuffData) {
  statBuffData = std::dynamic_pointer_cast<StatEffectBuffData>(data.BuffData);
  return data.BuffType == BuffType::StatDrink && statBuffData != nullptr && statBuffData->IsValid();
}

std::optional<PlayerStatBuff> PlayerStatBuff::AsPlayerStatBuff(const PlayerBuffData* data, DateTime now) {
  if (data == nullptr || data->IsExpired(now)) return std::nullopt;
  std::shared_ptr<StatEffectBuffData> payload;
  // IsValid accepts an empty list, so emptiness is tested separately here.
  if (!IsPlayerStatBuff(*data, payload) || payload->BuffItems.empty()) return std::nullopt;
  PlayerStatBuff buff;
  for (const auto& item : payload->BuffItems) {
    const float truncated = std::trunc(item.Amount);
    // The upper bound is exclusive because 2147483647 has no exact float, and the negated test
    // also catches NaN, which fails both comparisons.
    if (!(truncated >= -2147483648.0f && truncated < 2147483648.0f)) {
      throw std::overflow_error("Arithmetic operation resulted in an overflow.");
    }
    buff.StatBuffs.emplace_back(item.StatType, static_cast<std::int32_t>(truncated));
  }
  return buff;
}

}  // namespace varnhold
