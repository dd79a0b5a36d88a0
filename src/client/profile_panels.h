#pragma once

#include "engine/scene_object.h"
#include "social/profile/profile_panels.h"

namespace varnhold {

class CharacterInformationView;
class EquipmentInventoryController;
class EquipmentSlotsView;
struct PlayerInfoWindow;

// The profile's equipment cells and character sheet: the equipment screen's paper doll and sheet, filled
// for the viewed player.
class ProfileEquipmentPanels : public ProfilePanels {
 public:
  engine::Ref<EquipmentSlotsView> Slots;
  engine::Ref<CharacterInformationView> Character;

  bool Initialise(PlayerEntity& entity) override;
  void SetCharacter(PlayerEntity& entity) override;
  void ShowEquipment(bool shown) override;

  // Builds the panels into the window's left panel and hands them to its view.
  static ProfileEquipmentPanels& Attach(const PlayerInfoWindow& window);

 private:
  PlayerEntity* _entity = nullptr;
  EquipmentInventoryController* _equipment = nullptr;
};

}  // namespace varnhold
