#pragma once

#include "hud/npcs/enemy_info_view.h"

namespace varnhold {

class LootInventorySlotsView;

// The enemy information panel's loot grid: the inventory's loot cells, a tap reporting the cell's stack.
class EnemyLootGridView : public IEnemyLootGrid {
 public:
  static constexpr int kLootCells = 8;
  engine::Ref<LootInventorySlotsView> Slots;

  void UpdateLoot(const PackItem& pack) override;
  void Clear() override;
  void ClearSelection() override;

  static EnemyLootGridView& Build(engine::SceneObject& parent);
};

}  // namespace varnhold
