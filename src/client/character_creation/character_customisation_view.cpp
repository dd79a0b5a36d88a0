/*
 * Runs the character creation screen and its appearance steppers. The look lives in one
 * CharacterData record held by the preview's CharacterDataComponent: buttons change it through the
 * view, the view raises OnViewChanged, and each stepper then reads its own numbers again. Starting
 * makes the record, randomises it and hides all steps until the reveal delay has passed.
 * Confirming the creation writes the selected realm into the record and hands it to the
 * CreateCharacterController.
 */
#include "client/character_creation/character_customisation_view.h"

#include "core/definitions/character_data_manager.h"
#include "core/scenes/scene_manager.h"
#include "core/services/ianalytics.h"
#include "core/threading/routine_utils.h"
#include "engine/engine.h"
#include "shared/util/logger.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

namespace {

// The camera rig's animator must declare both parameters under exactly these names.
constexpr const char* kBodyParameter = "Body";
constexpr const char* kNameFactionParameter = "NameFaction";

// Without a popup manager the question is only logged and onConfirm never runs, so nothing is
// created or cancelled unasked.
void ShowDialog(const std::string& title, const std::string& message, std::function<void()> onConfirm) {
  PopupManager* popups = PopupManager::Instance();
  if (!popups) {
    Logger::Instance().LogError("No popups to ask \"" + title + "\"");
    return;
  }
  ConfirmDialogRequest request;
  request.title = title;
  request.text = message;
  request.confirmButton = "Confirm";
  request.cancelButton = "Cancel";
  request.onConfirm = std::move(onConfirm);
  popups->ShowConfirmDialog(request);
}

}  // namespace

// ---- the screen ----------------------------------------------------------------------------------

void CharacterCustomisationView::SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
  // The engine:: qualifier is needed: without it the name would find this member and call itself
  // for ever.
  engine::SetActive(object, active);
}

// Enabling can happen more than once. The flag keeps a second one from replacing the record and
// losing the player's choices.
void CharacterCustomisationView::OnEnable() {
  if (_started) return;
  _started = true;
  StartScreen();
}

void CharacterCustomisationView::StartScreen() {
  engine().render().SetGlobalColor("_SkyAmbient", engine::Color{1, 1, 1, 1});
  auto record = std::make_shared<CharacterData>();
  record->ClassType = 0;
  // The record has to be in place before Randomize below, which needs one to fill. Without a
  // preview component the error is logged and the screen still opens.
  if (CharacterDataComponent) {
    CharacterDataComponent->SetCharacterDataModel(record);
  } else {
    Logger::Instance().LogError("The character creator has no preview character");
  }
  _createCharacterController = std::make_unique<CreateCharacterController>();
  if (CharacterDataComponent) CharacterDataComponent->Randomize();
  // Reaches the steppers that have already subscribed. One that starts later updates itself at the
  // end of its own Start, so either order gives a filled label.
  OnViewChanged.Invoke();
  IAnalytics::Log("create_character_start");
  ChangeState(CustomizationViewState::Start);
  RoutineUtils::StartThrowingRoutine(*this, ShowUiDelay());
}

void CharacterCustomisationView::OnDestroy() {
  // The controller exists only once the screen has started, so a view destroyed before it was ever
  // enabled has none.
  if (_createCharacterController) _createCharacterController->UnsubscribeObservers();
}

engine::Routine CharacterCustomisationView::ShowUiDelay() {
  // The view may be destroyed during the wait. The reference lives in the routine itself and is
  // checked before any member is touched again.
  engine::Ref<CharacterCustomisationView> self(this);
  co_yield engine::WaitSeconds{UiRevealDelay};
  if (!self) co_return;
  self->ChangeState(CustomizationViewState::Body);
  for (const auto& animation : self->_revealAnimations) {
    if (animation) animation->PlayForward();
  }
}

// Sets the camera, then the panels. State 2, for example, turns "Body" off and "NameFaction" on,
// while state 3 turns both off.
void CharacterCustomisationView::ChangeState(int newState) {
  if (_cameraAnimator) {
    _cameraAnimator->SetBool(kBodyParameter, newState == static_cast<int>(CustomizationViewState::Body));
    _cameraAnimator->SetBool(kNameFactionParameter,
                             newState == static_cast<int>(CustomizationViewState::NameFaction));
  }
  // The cast picks the other overload; passing the int on would call this one again without end.
  ChangeState(static_cast<CustomizationViewState>(newState));
}

// Shows at most one panel, and none for Start. It leaves the camera alone, so the start and the
// delayed reveal, which call it directly, set no animator parameter.
void CharacterCustomisationView::ChangeState(CustomizationViewState newState) {
  _state = newState;
  SetActive(_customizeBodyView, newState == CustomizationViewState::Body);
  SetActive(_customizeNameView, newState == CustomizationViewState::NameFaction);
  SetActive(_changeFactionView, newState == CustomizationViewState::FactionSelect);
  // Asks whether the panel is really visible, not just which state is set: under an inactive
  // parent neither the list nor the label is refreshed.
  if (_changeFactionView && _changeFactionView->activeInHierarchy()) {
    if (ServerListView) ServerListView->UpdateView();
    return;
  }
  if (_customizeNameView && _customizeNameView->activeInHierarchy() && _selectedFactionText) {
    auto faction = ServerListView ? ServerListView->GetSelectedFaction() : nullptr;
    // With no realm selected, or one without a name, the label is cleared instead of keeping an
    // older name.
    _selectedFactionText->SetText(faction ? faction->FactionName.value_or("") : std::string());
  }
}

