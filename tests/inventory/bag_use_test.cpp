/*
 * Exercises the bag controller from both sides: the packets it sends when items are used, opened,
 * equipped, destroyed or socketed, and what it does with the packets the server sends back.
 * BagTest builds the item table and the popups, and Spawn then creates the local player with a
 * given bag and equipment. From there a test either calls the controller and reads the result
 * through SentOf and the dialogs, or sends server messages and reads the event lines that Watch
 * collects. Watch and Message rely on the local player, so Spawn comes first. BagScreensTest adds
 * scenes and a menu manager for the behaviour that depends on an open screen.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/definitions/data_assets.h"
#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/events/entity_event_system.h"
#include "core/events/event_data.h"
#include "entities/input/input_manager.h"
#include "entities/players/player_buff_controller.h"
#include "entities/players/player_world.h"
#include "entities/players/skills_controller.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/views/item_amount_dialog_view.h"
#include "inventory/equipment_inventory_controller.h"
#include "shared/combat/effect_definition.h"
#include "shared/packets/client/bag_packets.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/server/bag_packets.h"
#include "ui/dialogs/common_dialogs.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_dialog_view.h"
#include "core/scenes/scene_definition.h"
#include "core/scenes/scene_manager.h"
#include "core/settings/settings_manager.h"
#include "engine/render/camera.h"
#include "hud/bag/bag_screen_data.h"

namespace varnhold {
namespace {

constexpr std::int32_t kBagTonic = 100, kBagQuiet = 101, kBagMulti = 102, kBagXpScroll = 103, kBagDrink = 104, kBagTyped = 105;
constexpr std::int32_t kBagSword = 200, kBagHelm = 201, kBagRing = 202, kBagChest = 300, kBagPack = 301;
constexpr std::int32_t kBagTown = 400, kBagTravel = 401, kBagBadTravel = 402, kBagSpecial = 500;
// Has to parse as a Guid, because the travel test compares the sent destination with the parsed
// value.
constexpr const char* kBagDestination = "0f8fad5b-d9cb-469f-a165-70867728950e";

std::shared_ptr<InventorySlot> BagStack(std::int32_t itemId, std::int16_t slotId, std::int32_t count) {
  auto stack = std::make_shared<InventorySlot>();
  stack->ItemId = itemId;
  stack->SlotId = slotId;
  stack->ItemCount = count;
  return stack;
}

// The template argument picks the definition class and the type argument sets the item type;
// nothing here ties the two together, so the caller keeps them in agreement. The returned item is
// already in the group and can still be filled in before BuildTables.
template <class T>
std::shared_ptr<T> DefineBagItem(BundleGroupData_Items& group, std::int32_t id, ItemTypes type, std::int32_t stack = 1) {
  auto item = std::make_shared<T>();
  item->ServerData().ServerId = id;
  item->ItemData().Name = "Item " + std::to_string(id);
  item->ItemData().Type = type;
  item->ItemData().ItemStackSize = stack;
  group.Objects.push_back(item);
  return item;
}

// The local player with a bag over a small item table, and the common dialogs.
class BagTest : public PlayerWorld {
 protected:
  // Each item stands for one path through the controller, and its fields are set before
  // BuildTables runs. No player exists yet when this ends, since each test spawns its own bag.
  BagTest() {
    engine::Engine& e = world.Engine();
    BundleGroupData_Items group;
    auto tonic = DefineBagItem<ConsumableItem>(group, kBagTonic, ItemTypes::Consumable, 10);
    tonic->ItemData().ItemSubCategory = ItemSubCategory::FoodCooked;
    tonic->ConsumableItemData.Cooldown = 5;
    // Without a confirmation the use is sent at once, which makes the tonic the shortest path.
    tonic->ConsumableItemData.ShowConfirmDialog = false;
    // Turning the info off suppresses the notice after a confirmed use, even with a screen open.
    DefineBagItem<ConsumableItem>(group, kBagQuiet, ItemTypes::Consumable)->ConsumableItemData.ShowInfoOnUse = false;
    auto multi = DefineBagItem<ConsumableItem>(group, kBagMulti, ItemTypes::Consumable, 20);
    // With multiple use allowed, a stack of several goes through the amount dialog first and the
    // plain confirmation second, while a stack of one skips the amount.
    multi->ConsumableItemData.AllowMultipleUse = true;
    multi->ConsumableItemData.ShowConfirmDialog = true;
    multi->ConsumableItemData.TypeConfirmRequired = false;
    multi->ConsumableItemData.Cooldown = 3;
    multi->ConsumableItemData.ConfirmationMessage = "Use them?";
    auto xp = DefineBagItem<ConsumableItem>(group, kBagXpScroll, ItemTypes::Consumable, 10);
    xp->ConsumableItemData.AllowMultipleUse = true;
    xp->ConsumableItemData.ShowConfirmDialog = true;
    xp->ConsumableItemData.TypeConfirmRequired = false;
    xp->ConsumableItemData.ConfirmationMessage = "Forget {0} experience?";
    auto reduce = std::make_shared<ReduceSkillXpEffectDefinition>();
    // The confirmation's placeholder is filled with this value times the chosen amount: three
    // scrolls give 3 x 2000 = 6000, shown as 6K.
    reduce->Xp = 2000;
    xp->ConsumableItemData.Effects = {reduce};
    auto drink = DefineBagItem<ConsumableItem>(group, kBagDrink, ItemTypes::Consumable);
    drink->ItemData().ItemSubCategory = ItemSubCategory::Buffs;
    drink->ConsumableItemData.ShowConfirmDialog = true;
    drink->ConsumableItemData.TypeConfirmRequired = false;
    drink->ConsumableItemData.ConfirmationMessage = "Drink?";
    auto buff = std::make_shared<BuffEffectDefinition>();
    buff->EffectType = EffectType::SetBuff;
    // The use test starts a running buff of this same type, and that match is what brings the note
    // into the drink's confirmation.
    buff->Buff = static_cast<BuffType>(1);
    drink->ConsumableItemData.Effects = {buff};
    auto typed = DefineBagItem<ConsumableItem>(group, kBagTyped, ItemTypes::Consumable);
    typed->ConsumableItemData.ShowConfirmDialog = true;
    // This confirmation has to be typed, so it opens the input popup instead of the plain dialog.
    typed->ConsumableItemData.TypeConfirmRequired = true;
    typed->ConsumableItemData.Cooldown = 2;
    auto sword = DefineBagItem<EquipableItem>(group, kBagSword, ItemTypes::MainHand);
    // Makes the stack's durability count when equipping: the sword with 0 is refused and the one
    // with 40 goes through.
    sword->EquipableItemDataValue.HasDurability = true;
    auto helm = DefineBagItem<EquipableItem>(group, kBagHelm, ItemTypes::Head);
    StatValue defence;
    defence.IsSkill = true;
    defence.SkillType = SkillType::Defence;
    // Spawn gives the player an empty skill list, so this requirement is not met and the helm is
    // refused.
    defence.Value = 10;
    helm->ItemData().Requirements.Stats = {defence};
    DefineBagItem<EquipableItem>(group, kBagRing, ItemTypes::Ring);
    DefineBagItem<PackItem>(group, kBagChest, ItemTypes::ChestItem, 10);
    // The counterpart to the chest: opening an item of this type must send nothing.
    DefineBagItem<PackItem>(group, kBagPack, ItemTypes::PackItem);
    DefineBagItem<TeleportItem>(group, kBagTown, ItemTypes::TeleportItem)->TeleportItemData->IsTownTeleport = true;
    auto travel = DefineBagItem<TeleportItem>(group, kBagTravel, ItemTypes::TeleportItem);
    travel->EntityInstanceGuid = kBagDestination;
    travel->DestinationName = "Harbour";
    auto bad = DefineBagItem<TeleportItem>(group, kBagBadTravel, ItemTypes::TeleportItem);
    // Deliberately not an identifier, to reach the path where the destination cannot be read after
    // the player has confirmed.
    bad->EntityInstanceGuid = "not-a-guid";
    bad->DestinationName = "Nowhere";
    // Stacks of this item count as part of the bag but take up none of its free slots.
    DefineBagItem<ConsumableItem>(group, kBagSpecial, ItemTypes::Consumable)->ItemData().SpecialBagItem = true;
    world.Common().AddComponent<ItemDefinitionManager>().BuildTables(group);

    PopupManagerScene popups = CommonPopupBuilders::BuildPopupManagerScene(e.activeScene());
    dialog = &CommonPopupBuilders::BuildPopupDialogView(*popups.popupParent);
    typedPopup = &CommonPopupBuilders::BuildInputFieldPopupSmallView(*popups.popupParent);
    amount = &ItemAmountDialogView::Build(*popups.popupParent);
    popups.manager->PopupWindows = {dialog, typedPopup, amount};
    popupManager = popups.manager;
    infoPopup = popups.infoPopup;
    input = &world.Common().AddComponent<InputManager>();
    world.Pump();
  }

  // Creates the local player and returns its bag controller. The reference belongs to the player
  // kept in local, so it should not be used after another Spawn. Equipment is empty unless given,
  // and so are the skills and buffs.
  BagInventoryController& Spawn(std::vector<std::shared_ptr<InventorySlot>> bag,
                                std::vector<std::shared_ptr<EquipmentInventorySlot>> equipped = {}) {
    Player p = MakeLocal([&](PlayerEntity& player) {
      player.AddController(std::make_shared<SkillsController>(std::vector<Skill>{}));
      player.AddController(std::make_shared<PlayerBuffController>());
      player.AddController(std::make_shared<BagInventoryController>(bag));
      player.AddController(std::make_shared<EquipmentInventoryController>(equipped));
    });
    local = p.entity;
    return *local->GetController<BagInventoryController>();
  }

  // Stamps the message with the local player's id, so that it concerns the player made by Spawn.
  template <class T>
  std::shared_ptr<T> Message() {
    auto message = std::make_shared<T>();
    message->ServerInstanceId = world.LocalPlayerId();
    return message;
  }

  // Filters everything sent so far by type and keeps the sending order. Nothing is cleared between
  // steps, so tests compare against an earlier count or look at the last entry.
  template <class T>
  std::vector<std::shared_ptr<T>> SentOf() {
    std::vector<std::shared_ptr<T>> found;
    for (const auto& message : world.Sent())
      if (auto typed = std::dynamic_pointer_cast<T>(message)) found.push_back(typed);
    return found;
  }

  // Records every bag event with its data, one line each.
  void Watch() {
    // Subscribes on the local player's own observer, so Spawn has to run before this.
    auto observer = local->EventInstanceObserver();
    const std::vector<EventType> types = {EventType::BagInventoryModified, EventType::UseItemCoolDownActive,
                                          EventType::ItemsCollected, EventType::OpenedBagItem,
                                          EventType::UsedMountHornItem};
    for (EventType type : types) {
      observer->Subscribe(type, [this, type](const std::shared_ptr<IEventData>& data) {
        // A line starts with the event type's number, and types without a branch below leave just
        // that number, such as "14" for a changed bag.
        std::string line = std::to_string(static_cast<int>(type));
        if (auto* c = dynamic_cast<ItemsCollectedEventData*>(data.get())) {
          for (const auto& s : c->items) line += " " + std::to_string(s->ItemId) + "x" + std::to_string(s->ItemCount);
        } else if (auto* u = dynamic_cast<UseItemCoolDownActiveEventData*>(data.get())) {
          line += u->Active ? " on " : " off ";
          // The time is cut to a whole number, so a cool-down of 3 reads "16 on 3" and its end "16
          // off 0".
          line += std::to_string(static_cast<int>(u->CooldownTime));
        } else if (auto* o = dynamic_cast<OpenedBagItemEventData*>(data.get())) {
          // Reads the bag's size while the event is being delivered, so the line also shows
          // whether the contents had been added by then.
          line += " " + std::to_string(o->OpenedItem->ItemId) + " +" + std::to_string(o->Contents.size()) +
                  " bag " + std::to_string(local->GetController<BagInventoryController>()->Data().Count());
        } else if (auto* h = dynamic_cast<UsedMountHornItemEventData*>(data.get())) {
          line += " " + std::to_string(h->UsedItemId);
        }
        log.push_back(line);
      });
    }
  }

  std::vector<std::string> log;
  std::shared_ptr<PlayerEntity> local;
  // The info line on screen, or the last one waiting behind it.
  std::string LastInfo() const {
    // Messages still waiting are newer than the one on screen, so the queue is asked first. The
    // result is empty when there is neither.
    if (!popupManager->InfoMessages().empty()) return popupManager->InfoMessages().back();
    return infoPopup && infoPopup->_message ? infoPopup->_message->text : std::string();
  }

  PopupManager* popupManager = nullptr;
  InfoPopupView* infoPopup = nullptr;
  PopupDialogView* dialog = nullptr;
  InputFieldPopupSmallView* typedPopup = nullptr;
  ItemAmountDialogView* amount = nullptr;
  InputManager* input = nullptr;
};

TEST_F(BagTest, FreeSlotsLeaveOutEquippedAndSpecialStacks) {
  struct Case {
    int stacks;    // plain stacks of rings in the bag
    int equipped;  // of which worn
    int special;   // special bag stacks besides them
    int free;
  };
  // The empty bag shows the limit of 48. Worn rings are subtracted and special stacks ignored: 48
  // rings with 3 worn leave 48 - 45 = 3 free. Fifty unworn rings would give -2, but the answer
  // stops at 0.
  const std::vector<Case> cases = {{0, 0, 0, 48}, {48, 3, 1, 3}, {47, 0, 1, 1}, {50, 0, 0, 0}, {50, 5, 2, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stacks) + "/" + std::to_string(c.equipped) + "/" + std::to_string(c.special));
    std::vector<std::shared_ptr<InventorySlot>> bag;
    std::vector<std::shared_ptr<EquipmentInventorySlot>> worn;
    for (int i = 1; i <= c.stacks; ++i) bag.push_back(BagStack(kBagRing, static_cast<std::int16_t>(i), 1));
    for (int i = 1; i <= c.equipped; ++i) {
      auto slot = std::make_shared<EquipmentInventorySlot>();
      slot->ItemId = kBagRing;
      // A worn entry repeats both the item and the slot id of a ring in the bag, which pairs the
      // two.
      slot->SlotId = static_cast<std::int16_t>(i);
      worn.push_back(slot);
    }
    // Slot ids from 100 up stay clear of the rings, which use at most 1 to 50.
    for (int i = 0; i < c.special; ++i) bag.push_back(BagStack(kBagSpecial, static_cast<std::int16_t>(100 + i), 1));
    auto player = std::make_shared<PlayerEntity>(Guid(), 1);
    auto* controller = player->AddController(std::make_shared<BagInventoryController>(bag));
    player->AddController(std::make_shared<EquipmentInventoryController>(worn));
    // Both controllers are in place before the start, since the free slots depend on the equipment
    // as well as on the bag.
    player->ActivateControllers();
    // The count takes in worn and special stacks alike; only the free slots leave them out.
    EXPECT_EQ(controller->Data().Count(), c.stacks + c.special);
    EXPECT_EQ(controller->Data().FreeSlotCount(), c.free);
    // Rings have a stack size of 1, so a request for n rings needs n slots: exactly the free
    // number fits and one more does not. With no slot free, a request for 0 still fits.
    EXPECT_TRUE(controller->HasSpaceForItems({BagStack(kBagRing, 0, c.free)}));
    EXPECT_FALSE(controller->HasSpaceForItems({BagStack(kBagRing, 0, c.free + 1)}));
  }
}

TEST_F(BagTest, GetItemAnswersFromTheSpawnListUntilTheStart) {
  const auto spawned = BagStack(kBagRing, 7, 1);
  BagInventoryController before({BagStack(kBagTonic, 8, 5), spawned});
  EXPECT_EQ(before.GetItem(kBagRing, 7, false), spawned);
  // The explicit 16-bit type selects the lookup by slot id.
  EXPECT_EQ(before.GetItem(std::int16_t{8})->ItemId, kBagTonic);
  // The started container is still empty at this point, although lookups already answer from the
  // spawn list.
  EXPECT_EQ(before.Data().Count(), 0);
  // Four stacks go in but the ring with a count of 0 is left out, so three remain.
  BagInventoryController& started = Spawn({BagStack(kBagTonic, 8, 5), BagStack(kBagTonic, 9, 2), spawned, BagStack(kBagRing, 3, 0)});
  EXPECT_EQ(started.Data().Count(), 3);
  EXPECT_EQ(started.GetItem(kBagRing, 7, false)->ItemId, kBagRing);
  // With the last argument true the stacks of the item are added up, 5 + 2 = 7, and the slot id no
  // longer matters: slot 1 holds no tonic.
  EXPECT_EQ(started.GetItem(kBagTonic, 1, true)->ItemCount, 7);
  EXPECT_EQ(started.GetAllItemsOfId(kBagRing)->SlotId, 7);
  // An item that the bag does not hold gives null, not an empty stack.
  EXPECT_EQ(started.GetAllItemsOfId(kBagSword), nullptr);
}

TEST_F(BagTest, TheHandlersFollowEveryBagMessageInOrder) {
  BagInventoryController& bag = Spawn({BagStack(kBagRing, 1, 1)});
  // Started after the spawn, so the log holds just what the messages below cause.
  Watch();
  auto set = Message<ServerSetBagItemsPacket>();
  // Setting the bag replaces what was there: slot 1 held a ring and now holds the tonics.
  set->InventorySlots = {BagStack(kBagTonic, 1, 4), BagStack(kBagRing, 2, 1)};
  world.Server().Send(set);
  auto one = Message<ServerAddBagItemPacket>();
  one->InventorySlot = BagStack(kBagChest, 3, 1);
  world.Server().Send(one);
  auto many = Message<ServerAddBagItemsPacket>();
  // The three stacks of one item are reported as a single entry, 2 + 3 + 4 = 9, while the ring
  // stays an entry of its own.
  many->InventorySlots = {BagStack(kBagMulti, 4, 2), BagStack(kBagMulti, 5, 3), BagStack(kBagMulti, 6, 4), BagStack(kBagRing, 7, 1)};
  many->ShowPopup = true;
  world.Server().Send(many);
  auto quiet = Message<ServerAddBagItemsPacket>();
  // Without ShowPopup the bag changes but no collected event follows, so this message adds only a
  // "14" to the log.
  quiet->InventorySlots = {BagStack(kBagRing, 8, 1)};
  world.Server().Send(quiet);
  auto opened = Message<ServerOpenedBagItemPacket>();
  opened->OpenedInventorySlot = BagStack(kBagChest, 3, 1);
  opened->ContentsInventorySlots = {BagStack(kBagRing, 0, 1)};
  // The contents are what the opened event reports, as the "+1" in its line. The items added are
  // what enters the bag, here with a real slot id.
  opened->ItemsAdded = {BagStack(kBagRing, 9, 1)};
  world.Server().Send(opened);
  auto destroyed = Message<ServerDestroyBagItemPacket>();
  destroyed->InventorySlot = BagStack(kBagChest, 3, 1);
  world.Server().Send(destroyed);
  auto destroyedMany = Message<ServerDestroyBagItemsPacket>();
  destroyedMany->InventorySlots = {BagStack(kBagRing, 8, 1), BagStack(kBagRing, 9, 1)};
  world.Server().Send(destroyedMany);
  // A use confirmed while no screen is open: no notice; with one open, the notice in the item's colour.
  auto used = Message<ServerUsedBagItemPacket>();
  used->InventorySlot = BagStack(kBagTonic, 1, 1);
  world.Server().Send(used);
  auto quietUse = Message<ServerUsedBagItemPacket>();
  quietUse->InventorySlot = BagStack(kBagQuiet, 1, 1);
  world.Server().Send(quietUse);
  world.Server().Send(Message<ServerUseBagItemCoolDownCompletePacket>());
  auto horn = Message<ServerUsedMountHornItemPacket>();
  horn->UsedItemId = 77;
  world.Server().Send(horn);
  // Sent with its default error type, which is the one named in the log line checked at the end.
  auto error = Message<ServerBagErrorPacket>();
  world.Server().Send(error);

  // The opened event comes before the bag changes: its line counts 6 stacks, and ring 9 makes it
  // 7. Removing the chest and rings 8 and 9 afterwards leaves the 4 checked below. The two
  // confirmed uses add no line.
  const std::vector<std::string> expected = {
      "14", "14", "34 300x1", "14", "34 102x9 202x1", "14", "44 300 +1 bag 6", "14", "14", "14", "16 off 0", "71 77",
  };
  EXPECT_EQ(log, expected);
  // The fixture has no screens at all, so even the tonic, which does show info, leaves no notice.
  EXPECT_EQ(LastInfo(), "");
  EXPECT_EQ(bag.Data().Count(), 4);
  EXPECT_EQ(bag.GetAllItemsOfId(kBagMulti)->ItemCount, 9);
  EXPECT_TRUE(world.Engine().log().Contains("Received BagErrorPacket, ErrorType: CantCollectFullInventory"));
}

TEST_F(BagTest, EquipRefusalsSendNothing) {
  auto broken = BagStack(kBagSword, 1, 1);
  broken->Durability = 0;
  auto sound = BagStack(kBagSword, 2, 1);
  sound->Durability = 40;
  BagInventoryController& bag = Spawn({broken, sound, BagStack(kBagHelm, 3, 1), BagStack(kBagTonic, 4, 1)});
  struct Case {
    std::int16_t slot;
    const char* refusal;  // none: sent
  };
  // Neighbouring refusals have different texts, so a notice left over from the case before cannot
  // satisfy the check. The one stack that may be equipped comes last.
  const std::vector<Case> cases = {
      {4, "You did not meet the requirements needed to equip this item"},
      {1, "The item must be repaired before it can be equipped"},
      {3, "You did not meet the requirements needed to equip this item"},
      {2, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    const std::size_t sentBefore = SentOf<ClientEquipBagItemPacket>().size();
    // The flag is passed on to the packet, where the accepted case finds it as Secondary.
    bag.EquipItem(bag.GetItem(c.slot), true);
    const auto sent = SentOf<ClientEquipBagItemPacket>();
    if (c.refusal) {
      EXPECT_EQ(sent.size(), sentBefore);
      EXPECT_EQ(LastInfo(), c.refusal);
    } else {
      ASSERT_EQ(sent.size(), sentBefore + 1);
      EXPECT_EQ(sent.back()->InventorySlot.Get()->SlotId, 2);
      EXPECT_TRUE(sent.back()->Secondary);
    }
  }
}

TEST_F(BagTest, UsesAskAsTheItemSaysAndACancelEndsTheCooldown) {
  BagInventoryController& bag =
      Spawn({BagStack(kBagTonic, 1, 3), BagStack(kBagMulti, 2, 5), BagStack(kBagXpScroll, 3, 4), BagStack(kBagDrink, 4, 1),
             BagStack(kBagTyped, 5, 1), BagStack(kBagMulti, 6, 1)});
  Watch();
  // No confirmation: sent at once, cool-down on.
  bag.UseItem(bag.GetItem(std::int16_t{1}));
  // The dialogs play no part here: the packet is already out before the world is pumped.
  ASSERT_EQ(SentOf<ClientUseBagItemPacket>().size(), 1u);
  EXPECT_TRUE(bag.IsOnCooldown());
  // The cool-down lasts until the server reports it complete.
  world.Server().Send(Message<ServerUseBagItemCoolDownCompletePacket>());
  EXPECT_FALSE(bag.IsOnCooldown());

  // A single unit of a multi-use item skips the amount step and asks plainly.
  bag.UseItem(bag.GetItem(std::int16_t{6}));
  world.Pump();
  ASSERT_TRUE(dialog->object().activeSelf());
  dialog->Ok();
  auto sent = SentOf<ClientUseBagItemPacket>();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent.back()->InventorySlot.Get()->SlotId, 6);
  // The packet carries the amount to use, which for this stack is its single unit.
  EXPECT_EQ(sent.back()->InventorySlot.Get()->ItemCount, 1);

  // The amount step, then the experience text for three scrolls.
  bag.UseItem(bag.GetItem(std::int16_t{3}));
  world.Pump();
  ASSERT_TRUE(amount->object().activeSelf());
  // Chooses three of the four scrolls in the stack, so the packet must carry the chosen amount and
  // not the stack's count.
  amount->OnAmountModified("3");
  amount->Ok();
  world.Pump();
  ASSERT_TRUE(dialog->object().activeSelf());
  EXPECT_EQ(dialog->_message->text, "Forget 6K experience?");
  dialog->Ok();
  EXPECT_EQ(SentOf<ClientUseBagItemPacket>().back()->InventorySlot.Get()->ItemCount, 3);

  // A buff drink whose buff runs carries the note.
  PlayerBuffData running;
  // The same buff type as the drink's effect; the note depends on this match.
  running.BuffType = static_cast<BuffType>(1);
  local->GetController<PlayerBuffController>()->AddBuff(running);
  bag.UseItem(bag.GetItem(std::int16_t{4}));
  world.Pump();
  EXPECT_NE(dialog->_message->text.find("<color=red>NOTE: Your current"), std::string::npos);
  dialog->Cancel();

  // Cancelled at each step: nothing sent, and the cool-down raised before the step is taken back.
  const std::size_t sentBefore = SentOf<ClientUseBagItemPacket>().size();
  // The uses above have logged cool-down events of their own, and the comparison below covers only
  // the cancelled ones.
  log.clear();
  bag.UseItem(bag.GetItem(std::int16_t{2}));
  world.Pump();
  // Cancelled at the first step, so the confirmation is not reached.
  amount->Cancel();
  EXPECT_FALSE(bag.IsOnCooldown());
  bag.UseItem(bag.GetItem(std::int16_t{2}));
  world.Pump();
  amount->OnAmountModified("2");
  amount->Ok();
  world.Pump();
  // Cancelled at the second step, after an amount was accepted. The cool-down was raised once for
  // the whole use, not once per step, so one pair of lines is logged here too.
  dialog->Cancel();
  EXPECT_FALSE(bag.IsOnCooldown());
  bag.UseItem(bag.GetItem(std::int16_t{5}));
  world.Pump();
  ASSERT_TRUE(typedPopup->object().activeSelf());
  typedPopup->_inputField->SetText("nope");
  typedPopup->Continue();
  EXPECT_EQ(LastInfo(), "Incorrect input");
  // A wrong word is refused with a notice but leaves the popup open, so the player can try again
  // or cancel.
  EXPECT_TRUE(typedPopup->object().activeSelf());
  typedPopup->Cancel();
  EXPECT_FALSE(bag.IsOnCooldown());
  EXPECT_EQ(SentOf<ClientUseBagItemPacket>().size(), sentBefore);
  // One on/off pair for each cancelled use: twice the multi-use item with its 3, then the typed
  // one with its 2.
  const std::vector<std::string> cooldowns = {"16 on 3", "16 off 0", "16 on 3", "16 off 0", "16 on 2", "16 off 0"};
  EXPECT_EQ(log, cooldowns);

  // Typed in capitals, it is accepted.
  bag.UseItem(bag.GetItem(std::int16_t{5}));
  world.Pump();
  typedPopup->_inputField->SetText("CONFIRM");
  typedPopup->Continue();
  EXPECT_EQ(SentOf<ClientUseBagItemPacket>().size(), sentBefore + 1);
  EXPECT_TRUE(bag.IsOnCooldown());
}

TEST_F(BagTest, OpenDestroyAndScrolls) {
  BagInventoryController& bag =
      Spawn({BagStack(kBagChest, 1, 2), BagStack(kBagPack, 2, 1), BagStack(kBagTown, 3, 1), BagStack(kBagTravel, 4, 1),
             BagStack(kBagBadTravel, 5, 1), BagStack(kBagRing, 6, 1)});
  bag.OpenItem(bag.GetItem(std::int16_t{2}));
  // The pack in slot 2 is refused without a packet, so the chest's request below is the first.
  EXPECT_TRUE(SentOf<ClientOpenBagItemPacket>().empty());
  bag.OpenItem(bag.GetItem(std::int16_t{1}));
  ASSERT_EQ(SentOf<ClientOpenBagItemPacket>().size(), 1u);
  // The stack holds two chests, but a request opens one at a time.
  EXPECT_EQ(SentOf<ClientOpenBagItemPacket>()[0]->InventorySlot.Get()->ItemCount, 1);

  // A newly made stack with the right ids is enough here, whereas socketing insists on the bag's
  // own objects.
  bag.DestroyItem(BagStack(kBagRing, 6, 1));
  ASSERT_EQ(SentOf<ClientDestroyBagItemPacket>().size(), 1u);

  // The town scroll opens the map and sends nothing; the other asks first.
  bag.UseTeleportItem(bag.GetItem(std::int16_t{3}));
  bag.UseTeleportItem(bag.GetItem(std::int16_t{4}));
  world.Pump();
  // Neither scroll has sent anything yet: the travel scroll waits for its confirmation.
  EXPECT_TRUE(SentOf<ClientTeleportPlayerPacket>().empty());
  ASSERT_TRUE(dialog->object().activeSelf());
  EXPECT_EQ(dialog->_message->text,
            "Teleport to <color=#00FF00FF>Harbour</color>?\n\nYour teleport scroll will be destroyed");
  dialog->Ok();
  ASSERT_EQ(SentOf<ClientTeleportPlayerPacket>().size(), 1u);
  EXPECT_EQ(SentOf<ClientTeleportPlayerPacket>()[0]->EntityInstanceGuid, Guid::Parse(kBagDestination));
  // Once the teleport is requested, the player can no longer move.
  EXPECT_FALSE(input->AllowMovement);

  // A destination that is no identifier: logged, nothing sent, movement left on.
  input->AllowMovement = true;
  bag.UseTeleportItem(bag.GetItem(std::int16_t{5}));
  world.Pump();
  // The bad destination still gets its confirmation, and it comes to light only after the player
  // accepts.
  dialog->Ok();
  EXPECT_EQ(SentOf<ClientTeleportPlayerPacket>().size(), 1u);
  EXPECT_TRUE(input->AllowMovement);
  EXPECT_TRUE(world.Engine().log().Contains("not-a-guid"));
}

TEST_F(BagTest, TheProfilesBagAnswersWithoutSubscribing) {
  // Built apart from the world's local player, as its own entity, so its bag must fill and answer
  // from the given list alone.
  auto profile = std::make_shared<PlayerEntity>(Guid(), 1);
  auto* bag = profile->AddController(std::make_shared<BagInventoryController>(
      std::vector<std::shared_ptr<InventorySlot>>{BagStack(kBagTonic, 1, 4), BagStack(kBagRing, 2, 1)}));
  profile->ActivateControllers();
  EXPECT_EQ(bag->GetItem(kBagTonic, 1, false)->ItemCount, 4);
  EXPECT_EQ(bag->GetAllItemsOfId(kBagRing)->ItemCount, 1);
  // Worn and free slots are worked out for this player too, although it has no equipment
  // controller.
  EXPECT_TRUE(bag->HasSpaceForItems({BagStack(kBagRing, 0, 2)}));
}

}  // namespace
}  // namespace varnhold

namespace varnhold {
namespace {

// Any key other than the bag's would do: the scene registered for it holds a plain view.
constexpr const char* kBagSocketScreen = "SocketWindow";

// A bag screen that remembers what it was asked to select.
class SelectingBagScreen : public ScreenView, public ISelectInventorySlot {
 public:
  // Keeps the pointer as given, so a test can check that the very stack of the bag was selected.
  // Null means that no selection has been made since it was last reset.
  void SelectItem(const std::shared_ptr<InventorySlot>& inventorySlot) override { selected = inventorySlot; }
  std::shared_ptr<InventorySlot> selected;
};

// The bag beside a screen stack: the bag screen and a screen that hands a choice back to it.
class BagScreensTest : public BagTest {
 protected:
  // Describes two requestable menu screens and registers how their scenes are built, all before
  // the scene manager is initialized, since that is when the collection has to be available.
  BagScreensTest() {
    engine::Engine& e = world.Engine();
    auto& camera = e.CreateObject("Main Camera");
    camera.tag = engine::Camera::kMainCameraTag;
    camera.AddComponent<engine::Camera>();
    auto collection = std::make_shared<SceneCollectionDefinition>();
    for (const std::string& key : {std::string(ScreenKeys::BagInventory), std::string(kBagSocketScreen)}) {
      SceneDefinition screen;
      screen.Scene.m_Name = key;
      screen.Scene.m_Path = "Assets/Scenes/" + key + ".scene";
      screen.LoadType = SceneLoadType::Requestable;
      screen._sceneLayer = ScreenKeys::MenuLayer;
      collection->Scenes.push_back(screen);
      // The callback builds the scene's objects when the scene is loaded, not here. It captures
      // the key by value because the loop variable is gone by then.
      e.assets().RegisterScene(screen.Scene.m_Path, key, [this, key](engine::Scene& s) {
        auto& root = s.CreateObject(key + "Canvas");
        root.AddComponent<engine::Canvas>();
        auto& view = s.CreateObject("View", &root);
        view.AddComponent<engine::CanvasGroup>();
        if (key == ScreenKeys::BagInventory) {
          // Stays null until the bag screen's scene has been built, so tests open that screen
          // before they use it.
          bagScreen = &view.AddComponent<SelectingBagScreen>();
        } else {
          view.AddComponent<ScreenView>();
        }
        s.CreateObject("Content", &view);
      });
    }
    e.assets().RegisterAsset(SceneCollectionDefinition::kAddress, [collection] { return collection; });
    auto& scenes = world.Common().AddComponent<SceneManager>();
    world.Common().AddComponent<SettingsManager>();
    menus = &world.Common().AddComponent<MenuManager>();
    // A fatal assertion cannot be used in a constructor, so a failed start is reported while the
    // test still runs.
    EXPECT_TRUE(world.Run(scenes.Initialize()));
  }

  // Pumps the world after the request so that the screen is up by the time the caller looks at it.
  void Open(const std::string& key) {
    menus->ShowScreen(key);
    world.Pump(3);
  }

  MenuManager* menus = nullptr;
  SelectingBagScreen* bagScreen = nullptr;
};

TEST_F(BagScreensTest, AUseConfirmedWhileAScreenIsOpenIsNoticedInTheItemsColour) {
  Spawn({BagStack(kBagTonic, 1, 3), BagStack(kBagQuiet, 2, 1)});
  Open(ScreenKeys::BagInventory);
  ASSERT_TRUE(menus->IsScreenOpen());
  // Raised first, so that the test can see which of the two confirmations takes it down.
  popupManager->ShowLoading();
  auto quiet = Message<ServerUsedBagItemPacket>();
  quiet->InventorySlot = BagStack(kBagQuiet, 2, 1);
  world.Server().Send(quiet);
  EXPECT_EQ(LastInfo(), "");
  // An item without use info leaves the loading display alone as well as showing no notice.
  EXPECT_TRUE(popupManager->IsLoadingShown());
  auto used = Message<ServerUsedBagItemPacket>();
  used->InventorySlot = BagStack(kBagTonic, 1, 1);
  world.Server().Send(used);
  // No rarity table in this scene: names show in white.
  EXPECT_EQ(LastInfo(), "You've used the item: <color=#FFFFFFFF>Item 100</color>");
  EXPECT_FALSE(popupManager->IsLoadingShown());
}

TEST_F(BagScreensTest, ASocketedGemReturnsToTheBagScreenWithTheItemSelected) {
  BagInventoryController& bag = Spawn({BagStack(kBagRing, 1, 1), BagStack(kBagTonic, 2, 1)});
  Open(ScreenKeys::BagInventory);
  // Opened on top of the bag screen, which gives the socket request a screen to close and one to
  // return to.
  Open(kBagSocketScreen);
  ASSERT_NE(bagScreen, nullptr);
  // Lookups return the bag's own stack objects, and the socket request depends on that identity.
  const auto gem = bag.GetItem(std::int16_t{2});
  const auto ring = bag.GetItem(std::int16_t{1});
  // A copy that names the same item and slot (another player's ring, a preview's) is no stack of this bag.
  bag.SocketItem(gem, std::make_shared<InventorySlot>(*ring), 1);
  bag.SocketItem(std::make_shared<InventorySlot>(*gem), ring, 1);
  // A missing target is turned down like the copies are, with no packet and no loading display.
  bag.SocketItem(gem, nullptr, 1);
  EXPECT_TRUE(SentOf<ClientSocketItemPacket>().empty());
  EXPECT_FALSE(popupManager->IsLoadingShown());
  EXPECT_TRUE(bag.Holds(*ring));
  // Holds compares the object itself: a copy with equal ids does not count as held.
  EXPECT_FALSE(bag.Holds(InventorySlot(*ring)));
  bag.SocketItem(gem, ring, 1);
  const auto sent = SentOf<ClientSocketItemPacket>();
  ASSERT_EQ(sent.size(), 1u);
  // The gem travels as SocketItem and the ring that receives it as SocketableItem; swapping them
  // would ask for the reverse.
  EXPECT_EQ(sent[0]->SocketItem.Get()->SlotId, 2);
  EXPECT_EQ(sent[0]->SocketableItem.Get()->SlotId, 1);
  EXPECT_EQ(sent[0]->SocketIndex, 1);
  EXPECT_TRUE(popupManager->IsLoadingShown());
  // The item that received the gem is selected on the bag screen, not the gem.
  EXPECT_EQ(bagScreen->selected, ring);
  EXPECT_FALSE(menus->IsScreenOpen(kBagSocketScreen));

  // Skins go the same way back, with no selection.
  popupManager->HideLoading();
  // Cleared so that a selection made by the skins path would show up.
  bagScreen->selected = nullptr;
  Open(kBagSocketScreen);
  auto skinned = std::make_shared<SkinnedSlot>();
  bag.ApplySkins({skinned});
  ASSERT_EQ(SentOf<ClientUpdateItemSkinPacket>().size(), 1u);
  // The very slot object passed in is the one the packet carries.
  EXPECT_EQ(SentOf<ClientUpdateItemSkinPacket>()[0]->SkinnedSlots.front(), skinned);
  EXPECT_TRUE(popupManager->IsLoadingShown());
  EXPECT_FALSE(menus->IsScreenOpen(kBagSocketScreen));
  EXPECT_EQ(bagScreen->selected, nullptr);
}

}  // namespace
}  // namespace varnhold
