/*
 * Passes the appearance screen's gender and option input on to the preview's look component. Each
 * edit changes the look first and then updates the body slots, so that the update works with the
 * new values. Awake only sets the toggles to match the player and edits nothing.
 */
#include "hud/appearance/character_customisation_panel_view.h"

#include "core/services/iplayer_manager.h"
#include "entities/appearance/customisation_type.h"
#include "entities/characters/player_entity.h"
#include "shared/util/logger.h"

namespace varnhold {

void CharacterCustomisationPanelView::Awake() {
  IPlayerManager* players = IPlayerManager::Instance();
  auto* player = players ? dynamic_cast<PlayerEntity*>(players->LocalPlayerEntity()) : nullptr;
  std::shared_ptr<CharacterData> record = player ? player->CharacterData() : nullptr;
  if (!record) {
    Logger::Instance().LogError("The appearance panel opened without a local player to show");
    return;
  }
  // Taken from the player's record, as the preview receives its own only after a physics step.
  // Setting without notifying keeps the toggle handlers from treating this as a tap. A ClassType
  // other than 0 or 1 leaves both off.
  if (_maleToggle) _maleToggle->SetIsOnWithoutNotify(record->ClassType == 0);
  if (_femaleToggle) _femaleToggle->SetIsOnWithoutNotify(record->ClassType == 1);
}

void CharacterCustomisationPanelView::SetClassType(int classType) {
  if (!_characterDataComponent || !_characterDataComponent->GetCharacterDataModel()) return;
  _characterDataComponent->SetClassType(static_cast<std::uint8_t>(classType));
  _characterDataComponent->UpdatePlayerSlots(true);
}

void CharacterCustomisationPanelView::IncrementCustomisationType(int customisationType) {
  Step(customisationType, CharacterDataComponent::Direction::Up);
}

void CharacterCustomisationPanelView::DecrementCustomisationType(int customisationType) {
  Step(customisationType, CharacterDataComponent::Direction::Down);
}

void CharacterCustomisationPanelView::Step(int customisationType,
                                           CharacterDataComponent::Direction direction) {
  if (!_characterDataComponent) return;
  // The int is cast straight to CustomisationType, so callers pass the enum's own values.
  StepCustomisation(*_characterDataComponent, static_cast<CustomisationType>(customisationType), direction);
  _characterDataComponent->UpdatePlayerSlots(true);
}

}  // namespace varnhold
