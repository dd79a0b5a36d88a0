// The bank over a composed local player: the bank controller's capacity, answers and banners, and the bank
// screen's tabs, pages, counter and the moves it hands the bank NPC, as tables of small fixtures.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/definitions/data_assets.h"
#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "entities/npcs/npc_service_controllers.h"
#include "entities/npcs/npc_services.h"
#include "entities/players/player_world.h"
#include "hud/membership_offer.h"
#include "inventory/actionpanel/action_panel_view.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/bank_inventory_controller.h"
#include "inventory/controllers/inventory_manager.h"
#include "inventory/equipment_inventory_controller.h"
#include "inventory/views/inventory_slot_view.h"
#include "inventory/views/inventory_slots_view.h"
#include "inventory/views/npc_bank_inventory_view.h"
#include "shared/packets/server/merchant_packets.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/page_view.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/tab_group.h"
#include "ui/framework/ui_builder.h"
#include <algorithm>

namespace varnhold {
namespace {

// Checks the bank from both ends: the controller by handing it server answers and reading its
// stacks and banners, the screen by selecting cells and pressing the panel's button. Two recorders
// stand at the exits: one takes the place of the trade dialogs and notes the stack each move
// offers, the other is registered as the membership offer popup and notes which offer was made.
// Spawn makes the player with bag, worn stack, membership and bank content, and Open then shows
// the screen for the banker NPC. Since the amount dialog is only recorded, no move is ever
// confirmed; changes to the bank come from answers that the tests build themselves.
constexpr std::int32_t kBankArrow = 580, kBankSword = 581, kBankTwine = 582, kBankRelic = 583;

// Makes a new object on every call, so stacks given to the bag, the bank and an answer are never
// the same object.
std::shared_ptr<InventorySlot> BankViewSlot(std::int32_t itemId, std::int16_t slotId, std::int32_t count = 1,
                                            std::int32_t durability = 0) {
  auto stack = std::make_shared<InventorySlot>();
  stack->ItemId = itemId;
  stack->SlotId = slotId;
  stack->ItemCount = count;
  stack->Durability = durability;
  return stack;
}

// The NPC module's amount dialog: records what each move asked for.
class BankRecordingDialogs : public engine::Component, public INpcTradeDialogs {
 public:
  // Registers under the interface's type, so code that looks up INpcTradeDialogs gets this
  // recorder.
  void Awake() override { engine().singletons().Set(typeid(INpcTradeDialogs), engine::Ref<engine::Component>(this)); }
  // Keeps a copy of the stack, so later changes to the original do not alter the record. The
  // callback is dropped, which means no amount is ever chosen and the move ends here. The slot
  // must not be null.
  void ShowAmountDialog(AmountPopupType type, std::shared_ptr<InventorySlot> slot,
                        std::function<void(std::int32_t)>) override {
    asked.push_back({type, *slot});
  }
  std::string RarityColorHtml(ItemRarity) const override { return "FFFFFFFF"; }
  std::string NameInColour(const InventorySlot& slot) const override { return std::to_string(slot.ItemId); }
  std::vector<std::pair<AmountPopupType, InventorySlot>> asked;
};

// The store's membership offer, as the popup class the bank names.
class BankOfferPopup : public PopupWindow {
 public:
  // Notes the offer's type only when the data is a membership offer. Other data, null included,
  // fails the cast and is passed over.
  PopupWindow* Initialize(std::shared_ptr<IPopupData> data) override {
    auto* offer = dynamic_cast<StoreMembershipOfferPopupData*>(data.get());
    if (offer) offered.push_back(offer->MembershipOfferType);
    return this;
  }
  std::vector<MembershipOfferType> offered;
};

// The recorders and the screen live for the whole test, while Spawn may replace the player several
// times. A test that loops has to empty the recorders itself.
class BankScreenWorld : public PlayerWorld {
 protected:
  BankScreenWorld() {
    BundleGroupData_Items group;
    // Arrows stack to 100, so the amounts in these tests stay within one stack's limit; sword and
    // twine have a stack size of 1.
    Define<EquipableItem>(group, kBankArrow, ItemTypes::Ammo, 100);
    Define<EquipableItem>(group, kBankSword, ItemTypes::MainHand, 1);
    Define<Item>(group, kBankTwine, ItemTypes::CraftItem, 1);
    Define<Item>(group, kBankRelic, ItemTypes::CraftItem, 10)->ItemData().SpecialBagItem = true;
    world.Common().AddComponent<ItemDefinitionManager>().BuildTables(group);
    auto& look = world.Common().AddComponent<InventoryManager>();
    look.RarityColorTable = std::vector<engine::Color>(7, engine::Color::white());
    look.SetRarityTable(std::vector<std::shared_ptr<engine::Sprite>>(7));
    auto popups = CommonPopupBuilders::BuildPopupManagerScene(world.Engine().activeScene());
    manager = popups.manager;
    // Without the banner's own popup every text stays queued, in order, for the tests to read.
    manager->SetInfoPopup(nullptr);
    // The bank asks for its offer by class name. Registering the recorder under that name and
    // listing it as a popup window are both needed to bring the offer here.
    offer = &UiBuilder::Rect(*popups.popupParent, "Offer", {0, 0}, {100, 100}).AddComponent<BankOfferPopup>();
    PopupClasses::Register(StoreMembershipOfferPopupClass, typeid(BankOfferPopup));
    popups.manager->PopupWindows = {offer};
    dialogs = &world.Common().AddComponent<BankRecordingDialogs>();
    banker = &world.Engine().activeScene().CreateObject("Banker").AddComponent<NpcBankController>();
    screen = NpcBankInventoryWindow::Build(world.Engine().activeScene());
    world.Pump();
  }

