/*
 * Drives the local player's equipment controller with server packets and checks what the body ends
 * up showing. The fixture fills a small item table, then builds a player with a bag, a collection
 * book and an initial set of worn pieces. A test sends packets with Send, calls Settle to pump the
 * world until no bake is running, and compares Shown(), a string of template paths, with the
 * expected one. Recorded events, the piece count and the engine log tell an applied change from a
 * refused one. A check made before Settle may still read the old body.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "entities/appearance/player_slots.h"
#include "entities/players/combat_settings_controller.h"
#include "entities/players/inventory_queries.h"
#include "entities/players/player_world.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/equipment_inventory_controller.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/packets/server/character_packets.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

// No bag stack and no worn slot uses kWornSkin. It is a second cape definition, reached solely as
// the skin laid over kWornCape.
constexpr std::int32_t kWornSword = 200, kWornHelm = 201, kWornCape = 202, kWornSkin = 203, kWornAxe = 204;

// The item goes into the group as a shared pointer and is also returned, so a caller can still set
// fields such as WeaponType on the same object. That must happen before BuildTables reads the
// group.
std::shared_ptr<EquipableItem> WornItem(BundleGroupData_Items& group, std::int32_t id, ItemTypes type,
                                        BodyPartLocation location, const std::string& path) {
  auto item = std::make_shared<EquipableItem>();
  item->ServerData().ServerId = id;
  item->ItemData().Type = type;
  item->EquipableItemDataValue.HasDurability = true;
  item->HasBodyMeshSlot = true;
  item->TemplateAttachBodyLocation = location;
  // Shown() prints this path, so it has to differ between items for a test to tell them apart.
  item->TemplatePath = path;
  group.Objects.push_back(item);
  return item;
}

// Makes a bag stack. Item id and slot id together name it: the axe lies in slot 4, so an axe in
// slot 7 is a different stack that the bag lacks.
std::shared_ptr<InventorySlot> WornStack(std::int32_t itemId, std::int16_t slotId, std::int32_t durability) {
  auto stack = std::make_shared<InventorySlot>();
  stack->ItemId = itemId;
  stack->SlotId = slotId;
  stack->ItemCount = 1;
  stack->Durability = durability;
  return stack;
}

// Makes a worn entry that points at a bag stack by the same item and slot ids. Secondary chooses
// the set, and pieces in the secondary set are not drawn on the body.
std::shared_ptr<EquipmentInventorySlot> WornSlot(std::int32_t itemId, std::int16_t slotId, bool secondary = false) {
  auto slot = std::make_shared<EquipmentInventorySlot>();
  slot->ItemId = itemId;
  slot->SlotId = slotId;
  slot->Secondary = secondary;
  return slot;
}

// The collection book as the equipment asks it: it owns the sword.
class SwordBook : public Controller, public ICollectionOwnership {
 public:
  // Other ids answer false, so a piece such as the axe can be put on only with a matching bag
  // stack.
  bool IsOwned(std::int32_t itemId) const override { return itemId == kWornSword; }
  void Activate() override {}
  void Deactivate() override {}
};

// The local player with a body whose slots record what it shows; it wears a helmet and carries an axe in
// its secondary set, with a sword and a cape in the bag.
class EquipmentAvatar : public PlayerWorld {
 protected:
  EquipmentAvatar() {
    BundleGroupData_Items group;
    WornItem(group, kWornSword, ItemTypes::MainHand, BodyPartLocation::RightHand, "Weapons/Sword")
        ->ItemData().WeaponType = WeaponTypes::Sword;
    WornItem(group, kWornHelm, ItemTypes::Head, BodyPartLocation::Head, "Helmets/Iron");
    WornItem(group, kWornCape, ItemTypes::Cape, BodyPartLocation::Back, "Capes/Red");
    WornItem(group, kWornSkin, ItemTypes::Cape, BodyPartLocation::Back, "Capes/Gold");
    WornItem(group, kWornAxe, ItemTypes::MainHand, BodyPartLocation::RightHand, "Weapons/Axe")
        ->ItemData().WeaponType = WeaponTypes::Hatchet;
    // The definitions are built before the player exists, so the ids in its bag and equipment
    // already have an item behind them when its controllers start.
    world.Common().AddComponent<ItemDefinitionManager>().BuildTables(group);
    popups = &world.Engine().CreateObject("AvatarPopups").AddComponent<PopupManager>();
    Player p = MakeLocal([&](PlayerEntity& player) {
      slots = &player.Body()->AddComponent<PlayerSlots>();
      CombatSettings settings;
      settings.ShowHelmet = true;
      player.AddController(std::make_shared<CombatSettingsController>(settings));
      player.AddController(std::make_shared<SwordBook>());
      player.AddController(std::make_shared<BagInventoryController>(std::vector<std::shared_ptr<InventorySlot>>{
          WornStack(kWornSword, 1, 5), WornStack(kWornHelm, 2, 5), WornStack(kWornCape, 3, 5),
          WornStack(kWornAxe, 4, 5)}));
      // The settings, the book and the bag have been added by this point. Both worn entries match
      // bag stacks: the helmet in slot 2 and the axe in slot 4.
      player.AddController(std::make_shared<EquipmentInventoryController>(
          EquipmentInventoryController::SlotList{WornSlot(kWornHelm, 2), WornSlot(kWornAxe, 4, true)}));
    });
    local = p.entity;
    equipment = local->GetController<EquipmentInventoryController>();
    bag = local->GetController<BagInventoryController>();
    Record(*local, "equipment", {EventType::EquipmentInventoryModified});
    // Waits for the initial set to be drawn, so tests start from a finished body. A fatal ASSERT
    // returns from the function and cannot be used in a constructor, hence EXPECT.
    EXPECT_TRUE(world.PumpUntil([&] { return equipment->FinishedInitialize() && !slots->IsRunningBake; }));
  }

  template <class T>
  void Send(std::shared_ptr<T> message) {
    // The packet is addressed to the local player's entity here, so callers fill in just the
    // payload.
    message->ServerInstanceId = world.LocalPlayerId();
    world.Server().Send(message);
  }
  std::shared_ptr<ServerChangeEquipmentItemPacket> Change(std::vector<std::shared_ptr<EquipmentInventorySlot>> on,
                                                          std::vector<std::shared_ptr<EquipmentInventorySlot>> off) {
    auto change = std::make_shared<ServerChangeEquipmentItemPacket>();
    change->Equipped = std::move(on);
    change->UnEquipped = std::move(off);
    return change;
  }
  void Settle() {
    // The world is pumped before the flag is read. A packet just sent has not started a bake yet,
    // so reading the flag first could end the wait before the change arrives. A failed ASSERT
    // leaves Settle but not the test that called it.
    ASSERT_TRUE(world.PumpUntil([&] { world.Pump(3); return !slots->IsRunningBake; }));
  }
  // Joins the paths with a space after each one, which is why expected strings end in a space. The
  // order is that of the body's slots and not of dressing: a helmet shown again after the sword
  // was put on still comes first.
  std::string Shown() const {
    std::string line;
    for (const auto& [location, path] : slots->Overrides()) line += path + " ";
    return line;
  }

  // These raw pointers are borrowed and never deleted here. The equipment and bag controllers come
  // from the entity that local holds a share of.
  PopupManager* popups = nullptr;
  PlayerSlots* slots = nullptr;
  std::shared_ptr<PlayerEntity> local;
  EquipmentInventoryController* equipment = nullptr;
  BagInventoryController* bag = nullptr;
};

TEST_F(EquipmentAvatar, TheInitialPrimarySetIsDrawnBeforeTheEntityCountsAsReady) {
  // The fixture waited for readiness: the worn helmet was already asked of the body by then.
  ASSERT_TRUE(equipment->FinishedInitialize());
  // The axe is missing from the string because it sits in the secondary set.
  EXPECT_EQ(Shown(), "Helmets/Iron ");
}

TEST_F(EquipmentAvatar, TwoChangesInOneFrameAreDrawnOneAfterTheOther) {
  // Both packets are sent before the world is pumped, so the second is waiting while the first is
  // still to be drawn.
  Send(Change({WornSlot(kWornSword, 1)}, {}));
  Send(Change({WornSlot(kWornCape, 3)}, {WornSlot(kWornHelm, 2)}));
  Settle();
  EXPECT_EQ(Shown(), "Weapons/Sword Capes/Red ");
  EXPECT_EQ(equipment->GetEquippedWeaponType(false), WeaponTypes::Sword);
  // Two entries mean one event for each change, and none left over from the initial set.
  EXPECT_EQ(events, (std::vector<std::string>{"equipment 27", "equipment 27"}));
  // Each change was shown whole before the next began: the sword with the helmet, then with the cape.
  std::vector<std::string> rebuilt;
  for (const PlayerSlots::Rebuild& r : slots->Rebuilds()) {
    std::string parts;
    for (const auto& [location, path] : r.parts) parts += path + " ";
    // Equal neighbours are folded into one, since the same parts may be rebuilt more than once.
    // What remains is the sequence of distinct looks.
    if (rebuilt.empty() || rebuilt.back() != parts) rebuilt.push_back(parts);
  }
  // The three looks are helmet, helmet with sword, and sword with cape. This has to be fatal,
  // because size() - 2 on an unsigned size wraps round when fewer than two entries exist.
  ASSERT_GE(rebuilt.size(), 3u);
  EXPECT_EQ(rebuilt[rebuilt.size() - 2], "Helmets/Iron Weapons/Sword ");
  EXPECT_EQ(rebuilt.back(), "Weapons/Sword Capes/Red ");
}

TEST_F(EquipmentAvatar, ARefusedChangeAppliesNothingAndTakesTheLoadingDown) {
  struct Refused {
    const char* name;
    std::shared_ptr<ServerChangeEquipmentItemPacket> change;
    const char* logged;
  };
  // The axe case gets past the type check because the primary main hand is free; the worn axe is
  // in the secondary set. It fails on its slot, 7 where the bag has 4. The three log texts differ,
  // so one case's text cannot satisfy another's check.
  const Refused cases[] = {
      {"taking off a cape not worn", Change({}, {WornSlot(kWornCape, 3)}),
       "couldn't find any equipped items of the expected type: 'Cape'"},
      {"a second helmet", Change({WornSlot(kWornHelm, 9)}, {}), "'Head' when type is already equipped"},
      {"a stack the bag does not hold", Change({WornSlot(kWornAxe, 7)}, {}),
       "'MainHand' for local player and it doesn't exist in the bag"},
  };
  for (const Refused& c : cases) {
    events.clear();
    popups->ShowLoading();
    Send(c.change);
    Settle();
    EXPECT_EQ(Shown(), "Helmets/Iron ") << c.name;
    // The two pieces are the helmet and the secondary axe of the fixture.
    EXPECT_EQ(equipment->Data().Count(), 2) << c.name;
    EXPECT_TRUE(events.empty()) << c.name;
    EXPECT_FALSE(popups->IsLoadingShown()) << c.name;
    EXPECT_TRUE(world.Engine().log().Contains(c.logged)) << c.name;
  }
}

TEST_F(EquipmentAvatar, BagUpdatesBreakMendAndReskinWornPieces) {
  Send(Change({WornSlot(kWornCape, 3)}, {}));
  Settle();
  struct Update {
    const char* name;
    std::shared_ptr<InventorySlot> stack;
    const char* shown;
    std::int32_t durability;  // of the bag's cape stack afterwards
  };
  auto skinned = [](std::int32_t durability, bool skin) {
    auto stack = WornStack(kWornCape, 3, durability);
    if (skin) stack->Skin = SkinSlot{kWornSkin};
    return stack;
  };
  // The updates build on one another, so their order matters. Durability 0 takes the cape off the
  // body, 10 brings it back, a skin swaps Capes/Red for Capes/Gold, and a stack without a skin
  // restores the red one. The last two rows must leave the cape at 9: one concerns the undrawn
  // axe, the other names slot 8 while the cape lies in slot 3.
  const Update updates[] = {
      {"the cape breaks", skinned(0, false), "Helmets/Iron ", 0},
      {"the cape is mended", skinned(10, false), "Helmets/Iron Capes/Red ", 10},
      {"a skin is put on", skinned(10, true), "Helmets/Iron Capes/Gold ", 10},
      {"the skin is taken off", skinned(9, false), "Helmets/Iron Capes/Red ", 9},
      {"the carried axe breaks", WornStack(kWornAxe, 4, 0), "Helmets/Iron Capes/Red ", 9},
      {"a stack the bag does not hold", WornStack(kWornCape, 8, 0), "Helmets/Iron Capes/Red ", 9},
  };
  for (const Update& u : updates) {
    auto message = std::make_shared<ServerUpdateBagItemPacket>();
    message->InventorySlot = u.stack;
    Send(message);
    Settle();
    EXPECT_EQ(Shown(), u.shown) << u.name;
    EXPECT_EQ(bag->GetItem(kWornCape, 3, false)->Durability, u.durability) << u.name;
    // The probe has durability 0 while the worn cape may have 10, so the match does not depend on
    // durability.
    EXPECT_TRUE(equipment->IsEquipped(*WornStack(kWornCape, 3, 0))) << u.name;  // broken pieces stay worn
  }
  // The axe's stack did change in the bag, although nothing on the body showed it.
  EXPECT_EQ(bag->GetItem(kWornAxe, 4, false)->Durability, 0);
  EXPECT_TRUE(world.Engine().log().Contains("Unable to find bag item"));
}

TEST_F(EquipmentAvatar, APieceTheBookOwnsIsWornWithoutABagStack) {
  // The bag's sword is in slot 1, so slot 7 matches no stack. The book's ownership is what lets
  // this through, where an axe in slot 7 is refused.
  Send(Change({WornSlot(kWornSword, 7)}, {}));
  Settle();
  EXPECT_TRUE(equipment->IsEquipped(*WornStack(kWornSword, 7, 0)));
  EXPECT_EQ(events, (std::vector<std::string>{"equipment 27"}));
}

TEST_F(EquipmentAvatar, TheHelmetFollowsTheHelmetFlag) {
  struct Step {
    const char* name;
    std::shared_ptr<ServerPacket> message;
    const char* shown;
  };
  auto flag = [](bool show) {
    auto message = std::make_shared<ServerShowHelmetPacket>();
    message->ShowHelmet = show;
    return message;
  };
  // The steps run on one player in this order. The helmet stays worn while hidden, so setting the
  // flag again brings it back beside the sword. Once it has been taken off, the flag has nothing
  // left to change.
  const Step steps[] = {
      {"hidden", flag(false), ""},
      {"a change while hidden leaves the helmet off", Change({WornSlot(kWornSword, 1)}, {}), "Weapons/Sword "},
      {"shown again", flag(true), "Helmets/Iron Weapons/Sword "},
      {"taken off, then the flag changes", Change({}, {WornSlot(kWornHelm, 2)}), "Weapons/Sword "},
      {"no helmet worn: nothing to draw", flag(false), "Weapons/Sword "},
  };
  for (const Step& s : steps) {
    s.message->ServerInstanceId = world.LocalPlayerId();
    world.Server().Send(s.message);
    Settle();
    EXPECT_EQ(Shown(), s.shown) << s.name;
  }
}

}  // namespace
}  // namespace varnhold
