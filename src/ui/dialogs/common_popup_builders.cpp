/*
 * Builds the shared popups and their parts in code: it creates the scene objects, stores the
 * widgets in the view's public references and connects the buttons to the view's methods. Popup
 * roots come from PopupRoot, which registers the popup classes and leaves the object inactive
 * until it is shown. RegisterTemplates publishes each popup builder under a "Popups/" key, and
 * TemplateEntries lists the same keys with their class names for the popup manager.
 * BuildPopupManagerScene creates the canvas, the overlays and the manager that these popups appear
 * under. Texts that depend on the data are left empty here and filled in by the views.
 */
#include "ui/dialogs/common_popup_builders.h"

#include "engine/anim/animator.h"
#include "engine/asset_system.h"
#include "engine/engine.h"
#include "ui/framework/popup_templates.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

namespace {
using engine::Delegate;
using engine::Vector2;
using B = UiBuilder;

// Connects a button to a method of a view. The delegate holds a plain pointer, which suits the
// uses here because the button sits on or below the view's own object.
template <class V>
void Bind(engine::Button& button, V* view, void (V::*method)()) {
  button.onClick += Delegate<void()>(view, method);
}
}  // namespace

// Creates the panel, switches it off and only then adds the view, so a new popup stays invisible
// until something shows it.
template <class T>
T& CommonPopupBuilders::PopupRoot(engine::SceneObject& parent, const std::string& name, Vector2 size) {
  // A built dialog is known by its class name, as the scene data and the buttons name popups.
  RegisterCommonPopupClasses();
  engine::SceneObject& root = B::Panel(parent, name, {0, 0}, size);
  root.SetActive(false);
  return root.AddComponent<T>();
}

// Builds everything PopupManager needs and returns pointers to the parts, which the scene owns.
PopupManagerScene CommonPopupBuilders::BuildPopupManagerScene(engine::Scene& scene) {
  PopupManagerScene s;
  s.canvas = &B::Canvas(scene, "PopupCanvas", 100);
  engine::SceneObject& root = s.canvas->object();
  s.fillScreen = &B::Stretched(root, "FillScreen");
  // Black at 60 percent opacity, so the screen behind a popup is dimmed but still visible.
  s.fillScreen->AddComponent<engine::Image>().color = engine::Color(0, 0, 0, 0.6f);
  auto& fillButton = s.fillScreen->AddComponent<engine::Button>();
  s.fillScreen->SetActive(false);
  // Popups get a parent of their own, apart from the fill screen and the info messages, which the
  // manager switches separately.
  s.popupParent = &B::Stretched(root, "Popups");

  engine::SceneObject& info = B::Panel(root, "InfoPopup", {0, 300}, {1000, 120});
  s.infoPopup = &info.AddComponent<InfoPopupView>();
  s.infoPopup->_message = &B::Label(info, "Message", {0, 0}, {980, 100}, "", engine::TextKind::Rich);
  auto& close = B::Button(info, "Close", {470, 40}, {40, 40}, "X");
  close.onClick += Delegate<void()>(s.infoPopup, &InfoPopupView::Disable);
  info.SetActive(false);

  engine::SceneObject& fade = B::Rect(root, "FadeInfoPopup", {0, -300}, {1000, 80});
  s.fadeInfoPopup = &fade.AddComponent<InfoPopupView>();
  s.fadeInfoPopup->_message = &B::Label(fade, "Message", {0, 0}, {980, 60}, "", engine::TextKind::Rich);
  auto& animator = fade.AddComponent<engine::Animator>();
  // The state has to carry the right name and length, because its completion is what hides the
  // message again.
  animator.SetStateLength("FadeInfoPopup", 2.f);
  // The handler holds a Ref and tests it, so a completion that arrives after the object is gone
  // does nothing.
  engine::Ref<engine::SceneObject> fadeRef(&fade);
  animator.StateCompleted += [fadeRef](std::string) {
    if (fadeRef) fadeRef->SetActive(false);
  };
  fade.SetActive(false);

  s.loadingScreen = &B::Panel(root, "FillLoadingScreen", {0, 0}, {1920, 1080});
  // The fixed size given above is only a start; the panel is then stretched to fit its parent.
  engine::RectOf(*s.loadingScreen).Stretch();
  s.loadingScreen->SetActive(false);

  // Created after the overlays because it is handed each of them below.
  engine::SceneObject& managerObject = scene.CreateObject("PopupManager");
  s.manager = &managerObject.AddComponent<PopupManager>();
  s.manager->SetPopupParent(&s.popupParent->transform());
  s.manager->SetInfoPopup(s.infoPopup);
  s.manager->SetFadeInfoPopup(s.fadeInfoPopup);
  s.manager->SetFillScreen(s.fillScreen);
  s.manager->SetFillLoadingScreen(s.loadingScreen);
  // Connected last, since the click target did not exist when the button was made. A press beside
  // the popup is thus handled by the manager.
  fillButton.onClick += Delegate<void()>(s.manager, &PopupManager::OnFillScreenClicked);
  return s;
}

