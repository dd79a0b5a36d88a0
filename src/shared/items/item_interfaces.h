#pragma once

#include <cstdint>
#include <memory>

#include "shared/util/server_object_data.h"

namespace varnhold {

class ItemData;
class EquipableItemData;
struct StatList;

// What shared code reads of an item definition; the definition assets implement it.
class IItem : public IServerObjectData {
 public:
  virtual const varnhold::ItemData& ItemData() const = 0;
  // Stat levels needed to use the item.
  virtual const varnhold::StatList& Requirements() const = 0;
  // Secondary sort key of consumables.
  virtual std::int32_t SortValue() const = 0;
};

class IEquipmentItem : public IItem {
 public:
  virtual const varnhold::EquipableItemData& EquipableItemData() const = 0;
};

// Resolves item definitions by server id.
class IItemDefinitionManager {
 public:
  virtual ~IItemDefinitionManager() = default;
  virtual std::shared_ptr<IItem> GetItemDefinition(std::int32_t serverId) = 0;
};

}  // namespace varnhold
