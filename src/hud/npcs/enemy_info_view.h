#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "entities/npcs/npc_services.h"
#include "shared/inventory/inventory_slot.h"
#include "ui/framework/context_window.h"
#include "ui/framework/item_stats_popup_window.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

class EnemyNpc;
class PackItem;
class TierView;

struct NameValue {
  std::string Name;
  std::string Value;
  bool operator==(const NameValue&) const = default;
};

// A list of name and value rows.
class INameValueList : public engine::Component {
 public:
  virtual void Set(const std::vector<NameValue>& rows) = 0;
};

// The rows as lines of one label, "name: value" (a row without value shows its name alone).
class NameValueLabelList : public INameValueList {
 public:
  engine::Ref<engine::Label> Text;
  void Set(const std::vector<NameValue>& rows) override;
  const std::vector<NameValue>& Rows() const { return _rows; }

 private:
  std::vector<NameValue> _rows;
};

// The grid of what a loot pack can drop (the inventory module's loot view answers it).
class IEnemyLootGrid : public engine::Component {
 public:
  // The pack's loot, not cooling down, without rarity bands, every item type, the scroll kept.
  virtual void UpdateLoot(const PackItem& pack) = 0;
  // Empties the grid.
  virtual void Clear() = 0;
  virtual void ClearSelection() = 0;
  // A tapped loot cell's stack (null: the selection was cleared).
  engine::Event<const IInventorySlot*> OnItemSelected;
};

// The name is as the popup family has always spelt it.
class EnemyInfoViewPopupDate : public IPopupData {
 public:
  explicit EnemyInfoViewPopupDate(const varnhold::EnemyNpc* enemyNpc) : EnemyNpc(enemyNpc) {}
  // A definition: loaded once and kept for the whole run.
  const varnhold::EnemyNpc* EnemyNpc = nullptr;
};

// What an enemy is, from its definition alone: name, combat level, tier, elements, weapon class and what
// it can drop, with the item stats panel for a tapped loot item.
class EnemyInfoView : public ItemStatsPopupWindow, public IItemStatsPopupAnchor {
 public:
  // Scene references.
  engine::Ref<engine::Label> EnemyName;
  engine::Ref<INameValueList> InfoListView;
  engine::Ref<IEnemyLootGrid> InventorySlotsView;
  engine::Ref<varnhold::TierView> TierView;

  // The rows of an enemy, in the order shown.
  static std::vector<NameValue> Rows(const varnhold::EnemyNpc& enemy);

  PopupWindow* Initialize(std::shared_ptr<IPopupData> data) override;
  PopupWindow* Show() override;
  void Close() override;
  void OnItemSelected(const IInventorySlot* slot) override;

 private:
  engine::Delegate<void(const IInventorySlot*)> SelectedHandler();
  void FillLoot(const varnhold::EnemyNpc& enemy);
};

// Opens the enemy information popup for an enemy's "info" action, while it lives in the scene.
class EnemyInfoPopup : public engine::Component, public IEnemyInfoPopup {
 public:
  void Awake() override;
  void OnDestroy() override;
  void ShowEnemyInfo(const EnemyNpc& enemy) override;
};

}  // namespace varnhold
