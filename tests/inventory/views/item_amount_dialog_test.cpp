/*
 * Tests the dialog that asks how many units to use, sell, buy, craft or repair with. The fixture
 * builds one dialog and opens it again and again; Open clears the last answer, and the callbacks
 * record either a chosen amount or a cancel. From there the tests look at when the dialog is
 * skipped, how the maximum is found, how typed text, buttons and slider are kept in step, and what
 * the recipe and repair variants show. The two static helpers for times and typed numbers are
 * checked on their own.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "inventory/views/item_amount_dialog_view.h"
#include "item_views_world.h"
#include "shared/packets/info_types.h"

namespace varnhold {
namespace {

using namespace views_items;

class ItemAmountDialogTest : public ItemViewsWorld {
 protected:
  ItemAmountDialogTest() { dialog = &ItemAmountDialogView::Build(*popups.popupParent); }

  // Opens the dialog on the data; the answers land in `chosen` and `cancelled`.
  void Open(std::shared_ptr<ItemAmountDialogViewPopupData> data) {
    chosen.reset();
    cancelled = false;
    // Handlers are added only where the data has none. Data that is opened twice keeps its first
    // ones, which still write to the same fixture members.
    if (!data->OnOkPressed) data->OnOkPressed = [this](std::int32_t n) { chosen = n; };
    if (!data->OnCancelPressed) data->OnCancelPressed = [this] { cancelled = true; };
    dialog->Initialize(data)->Show();
  }
  void Open(AmountPopupType type, std::shared_ptr<InventorySlot> slot) {
    Open(std::make_shared<ItemAmountDialogViewPopupData>(type, std::move(slot), nullptr));
  }
  bool Shown() const { return dialog->object().activeSelf(); }
  std::string Field() const { return dialog->_selectedAmount->text(); }
  // Queued messages are newer than the one on display, so the last of them wins. With neither, the
  // result is an empty text.
  std::string LastInfo() const {
    const auto& queued = popups.manager->InfoMessages();
    if (!queued.empty()) return queued.back();
    return popups.infoPopup->_message ? popups.infoPopup->_message->text : std::string();
  }

  ItemAmountDialogView* dialog = nullptr;
  // Empty means that no amount was confirmed, which a plain number could not tell apart from an
  // answer.
  std::optional<std::int32_t> chosen;
  bool cancelled = false;
};

// With a single unit there is nothing to choose, so the dialog answers 1 at once and is never
// initialized. A repair still opens, and so does buying an eel, which stacks, while a sword does
// not. The 1000 coins keep the purchases from being refused for lack of funds.
TEST_F(ItemAmountDialogTest, SingleUnitsSkipTheDialogExceptRepairsAndStackablePurchases) {
  Spawn({ViewStack(kViewCoins, 1000, 1)});
  struct Case {
    AmountPopupType type;
    std::int32_t item;
    std::int32_t count;
    bool shown;
  } cases[] = {
      {AmountPopupType::Use, kViewPotion, 1, false},     {AmountPopupType::Sell, kViewEel, 1, false},
      {AmountPopupType::Deposit, kViewEel, 1, false},    {AmountPopupType::Withdraw, kViewEel, 1, false},
      {AmountPopupType::Destroy, kViewEel, 1, false},    {AmountPopupType::Repair, kViewEel, 1, true},
      {AmountPopupType::Buy, kViewSword, 1, false},      {AmountPopupType::Buy, kViewEel, 1, true},
      {AmountPopupType::Use, kViewPotion, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " of " + std::to_string(c.count));
    dialog->object().SetActive(false);
    Open(c.type, ViewStack(c.item, c.count, 2));
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(dialog->initialized(), c.shown);
    if (c.shown) {
      EXPECT_FALSE(chosen);
      EXPECT_EQ(dialog->currentValue(), 1);
    } else {
      EXPECT_EQ(chosen, 1);
    }
  }
}

// The maximum is the smaller of what the coins pay and what the bag holds. At 10 coins an eel, 35
// coins buy 3 and 9 buy none. The coins keep their own slot, so a limit of 1 leaves no room; three
// slots take 30 free gems in stacks of 10, but 20 when coins fill one slot.
TEST_F(ItemAmountDialogTest, ThePurchaseMaximumIsWhatThePlayerCanPayAndCarry) {
  struct Case {
    const char* name;
    std::int32_t coins;  // held by the player (0: none at all)
    std::int32_t item;
    std::int32_t bagLimit;
    std::int32_t max;  // 0: refused with the info text
    InfoTypes refusal;
  } cases[] = {
      {"funds limit", 35, kViewEel, 48, 3, {}},
      {"bag limit", 100000, kViewEel, 2, 20, {}},  // the coins take one slot, the eels one stack of 20
      {"no coins", 0, kViewEel, 48, 0, InfoTypes::InsufficientFunds},
      {"too few coins", 9, kViewEel, 48, 0, InfoTypes::InsufficientFunds},
      {"full bag", 100, kViewEel, 1, 0, InfoTypes::InventoryItemNotEnoughSpace},
      // A cost of nothing is free: only the bag's room counts, no division by zero.
      {"free", 0, kViewFreeGem, 3, 30, {}},
      {"free, coins held", 5, kViewFreeGem, 3, 20, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous player has to be gone before the next one is spawned, so that each case sees
    // only its own coins and bag limit.
    local.reset();
    world.Pump();
    std::vector<std::shared_ptr<InventorySlot>> bag;
    if (c.coins > 0) bag.push_back(ViewStack(kViewCoins, c.coins, 1));
    BagInventoryController& controller = Spawn(bag);
    controller.Data().SetInventoryLimit(c.bagLimit);
    popups.manager->CloseAllPopups();
    dialog->object().SetActive(false);
    Open(AmountPopupType::Buy, ViewStack(c.item, 1, 0));
    if (c.max > 0) {
      EXPECT_TRUE(Shown());
      EXPECT_EQ(dialog->maxAmount(), c.max);
      EXPECT_EQ(dialog->_maxAmountText->text, std::to_string(c.max));
      EXPECT_EQ(dialog->_slider->maxValue(), static_cast<float>(c.max));
      EXPECT_FALSE(dialog->_allButton->object().activeSelf());  // a purchase has no "all"
    } else {
      EXPECT_FALSE(Shown());
      EXPECT_FALSE(chosen);
      EXPECT_EQ(LastInfo(), InfoText(c.refusal));
    }
  }
}

// The steps run on one dialog, and each starts from the value the last one left. Numbers out of
// range are pulled back to 1 or 5, halves go to the even neighbour (2.5 to 2, 3.5 to 4), and text
// that is no number keeps the old value and rewrites the field.
TEST_F(ItemAmountDialogTest, TypedAmountsAndTheButtonsStayWithinOneAndTheMaximum) {
  Spawn({});
  Open(AmountPopupType::Sell, ViewStack(kViewEel, 5, 2));
  ASSERT_TRUE(Shown());
  struct Step {
    const char* action;  // "+", "-", "slider N" or the typed text
    std::int32_t value;
    const char* field;
  } steps[] = {
      {"-", 1, "1"},    {"+", 2, "2"},     {"3", 3, "3"},       {"2.5", 2, "2"},  {"3.5", 4, "4"},
      {"0", 1, "1"},    {"-4", 1, "1"},    {"99", 5, "5"},      {"+", 5, "5"},    {"abc", 5, "5"},
      {"1e12", 5, "5"}, {" 2 ", 2, "2"},   {"slider 4", 4, "4"}, {"", 4, "4"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.action);
    const std::string action = s.action;
    if (action == "+") {
      dialog->OnIncreaseAmount();
    } else if (action == "-") {
      dialog->OnDecreaseAmount();
    } else if (action.rfind("slider ", 0) == 0) {
      dialog->OnSliderModified(std::stof(action.substr(7)));
    } else {
      // The text is set silently and the handler called by hand, so each typed amount is handled
      // once and the field holds the raw text until the dialog corrects it.
      dialog->_selectedAmount->SetTextWithoutNotify(action);
      dialog->OnAmountModified(action);
    }
    EXPECT_EQ(dialog->currentValue(), s.value);
    EXPECT_EQ(Field(), s.field);
    EXPECT_FLOAT_EQ(dialog->_slider->value(), static_cast<float>(s.value));
  }
  dialog->Ok();
  EXPECT_EQ(chosen, 4);
  EXPECT_FALSE(Shown());
}

// Four crafts of three swords each show a maximum of 12, while the value and the answer count
// crafts. Typing 7 gives 7 / 3 = 2 crafts, so the field goes back to 6 and the time to 2 x 90
// seconds, or 3 minutes.
TEST_F(ItemAmountDialogTest, RecipesCountCraftsWhileThePlayerSeesProducts) {
  Spawn({});
  auto stack = ViewStack(kViewSwordRecipe, 4, 3);
  auto data = std::make_shared<RecipeItemAmountDialogViewPopupData>(AmountPopupType::Crafting, stack, 90, 3, nullptr);
  // Opening the same data twice shows that the multiplier is not applied to an already multiplied
  // count, which would give 36.
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    Open(data);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(dialog->_maxAmountText->text, "12");
    EXPECT_EQ(dialog->shownSlot()->ItemCount, 12);
    EXPECT_EQ(stack->ItemCount, 4);  // the caller's stack keeps its count
    EXPECT_EQ(Field(), "3");
  }
  dialog->OnAmountModified("7");
  EXPECT_EQ(dialog->currentValue(), 2);
  EXPECT_EQ(Field(), "6");
  EXPECT_EQ(dialog->_time->Text->text, "3m 0s");
  dialog->OnAmountModified("x");
  EXPECT_EQ(Field(), "6");
  dialog->Ok();
  EXPECT_EQ(chosen, 2);
  Open(data);
  dialog->Max();
  EXPECT_EQ(chosen, 4);
}

TEST_F(ItemAmountDialogTest, TextsComeFromTheKindAndATapOutsideCancels) {
  Spawn({});
  Open(AmountPopupType::Destroy, ViewStack(kViewEel, 4, 2));
  EXPECT_EQ(dialog->_title->text, "Destroy Items");
  EXPECT_NE(dialog->_actionText->text.find("Item 11"), std::string::npos);
  EXPECT_EQ(UiBuilder::Caption(*dialog->_okButton)->text, "Destroy");
  EXPECT_EQ(dialog->_allText->text, "Destroy All");
  EXPECT_FALSE(dialog->CheckAndClose(true));
  EXPECT_TRUE(cancelled);
  EXPECT_FALSE(chosen);

  // A kind the dialog does not know is cancelled during opening and never shown. Open has just
  // reset the flag, so this cancel is a new one.
  Open(static_cast<AmountPopupType>(99), ViewStack(kViewEel, 4, 2));
  EXPECT_TRUE(cancelled);
  EXPECT_FALSE(Shown());
}

// Hours are not turned into days: 90061 seconds are 25 hours, 1 minute and 1 second. A typed
// number that is not finite, is hexadecimal or exceeds the 32-bit range gives no value, and a
// multiplier of 0 leaves the number undivided.
TEST_F(ItemAmountDialogTest, WorkTimesAndTypedNumbers) {
  struct Time {
    std::int64_t seconds;
    const char* text;
  } times[] = {{0, "0s"}, {59, "59s"}, {60, "1m 0s"}, {3599, "59m 59s"}, {3600, "1h 0m 0s"}, {90061, "25h 1m 1s"}};
  for (const Time& t : times) EXPECT_EQ(ItemAmountDialogView::FormatWorkTime(t.seconds), t.text);
  // Without recipe data the number is rounded half to even; a recipe divides by its multiplier and
  // truncates, a multiplier of 1 included.
  constexpr std::optional<std::int32_t> kNoRecipe;
  struct Typed {
    const char* text;
    std::optional<std::int32_t> multiplier;
    std::optional<std::int32_t> value;
  } typed[] = {{"4.5", kNoRecipe, 4},
               {"5.5", kNoRecipe, 6},
               {"-0.5", kNoRecipe, 0},
               {"2.7", kNoRecipe, 3},
               {"2.7", 1, 2},
               {"7", 3, 2},
               {"-7", 3, -2},
               {"8.9", 3, 2},
               {"5", 0, 5},
               {"2147483648", kNoRecipe, {}},
               {"nan", kNoRecipe, {}},
               {"0x10", kNoRecipe, {}}};
  for (const Typed& t : typed) {
    SCOPED_TRACE(t.text);
    EXPECT_EQ(ItemAmountDialogView::ParseTypedAmount(t.text, t.multiplier), t.value);
  }
}

}  // namespace
}  // namespace varnhold

namespace varnhold {
namespace {

// One unit restores 20 of 100, so a sword at 90 gains only the missing 10.
TEST_F(ItemAmountDialogTest, ARepairPreviewsTheDurabilityItRestores) {
  Spawn({});
  auto sword = ViewStack(kViewSword, 1, 5, 90);
  auto material = ViewStack(kViewEel, 3, 6);
  Open(std::make_shared<RepairItemAmountDialogViewPopupData>(AmountPopupType::Repair, material, sword, nullptr));
  ASSERT_TRUE(Shown());
  RepairInventorySlotView& preview = *dialog->_repairInventorySlot;
  EXPECT_TRUE(preview.object().activeSelf());
  EXPECT_FALSE(dialog->_currency->object().activeSelf());
  // A fifth of the maximum per unit, capped at what is missing.
  EXPECT_EQ(preview.Durability->text, "<color=#00FF00FF>100</color> / <color=yellow>100</color>");
  EXPECT_EQ(preview.RepairAmount->text, "<color=#00FF00FF>+10</color> Durability");
  // The sword is changed while the dialog is open, and the next step must use the new value: two
  // units now give 40.
  sword->Durability = 50;
  dialog->OnIncreaseAmount();
  EXPECT_EQ(preview.RepairAmount->text, "<color=#00FF00FF>+40</color> Durability");
  // Max confirms the whole stack of three, although 60 points are more than the 50 missing.
  dialog->Max();
  EXPECT_EQ(chosen, 3);
}

}  // namespace
}  // namespace varnhold
