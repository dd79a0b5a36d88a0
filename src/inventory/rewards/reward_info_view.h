#pragma once

#include <memory>
#include <string>

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "ui/framework/item_stats_popup_window.h"

namespace engine {
class AssetSystem;
}

namespace varnhold {

class InventorySlotView;
class LootInventorySlotsView;
class RarityDropChancesView;
namespace panel {
class RewardInfoViewPopupData;
}

// What a pack or chest can hold before it is opened: its name, the grid of its possible loot and, for
// packs shown by rarity, the chance of each rarity. A tapped item opens the item-stats preview beside the
// popup; a tap in either leaves both open.
class RewardInfoView : public ItemStatsPopupWindow {
 public:
  static constexpr const char* ChestItemsHeaderName = "Loot Drop Chance";
  static constexpr const char* GroupByRarityItemsHeaderName = "Possible Loot";

  engine::Ref<engine::Label> RewardName;
  engine::Ref<LootInventorySlotsView> InventorySlotsView;
  engine::Ref<engine::Label> _lootHeadingText;
  engine::Ref<RarityDropChancesView> _rarityDropChancesView;

  PopupWindow* Initialize(std::shared_ptr<IPopupData> data) override;
  PopupWindow* Show() override;
  void OnItemSelected(InventorySlotView* view);
  void Close() override;

  const std::shared_ptr<panel::RewardInfoViewPopupData>& data() const { return _data; }
  // How many item-selected listeners this popup has on its grid (one at most).
  int selectionListeners() const { return _listening ? 1 : 0; }

  static RewardInfoView& Build(engine::SceneObject& parent);
  static void RegisterTemplate(engine::AssetSystem& assets);
  static const char* TemplateAddress() { return "Popups/RewardInfoView"; }

 private:
  void StopListening();

  std::shared_ptr<panel::RewardInfoViewPopupData> _data;
  bool _listening = false;
};

}  // namespace varnhold