  // Takes the stack size where other fixtures might take a rarity; the rarity keeps its default.
  template <class T>
  static std::shared_ptr<T> Define(BundleGroupData_Items& group, std::int32_t id, ItemTypes type, std::int32_t stack) {
    auto item = std::make_shared<T>();
    item->ServerData().ServerId = id;
    item->ItemData().Name = "Item " + std::to_string(id);
    item->ItemData().Type = type;
    item->ItemData().ItemStackSize = stack;
    group.Objects.push_back(item);
    return item;
  }

  // The local player with this bag, wearing its slot-1 stack, with or without membership, and this bank.
  void Spawn(std::vector<std::shared_ptr<InventorySlot>> stacks, bool member,
             std::vector<std::shared_ptr<InventorySlot>> banked = {}) {
    Player p = MakeLocal([&](PlayerEntity& player) {
      // The worn list is derived from the bag: a stack in slot 1 gets an equipment entry with the
      // same item and slot id. A bag without slot 1 leaves the list empty, so nothing is worn.
      EquipmentInventoryController::SlotList worn;
      for (const auto& s : stacks) {
        if (s->SlotId != 1) continue;
        auto slot = std::make_shared<EquipmentInventorySlot>();
        slot->ItemId = s->ItemId;
        slot->SlotId = 1;
        worn.push_back(slot);
      }
      player.AddController(std::make_shared<BagInventoryController>(stacks));
      player.AddController(std::make_shared<EquipmentInventoryController>(worn));
      // The membership is set before it joins the player, so the limit of 96 or 288 stacks is
      // right from the start.
      auto membership = std::make_shared<FakeMembership>();
      membership->active = member;
      player.AddController(membership);
      player.AddController(std::make_shared<BankInventoryController>());
    });
    local = p.entity;
    bank = local->GetController<BankInventoryController>();
    world.Pump();
    // The content is set last, once the player is in the world. Without a third argument the bank
    // is set to an empty list.
    bank->SetData(std::move(banked));
  }
  // The data carries just the NPC's controller; bag and bank belong to the local player, so Spawn
  // has to run first.
  void Open() {
    auto data = std::make_shared<NpcBankControllerScreenData>();
    data->Controller = engine::Ref<NpcBankController>(banker);
    screen.view->Show(data);
  }
  std::vector<InventorySlotView*> FilledCells() {
    std::vector<InventorySlotView*> cells;
    for (const auto& cell : screen.view->_inventorySlotsView->slotViews())
      if (cell && cell->ItemSlot && cell->object().activeSelf()) cells.push_back(cell.get());
    return cells;
  }
  // Selects the item's cell and presses the active panel's main button.
  void Press(std::int32_t itemId, bool withdraw) {
    // Finds the cell by item id alone, so tests press items that fill a single cell. A failed
    // assertion here leaves Press but not the test that called it.
    InventorySlotView* cell = screen.view->_inventorySlotsView->FindView(itemId);
    ASSERT_NE(cell, nullptr) << itemId;
    // Cleared first, so that the selection below starts from nothing even when an earlier press
    // left a cell selected.
    screen.view->_inventorySlotsView->ClearSelection();
    cell->SetSelected(true);
    auto& panel = withdraw ? screen.view->_inventoryActionPanelWithdrawView : screen.view->_inventoryActionPanelDepositView;
    ASSERT_TRUE(panel->showsContent());
    // Fires the button's click event, the same path a tap takes, instead of calling the move
    // directly.
    panel->ActionContent->PrimaryAction->ButtonView->Button->onClick.Invoke();
  }
  // The slot ids count up from 10, which keeps them clear of the worn slot 1. Zero gives an empty
  // list, and 288 ends at slot 297.
  static std::vector<std::shared_ptr<InventorySlot>> Twines(int n, std::int16_t from = 10) {
    std::vector<std::shared_ptr<InventorySlot>> stacks;
    for (int i = 0; i < n; ++i) stacks.push_back(BankViewSlot(kBankTwine, static_cast<std::int16_t>(from + i)));
    return stacks;
  }

