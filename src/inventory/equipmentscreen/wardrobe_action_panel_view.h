#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/definitions/body_mesh_slot_location.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "hud/appearance/iwardrobe_preview.h"
#include "inventory/actionpanel/action_panel_view.h"

namespace varnhold {

struct ChangeAvatarWindow;
class IPooledMount;
class IPooledPet;
class InventoryActionButtonData;
class PlayerSlots;

// The wardrobe's action content: every button under it, inactive ones included, is handed the choice.
class WardrobeActionPanelContentView : public BaseActionPanelContentView {
 public:
  void Set(std::shared_ptr<ActionButtonData> actionButtonData) override;
};

// A copy of a player's character: its looks, on request its worn pieces (with their skins), its mount
// and its pet, and the per-location overrides a screen tries on. The mount and pet come from their pools
// and go back when the panel is switched off.
class WardrobeActionPanelView : public engine::Component, public IWardrobePreview {
 public:
  engine::Ref<WardrobeActionPanelContentView> ActionContent;
  engine::Ref<PlayerSlots> PreviewPlayerSlots;
  engine::Ref<engine::SceneObject> MountSpawnParent, PetSpawnParent;

  void OnEnable() override;
  void OnDisable() override;

  void SelectInventorySlot(std::shared_ptr<InventoryActionButtonData> data);
  void SelectInventorySlot(std::shared_ptr<const InventorySlot> entry) override;
  // The override of one body location; none clears it.
  void SetSkin(BodyPartLocation location, const std::optional<std::string>& path);
  void SetSkin(PlayerEntity& player, bool autoInitialize, bool showEquipment) override;
  engine::Routine SetPlayer() override;
  void TryUpdateAll();
  void ClearOverrides();
  void ReturnPooled();
  void Refresh();

  // Inspection.
  engine::Component* spawnedMount() const { return _spawnedMount.component.get(); }
  engine::Component* spawnedPet() const { return _spawnedPet.component.get(); }
  bool showEquipment() const { return _showEquipment; }

  // Puts this panel in place of the appearance screen's bare-body preview, on the same preview body.
  static WardrobeActionPanelView& ReplaceBodyPreview(ChangeAvatarWindow& window);

 private:
  struct Spawned {
    engine::Ref<engine::Component> component;
    std::int32_t key = 0;
  };
  PlayerEntity* Player() const;
  engine::Routine OnMountLoaded(IPooledMount* mount);
  engine::Routine OnPetLoaded(IPooledPet* pet);
  static void Place(engine::Component& copy, engine::SceneObject& parent);

  // Read only while _playerEntityLife holds.
  PlayerEntity* _playerEntity = nullptr;
  std::weak_ptr<const void> _playerEntityLife;
  bool _autoInitialize = false;
  bool _showEquipment = false;
  Spawned _spawnedMount, _spawnedPet;
};

}  // namespace varnhold
