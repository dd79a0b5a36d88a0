#pragma once

#include <memory>

#include "engine/scene_object.h"
#include "entities/appearance/character_data_component.h"
#include "entities/appearance/player_slots.h"
#include "hud/appearance/iwardrobe_preview.h"
#include "shared/characters/character_data.h"

namespace varnhold {

// A preview character under its parent: the shared skeleton, body slots, skins, animator, look and the
// turntable that a drag turns.
struct PreviewCharacter {
  engine::SceneObject* Body = nullptr;
  PlayerSlots* Slots = nullptr;
  CharacterDataComponent* Look = nullptr;

  static PreviewCharacter Build(engine::Scene& scene, engine::SceneObject& parent);
};

// The preview of a player's bare body, without equipment, mount or pet: what the appearance screen shows
// while the looks are edited. Main thread.
class BodyPreviewPanel : public engine::Component, public IWardrobePreview {
 public:
  // The preview character's body; its appearance component sits on the same object.
  engine::Ref<PlayerSlots> PreviewPlayerSlots;

  void OnEnable() override;

  void SelectInventorySlot(std::shared_ptr<const InventorySlot> entry) override;
  // This panel dresses nothing: asking it for equipment is logged and the bare body shown.
  void SetSkin(PlayerEntity& player, bool autoInitialize, bool showEquipment) override;
  engine::Routine SetPlayer() override;

  const std::shared_ptr<const InventorySlot>& SelectedEntry() const { return _selectedEntry; }
  CharacterDataComponent* PreviewLook() const;

 private:
  // The record, not the entity, is kept: the entity may be gone by the time the routine runs.
  std::shared_ptr<CharacterData> _playerRecord;
  std::shared_ptr<const InventorySlot> _selectedEntry;
  bool _autoInitialize = false;
};

}  // namespace varnhold
