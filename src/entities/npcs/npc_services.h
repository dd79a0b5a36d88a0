#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/definitions/data_assets.h"
#include "core/definitions/npc.h"
#include "engine/scene_object.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/items/item_types.h"
#include "shared/map/map_entity_asset.h"
#include "shared/meta/marketplace_item.h"
#include "shared/text/attributes.h"

namespace varnhold {

// The over-head quest icon and marker among a body's children (the quests module's view).
class IEntityQuestMarker : public engine::Component {
 public:
  virtual void InitializeMarkers(std::shared_ptr<MapEntityDefinition> mapEntity,
                                 std::function<void()> onStateChanged) = 0;
  // A quest marker shows now.
  virtual bool IsShowingMarker() const { return false; }
  // A quest giver's state for the local player: its icon, or the marker when no icon shows.
  virtual void SetQuestIconState(PlayerQuestState state) { (void)state; }
  // A task giver's icon, worked out again from the local player's tasks.
  virtual void UpdateTaskMasterIcon() {}
};

// The popup that tells an invader an NPC will not serve them (the NPC talk dialogs).
class INpcInvaderPopup {
 public:
  virtual ~INpcInvaderPopup() = default;
  static INpcInvaderPopup* Instance();
  virtual void ShowInvaderPopup(const Npc& npc) = 0;
};

// The enemy information popup.
class IEnemyInfoPopup {
 public:
  virtual ~IEnemyInfoPopup() = default;
  static IEnemyInfoPopup* Instance();
  virtual void ShowEnemyInfo(const EnemyNpc& enemy) = 0;
};

// The local player's bank, filled by the bank NPC's answer (the inventory module's bank controller).
class INpcBankInventory {
 public:
  virtual ~INpcBankInventory() = default;
  // The capacity the player's membership allows.
  virtual std::int32_t GetInventoryLimitSize() const = 0;
  virtual void SetData(std::vector<std::shared_ptr<InventorySlot>> slots) = 0;
};

// What the NPC trades use of the inventory module: the item amount dialog (which calls back at once, with
// the slot's count, for a single item) and item names in their rarity colours.
class INpcTradeDialogs {
 public:
  virtual ~INpcTradeDialogs() = default;
  static INpcTradeDialogs* Instance();
  virtual void ShowAmountDialog(AmountPopupType type, std::shared_ptr<InventorySlot> slot,
                                std::function<void(std::int32_t amount)> onAmount) = 0;
  // RGBA hex without "#".
  virtual std::string RarityColorHtml(ItemRarity rarity) const = 0;
  virtual std::string NameInColour(const InventorySlot& slot) const = 0;
};

// The local player's own marketplace listings, sent when the marketplace NPC opens the marketplace.
class INpcMarketplaceListings {
 public:
  virtual ~INpcMarketplaceListings() = default;
  virtual void SetItems(std::vector<std::shared_ptr<MarketplaceItem>> listings) = 0;
};

}  // namespace varnhold