// Both buttons are made without captions; their labels are stored in the view so that it can set
// the texts for each use.
PopupDialogView& CommonPopupBuilders::BuildPopupDialogView(engine::SceneObject& parent) {
  auto& v = PopupRoot<PopupDialogView>(parent, "PopupDialogView");
  engine::SceneObject& root = v.object();
  v._title = &B::Label(root, "Title", {0, 200}, {760, 60});
  v._message = &B::Label(root, "Message", {0, 50}, {760, 200}, "", engine::TextKind::Rich);
  auto& ok = B::Button(root, "Ok", {-150, -180}, {240, 80});
  auto& cancel = B::Button(root, "Cancel", {150, -180}, {240, 80});
  v._okButton = &ok;
  v._cancelButton = &cancel;
  // The caption is the label inside the button, so the view can change it without knowing the
  // button's structure.
  v._okButtonText = B::Caption(ok);
  v._cancelButtonText = B::Caption(cancel);
  Bind(ok, &v, &PopupDialogView::Ok);
  Bind(cancel, &v, &PopupDialogView::Cancel);
  return v;
}

// Wires one number to several inputs: the slider, the text field and the plus and minus buttons
// all end in the view, which keeps them in step.
AmountDialogView& CommonPopupBuilders::BuildAmountDialogView(engine::SceneObject& parent) {
  auto& v = PopupRoot<AmountDialogView>(parent, "AmountDialogView");
  engine::SceneObject& root = v.object();
  v._title = &B::Label(root, "Title", {0, 200}, {760, 60});
  v._actionText = &B::Label(root, "ActionText", {0, 130}, {760, 60}, "", engine::TextKind::Rich);
  v._itemName = &B::Label(root, "ItemName", {0, 80}, {760, 40});
  auto& slider = B::Slider(root, "Slider", {0, 0}, {600, 40});
  v._slider = &slider;
  v._maxAmountText = &B::Label(root, "MaxAmount", {340, 0}, {80, 40});
  auto& amount = B::InputField(root, "SelectedAmount", {0, -70}, {200, 60});
  v._selectedAmount = &amount;
  auto& minus = B::Button(root, "Decrease", {-160, -70}, {80, 60}, "-");
  auto& plus = B::Button(root, "Increase", {160, -70}, {80, 60}, "+");
  // Has no caption reference in the view. AmountDialogView::Initialize finds the label below this
  // button instead, so the button must keep one.
  auto& ok = B::Button(root, "Ok", {-250, -180}, {200, 80});
  auto& all = B::Button(root, "All", {0, -180}, {200, 80});
  auto& cancel = B::Button(root, "Cancel", {250, -180}, {200, 80}, "Cancel");
  v._okButton = &ok;
  v._allButton = &all;
  v._allText = B::Caption(all);
  Bind(ok, &v, &AmountDialogView::Ok);
  Bind(all, &v, &AmountDialogView::Max);
  Bind(cancel, &v, &AmountDialogView::Cancel);
  Bind(plus, &v, &AmountDialogView::OnIncreaseAmount);
  Bind(minus, &v, &AmountDialogView::OnDecreaseAmount);
  // These two handlers are lambdas rather than Bind calls because they pass on a value. The Ref
  // makes them do nothing once the view is gone.
  engine::Ref<AmountDialogView> ref(&v);
  // Listens for the end of editing, not for each keystroke, so a half-typed number is not
  // corrected while the player is still typing.
  amount.onEndEdit += [ref](std::string text) {
    if (ref) ref->OnAmountModified(text);
  };
  slider.onValueChanged += [ref](float value) {
    if (ref) ref->OnSliderModified(value);
  };
  return v;
}

