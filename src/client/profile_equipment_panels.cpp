#include "client/profile_equipment_panels.h"

#include "engine/ui/rect_transform.h"
#include "entities/characters/player_entity.h"
#include "hud/actions/screen_actions.h"
#include "hud/appearance/body_preview_panel.h"
#include "inventory/actionpanel/preview_window.h"
#include "inventory/equipment_inventory_controller.h"
#include "inventory/equipmentscreen/character_information_view.h"
#include "inventory/equipmentscreen/equipment_inventory_view.h"
#include "inventory/equipmentscreen/equipment_slots_view.h"
#include "inventory/equipmentscreen/wardrobe_action_panel_view.h"
#include "inventory/views/inventory_slot_view.h"
#include "social/profile/player_info_view.h"
#include "social/profile/player_info_window.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

bool ProfileEquipmentPanels::Initialise(PlayerEntity& entity) {
  // The previous player is let go; the controller is looked up at each use, as an entity's controllers
  // may be replaced while it is shown.
  _entity = EntityHandle(&entity);
  ShowEquipmentItem(nullptr);
  return Slots && entity.GetController<EquipmentInventoryController>();
}

void ProfileEquipmentPanels::SetCharacter(PlayerEntity& entity) {
  if (Character) Character->Set(&entity);
}

void ProfileEquipmentPanels::ShowEquipment(bool shown) {
  if (!shown) ShowEquipmentItem(nullptr);
  if (!Slots) return;
  Slots->object().SetActive(shown);
  auto* player = shown ? dynamic_cast<PlayerEntity*>(_entity.Get()) : nullptr;
  auto* equipment = player ? player->GetController<EquipmentInventoryController>() : nullptr;
  if (!equipment) return;
  Slots->UpdateItemSlots(equipment->Data().ToList(), equipment->LinkedBagItems(), false, player);
  // The cells are looked at, not filled: a tap shows the piece's description beside its cell.
  for (InventorySlotView* cell : Slots->object().GetComponentsInChildren<InventorySlotView>(true))
    cell->SetInteractive(true);
}

void ProfileEquipmentPanels::ShowEquipmentItem(InventorySlotView* slot) {
  if (!Preview) return;
  if (!slot || !slot->ItemSlot || slot->ItemSlot->GetItemId() == 0) {
    Preview->object().SetActive(false);
    return;
  }
  const engine::Vector3 at = slot->transform().position();
  const float height = engine::RectOf(Preview->object()).size().y * CanvasScaleFactor;
  // Kept above the screen's bottom edge.
  const float y = at.y - height < 0 ? height : at.y;
  Preview->object().SetActive(true);
  Preview->transform().SetPosition({at.x + kPreviewOffset, y, at.z});
  Preview->Set(slot->ItemSlot->Clone());
}

ProfileEquipmentPanels& ProfileEquipmentPanels::Attach(const PlayerInfoWindow& window) {
  engine::SceneObject& left = *window.leftPanel;
  const bool wasActive = left.activeSelf();
  // Put together inactive, so that every cell wakes with its filter in place.
  left.SetActive(false);
  auto& panels = left.AddComponent<ProfileEquipmentPanels>();
  panels.Slots = &EquipmentWindow::BuildDoll(left, "ProfileSlots", {-200, 0});
  // Another player's cells open no bag to fill them from.
  for (ItemTypesData* filter : panels.Slots->object().GetComponentsInChildren<ItemTypesData>(true))
    filter->ItemTypes.clear();
  panels.Character = &CharacterInformationView::Build(left, "ProfileCharacterInformation", {250, 0}, true, 1);
  panels.Preview = &PreviewActionPanelContentView::Build(left);
  panels.Preview->object().SetActive(false);
  window.view->_popupsList.push_back(&panels.Preview->object());
  panels.Slots->OnItemSelected +=
      engine::Delegate<void(InventorySlotView*)>(&panels, &ProfileEquipmentPanels::ShowEquipmentItem);
  window.view->_panels = &panels;
  // Another player's look as worn: a preview body dressed with that player's pieces, skins, mount and pet.
  engine::SceneObject& wardrobe = UiBuilder::Rect(left, "ProfileWardrobe", {650, 0}, {500, 800});
  const PreviewCharacter body = PreviewCharacter::Build(left.scene(), wardrobe);
  auto& preview = wardrobe.AddComponent<WardrobeActionPanelView>();
  preview.PreviewPlayerSlots = engine::Ref<PlayerSlots>(body.Slots);
  window.view->_wardrobeActionPanelView = &preview;
  left.SetActive(wasActive);
  return panels;
}

}  // namespace varnhold