  PopupManager* manager = nullptr;
  BankOfferPopup* offer = nullptr;
  BankRecordingDialogs* dialogs = nullptr;
  NpcBankController* banker = nullptr;
  NpcBankInventoryWindow screen;
  std::shared_ptr<PlayerEntity> local;
  BankInventoryController* bank = nullptr;
};

TEST_F(BankScreenWorld, TheCapacityAndCounterFollowMembership) {
  // The counter reads used stacks over capacity: 96 without membership and 288, three times as
  // many, with it. The store button shows only for those who could still gain from it, the
  // non-members.
  const struct {
    bool member;
    int banked;
    const char* counter;
    bool storeShown;
  } cases[] = {{false, 0, "0/96", true}, {true, 0, "0/288", false}, {false, 3, "3/96", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.counter);
    Spawn({}, c.member, Twines(c.banked));
    EXPECT_EQ(bank->GetInventoryLimitSize(), c.member ? 288 : 96);
    Open();
    EXPECT_EQ(screen.view->_bankSlotsInfoText->text, c.counter);
    EXPECT_EQ(screen.view->_gotoStoreButton->activeSelf(), c.storeShown);
    screen.view->Hide();
  }
}

TEST_F(BankScreenWorld, DepositsLeaveWornStacksOutAndOfferTheLooseTotal) {
  // 80 arrows: 50 worn in slot 1, 30 loose; the worn stack and the special relic never reach the grid.
  Spawn({BankViewSlot(kBankArrow, 1, 50), BankViewSlot(kBankArrow, 2, 30), BankViewSlot(kBankSword, 3),
         BankViewSlot(kBankRelic, 4, 5), BankViewSlot(kBankTwine, 5)},
        false);
  Open();
  // Depositing is tab 1; its grid shows the bag instead of the bank.
  screen.view->ShowDepositItems();
  EXPECT_EQ(screen.view->_tabGroup->ActiveTabIndex, 1);
  std::vector<std::int32_t> shown;
  for (InventorySlotView* cell : FilledCells()) shown.push_back(cell->ItemSlot->GetItemId());
  // Sorted because the test is about which items appear, not about their order in the grid.
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::int32_t>{kBankArrow, kBankSword, kBankTwine}));
  Press(kBankArrow, false);
  ASSERT_EQ(dialogs->asked.size(), 1u);
  EXPECT_EQ(dialogs->asked[0].first, AmountPopupType::Deposit);
  // The offer is the 30 loose arrows, not the 80 owned. Its slot is 0 although the loose ones lie
  // together in slot 2: an offer of several units names no stack.
  EXPECT_EQ(dialogs->asked[0].second.ItemCount, 30);
  EXPECT_EQ(dialogs->asked[0].second.SlotId, 0);
  Press(kBankTwine, false);
  ASSERT_EQ(dialogs->asked.size(), 2u);
  EXPECT_EQ(dialogs->asked[1].second.ItemCount, 1);
  EXPECT_EQ(dialogs->asked[1].second.SlotId, 5) << "a single unit names its own stack";
}

TEST_F(BankScreenWorld, AWithdrawalOffersTheTotalOfTheBanksStacks) {
  // Slot 1 has no special meaning in the bank, so its ten arrows count as well: 10 + 20 + 30 = 60.
  // As with deposits, a total carries slot 0.
  Spawn({}, false,
        {BankViewSlot(kBankArrow, 1, 10), BankViewSlot(kBankArrow, 2, 20), BankViewSlot(kBankArrow, 3, 30)});
  Open();
  Press(kBankArrow, true);
  ASSERT_EQ(dialogs->asked.size(), 1u);
  EXPECT_EQ(dialogs->asked[0].first, AmountPopupType::Withdraw);
  EXPECT_EQ(dialogs->asked[0].second.ItemCount, 60);
  EXPECT_EQ(dialogs->asked[0].second.SlotId, 0);
}