// Shared by both text dialogs. Only the field differs: one line of height 70, or a multi-line box
// of height 200 placed 30 lower to make room.
void CommonPopupBuilders::BuildInputFieldPopup(InputFieldPopupView& v, bool multiLine) {
  engine::SceneObject& root = v.object();
  v._title = &B::Label(root, "Title", {0, 200}, {760, 60});
  v._content = &B::Label(root, "Content", {0, 120}, {760, 80}, "", engine::TextKind::Rich);
  auto& field = B::InputField(root, "InputField", {0, multiLine ? -10.f : 20.f}, {700, multiLine ? 200.f : 70.f});
  field.lineType = multiLine ? engine::InputField::LineType::MultiLine : engine::InputField::LineType::SingleLine;
  v._inputField = &field;
  auto& accept = B::Button(root, "Accept", {-150, -180}, {240, 80}, "Continue");
  v._acceptButtonText = B::Caption(accept);
  // Placed inside the accept button, where it takes the place of the caption when the action has a
  // cost.
  v._imageTextItemView = &BuildImageTextItemView(accept.object(), "Cost", {0, 0});
  // Hidden until Initialize finds a CostItem in the data.
  v._imageTextItemView->object().SetActive(false);
  auto& cancel = B::Button(root, "Cancel", {150, -180}, {240, 80}, "Cancel");
  Bind(accept, &v, &InputFieldPopupView::Continue);
  Bind(cancel, &v, &InputFieldPopupView::Cancel);
}

InputFieldPopupSmallView& CommonPopupBuilders::BuildInputFieldPopupSmallView(engine::SceneObject& parent) {
  // The object name repeats the class name, which is how popups are looked up, so the two must
  // change together.
  auto& v = PopupRoot<InputFieldPopupSmallView>(parent, "InputFieldPopupSmallView");
  BuildInputFieldPopup(v, false);
  return v;
}

InputFieldPopupBigView& CommonPopupBuilders::BuildInputFieldPopupBigView(engine::SceneObject& parent) {
  auto& v = PopupRoot<InputFieldPopupBigView>(parent, "InputFieldPopupBigView");
  BuildInputFieldPopup(v, true);
  return v;
}

// Offers just a cancel button, since the popup completes by itself when the time is up.
TimerPopup& CommonPopupBuilders::BuildTimerPopup(engine::SceneObject& parent) {
  auto& v = PopupRoot<TimerPopup>(parent, "TimerPopup");
  engine::SceneObject& root = v.object();
  v._title = &B::Label(root, "Title", {0, 200}, {760, 60});
  v._text = &B::Label(root, "Text", {0, 100}, {760, 100}, "", engine::TextKind::Rich);
  v._timer = &B::Label(root, "Timer", {0, 0}, {400, 60});
  auto& cancel = B::Button(root, "Cancel", {0, -180}, {240, 80}, "Cancel");
  Bind(cancel, &v, &TimerPopup::Cancel);
  return v;
}

// Creates a fixed number of slots. The view fills as many as it has items for and hides the
// others.
GameHelpPopup& CommonPopupBuilders::BuildGameHelpPopup(engine::SceneObject& parent, int slots) {
  auto& v = PopupRoot<GameHelpPopup>(parent, "GameHelpPopup", {900, 900});
  engine::SceneObject& root = v.object();
  for (int i = 0; i < slots; ++i) {
    // Slots are 130 apart from the top: slot 0 lies at 350 and slot 5 at -300, still above the
    // button at -400. More than six would run into it.
    v.Slots.emplace_back(&BuildImageTitleTextItemView(root, "Slot" + std::to_string(i), {0, 350.f - 130.f * i}));
  }
  auto& ok = B::Button(root, "Ok", {0, -400}, {240, 80}, "OK");
  Bind(ok, &v, &GameHelpPopup::OnPressed);
  return v;
}

// All pages lie on top of each other in the same place, and none is hidden here.
// NewPlayerHelpPopup::Initialize leaves just the first one active.
NewPlayerHelpPopup& CommonPopupBuilders::BuildNewPlayerHelpPopup(engine::SceneObject& parent, int pages) {
  auto& v = PopupRoot<NewPlayerHelpPopup>(parent, "NewPlayerHelpPopup");
  engine::SceneObject& root = v.object();
  for (int i = 0; i < pages; ++i) {
    engine::SceneObject& page = B::Rect(root, "Page" + std::to_string(i), {0, 50}, {760, 300});
    // Page indices start at 0 but the visible number starts at 1.
    B::Label(page, "Text", {0, 0}, {760, 300}, "Page " + std::to_string(i + 1));
    v._pages.emplace_back(&page);
  }
  // The popup's own Initialize later gives this view its page count and callback; until then it
  // has neither from here.
  v._pageView = &BuildPageView(root, {0, -180});
  return v;
}

