/*
 * Builds the item tables from the loaded group asset and answers lookups by id, type and
 * sub-category. LoadItems passes the asset to BuildTables, which replaces the contents of all
 * three tables. GetItem fills gaps on demand with copies of the stub and stores them, so a lookup
 * can change the id table; such placeholders do not enter the type lists.
 */
#include "core/definitions/item_definition_manager.h"

#include "core/definitions/data_assets.h"
#include "core/definitions/npc.h"
#include "core/definitions/static_object.h"
#include "core/scenes/loading_progress.h"
#include "shared/text/enum_traits.h"
#include "shared/util/logger.h"

namespace varnhold {

template <class T>
std::shared_ptr<T> MakeStubCopy(const std::shared_ptr<T>& stub, std::int32_t serverId) {
  std::shared_ptr<T> copy;
  // The clone is cast back to T; a missing stub or a clone of another kind leaves copy null and
  // leads to the plain definition below.
  if (stub) copy = std::dynamic_pointer_cast<T>(CloneDefinition(*stub));
  if (!copy) {
    // if constexpr discards the other branch for an abstract T, where make_shared would not
    // compile.
    if constexpr (std::is_abstract_v<T>) {
      return nullptr;
    } else {
      copy = std::make_shared<T>();
    }
  }
  copy->ServerData().ServerId = serverId;
  return copy;
}

// The template's body is visible only in this source file, so each kind used elsewhere needs its
// instantiation here; without it the link fails.
template std::shared_ptr<Item> MakeStubCopy(const std::shared_ptr<Item>&, std::int32_t);
template std::shared_ptr<Npc> MakeStubCopy(const std::shared_ptr<Npc>&, std::int32_t);
template std::shared_ptr<StaticObject> MakeStubCopy(const std::shared_ptr<StaticObject>&, std::int32_t);

engine::Routine ItemDefinitionManager::LoadItems() {
  LoaderSpec spec;
  spec.Address = DataAssetPath;
  spec.LoadingText = "Items";
  auto nested = RunLoad(engine::Ref<engine::Object>(this), spec, [this](engine::DataAsset& asset) {
    if (auto* group = dynamic_cast<BundleGroupDataBase*>(&asset)) BuildTables(*group);
  });
  co_yield nested;
}

void ItemDefinitionManager::BuildTables(BundleGroupDataBase& groupBase) {
  // A group of another kind is refused before anything is cleared, so the existing tables survive
  // it.
  auto* group = dynamic_cast<BundleGroupData<Item>*>(&groupBase);
  if (!group) {
    Logger::Instance().LogError(std::string(DataAssetPath).append(": not a group of items"), false, false);
    return;
  }
  // Clearing also removes placeholders from earlier lookups, so ids that the new group defines get
  // their real items.
  _items.Clear();
  _items.Reserve(group->Objects.size());
  _itemsByCategory.clear();
  // Each known type gets a list up front, so after a build GetItemsForCategory returns an empty
  // list, not null, for a type without items.
  for (const auto& member : EnumTraits<ItemTypes>::Members()) _itemsByCategory[member.Value].reserve(64);
  _itemSubCategoryHasTradableItem.clear();
  for (const auto& item : group->Objects) {
    if (!item) continue;
    if (!_items.Add(item->ServerId(), item)) {
      Logger::Instance().LogError(std::string(DataAssetPath).append(": two items with server id ") +
                                      std::to_string(item->ServerId()) + "; the first is kept",
                                  false, false);
      // Skips the type and sub-category tables too; otherwise a rejected duplicate would show up
      // there but not under its id.
      continue;
    }
    _itemsByCategory[item->ItemData().Type].push_back(item);
    if (item->ItemData().Tradable) _itemSubCategoryHasTradableItem[item->ItemData().ItemSubCategory] = true;
  }
  // Has to follow the loop, which reads the group's objects; the tables hold shared pointers of
  // their own by now.
  group->DropObjects();
  Progress = 1.0f;
}

std::shared_ptr<Item> ItemDefinitionManager::GetItem(std::int32_t serverId) {
  if (const auto* found = _items.Find(serverId)) return *found;
  auto copy = MakeStubCopy(StubItem, serverId);
  Logger::Instance().LogWarn("No item definition with id " + std::to_string(serverId) +
                             "; a placeholder stands in");
  // Storing the copy makes the next request for this id return the same object without another
  // warning.
  _items.Add(serverId, copy);
  return copy;
}

std::shared_ptr<IItem> ItemDefinitionManager::GetItemDefinition(std::int32_t serverId) {
  std::shared_ptr<Item> item = GetItem(serverId);
  return std::static_pointer_cast<IItem>(item);
}

const std::vector<std::shared_ptr<Item>>* ItemDefinitionManager::GetItemsForCategory(
    ItemTypes itemType) const {
  auto it = _itemsByCategory.find(itemType);
  return it == _itemsByCategory.end() ? nullptr : &it->second;
}

std::vector<std::shared_ptr<Item>> ItemDefinitionManager::GetPoolableItems() const {
  return GetFilteredItems([](const Item& item) { return item.Poolable; });
}

std::vector<std::shared_ptr<Item>> ItemDefinitionManager::GetFilteredItems(
    const std::function<bool(const Item&)>& predicate) const {
  std::vector<std::shared_ptr<Item>> out;
  // Walks the id table, so placeholders added by GetItem are tested as well.
  for (const auto& [id, item] : _items) {
    if (item && predicate(*item)) out.push_back(item);
  }
  return out;
}

bool ItemDefinitionManager::CategoryHasTradableItem(ItemSubCategory subCategory) const {
  auto it = _itemSubCategoryHasTradableItem.find(subCategory);
  return it != _itemSubCategoryHasTradableItem.end() && it->second;
}

bool ItemDefinitionManager::IsAccountBound(const IInventorySlot* slot) {
  const auto* inventorySlot = dynamic_cast<const InventorySlot*>(slot);
  if (!inventorySlot) return false;
  // Id 0 is never looked up, as GetItem would create a placeholder for it; such a slot is bound
  // only if it has a definition and its own rule says so.
  if (inventorySlot->GetItemId() == 0) return inventorySlot->Item && inventorySlot->IsAccountBound();
  auto item = GetItem(inventorySlot->GetItemId());
  if (inventorySlot->Item) {
    if (inventorySlot->IsAccountBound()) return true;
  } else {
    // The slot's own rule reads its definition; an unresolved slot is judged with the table's.
    InventorySlot resolved = *inventorySlot;
    // Set on a local copy, so the caller's slot stays unresolved.
    resolved.Item = GetItemDefinition(inventorySlot->GetItemId());
    if (resolved.IsAccountBound()) return true;
  }
  // An item that cannot be traded counts as bound even when the slot's own rule says no.
  return item && !item->ItemData().Tradable;
}

void ItemDefinitionManager::Awake() { AwakeAsLoader(*this, LoadingProgress::ItemDefinitionManager); }

void ItemDefinitionManager::OnDestroy() {
  LoadingProgress::Unregister(LoadingProgress::ItemDefinitionManager, *this);
  ReleaseHandle();
}

}  // namespace varnhold
