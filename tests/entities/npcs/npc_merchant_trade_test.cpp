/*
 * Checks what a player is asked before a trade with an NPC, and which request then goes to the
 * server. A sale passes the amount step and then, depending on the item's rarity, nothing more, a
 * confirm dialog or a window where a word must be typed; only after that is a packet sent. The
 * fakes register themselves as singletons and keep the callbacks, so a test plays the player by
 * calling them. The fixture spawns the merchant, and a test defines the item's rarity before it
 * sells. The last test drives the bank and gem controllers on a bare body instead.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/services/confirm_dialog.h"
#include "core/services/network_entity_component.h"
#include "entities/npcs/npc_service_controllers.h"
#include "entities/npcs/npc_services.h"
#include "entities/playable_world.h"
#include "shared/packets/client/marketplace_packets.h"
#include "shared/packets/client/merchant_packets.h"
#include "ui/dialogs/common_dialogs.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/popup_manager.h"
#include "shared/packets/client/work_packets.h"

namespace varnhold {
namespace {

// The inventory module's amount dialog and item texts: a single item calls back at once with its count;
// otherwise the dialog waits for the test's choice.
class FakeTradeDialogs : public engine::Component, public INpcTradeDialogs {
 public:
  void Awake() override {
    // Registering under the interface type is what lets the controllers find this fake, so a test
    // only has to add the component.
    engine().singletons().Set(typeid(INpcTradeDialogs), engine::Ref<engine::Component>(this));
  }
  void ShowAmountDialog(AmountPopupType type, std::shared_ptr<InventorySlot> slot,
                        std::function<void(std::int32_t)> onAmount) override {
    // Recorded before the branch, so a single item appears in this list too, although nothing
    // waits for an answer.
    shown.push_back(type);
    if (slot->ItemCount == 1) {
      // Runs inside the caller's own call: for one item the trade has moved on before SellItem or
      // DepositItem returns.
      onAmount(1);
    } else {
      pending = std::move(onAmount);
    }
  }
  std::string RarityColorHtml(ItemRarity rarity) const override {
    // The rarity's number goes into the colour, so a finished text shows which rarity was passed:
    // Rare gives C0L0R3.
    return "C0L0R" + std::to_string(static_cast<int>(rarity));
  }
  std::string NameInColour(const InventorySlot& slot) const override {
    return "<color=#C0L0R>item " + std::to_string(slot.ItemId) + "</color>";
  }
  std::vector<AmountPopupType> shown;
  std::function<void(std::int32_t)> pending;
};

class RecordingConfirm : public engine::Component, public IConfirmDialogPresenter {
 public:
  void Awake() override {
    engine().singletons().Set(typeid(IConfirmDialogPresenter), engine::Ref<engine::Component>(this));
  }
  // Keeps a copy with its callbacks, so nothing is confirmed until a test calls onConfirm.
  void ShowConfirmDialog(const ConfirmDialogRequest& request) override { requests.push_back(request); }
  std::vector<ConfirmDialogRequest> requests;
};

constexpr std::int32_t kMerchant = 1100;
constexpr std::int32_t kEel = 500;

class MerchantTradeTest : public PlayableWorld {
 protected:
  void SetUp() override {
    popups = CommonPopupBuilders::BuildPopupManagerScene(world.Engine().activeScene());
    typed = &CommonPopupBuilders::BuildInputFieldPopupSmallView(*popups.popupParent);
    // Puts the typed-word window among the manager's popups, so a sale opens this very instance
    // and the tests can type into it.
    popups.manager->PopupWindows = {engine::Ref<PopupWindow>(typed)};
    dialogs = &world.Common().AddComponent<FakeTradeDialogs>();
    confirm = &world.Common().AddComponent<RecordingConfirm>();
    // The merchant is defined and placed before SignIn. Its controller is fetched from the body,
    // which is there only after SpawnNpc.
    npcList.push_back(Definitions::Make<MerchantNpc>(kMerchant, BodyTemplates::MerchantBody, 1));
    placed->Place(kMap, EntityType::Npc, kMerchant, {8, 8});
    SignIn();
    merchantId = SpawnNpc(kMerchant, {8, 8}, 100);
    ASSERT_NE(ActionsOf(merchantId), nullptr);
    merchant = ActionsOf(merchantId)->object().GetComponent<NpcMerchantController>();
    ASSERT_NE(merchant, nullptr);
  }

  // Builds item tables that hold the eel alone; its rarity decides which questions a sale asks.
  void DefineEel(ItemRarity rarity) {
    BundleGroupData_Items group;
    auto eel = std::make_shared<Item>();
    eel->ServerData().ServerId = kEel;
    eel->ItemData().Name = "Smoked Eel";
    eel->ItemData().Rarity = rarity;
    group.Objects.push_back(eel);
    ItemDefinitionManager::Instance()->BuildTables(group);
  }

  static InventorySlot BagSlot(std::int32_t count) {
    InventorySlot slot;
    slot.ItemId = kEel;
    slot.ItemCount = count;
    // Slot 7 and durability 40 are marks that Sales looks for: they show that a request describes
    // the bag's stack with only the count changed.
    slot.SlotId = 7;
    slot.Durability = 40;
    return slot;
  }

  // The counts of the sale requests sent, each checked to name the merchant and the bag's stack.
  std::vector<std::int32_t> Sales() const {
    std::vector<std::int32_t> counts;
    for (const auto& sale : SentOf<ClientSellItemToNpcMerchantPacket>()) {
      EXPECT_EQ(sale->NpcGuid, merchantId);
      auto slot = sale->InventorySlot.Get();
      EXPECT_EQ(slot->SlotId, 7);
      EXPECT_EQ(slot->Durability, 40);
      counts.push_back(slot->ItemCount);
    }
    return counts;
  }

  PopupManagerScene popups;
  InputFieldPopupSmallView* typed = nullptr;
  FakeTradeDialogs* dialogs = nullptr;
  RecordingConfirm* confirm = nullptr;
  NpcMerchantController* merchant = nullptr;
  Guid merchantId;
};

TEST_F(MerchantTradeTest, OneCommonItemSellsAtOnce) {
  DefineEel(ItemRarity::Common);
  // Common needs no confirmation and a count of 1 needs no choice of amount, so the request is out
  // when SellItem returns.
  merchant->SellItem(BagSlot(1));
  EXPECT_EQ(Sales(), (std::vector<std::int32_t>{1}));
  EXPECT_TRUE(confirm->requests.empty());
  EXPECT_FALSE(typed->object().activeSelf());
}

TEST_F(MerchantTradeTest, RareItemsAskWithTheCountBeforeTheName) {
  DefineEel(ItemRarity::Rare);
  merchant->SellItem(BagSlot(5));
  ASSERT_TRUE(dialogs->pending);
  // Plays the player choosing 3 of the 5; that number has to reach both the question and the
  // request.
  dialogs->pending(3);
  ASSERT_EQ(confirm->requests.size(), 1u);
  const ConfirmDialogRequest asked = confirm->requests[0];
  EXPECT_EQ(asked.title, "Rare Item Sale");
  EXPECT_EQ(asked.text, "Are you sure you want to sell \n 3 x <color=#C0L0R3>Smoked Eel</color> ?");
  EXPECT_EQ(asked.confirmButton, "Confirm");
  EXPECT_EQ(asked.cancelButton, "Cancel");
  // Checked between asking and confirming, since the question alone must not sell anything.
  EXPECT_TRUE(Sales().empty());
  asked.onConfirm();
  EXPECT_EQ(Sales(), (std::vector<std::int32_t>{3}));
}

TEST_F(MerchantTradeTest, ATapOutsideTheRareSaleConfirmationClosesItAndSendsNothing) {
  DefineEel(ItemRarity::Uncommon);
  engine::Engine& e = world.Engine();
  // The common dialog itself, as the popup manager shows it.
  PopupDialogView& dialog = CommonPopupBuilders::BuildPopupDialogView(*popups.popupParent);
  popups.manager->AddPopups({engine::Ref<PopupWindow>(&dialog)}, {});
  // Replaces the recording fake that registered itself in SetUp, so the question appears in the
  // real dialog, which reacts to a tap.
  e.singletons().Set(typeid(IConfirmDialogPresenter), engine::Ref<engine::Component>(popups.manager));
  merchant->SellItem(BagSlot(5));
  dialogs->pending(2);
  ASSERT_TRUE(dialog.object().activeSelf());
  EXPECT_EQ(dialog._message->text, "Are you sure you want to sell \n 2 x <color=#C0L0R2>Smoked Eel</color> ?");
  e.input().InjectMouseDown({5, 5});
  // The injected press is handled during a frame, so the dialog can be checked only after this.
  e.Frame();
  EXPECT_FALSE(dialog.object().activeSelf());
  EXPECT_TRUE(Sales().empty());
  // Without a request there is no answer to wait for, so the loading screen has to stay off.
  EXPECT_FALSE(popups.loadingScreen->activeSelf());
}

TEST_F(MerchantTradeTest, LegendaryItemsWantTheTypedWord) {
  DefineEel(ItemRarity::Legendary);
  merchant->SellItem(BagSlot(5));
  dialogs->pending(3);
  ASSERT_TRUE(typed->object().activeSelf());
  EXPECT_EQ(typed->_title->text, "Rare Item Sale");
  // This window writes the count as x3, whereas the confirm dialog writes 3 x.
  EXPECT_EQ(typed->_content->text,
            "Are you sure you want to sell \n x3 <color=#C0L0R5>Smoked Eel</color> ? \n\nPlease type "
            "<color=orange>CONFIRM</color> to continue.");
  // One wrong letter sends nothing and leaves the window usable for another try. The second try
  // shows that upper and lower case don't matter.
  typed->_inputField->SetText("confirn");
  typed->Continue();
  EXPECT_TRUE(Sales().empty());
  typed->_inputField->SetText("CoNfIrM");
  typed->Continue();
  EXPECT_EQ(Sales(), (std::vector<std::int32_t>{3}));
}

TEST_F(MerchantTradeTest, OneMythicalItemNamesTheItemWithoutACount) {
  DefineEel(ItemRarity::Mythical);
  // With a count of 1 the amount step answers itself, so the window is open as soon as SellItem
  // returns.
  merchant->SellItem(BagSlot(1));
  ASSERT_TRUE(typed->object().activeSelf());
  // Searching backwards from position 0 can match only at the very start, so the result 0 means
  // that the text begins with this phrase. The 4 is the number of Mythical.
  EXPECT_EQ(typed->_content->text.rfind("Are you sure you want to sell the item \n  <color=#C0L0R4>", 0), 0u);
}

TEST_F(MerchantTradeTest, ABuyAsksTheAmountAndSendsACopyOfTheStockSlot) {
  DefineEel(ItemRarity::Common);
  InventorySlot stock = BagSlot(20);
  merchant->BuyItem(stock);
  EXPECT_EQ(dialogs->shown, (std::vector<AmountPopupType>{AmountPopupType::Buy}));
  // The chosen 4 is written into a copy: the request carries 4 while the stock slot still holds
  // 20.
  dialogs->pending(4);
  const auto bought = SentOf<ClientBuyNpcMerchantItemPacket>();
  ASSERT_EQ(bought.size(), 1u);
  EXPECT_EQ(bought[0]->NpcGuid, merchantId);
  EXPECT_EQ(bought[0]->InventorySlot.Get()->ItemCount, 4);
  EXPECT_EQ(bought[0]->InventorySlot.Get()->ItemId, kEel);
  EXPECT_EQ(stock.ItemCount, 20);
}

TEST_F(MerchantTradeTest, APurchaseAnswerShowsItsTextAndEndsTheWait) {
  auto done = std::make_shared<ServerNpcMerchantBuySuccessfulToPacket>();
  done->ServerInstanceId = merchantId;
  done->InventorySlot = std::make_shared<InventorySlot>(BagSlot(2));
  // Starts the wait by hand, as no purchase was sent here. The answer must end it as well as show
  // its text.
  popups.manager->ShowLoading();
  world.Server().Send(done);
  world.Pump(2);
  ASSERT_NE(popups.infoPopup, nullptr);
  EXPECT_TRUE(popups.infoPopup->object().activeSelf());
  ASSERT_NE(popups.infoPopup->_message, nullptr);
  // The name comes from the fake dialogs, hence item 500 made from the id and not Smoked Eel.
  EXPECT_EQ(popups.infoPopup->_message->text,
            "Purchased <color=#C0L0R>item 500</color> <color=yellow>x2</color>");
  EXPECT_FALSE(popups.loadingScreen->activeSelf());
}

TEST(NpcBankAndGemRequests, EachCarriesTheNpcAndItsStack) {
  vhtest::TestWorld world;
  auto& dialogs = world.Common().AddComponent<FakeTradeDialogs>();
  engine::SceneObject& body = world.Engine().CreateObject("Npc");
  body.AddComponent<NetworkEntityComponent>();
  auto& bank = body.AddComponent<NpcBankController>();
  auto& gems = body.AddComponent<NpcGemArtisanController>();
  InventorySlot stack;
  stack.ItemId = kEel;
  stack.ItemCount = 6;
  stack.SlotId = 3;
  bank.WithdrawItem(stack);
  // Answered before the stack is changed for the deposit, so the withdrawal is the first packet
  // sent and carries 2 of the 6.
  dialogs.pending(2);
  stack.ItemCount = 1;
  bank.DepositItem(stack);  // a single item: no dialog
  // The stack holds 1 by now, so the 5 checked below can come only from this argument.
  gems.SendCombine(stack, 5);
  auto unsocket = std::make_shared<InventorySlot>(stack);
  gems.UnsocketItems(unsocket);

  const auto& sent = world.Sent();
  // The indexes 0 to 3 follow the order of the calls above and need this world to have sent
  // nothing else.
  ASSERT_EQ(sent.size(), 4u);
  auto withdraw = std::dynamic_pointer_cast<ClientWithdrawNpcBankItemPacket>(sent[0]);
  auto deposit = std::dynamic_pointer_cast<ClientDepositItemToNpcBankPacket>(sent[1]);
  auto combine = std::dynamic_pointer_cast<ClientNpcCombineRecipePacket>(sent[2]);
  auto unsocketed = std::dynamic_pointer_cast<ClientNpcUnsocketItemPacket>(sent[3]);
  ASSERT_TRUE(withdraw && deposit && combine && unsocketed);
  EXPECT_EQ(dialogs.shown,
            (std::vector<AmountPopupType>{AmountPopupType::Withdraw, AmountPopupType::Deposit}));
  EXPECT_EQ(withdraw->InventorySlot.Get()->ItemCount, 2);
  EXPECT_EQ(withdraw->InventorySlot.Get()->SlotId, 3);
  EXPECT_EQ(deposit->InventorySlot.Get()->ItemCount, 1);
  EXPECT_EQ(combine->RecipeItem.Get()->ItemId, kEel);
  EXPECT_EQ(combine->RecipeItem.Get()->ItemCount, 5);
  EXPECT_EQ(combine->RecipeItem.Get()->SlotId, 0);       // a new slot, not the recipe's
  EXPECT_EQ(unsocketed->InventorySlot.Get(), unsocket);  // the stack itself
}

}  // namespace
}  // namespace varnhold
