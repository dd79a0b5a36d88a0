/*
 * Builds the character creation screen in code and finds its view again later. Build creates the
 * preview character, the camera rig and a canvas with three step panels, and connects them through
 * references on one CharacterCustomisationView. The buttons only forward to that view, which
 * decides what is shown, and the steppers reach it through their parents. The canvas stays
 * inactive until all is connected and the caller's hook has run; activating it is what starts the
 * screen.
 */
#include "client/character_creation/character_creation_scene.h"

#include <string>

#include "engine/anim/tween.h"
#include "engine/engine.h"
#include "entities/appearance/character_customisation_controller.h"
#include "entities/appearance/character_skeleton.h"
#include "entities/appearance/player_slots.h"
#include "entities/appearance/skin_selector.h"
#include "hud/appearance/customisation_steppers.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

namespace {

using B = UiBuilder;

constexpr float kRevealSeconds = 0.5f;

// Adds a handler beside those already there and returns the same button, so that a button can be
// made, connected and stored in one expression.
engine::Button& On(engine::Button& button, std::function<void()> pressed) {
  button.onClick += std::move(pressed);
  return button;
}

// A panel that fades in when the interface is revealed.
engine::SceneObject& RevealedPanel(engine::SceneObject& parent, const std::string& name,
                                   engine::Vector2 offset, engine::Vector2 size,
                                   CharacterCustomisationView& view) {
  engine::SceneObject& panel = B::Rect(parent, name, offset, size);
  auto& group = panel.AddComponent<engine::CanvasGroup>();
  // The panel is transparent until its tween plays. Nothing plays it here: the view runs every
  // animation in _revealAnimations once its reveal delay is over, so a panel left out of that list
  // would stay invisible.
  group.alpha = 0;
  auto& reveal = panel.AddComponent<engine::TweenAnimation>();
  engine::Ref<engine::CanvasGroup> faded(&group);
  reveal.build = [faded](engine::TweenAnimation& a) {
    return a.engine().tweens().Fade(*faded, 1, kRevealSeconds);
  };
  view._revealAnimations.emplace_back(&reveal);
  return panel;
}

// Makes one row with its label and two buttons. The label has no count yet; the stepper writes it
// when it starts or when the look changes.
CustomizationTypeView& Stepper(engine::SceneObject& parent, const CustomisationSteppers::Option& option,
                               float y) {
  const CustomisationSteppers::Row row = CustomisationSteppers::BuildRow(parent, option, y);
  auto& stepper = row.row->AddComponent<CustomizationTypeView>();
  stepper._type = option.type;
  stepper._info = engine::Ref<engine::Label>(&B::Label(*row.row, "Info", {90, 0}, {120, 50}));
  // The handlers hold a checked reference, not the bare pointer, so a press after the stepper is
  // gone does nothing.
  engine::Ref<CustomizationTypeView> self(&stepper);
  On(*row.previous, [self] {
    if (self) self->Decrement();
  });
  On(*row.next, [self] {
    if (self) self->Increment();
  });
  return stepper;
}

}  // namespace

