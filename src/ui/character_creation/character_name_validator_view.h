#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/events/ipacket_observer.h"
#include "engine/event.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "shared/time/date_time.h"
#include "ui/character_creation/icharacter_creation_screen.h"
#include "ui/character_creation/name_validator_helpers.h"

namespace varnhold {

// Raised with true when the name is valid and free, with false whenever the state is cleared or refused.
class ValidNameEvent : public engine::Event<bool> {};

// The name field of the character creation screen: filters typed characters, checks the whole name
// locally when editing ends, then asks the game server whether it is taken, and shows one of four
// states: cleared, waiting, valid, refused. At most one server check runs at a time. Main thread.
class CharacterNameValidatorView : public engine::Component {
 public:
  static constexpr float AnswerWaitSeconds = 10;

  ValidNameEvent OnNameValidChange;
  // Scene references.
  engine::Ref<engine::Label> _invalidReason;
  engine::Ref<engine::SceneObject> _validImage;
  engine::Ref<engine::SceneObject> _invalidImage;
  engine::Ref<engine::SceneObject> _waitingIndicator;
  engine::Ref<engine::InputField> _nameInput;

  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

  void Hide();
  engine::Routine SendNameCheckPacket(std::string characterName);
  void OnNameInputValueChanged(std::string text);
  void OnReceiveCheckCharacterNameResult(const std::shared_ptr<ServerPacket>& packet);
  char32_t OnValidateInput(char32_t c) const;
  void Set(bool isValid, std::optional<InvalidReason> reason = std::nullopt);
  void OnEndEditNameInput(std::string characterName);
  void OnGenerateNameButtonPressed();

  // Inspection.
  const std::string& LastNameChecked() const { return _lastNameChecked; }
  bool IsCheckPending() const { return _sendNameRoutine.IsRunning(); }

 private:
  ICharacterCreationScreen* Screen() const;
  void StopPendingCheck();
  static void SetActive(const engine::Ref<engine::SceneObject>& object, bool active);

  engine::Ref<engine::Component> _characterCustomizationView;
  std::shared_ptr<IPacketInstanceObserver> _packetInstanceObserver;
  std::string _lastNameChecked;
  DateTime _lastNameCheckTime = DateTime::MinValue;
  engine::RoutineHandle _sendNameRoutine;
  bool _started = false;
};

// The create button: interactable exactly while the name field's last verdict was "valid and free".
class CreateCharacterButtonView : public engine::Component {
 public:
  engine::Ref<CharacterNameValidatorView> _nameValidatorView;

  void Start() override;
  void OnDestroy() override;
  void OnNameValidChange(bool isNameValid);

 private:
  engine::Ref<engine::Button> _createCharacterButton;
};

}  // namespace varnhold
