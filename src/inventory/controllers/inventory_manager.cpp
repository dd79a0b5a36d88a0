/*
 * Turns rarities into sprites, colours and coloured names, drop chances into named bands, and
 * counts into text. Sprite and colour lookups share ColourIndex, so the sprite table's size
 * decides the fallback for both. PopulateInventoryManager supplies that sprite table at its Start
 * and empties it when destroyed, while the colour table is set separately. The band tables are
 * filled once in the constructor and read through BandOf.
 */
#include "inventory/controllers/inventory_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/definitions/item_definition_manager.h"
#include "shared/items/item_data.h"
#include "shared/text/dotnet_format.h"

namespace varnhold {

namespace {

// Takes the first band whose bound is not above the chance, so the bands must run from the highest
// bound down and must not be empty. With the item bands, 7 passes over 99.9, 25 and 10 and gives
// Medium, bound 5. A chance below every bound gets the last band.
const ItemDropRarityData& BandOf(const std::vector<ItemDropRarityData>& bands, double dropChance) {
  for (const ItemDropRarityData& band : bands) {
    if (band.DropChance <= dropChance) return band;
  }
  return bands.back();
}

constexpr float kYellowG = 235.0f / 255.0f;
constexpr float kYellowB = 4.0f / 255.0f;

}  // namespace

// The two tables use different bounds for the same names: a chance of 30 is Very High for an item
// but Medium for a group. Keep both in descending order for BandOf.
InventoryManager::InventoryManager()
    : _itemDropRarityData{{"Certain", {0, 1, 1, 1}, 99.9},       {"Very High", {0, 1, 0, 1}, 25},
                          {"High", {0.5f, 1, 0, 1}, 10},         {"Medium", {1, kYellowG, kYellowB, 1}, 5},
                          {"Low", {1, 0.5f, 0, 1}, 2.5},         {"Very Low", {1, 0.25f, 0, 1}, 1},
                          {"Minimal", {1, 0, 0, 1}, 0}},
      _groupDropRarityData{{"Very High", {0, 1, 0, 1}, 75},
                           {"High", {0.5f, 1, 0, 1}, 50},
                           {"Medium", {1, kYellowG, kYellowB, 1}, 25},
                           {"Low", {1, 0.75f, 0, 1}, 12.5},
                           {"Very Low", {1, 0.5f, 0, 1}, 0}} {}

const ItemDropRarityData& InventoryManager::GetItemDropRarityData(double dropChance) const {
  return BandOf(_itemDropRarityData, dropChance);
}

const ItemDropRarityData& InventoryManager::GetGroupDropRarityData(double dropChance) const {
  return BandOf(_groupDropRarityData, dropChance);
}

std::size_t InventoryManager::ColourIndex(ItemRarity rarity) const {
  // The unsigned cast turns a negative rarity into a very large index, which then falls back like
  // one past the end.
  const auto index = static_cast<std::size_t>(static_cast<std::uint32_t>(rarity));
  // Both tables fall back by the sprite table's size, as they are configured side by side.
  return index >= _rarityTable.size() ? kFallbackRarity : index;
}

std::shared_ptr<engine::Sprite> InventoryManager::GetRaritySprite(ItemRarity rarity) const {
  const std::size_t index = ColourIndex(rarity);
  // Tested again because the fallback itself can lie outside a short or empty table.
  return index < _rarityTable.size() ? _rarityTable[index] : nullptr;
}

engine::Color InventoryManager::GetRarityColor(ItemRarity rarity) const {
  const std::size_t index = ColourIndex(rarity);
  if (index < RarityColorTable.size()) return RarityColorTable[index];
  // A scene without its colour table shows names in white rather than failing.
  return engine::Color::white();
}

std::string InventoryManager::ColorHtml(engine::Color color) {
  // Clamping keeps each channel within two hex digits. For example 0.5 gives 127.5, which rounds
  // to 128 and prints as 80.
  auto byte = [](float v) { return static_cast<int>(std::nearbyint(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  // Eight digits and the terminating zero.
  char text[9];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X", byte(color.r), byte(color.g), byte(color.b),
                byte(color.a));
  return text;
}

std::string InventoryManager::GetRarityColorHtml(ItemRarity rarity) const {
  return ColorHtml(GetRarityColor(rarity));
}

std::string InventoryManager::GetNameInColour(const IItem& item) const {
  return "<color=#" + GetRarityColorHtml(item.ItemData().Rarity) + ">" + item.ItemData().Name + "</color>";
}

std::string InventoryManager::GetNameInColour(const LinkItemDefinition& item) const {
  std::shared_ptr<IItem> definition = item.GetItem();
  // The link is const, so a definition found here is not stored on it and is looked up again at
  // the next call.
  if (!definition) {
    if (ItemDefinitionManager* items = ItemDefinitionManager::Instance())
      definition = items->GetItemDefinition(item.GetItemId());
  }
  return definition ? GetNameInColour(*definition) : std::string();
}

std::string InventoryManager::ToItemCountText(std::int64_t itemCount) {
  // 1,004,999 is written in full, while 2,500,000 is divided to 2.5 and shown as 2.50 M.
  if (itemCount < 1'005'000) return DotNetFormat("{0:n0}", itemCount);
  return DotNetFormat("{0:n2} M", static_cast<float>(itemCount) / 1'000'000.0f);
}

void PopulateInventoryManager::Start() {
  // Passes a copy, so the component keeps its own table. The manager may be absent, in which case
  // nothing is set.
  if (InventoryManager* manager = InventoryManager::Instance()) manager->SetRarityTable(RarityTable);
}

void PopulateInventoryManager::OnDestroy() {
  // With an empty sprite table GetRaritySprite gives null, and ColourIndex sends each rarity to
  // the fallback colour.
  if (InventoryManager* manager = InventoryManager::Instance()) manager->SetRarityTable({});
}

}  // namespace varnhold
