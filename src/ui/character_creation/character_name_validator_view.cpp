/*
 * Judges a character name by local rules first, then by asking the server, and reports through
 * images, a reason text and OnNameValidChange, which the create button follows. The end of editing
 * starts a routine that waits out the cooldown, sends the request and waits for the answer. A
 * matching answer stops that routine; otherwise it reports a timeout itself. _lastNameChecked ties
 * these steps together: an answer counts only if it carries that name, and a change of the text
 * clears it.
 */
#include "ui/character_creation/character_name_validator_view.h"

#include <exception>

#include "core/events/packet_action.h"
#include "core/events/packet_observer.h"
#include "core/threading/routine_utils.h"
#include "net/client_packet_observer.h"
#include "net/network_manager.h"
#include "shared/characters/player_constants.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/server/character_packets.h"
#include "shared/util/logger.h"
#include "ui/character_creation/name_generator.h"

namespace varnhold {

void CharacterNameValidatorView::SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
  engine::SetActive(object, active);
}

void CharacterNameValidatorView::Start() {
  // The earliest possible time makes the elapsed time huge, so the first check has no cooldown to
  // wait out.
  _lastNameCheckTime = DateTime::MinValue;
  NetworkManager* network = NetworkManager::Instance();
  if (network && network->NetworkClient() && PacketObserver::Instance().IsInitialized()) {
    _packetInstanceObserver =
        PacketObserver::Instance().RegisterPacketInstanceObserver<ClientPacketInstanceObserver>(
            network->ServerGuid());
    _packetInstanceObserver->Subscribe<ServerCheckCharacterNameResultPacket>(
        PacketAction(this, &CharacterNameValidatorView::OnReceiveCheckCharacterNameResult));
  } else {
    Logger::Instance().LogError("The name field has no session: names are not checked by the server", false);
  }
  // Climbs from this object towards the root and stops at the nearest component that is a creation
  // screen. The Ref keeps the component, and Screen() casts it back on each use.
  for (engine::SceneObject* o = &object(); o; o = o->parent()) {
    for (engine::Component* c : o->GetComponents<engine::Component>()) {
      if (dynamic_cast<ICharacterCreationScreen*>(c)) {
        _characterCustomizationView = engine::Ref<engine::Component>(c);
        break;
      }
    }
    if (_characterCustomizationView) break;
  }
  if (_nameInput) {
    _nameInput->SetCharacterLimit(PlayerConstants::MaximumNameLength);
    _nameInput->onValidateInput = [this](const std::string&, char32_t c) { return OnValidateInput(c); };
    _nameInput->onEndEdit.AddListener(
        engine::Delegate<void(std::string)>::Bind(this, &CharacterNameValidatorView::OnEndEditNameInput));
    _nameInput->onValueChanged.AddListener(engine::Delegate<void(std::string)>::Bind(
        this, &CharacterNameValidatorView::OnNameInputValueChanged));
  }
  // OnDisable does nothing before this point.
  _started = true;
  Hide();
}

// The waiting indicator doubles as the sign of a check in progress. When it is off, the name and
// any verdict stay as they are.
void CharacterNameValidatorView::OnDisable() {
  // Leaving the name step while the server is asked drops the check and the name it was for.
  if (!_started || !_waitingIndicator || !_waitingIndicator->activeSelf()) return;
  Hide();
  StopPendingCheck();
  if (_nameInput) _nameInput->SetText(std::string());
}

// Undoes Start: the delegates are bound to the same object and methods, so that removal matches
// what was added.
void CharacterNameValidatorView::OnDestroy() {
  if (_packetInstanceObserver) {
    _packetInstanceObserver->Unsubscribe<ServerCheckCharacterNameResultPacket>(
        PacketAction(this, &CharacterNameValidatorView::OnReceiveCheckCharacterNameResult));
    _packetInstanceObserver.reset();
  }
  if (_nameInput) {
    // The callback set in Start captured this, so an input that outlives the component must not
    // keep it.
    _nameInput->onValidateInput = nullptr;
    _nameInput->onEndEdit.RemoveListener(
        engine::Delegate<void(std::string)>::Bind(this, &CharacterNameValidatorView::OnEndEditNameInput));
    _nameInput->onValueChanged.RemoveListener(engine::Delegate<void(std::string)>::Bind(
        this, &CharacterNameValidatorView::OnNameInputValueChanged));
  }
}

