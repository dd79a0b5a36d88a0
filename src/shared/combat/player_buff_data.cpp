/*
 * Turns a running stat drink into flat whole-number stat bonuses: AsPlayerStatBuff rejects absent
 * or expired buffs, has IsPlayerStatBuff downcast and validate the payload, then converts each
 * item's amount.
 */
#include "shared/combat/player_buff_data.h"

#include <cmath>
#include <stdexcept>

#include "shared/util/checked_convert.h"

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
  // IsValid accepts an empty list, so emptiness needs its own test; it comes second because
  // payload is known to be non-null only once IsPlayerStatBuff has returned true.
  if (!IsPlayerStatBuff(*data, payload) || payload->BuffItems.empty()) return std::nullopt;
  PlayerStatBuff buff;
  for (const auto& item : payload->BuffItems) {
    buff.StatBuffs.emplace_back(item.StatType, CheckedToInt32(item.Amount));
  }
  return buff;
}

}  // namespace varnhold
