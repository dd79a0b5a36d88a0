#include "hud/appearance/body_preview_panel.h"

#include "core/threading/routine_utils.h"
#include "entities/characters/player_entity.h"
#include "shared/util/logger.h"

namespace varnhold {

void BodyPreviewPanel::OnEnable() {
  if (_playerRecord && _autoInitialize) RoutineUtils::StartThrowingRoutine(*this, SetPlayer());
}

void BodyPreviewPanel::SelectInventorySlot(std::shared_ptr<const InventorySlot> entry) {
  _selectedEntry = std::move(entry);
}

void BodyPreviewPanel::SetSkin(PlayerEntity& player, bool autoInitialize, bool showEquipment) {
  _playerRecord = player.CharacterData();
  _autoInitialize = autoInitialize;
  if (showEquipment) Logger::Instance().LogError("The body preview shows no equipment", false);
  if (!_playerRecord) Logger::Instance().LogError("The player to preview has no character record");
}

CharacterDataComponent* BodyPreviewPanel::PreviewLook() const {
  return PreviewPlayerSlots ? PreviewPlayerSlots->GetComponent<CharacterDataComponent>() : nullptr;
}

engine::Routine BodyPreviewPanel::SetPlayer() {
  engine::Ref<BodyPreviewPanel> self(this);
  co_yield engine::PhysicsStep{};
  if (!self || !self->PreviewPlayerSlots) co_return;
  std::shared_ptr<CharacterData> record = self->_playerRecord;
  CharacterDataComponent* look = self->PreviewLook();
  if (!record || !look) co_return;
  self->PreviewPlayerSlots->ClearOverrides();
  look->SetCharacterDataModel(record);
  look->UpdateSkin();
  look->UpdatePlayerSlots(false);
}

}  // namespace varnhold