PageView& CommonPopupBuilders::BuildPageView(engine::SceneObject& parent, Vector2 offset) {
  engine::SceneObject& o = B::Rect(parent, "PageView", offset, {500, 80});
  auto& v = o.AddComponent<PageView>();
  v.PageText = &B::Label(o, "PageText", {0, 0}, {200, 60});
  auto& prev = B::Button(o, "Previous", {-180, 0}, {100, 60}, "<");
  auto& next = B::Button(o, "Next", {180, 0}, {100, 60}, ">");
  Bind(prev, &v, &PageView::PageDown);
  Bind(next, &v, &PageView::PageUp);
  return v;
}

// The pieces fit together without gaps: the background is 120 high and ends at 60 above and below
// the centre, and the bars, 20 high at 70 and -70, cover 60 to 80. That gives the root's height of
// 160.
HelperTextPopup& CommonPopupBuilders::BuildHelperTextPopup(engine::SceneObject& parent) {
  engine::SceneObject& o = B::Rect(parent, "HelperTextPopup", {0, 400}, {1920, 160});
  auto& v = o.AddComponent<HelperTextPopup>();
  v._background = &B::Image(o, "Background", {0, 0}, {1920, 120});
  v._topBar = &B::Image(o, "TopBar", {0, 70}, {1920, 20});
  v._bottomBar = &B::Image(o, "BottomBar", {0, -70}, {1920, 20});
  v._text = &B::Label(o, "Text", {0, 0}, {1800, 100}, "", engine::TextKind::Rich);
  // Must be on the same object as the label, because HelperTextPopup::SetOutline looks for it
  // there.
  v._text->object().AddComponent<engine::Outline>();
  // The bars and the background span the full width, and as raycast targets they would catch
  // presses meant for what lies beneath.
  for (engine::Image* i : {v._background.get(), v._topBar.get(), v._bottomBar.get()}) i->raycastTarget = false;
  return v;
}

// Made with a plain panel instead of PopupRoot, as this view is embedded by its owner and not
// registered as a popup. It is therefore not switched off here.
SelectionView& CommonPopupBuilders::BuildSelectionView(engine::SceneObject& parent, int items) {
  engine::SceneObject& root = B::Panel(parent, "SelectionView", {0, 0}, {900, 300});
  auto& v = root.AddComponent<SelectionView>();
  for (int i = 0; i < items; ++i) {
    // Items are 140 apart and 120 wide: item 0 lies at -350 and item 5 at 350, so six fit within
    // the 900 wide panel.
    auto& button = B::Button(root, "Item" + std::to_string(i), {-350.f + 140.f * i, 0}, {120, 120});
    auto& item = button.object().AddComponent<SelectionItem>();
    // The sprite is shown by the button's own image, so no extra child is needed.
    item.Item = button.object().GetComponent<engine::Image>();
    engine::SceneObject& overlay = B::Image(button.object(), "Overlay", {0, 0}, {120, 120}).object();
    // The overlay covers the whole button and would otherwise take the press when it is visible.
    overlay.GetComponent<engine::Image>()->raycastTarget = false;
    // Starts hidden; SelectionView::SetupItems decides which item is marked.
    overlay.SetActive(false);
    item.ActiveOverlay = &overlay;
    Bind(button, &item, &SelectionItem::OnItemSelected);
    v.Items.emplace_back(&item);
  }
  return v;
}

// Only wires the widgets. Range, starting amount and listener come from
// QuantityInputView::Initialize, which the owner has to call.
QuantityInputView& CommonPopupBuilders::BuildQuantityInputView(engine::SceneObject& parent, Vector2 offset) {
  engine::SceneObject& o = B::Rect(parent, "QuantityInputView", offset, {700, 140});
  auto& v = o.AddComponent<QuantityInputView>();
  auto& slider = B::Slider(o, "QuantitySlider", {0, 40}, {600, 40});
  auto& input = B::InputField(o, "QuantityInput", {0, -30}, {200, 60});
  auto& minus = B::Button(o, "Decrease", {-160, -30}, {80, 60}, "-");
  auto& plus = B::Button(o, "Increase", {160, -30}, {80, 60}, "+");
  v.QuantitySlider = &slider;
  v.QuantityInput = &input;
  v.IncreaseAmount = &plus;
  v.DecreateAmount = &minus;
  Bind(plus, &v, &QuantityInputView::IncreaseQuantity);
  Bind(minus, &v, &QuantityInputView::DecreaseQuantity);
  // As in the amount dialog, the value handlers go through a Ref so that a late event cannot reach
  // a destroyed view.
  engine::Ref<QuantityInputView> ref(&v);
  // Applied when editing ends, so clearing the field to type a new number does not turn into 1 at
  // once.
  input.onEndEdit += [ref](std::string text) {
    if (ref) ref->OnQuantityModified(text);
  };
  slider.onValueChanged += [ref](float value) {
    if (ref) ref->OnQuantitySliderModified(value);
  };
  return v;
}

