/*
 * Dresses a preview body as a given player and hands the chosen inventory slot to the action
 * buttons. A caller first stores the player and its options; the look is then built by a routine,
 * started on enabling if asked for, which copies the character data, overrides the body locations
 * of worn pieces and requests mount and pet from their pools. Pooled copies arrive later through
 * callbacks, so each one is either recorded and placed or returned at once. Disabling the panel or
 * clearing its overrides gives the recorded copies back.
 */
#include "inventory/equipmentscreen/wardrobe_action_panel_view.h"

#include "core/definitions/item.h"
#include "core/threading/routine_utils.h"
#include "entities/appearance/character_data_component.h"
#include "entities/appearance/player_slots.h"
#include "entities/bodies/item_model_pools.h"
#include "entities/bodies/pool_instances.h"
#include "entities/characters/character_body_parts.h"
#include "entities/players/mount_controller.h"
#include "entities/players/player_pet_controller.h"
#include "entities/characters/player_entity.h"
#include "hud/appearance/body_preview_panel.h"
#include "hud/appearance/change_avatar_view.h"
#include "hud/appearance/change_avatar_window.h"
#include "inventory/controllers/inventory_extensions.h"
#include "inventory/equipment_inventory_controller.h"
#include "inventory/views/inventory_view_records.h"
#include "shared/items/item_data.h"
#include "shared/util/logger.h"

