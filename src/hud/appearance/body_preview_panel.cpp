/*
 * Builds a preview character and puts a player's recorded looks on it. SetSkin only stores the
 * record; the SetPlayer routine applies it one physics step later, so SetSkin has to come first.
 * The look component receives the same shared record and not a copy, which is how edits on the
 * preview reach the player's own data.
 */
#include "hud/appearance/body_preview_panel.h"

#include "core/threading/routine_utils.h"
#include "engine/anim/animator.h"
#include "entities/appearance/character_customisation_controller.h"
#include "entities/appearance/character_skeleton.h"
#include "entities/appearance/skin_selector.h"
#include "entities/characters/player_entity.h"
#include "shared/util/logger.h"

namespace varnhold {

// All components go on one object, which is what lets PreviewLook find the look through the slots.
// The returned pointers are valid only as long as that object.
PreviewCharacter PreviewCharacter::Build(engine::Scene& scene, engine::SceneObject& parent) {
  engine::SceneObject& body = scene.CreateObject("PreviewCharacter", &parent);
  CharacterSkeleton::Build(body);
  PreviewCharacter built;
  built.Body = &body;
  built.Slots = &PlayerSlots::AddTo(body);
  body.AddComponent<SkinSelector>();
  body.AddComponent<engine::Animator>();
  built.Look = &body.AddComponent<CharacterDataComponent>();
  body.AddComponent<CharacterCustomisationController>();
  return built;
}

// Nothing starts before SetSkin has stored a record. Enabling the panel again later applies the
// stored record afresh.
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
  // Read after the wait, so a SetSkin made in the meantime wins; the local pointer also keeps the
  // record alive to the end.
  std::shared_ptr<CharacterData> record = self->_playerRecord;
  CharacterDataComponent* look = self->PreviewLook();
  if (!record || !look) co_return;
  self->PreviewPlayerSlots->ClearOverrides();
  look->SetCharacterDataModel(record);
  look->UpdateSkin();
  look->UpdatePlayerSlots(false);
}

}  // namespace varnhold
