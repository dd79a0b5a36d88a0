/*
 * Builds the world that tests of item views run in: a small item table, icons for it, the colours
 * and sprites of rarities, and a popup scene to hang views on. The constructor defines the items
 * into one group, gives them their icons and only then builds the definition tables from that
 * group. A test then calls Spawn to get a local player with a given bag and equipment, and
 * RecordSounds first if it needs to count plays. The icon lookup is a process-wide hook, so the
 * fixture sets it on the way in and clears it on the way out.
 */
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/audio/sound_manager.h"
#include "core/definitions/data_assets.h"
#include "core/definitions/definition_hooks.h"
#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "entities/players/player_world.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/controllers/inventory_manager.h"
#include "inventory/equipment_inventory_controller.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

// Item ids of the views' small item table.
namespace views_items {
constexpr std::int32_t kViewCoins = 10, kViewEel = 11, kViewSword = 12, kViewFreeGem = 13, kViewKeepsake = 14, kViewSwordRecipe = 15,
                       kViewShield = 16, kViewRing = 17, kViewAmulet = 18, kViewBoots = 19, kViewPotion = 20, kViewLetter = 21,
                       kViewMount = 22, kViewHorn = 23;
constexpr const char* kViewMountModel = "Mounts/ViewStrider";
}

// The defaults put a stack in slot 0 with durability 0, so a bag of several stacks needs a
// distinct slotId passed for each if their places matter.
inline std::shared_ptr<InventorySlot> ViewStack(std::int32_t itemId, std::int32_t count, std::int16_t slotId = 0,
                                                std::int32_t durability = 0) {
  auto stack = std::make_shared<InventorySlot>();
  stack->ItemId = itemId;
  stack->ItemCount = count;
  stack->SlotId = slotId;
  stack->Durability = durability;
  return stack;
}

// The local player with a bag and equipment over a small item table, the popup manager and the look of
// items.
class ItemViewsWorld : public PlayerWorld {
 protected:
  ItemViewsWorld() {
    using namespace views_items;
    BundleGroupData_Items group;
    Define<CurrencyItem>(group, kViewCoins, ItemTypes::Currency, 1000000, ItemRarity::Common);
    Define<ConsumableItem>(group, kViewEel, ItemTypes::Consumable, 20, ItemRarity::Common)->ItemData().ItemCost =
        Cost(10);
    auto sword = Define<EquipableItem>(group, kViewSword, ItemTypes::MainHand, 1, ItemRarity::Rare);
    sword->EquipableItemDataValue.HasDurability = true;
    sword->EquipableItemDataValue.MaxDurability = 100;
    sword->EquipableItemDataValue.NumberOfSockets = 2;
    sword->ItemData().ItemCost = Cost(50);
    sword->ItemData().ItemSubCategory = ItemSubCategory::Sword;
    // A cost of zero coins is still a cost object, unlike the shield or the keepsake, for which
    // this table sets no ItemCost at all.
    Define<Item>(group, kViewFreeGem, ItemTypes::Gem, 10, ItemRarity::Uncommon)->ItemData().ItemCost = Cost(0);
    Define<Item>(group, kViewKeepsake, ItemTypes::CraftItem, 10, ItemRarity::Common)->ItemData().Destroyable = false;
    auto recipe = Define<RecipeItem>(group, kViewSwordRecipe, ItemTypes::RecipeItem, 10, ItemRarity::Common);
    // The recipe refers to its product by id alone, so the sword need not be looked up here.
    recipe->RecipeData.Item = std::make_shared<ItemWorkDefinition>(kViewSword);
    Define<EquipableItem>(group, kViewShield, ItemTypes::OffHand, 1, ItemRarity::Common)->ItemData().ItemSubCategory =
        ItemSubCategory::Shield;
    Define<EquipableItem>(group, kViewRing, ItemTypes::Ring, 1, ItemRarity::Common)->ItemData().ItemSubCategory =
        ItemSubCategory::Ring;
    Define<EquipableItem>(group, kViewAmulet, ItemTypes::Amulet, 1, ItemRarity::Garbage)->ItemData().ItemSubCategory =
        ItemSubCategory::Amulet;
    Define<EquipableItem>(group, kViewBoots, ItemTypes::Boots, 1, ItemRarity::Mythical);
    Define<ConsumableItem>(group, kViewPotion, ItemTypes::Consumable, 10, ItemRarity::Common)
        ->ConsumableItemData.AllowMultipleUse = true;
    Define<QuestItem>(group, kViewLetter, ItemTypes::QuestItem, 1, ItemRarity::Common);
    Define<Item>(group, kViewMount, ItemTypes::MountItem, 1, ItemRarity::Rare)->TemplatePath = kViewMountModel;
    Define<ConsumableItem>(group, kViewHorn, ItemTypes::Consumable, 10, ItemRarity::Uncommon);
    // Every item has an icon but the keepsake.
    atlas = std::make_shared<engine::SpriteAtlas>("ViewItems");
    for (const auto& object : group.Objects) {
      auto* item = dynamic_cast<Item*>(object.get());
      // The keepsake is skipped before its atlas and icon names are set, which leaves one item for
      // the case of a view with no icon to show.
      if (!item || item->ServerData().ServerId == kViewKeepsake) continue;
      item->IconSpriteAtlas = "ViewItems";
      // The sprite takes the same name as the item's IconName, so the sword, id 12, asks for
      // "icon12" and the atlas holds a sprite called "icon12".
      item->IconName = "icon" + std::to_string(item->ServerData().ServerId);
      atlas->sprites.push_back(std::make_shared<engine::Sprite>(item->IconName, engine::Vector2{32, 32}));
    }
    // The lambda holds its own shared pointer to the atlas, so the atlas lives for as long as the
    // hook is set. Any name but "ViewItems" finds nothing.
    DefinitionHooks::Instance().FindSpriteAtlas = [atlas = atlas](const std::string& name) {
      return name == "ViewItems" ? atlas : nullptr;
    };
    // The group is complete by now, icons included, since Define hands out the very objects that
    // the group holds and the edits above went straight into them.
    world.Common().AddComponent<ItemDefinitionManager>().BuildTables(group);
    auto& look = world.Common().AddComponent<InventoryManager>();
    // Both tables have seven entries and are indexed by rarity. White for every rarity lets a test
    // recolour one entry and recognise it, and the seven sprites are null pointers.
    look.RarityColorTable = std::vector<engine::Color>(7, engine::Color::white());
    look.SetRarityTable(std::vector<std::shared_ptr<engine::Sprite>>(7));
    popups = CommonPopupBuilders::BuildPopupManagerScene(world.Engine().activeScene());
    // A borrowed pointer into the popup scene; tests build their views under this object.
    canvas = &popups.canvas->object();
    world.Pump();
  }

