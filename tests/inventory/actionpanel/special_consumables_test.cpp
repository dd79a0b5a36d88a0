// The consumables whose use opens a step of its own, pressed from the bag screen: the renaming scroll asks
// for the new name (the current one filled in), asks again before the scroll is spent, and only then sends
// the rename; an unchanged or invalid name sends nothing. A plain consumable still goes to the bag's use.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/definitions/data_assets.h"
#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/service_fakes.h"
#include "entities/players/inventory_queries.h"
#include "entities/players/name_controller.h"
#include "entities/players/player_world.h"
#include "inventory/actionpanel/action_panel_view.h"
#include "inventory/actionpanel/item_action_buttons.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/controllers/inventory_manager.h"
#include "inventory/equipment_inventory_controller.h"
#include "inventory/views/bag_inventory_view.h"
#include "inventory/views/item_amount_dialog_view.h"
#include "shared/combat/effect_definition.h"
#include "shared/packets/client/bag_packets.h"
#include "ui/dialogs/common_dialogs.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/popup_dialog_view.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

// All three go through the same Press helper and differ only in their definitions, and it is those
// that decide whether a press asks for a name, sends a use or reaches the collection book.
constexpr std::int32_t kRenameScroll = 590, kRenameTonic = 591, kCollectCape = 592;

// The collection book's add, as the meta module's controller answers it.
class RecordingCollectionAdder : public Controller, public ICollectionAdder {
 public:
  void Activate() override {}
  void Deactivate() override {}
  // The method is const, yet it can record because it writes through the shared pointer and leaves
  // the member itself untouched.
  void AddToCollections(const std::shared_ptr<InventorySlot>& slot) const override { added->push_back(slot->SlotId); }
  // Shared so that the fixture can keep hold of the list after the adder has been handed to the
  // player.
  std::shared_ptr<std::vector<std::int16_t>> added = std::make_shared<std::vector<std::int16_t>>();
};