void CharacterCustomisationView::SetClassType(int classType) {
  if (!CharacterDataComponent) return;
  CharacterDataComponent->SetClassType(static_cast<std::uint8_t>(classType));
  CharacterDataComponent->UpdatePlayerSlots(true);
}

void CharacterCustomisationView::ChangeCustomizationType(CustomisationType type, Direction direction) {
  if (!CharacterDataComponent) return;
  // The member CharacterDataComponent hides the type of the same name inside this class, hence the
  // qualified name.
  varnhold::CharacterDataComponent& look = *CharacterDataComponent;
  StepCustomisation(look, type, direction);
  look.UpdatePlayerSlots(true);
  // Raised last, so that the steppers read the values after the step.
  OnViewChanged.Invoke();
}

void CharacterCustomisationView::OnRandomizeAppearanceButtonPressed() {
  if (CharacterDataComponent) CharacterDataComponent->Randomize();
  OnViewChanged.Invoke();
}

void CharacterCustomisationView::CreateCharacter() {
  std::shared_ptr<CharacterData> record = CreationRecord();
  if (!record) return;
  // The answer may come after the screen is gone, so the callback checks this reference. The
  // record is held by a shared pointer and lives as long as the callback.
  engine::Ref<CharacterCustomisationView> self(this);
  ShowDialog("Create Character",
             "Are you sure you want to create <color=#00FFFFFF>" + record->Name.value_or("") + "</color>?",
             [self, record] {
               if (!self) return;
               // The realm is the one selected now, whenever it was chosen.
               if (self->ServerListView) record->FactionId = self->ServerListView->SelectedFactionId();
               if (self->_createCharacterController) {
                 self->_createCharacterController->CreateCharacter(record, self->AcceptButton);
               }
             });
}

// The callback uses nothing of the view, so it needs no reference to it.
void CharacterCustomisationView::Cancel() {
  ShowDialog("Cancel Creation", "Are you sure you want to cancel creating a new character?", [] {
    if (SceneManager* scenes = SceneManager::Instance()) scenes->ReloadGame();
  });
}

// Null without a preview character, in which case CreateCharacter returns before it asks anything.
std::shared_ptr<CharacterData> CharacterCustomisationView::CreationRecord() const {
  return CharacterDataComponent ? CharacterDataComponent->GetCharacterDataModel() : nullptr;
}

void CharacterCustomisationView::UpdateName(const std::string& name) {
  if (CharacterDataComponent) CharacterDataComponent->UpdateName(name);
}

// ---- a stepper -----------------------------------------------------------------------------------

void CustomizationTypeView::Start() {
  // Climbs from the stepper's own object until a parent carries the screen, for example from a row
  // through its panel to the root. With none found the stepper stays idle: its buttons do nothing
  // and its label isn't written.
  for (engine::SceneObject* o = &object(); o && !_customizationView; o = o->parent()) {
    if (auto* screen = o->GetComponent<CharacterCustomisationView>()) {
      _customizationView = engine::Ref<CharacterCustomisationView>(screen);
    }
  }
  if (_customizationView) {
    // Taken once, so the view's preview reference must be set before the steppers start.
    _characterDataComponent = _customizationView->CharacterDataComponent;
    _customizationView->OnViewChanged.AddListener(
        engine::Delegate<void()>::Bind(this, &CustomizationTypeView::UpdateView));
  }
  UpdateView();
}

void CustomizationTypeView::OnDestroy() {
  if (_customizationView) {
    // Bound to the same object and method as in Start, which is how the listener is found again.
    // Left in place, it would be called on a destroyed stepper.
    _customizationView->OnViewChanged.RemoveListener(
        engine::Delegate<void()>::Bind(this, &CustomizationTypeView::UpdateView));
  }
}

// The label isn't touched here; it follows through OnViewChanged, which the view raises after the
// step.
void CustomizationTypeView::Increment() {
  if (_customizationView)
    _customizationView->ChangeCustomizationType(_type, CharacterDataComponent::Direction::Up);
}

void CustomizationTypeView::Decrement() {
  if (_customizationView)
    _customizationView->ChangeCustomizationType(_type, CharacterDataComponent::Direction::Down);
}

bool CustomizationTypeView::TryGetOptionType(OptionType& optionType, bool& isColor) const {
  return TryGetCustomisationOption(_type, optionType, isColor);
}

void CustomizationTypeView::UpdateView() {
  if (!_characterDataComponent) return;
  const std::shared_ptr<CharacterData> record = _characterDataComponent->GetCharacterDataModel();
  if (!record) return;
  // Both stay 0 for a type that matches no branch below, which shows as "0 / 0".
  int current = 0;
  int count = 0;
  OptionType optionType;
  bool isColor = false;
  if (TryGetOptionType(optionType, isColor)) {
    const auto pair = _characterDataComponent->GetOptionColourType(optionType);
    CharacterCreationData* creation = CharacterCreationData::Instance();
    const GenderType gender = record->GenderType();
    if (isColor) {
      // Stored choices count from 0 and the label from 1: colour 2 of 5 reads "3 / 5". The count
      // depends on the gender, and is 0 while the creation data isn't available.
      current = pair.Colour + 1;
      count = creation ? creation->GetOptionColorCount(gender, optionType) : 0;
    } else {
      current = pair.Type + 1;
      count = creation ? creation->GetOptionStyleCount(gender, optionType) : 0;
    }
  } else if (_type == CustomisationType::Skin) {
    current = record->SkinType + 1;
    count = static_cast<int>(SkinSelector::AllTypes.size());
  } else if (_type == CustomisationType::Body) {
    current = record->BodyType + 1;
    count = CharacterDataComponent::BodyTypeCount;
  }
  if (_info) _info->SetText(std::to_string(current) + " / " + std::to_string(count));
}

}  // namespace varnhold
