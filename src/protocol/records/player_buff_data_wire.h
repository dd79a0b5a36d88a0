#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/combat/player_buff_data.h"

namespace varnhold {

template <>
struct WireTable<BuffStatEffectDataItem> {
  static constexpr auto Fields =
      std::tuple{Field<1>(&BuffStatEffectDataItem::StatType, Wire::Enum, When::NotZero),
                 Field<2>(&BuffStatEffectDataItem::AmountType, Wire::Enum, When::NotZero),
                 Field<3>(&BuffStatEffectDataItem::Amount, Wire::Float, When::NotZero)};
};

template <>
struct WireTable<BuffData> {
  using Subtypes = SubtypeList<Subtype<10, StatEffectBuffData>, Subtype<20, EffectBuffData>>;
};

template <>
struct WireTable<StatEffectBuffData> {
  static constexpr auto Fields =
      std::tuple{Field<1>(&StatEffectBuffData::Type, Wire::Enum, When::NotZero),
                 Field<2>(&StatEffectBuffData::BuffItems, Wire::Message, When::NotNull)};
};

template <>
struct WireTable<EffectBuffData> {
  static constexpr auto Fields =
      std::tuple{Field<1>(&EffectBuffData::BuffPercent, Wire::Int32, When::NotZero)};
};

template <>
struct WireTable<PlayerBuffData> {
  static constexpr auto Fields =
      std::tuple{Field<1>(&PlayerBuffData::BuffUntilDate, Wire::Timestamp, When::Always),
                 Field<2>(&PlayerBuffData::BuffType, Wire::Enum, When::NotZero),
                 Field<3>(&PlayerBuffData::BuffPercent, Wire::Int32, When::NotZero),
                 Field<4>(&PlayerBuffData::BuffData, Wire::Message, When::NotNull)};
};

}  // namespace varnhold