TEST_F(BankScreenWorld, FortyNineStacksShowFortyEightAndTwoPages) {
  // The twines take slots 10 to 58, one more stack than the 48 cells of a page.
  Spawn({}, false, Twines(49));
  Open();
  EXPECT_EQ(FilledCells().size(), 48u);
  EXPECT_EQ(screen.view->_pageView->pageCount(), 2);
  screen.view->_pageView->PageUp();
  EXPECT_EQ(FilledCells().size(), 1u);
  // A bank answer keeps the page shown.
  auto answer = std::make_shared<ServerAddBankItemsPacket>();
  answer->InventorySlots = {BankViewSlot(kBankArrow, 0, 5)};
  // Slot 80 is free, so the arrows become a stack of their own: 49 + 1 gives "50/96", and the
  // second page goes from one filled cell to two.
  answer->InventorySlots[0]->SlotId = 80;
  bank->OnAddBankItems(answer);
  world.Pump();
  // Pages count from 0, so this is still the second one. The bag screen, by contrast, returns to
  // its first page on a change.
  EXPECT_EQ(screen.view->_pageView->CurrentPage, 1);
  EXPECT_EQ(FilledCells().size(), 2u);
  EXPECT_EQ(screen.view->_bankSlotsInfoText->text, "50/96");
}

TEST_F(BankScreenWorld, AnswersChangeTheBankAndTellTheSumOfTheirStacks) {
  Spawn({}, false, {BankViewSlot(kBankArrow, 1, 10)});
  auto added = std::make_shared<ServerAddBankItemsPacket>();
  // Both stacks name slot 1, so they add to the ten arrows there: 10 + 3 + 4 = 17. Removing 15
  // leaves one stack of 2.
  added->InventorySlots = {BankViewSlot(kBankArrow, 1, 3), BankViewSlot(kBankArrow, 1, 4)};
  bank->OnAddBankItems(added);
  auto removed = std::make_shared<ServerDestroyBankItemsPacket>();
  removed->InventorySlots = {BankViewSlot(kBankArrow, 1, 15)};
  bank->OnDestroyBankItems(removed);
  EXPECT_EQ(bank->Data().Count(), 1);
  EXPECT_EQ(bank->Data().ToList()[0]->ItemCount, 2);
  // Banners queue in the order of the answers. Each tells the amount moved, not what the bank
  // holds afterwards: 3 + 4 gives x7, then x15.
  const auto& told = manager->InfoMessages();
  ASSERT_GE(told.size(), 2u);
  EXPECT_NE(told[0].find("Deposited"), std::string::npos);
  EXPECT_NE(told[0].find("<color=yellow>x7</color>"), std::string::npos) << told[0];
  EXPECT_NE(told[1].find("Withdrawn"), std::string::npos);
  EXPECT_NE(told[1].find("<color=yellow>x15</color>"), std::string::npos) << told[1];
}

TEST_F(BankScreenWorld, AFullBankOffersMembershipOrTellsAMemberThereIsNoSpace) {
  for (const bool member : {false, true}) {
    SCOPED_TRACE(member);
    // The recorders outlive the round, so what the non-member's round left has to go before the
    // member's begins.
    offer->offered.clear();
    dialogs->asked.clear();
    // The bank is filled exactly to its limit with twine, so there is no free slot and no arrow
    // stack for the deposit to join. The arrows are in slot 2, so they are not worn and do reach
    // the grid.
    Spawn({BankViewSlot(kBankArrow, 2, 30)}, member, Twines(member ? 288 : 96));
    // The banner queue is not emptied between rounds, so the member's refusal is recognised by the
    // queue growing.
    const auto toldBefore = manager->InfoMessages().size();
    Open();
    screen.view->ShowDepositItems();
    Press(kBankArrow, false);
    EXPECT_TRUE(dialogs->asked.empty()) << "nothing is asked or sent";
    if (member) {
      EXPECT_TRUE(offer->offered.empty());
      ASSERT_GT(manager->InfoMessages().size(), toldBefore);
      EXPECT_EQ(manager->InfoMessages().back(), "You do not have enough space for this item");
    } else {
      EXPECT_EQ(offer->offered, (std::vector<MembershipOfferType>{MembershipOfferType::BankSlots}));
    }
    screen.view->Hide();
  }
}

}  // namespace
}  // namespace varnhold
