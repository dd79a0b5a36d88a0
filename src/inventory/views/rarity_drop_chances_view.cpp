/*
 * Groups a pack's stacks by item rarity, adds up the drop chances of each group and shows each sum
 * as a share of the whole. Show clears the earlier rows first, so with a parent set but no
 * template the list ends up empty.
 */
#include "inventory/views/rarity_drop_chances_view.h"

#include "core/definitions/item.h"
#include "engine/engine.h"
#include "inventory/controllers/inventory_extensions.h"
#include "inventory/controllers/inventory_manager.h"
#include "shared/text/dotnet_format.h"
#include "shared/text/enum_traits.h"
#include "ui/framework/name_value_item_view.h"

namespace varnhold {

std::string RarityDropChancesView::RarityLabel(ItemRarity rarity) { return EnumName(rarity); }

std::map<ItemRarity, std::vector<ItemStackDefinition>> RarityDropChancesView::GetRarityInfo(const PackItem& pack) {
  std::map<ItemRarity, std::vector<ItemStackDefinition>> groups;
  for (ItemStackDefinition stack : pack.PackData.Items) {
    std::shared_ptr<IItem> item = LinkItemDefinitionExtensions::GetItemDefinition(stack);
    // A stack whose item has no definition is left out here, so its chance counts neither in a row
    // nor in the total.
    if (!item) continue;
    groups[item->ItemData().Rarity].push_back(stack);
  }
  return groups;
}

void RarityDropChancesView::Show(const PackItem& pack, bool showPercentages) {
  if (_dropChanceParent) {
    for (engine::SceneObject* child : _dropChanceParent->children()) engine().DestroyImmediate(child);
  }
  _rows.clear();
  if (!_dropChanceParent || !_rowTemplate) return;
  const auto groups = GetRarityInfo(pack);
  // Shares are relative to this sum, so the chances need not add up to 100: groups of 30 and 10
  // give 75.0% and 25.0%.
  double total = 0;
  for (const auto& [rarity, stacks] : groups)
    for (const ItemStackDefinition& stack : stacks) total += stack.ChanceOfDropPercent;
  // Without the manager the band name is empty and the labels keep the colours they were made
  // with.
  InventoryManager* look = InventoryManager::Instance();
  for (const auto& [rarity, stacks] : groups) {
    double sum = 0;
    for (const ItemStackDefinition& stack : stacks) sum += stack.ChanceOfDropPercent;
    // A pack whose chances are all 0 gives every rarity 0 rather than a division by zero.
    const double p = total > 0 ? sum / total * 100.0 : 0.0;
    NameValueItemView& row = _rowTemplate(*_dropChanceParent);
    row.transform().SetLocalScale({1, 1, 1});
    std::string value = showPercentages ? DotNetFormat("{0:F1}%", p)
                                        : (look ? look->GetGroupDropRarityData(p).Name : std::string());
    row.Set(RarityLabel(rarity), value);
    if (look) {
      const engine::Color colour = look->GetRarityColor(rarity);
      if (row.Name) row.Name->color = colour;
      if (row.Value) row.Value->color = colour;
    }
    _rows.push_back(&row);
  }
}

}  // namespace varnhold
