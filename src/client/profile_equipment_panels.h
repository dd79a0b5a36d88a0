#pragma once

#include "core/services/entity_handle.h"
#include "engine/scene_object.h"
#include "social/profile/profile_panels.h"

namespace varnhold {

class CharacterInformationView;
class EquipmentSlotsView;
class InventorySlotView;
class PreviewActionPanelContentView;
struct PlayerInfoWindow;

// The profile's equipment cells and character sheet: the equipment screen's paper doll and sheet, filled
// for the viewed player, and the item preview a tapped cell opens beside itself.
class ProfileEquipmentPanels : public ProfilePanels {
 public:
  engine::Ref<EquipmentSlotsView> Slots;
  engine::Ref<CharacterInformationView> Character;
  engine::Ref<PreviewActionPanelContentView> Preview;
  // The preview's offset to the right of the tapped cell.
  static constexpr float kPreviewOffset = 20;
  float CanvasScaleFactor = 1;

  bool Initialise(PlayerEntity& entity) override;
  void SetCharacter(PlayerEntity& entity) override;
  void ShowEquipment(bool shown) override;
  // A cell that holds an item opens the preview beside it; any other closes it.
  void ShowEquipmentItem(InventorySlotView* slot);

  // Builds the panels into the window's left panel and hands them to its view.
  static ProfileEquipmentPanels& Attach(const PlayerInfoWindow& window);

 private:
  // The shown player, read only while it is there.
  EntityHandle _entity;
};

}  // namespace varnhold
