#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/scene_object.h"
#include "shared/items/item_links.h"
#include "shared/items/item_types.h"

namespace varnhold {

class NameValueItemView;
class PackItem;

// The chance of each rarity in a pack, one name/value row per rarity the pack holds: its share of the
// pack's drop chances as a percentage, or the name of the drop band that share falls in. Rows are made
// afresh from the template on every showing.
class RarityDropChancesView : public engine::Component {
 public:
  using RowTemplate = std::function<NameValueItemView&(engine::SceneObject& parent)>;
  RowTemplate _rowTemplate;
  engine::SceneObject* _dropChanceParent = nullptr;

  void Show(const PackItem& pack, bool showPercentages);
  // The pack's stacks by the rarity of their item, each list in the pack's order.
  static std::map<ItemRarity, std::vector<ItemStackDefinition>> GetRarityInfo(const PackItem& pack);
  static std::string RarityLabel(ItemRarity rarity);

  const std::vector<NameValueItemView*>& rows() const { return _rows; }

 private:
  std::vector<NameValueItemView*> _rows;
};

}  // namespace varnhold
