/*
 * Drives the shared dialogs as a player would, with taps, typing, slider drags and passing frames,
 * and checks what they show and which callbacks they run. The fixture builds one of each popup and
 * registers them with the manager; a test then fetches one by type, hands it a data object through
 * Initialize and calls Show. One popup instance serves many openings, so several tests reopen it
 * to see that nothing is left over. The quantity input, the selection window and the helper banner
 * are not registered: their tests build them on a canvas and call them directly.
 */
#include "ui/dialogs/common_dialogs.h"

#include "shared/packets/info_types.h"
#include "ui/ui_fixture.h"

namespace varnhold {
namespace {

// Frame length is a parameter because the animation and timer tests count frames: expected values
// follow from frames times seconds per frame.
class Dialogs : public UiTest {
 protected:
  explicit Dialogs(float frameSeconds = 0.05f) : UiTest(frameSeconds) {
    dialog = &CommonPopupBuilders::BuildPopupDialogView(PopupParent());
    amount = &CommonPopupBuilders::BuildAmountDialogView(PopupParent());
    input = &CommonPopupBuilders::BuildInputFieldPopupSmallView(PopupParent());
    timer = &CommonPopupBuilders::BuildTimerPopup(PopupParent());
    // The 2 is the number of help slots, and the 3 on the next line the number of guide pages. The
    // help test relies on both.
    help = &CommonPopupBuilders::BuildGameHelpPopup(PopupParent(), 2);
    guide = &CommonPopupBuilders::BuildNewPlayerHelpPopup(PopupParent(), 3);
    // GetPopup finds a popup by its type in what is registered here, so a new popup has to be
    // added to this list as well as built.
    manager->PopupWindows = {dialog, amount, input, timer, help, guide};
    e.Frame();
  }

