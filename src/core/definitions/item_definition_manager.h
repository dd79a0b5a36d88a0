#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/definitions/definition_loader.h"
#include "core/definitions/item.h"
#include "core/definitions/ordered_id_map.h"
#include "core/scenes/scene_singleton.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/items/item_interfaces.h"

namespace varnhold {

class BundleGroupDataBase;

// Item definitions by server id, by type and the tradable sub-categories. A scene singleton of the
// "Common" scene, so the tables outlive the start-up scene.
class ItemDefinitionManager : public SceneSingleton<ItemDefinitionManager>,
                              public DefinitionLoader,
                              public IItemDefinitionManager {
 public:
  static constexpr const char* DataAssetPath = "Assets/Data/BundleGroupData_Items.asset";

  // The placeholder whose copies stand in for ids the tables lack.
  std::shared_ptr<Item> StubItem;

  engine::Routine LoadItems();
  // Never none: an unknown id gets a copy of the stub carrying that id (one warning per id).
  std::shared_ptr<IItem> GetItemDefinition(std::int32_t serverId) override;
  std::shared_ptr<Item> GetItem(std::int32_t serverId);
  // The table's own list, or none for a type without one.
  const std::vector<std::shared_ptr<Item>>* GetItemsForCategory(ItemTypes itemType) const;
  std::vector<std::shared_ptr<Item>> GetPoolableItems() const;
  std::vector<std::shared_ptr<Item>> GetFilteredItems(
      const std::function<bool(const Item&)>& predicate) const;
  bool CategoryHasTradableItem(ItemSubCategory subCategory) const;
  bool IsAccountBound(const IInventorySlot* slot);

  // The completion step of the load (public for loaders that build from a group already in hand).
  void BuildTables(BundleGroupDataBase& group);

  // Registers the progress figure for the loading bars.
  void Awake() override;
  void OnDestroy() override;

 private:
  OrderedIdMap<Item> _items;
  std::unordered_map<ItemTypes, std::vector<std::shared_ptr<Item>>> _itemsByCategory;
  std::unordered_map<ItemSubCategory, bool> _itemSubCategoryHasTradableItem;
};

// A copy of the stub definition under the given id; never none (a missing stub gives a plain definition
// of the stub's kind).
template <class T>
std::shared_ptr<T> MakeStubCopy(const std::shared_ptr<T>& stub, std::int32_t serverId);

}  // namespace varnhold