ICharacterCreationScreen* CharacterNameValidatorView::Screen() const {
  return _characterCustomizationView
             ? dynamic_cast<ICharacterCreationScreen*>(_characterCustomizationView.get())
             : nullptr;
}

// Ends a check at either of its waits, for the cooldown or for the answer. The fresh handle lets
// the method be called again with nothing running.
void CharacterNameValidatorView::StopPendingCheck() {
  if (_sendNameRoutine.IsRunning()) StopRoutine(_sendNameRoutine);
  _sendNameRoutine = engine::RoutineHandle();
}

// The neutral state shows neither verdict but still reports false, so the create button stays
// disabled until a name is confirmed.
void CharacterNameValidatorView::Hide() {
  SetActive(_validImage, false);
  SetActive(_invalidImage, false);
  if (_invalidReason) _invalidReason->object().SetActive(false);
  SetActive(_waitingIndicator, false);
  OnNameValidChange.Invoke(false);
}

// An edit voids the previous check: a request still waiting for the cooldown is not sent, and a
// late answer no longer matches the cleared name.
void CharacterNameValidatorView::OnNameInputValueChanged(std::string) {
  StopPendingCheck();
  _lastNameChecked.clear();
  Hide();
}

void CharacterNameValidatorView::OnEndEditNameInput(std::string characterName) {
  // Ending the edit again on unchanged text asks nothing new. This holds after a timeout too,
  // since the name stays recorded until the text changes.
  if (characterName.empty() || characterName == _lastNameChecked) return;
  Hide();
  _lastNameChecked = characterName;
  InvalidReason reason;
  if (NameValidatorHelpers::ValidateName(characterName, reason)) {
    StopPendingCheck();
    _sendNameRoutine = RoutineUtils::StartThrowingRoutine(*this, SendNameCheckPacket(characterName));
  } else {
    Set(false, reason);
  }
  // The screen is given the name even when the local rules refused it, and before the server has
  // answered, so UpdateName does not imply a valid name.
  if (ICharacterCreationScreen* screen = Screen())
    screen->UpdateName(_nameInput ? _nameInput->text() : characterName);
}

// The name is taken by value because the routine outlives the call that started it.
engine::Routine CharacterNameValidatorView::SendNameCheckPacket(std::string characterName) {
  SetActive(_waitingIndicator, true);
  NetworkManager* network = NetworkManager::Instance();
  // The cooldown is the server's: a second check goes out no sooner than it allows, plus a second.
  const DateTime now = network ? network->ServerUtcNow() : DateTime::UtcNow();
  const double elapsed = (now - _lastNameCheckTime).TotalSeconds();
  // If the cooldown were 3 and the last check 1.5 seconds old, the wait would be 3 + 1 - 1.5 = 2.5
  // seconds. From 4 seconds on it is zero or less and the request goes out at once.
  const double wait = PlayerConstants::NameCheckCooldownSeconds + 1 - elapsed;
  if (wait > 0) co_yield engine::WaitSeconds{static_cast<float>(wait)};

  // Both the manager and the time are fetched anew, since the wait may have been long. The next
  // cooldown thus counts from the sending, not from the end of editing.
  network = NetworkManager::Instance();
  _lastNameCheckTime = network ? network->ServerUtcNow() : DateTime::UtcNow();
  if (network && network->NetworkClient()) {
    auto packet = std::make_shared<ClientCheckCharacterNamePacket>();
    packet->CharacterName = characterName;
    network->SendPacket(packet, nullptr);
  } else {
    Logger::Instance().LogError("No session to check the name \"" + characterName + "\" on", false);
  }
  // Also reached when there was no session to send on, so that case ends as a timeout as well.
  co_yield engine::WaitSeconds{AnswerWaitSeconds};

  // No answer stopped this routine in time.
  SetActive(_waitingIndicator, false);
  Set(false, InvalidReason::ServerTimeout);
}

