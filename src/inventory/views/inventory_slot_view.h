#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "inventory/views/inventory_view_records.h"
#include "shared/inventory/inventory_slot.h"
#include "ui/framework/image_text_item_view.h"
#include "ui/framework/label_view.h"

namespace varnhold {

class IItem;
class Item;
class ItemTypesData;
class PlayerEntity;

// What a cell's count area shows.
enum class InventorySlotDisplayType : std::int32_t {
  Inventory = 0,
  ShopBuy = 1,
  ShopSell = 2,
  ShowCount = 3,
  Loot = 4,
  None = 5,
  Recipe = 6,
  Equipment = 7,
  Chest = 8,
};

// What a tap on a filter cell opens.
enum class FilterClickEvent : std::int32_t { FilterBag = 0, FilterCollections = 1 };

class MiniSocketItemView : public engine::Component {
 public:
  engine::Ref<engine::Image> Icon;
  void Set(const SocketSlot& socket);
  void HideIcon();
};

// The socket pips inside a cell, in socket order.
class MiniSocketsView : public engine::Component {
 public:
  std::vector<engine::Ref<MiniSocketItemView>> MiniSocketItems;
  // True when the pips are to be shown (the item has sockets).
  bool Set(InventorySlot& inventorySlot);
  void HideAllSockets();
};

// One item stack in a square cell. Binding only re-reads the stack into the existing widgets.
class InventorySlotView : public engine::Component {
 public:
  static constexpr float kCooldownFadeSeconds = 0.25f;
  static constexpr float kDimmedAlpha = 0.5f;

  engine::Ref<ImageTextItemView> Name;
  engine::Ref<engine::Image> ItemIconImage;
  engine::Ref<engine::Image> RarityImage;
  engine::Ref<ImageTextItemView> ItemCount;
  engine::Ref<engine::SceneObject> ActiveOverlay;
  engine::Ref<engine::SceneObject> EquipedLabel;
  varnhold::InventorySlotDisplayType InventorySlotDisplayType = varnhold::InventorySlotDisplayType::Inventory;
  engine::Ref<LabelView> Durability;
  engine::Ref<varnhold::MiniSocketsView> MiniSocketsView;
  engine::Ref<engine::SceneObject> OverflowOverlay;
  bool DisallowToggleSelect = false;
  FilterClickEvent OnFilterClickEvent = FilterClickEvent::FilterBag;
  std::string SelectedAudioEvent = "ui_generic_click";
  std::string DeselectedAudioEvent = "ui_generic_back";
  InventorySlotViewAction OnSelected;

  void Awake() override;
  void OnDestroy() override;

  void SetInventorySlot(std::shared_ptr<IInventorySlot> itemSlot, bool isEquiped, bool isOnCooldown, bool showLabels,
                        bool selectable, bool isOverflow);
  void SetSelected(bool playSound);
  void ClearSelection();
  void ClearInventorySlot();
  void SetIsOnCooldown(bool cooldownActive);
  void SetEquiped(bool equiped, bool showLabel);
  void SetDurability(IInventorySlot& itemSlot, bool isEquiped, bool showLabels);
  void SetIconImageActive(IInventorySlot& itemSlot, bool isEquiped);
  void ShowSockets(IInventorySlot& itemSlot);
  void HideSockets();
  void SetInventorySlotCounts(const IInventorySlot& inventorySlot, bool showOnOne, const std::string& prefix);
  void SetInteractive(bool interactive);

  // Price of `quantity` units, times `multiplier`, in the cost item, coloured by whether the player can pay.
  static void SetInventoryBuyCosts(PlayerEntity* networkEntity, const IItem& item, ImageTextItemView* currencyItem,
                                   std::int32_t quantity, std::int32_t multiplier);
  static void SetInventorySellAmount(const IInventorySlot& inventorySlot, ImageTextItemView* currencyItem,
                                     bool isEquipped, std::int32_t quantity, bool showQuantity);
  static constexpr engine::Color kAffordableColor{1.f, 235.f / 255.f, 4.f / 255.f, 1.f};
  static constexpr engine::Color kUnaffordableColor{1.f, 0.f, 0.f, 1.f};

  // A cell with every optional part, under parent.
  static InventorySlotView& Build(engine::SceneObject& parent, const std::string& name, engine::Vector2 offset,
                                  engine::Vector2 size);

  bool IsOverflow = false;
  bool IsEquiped = false;
  bool IsOnCooldown = false;
  bool Selected = false;
  std::shared_ptr<IItem> ItemDefinition;
  std::shared_ptr<IInventorySlot> ItemSlot;
  // The character whose bag and equipment the cell consults; the local player when unset.
  PlayerEntity* playerEntity() const;
  void SetPlayerEntity(PlayerEntity* entity);
  bool selectable() const { return _selectable; }
  bool InFilterMode() const;
  // The filter of the scene object, taken when the cell was created (or set by a layout afterwards).
  ItemTypesData* _filteredItemTypes = nullptr;

 private:
  void SetIconAlpha(float alpha);
  void HideCount();
  void ShowCountText(const std::string& text);

  bool _selectable = false;
  // Read only through playerEntity(), which checks _playerEntityLife.
  PlayerEntity* _playerEntity = nullptr;
  std::weak_ptr<const void> _playerEntityLife;
  engine::Tween _cooldownFade;
  // The count area's last text, so that an unchanged count is not formatted again.
  std::int64_t _shownCount = -1;
  std::string _shownPrefix;
  std::int32_t _shownDurability = -1, _shownMaxDurability = -1;
};

// A repair's preview: the item with the durability a repair would restore.
class RepairInventorySlotView : public engine::Component {
 public:
  engine::Ref<InventorySlotView> Slot;
  engine::Ref<engine::Label> Name, Durability, RepairAmount;
  void Set(const std::shared_ptr<InventorySlot>& inventorySlot, std::int32_t durabilityIncrease);
};

}  // namespace varnhold
