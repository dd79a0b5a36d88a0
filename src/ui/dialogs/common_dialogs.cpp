/*
 * Runs the shared pop-up dialogs (amount, text input, countdown, help) and three embeddable
 * pieces: a fading banner, a sprite picker and a quantity field. A dialog is prepared with
 * Initialize, which keeps its data object and fills the widgets, and then displayed with Show,
 * which announces the window to PopupManager before the base class shows it. Button presses end in
 * methods such as Ok, Continue or Cancel, which hide the dialog and run the callbacks held in the
 * data. The amount dialog and the quantity field each keep one number as the source of truth and
 * copy it back into their text field and slider after a change.
 */
#include "ui/dialogs/common_dialogs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/engine.h"
#include "shared/text/dotnet_format.h"
#include "shared/packets/info_types.h"
#include "shared/util/logger.h"
#include "shared/text/text_utils.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/ui_hooks.h"

namespace varnhold {

// The function-local static runs the registrations on the first call and skips them afterwards, so
// every builder may call this without registering a class twice.
void RegisterCommonPopupClasses() {
  static const bool once = [] {
    PopupClasses::Register<AmountDialogView>();
    PopupClasses::Register<InputFieldPopupSmallView>();
    PopupClasses::Register<InputFieldPopupBigView>();
    PopupClasses::Register<TimerPopup>();
    PopupClasses::Register<GameHelpPopup>();
    PopupClasses::Register<NewPlayerHelpPopup>();
    return true;
  }();
  (void)once;
}

// Trims blanks and one leading plus sign by hand because std::from_chars accepts neither. The
// whole remaining text must be digits with an optional minus, so " +12 " gives 12, while "12a",
// "+" and "" give no value. A number outside min..max, or too large for 64 bits, gives no value
// either rather than being clamped.
std::optional<std::int64_t> ParseInteger(const std::string& text, std::int64_t min, std::int64_t max) {
  std::size_t b = text.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return std::nullopt;
  std::size_t e = text.find_last_not_of(" \t\r\n") + 1;
  std::string_view s(text.data() + b, e - b);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  // Rejects a lone "+" and a doubled one such as "++5".
  if (s.empty() || s.front() == '+') return std::nullopt;
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars stops at the first character it cannot use and still reports success, so the end
  // pointer has to be compared as well.
  if (ec != std::errc() || end != s.data() + s.size() || v < min || v > max) return std::nullopt;
  return v;
}

// Converting an out-of-range float to an integer is undefined in C++, so the limits are handled
// before the cast. The cast drops the fraction: 2.9 becomes 2 and -2.9 becomes -2.
std::int32_t TruncateToInt32(float value) {
  // NaN compares false with everything and would slip past both limit checks into the cast.
  if (std::isnan(value)) return 0;
  // 2147483647 has no exact float and rounds up to 2147483648, so >= is needed to catch that
  // value, which no longer fits in 32 bits.
  if (value >= 2147483647.f) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

namespace {
// May be null when no manager exists, so callers test the result and still show their window
// without one.
PopupManager* Manager() { return PopupManager::Instance(); }

// This helper and SetText ignore an unset reference, which lets a layout leave out widgets.
void SetActive(const engine::Ref<engine::Button>& b, bool active) {
  if (b) b->object().SetActive(active);
}
void SetText(const engine::Ref<engine::Label>& l, const std::string& text) {
  if (l) l->SetText(text);
}
}  // namespace

// ---- AmountDialogView --------------------------------------------------------------------------

PopupWindow* AmountDialogView::Initialize(std::shared_ptr<IPopupData> data) {
  auto d = DataAs<AmountDialogViewPopupData>(data);
  // Data of another type leaves the dialog as it was, including the data from an earlier call.
  if (!d) return this;
  _data = d;
  // Stays false until the widgets are filled. The text and slider handlers return early meanwhile,
  // so changes reported during setup cannot overwrite _currentValue.
  _initialized = false;
  std::optional<AmountPopupAttribute> attr = Attributes::GetAmountPopupInformation(d->PopupType);
  if (!attr) {
    Logger::Instance().LogError(DotNetFormat("Popup attributes not set for type: {0}", d->PopupType), true, false);
    // _data is already set here, so the caller's OnCancelPressed runs and it learns that the
    // dialog will not ask for an amount.
    Cancel();
    return this;
  }
  SetText(_title, attr->Title);
  SetText(_actionText, attr->Description);
  SetActive(_okButton, true);
  if (_okButton) {
    if (auto* caption = _okButton->object().GetComponentInChildren<engine::Label>(true)) {
      caption->SetText(attr->ConfirmButtonText);
    }
  }
  // A popup type without text for the take-all button gets no such button.
  SetActive(_allButton, !attr->ConfirmMax.empty());
  SetText(_allText, attr->ConfirmMax);
  SetText(_maxAmountText, UiHooks::FormatItemCount(d->MaxAmount));
  _currentValue = 1;
  if (_slider) {
    _slider->SetWholeNumbers(true);
    _slider->SetMinValue(1);
    _slider->SetMaxValue(static_cast<float>(d->MaxAmount));
    _slider->SetValue(1);
  }
  SetText(_itemName, d->ItemName);
  Synchronise();
  _initialized = true;
  return this;
}

// The manager is told first, so the previous popup is replaced and the fill screen is up before
// this window appears.
PopupWindow* AmountDialogView::Show() {
  UiHooks::PlaySound(OpenPopupAudioEvent);
  if (auto* m = Manager()) m->ReplacePopup(this).ShowFillScreen().HideLoading();
  return PopupWindow::Show();
}

// Pushes _currentValue into the text field and the slider. Each is written only if it differs,
// which ends the loop in which a slider change calls OnSliderModified, which calls this again. The
// 0.01 margin compares floats without demanding exact equality.
void AmountDialogView::Synchronise() {
  std::string text = std::to_string(_currentValue);
  if (_selectedAmount && _selectedAmount->text() != text) _selectedAmount->SetText(text);
  if (_slider && std::fabs(_slider->value() - static_cast<float>(_currentValue)) > 0.01f) {
    _slider->SetValue(static_cast<float>(_currentValue));
  }
}

// Stops at the maximum. Without data MaxAmount() is 0, so the value does not move.
void AmountDialogView::OnIncreaseAmount() {
  if (_currentValue < MaxAmount()) ++_currentValue;
  Synchronise();
}

void AmountDialogView::OnDecreaseAmount() {
  if (_currentValue > 1) --_currentValue;
  Synchronise();
}

// Takes typed text. Unreadable text puts the last good number back, while a readable one is pulled
// into range: with a maximum of 50, "80" becomes 50 and "-3" becomes 1.
void AmountDialogView::OnAmountModified(const std::string& text) {
  if (!_initialized) return;
  // The full 64-bit range is allowed here so that a number past the maximum is clamped below
  // instead of being rejected as unreadable.
  auto v = ParseInteger(text, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
  if (!v) {
    if (_selectedAmount) _selectedAmount->SetText(std::to_string(_currentValue));
    return;
  }
  // std::clamp requires its lower bound not to exceed the upper one, so a maximum of 0 is raised
  // to 1 for this call.
  _currentValue = std::clamp<std::int64_t>(*v, 1, std::max<std::int64_t>(1, MaxAmount()));
  Synchronise();
}

void AmountDialogView::OnSliderModified(float value) {
  if (!_initialized) return;
  _currentValue = TruncateToInt32(value);
  Synchronise();
}

void AmountDialogView::Ok() {
  // The local copy keeps the data and its callback alive if the callback initialises this dialog
  // again and replaces _data.
  auto data = _data;
  std::int64_t value = _currentValue;
  if (data && data->OnOkPressed) data->OnOkPressed(value);
  object().SetActive(false);
}

// Confirms with the maximum from the data, whatever number is currently selected.
void AmountDialogView::Max() {
  auto data = _data;
  if (data && data->OnOkPressed) data->OnOkPressed(data->MaxAmount);
  object().SetActive(false);
}

// Reached from the cancel button, from an accepted close request and from Initialize when the
// popup type has no texts.
void AmountDialogView::Cancel() {
  auto data = _data;
  if (data && data->OnCancelPressed) data->OnCancelPressed();
  object().SetActive(false);
}

// The base class decides whether the window may close, and if so the close counts as a cancel. The
// result is false in both cases.
bool AmountDialogView::CheckAndClose(bool forceClose) {
  if (PopupWindow::CheckAndClose(forceClose)) Cancel();
  return false;
}

// ---- Text-input dialogs ------------------------------------------------------------------------

PopupWindow* InputFieldPopupView::Initialize(std::shared_ptr<IPopupData> data) {
  auto d = DataAs<InputFieldPopupData>(data);
  if (!d) return this;
  _data = d;
  if (_content) {
    _content->object().SetActive(!d->Message.empty());
    _content->SetText(d->Message);
  }
  SetText(_title, d->Title);
  if (_inputField) {
    _inputField->SetCharacterLimit(d->CharacterLimit);
    _inputField->SetText(d->InputFieldText);
  }
  if (_acceptButtonText) {
    // The accept button shows either its caption or the cost, never both: a CostItem hides the
    // caption and turns on the icon and count.
    _acceptButtonText->object().SetActive(!d->CostItem);
    // An empty ConfirmButtonText leaves the caption that is already there.
    if (!d->CostItem && !d->ConfirmButtonText.empty()) _acceptButtonText->SetText(d->ConfirmButtonText);
  }
  if (_imageTextItemView) {
    _imageTextItemView->object().SetActive(static_cast<bool>(d->CostItem));
    if (d->CostItem) {
      std::shared_ptr<engine::Sprite> icon;
      // The icon lookup is a hook that may not be installed. The item is then set with a null icon
      // and its count.
      if (auto& lookup = UiHooks::ItemIcon()) icon = lookup(*d->CostItem);
      _imageTextItemView->Set(icon, UiHooks::FormatItemCount(d->CostItem->ItemCount));
    }
  }
  return this;
}

PopupWindow* InputFieldPopupView::Show() {
  if (auto* m = Manager()) m->ReplacePopup(this).ShowFillScreen();
  return PopupWindow::Show();
}

// Runs the validator before anything else. If it refuses, the dialog stays open with the typed
// text and no callback runs.
void InputFieldPopupView::Continue() {
  auto data = _data;
  std::string text = _inputField ? _inputField->text() : std::string();
  if (data && data->IsValid && !data->IsValid(text)) return;
  // Hidden before the callback runs, so a callback that opens this same dialog again does not have
  // it closed right afterwards. Cancel keeps the same order.
  object().SetActive(false);
  if (data && data->OnAcceptPressed) data->OnAcceptPressed(text);
}

void InputFieldPopupView::Cancel() {
  auto data = _data;
  object().SetActive(false);
  if (data && data->OnCancelPressed) data->OnCancelPressed();
}

// A close the base class allows is treated as Cancel, so OnCancelPressed runs. The result is true
// whether or not the window closed.
bool InputFieldPopupView::CheckAndClose(bool forceClose) {
  if (PopupWindow::CheckAndClose(forceClose)) Cancel();
  return true;
}

bool TypedConfirmation::Validate(const std::string& text) {
  if (EqualsOrdinalIgnoreCase(text, "confirm")) return true;
  if (auto* m = PopupManager::Instance()) m->ShowInfoPopup(InfoText(InfoTypes::IncorrectInput));
  return false;
}

// Builds the data for a confirmation that runs onConfirmed only once Validate has accepted the
// text.
std::shared_ptr<InputFieldPopupSmallViewPopupData> TypedConfirmation::Data(std::string title, std::string message,
                                                                           std::string confirmButtonText,
                                                                           std::function<void()> onConfirmed) {
  auto d = std::make_shared<InputFieldPopupSmallViewPopupData>();
  d->Title = std::move(title);
  d->Message = std::move(message);
  d->ConfirmButtonText = std::move(confirmButtonText);
  d->CharacterLimit = kCharacterLimit;
  d->IsValid = &TypedConfirmation::Validate;
  // The text is ignored because Continue has already passed it through Validate.
  d->OnAcceptPressed = [onConfirmed = std::move(onConfirmed)](const std::string&) {
    if (onConfirmed) onConfirmed();
  };
  return d;
}

// ---- TimerPopup --------------------------------------------------------------------------------

PopupWindow* TimerPopup::Initialize(std::shared_ptr<IPopupData> data) {
  auto d = DataAs<TimerPopupData>(data);
  if (!d) return this;
  _data = d;
  SetText(_title, d->Title);
  SetText(_text, d->Text);
  // The popup object is reused, so a countdown left from an earlier showing is stopped. Otherwise
  // two routines would write the same label and both would complete.
  if (_timerRoutine.IsRunning()) StopRoutine(_timerRoutine);
  return this;
}

PopupWindow* TimerPopup::Show() {
  if (auto* m = Manager()) m->ReplacePopup(this).HideLoading();
  // The base Show comes first because the countdown is started only when the object is active in
  // the hierarchy.
  PopupWindow::Show();
  if (_data && object().activeInHierarchy()) _timerRoutine = StartRoutine(CountDown());
  return this;
}

// Counts from From to To in either direction, one step per frame. The remaining share of the total
// is mapped onto the range: from 10 to 0, after 2.5 seconds 7.5 of 10 remain and the value is 7.5;
// from 0 to 10 the same moment gives 10 + 0.75 * (0 - 10) = 2.5.
engine::Routine TimerPopup::CountDown() {
  // The routine holds its own reference, so it keeps working on the data it started with.
  auto data = _data;
  const float total = std::fabs(data->From - data->To);
  float remaining = total;
  while (true) {
    // Tested before the division below. With From equal to To the total is 0, and the popup
    // completes at once instead of dividing by zero.
    if (remaining <= 0) {
      if (data->OnTimerComplete) data->OnTimerComplete();
      object().SetActive(false);
      co_return;
    }
    remaining -= engine().time().deltaTime;
    // The last step usually overshoots below zero. The clamp makes that frame show exactly To, and
    // completion follows on the next pass.
    float shown = data->To + std::clamp(remaining / total, 0.f, 1.f) * (data->From - data->To);
    SetText(_timer, DotNetFormat("{0:0} seconds", shown));
    co_yield engine::NextFrame{};
  }
}

// Stops the countdown before the callback, so OnTimerComplete cannot follow a cancel.
void TimerPopup::Cancel() {
  auto data = _data;
  object().SetActive(false);
  if (_timerRoutine.IsRunning()) StopRoutine(_timerRoutine);
  if (data && data->OnCancelPressed) data->OnCancelPressed();
}

// Closing counts as cancelling, so any path that reaches Close also runs OnCancelPressed.
void TimerPopup::Close() {
  PopupWindow::Close();
  Cancel();
}

bool TimerPopup::CheckAndClose(bool forceClose) {
  // Close already cancels: cancelling again would run the cancel callback twice.
  PopupWindow::CheckAndClose(forceClose);
  return true;
}

// ---- Help popups -------------------------------------------------------------------------------

PopupWindow* GameHelpPopup::Initialize(std::shared_ptr<IPopupData> data) {
  auto d = DataAs<GameHelpPopupData>(data);
  if (!d) return this;
  _data = d;
  // The number of slots is fixed by the layout. With 6 slots and 4 items, slots 4 and 5 are
  // hidden; items beyond the last slot are not shown.
  for (std::size_t i = 0; i < Slots.size(); ++i) {
    if (!Slots[i]) continue;
    if (i < d->ImageTitleTextItems.size()) {
      Slots[i]->object().SetActive(true);
      // Points into the vector owned by the data, which _data keeps alive until the next
      // Initialize.
      Slots[i]->Set(&d->ImageTitleTextItems[i]);
    } else {
      Slots[i]->object().SetActive(false);
    }
  }
  return this;
}

PopupWindow* GameHelpPopup::Show() {
  if (auto* m = Manager()) m->ReplacePopup(this).HideLoading();
  return PopupWindow::Show();
}

void GameHelpPopup::OnPressed() { object().SetActive(false); }

// Needs no data. The page view gets the page count, the starting page 0 and a callback that
// switches pages.
PopupWindow* NewPlayerHelpPopup::Initialize(std::shared_ptr<IPopupData>) {
  if (_pageView) {
    // The Ref is tested inside the callback, so a page change after this popup is gone does
    // nothing.
    engine::Ref<NewPlayerHelpPopup> self(this);
    _pageView->Set(static_cast<int>(_pages.size()), 0, [self](int page, bool) {
      if (self) self->ShowPage(page);
    });
  }
  // Shows the first page even when the layout has no page view.
  ShowPage(0);
  return this;
}

PopupWindow* NewPlayerHelpPopup::Show() {
  if (auto* m = Manager()) m->ReplacePopup(this).ShowFillScreen().HideLoading();
  return PopupWindow::Show();
}

// An index out of range leaves the current page visible. With no pages at all, page 0 is already
// out of range, so Initialize can call this freely.
void NewPlayerHelpPopup::ShowPage(int page) {
  if (page < 0 || page >= static_cast<int>(_pages.size())) return;
  for (auto& p : _pages) {
    if (p) p->SetActive(false);
  }
  if (auto& p = _pages[static_cast<std::size_t>(page)]) p->SetActive(true);
}

// ---- HelperTextPopup ---------------------------------------------------------------------------

void HelperTextPopup::SetAlphas(float a) {
  // The casts give the list one element type, since the images and the label have different
  // classes.
  for (auto* g : {static_cast<engine::Graphic*>(_background.get()), static_cast<engine::Graphic*>(_topBar.get()),
                  static_cast<engine::Graphic*>(_bottomBar.get()), static_cast<engine::Graphic*>(_text.get())}) {
    if (g) g->color.a = a;
  }
}

void HelperTextPopup::SetOutline(bool enabled) {
  if (!_text) return;
  if (auto* outline = _text->object().GetComponent<engine::Outline>()) outline->SetEnabled(enabled);
}

// Builds one sequence in which the three images and the text fade side by side over the same time.
engine::Sequence HelperTextPopup::Fade(float to) {
  engine::Tweens& tweens = engine().tweens();
  engine::Sequence s = tweens.NewSequence();
  for (auto* g : {static_cast<engine::Graphic*>(_background.get()), static_cast<engine::Graphic*>(_topBar.get()),
                  static_cast<engine::Graphic*>(_bottomBar.get())}) {
    if (g) s.Join(tweens.Fade(*g, to, kFadeSeconds).SetEase(engine::Ease::OutCubic));
  }
  if (_text) {
    engine::Tween t = tweens.Fade(*_text, to, kFadeSeconds).SetEase(engine::Ease::OutCubic);
    // The outline is off during a fade and comes back only when a fade-in has finished. A fade-out
    // leaves it off.
    if (to > 0) {
      engine::Ref<HelperTextPopup> self(this);
      t.OnComplete([self] {
        if (self) self->SetOutline(true);
      });
    }
    s.Join(t);
  }
  s.SetLink(this);
  return s;
}

void HelperTextPopup::FadeIn() {
  // A running fade is stopped first, or it and the new one would both write the same alpha values.
  _fade.Kill();
  SetAlphas(0);
  SetOutline(false);
  _fade = Fade(1);
}

// Starts from full opacity, so a banner caught halfway through fading in jumps to opaque before it
// fades. Listeners hear FadeOutCompleted when the sequence ends.
void HelperTextPopup::FadeOut() {
  _fade.Kill();
  SetAlphas(1);
  SetOutline(false);
  _fade = Fade(0);
  engine::Ref<HelperTextPopup> self(this);
  _fade.OnComplete([self] {
    if (self) self->FadeOutCompleted.Invoke();
  });
}

void HelperTextPopup::SetText(const std::string& text) {
  if (_text) _text->SetText(text);
}

// ---- Sprite selection --------------------------------------------------------------------------

void SelectionItem::OnItemSelected() {
  Selected = !Selected;
  if (Selected && ActiveOverlay) ActiveOverlay->SetActive(true);
  // Besides the caller's action, this reaches SelectionView::OnItemSelected, which clears the
  // overlays of the other items.
  OnSelected.Invoke(_itemIndex);
}

void SelectionItem::SetItem(std::shared_ptr<engine::Sprite> item, int itemIndex) {
  _itemIndex = itemIndex;
  if (Item) Item->sprite = std::move(item);
}

// Gives each item the image at the same position. An item whose image is missing or null is
// hidden, but the others keep their positions: with images at 0 and 2 and a null at 1, the third
// item still reports 2.
void SelectionView::SetupItems(const std::vector<std::shared_ptr<engine::Sprite>>& images,
                               std::function<void(int)> action, int selectedIndex) {
  for (std::size_t i = 0; i < Items.size(); ++i) {
    SelectionItem* item = Items[i].get();
    if (!item) continue;
    std::shared_ptr<engine::Sprite> sprite = i < images.size() ? images[i] : nullptr;
    if (!sprite) {
      item->object().SetActive(false);
      continue;
    }
    int index = static_cast<int>(i);
    // A selectedIndex that matches no item, such as -1, starts with no overlay lit.
    if (item->ActiveOverlay) item->ActiveOverlay->SetActive(index == selectedIndex);
    item->object().SetActive(true);
    item->SetItem(sprite, index);
    // Setup can run again on the same items. Without this, one press would call the actions of
    // earlier setups too.
    item->OnSelected.RemoveAllListeners();
    if (action) item->OnSelected += [action](int n) { action(n); };
    item->OnSelected += engine::Delegate<void(int)>(this, &SelectionView::OnItemSelected);
  }
}

void SelectionView::OnItemSelected(int index) {
  for (auto& item : Items) {
    if (item && item->ActiveOverlay) item->ActiveOverlay->SetActive(item->itemIndex() == index);
  }
}

// OnClose is raised only when the base class agrees to close. The result is true either way.
bool SelectionView::CheckAndClose(bool forceClose) {
  if (ContextWindow::CheckAndClose(forceClose)) OnClose.Invoke();
  return true;
}

// ---- QuantityInputView -------------------------------------------------------------------------

void QuantityInputView::Initialize(std::int32_t initialAmount, std::int32_t maxAmount,
                                   std::function<void(int)> onModifiedEvent) {
  // Drops every listener of OnModified, not just the one added here, so others must subscribe
  // after Initialize.
  OnModified.RemoveAllListeners();
  if (onModifiedEvent) OnModified += [f = std::move(onModifiedEvent)](int q) { f(q); };
  _maxAmount = maxAmount;
  Quantity = initialAmount;
  // With nothing to choose from, the slider, the text field and both buttons are disabled
  // together.
  bool usable = maxAmount > 0;
  for (engine::Selectable* s : {static_cast<engine::Selectable*>(QuantitySlider.get()),
                                static_cast<engine::Selectable*>(QuantityInput.get()),
                                static_cast<engine::Selectable*>(IncreaseAmount.get()),
                                static_cast<engine::Selectable*>(DecreateAmount.get())}) {
    if (s) s->interactable = usable;
  }
  if (QuantitySlider) {
    QuantitySlider->SetWholeNumbers(true, false);
    // With a maximum of 0 the slider runs from 0 to 0, because a minimum of 1 would lie above the
    // maximum.
    QuantitySlider->SetMinValue(maxAmount > 0 ? 1.f : static_cast<float>(maxAmount), false);
    QuantitySlider->SetMaxValue(static_cast<float>(maxAmount), false);
    // The starting amount is stored as given, and setting it does not raise OnModified. Only Apply
    // enforces the range.
    QuantitySlider->SetValueWithoutNotify(static_cast<float>(Quantity));
  }
  Show();
}

void QuantityInputView::Show() {
  std::string text = std::to_string(Quantity);
  if (QuantityInput && QuantityInput->text() != text) QuantityInput->SetTextWithoutNotify(text);
  // Without notifying: the slider's own change handler would raise OnModified a second time.
  if (QuantitySlider && std::fabs(QuantitySlider->value() - static_cast<float>(Quantity)) > 0.01f) {
    QuantitySlider->SetValueWithoutNotify(static_cast<float>(Quantity));
  }
}

// The common path of the buttons, the slider and the text field. With a maximum of 20, 25 becomes
// 20 and 0 becomes 1. The upper limit is checked last so that it wins: with a maximum of 0 the
// result is 0, not 1.
void QuantityInputView::Apply(std::int64_t value) {
  if (value < 1) value = 1;
  if (value > _maxAmount) value = _maxAmount;
  Quantity = static_cast<std::int32_t>(value);
  Show();
  // Raised after the widgets agree with Quantity, and also when the value did not change, such as
  // pressing plus at the maximum.
  OnModified.Invoke(Quantity);
}

// Widened to 64 bits before adding, so a step up from the largest 32-bit value cannot overflow
// before Apply clamps it.
void QuantityInputView::IncreaseQuantity() { Apply(static_cast<std::int64_t>(Quantity) + 1); }
void QuantityInputView::DecreaseQuantity() { Apply(static_cast<std::int64_t>(Quantity) - 1); }
void QuantityInputView::OnQuantitySliderModified(float value) { Apply(TruncateToInt32(value)); }

void QuantityInputView::OnQuantityModified(const std::string& text) {
  // Only text that does not parse falls back to 1; a typed 1 applies like any other value.
  Apply(ParseInteger(text, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max())
            .value_or(1));
}

}  // namespace varnhold