  // Plain addresses of views that the builders return by reference; the fixture does not delete
  // them.
  PopupDialogView* dialog;
  AmountDialogView* amount;
  InputFieldPopupSmallView* input;
  TimerPopup* timer;
  GameHelpPopup* help;
  NewPlayerHelpPopup* guide;
};

TEST_F(Dialogs, OkOnlyDialogHidesCancelAndAnOutsideTapStillCancels) {
  int oks = 0;
  auto data = std::make_shared<PopupDialogViewPopupData>();
  data->Title = "Notice";
  data->Message = "Saved";
  data->OkButton = PopupDialogViewPopupData::ButtonProperties{"Fine", [&] {
                                                                ++oks;
                                                                // The dialog must already be closed when its
                                                                // callback runs. If it closed afterwards, a callback
                                                                // that opened the same dialog again would see it
                                                                // vanish at once.
                                                                EXPECT_FALSE(dialog->object().activeSelf());
                                                              }};
  // Switched on first so that the check below proves that showing a popup takes the loading screen
  // away and puts the fill screen up.
  scene.loadingScreen->SetActive(true);
  manager->GetPopup<PopupDialogView>()->Initialize(data)->Show();
  EXPECT_FALSE(dialog->_cancelButton->object().activeSelf());
  EXPECT_EQ(Visible(dialog->_okButtonText.get()), "Fine");
  EXPECT_EQ(Visible(dialog->_cancelButtonText.get()), "");
  EXPECT_TRUE(scene.fillScreen->activeSelf());
  EXPECT_FALSE(scene.loadingScreen->activeSelf());
  TapOutside();
  EXPECT_FALSE(dialog->object().activeSelf());
  // Closing by an outside tap must not count as agreement.
  EXPECT_EQ(oks, 0);

  // While the new-player helper holds outside taps back, the dialog ignores them.
  manager->GetPopup<PopupDialogView>()->Initialize(data)->Show();
  manager->CloseIfClickedOutside = false;
  TapOutside();
  EXPECT_TRUE(dialog->object().activeSelf());
  manager->CloseIfClickedOutside = true;
  Tap(*dialog->_okButton);
  EXPECT_EQ(oks, 1);
}

// The typed text, the slider and the current value are three views of one number, and each way of
// changing it must update the other two.
TEST_F(Dialogs, AmountIsParsedClampedAndSynchronisedWithTheSlider) {
  std::vector<std::int64_t> chosen;
  int cancelled = 0;
  std::vector<std::string> sounds;
  UiHooks::PlayEventSound() = [&](const std::string& s) { sounds.push_back(s); };
  // Only the maximum's label goes through this notation ("50 pcs"); the input field keeps plain
  // digits, since it is parsed again.
  UiHooks::ItemCountNotation() = [](std::int64_t n) { return std::to_string(n) + " pcs"; };
  auto data = std::make_shared<AmountDialogViewPopupData>();
  data->PopupType = AmountPopupType::Sell;
  data->ItemName = "Copper Ore";
  data->MaxAmount = 50;
  data->OnOkPressed = [&](std::int64_t n) { chosen.push_back(n); };
  data->OnCancelPressed = [&] { ++cancelled; };
  manager->GetPopup<AmountDialogView>()->Initialize(data)->Show();
  EXPECT_EQ(sounds, std::vector<std::string>{"ui_generic_open"});
  EXPECT_EQ(Visible(amount->_title.get()), "Sell Items");
  EXPECT_EQ(amount->_actionText->text, "Select the amount of {0} to <color=#00FFFFFF>Sell</color>");
  EXPECT_EQ(Visible(amount->_allText.get()), "Sell All");
  EXPECT_EQ(Visible(amount->_maxAmountText.get()), "50 pcs");
  EXPECT_EQ(amount->_selectedAmount->text(), "1");
  EXPECT_EQ(amount->_slider->minValue(), 1);
  EXPECT_EQ(amount->_slider->maxValue(), 50);

  struct Case {
    const char* typed;
    std::int64_t amount;
  } cases[] = {{"7", 7}, {"0", 1}, {"-5", 1}, {"999", 50}, {"12", 12}, {"abc", 12}, {"99999999999999999999", 12}};
  for (const Case& c : cases) {
    TypeInto(*amount->_selectedAmount, c.typed);
    EXPECT_EQ(amount->currentValue(), c.amount) << c.typed;
    EXPECT_EQ(amount->_selectedAmount->text(), std::to_string(c.amount)) << c.typed;
    EXPECT_EQ(amount->_slider->value(), static_cast<float>(c.amount)) << c.typed;
  }
  amount->_slider->DragTo(0.5f);  // 1 + 49 / 2 = 25.5, whole numbers round to 26
  EXPECT_EQ(amount->currentValue(), 26);
  EXPECT_EQ(amount->_selectedAmount->text(), "26");
  // Picks the button by its position among the dialog's children, so a change in the builder's
  // order breaks this line.
  Tap(*amount->object().GetComponentsInChildren<engine::Button>()[1]);  // "+"
  EXPECT_EQ(amount->currentValue(), 27);
  Tap(*amount->_okButton);
  EXPECT_EQ(chosen, std::vector<std::int64_t>{27});
  EXPECT_FALSE(amount->object().activeSelf());

  manager->GetPopup<AmountDialogView>()->Initialize(data)->Show();
  // Reopening starts again at 1, not at the 27 chosen last time.
  EXPECT_EQ(amount->currentValue(), 1);
  Tap(*amount->_allButton);
  // The "all" button confirms the maximum by itself, with no tap on OK.
  EXPECT_EQ(chosen, (std::vector<std::int64_t>{27, 50}));

  manager->GetPopup<AmountDialogView>()->Initialize(data)->Show();
  TapOutside();
  EXPECT_EQ(cancelled, 1);

  // A type without display attributes cancels at once.
  data->PopupType = static_cast<AmountPopupType>(999);
  // Show is not called here: Initialize itself runs the cancel callback, which takes the count
  // from 1 to 2.
  manager->GetPopup<AmountDialogView>()->Initialize(data);
  EXPECT_EQ(cancelled, 2);
  EXPECT_TRUE(e.log().Contains("Popup attributes not set for type: 999"));
}

TEST_F(Dialogs, TypedConfirmationAcceptsConfirmInAnyCaseOnly) {
  struct Case {
    const char* typed;
    bool accepted;
  } cases[] = {{"CONFIRM", true}, {"confirm", true}, {"Confirm", true}, {"CONFIR", false}, {"", false}};
  for (const Case& c : cases) {
    int confirmed = 0;
    manager->GetPopup<InputFieldPopupSmallView>()
        ->Initialize(TypedConfirmation::Data("Delete character", "Type CONFIRM to delete", "Delete",
                                             [&] { ++confirmed; }))
        ->Show();
    // Seven is the length of CONFIRM, so the field cannot hold anything longer than the word.
    EXPECT_EQ(input->_inputField->characterLimit(), 7);
    // Text typed in the previous round must be gone when the dialog opens again.
    EXPECT_EQ(input->_inputField->text(), "");
    TypeInto(*input->_inputField, c.typed);
    Tap(*input->_acceptButtonText);  // the accept button's caption lies on the button
    EXPECT_EQ(confirmed, c.accepted ? 1 : 0) << c.typed;
    // A wrong word leaves the dialog open for another try; only the right one closes it.
    EXPECT_EQ(input->object().activeSelf(), !c.accepted) << c.typed;
    if (!c.accepted) {
      EXPECT_EQ(InfoShown(), "Incorrect input") << c.typed;
      // Put away by hand, so that the message of this round cannot stand in for that of the next
      // refused one.
      scene.infoPopup->Disable();
      Tap(*input->object().GetComponentsInChildren<engine::Button>().back());  // Cancel
      EXPECT_FALSE(input->object().activeSelf());
    }
  }
  manager->GetPopup<InputFieldPopupSmallView>()->Initialize(TypedConfirmation::Data("t", "m", "", nullptr))->Show();
  TypeInto(*input->_inputField, "CONFIRMED");
  // The limit cuts the nine typed letters to the first seven, which happen to be the accepted
  // word.
  EXPECT_EQ(input->_inputField->text(), "CONFIRM");
}

TEST_F(Dialogs, AnInputDialogWithACostShowsTheCostInsteadOfTheCaption) {
  // Puts the item id into the sprite's name, so "icon7" below proves that the icon was asked for
  // with the cost's own item.
  UiHooks::ItemIcon() = [](const InventorySlot& s) {
    return std::make_shared<engine::Sprite>("icon" + std::to_string(s.ItemId), engine::Vector2{32, 32});
  };
  auto data = std::make_shared<InputFieldPopupSmallViewPopupData>();
  data->Title = "Rename";
  data->ConfirmButtonText = "Rename";
  data->InputFieldText = "Old name";
  data->CharacterLimit = 16;
  data->CostItem = std::make_shared<InventorySlot>();
  data->CostItem->ItemId = 7;
  data->CostItem->ItemCount = 3;
  std::string accepted;
  data->OnAcceptPressed = [&](const std::string& t) { accepted = t; };
  manager->GetPopup<InputFieldPopupSmallView>()->Initialize(data)->Show();
  EXPECT_FALSE(input->_content->object().activeSelf());  // no message
  // The caption is hidden although ConfirmButtonText is set, because the cost takes its place.
  EXPECT_FALSE(input->_acceptButtonText->object().activeSelf());
  EXPECT_TRUE(input->_imageTextItemView->object().activeSelf());
  EXPECT_EQ(input->_imageTextItemView->Image->sprite->name, "icon7");
  EXPECT_EQ(Visible(input->_imageTextItemView->Text.get()), "3");
  EXPECT_EQ(input->_inputField->text(), "Old name");
  TypeInto(*input->_inputField, "New name");
  // A tap on the cost has to reach the accept button beneath it, which then passes on the edited
  // text.
  Tap(*input->_imageTextItemView);
  EXPECT_EQ(accepted, "New name");
}

class TimerDialog : public Dialogs {
 protected:
  TimerDialog() : Dialogs(0.25f) {}
  // Opens the timer and notes its label before each frame until the popup closes itself. The limit
  // of 20 frames, 5 seconds here, keeps a timer that never ends from hanging the test.
  std::vector<std::string> Run(float from, float to, int& completed) {
    auto data = std::make_shared<TimerPopupData>();
    data->Title = "Wait";
    data->From = from;
    data->To = to;
    data->OnTimerComplete = [&completed] { ++completed; };
    manager->GetPopup<TimerPopup>()->Initialize(data)->Show();
    std::vector<std::string> labels;
    for (int i = 0; i < 20 && timer->object().activeSelf(); ++i) {
      labels.push_back(Visible(timer->_timer.get()));
      e.input().SetMousePosition(engine::UiSystem::CenterOnScreen(engine::RectOf(timer->object())));
      e.Frame();
    }
    return labels;
  }
};

TEST_F(TimerDialog, CountsFromTheStartTowardsTheEndInWholeSeconds) {
  int completed = 0;
  // A quarter of a second per frame; halves round away from zero.
  auto down = Run(2, 0, completed);
  // The first step is taken before the first label is read, so the values are 1.75, 1.5, 1.25, 1,
  // 0.75, 0.5, 0.25 and 0. Rounded, they give two 2s, four 1s and two 0s.
  EXPECT_EQ(down, (std::vector<std::string>{"2 seconds", "2 seconds", "1 seconds", "1 seconds", "1 seconds",
                                            "1 seconds", "0 seconds", "0 seconds"}));
  EXPECT_EQ(completed, 1);
  auto up = Run(0, 1, completed);
  // Counting up gives 0.25, 0.5, 0.75 and 1, and 0.5 already rounds to 1.
  EXPECT_EQ(up, (std::vector<std::string>{"0 seconds", "1 seconds", "1 seconds", "1 seconds"}));
  EXPECT_EQ(completed, 2);
  EXPECT_TRUE(Run(4, 4, completed).empty());  // completes on its first step
  EXPECT_EQ(completed, 3);
}

TEST_F(TimerDialog, CancelRunsItsCallbackOnceAndStopsTheCount) {
  int completed = 0, cancelled = 0;
  auto data = std::make_shared<TimerPopupData>();
  data->From = 10;
  data->OnTimerComplete = [&] { ++completed; };
  data->OnCancelPressed = [&] { ++cancelled; };
  manager->GetPopup<TimerPopup>()->Initialize(data)->Show();
  TapOutside();
  // An outside tap counts as a cancel for this popup, just like its button below.
  EXPECT_EQ(cancelled, 1);
  manager->GetPopup<TimerPopup>()->Initialize(data)->Show();
  Tap(*timer->object().GetComponentInChildren<engine::Button>());
  EXPECT_EQ(cancelled, 2);
  e.RunFrames(15);
  EXPECT_EQ(completed, 0);
}

TEST_F(Dialogs, HelpShowsAsManyItemsAsItHasSlotsAndTheGuidePages) {
  auto data = std::make_shared<GameHelpPopupData>();
  // The doubled backslash puts a backslash and an "n" into the text, not a line break; the view
  // turns the pair into a real one. The third item has no slot and is dropped.
  data->ImageTitleTextItems = {{nullptr, "Move", "Tap the ground\\nto walk"}, {nullptr, "Fight", "Tap a foe"},
                               {nullptr, "Trade", "Visit a merchant"}};
  manager->GetPopup<GameHelpPopup>()->Initialize(data)->Show();
  EXPECT_EQ(Visible(help->Slots[0]->Text.get()), "Tap the ground\nto walk");
  EXPECT_EQ(Visible(help->Slots[1]->Title.get()), "Fight");
  std::string dump = engine::UiInspector::Dump(e);
  EXPECT_FALSE(Contains(dump, "Trade"));
  // It is the image's parent that is switched off, so the whole frame goes, not just the picture.
  EXPECT_FALSE(help->Slots[0]->Image->object().parent()->activeSelf());  // no sprite: image hidden
  Tap(*help->object().GetComponentsInChildren<engine::Button>().back());
  EXPECT_FALSE(help->object().activeSelf());

  manager->GetPopup<NewPlayerHelpPopup>()->Initialize(nullptr)->Show();
  // Gives the index of the first active page, or -1 if none is active.
  auto visiblePage = [&] {
    for (std::size_t i = 0; i < guide->_pages.size(); ++i) {
      if (guide->_pages[i]->activeSelf()) return static_cast<int>(i);
    }
    return -1;
  };
  EXPECT_EQ(visiblePage(), 0);
  EXPECT_EQ(Visible(guide->_pageView->PageText.get()), "1 / 3");
  auto buttons = guide->_pageView->object().GetComponentsInChildren<engine::Button>();
  Tap(*buttons[1]);
  Tap(*buttons[1]);
  // The third tap finds no page after 2 and must stay there instead of wrapping or running past
  // the end.
  Tap(*buttons[1]);
  EXPECT_EQ(visiblePage(), 2);
  EXPECT_EQ(Visible(guide->_pageView->PageText.get()), "3 / 3");
  Tap(*buttons[0]);
  EXPECT_EQ(visiblePage(), 1);
}

TEST_F(Dialogs, QuantityInputClampsAndAppliesATypedOne) {
  auto& q = CommonPopupBuilders::BuildQuantityInputView(UiBuilder::Canvas(e.activeScene(), "Gems", 10).object(),
                                                        {0, 0});
  std::vector<int> modified;
  q.Initialize(3, 10, [&](int n) { modified.push_back(n); });
  // Setting the starting quantity is not a change by the player, so the callback stays silent.
  EXPECT_TRUE(modified.empty());
  EXPECT_EQ(q.QuantityInput->text(), "3");
  EXPECT_EQ(q.QuantitySlider->value(), 3);

  struct Case {
    const char* typed;
    int quantity;
  } cases[] = {{"5", 5}, {"1", 1}, {"0", 1}, {"-3", 1}, {"25", 10}, {"x", 1}, {"4", 4}};
  for (const Case& c : cases) {
    TypeInto(*q.QuantityInput, c.typed);
    EXPECT_EQ(q.Quantity, c.quantity) << c.typed;
    EXPECT_EQ(q.QuantityInput->text(), std::to_string(c.quantity)) << c.typed;
    EXPECT_EQ(q.QuantitySlider->value(), static_cast<float>(c.quantity)) << c.typed;
    EXPECT_EQ(modified.back(), c.quantity) << c.typed;
  }
  // One call for each typed entry, even where the clamped quantity stays the same, as with "1",
  // "0" and "-3".
  EXPECT_EQ(modified.size(), std::size(cases));
  Tap(*q.IncreaseAmount);
  Tap(*q.DecreateAmount);
  Tap(*q.DecreateAmount);
  // The last three values come from the buttons: 4 goes up to 5, then down to 4 and 3.
  EXPECT_EQ(modified, (std::vector<int>{5, 1, 1, 1, 10, 1, 4, 5, 4, 3}));
  q.QuantitySlider->DragTo(1);
  EXPECT_EQ(q.Quantity, 10);

  // With nothing to choose the controls are locked and the slider's range is 0..0.
  q.Initialize(1, 0, nullptr);
  EXPECT_FALSE(q.QuantitySlider->interactable);
  EXPECT_FALSE(q.QuantityInput->interactable);
  EXPECT_FALSE(q.IncreaseAmount->interactable);
  EXPECT_EQ(q.QuantitySlider->minValue(), 0);
  EXPECT_EQ(q.QuantitySlider->maxValue(), 0);
  Tap(*q.IncreaseAmount);
  EXPECT_EQ(q.Quantity, 1);
  // A direct call gets past the locked button. The callback is null here, and the quantity still
  // changes.
  q.IncreaseQuantity();  // clamped to 1, then to the maximum 0
  EXPECT_EQ(q.Quantity, 0);
}

TEST_F(Dialogs, SelectionWindowMarksTheChosenItem) {
  auto& canvas = UiBuilder::Canvas(e.activeScene(), "Profile", 10).object();
  SelectionView& view = CommonPopupBuilders::BuildSelectionView(canvas, 4);
  auto sprite = [](const char* n) { return std::make_shared<engine::Sprite>(n, engine::Vector2{64, 64}); };
  std::vector<int> chosen;
  // Four slots get three entries. Slot 1 is hidden because its sprite is null and slot 3 because
  // it has no entry, while the other indices keep their places.
  view.SetupItems({sprite("a"), nullptr, sprite("c")}, [&](int i) { chosen.push_back(i); }, 2);
  EXPECT_TRUE(view.Items[0]->object().activeSelf());
  EXPECT_FALSE(view.Items[1]->object().activeSelf());
  EXPECT_FALSE(view.Items[3]->object().activeSelf());
  EXPECT_TRUE(view.Items[2]->ActiveOverlay->activeSelf());
  EXPECT_EQ(view.Items[2]->Item->sprite->name, "c");
  Tap(*view.Items[0]);
  // Holds only the tapped index: marking item 2 during set-up did not call back.
  EXPECT_EQ(chosen, std::vector<int>{0});
  EXPECT_TRUE(view.Items[0]->ActiveOverlay->activeSelf());
  EXPECT_FALSE(view.Items[2]->ActiveOverlay->activeSelf());
  int closed = 0;
  view.OnClose += [&] { ++closed; };
  TapOutside();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(view.object().activeSelf());
}

TEST_F(Dialogs, HelperBannerFadesInAndOut) {
  auto& canvas = UiBuilder::Canvas(e.activeScene(), "Tutorial", 10).object();
  HelperTextPopup& banner = CommonPopupBuilders::BuildHelperTextPopup(canvas);
  auto* outline = banner._text->object().GetComponent<engine::Outline>();
  banner.SetText("Tap the chest");
  banner.FadeIn();
  EXPECT_EQ(banner._background->color.a, 0);
  // The outline stays off until the banner is fully visible, and goes off again when it fades out.
  EXPECT_FALSE(outline->enabled());
  e.RunFrames(5);  // 0.25 s of 0.5 with a cubic ease-out: 0.875
  EXPECT_NEAR(banner._topBar->color.a, 0.875f, 1e-4);
  e.RunFrames(5);
  EXPECT_EQ(banner._text->color.a, 1);
  EXPECT_TRUE(outline->enabled());

  int done = 0;
  banner.FadeOutCompleted += [&] { ++done; };
  banner.FadeOut();
  e.RunFrames(3);
  banner.FadeIn();  // stops the fade-out without completing it
  // Twelve frames are 0.6 s, longer than a whole fade, so a fade-out still running would have
  // completed by now.
  e.RunFrames(12);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(banner._bottomBar->color.a, 1);
  banner.FadeOut();
  e.RunFrames(11);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(banner._text->color.a, 0);
  EXPECT_FALSE(outline->enabled());
}

}  // namespace
}  // namespace varnhold