// The result holds plain pointers to objects that belong to the scene. They are of use only while
// those objects exist, and the caller deletes none of them.
CharacterCreationScene CharacterCreationScene::Build(
    engine::Scene& scene, const std::function<void(CharacterCreationScene&)>& beforeStart) {
  CharacterCreationScene built;

  engine::SceneObject& stand = scene.CreateObject("PreviewStand");
  engine::SceneObject& preview = scene.CreateObject("PreviewCharacter", &stand);
  CharacterSkeleton::Build(preview);
  PlayerSlots::AddTo(preview);
  preview.AddComponent<SkinSelector>();
  preview.AddComponent<engine::Animator>();
  auto& look = preview.AddComponent<CharacterDataComponent>();
  preview.AddComponent<CharacterCustomisationController>();
  built.preview = &preview;

  engine::SceneObject& rig = scene.CreateObject("CameraRig");
  built.cameraAnimator = &rig.AddComponent<engine::Animator>();
  // These names have to match the ones the view sets in ChangeState. Each also gets a transition
  // under its own name with "Close" added, such as "BodyClose".
  for (const char* parameter : {"Body", "NameFaction"}) {
    built.cameraAnimator->DeclareParameter(parameter);
    built.cameraAnimator->AddBoolTransition(parameter, std::string(parameter) + "Close");
  }

  engine::Canvas& canvas = B::Canvas(scene, "CreateCharacter", 15);
  // Disabled while the screen is put together, so that it starts with every reference in place.
  canvas.object().SetActive(false);
  engine::SceneObject& root = B::Stretched(canvas.object(), "CharacterCustomisation");
  auto& view = root.AddComponent<CharacterCustomisationView>();
  built.view = &view;
  view.CharacterDataComponent = engine::Ref<CharacterDataComponent>(&look);
  view._cameraAnimator = engine::Ref<engine::Animator>(built.cameraAnimator);
  engine::Ref<CharacterCustomisationView> screen(&view);
  // Turns a call on the view into a button handler that first checks that the view still exists.
  auto press = [screen](auto call) {
    return [screen, call] {
      if (screen) call(*screen);
    };
  };

  // Appearance.
  engine::SceneObject& body = RevealedPanel(root, "CustomizeBody", {-600, 0}, {520, 900}, view);
  view._customizeBodyView = engine::Ref<engine::SceneObject>(&body);
  built.male = &On(B::Button(body, "Male", {-120, 380}, {200, 70}, "Male"),
                   press([](CharacterCustomisationView& v) { v.SetClassType(0); }));
  built.female = &On(B::Button(body, "Female", {120, 380}, {200, 70}, "Female"),
                     press([](CharacterCustomisationView& v) { v.SetClassType(1); }));
  // The loop runs over the eight stepper slots, not over the table, so the table needs at least
  // eight options. The first row sits at 280 and each later one a row spacing lower.
  const auto& options = CustomisationSteppers::Options();
  for (std::size_t i = 0; i < built.steppers.size(); ++i) {
    built.steppers[i] =
        &Stepper(body, options[i], 280 - CustomisationSteppers::kRowSpacing * static_cast<float>(i));
  }
  built.randomize = &On(B::Button(body, "Randomize", {-120, -340}, {200, 70}, "Randomize"),
                        press([](CharacterCustomisationView& v) { v.OnRandomizeAppearanceButtonPressed(); }));
  // The numbers passed to ChangeState are CustomizationViewState values: 1 the appearance, 2 the
  // name, 3 the realm list. As ints they pick the overload that also moves the camera, so they
  // must follow any change to that enum.
  built.toName = &On(B::Button(body, "Next", {120, -340}, {200, 70}, "Next"),
                     press([](CharacterCustomisationView& v) { v.ChangeState(2); }));

  // Name and realm.
  engine::SceneObject& name = RevealedPanel(root, "CustomizeName", {0, -250}, {800, 560}, view);
  view._customizeNameView = engine::Ref<engine::SceneObject>(&name);
  built.name = CharacterNameStepBuilder::Build(name);
  view.AcceptButton = engine::Ref<engine::Button>(built.name.create);
  On(*built.name.create, press([](CharacterCustomisationView& v) { v.CreateCharacter(); }));
  // Filled by the view each time the name step opens, not when a realm is picked.
  view._selectedFactionText = engine::Ref<engine::Label>(&B::Label(name, "Faction", {-100, -90}, {300, 50}));
  built.toFactions = &On(B::Button(name, "ChangeFaction", {200, -90}, {200, 60}, "Change"),
                         press([](CharacterCustomisationView& v) { v.ChangeState(3); }));
  built.toBody = &On(B::Button(name, "Back", {-300, -180}, {160, 70}, "Back"),
                     press([](CharacterCustomisationView& v) { v.ChangeState(1); }));

  engine::SceneObject& factions = RevealedPanel(root, "ChangeFaction", {0, 0}, {840, 760}, view);
  view._changeFactionView = engine::Ref<engine::SceneObject>(&factions);
  built.factions = ServerListBuilder::Build(factions);
  // The one source of the chosen realm, both for the label on the name step and for the record
  // that is sent.
  view.ServerListView = engine::Ref<ServerListView>(built.factions.view);
  // Going back through state 2 reopens the name step, and that is what refreshes the realm label
  // after a new choice.
  built.factionDone = &On(B::Button(factions, "Done", {0, -340}, {200, 70}, "Done"),
                          press([](CharacterCustomisationView& v) { v.ChangeState(2); }));

  // A child of the root and not of a step panel, so it takes no part in the fade and stays through
  // every step.
  built.cancel = &On(B::Button(root, "Cancel", {800, 450}, {200, 70}, "Cancel"),
                     press([](CharacterCustomisationView& v) { v.Cancel(); }));

  // Every step starts hidden: the screen shows the one its state names.
  body.SetActive(false);
  name.SetActive(false);
  factions.SetActive(false);
  // Runs before the view starts, so a listener added to OnViewChanged here also gets the first
  // event.
  if (beforeStart) beforeStart(built);
  canvas.object().SetActive(true);
  return built;
}

// Gives the first view found under the roots of the loaded scene named "CreateCharacter", or null
// if there is no such scene or no view in it.
CharacterCustomisationView* CharacterCreationScene::Find(engine::Engine& engine) {
  engine::Scene* scene = engine.scenes().GetByName("CreateCharacter");
  if (!scene) return nullptr;
  for (engine::SceneObject* root : scene->RootObjects()) {
    for (auto* view : root->GetComponentsInChildren<CharacterCustomisationView>(true)) return view;
  }
  return nullptr;
}

}  // namespace varnhold
