#pragma once

#include <memory>
#include <optional>

#include "engine/scene_object.h"
#include "entities/appearance/character_data_component.h"
#include "hud/appearance/iwardrobe_preview.h"
#include "shared/characters/character_data.h"
#include "shared/inventory/inventory_slot.h"
#include "ui/framework/screen_view.h"

namespace varnhold {

class PlayerEntity;

// Opens the appearance screen for the appearance-change item in this bag slot.
class ChangeAvatarScreenData : public IScreenData {
 public:
  InventorySlot ChangeAvatarItem;
};

// The appearance screen: the local player's bare body as a preview, edited with the creator's options,
// and on confirmation the new looks sent with the item, which the server consumes. The preview edits the
// player's own record, so leaving without confirming puts back the looks it had when the screen opened.
// Main thread.
class ChangeAvatarView : public ScreenView {
 public:
  // A component that implements IWardrobePreview.
  engine::Ref<engine::Component> _wardrobeActionPanelView;
  // The preview character's: its record is edited and sent.
  engine::Ref<CharacterDataComponent> _characterDataComponent;
  // Whether the preview dresses the worn pieces, mount and pet around the looks being edited.
  bool PreviewShowsEquipment = false;

  void Show(std::shared_ptr<IScreenData> screenData) override;
  void Hide() override;
  void OnDestroy() override;

  // The apply button: asks, then sends.
  void ApplyChanges();

  const InventorySlot& ChangeAvatarInventorySlot() const { return _changeAvatarInventorySlot; }

 private:
  // The looks (gender, hair, clothes, skin, body) of one record put on another.
  static void CopyLooks(const CharacterData& from, CharacterData& to);
  IWardrobePreview* Preview() const;
  void SendChanges();
  void RestoreUnsentLooks();

  InventorySlot _changeAvatarInventorySlot;
  std::shared_ptr<CharacterData> _playerRecord;
  // The record as the screen opened, whose looks go back when nothing was sent.
  std::optional<CharacterData> _recordAtShow;
};

}  // namespace varnhold
