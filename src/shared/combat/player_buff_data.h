#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "shared/time/date_time.h"
#include "shared/combat/effect_types.h"
#include "shared/stats/stats.h"

namespace varnhold {

// The kind-specific payload of a buff; the base has no members and is never valid.
class BuffData {
 public:
  virtual ~BuffData() = default;
  virtual bool IsValid() const { return false; }
};

struct BuffStatEffectDataItem {
  varnhold::StatType StatType = varnhold::StatType::None;
  EffectStatCategory AmountType = EffectStatCategory::None;
  float Amount = 0.0f;

  friend bool operator==(const BuffStatEffectDataItem&, const BuffStatEffectDataItem&) = default;
};

class StatEffectBuffData : public BuffData {
 public:
  // Valid unless an item names no stat; an empty list is valid.
  bool IsValid() const override;

  // The stat the buff is named after.
  StatType Type = StatType::None;
  std::vector<BuffStatEffectDataItem> BuffItems;
};

class EffectBuffData : public BuffData {
 public:
  bool IsValid() const override { return true; }

  std::int32_t BuffPercent = 0;
};

// One running buff of a player. The server's expiry timer and its handler stay on the server.
struct PlayerBuffData {
  // The default date-time means the buff never expires.
  DateTime BuffUntilDate;
  varnhold::BuffType BuffType = static_cast<varnhold::BuffType>(0);
  std::int32_t BuffPercent = 0;
  std::shared_ptr<varnhold::BuffData> BuffData;

  bool HasExpiry() const { return BuffUntilDate != DateTime(); }
  // now is the server's UTC clock.
  bool IsExpired(DateTime now) const { return HasExpiry() && BuffUntilDate < now; }
};

// The flat stat bonuses of a running stat drink; built by the client, never sent.
class PlayerStatBuff {
 public:
  std::vector<std::pair<StatType, std::int32_t>> StatBuffs;

  // statBuffData receives the payload when it is a StatEffectBuffData (else null); true for a stat drink
  // with a valid payload.
  static bool IsPlayerStatBuff(const PlayerBuffData& data, std::shared_ptr<StatEffectBuffData>& statBuffData);
  // No value for an absent, expired (at now, the server's UTC clock), non-stat-drink or itemless buff.
  // Amounts are truncated toward zero; one outside int32 raises std::overflow_error.
  static std::optional<PlayerStatBuff> AsPlayerStatBuff(const PlayerBuffData* data, DateTime now);
};

}  // namespace varnhold