  // The hook belongs to a singleton that outlives this fixture. Left set, it would hand this
  // table's atlas to whichever test runs next.
  ~ItemViewsWorld() override { DefinitionHooks::Instance().FindSpriteAtlas = nullptr; }

  // A sound manager whose audio events are these, each its own short group, so that the engine's audio
  // records every play by its event's name.
  void RecordSounds(std::span<const char* const> events) {
    engine::Engine& e = world.Engine();
    // The names are copied into strings because the loader below runs later, when the caller's
    // span may no longer be valid.
    std::vector<std::string> names(events.begin(), events.end());
    e.assets().RegisterAsset(SoundManager::AudioDataConfigAssetPath, [names] {
      auto c = std::make_shared<AudioDataConfig>();
      for (const std::string& event : names) {
        c->SoundGroups.push_back(event);
        c->AudioEvents.push_back(event);
        c->AudioConfigAssets.push_back({event, event});
      }
      return c;
    });
    std::vector<engine::DynamicSoundGroupCreator::GroupTemplate> groups;
    for (const std::string& event : names) groups.push_back({event, 0.05f});
    SoundManager::RegisterSoundGroupTemplate(e.assets(), "Sounds/Recorded", groups);
    auto& sound = e.CreateObject("Sound").AddComponent<SoundManager>();
    sound.DynamicSoundGroups = {{"Sounds/Recorded"}};
    // A bare component serves only to host the load routine, and the engine is then run until the
    // routine ends, so that sounds can be played once this returns.
    auto& host = e.CreateObject("SoundLoader").AddComponent<engine::Component>();
    auto loading = host.StartRoutine(sound.Load());
    e.RunUntil([&] { return !loading.IsRunning(); }, 30);
  }

  // T picks the concrete definition class. The returned pointer shares the object with the group,
  // so fields set through it after the call are part of the table as long as that happens before
  // BuildTables.
  template <class T>
  static std::shared_ptr<T> Define(BundleGroupData_Items& group, std::int32_t id, ItemTypes type, std::int32_t stack,
                                   ItemRarity rarity) {
    auto item = std::make_shared<T>();
    item->ServerData().ServerId = id;
    item->ItemData().Name = "Item " + std::to_string(id);
    item->ItemData().Type = type;
    item->ItemData().ItemStackSize = stack;
    item->ItemData().Rarity = rarity;
    group.Objects.push_back(item);
    return item;
  }
  // Prices are in the table's own currency: Cost(50) means 50 of item kViewCoins.
  static std::shared_ptr<ItemCostDefinition> Cost(std::int32_t amount) {
    auto cost = std::make_shared<ItemCostDefinition>(views_items::kViewCoins);
    cost->CostAmount = amount;
    return cost;
  }

  // Makes the local player with both controllers added inside the MakeLocal callback, then pumps
  // the world before handing back the bag. The equipment controller is added even when no
  // equipment is given, so views find an empty one and not a null. The returned reference is to
  // the player's own controller, which the local member helps to keep alive.
  BagInventoryController& Spawn(std::vector<std::shared_ptr<InventorySlot>> bag,
                                std::vector<std::shared_ptr<EquipmentInventorySlot>> equipped = {}) {
    Player p = MakeLocal([&](PlayerEntity& player) {
      player.AddController(std::make_shared<BagInventoryController>(bag));
      player.AddController(std::make_shared<EquipmentInventoryController>(equipped));
    });
    local = p.entity;
    world.Pump();
    return *local->GetController<BagInventoryController>();
  }

  std::shared_ptr<engine::SpriteAtlas> atlas;
  PopupManagerScene popups;
  engine::SceneObject* canvas = nullptr;
  std::shared_ptr<PlayerEntity> local;
};

}  // namespace varnhold
