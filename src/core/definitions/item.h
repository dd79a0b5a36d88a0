#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/assets/async_operation_wrapper.h"
#include "core/definitions/body_mesh_slot_location.h"
#include "core/definitions/server_object.h"
#include "engine/asset_system.h"
#include "engine/sprite.h"
#include "shared/characters/character_data.h"
#include "shared/items/item_data.h"
#include "shared/items/item_interfaces.h"

namespace varnhold {

// An item definition: the shared item record plus icons, template addresses and texts.
class Item : public ServerObject, public IItem, public ITemplate {
 public:
  Item();

  std::string IconPath;
  std::string IconSpriteAtlas;
  std::string IconName;
  bool GenderSpecificTemplates = false;
  std::string TemplatePath;
  std::string TemplateMalePath;
  std::string TemplateFemalePath;
  bool Poolable = false;
  bool HasBodyMeshSlot = false;
  BodyPartLocation TemplateAttachBodyLocation = BodyPartLocation::Unknown;
  std::int32_t PoolAmount = 0;
  std::string Description;
  std::string ExtraDescription;
  std::string ReadableText;
  std::string Notes;

  const varnhold::ServerObjectData& ServerData() const override { return ServerObject::ServerData(); }
  varnhold::ServerObjectData& ServerData() { return ServerObject::ServerData(); }

  virtual int CompareTo(const Item* other) const;
  const varnhold::ItemData& ItemData() const override { return _itemData; }
  varnhold::ItemData& ItemData() { return _itemData; }
  const StatList& Requirements() const override { return _itemData.Requirements; }
  std::int32_t SortValue() const override { return _sortValue; }
  virtual void SetItemData(const varnhold::ItemData& data) { _itemData = data; }
  virtual void SetSortValue(std::int32_t value) { _sortValue = value; }
  virtual void UpdateSupportedTypes();

  // The icon sprite from the loaded atlas; none while the atlas is not loaded.
  std::shared_ptr<engine::Sprite> Icon() const;
  bool SkipAutomaticDetection() const { return _itemData.SkipAutomaticDetection; }
  bool HasTemplate() const;
  const std::string& GetTemplatePath(GenderType gender) const;
  // An instance of the template for the gender under parent, owned by the caller; none without a path.
  std::shared_ptr<AsyncInstanceOperationWrapper> GetTemplateInstanceAsync(GenderType gender,
                                                                          engine::Transform* parent) const;
  // The template at TemplatePath (the gendered paths are not used here); none without a path.
  std::shared_ptr<AsyncOperationWrapper<std::shared_ptr<engine::PrefabAsset>>> GetTemplateAsync() const;
  bool IsReadable() const;
  bool ShowReadableText() const;
  bool ShowPoolable() const;
  // Authoring accessors; they always fail at run time.
  [[noreturn]] void Template() const;
  [[noreturn]] void TemplateMale() const;
  [[noreturn]] void TemplateFemale() const;

 private:
  varnhold::ItemData _itemData;
  std::int32_t _sortValue = 0;
};

class ConsumableItem : public Item {
 public:
  ConsumableItem();
  std::int32_t BaseHealth = 1;
  varnhold::ConsumableItemData ConsumableItemData;

  bool HasHealthBenefit() const;
  bool HasUpdateableBenefit() const;
  bool IsUseableInBag() const;
  // Authoring: health effects from the base health, skin effects linked to this item.
  void UpdateBenefits();
  // Supported types and the sort value, on every load.
  void OnLoaded() override;
};

class CurrencyItem : public Item {
 public:
  CurrencyItem();
  bool HasAddUI = false;
};

struct StatTypeModifier {
  varnhold::StatType StatType = varnhold::StatType::None;
  float Modifier = 0.0f;
};

class EquipableItem : public Item, public IEquipmentItem {
 public:
  EquipableItem();
  varnhold::EquipableItemData EquipableItemDataValue;
  std::int32_t CombatLevel = 1;
  std::vector<StatTypeModifier> StatOverrideModifiers;

  const varnhold::ServerObjectData& ServerData() const override { return Item::ServerData(); }
  varnhold::ServerObjectData& ServerData() { return Item::ServerData(); }
  const varnhold::ItemData& ItemData() const override { return Item::ItemData(); }
  varnhold::ItemData& ItemData() { return Item::ItemData(); }
  const StatList& Requirements() const override { return Item::Requirements(); }
  std::int32_t SortValue() const override { return Item::SortValue(); }
  const varnhold::EquipableItemData& EquipableItemData() const override { return EquipableItemDataValue; }
  void UpdateSupportedTypes() override;
};

enum class PackGeneratorGroupIdentifier : std::int32_t {
  First = 0,
  Second = 1,
  Third = 2,
  Fourth = 3,
  Fifth = 4,
  Sixth = 5,
  Seventh = 6,
  Eighth = 7,
  Ninth = 8,
  Tenth = 9,
};

struct ItemToGenerateData {
  std::shared_ptr<varnhold::Item> Item;
  ItemTypes ItemType = ItemTypes::None;
  std::int32_t Count = 0;
  float Factor = 0.0f;
};

// Authoring record of a pack's generated groups; the run-time client does not read it.
struct PackGeneratorData {
  PackGeneratorGroupIdentifier Identifier = PackGeneratorGroupIdentifier::First;
  float GroupDropChance = 100.0f;
  std::vector<ItemToGenerateData> ItemsToGenerate;
};

class PackItem : public Item {
 public:
  PackItem();
  bool HideViewContents = false;
  bool DisplayByRarity = false;
  PackItemData PackData;
  std::vector<varnhold::PackGeneratorData> PackGeneratorData;

  // The loot item ids without duplicates, in order of first appearance.
  std::vector<std::int32_t> GetAllItemIds() const;
};

class QuestItem : public Item {
 public:
  QuestItem();
  QuestItemData QuestData;
};

class RecipeItem : public Item {
 public:
  RecipeItem();
  RecipeItemData RecipeData;

  // The work item's requirement (an empty requirement when the recipe names no work item).
  StatValue Requirement() const;
  std::string SkillActionName() const;
};

class ShopPackItem : public Item {
 public:
  ShopPackItem();
  std::shared_ptr<ShopPackItemData> ShopPackData = std::make_shared<ShopPackItemData>();
  std::int32_t SortOrder = 0;
  bool CheckpackItemRequirements = false;
  StatList ShowMinRequirements;
  StatList ShowMaxRequirements;
  bool NotifyWhenAvailable = true;
  bool ShowOfferPopupWhenAvailable = false;
  bool EnablePreview = true;

  virtual int CompareTo(const ShopPackItem* other) const;
  using Item::CompareTo;
  // The stored-settings key that marks the pack as seen by the local player; none without a local player
  // (the pack then counts as not seen).
  std::optional<std::string> GetShopItemSeenPrefName() const;
  bool ShowEnablePreview() const;
};

class SocketableItem : public Item {
 public:
  SocketableItem();
  varnhold::SocketableItemData SocketableItemData;

  // Authoring: the gem's stat modifiers from its asset name ("<gem>_<number>").
  void AutomaticDetection();
  void OnLoaded() override;
};

class TeleportItem : public Item {
 public:
  TeleportItem();
  std::shared_ptr<varnhold::TeleportItemData> TeleportItemData =
      std::make_shared<varnhold::TeleportItemData>();
  std::string EntityInstanceGuid;
  std::string DestinationName;

  bool IsTownTeleport() const;
};

}  // namespace varnhold
