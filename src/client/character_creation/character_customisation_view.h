#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/definitions/data_assets.h"
#include "engine/anim/animator.h"
#include "engine/anim/tween_animation.h"
#include "engine/event.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "entities/appearance/character_data_component.h"
#include "entities/appearance/customisation_type.h"
#include "entities/players/create_character_controller.h"
#include "ui/character_creation/icharacter_creation_screen.h"
#include "ui/realms/server_list_view.h"

namespace varnhold {

enum class CustomizationViewState : std::int32_t { Start = 0, Body = 1, NameFaction = 2, FactionSelect = 3 };

// The character creation screen: a preview character with a fresh random look, the gender, eight
// appearance steppers, the name and the realm, and the confirmation that sends the new character. Moves
// between the appearance, name and realm steps; the interface is revealed a moment after the scene starts.
// Main thread.
class CharacterCustomisationView : public engine::Component, public ICharacterCreationScreen {
 public:
  using Direction = varnhold::CharacterDataComponent::Direction;

  // Raised at start, after every step of an option and after every randomisation.
  engine::Event<> OnViewChanged;
  // Scene references.
  engine::Ref<varnhold::CharacterDataComponent> CharacterDataComponent;
  engine::Ref<engine::Button> AcceptButton;
  engine::Ref<varnhold::ServerListView> ServerListView;
  engine::Ref<engine::SceneObject> _customizeBodyView;
  engine::Ref<engine::SceneObject> _customizeNameView;
  engine::Ref<engine::SceneObject> _changeFactionView;
  engine::Ref<engine::Label> _selectedFactionText;
  // With the bool parameters "Body" and "NameFaction".
  engine::Ref<engine::Animator> _cameraAnimator;
  std::vector<engine::Ref<engine::TweenAnimation>> _revealAnimations;
  float UiRevealDelay = 4;

  void OnEnable() override;
  void OnDestroy() override;

  engine::Routine ShowUiDelay();
  // The screen's buttons: the camera follows the step.
  void ChangeState(int newState);
  void ChangeState(CustomizationViewState newState);
  // 0 male, 1 female. The steppers keep their labels until the next look change.
  void SetClassType(int classType);
  void ChangeCustomizationType(CustomisationType type, Direction direction);
  void CreateCharacter();
  void Cancel();
  void OnRandomizeAppearanceButtonPressed();

  std::shared_ptr<CharacterData> CreationRecord() const override;
  void UpdateName(const std::string& name) override;

  CustomizationViewState State() const { return _state; }
  CreateCharacterController* Creator() const { return _createCharacterController.get(); }

 private:
  void StartScreen();
  static void SetActive(const engine::Ref<engine::SceneObject>& object, bool active);

  CustomizationViewState _state = CustomizationViewState::Start;
  std::unique_ptr<CreateCharacterController> _createCharacterController;
  bool _started = false;
};

// One appearance stepper: "current / count" of its option, and the buttons that step it.
class CustomizationTypeView : public engine::Component {
 public:
  engine::Ref<engine::Label> _info;
  CustomisationType _type = CustomisationType::None;

  void Start() override;
  void OnDestroy() override;

  void Increment();
  void Decrement();
  void UpdateView();
  // The option kind and colour flag of the stepper's option (see TryGetCustomisationOption).
  bool TryGetOptionType(OptionType& optionType, bool& isColor) const;

 private:
  engine::Ref<varnhold::CharacterDataComponent> _characterDataComponent;
  engine::Ref<CharacterCustomisationView> _customizationView;
};

}  // namespace varnhold
