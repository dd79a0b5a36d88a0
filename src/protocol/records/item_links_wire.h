#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/items/item_links.h"

namespace varnhold {

template <>
struct WireTable<ItemWorkInstance> {
  static constexpr auto Fields =
      std::tuple{Field<1>(&ItemWorkInstance::ItemId, Wire::Int32, When::Always),
                 Field<2>(&ItemWorkInstance::ScaledChance, Wire::Int32, When::NotZero),
                 Field<3>(&ItemWorkInstance::Experiance, Wire::Int32, When::NotZero),
                 Field<4>(&ItemWorkInstance::ItemCount, Wire::Int32, When::NotZero)};
};

}  // namespace varnhold
