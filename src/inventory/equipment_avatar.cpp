// The worn pieces on the avatar: drawn and removed through the body's slots, the weapon animation kept in
// step, and every equipment routine run one at a time.
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "core/audio/sound_manager.h"
#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/services/iplayer_manager.h"
#include "core/services/network_entity_component.h"
#include "entities/appearance/player_slots.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/network/network_entity.h"
#include "entities/players/character_data_controller.h"
#include "entities/players/player_manager.h"
#include "inventory/bag_inventory_controller.h"
#include "inventory/controllers/inventory_extensions.h"
#include "inventory/equipment_inventory_controller.h"
#include "shared/characters/character_data.h"
#include "shared/items/item_data.h"
#include "shared/text/attributes.h"
#include "shared/util/logger.h"
#include "ui/framework/menu_manager.h"

namespace varnhold {

namespace {

// A null item counts as None, so callers can compare types without a null check of their own.
ItemTypes AvatarTypeOf(const std::shared_ptr<IItem>& item) {
  return item ? item->ItemData().Type : ItemTypes::None;
}

}  // namespace

// Looked up afresh on each call, since the body can go while a routine waits. A non-null result
// also proves that the entity exists, which the unguarded NetworkEntity() calls further down rely
// on.
PlayerSlots* EquipmentInventoryController::GetPlayerSlots() const {
  engine::SceneObject* body = NetworkEntity() ? NetworkEntity()->Body() : nullptr;
  return body ? body->GetComponent<PlayerSlots>() : nullptr;
}

// Outside the anonymous namespace: it lives in a coroutine frame, which has linkage.
namespace equipment_detail {
// Lowers the flag from its destructor, so it falls when the routine finishes, when it fails and
// when its frame is destroyed halfway.
struct RunningFlag {
  std::shared_ptr<bool> running;
  ~RunningFlag() { *running = false; }
};
}  // namespace equipment_detail

engine::Routine EquipmentInventoryController::WaitIfNeeded(engine::Routine innerRoutine) {
  // Shared with the routine, which runs on the entity's body and may outlive this controller.
  const std::shared_ptr<bool> running = _isRunning;
  auto idle = engine::WaitWhile{[running] { return *running; }};
  // No yield stands between the end of this wait and the raising of the flag, so a second waiting
  // routine finds it raised and keeps waiting.
  co_yield idle;
  *running = true;
  // Cleared however the inner routine ends, so that a failed change does not hold up the next ones.
  equipment_detail::RunningFlag flag{running};
  co_yield innerRoutine;
}

// Takes ownership of the routine. Without an entity it is dropped unrun; with a body that carries
// the network component it waits its turn; otherwise it is stepped to its end before this call
// returns.
void EquipmentInventoryController::QueueRoutine(engine::Routine routine) {
  varnhold::NetworkEntity* entity = NetworkEntity();
  if (!entity) return;
  engine::SceneObject* body = entity->Body();
  if (body && body->GetComponent<NetworkEntityComponent>()) {
    entity->StartRoutine(WaitIfNeeded(std::move(routine)));
    return;
  }
  // Nothing runs routines without a body: stepped here, nested routines inline, as long as it never has
  // to wait, so that the data still follows the server.
  std::vector<engine::Routine> stack;
  // The top of the stack is the routine being stepped, and those below wait for it. RedrawPieces
  // yields TryEquipModelItems, which may yield EquipPetItem: three deep, and each parent resumes
  // after its co_yield once its child is popped.
  stack.push_back(std::move(routine));
  while (!stack.empty()) {
    if (!stack.back().MoveNext()) {
      stack.pop_back();
      continue;
    }
    engine::Instruction& instruction = stack.back().Current();
    if (auto* nested = std::get_if<engine::Routine>(&instruction)) {
      engine::Routine child = std::move(*nested);
      stack.push_back(std::move(child));
      continue;
    }
    // A wait that is already over, or has no predicate, costs nothing: the loop steps the same
    // routine again.
    if (const auto* until = std::get_if<engine::WaitUntil>(&instruction);
        until && (!until->pred || until->pred()))
      continue;
    // The mirror case, passed when the predicate is false. The bake wait in TryEquipModelItems
    // gets through here without a body, because its predicate then finds no slots.
    if (const auto* whileTrue = std::get_if<engine::WaitWhile>(&instruction);
        whileTrue && (!whileTrue->pred || !whileTrue->pred()))
      continue;
    // Any other instruction would need time to pass. The whole stack is abandoned, and the steps
    // already taken stay in effect.
    Logger::Instance().LogError("An equipment routine waited on an entity that cannot run routines");
    return;
  }
}

void EquipmentInventoryController::SetWeaponAnimation(WeaponTypes weaponType) const {
  engine::SceneObject* body = NetworkEntity() ? NetworkEntity()->Body() : nullptr;
  if (auto* actions = body ? body->GetComponent<CharacterActionsController>() : nullptr)
    actions->SetEquippedWeaponAnimation(weaponType);
}

// Without a settings controller the helmet is shown.
bool EquipmentInventoryController::ShowHelmet() const {
  const auto* settings = NetworkEntity() ? NetworkEntity()->FindController<ICombatSettingsController>() : nullptr;
  return !settings || settings->ShowHelmet();
}

// Gives the skin's definition if the bag's stack has a skin with a known definition, otherwise the
// slot's own item. isSkin is true only in the first case.
std::shared_ptr<IItem> EquipmentInventoryController::GetItemDefinitionForInventorySlot(
    EquipmentInventorySlot& inventorySlot, const BagInventoryController* bag, bool& isSkin) {
  isSkin = false;
  const std::shared_ptr<InventorySlot> stack =
      bag ? bag->GetItem(inventorySlot.ItemId, inventorySlot.SlotId, false) : nullptr;
  if (!stack || !stack->Skin) return ItemOf(inventorySlot);
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  std::shared_ptr<IItem> skin = items ? items->GetItemDefinition(stack->Skin->ItemId) : nullptr;
  if (!skin) return ItemOf(inventorySlot);
  isSkin = true;
  return skin;
}

// Pairs the item really worn with the one to be seen. The worn one decides behaviour, such as pet
// or weapon handling; the drawn one supplies the model.
EquipmentInventoryController::AvatarPiece EquipmentInventoryController::PieceOf(EquipmentInventorySlot& slot) const {
  const auto* bag = NetworkEntity() ? NetworkEntity()->GetController<BagInventoryController>() : nullptr;
  bool isSkin = false;
  return {ItemOf(slot), GetItemDefinitionForInventorySlot(slot, bag, isSkin)};
}

// Works in two passes: the loop collects one template path per body location, then all are set
// together after any wait. The list is taken by value because the routine's frame must own it
// across yields.
engine::Routine EquipmentInventoryController::TryEquipModelItems(PieceList pieces, bool bulkEquip) {
  const auto* data = NetworkEntity() ? NetworkEntity()->GetController<CharacterDataController>() : nullptr;
  const GenderType gender = data && data->CharacterData() ? data->CharacterData()->GenderType() : GenderType{};
  // Keyed by location, so of two pieces for the same place the later one in the list is drawn.
  std::map<BodyPartLocation, std::string> bodyMeshSlots;
  const bool showHelmet = ShowHelmet();
  for (const AvatarPiece& piece : pieces) {
    // Checked for each piece, because the entity may be destroyed while a pet's routine is being
    // waited for.
    if (!NetworkEntity() || NetworkEntity()->IsDestroyed()) co_return;
    const auto* drawn = dynamic_cast<const Item*>(piece.drawn.get());
    if (!drawn) continue;
    // The second test catches a head skin by its subcategory, whatever its item type.
    if (!showHelmet && (AvatarTypeOf(piece.drawn) == ItemTypes::Head ||
                        drawn->ItemData().ItemSubCategory == ItemSubCategory::HeadSkin))
      continue;
    // A pet has no model on the body: it follows the player from the pet pool.
    if (AvatarTypeOf(piece.own) == ItemTypes::PetItem) {
      auto pet = EquipPetItem(drawn->ServerData().ServerId);
      co_yield pet;
      continue;
    }
    if (!drawn->HasBodyMeshSlot || drawn->GetTemplatePath(gender).empty()) continue;
    bodyMeshSlots[drawn->TemplateAttachBodyLocation] = drawn->GetTemplatePath(gender);
    if (AvatarTypeOf(piece.own) == ItemTypes::MainHand) {
      // Read from the worn weapon, not its skin, so a skin changes the look but not the animation
      // or the ammunition rule.
      const ItemData& weapon = piece.own->ItemData();
      const std::shared_ptr<IItem> ammo = AmmoItem();
      // Ammunition the player lacks the skill for leaves the weapon unusable, as a missing one does.
      const bool ammoUnusable =
          weapon.NeedsAmmoEquipped() &&
          (!ammo || !weapon.CanUseAmmo(ammo->ServerData().ServerId) || !MeetsSkillRequirements(*ammo));
      SetWeaponAnimation(ammoUnusable ? WeaponTypes::None : weapon.WeaponType);
    }
  }
  // Reached with an empty map when, say, only a pet was equipped: no slot changes, so there is no
  // bake to wait for.
  if (bodyMeshSlots.empty()) co_return;
  if (!bulkEquip) {
    // Overrides are not changed under a running bake. The slots are fetched anew at each test, so
    // losing the body ends the wait, and the check after it leaves the routine.
    auto baked = engine::WaitWhile{[this] {
      PlayerSlots* slots = GetPlayerSlots();
      return slots && slots->IsRunningBake;
    }};
    co_yield baked;
  }
  PlayerSlots* slots = GetPlayerSlots();
  if (!slots) co_return;
  for (const auto& [location, path] : bodyMeshSlots) slots->SetOverrideSlot(location, path);
  if (auto* character = NetworkEntity()->GetController<CharacterDataController>()) character->UpdateSkin();
}

// Clears each location by setting an empty path. Pets are handled before the slots are tested, so
// they leave even when the body has none.
void EquipmentInventoryController::TryUnequipModelItems(const PieceList& pieces) {
  PlayerSlots* slots = GetPlayerSlots();
  bool removed = false;
  for (const AvatarPiece& piece : pieces) {
    const auto* drawn = dynamic_cast<const Item*>(piece.drawn.get());
    if (drawn && AvatarTypeOf(piece.own) == ItemTypes::PetItem) {
      UnequipPetItem(drawn->ServerData().ServerId);
      continue;
    }
    if (!slots || !drawn || !drawn->HasBodyMeshSlot) continue;
    slots->SetOverrideSlot(drawn->TemplateAttachBodyLocation, std::string());
    removed = true;
  }
  if (!removed) return;
  if (auto* character = NetworkEntity()->GetController<CharacterDataController>()) character->UpdateSkin();
}

// Removes, draws, then has the body show the result. Without the body's slots only a pet comes or goes.
engine::Routine EquipmentInventoryController::RedrawPieces(PieceList off, PieceList on, bool bulkEquip) {
  // Removal must come first: when a swap has both pieces at one location, clearing it afterwards
  // would wipe the new path.
  TryUnequipModelItems(off);
  if (!on.empty()) {
    auto draw = TryEquipModelItems(std::move(on), bulkEquip);
    co_yield draw;
  }
  // Runs even when nothing was put on, so that bare removals become visible too.
  if (PlayerSlots* slots = GetPlayerSlots()) {
    auto update = slots->TryUpdateAll(true, true, true, true);
    co_yield update;
  }
}

engine::Routine EquipmentInventoryController::InitialEquipment() {
  PieceList pieces;
  for (const SlotPtr& slot : _data->ToList()) {
    if (slot->Secondary || !IsEquippable(*slot)) continue;
    if (AvatarTypeOf(ItemOf(*slot)) == ItemTypes::MainHand && !IsAmmoValid(*slot, AmmoSlot()))
      SetWeaponAnimation(WeaponTypes::None);
    pieces.push_back(PieceOf(*slot));
  }
  if (!pieces.empty()) {
    auto draw = TryEquipModelItems(std::move(pieces), true);
    co_yield draw;
  }
  // Set after the pieces are drawn, and also when nothing was worn.
  _finishedInitialize = true;
  if (PlayerSlots* slots = GetPlayerSlots()) {
    auto update = slots->TryUpdateAll(true, true, true, true);
    co_yield update;
  }
}

// Redraws without taking anything off. Pets are left out, so they are not equipped a second time.
engine::Routine EquipmentInventoryController::ReEquipItems() {
  PieceList pieces;
  for (const SlotPtr& slot : _data->ToList()) {
    if (!slot->Secondary && AvatarTypeOf(ItemOf(*slot)) != ItemTypes::PetItem && IsEquippable(*slot))
      pieces.push_back(PieceOf(*slot));
  }
  auto redraw = RedrawPieces({}, std::move(pieces), true);
  co_yield redraw;
}

// Sorts every primary, non-pet slot into removal or redraw. A main hand that fails loses its
// animation at once, while the model changes wait in the queue.
void EquipmentInventoryController::ValidateEquippedItems() {
  PieceList off, on;
  for (const SlotPtr& slot : _data->ToList()) {
    const ItemTypes type = AvatarTypeOf(ItemOf(*slot));
    if (slot->Secondary || type == ItemTypes::PetItem) continue;
    if (!ItemValidToUse(slot, false)) {
      off.push_back(PieceOf(*slot));
      if (type == ItemTypes::MainHand) SetWeaponAnimation(WeaponTypes::None);
      continue;
    }
    on.push_back(PieceOf(*slot));
  }
  QueueRoutine(RedrawPieces(std::move(off), std::move(on), false));
}

// Plays at most one sound, for the local player only. An empty list means that something was taken
// off.
void EquipmentInventoryController::PlayEquipAudio(const SlotList& toEquip) const {
  if (PlayerManager::LocalPlayer() != NetworkEntity()) return;
  if (MenuManager* menus = MenuManager::Instance(); menus && menus->IsScreenOpen(ScreenKeys::EnhancementWindow))
    return;
  SoundManager* sounds = SoundManager::Instance();
  if (!sounds) return;
  if (toEquip.empty()) {
    sounds->PlayEventSound("ui_unequip_item", nullptr, true);
    return;
  }
  bool armour = false;
  // A weapon decides at once, while armour is only remembered: armour then a weapon plays the
  // weapon sound, armour with other goods the armour sound, and neither the generic one.
  for (const SlotPtr& slot : toEquip) {
    const std::shared_ptr<IItem> item = slot ? ItemOf(*slot) : nullptr;
    if (!item) continue;
    const ItemCategory category = Attributes::GetCategory(item->ItemData().ItemSubCategory);
    if (category == ItemCategory::Weapons) {
      sounds->PlayEventSound("ui_equip_weapon", nullptr, true);
      return;
    }
    armour = armour || category == ItemCategory::Armour;
  }
  sounds->PlayEventSound(armour ? "ui_equip_armour" : "ui_equip_generic", nullptr, true);
}

}  // namespace varnhold