// Sets up a local player whose bag holds one stack of each test item, with the bag screen already
// showing that bag. Tests press an item's button and then look at the top popup, the recorded
// packets or the collected slot ids.
class SpecialConsumablesWorld : public PlayerWorld {
 protected:
  // The order matters: item definitions are complete before the tables are built, the popups and
  // the screen exist before the player is made, and the screen is shown last because its data
  // needs the player's bag controller.
  SpecialConsumablesWorld() {
    BundleGroupData_Items group;
    auto scroll = Define(group, kRenameScroll);
    auto rename = std::make_shared<EffectDefinition>();
    // Scroll and tonic are both of type Consumable, so this effect is what sets the renaming
    // scroll apart from an ordinary one.
    rename->EffectType = EffectType::ChangeName;
    scroll->ConsumableItemData.Effects.push_back(rename);
    auto tonic = Define(group, kRenameTonic);
    auto heal = std::make_shared<EffectDefinition>();
    heal->EffectType = EffectType::AddHealth;
    tonic->ConsumableItemData.Effects.push_back(heal);
    auto cape = std::make_shared<EquipableItem>();
    cape->ServerData().ServerId = kCollectCape;
    cape->ItemData().Name = "Cape";
    cape->ItemData().Type = ItemTypes::Cape;
    // The cape is equipable as well, but with this flag the button that a press reaches is
    // expected to hand the stack to the collection adder.
    cape->ItemData().CanAddToCollections = true;
    group.Objects.push_back(cape);
    world.Common().AddComponent<ItemDefinitionManager>().BuildTables(group);
    auto& look = world.Common().AddComponent<InventoryManager>();
    // Plain filler of equal length: white for each colour and null for each sprite, since the
    // tests check neither.
    look.RarityColorTable = std::vector<engine::Color>(7, engine::Color::white());
    look.SetRarityTable(std::vector<std::shared_ptr<engine::Sprite>>(7));
    network = &world.Common().AddComponent<RecordingNetworkManager>();
    auto popups = CommonPopupBuilders::BuildPopupManagerScene(world.Engine().activeScene());
    // Top tells these windows apart by type: the plain dialog confirms, the input field asks for
    // the name, and the amount dialog is not expected by the tests here.
    popups.manager->PopupWindows = {&CommonPopupBuilders::BuildPopupDialogView(*popups.popupParent),
                                    &CommonPopupBuilders::BuildInputFieldPopupSmallView(*popups.popupParent),
                                    &ItemAmountDialogView::Build(*popups.popupParent)};
    manager = popups.manager;
    screen = BagInventoryWindow::Build(world.Engine().activeScene());
    world.Pump();
    Player p = MakeLocal([&](PlayerEntity& player) {
      player.AddController(std::make_shared<BagInventoryController>(std::vector<std::shared_ptr<InventorySlot>>{
          Slot(kRenameScroll, 1), Slot(kRenameTonic, 2), Slot(kCollectCape, 4)}));
      player.AddController(std::make_shared<EquipmentInventoryController>(EquipmentInventoryController::SlotList{}));
      // The first name is what the rename dialog must offer as its starting text, and entering it
      // again counts as no change.
      player.AddController(std::make_shared<NameController>("Wren", "Hollin", UserLevel::Standard, false, nullptr));
      auto adder = std::make_shared<RecordingCollectionAdder>();
      // Taken before the adder is handed over, so tests can read the list without looking the
      // controller up.
      collected = adder->added;
      player.AddController(adder);
    });
    local = p.entity;
    world.Pump();
    auto data = std::make_shared<BagScreenData>();
    // The screen works on the local player's own bag controller, so a press ends in the packets
    // that this player sends.
    data->Controller = local->GetController<BagInventoryController>();
    screen.view->Show(data);
  }
  // Returns the item that the group already holds, so the caller can still add effects to it, as
  // long as that happens before BuildTables.
  static std::shared_ptr<ConsumableItem> Define(BundleGroupData_Items& group, std::int32_t id) {
    auto item = std::make_shared<ConsumableItem>();
    item->ServerData().ServerId = id;
    item->ItemData().Name = "Item " + std::to_string(id);
    item->ItemData().Type = ItemTypes::Consumable;
    item->ItemData().ItemStackSize = 10;
    group.Objects.push_back(item);
    return item;
  }
  static std::shared_ptr<InventorySlot> Slot(std::int32_t itemId, std::int16_t slotId) {
    auto stack = std::make_shared<InventorySlot>();
    stack->ItemId = itemId;
    stack->SlotId = slotId;
    stack->ItemCount = 1;
    return stack;
  }
  // Selects a newly made stack that carries the same item and slot ids as the spawned one, then
  // clicks the first action button found under the panel's content. The assertion ends this helper
  // alone, so a test that calls it runs on after a failure here.
  void Press(std::int32_t itemId, std::int16_t slotId) {
    screen.view->SelectItem(Slot(itemId, slotId));
    auto* button =
        screen.view->_inventoryActionPanelView->ActionContent->object().GetComponentInChildren<ItemActionButton>(true);
    ASSERT_NE(button, nullptr);
    button->ButtonView->Button->onClick.Invoke();
  }
  // The last entry of the stack is taken as the topmost popup. The result is null both when
  // nothing is open and when the top popup is of another type, so a null check covers either case.
  template <class T>
  T* Top() {
    const auto shown = manager->ActivePopupStack();
    return shown.empty() ? nullptr : dynamic_cast<T*>(shown.back());
  }

  std::shared_ptr<std::vector<std::int16_t>> collected;
  RecordingNetworkManager* network = nullptr;
  PopupManager* manager = nullptr;
  BagInventoryWindow screen;
  std::shared_ptr<PlayerEntity> local;
};

