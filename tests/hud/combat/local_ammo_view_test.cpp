// The ammunition widget over the local player's worn weapon, equipped ammunition and bag.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/definitions/definition_hooks.h"
#include "core/definitions/item.h"
#include "engine/sprite.h"
#include "entities/characters/ammunition_source.h"
#include "entities/players/stats_inputs.h"
#include "hud/combat/local_ammo_view.h"
#include "hud/hud_fixture.h"
#include "shared/items/item_data.h"

namespace varnhold {
namespace {

constexpr const char* kItemAtlas = "ItemIcons";
// The ids also form the icon names, so Arrow's sprite is icon501 and Bolt's is icon502.
constexpr std::int32_t Arrow = 501, Bolt = 502;

// One controller serves as both the equipment and the bag. Weapon and ammunition come from the
// same slot map, while stack counts live in the bag list, so a test can equip ammunition that the
// bag does not hold.
class FakeGear : public Controller, public IAmmunitionSource, public IBagItemLookup {
 public:
  std::shared_ptr<EquipmentInventorySlot> GetEquippedSlot(ItemTypes type) const override {
    auto it = slots.find(type);
    return it == slots.end() ? nullptr : it->second;
  }
  std::shared_ptr<IItem> EquippedWeapon() const override {
    auto s = GetEquippedSlot(ItemTypes::MainHand);
    return s ? s->Item : nullptr;
  }
  std::shared_ptr<IItem> AmmoItem() const override {
    auto s = GetEquippedSlot(ItemTypes::Ammo);
    return s ? s->Item : nullptr;
  }
  // The slot is ignored and the flag answers for all ammunition, so validity does not depend on
  // what the weapon lists.
  bool ItemValidToUse(const std::shared_ptr<EquipmentInventorySlot>&, bool) const override { return valid; }
  std::shared_ptr<InventorySlot> GetItem(std::int32_t itemId, std::int16_t slotId, bool searchAll) const override {
    // A search beyond the given slot fails the test, because the view must look up exactly the
    // equipped stack.
    EXPECT_FALSE(searchAll);
    for (const auto& s : bag)
      if (s->ItemId == itemId && s->SlotId == slotId) return s;
    return nullptr;
  }
  void Activate() override {}
  void Deactivate() override {}

  std::map<ItemTypes, std::shared_ptr<EquipmentInventorySlot>> slots;
  std::vector<std::shared_ptr<InventorySlot>> bag;
  bool valid = true;
};

class AmmoViewTest : public HudTest {
 protected:
  AmmoViewTest() {
    atlas = std::make_shared<engine::SpriteAtlas>(kItemAtlas);
    // The hook reads the atlas through this fixture, so the destructor has to reset it before the
    // members go away.
    DefinitionHooks::Instance().FindSpriteAtlas = [this](const std::string& n) { return n == kItemAtlas ? atlas : nullptr; };
    for (std::int32_t id : {Arrow, Bolt}) {
      auto item = std::make_shared<Item>();
      item->ServerData().ServerId = id;
      item->IconSpriteAtlas = kItemAtlas;
      item->IconName = "icon" + std::to_string(id);
      atlas->sprites.push_back(std::make_shared<engine::Sprite>(item->IconName, engine::Vector2{32, 32}));
      ammo[id] = item;
    }
    // The player and its gear exist before the view is created. The pointer kept here is a plain
    // one; the shared pointer went to AddController.
    Spawn([this](FakeCharacter& c) { gear = c.self->AddController<FakeGear>(std::make_shared<FakeGear>()); });
    auto& holder = e.CreateObject("LocalAmmo");
    view = &holder.AddComponent<LocalAmmoView>();
    root = &e.CreateObject("AmmoLeft", &holder);
    view->_ammoLeftObject = root;
    view->_amountLeftText = &root->AddComponent<engine::Label>();
    view->_ammoImage = &e.CreateObject("Icon", root).AddComponent<engine::Image>();
    view->_ammoIndicatorImage = &e.CreateObject("Warning", root).AddComponent<engine::Image>();
    // The view's fields are all assigned before this first frame runs.
    e.RunFrames(1);
  }
  ~AmmoViewTest() override { DefinitionHooks::Reset(); }

