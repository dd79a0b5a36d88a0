#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/scenes/scene_singleton.h"
#include "engine/math_types.h"
#include "engine/sprite.h"
#include "hud/actions/button_action_data.h"
#include "shared/items/item_interfaces.h"
#include "shared/items/item_types.h"

namespace varnhold {

// A named band in which drop chances are shown; DropChance is the band's lower bound, in percent.
struct ItemDropRarityData {
  std::string Name;
  engine::Color Color;
  double DropChance = 0;
};

// The look of items by rarity: frame sprites and colours, names in their colour, count texts, and the
// bands of drop chances.
class InventoryManager : public SceneSingleton<InventoryManager>, public IItemNameColours {
 public:
  // A rarity beyond the sprite table falls back to this entry in both tables.
  static constexpr std::size_t kFallbackRarity = static_cast<std::size_t>(ItemRarity::Uncommon);

  InventoryManager();

  // One colour per rarity, in value order; configured with the scene.
  std::vector<engine::Color> RarityColorTable;

  const ItemDropRarityData& GetItemDropRarityData(double dropChance) const;
  const ItemDropRarityData& GetGroupDropRarityData(double dropChance) const;
  void SetRarityTable(std::vector<std::shared_ptr<engine::Sprite>> table) { _rarityTable = std::move(table); }
  const std::vector<std::shared_ptr<engine::Sprite>>& RarityTable() const { return _rarityTable; }
  // None when the table has no entry for the rarity nor the fallback.
  std::shared_ptr<engine::Sprite> GetRaritySprite(ItemRarity rarity) const;
  engine::Color GetRarityColor(ItemRarity rarity) const;
  // Eight upper-case hex digits RRGGBBAA, without "#".
  std::string GetRarityColorHtml(ItemRarity rarity) const;
  std::string GetNameInColour(const IItem& item) const;
  std::string GetNameInColour(const LinkItemDefinition& item) const override;

  // Grouped whole numbers below 1,005,000, millions with two decimals from there on.
  static std::string ToItemCountText(std::int64_t itemCount);
  // RRGGBBAA of any colour, each channel clamped to 0..1 and rounded to a byte.
  static std::string ColorHtml(engine::Color color);

  const std::vector<ItemDropRarityData>& ItemDropBands() const { return _itemDropRarityData; }
  const std::vector<ItemDropRarityData>& GroupDropBands() const { return _groupDropRarityData; }

 private:
  std::size_t ColourIndex(ItemRarity rarity) const;

  std::vector<std::shared_ptr<engine::Sprite>> _rarityTable;
  std::vector<ItemDropRarityData> _itemDropRarityData;
  std::vector<ItemDropRarityData> _groupDropRarityData;
};

// Hands the manager the rarity sprites of its scene while it lives.
class PopulateInventoryManager : public engine::Component {
 public:
  std::vector<std::shared_ptr<engine::Sprite>> RarityTable;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace varnhold
