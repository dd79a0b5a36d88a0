// The worn pet, the hidden weapons and the helmet: the pet follows the player from the pet pool, the
// weapons are hidden while the player rides, the helmet follows the player's helmet flag.
#include <vector>

#include "entities/appearance/player_slots.h"
#include "entities/bodies/item_model_pools.h"
#include "entities/bodies/pool_instances.h"
#include "entities/characters/player_entity.h"
#include "entities/network/network_entity.h"
#include "inventory/equipment_inventory_controller.h"
#include "shared/items/item_data.h"
#include "shared/util/logger.h"

namespace varnhold {

engine::Routine EquipmentInventoryController::EquipPetItem(std::int32_t petItemId) {
  PetPool* pool = PetPool::Instance();
  if (!pool) co_return;
  // A second pet item replaces the one shown.
  if (_equippedPet.component) UnequipPetItem(_equippedPet.petItemId);
  IPooledPet* taken = nullptr;
  auto take = pool->TakeFromPool(petItemId, [&taken](IPooledPet* value) {
    taken = value;
    return engine::Routine();
  });
  co_yield take;
  engine::Component* component = taken ? PoolInstances::AsComponent(taken) : nullptr;
  auto* player = dynamic_cast<PlayerEntity*>(NetworkEntity());
  if (!component) co_return;
  auto* pet = component->object().GetComponent<IPlayerPet>();
  if (!pet || !player || player->IsDestroyed()) {
    if (!pet) Logger::Instance().LogError("The body of pet " + std::to_string(petItemId) + " cannot follow a player");
    if (PetPool* stillThere = PetPool::Instance()) stillThere->ReturnToPool(taken, petItemId);
    co_return;
  }
  _equippedPet = {engine::Ref<engine::Component>(component), pet, taken, petItemId};
  pet->SetFollowTarget(player);
  co_yield engine::NextFrame{};
}

void EquipmentInventoryController::UnequipPetItem(std::int32_t petItemId) {
  if (!_equippedPet.component) {
    _equippedPet = {};
    return;
  }
  const ShownPet shown = _equippedPet;
  _equippedPet = {};
  shown.pet->SetFollowTarget(nullptr);
  // Back under the key it was taken under, whichever pet item the change names.
  if (shown.petItemId != petItemId)
    Logger::Instance().LogWarn("Pet " + std::to_string(shown.petItemId) + " was shown for pet item " +
                               std::to_string(petItemId));
  if (PetPool* pool = PetPool::Instance()) pool->ReturnToPool(shown.pooled, shown.petItemId);
}

void EquipmentInventoryController::OnPrepareDestroy() {
  Controller::OnPrepareDestroy();
  if (!_equippedPet.component) return;
  for (const SlotPtr& slot : _data->ToList()) {
    const std::shared_ptr<IItem> item = ItemOf(*slot);
    if (item && item->ItemData().Type == ItemTypes::PetItem) {
      UnequipPetItem(item->ServerData().ServerId);
      return;
    }
  }
}

void EquipmentInventoryController::SetWeaponVisibility(bool visible) {
  if (!dynamic_cast<PlayerEntity*>(NetworkEntity()) || !GetPlayerSlots()) return;
  QueueRoutine([](EquipmentInventoryController* self, bool show) -> engine::Routine {
    PlayerSlots* slots = self->GetPlayerSlots();
    if (!slots) co_return;
    auto change = slots->SetOverrideSlotVisibility({BodyPartLocation::LeftHand, BodyPartLocation::RightHand}, show);
    co_yield change;
  }(this, visible));
}

void EquipmentInventoryController::OnShowHelmetModified(const std::shared_ptr<IEventData>&) {
  if (!dynamic_cast<PlayerEntity*>(NetworkEntity())) return;
  QueueRoutine(HelmetVisibility());
}

engine::Routine EquipmentInventoryController::HelmetVisibility() {
  SlotPtr helmet;
  for (const SlotPtr& slot : _data->ToList()) {
    const std::shared_ptr<IItem> item = ItemOf(*slot);
    if (item && item->ItemData().Type == ItemTypes::Head) {
      helmet = slot;
      break;
    }
  }
  // Nothing worn, or a helmet the player may not wear: the avatar stays as it is.
  if (!helmet || !IsEquippable(*helmet)) co_return;
  if (!ShowHelmet()) {
    TryUnequipModelItems({PieceOf(*helmet)});
  } else if (!helmet->Secondary) {
    auto draw = TryEquipModelItems({PieceOf(*helmet)}, false);
    co_yield draw;
  }
  if (PlayerSlots* slots = GetPlayerSlots()) {
    auto update = slots->TryUpdateAll(true, true, true, true);
    co_yield update;
  }
}

}  // namespace varnhold
