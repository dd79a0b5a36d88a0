#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "inventory/actionpanel/item_description_rows.h"
#include "shared/items/item_types.h"
#include "ui/framework/context_window.h"

namespace varnhold {

class Item;
class InventorySlot;
class EquipableItem;
class SocketableItem;
class ConsumableItem;
class PackItem;

// The small widgets of the item panel. Each list owns the rows its layout laid out: it fills the first
// rows and hides the rest, and never makes rows of its own.
namespace panel {

class NameValueItemView : public engine::Component {
 public:
  engine::Ref<engine::Label> Name;
  engine::Ref<engine::Label> Value;
  void Set(const std::string& name, const std::string& value);
};

class NameValueListView : public engine::Component {
 public:
  std::vector<engine::Ref<NameValueItemView>> Items;
  engine::Ref<engine::Label> Heading;
  void Set(const std::vector<NameValueRow>& items);
  void Set(const std::string& heading, const std::vector<NameValueRow>& items);
  // The rows on show, in order.
  std::vector<NameValueRow> Shown() const;
};

class NameValueProgressItemView : public engine::Component {
 public:
  engine::Ref<engine::Label> Name, Value, Xp;
  engine::Ref<engine::Image> ProgressBar;
  void Set(const NameValueProgress& item);
};

class NameValueProgressListView : public engine::Component {
 public:
  std::vector<engine::Ref<NameValueProgressItemView>> Items;
  engine::Ref<engine::Label> Heading;
  void Set(const std::vector<NameValueProgress>& items, const std::string& heading);
};

class ItemView : public engine::Component {
 public:
  engine::Ref<engine::Image> Icon;
  engine::Ref<engine::Label> Name, Value;
  void Set(const Item& item, const std::string& value);
};

class ItemListView : public engine::Component {
 public:
  std::vector<engine::Ref<ItemView>> Items;
  void Set(const std::vector<std::pair<std::shared_ptr<Item>, std::string>>& items);
};

// One possible drop of an enemy; a press previews it in the item window.
class LootSlotView : public engine::Component {
 public:
  static constexpr float kPreviewScale = 0.8f;
  engine::Ref<engine::Image> Icon, Rarity;
  void Set(std::shared_ptr<Item> item);
  void OnPressed();
  const std::shared_ptr<Item>& item() const { return _item; }

 private:
  std::shared_ptr<Item> _item;
};

class PossibleLootView : public engine::Component {
 public:
  std::vector<engine::Ref<LootSlotView>> LootSlots;
  void Set(const std::vector<std::shared_ptr<Item>>& items);
};

// One socket of an equipment stack: its gem with what the gem adds there, or the empty marker, which
// opens the bag to choose a gem. The press is offered only on a stack of the local player's own bag (which
// holds the worn pieces too): another player's piece, a preview or loot shows its sockets without it.
class SocketItemView : public engine::Component {
 public:
  static constexpr const char* kSocketHeader = "Socket Item";
  std::vector<ItemTypes> ItemTypesForSlot;
  engine::Ref<engine::Image> Image;
  engine::Ref<engine::SceneObject> EmptySlot;
  engine::Ref<engine::Label> Name;
  engine::Ref<NameValueListView> StatList;
  // Bound to SelectSocket.
  engine::Ref<engine::Button> SelectButton;

  void Set(std::int32_t socketId, std::shared_ptr<InventorySlot> inventorySlot);
  static NameValueRow GetPair(const StatValueFloat& stat, const EquipableItem& item);
  void SelectSocket();
  const std::shared_ptr<SocketableItem>& socketItem() const { return _socketItem; }

 private:
  std::int32_t _socketId = 0;
  std::shared_ptr<SocketableItem> _socketItem;
  std::shared_ptr<InventorySlot> _inventorySlot;
};

class SocketsView : public engine::Component {
 public:
  std::vector<engine::Ref<SocketItemView>> SocketItems;
  void Set(const std::shared_ptr<InventorySlot>& inventorySlot, const EquipableItem& equipableItem);
};

class DescriptionView : public engine::Component {
 public:
  engine::Ref<engine::Label> Description;
  engine::Ref<engine::Label> ExtraDescription;
  void Set(const std::string& description, const std::string& extraDescription);
  void SetExtraDescription(const std::string& extraDescription);
};

// What the reward information popup opens with: the pack whose contents it lists.
class RewardInfoViewPopupData : public IPopupData {
 public:
  explicit RewardInfoViewPopupData(std::shared_ptr<PackItem> rewardPackItem)
      : RewardPackItem(std::move(rewardPackItem)) {}
  std::shared_ptr<PackItem> RewardPackItem;
};

// A pack whose possible contents can be looked at in the reward information popup.
class ChestContentsView : public engine::Component {
 public:
  static constexpr const char* kRewardInfoPopupClass = "RewardInfoView";
  void Set(std::shared_ptr<PackItem> chestPackItem) { _chestPackItem = std::move(chestPackItem); }
  void ViewContents();
  const std::shared_ptr<PackItem>& pack() const { return _chestPackItem; }

 private:
  std::shared_ptr<PackItem> _chestPackItem;
};

// The skin on an equipment stack; a press opens the wardrobe for it, offered as the socket's press is.
class SkinItemView : public engine::Component {
 public:
  static constexpr const char* kWardrobeScreen = "WardrobeWindow";
  engine::Ref<engine::Image> Image;
  engine::Ref<engine::SceneObject> EmptySlot;
  engine::Ref<engine::Label> Name;
  // Bound to SelectSkin.
  engine::Ref<engine::Button> SelectButton;
  void Set(std::shared_ptr<InventorySlot> slot);
  void SelectSkin();
  const std::shared_ptr<ConsumableItem>& skinItem() const { return _skinItem; }

 private:
  std::shared_ptr<ConsumableItem> _skinItem;
  std::shared_ptr<InventorySlot> _inventorySlot;
};

}  // namespace panel
}  // namespace varnhold
