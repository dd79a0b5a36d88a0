#pragma once

#include <memory>

#include "core/services/inetwork_entity.h"
#include "engine/engine.h"
#include "engine/scenes.h"
#include "inventory/equipmentscreen/character_information_view.h"
#include "inventory/equipmentscreen/equipment_slots_view.h"
#include "ui/framework/screen_view.h"

namespace varnhold {

// The "Equipment" screen: the local player's paper doll beside two character information panels, kept
// current while shown. Stats changes refresh only the panels, equipment and bag changes only the cells.
class EquipmentInventoryView : public ScreenView {
 public:
  engine::Ref<EquipmentSlotsView> _inventorySlotsView;
  engine::Ref<CharacterInformationView> _characterInformationView;
  engine::Ref<CharacterInformationView> _secondCharacterInformationView;

  void Start() override;
  void OnDisable() override;
  void Hide() override;
  void Show(std::shared_ptr<IScreenData> screenData) override;

  void OnStatsModified(const std::shared_ptr<IEventData>& eventData);
  void OnItemsModified(const std::shared_ptr<IEventData>& eventData);

 private:
  void UpdateItemSlots();
  void SetInformation();
  void Unsubscribe();
  std::weak_ptr<EntityEventObserver> _observer;
};

// The authored "Equipment" screen scene: sixteen cells in filter mode (a tap opens the bag filtered to
// the position's items), the two information panels and the close button.
struct EquipmentWindow {
  EquipmentInventoryView* view = nullptr;

  static EquipmentWindow Build(engine::Scene& scene);
  // The sixteen cells of the paper doll, in filter mode, under parent.
  static EquipmentSlotsView& BuildDoll(engine::SceneObject& parent, const std::string& name, engine::Vector2 at);
  // The view of the loaded screen scene, or null.
  static EquipmentInventoryView* Find(engine::Engine& engine);
};

}  // namespace varnhold
