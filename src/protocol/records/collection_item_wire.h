#pragma once

#include <tuple>

#include "protocol/wire/wire_table.h"
#include "shared/inventory/collection_item.h"

namespace varnhold {

template <>
struct WireTable<CollectionItem> {
  static constexpr auto Fields = std::tuple{Field<1>(&CollectionItem::ItemId, Wire::Int32, When::Always)};
};

}  // namespace varnhold
