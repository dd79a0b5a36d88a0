/*
 * Assembles the appearance screen in code and wires its parts together. The view, the option panel
 * and the preview body are joined through Refs, with one look component shared between view and
 * panel, so the record the buttons edit is the one that gets sent. Gender and option buttons call
 * the panel, and the apply button calls the view. The canvas stays inactive until all of this is
 * in place.
 */
#include "hud/appearance/change_avatar_window.h"

#include "engine/anim/animator.h"
#include "entities/appearance/character_customisation_controller.h"
#include "entities/appearance/character_skeleton.h"
#include "entities/appearance/skin_selector.h"
#include "hud/actions/screen_actions.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/ui_builder.h"
#include "ui/framework/screen_lookup.h"

namespace varnhold {

namespace {

using B = UiBuilder;

// A panel, so that a tap on the toggle lands on it.
engine::Toggle& GenderToggle(engine::SceneObject& parent, const char* name, engine::Vector2 offset) {
  engine::SceneObject& o = B::Panel(parent, name, offset, {200, 70});
  B::Label(o, "Label", {0, 0}, {200, 70}, name);
  return o.AddComponent<engine::Toggle>();
}

// Tapping a gender picks it; tapping the one already picked keeps it.
void BindGender(engine::Toggle& toggle, engine::Toggle& other, int classType,
                engine::Ref<CharacterCustomisationPanelView> panel) {
  engine::Ref<engine::Toggle> self(&toggle);
  engine::Ref<engine::Toggle> otherRef(&other);
  // With male picked, a tap on female arrives as true: male goes off and class 1 is set. A second
  // tap on female arrives as false, so it is switched back on and the class is not set again.
  toggle.onValueChanged += [self, otherRef, classType, panel](bool on) {
    if (!on) {
      if (self) self->SetIsOnWithoutNotify(true);
      return;
    }
    // Must not notify: the other toggle's handler would take the false for a tap on itself and
    // switch back on, leaving both picked.
    if (otherRef) otherRef->SetIsOnWithoutNotify(false);
    if (panel) panel->SetClassType(classType);
  };
}

}  // namespace

ChangeAvatarWindow ChangeAvatarWindow::Build(engine::Scene& scene) {
  ChangeAvatarWindow built;
  engine::Canvas& canvas = B::Canvas(scene, "ChangeAvatarWindowCanvas", 20);
  // Put together inactive, so that every component wakes with its references in place.
  canvas.object().SetActive(false);
  engine::SceneObject& root = B::Stretched(canvas.object(), "ChangeAvatarView");
  root.AddComponent<engine::CanvasGroup>();
  built.view = &root.AddComponent<ChangeAvatarView>();
  engine::SceneObject& content = B::Stretched(root, "Content");

  engine::SceneObject& previewPanel = B::Rect(content, "Preview", {-400, 0}, {700, 900});
  built.preview = &previewPanel.AddComponent<BodyPreviewPanel>();
  const PreviewCharacter body = PreviewCharacter::Build(scene, previewPanel);
  built.previewBody = body.Body;
  built.preview->PreviewPlayerSlots = engine::Ref<PlayerSlots>(body.Slots);
  // Stored as a plain component; the view gets the IWardrobePreview interface back with a cast.
  built.view->_wardrobeActionPanelView = engine::Ref<engine::Component>(built.preview);
  built.view->_characterDataComponent = engine::Ref<CharacterDataComponent>(body.Look);

  engine::SceneObject& options = B::Rect(content, "CustomisationPanel", {450, 0}, {520, 900});
  built.panel = &options.AddComponent<CharacterCustomisationPanelView>();
  // The same look component as the view's. With a different one, the panel would edit a record
  // that the view never sends.
  built.panel->_characterDataComponent = engine::Ref<CharacterDataComponent>(body.Look);
  engine::Ref<CharacterCustomisationPanelView> panel(built.panel);
  built.male = &GenderToggle(options, "Male", {-120, 380});
  built.female = &GenderToggle(options, "Female", {120, 380});
  built.panel->_maleToggle = engine::Ref<engine::Toggle>(built.male);
  built.panel->_femaleToggle = engine::Ref<engine::Toggle>(built.female);
  BindGender(*built.male, *built.female, 0, panel);
  BindGender(*built.female, *built.male, 1, panel);
  const auto& table = CustomisationSteppers::Options();
  // Rows run downwards from y 280 in table order: row 0 sits at 280 and row 2 at 280 less two
  // spacings.
  for (std::size_t i = 0; i < table.size(); ++i) {
    const auto row = CustomisationSteppers::BuildRow(
        options, table[i], 280 - CustomisationSteppers::kRowSpacing * static_cast<float>(i));
    // Captured by value, since the handlers run long after the loop; the panel takes the option as
    // an int and casts it back.
    const int code = static_cast<int>(table[i].type);
    row.previous->onClick += [panel, code] {
      if (panel) panel->DecrementCustomisationType(code);
    };
    row.next->onClick += [panel, code] {
      if (panel) panel->IncrementCustomisationType(code);
    };
    // Index i matches the option table, so a stepper can be found by its option's position there.
    built.steppers[i] = row;
  }

  engine::Ref<ChangeAvatarView> view(built.view);
  built.apply = &B::Button(content, "Apply", {450, -400}, {200, 70}, "Apply");
  built.apply->onClick += [view] {
    if (view) view->ApplyChanges();
  };
  // Closes without asking; the view puts the unsent looks back when it is hidden.
  built.close = &CloseScreens::AddButton(content, {850, 450});

  // The option panel's Awake sets the gender toggles, so both must be assigned before this call.
  canvas.object().SetActive(true);
  return built;
}

ChangeAvatarView* ChangeAvatarWindow::Find(engine::Engine& engine) {
  return FindInScreenScene<ChangeAvatarView>(engine, ScreenKeys::ChangeAvatarWindow);
}

}  // namespace varnhold
