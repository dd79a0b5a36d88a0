/*
 * Declares the shared dialogs, the data objects that configure them and a few embeddable widgets.
 * Each data object carries texts, limits and callbacks; the dialog's Initialize keeps it by shared
 * pointer, and the button methods later call back through it. The public widget references must be
 * filled by whoever builds the layout, and the implementation tests them before use. The dialogs
 * derive from PopupWindow and override Initialize, Show and, where closing has to cancel,
 * CheckAndClose. The banner, the selection items and the quantity field are plain components that
 * report through events instead.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/routine.h"
#include "engine/ui/widgets.h"
#include "shared/text/attributes.h"
#include "shared/inventory/inventory_slot.h"
#include "ui/framework/context_window.h"
#include "ui/framework/popup_dialog_view.h"
#include "ui/framework/image_text_item_view.h"
#include "ui/framework/image_title_text_item_view.h"
#include "ui/framework/page_view.h"

namespace varnhold {

// Makes the popup classes of this module known by name to the popup registry (the layouts that build
// them call it; the OK/Cancel dialog is known to the registry itself).
void RegisterCommonPopupClasses();

// ---- Amount dialog -----------------------------------------------------------------------------

class AmountDialogViewPopupData : public IPopupData {
 public:
  // Selects the title, description and button texts through Attributes. A type without such texts
  // cancels the dialog during Initialize.
  AmountPopupType PopupType{};
  std::string ItemName;
  // Upper end of the slider and of typed amounts, and the amount passed on by Max.
  std::int64_t MaxAmount = 0;
  // Receives the selected amount from Ok, or MaxAmount from Max. May be empty.
  std::function<void(std::int64_t)> OnOkPressed;
  std::function<void()> OnCancelPressed;
};

class AmountDialogView : public PopupWindow {
 public:
  engine::Ref<engine::Label> _title, _actionText;
  engine::Ref<engine::Button> _okButton, _allButton;
  engine::Ref<engine::Label> _allText, _itemName, _maxAmountText;
  engine::Ref<engine::Slider> _slider;
  engine::Ref<engine::InputField> _selectedAmount;
  std::string OpenPopupAudioEvent = "ui_generic_open";

  PopupWindow* Initialize(std::shared_ptr<IPopupData> data) override;
  PopupWindow* Show() override;
  bool CheckAndClose(bool forceClose = false) override;
  void Ok();
  void Max();
  void Cancel();
  void OnIncreaseAmount();
  void OnDecreaseAmount();
  void OnAmountModified(const std::string& text);
  void OnSliderModified(float value);
  std::int64_t currentValue() const { return _currentValue; }

 private:
  void Synchronise();
  // Zero until Initialize has accepted a data object.
  std::int64_t MaxAmount() const { return _data ? _data->MaxAmount : 0; }
  // The selected amount, from which Synchronise refreshes the text field and the slider.
  std::int64_t _currentValue = 1;
  // While false, changes coming from the text field and the slider are ignored.
  bool _initialized = false;
  std::shared_ptr<AmountDialogViewPopupData> _data;
};

// ---- Text-input dialogs ------------------------------------------------------------------------

class InputFieldPopupData : public IPopupData {
 public:
  std::string Title;
  std::string Message;
  std::string ConfirmButtonText;
  std::string InputFieldText;
  std::int32_t CharacterLimit = 0;
  // Called with the typed text before the dialog closes. Returning false keeps it open, and an
  // empty function accepts any text.
  std::function<bool(const std::string&)> IsValid;
  std::function<void(const std::string&)> OnAcceptPressed;
  // Closed without accepting (the cancel button or a tap outside).
  std::function<void()> OnCancelPressed;
  // When set, its icon and count replace the caption of the accept button. Null keeps the caption.
  std::shared_ptr<InventorySlot> CostItem;
};
// This type and the next add no fields, so the shared Initialize reads either one as
// InputFieldPopupData.
class InputFieldPopupSmallViewPopupData : public InputFieldPopupData {};
class InputFieldPopupBigViewPopupData : public InputFieldPopupData {};

// The behaviour both layouts share.
class InputFieldPopupView : public PopupWindow {
 public:
  engine::Ref<engine::Label> _title, _content;
  engine::Ref<engine::InputField> _inputField;
  engine::Ref<ImageTextItemView> _imageTextItemView;
  // Hidden while a cost is shown in its place.
  engine::Ref<engine::Label> _acceptButtonText;

  PopupWindow* Initialize(std::shared_ptr<IPopupData> data) override;
  PopupWindow* Show() override;
  bool CheckAndClose(bool forceClose = false) override;
  void Continue();
  void Cancel();

 private:
  std::shared_ptr<InputFieldPopupData> _data;
};
// The two classes behave alike. They are separate so that each can be registered under its own
// name with its own layout.
class InputFieldPopupSmallView : public InputFieldPopupView {};
class InputFieldPopupBigView : public InputFieldPopupView {};

// Destructive actions ask the player to type CONFIRM.
struct TypedConfirmation {
  // The length of "confirm", so the field has room for the word and nothing more.
  static constexpr std::int32_t kCharacterLimit = 7;
  // Accepts "confirm" in any case; anything else queues "Incorrect input" and keeps the dialog open.
  static bool Validate(const std::string& text);
  static std::shared_ptr<InputFieldPopupSmallViewPopupData> Data(std::string title, std::string message,
                                                                 std::string confirmButtonText,
                                                                 std::function<void()> onConfirmed);
};

// ---- Timer dialog ------------------------------------------------------------------------------

class TimerPopupData : public IPopupData {
 public:
  std::string Title;
  std::string Text;
  // From and To are in seconds. Their distance is the running time, and From may be the smaller
  // one, which counts up: 0 to 10 takes as long as 10 to 0.
  float From = 0;
  float To = 0;
  // Runs when the time is up, just before the popup hides. A cancelled countdown does not call it.
  std::function<void()> OnTimerComplete;
  // Runs for the cancel button and for Close alike.
  std::function<void()> OnCancelPressed;
};

class TimerPopup : public PopupWindow {
 public:
  engine::Ref<engine::Label> _title, _text, _timer;

  PopupWindow* Initialize(std::shared_ptr<IPopupData> data) override;
  PopupWindow* Show() override;
  bool CheckAndClose(bool forceClose = false) override;
  void Close() override;
  void Cancel();

 private:
  // Expects _data to be set, which Show checks before starting it.
  engine::Routine CountDown();
  // Kept so that Initialize and Cancel can stop a countdown that is still running.
  engine::RoutineHandle _timerRoutine;
  std::shared_ptr<TimerPopupData> _data;
};

// ---- Help popups -------------------------------------------------------------------------------

class GameHelpPopupData : public IPopupData {
 public:
  std::vector<ImageTitleTextItem> ImageTitleTextItems;
};

class GameHelpPopup : public PopupWindow {
 public:
  // Filled by the layout. Their number limits how many items of the data can be seen.
  std::vector<engine::Ref<ImageTitleTextItemView>> Slots;
  PopupWindow* Initialize(std::shared_ptr<IPopupData> data) override;
  PopupWindow* Show() override;
  void OnPressed();

 private:
  std::shared_ptr<GameHelpPopupData> _data;
};

class NewPlayerHelpPopup : public PopupWindow {
 public:
  // All pages share one popup, and ShowPage keeps one of them active.
  std::vector<engine::Ref<engine::SceneObject>> _pages;
  engine::Ref<PageView> _pageView;
  PopupWindow* Initialize(std::shared_ptr<IPopupData> data) override;
  PopupWindow* Show() override;
  void ShowPage(int page);
};

// ---- Helper text banner ------------------------------------------------------------------------

class HelperTextPopup : public engine::Component {
 public:
  // Length of one fade, in either direction.
  static constexpr float kFadeSeconds = 0.5f;
  engine::Ref<engine::Image> _background, _topBar, _bottomBar;
  engine::Ref<engine::Label> _text;
  // The banner's fade-out is complete (the new-player helper listens).
  engine::Event<> FadeOutCompleted;

  void FadeIn();
  void FadeOut();
  void SetText(const std::string& text);
  // Stops a running fade so that it does not go on animating a banner that is being destroyed.
  void OnDestroy() override { _fade.Kill(); }

 private:
  void SetAlphas(float a);
  void SetOutline(bool enabled);
  engine::Sequence Fade(float to);
  // The latest fade, kept so that the next one can stop it first.
  engine::Sequence _fade;
};

// ---- Sprite selection --------------------------------------------------------------------------

class SelectionItem : public engine::Component {
 public:
  engine::Ref<engine::Image> Item;
  engine::Ref<engine::SceneObject> ActiveOverlay;
  // Carries the item's index, not its sprite.
  engine::Event<int> OnSelected;
  bool Selected = false;

  void OnItemSelected();
  void SetItem(std::shared_ptr<engine::Sprite> item, int itemIndex);
  int itemIndex() const { return _itemIndex; }

 private:
  // Position within the owning SelectionView, assigned by SetItem and reported by OnSelected.
  int _itemIndex = 0;
};

class SelectionView : public ContextWindow {
 public:
  engine::Event<> OnClose;
  std::vector<engine::Ref<SelectionItem>> Items;

  // A null sprite is an image that resolves to nothing.
  void SetupItems(const std::vector<std::shared_ptr<engine::Sprite>>& images, std::function<void(int)> action,
                  int selectedIndex);
  bool CheckAndClose(bool forceClose = false) override;

 private:
  // Lights the overlay of the item with this index and clears the rest, so one choice is marked at
  // a time.
  void OnItemSelected(int index);
};

// ---- Quantity input ----------------------------------------------------------------------------

class QuantityInputView : public engine::Component {
 public:
  engine::Ref<engine::Slider> QuantitySlider;
  engine::Ref<engine::InputField> QuantityInput;
  engine::Ref<engine::Button> IncreaseAmount, DecreateAmount;
  // Raised with the new quantity after a button, slider or text change, but not by Initialize
  // itself.
  engine::Event<int> OnModified;
  // After a change it lies between 1 and the maximum, or is 0 when the maximum is 0.
  std::int32_t Quantity = 0;

  void Initialize(std::int32_t initialAmount, std::int32_t maxAmount, std::function<void(int)> onModifiedEvent);
  void OnQuantityModified(const std::string& text);
  void OnQuantitySliderModified(float value);
  void IncreaseQuantity();
  void DecreaseQuantity();

 private:
  // Takes 64 bits so that callers can pass a value past the 32-bit limits and have it clamped.
  void Apply(std::int64_t value);
  void Show();
  std::int32_t _maxAmount = 0;
};

// Whole-number text as the dialogs read it: optional surrounding spaces and sign, digits only.
std::optional<std::int64_t> ParseInteger(const std::string& text, std::int64_t min, std::int64_t max);
// A slider value as a 32-bit whole number (truncated; out-of-range values saturate).
std::int32_t TruncateToInt32(float value);

}  // namespace varnhold