void CharacterNameValidatorView::OnReceiveCheckCharacterNameResult(
    const std::shared_ptr<ServerPacket>& packet) {
  auto result = PacketAs<ServerCheckCharacterNameResultPacket>(packet);
  if (!result) return;
  // An answer for an older name, or one that names none.
  if (_lastNameChecked.empty() || !result->CharacterName || *result->CharacterName != _lastNameChecked)
    return;
  // Must happen before the verdict is final, or the routine would wake later and replace it with
  // ServerTimeout.
  StopPendingCheck();
  SetActive(_waitingIndicator, false);
  if (result->NameExists) {
    Set(false, InvalidReason::NameExists);
  } else {
    Set(true);
  }
}

char32_t CharacterNameValidatorView::OnValidateInput(char32_t c) const {
  return NameValidatorHelpers::ValidateChar(c) ? c : U'\0';
}

// Ends the waiting and shows exactly one verdict. The reason matters only for an invalid name;
// without one, the message text is left unchanged.
void CharacterNameValidatorView::Set(bool isValid, std::optional<InvalidReason> reason) {
  SetActive(_waitingIndicator, false);
  SetActive(_validImage, isValid);
  SetActive(_invalidImage, !isValid);
  if (_invalidReason) _invalidReason->object().SetActive(!isValid);
  OnNameValidChange.Invoke(isValid);
  if (!isValid && reason && _invalidReason) {
    std::string title, message;
    NameValidatorHelpers::GetInvalidReasonMessage(*reason, title, message);
    _invalidReason->SetText(message);
  }
}

void CharacterNameValidatorView::OnGenerateNameButtonPressed() {
  if (!_nameInput) return;
  ICharacterCreationScreen* screen = Screen();
  // A nonzero ClassType selects PlayerFemale; zero, no screen or no record selects PlayerMale.
  std::shared_ptr<CharacterData> record = screen ? screen->CreationRecord() : nullptr;
  const NameGeneratorType kind =
      record && record->ClassType != 0 ? NameGeneratorType::PlayerFemale : NameGeneratorType::PlayerMale;
  std::string name;
  try {
    name = NameGenerator::GetNextRandomName(kind, false);
  } catch (const std::exception& e) {
    // A failed generation leaves the field and its current verdict untouched.
    Logger::Instance().LogError(e);
    return;
  }
  _nameInput->SetText(name);
  // Checked at once, like a typed name whose editing ended.
  _nameInput->onEndEdit.Invoke(_nameInput->text());
}

void CreateCharacterButtonView::Start() {
  if (auto* button = GetComponent<engine::Button>())
    _createCharacterButton = engine::Ref<engine::Button>(button);
  // Disabled here too, because the validator may have reported its first false before this
  // listener was added.
  if (_createCharacterButton) _createCharacterButton->interactable = false;
  if (_nameValidatorView) {
    _nameValidatorView->OnNameValidChange.AddListener(
        engine::Delegate<void(bool)>::Bind(this, &CreateCharacterButtonView::OnNameValidChange));
  }
}

void CreateCharacterButtonView::OnDestroy() {
  if (_nameValidatorView) {
    _nameValidatorView->OnNameValidChange.RemoveListener(
        engine::Delegate<void(bool)>::Bind(this, &CreateCharacterButtonView::OnNameValidChange));
  }
}

void CreateCharacterButtonView::OnNameValidChange(bool isNameValid) {
  if (_createCharacterButton) _createCharacterButton->interactable = isNameValid;
}

}  // namespace varnhold
