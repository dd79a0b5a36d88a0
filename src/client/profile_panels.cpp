/*
 * Shows the viewed player's equipment cells and character sheet in the profile window. Attach
 * builds both under the left panel and gives them to the window's view; Initialise then selects a
 * player, and ShowEquipment draws that player's cells. The player and its controller are held as
 * plain pointers between those calls, so they are valid only as long as that player is.
 */
#include "client/profile_panels.h"

#include "entities/characters/player_entity.h"
#include "inventory/equipment_inventory_controller.h"
#include "inventory/equipmentscreen/character_information_view.h"
#include "inventory/equipmentscreen/equipment_inventory_view.h"
#include "inventory/equipmentscreen/equipment_slots_view.h"
#include "social/profile/player_info_view.h"
#include "social/profile/player_info_window.h"

namespace varnhold {

bool ProfileEquipmentPanels::Initialise(PlayerEntity& entity) {
  // The previous player's controller is let go before the next one is taken.
  _equipment = nullptr;
  _entity = &entity;
  _equipment = entity.GetController<EquipmentInventoryController>();
  // False means there are no cells to fill or the player has no equipment controller; the entity
  // is remembered either way.
  return Slots && _equipment;
}

void ProfileEquipmentPanels::SetCharacter(PlayerEntity& entity) {
  if (Character) Character->Set(&entity);
}

void ProfileEquipmentPanels::ShowEquipment(bool shown) {
  if (!Slots) return;
  Slots->object().SetActive(shown);
  // Cells are filled only when shown, so changes made while hidden appear at the next
  // ShowEquipment(true).
  if (shown && _equipment && _entity) Slots->UpdateItemSlots(_equipment->Data(), _equipment->LinkedBagItems(), false, _entity);
}

ProfileEquipmentPanels& ProfileEquipmentPanels::Attach(const PlayerInfoWindow& window) {
  engine::SceneObject& left = *window.leftPanel;
  // Remembered so that a panel that was hidden before the build stays hidden after it.
  const bool wasActive = left.activeSelf();
  // Put together inactive, so that every cell wakes with its filter in place.
  left.SetActive(false);
  auto& panels = left.AddComponent<ProfileEquipmentPanels>();
  panels.Slots = &EquipmentWindow::BuildDoll(left, "ProfileSlots", {-200, 0});
  panels.Character = &CharacterInformationView::Build(left, "ProfileCharacterInformation", {250, 0}, true, 1);
  window.view->_panels = &panels;
  left.SetActive(wasActive);
  return panels;
}

}  // namespace varnhold