TEST_F(SpecialConsumablesWorld, TheRenamingScrollAsksTheNameThenConfirmsBeforeSending) {
  const struct {
    const char* entered;
    bool confirmed;
    bool sent;
  } cases[] = {
      {"Wren", false, false},      // the current name: nothing more
      {"Ashwren", false, false},   // cancelled at the confirmation
      {"Ashwren", true, true},
  };
  // The cases stop at different steps: the first ends at the name dialog, the second reaches the
  // confirmation and cancels, and the third goes through and sends one rename.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.entered) + (c.confirmed ? " confirmed" : ""));
    // The cases share one network, so packets of an earlier pass must not count towards this one.
    network->sent.clear();
    Press(kRenameScroll, 1);
    auto* input = Top<InputFieldPopupSmallView>();
    ASSERT_NE(input, nullptr) << "the name is asked";
    EXPECT_EQ(input->_title->text, "Change Name");
    EXPECT_EQ(input->_inputField->text(), "Wren");
    input->_inputField->SetText(c.entered);
    input->Continue();
    auto* confirm = Top<PopupDialogView>();
    // Continuing with the unchanged name must close the matter without a confirmation on top.
    if (std::string(c.entered) == "Wren") {
      EXPECT_EQ(confirm, nullptr);
    } else {
      ASSERT_NE(confirm, nullptr);
      EXPECT_NE(confirm->_message->text.find("consume your <color=#00FFFFFF>Name Change Scroll</color>"),
                std::string::npos);
      (c.confirmed ? confirm->_okButton : confirm->_cancelButton)->onClick.Invoke();
    }
    const auto renames = network->SentOf<ClientUseNameChangeBagItemPacket>();
    ASSERT_EQ(renames.size(), c.sent ? 1u : 0u);
    if (c.sent) {
      EXPECT_EQ(renames[0]->Name, "Ashwren");
      // The rename names the stack it spends, here the scroll in slot 1.
      EXPECT_EQ(renames[0]->InventorySlot.Get()->SlotId, 1);
    }
    EXPECT_TRUE(network->SentOf<ClientUseBagItemPacket>().empty()) << "the scroll is never used as a consumable";
    // The button's re-press lock ends, as its timer would end it, before the next press.
    screen.view->_inventoryActionPanelView->ActionContent->object().GetComponentInChildren<ItemActionButton>(true)
        ->OnPerformLockElapsed();
  }
}

TEST_F(SpecialConsumablesWorld, AnInvalidNameIsRefusedBeforeAnyConfirmation) {
  Press(kRenameScroll, 1);
  auto* input = Top<InputFieldPopupSmallView>();
  ASSERT_NE(input, nullptr);
  input->_inputField->SetText("x");
  input->Continue();
  // Another dialog may well be on top, so only one whose text speaks of consuming the scroll
  // counts as the confirmation.
  auto* shown = Top<PopupDialogView>();
  EXPECT_FALSE(shown && shown->_message->text.find("consume") != std::string::npos)
      << "no confirmation for an invalid name";
  EXPECT_TRUE(network->SentOf<ClientUseNameChangeBagItemPacket>().empty());
}

TEST_F(SpecialConsumablesWorld, APlainConsumableStillGoesToTheBagsUse) {
  Press(kRenameTonic, 2);
  // One press gives exactly one use packet, with no name asked on the way.
  EXPECT_EQ(network->SentOf<ClientUseBagItemPacket>().size(), 1u);
  EXPECT_EQ(Top<InputFieldPopupSmallView>(), nullptr);
}

TEST_F(SpecialConsumablesWorld, AStackThatMayJoinTheCollectionsGoesToTheBook) {
  Press(kCollectCape, 4);
  // The adder records slot ids, so the 4 is the cape's slot and not a count.
  EXPECT_EQ(*collected, (std::vector<std::int16_t>{4}));
  EXPECT_TRUE(network->sent.empty()) << "the book sends its own request";
}

}  // namespace
}  // namespace varnhold
