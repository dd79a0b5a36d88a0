#pragma once

#include "engine/scene_object.h"
#include "entities/npcs/npc_services.h"

namespace varnhold {

// The NPC trades' amount dialog and item names: the common amount dialog until the inventory's own item
// amount dialog answers, and the inventory manager's rarity colours. A single item needs no dialog: the
// callback runs at once with 1. The amount offered goes up to the stack's count (the item's stack size
// when buying); the server refuses what the player cannot pay or carry.
class NpcTradeDialogs : public engine::Component, public INpcTradeDialogs {
 public:
  void Awake() override;
  void OnDestroy() override;
  void ShowAmountDialog(AmountPopupType type, std::shared_ptr<InventorySlot> slot,
                        std::function<void(std::int32_t amount)> onAmount) override;
  // White in a scene without the inventory manager.
  std::string RarityColorHtml(ItemRarity rarity) const override;
  std::string NameInColour(const InventorySlot& slot) const override;
};

}  // namespace varnhold
