/*
 * Creates the name step's widgets under the given parent and hands them to the view that drives
 * them. The view is added first and its references are filled in as each widget is made, so all of
 * them are set by the time Build returns. The returned step holds plain pointers, which must not
 * be used after the scene objects are destroyed.
 */
#include "ui/character_creation/name_step_builder.h"

#include "ui/framework/ui_builder.h"

namespace varnhold {

CharacterNameStep CharacterNameStepBuilder::Build(engine::SceneObject& parent) {
  CharacterNameStep step;
  step.root = &UiBuilder::Rect(parent, "NameView", {0, 0}, {700, 500});
  step.view = &step.root->AddComponent<CharacterNameValidatorView>();
  step.field = &UiBuilder::InputField(*step.root, "NameInput", {0, 100}, {400, 60});
  CharacterNameValidatorView& view = *step.view;
  view._nameInput = engine::Ref<engine::InputField>(step.field);
  // The valid, invalid and waiting images share one position and size, so they rely on the view to
  // show at most one at a time.
  view._validImage =
      engine::Ref<engine::SceneObject>(&UiBuilder::Image(*step.root, "Valid", {250, 100}, {40, 40}).object());
  view._invalidImage = engine::Ref<engine::SceneObject>(
      &UiBuilder::Image(*step.root, "Invalid", {250, 100}, {40, 40}).object());
  view._waitingIndicator = engine::Ref<engine::SceneObject>(
      &UiBuilder::Image(*step.root, "Waiting", {250, 100}, {40, 40}).object());
  view._invalidReason =
      engine::Ref<engine::Label>(&UiBuilder::Label(*step.root, "Reason", {0, 40}, {500, 40}));
  step.randomName = &UiBuilder::Button(*step.root, "RandomName", {-250, 100}, {60, 60}, "?");
  step.randomName->onClick.AddListener(
      engine::Delegate<void()>::Bind(step.view, &CharacterNameValidatorView::OnGenerateNameButtonPressed));
  step.create = &UiBuilder::Button(*step.root, "Create", {0, -180}, {240, 70}, "Create");
  // The create button gets the view itself, since it follows that view's verdict and not the text
  // in the field.
  step.create->object().AddComponent<CreateCharacterButtonView>()._nameValidatorView =
      engine::Ref<CharacterNameValidatorView>(step.view);
  return step;
}

}  // namespace varnhold
