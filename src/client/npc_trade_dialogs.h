#pragma once

#include "engine/scene_object.h"
#include "entities/npcs/npc_services.h"

namespace varnhold {

// The NPC trades' amount dialog and item names: the inventory's item amount dialog (which answers a
// single item at once and limits a purchase to what the player can pay and carry), and the inventory
// manager's rarity colours.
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
