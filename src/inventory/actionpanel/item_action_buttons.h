#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "inventory/actionpanel/action_panel_view.h"
#include "shared/text/attributes.h"

namespace varnhold {

class ConsumableItem;

class EquipableItem;
class InventorySlot;
class MainThreadTimer;

// The item's own action: equip or unequip, socket (only in a bag opened to choose for a socket), use, open,
// teleport, read, add to the collections. A press locks the button for a second so that a double tap
// sends once; the lock does not lift while the bag's use cool-down runs.
class ItemActionButton : public ActionButton {
 public:
  static constexpr double kPerformLockMs = 1000;

  ItemActionButton();
  ~ItemActionButton() override;

  bool Set(std::shared_ptr<ActionButtonData> actionButtonData) override;
  void PerformAction() override;
  void OnDestroy() override;

  ActionTypes GetActionType() const;
  void RefreshButtonState();
  // The label the last selection gave, and whether the button may be pressed.
  std::string label() const;
  bool interactable() const;
  // The lock's expiry as the timer hands it to the main thread.
  void OnPerformLockElapsed();
  MainThreadTimer* performCooldownTimer() const { return _performCooldownTimer.get(); }
  // The consumables whose use opens a screen of its own (the appearance, name and faction changes) rather than
  // the bag's use: true when the item was one of them.
  static bool TryHandleUseConsumableItem(const ConsumableItem& item, const std::shared_ptr<InventorySlot>& stack);
  // Why the local player may not use a faction change scroll now, or none when the scroll may be used.
  static std::optional<std::string> CanUseChangeFactionEffect();
  // After the new name is entered: a confirmation that the scroll is consumed, then the request; nothing
  // for the current name.
  static void ConfirmNameChange(const std::shared_ptr<InventorySlot>& stack, const std::string& currentName,
                                const std::string& enteredName);

 private:
  void SetInteractable(bool interactable);
  std::shared_ptr<InventoryActionButtonData> _inventoryActionButtonData;
  std::unique_ptr<MainThreadTimer> _performCooldownTimer;
};

// Destroys a chosen number of units after a confirmation: a typed word for Mythical items and above.
class DestroyActionButton : public ActionButton {
 public:
  bool Set(std::shared_ptr<ActionButtonData> actionButtonData) override;
  void PerformAction() override;
  void OnConfirmDestroy(std::int32_t amount);
  static bool IsValidToDelete(const std::string& input);
  void Destroy(const std::shared_ptr<InventorySlot>& inventorySlot);

  // The confirmation's message for a count of the stack's item.
  static std::string ConfirmMessage(const std::string& nameInColour, std::int32_t amount, bool typed);

 private:
  std::shared_ptr<InventoryActionButtonData> _inventoryActionButtonData;
};

// Dismantles an unworn piece into its parts after a confirmation: a typed word for Mythical pieces and up.
class DismantleActionButton : public ActionButton {
 public:
  bool Set(std::shared_ptr<ActionButtonData> actionButtonData) override;
  void PerformAction() override;
  static bool IsValidToDelete(const std::string& input);
  // What the piece gives, one line per part, and the closing question.
  static std::string DismantleMessage(const EquipableItem& item);

 private:
  std::shared_ptr<InventoryActionButtonData> _inventoryActionButtonData;
};

// Repairs a worn-down piece with its parts or processed material, as many units as the bag holds and the
// missing durability needs.
class RepairActionButton : public ActionButton {
 public:
  bool Set(std::shared_ptr<ActionButtonData> actionButtonData) override;
  void PerformAction() override;
  // Units of material that restore the piece: one unit restores a fifth of the maximum, and at least 1
  // even for a maximum below 5, so that the count is always finite.
  static std::int32_t UnitsNeeded(std::int32_t maxDurability, std::int32_t durability);

 private:
  std::shared_ptr<InventoryActionButtonData> _inventoryActionButtonData;
};

}  // namespace varnhold