  // Puts a new main hand weapon in the slot. usesAmmo belongs to the weapon and required to its
  // one ammunition entry, Arrow; the view needs both to appear. The entry is completed before it
  // is copied into the data.
  void Wear(bool usesAmmo, bool required) {
    auto bow = std::make_shared<EquipableItem>();
    ItemData data;
    data.Type = ItemTypes::MainHand;
    data.UsesAmmo = usesAmmo;
    AmmoItemDefinition entry(Arrow);
    entry.SetItem(ammo[Arrow]);
    entry.Required = required;
    data.Ammo = {entry};
    bow->SetItemData(data);
    auto slot = std::make_shared<EquipmentInventorySlot>();
    slot->Item = std::static_pointer_cast<Item>(bow);
    gear->slots[ItemTypes::MainHand] = slot;
  }
  // The id and slot id together form the key for the bag lookup. The id must be Arrow or Bolt,
  // since ammo[id] would add an empty pointer for another one.
  void EquipAmmo(std::int32_t id, std::int16_t slotId) {
    auto slot = std::make_shared<EquipmentInventorySlot>();
    slot->ItemId = id;
    slot->SlotId = slotId;
    slot->Item = ammo[id];
    gear->slots[ItemTypes::Ammo] = slot;
  }
  // Sums up the widget in one string, such as "icon502 37 warn" for icon, count and warning. A
  // hidden root returns early, whatever its children still hold.
  std::string Look() {
    if (!root->activeSelf()) return "hidden";
    return (view->_ammoImage->sprite ? view->_ammoImage->sprite->name : "none") + " " + view->_amountLeftText->text +
           (view->_ammoIndicatorImage->object().activeSelf() ? " warn" : "");
  }

  std::shared_ptr<engine::SpriteAtlas> atlas;
  std::map<std::int32_t, std::shared_ptr<Item>> ammo;
  FakeGear* gear = nullptr;
  LocalAmmoView* view = nullptr;
  engine::SceneObject* root = nullptr;
};

// The steps build on each other, so their order matters. With nothing equipped, the view falls
// back to the weapon's own entry and shows icon501 with a count of 0 and the warning.
TEST_F(AmmoViewTest, ShowsTheAmmunitionOfAWeaponThatNeedsItEquipped) {
  EXPECT_EQ(Look(), "hidden");  // no weapon

  struct Step {
    const char* name;
    std::function<void()> change;
    EventType event;
    const char* look;
  } steps[] = {
      {"ammunition not required", [&] { Wear(true, false); }, EventType::EquipmentInventoryModified, "hidden"},
      {"required, none equipped", [&] { Wear(true, true); }, EventType::EquipmentInventoryModified, "icon501 0 warn"},
      {"bolts equipped, none in the bag", [&] { EquipAmmo(Bolt, 4); }, EventType::EquipmentInventoryModified,
       "icon502 0 warn"},
      {"the bag holds the stack",
       [&] {
         auto stack = std::make_shared<InventorySlot>();
         stack->ItemId = Bolt;
         stack->SlotId = 4;
         stack->ItemCount = 37;
         // The second stack has the same id but slot 9, and it comes first in the bag. A lookup by
         // id alone would show 5, and a sum would show 42; the expected 37 needs the slot id as
         // well.
         auto other = std::make_shared<InventorySlot>(*stack);
         other->SlotId = 9;
         other->ItemCount = 5;
         gear->bag = {other, stack};
       },
       EventType::BagInventoryModified, "icon502 37"},
      {"no longer valid for the weapon", [&] { gear->valid = false; }, EventType::BagInventoryModified,
       "icon502 37 warn"},
      {"weapon without ammunition", [&] { Wear(false, false); }, EventType::EquipmentInventoryModified, "hidden"},
  };
  for (const Step& step : steps) {
    step.change();
    // The change itself is silent, so the view is checked after the event that makes it read the
    // gear again.
    Send(step.event);
    EXPECT_EQ(Look(), step.look) << step.name;
  }
}

}  // namespace
}  // namespace varnhold