namespace varnhold {

void WardrobeActionPanelContentView::Set(std::shared_ptr<ActionButtonData> actionButtonData) {
  if (!actionButtonData) return;
  for (ActionButton* button : ChildrenButtons())
    if (button) button->Set(actionButtonData);
}

// Starts the build only if SetSkin has already stored a living player with autoInitialize set. A
// player given while the panel is enabled needs SetPlayer to be run by the caller.
void WardrobeActionPanelView::OnEnable() {
  if (Player() && _autoInitialize) RoutineUtils::StartThrowingRoutine(*this, SetPlayer());
}

void WardrobeActionPanelView::OnDisable() { ReturnPooled(); }

// The lifetime token is tested before IsDestroyed, since that call dereferences the raw pointer,
// which may dangle once the token has expired.
PlayerEntity* WardrobeActionPanelView::Player() const {
  return _playerEntity && !_playerEntityLife.expired() && !_playerEntity->IsDestroyed() ? _playerEntity : nullptr;
}

void WardrobeActionPanelView::SelectInventorySlot(std::shared_ptr<InventoryActionButtonData> data) {
  if (ActionContent) ActionContent->Set(std::move(data));
}

void WardrobeActionPanelView::SelectInventorySlot(std::shared_ptr<const InventorySlot> entry) {
  if (!entry) {
    SelectInventorySlot(std::shared_ptr<InventoryActionButtonData>());
    return;
  }
  auto data = std::make_shared<InventoryActionButtonData>();
  // The buttons get a clone, because the entry comes in as const and the action data must not
  // share it.
  data->InventorySlot = entry->CloneSlot();
  data->Secondary = true;
  SelectInventorySlot(std::move(data));
}

void WardrobeActionPanelView::SetSkin(BodyPartLocation location, const std::optional<std::string>& path) {
  if (PreviewPlayerSlots) PreviewPlayerSlots->SetOverrideSlot(location, path.value_or(""));
}

// Only stores the player and the options; nothing on the preview changes until SetPlayer runs.
void WardrobeActionPanelView::SetSkin(PlayerEntity& player, bool autoInitialize, bool showEquipment) {
  _playerEntity = &player;
  _playerEntityLife = player.Life();
  _autoInitialize = autoInitialize;
  _showEquipment = showEquipment;
}

engine::Routine WardrobeActionPanelView::SetPlayer() {
  // The routine outlives the call that started it. After the physics step the panel, its slots or
  // the player may be gone, so all of them are looked up again before use.
  engine::Ref<WardrobeActionPanelView> self(this);
  co_yield engine::PhysicsStep{};
  if (!self || !self->PreviewPlayerSlots) co_return;
  PlayerEntity* player = self->Player();
  auto* look = self->PreviewPlayerSlots->GetComponent<CharacterDataComponent>();
  if (!player || !look) co_return;
  // Overrides of the previous player go first, or a location the new player has nothing for would
  // keep the old piece.
  self->PreviewPlayerSlots->ClearOverrides();
  look->SetCharacterDataModel(player->CharacterData());
  auto* equipment = player->GetController<EquipmentInventoryController>();
  if (self->_showEquipment && equipment) {
    for (const auto& stack : equipment->LinkedBagItemsVisibleEquipped()) {
      if (!stack) continue;
      if (!stack->Item) InventorySlotExtensions::GetItemDefinition(*stack);
      const auto* item = dynamic_cast<const Item*>(stack->Item.get());
      if (!item || !item->HasBodyMeshSlot) continue;
      const std::optional<BodyPartLocation> location = GetBodyMeshSlotLocationValue(*item);
      if (!location) continue;
      std::shared_ptr<Item> skin;
      // The path, if there is one, becomes the override for this location. The skin item is an out
      // value that isn't needed here.
      self->SetSkin(*location, InventorySlotExtensions::GetBodyMeshSlotForPreview(stack, *player, true, skin));
    }
    MountPool* mounts = MountPool::Instance();
    if (self->MountSpawnParent && mounts) {
      if (auto slot = equipment->GetEquippedSlot(ItemTypes::MountItem)) {
        // The pool hands over the copy through the callback, possibly after the panel has gone, so
        // the callback checks self and otherwise returns an empty routine.
        RoutineUtils::StartThrowingRoutine(*self, mounts->TakeFromPool(slot->ItemId, [self](IPooledMount* value) {
          return self ? self->OnMountLoaded(value) : engine::Routine();
        }));
      }
    }
    PetPool* pets = PetPool::Instance();
    if (self->PetSpawnParent && pets) {
      if (auto slot = equipment->GetEquippedSlot(ItemTypes::PetItem)) {
        RoutineUtils::StartThrowingRoutine(*self, pets->TakeFromPool(slot->ItemId, [self](IPooledPet* value) {
          return self ? self->OnPetLoaded(value) : engine::Routine();
        }));
      }
    }
  }
  // The look is rebuilt last, when the character data and all overrides are in place.
  look->UpdateSkin();
  look->UpdatePlayerSlots(false);
}

// Resets the local position and rotation, so the copy stands exactly at the spawn parent whatever
// pose it had before. Both the object and the component are switched on, and a dissolve effect, if
// the copy has one, is told to show.
void WardrobeActionPanelView::Place(engine::Component& copy, engine::SceneObject& parent) {
  engine::SceneObject& object = copy.object();
  object.SetParent(&parent, false);
  object.transform().SetLocalPosition({});
  object.transform().SetLocalRotation(engine::Quaternion::identity());
  object.SetActive(true);
  copy.SetEnabled(true);
  if (auto* dissolve = object.GetComponent<IDissolve>()) dissolve->Show();
}

engine::Routine WardrobeActionPanelView::OnMountLoaded(IPooledMount* mount) {
  engine::Component* component = mount ? PoolInstances::AsComponent(mount) : nullptr;
  if (!component) co_return;
  auto* body = dynamic_cast<MountController*>(component);
  // Switched off or re-dressed meanwhile: the copy goes straight back.
  if (!MountSpawnParent || !isActiveAndEnabled() || _spawnedMount.component) {
    if (MountPool* pool = MountPool::Instance()) pool->ReturnToPool(mount, body ? body->MountId : 0);
    co_return;
  }
  // The id is kept beside the component because ReturnPooled must name the pool entry later.
  // Filling this record also makes a second mount that arrives afterwards go straight back.
  _spawnedMount = {engine::Ref<engine::Component>(component), body ? body->MountId : 0};
  Place(*component, *MountSpawnParent);
  co_yield engine::NextFrame{};
}

// Follows the same steps as OnMountLoaded, with the pet's own pool, parent and record.
engine::Routine WardrobeActionPanelView::OnPetLoaded(IPooledPet* pet) {
  engine::Component* component = pet ? PoolInstances::AsComponent(pet) : nullptr;
  if (!component) co_return;
  auto* body = dynamic_cast<PlayerPetController*>(component);
  if (!PetSpawnParent || !isActiveAndEnabled() || _spawnedPet.component) {
    if (PetPool* pool = PetPool::Instance()) pool->ReturnToPool(pet, body ? body->PetId : 0);
    co_return;
  }
  _spawnedPet = {engine::Ref<engine::Component>(component), body ? body->PetId : 0};
  Place(*component, *PetSpawnParent);
  co_yield engine::NextFrame{};
}

// The dissolve is reset before the copy goes back, so that the next user doesn't inherit its
// state. Clearing both records makes a second call harmless, which matters because OnDisable and
// ClearOverrides both come here.
void WardrobeActionPanelView::ReturnPooled() {
  if (engine::Component* mount = _spawnedMount.component.get()) {
    if (auto* dissolve = mount->object().GetComponent<IDissolve>()) dissolve->ResetSetup();
    if (MountPool* pool = MountPool::Instance())
      pool->ReturnToPool(dynamic_cast<IPooledMount*>(mount), _spawnedMount.key);
  }
  if (engine::Component* pet = _spawnedPet.component.get()) {
    if (auto* dissolve = pet->object().GetComponent<IDissolve>()) dissolve->ResetSetup();
    if (PetPool* pool = PetPool::Instance()) pool->ReturnToPool(dynamic_cast<IPooledPet*>(pet), _spawnedPet.key);
  }
  _spawnedMount = {};
  _spawnedPet = {};
}

// Gives back mount and pet as well as the overrides, so after this call only the body with its own
// character data is left.
void WardrobeActionPanelView::ClearOverrides() {
  ReturnPooled();
  if (PreviewPlayerSlots) PreviewPlayerSlots->ClearOverrides();
}

void WardrobeActionPanelView::TryUpdateAll() {
  if (!PreviewPlayerSlots) return;
  RoutineUtils::StartThrowingRoutine(*this, PreviewPlayerSlots->TryUpdateAll(true, true, true, true));
}

// Switching the content off and on again makes its components go through their disable and enable
// handling once more.
void WardrobeActionPanelView::Refresh() {
  if (!ActionContent) return;
  ActionContent->object().SetActive(false);
  ActionContent->object().SetActive(true);
}

// The slots reference is copied before the old preview is destroyed, and the window's pointer is
// nulled so nothing reaches the destroyed component. The panel lands on the same scene object, and
// the avatar view then refers to it instead.
WardrobeActionPanelView& WardrobeActionPanelView::ReplaceBodyPreview(ChangeAvatarWindow& window) {
  engine::SceneObject& holder = window.preview->object();
  auto& panel = holder.AddComponent<WardrobeActionPanelView>();
  panel.PreviewPlayerSlots = window.preview->PreviewPlayerSlots;
  engine::Destroy(window.preview);
  window.preview = nullptr;
  window.view->_wardrobeActionPanelView = engine::Ref<engine::Component>(&panel);
  return panel;
}

}  // namespace varnhold