ImageTitleTextItemView& CommonPopupBuilders::BuildImageTitleTextItemView(engine::SceneObject& parent,
                                                                         const std::string& name, Vector2 offset) {
  engine::SceneObject& o = B::Rect(parent, name, offset, {860, 120});
  auto& v = o.AddComponent<ImageTitleTextItemView>();
  engine::SceneObject& frame = B::Rect(o, "ImageFrame", {-370, 0}, {100, 100});
  v.Image = &B::Image(frame, "Image", {0, 0}, {100, 100});
  v.Title = &B::Label(o, "Title", {60, 35}, {720, 40});
  v.Text = &B::Label(o, "Text", {60, -20}, {720, 70}, "", engine::TextKind::Rich);
  return v;
}

ImageTextItemView& CommonPopupBuilders::BuildImageTextItemView(engine::SceneObject& parent, const std::string& name,
                                                               Vector2 offset) {
  engine::SceneObject& o = B::Rect(parent, name, offset, {200, 60});
  auto& v = o.AddComponent<ImageTextItemView>();
  v.Image = &B::Image(o, "Image", {-70, 0}, {50, 50});
  // The icon lies on the accept button in the text dialogs and must let presses through to it.
  v.Image->raycastTarget = false;
  v.Text = &B::Label(o, "Text", {30, 0}, {130, 50});
  return v;
}

namespace {
// T serves only to form the key. The wrapper turns the view returned by the builder into its scene
// object, which is what a template has to return.
template <class T, class F>
void RegisterOne(engine::AssetSystem& assets, F build) {
  // The key is "Popups/" plus the class name, for example "Popups/TimerPopup", and has to match
  // the entry in TemplateEntries.
  RegisterPopupTemplate(assets, "Popups/" + ShortTypeName(typeid(T)),
                        [build](engine::SceneObject& parent) -> engine::SceneObject& { return build(parent).object(); });
}
}  // namespace

// A new popup needs a line here and an entry in TemplateEntries, as well as its registration in
// RegisterCommonPopupClasses.
void CommonPopupBuilders::RegisterTemplates(engine::AssetSystem& assets) {
  RegisterCommonPopupClasses();
  // The lambdas name PopupWindow& as their result, so all builders look alike to RegisterOne
  // whatever view they create.
  RegisterOne<PopupDialogView>(assets, [](engine::SceneObject& p) -> PopupWindow& { return BuildPopupDialogView(p); });
  RegisterOne<AmountDialogView>(assets, [](engine::SceneObject& p) -> PopupWindow& { return BuildAmountDialogView(p); });
  RegisterOne<InputFieldPopupSmallView>(
      assets, [](engine::SceneObject& p) -> PopupWindow& { return BuildInputFieldPopupSmallView(p); });
  RegisterOne<InputFieldPopupBigView>(
      assets, [](engine::SceneObject& p) -> PopupWindow& { return BuildInputFieldPopupBigView(p); });
  RegisterOne<TimerPopup>(assets, [](engine::SceneObject& p) -> PopupWindow& { return BuildTimerPopup(p); });
  // Help content with more than 6 items would not be shown in full, since the slots are created
  // here once.
  RegisterOne<GameHelpPopup>(assets, [](engine::SceneObject& p) -> PopupWindow& { return BuildGameHelpPopup(p, 6); });
  RegisterOne<NewPlayerHelpPopup>(
      assets, [](engine::SceneObject& p) -> PopupWindow& { return BuildNewPlayerHelpPopup(p, 3); });
}

std::vector<PopupBundleLoadEntry> CommonPopupBuilders::TemplateEntries() {
  // The manager resolves each entry's class by name.
  RegisterCommonPopupClasses();
  std::vector<PopupBundleLoadEntry> out;
  // Kept by hand in step with RegisterTemplates: a name without a registered template would point
  // to nothing.
  for (const char* name : {"PopupDialogView", "AmountDialogView", "InputFieldPopupSmallView", "InputFieldPopupBigView",
                           "TimerPopup", "GameHelpPopup", "NewPlayerHelpPopup"}) {
    // Pairs the template's key with the class name, as in "Popups/GameHelpPopup" and
    // "GameHelpPopup".
    out.push_back({std::string("Popups/") + name, name});
  }
  return out;
}

}  // namespace varnhold
