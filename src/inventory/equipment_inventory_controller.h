#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/events/ipacket_observer.h"
#include "core/services/inetwork_entity.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "entities/bodies/pool_body_parts.h"
#include "entities/characters/ammunition_source.h"
#include "entities/characters/attack_range.h"
#include "entities/network/controller.h"
#include "entities/players/character_data_controller.h"
#include "entities/players/effect_strategy.h"
#include "entities/players/riding_parts.h"
#include "entities/players/stats_inputs.h"
#include "hud/hud_controllers.h"
#include "shared/inventory/inventory_data.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/items/item_interfaces.h"
#include "shared/items/item_types.h"

namespace varnhold {

class BagInventoryController;
class PlayerSlots;
class ServerChangeEquipmentItemPacket;
class SkillsController;

// A player's equipped items and what follows from them: the weapon type, the attack and interaction
// ranges and which pieces count for stats. Slots not marked Secondary form the primary set, which alone
// counts; the secondary weapon set is only carried.
class EquipmentInventoryController : public Controller,
                                     public IEquipmentForStats,
                                     public IAttackRangeSource,
                                     public IInteractRangeSource,
                                     public IEquipmentReEquip,
                                     public IDamagedEquipmentEffect,
                                     public IControllerInitializeAsync,
                                     public IEquipmentInventoryController,
                                     public IAmmunitionSource,
                                     public IWeaponVisibility {
 public:
  using SlotPtr = std::shared_ptr<EquipmentInventorySlot>;
  using SlotList = std::vector<SlotPtr>;

  using Container = InventoryData<EquipmentInventorySlot>;
  // A player wears at most this many pieces, both sets together.
  static constexpr std::int32_t kSlotLimit = 15;

  // Empty entries of the message are dropped.
  explicit EquipmentInventoryController(SlotList equipmentItems);
  ~EquipmentInventoryController() override;

  // The worn pieces in their order of arrival; an equip past the limit is refused.
  Container& Data() { return *_data; }
  const Container& Data() const { return *_data; }
  SlotList EquippedSlots() const override { return _data->ToList(); }

  SlotList EquipmentValidForStats() const override;
  // The first primary slot whose item is of that type, or none.
  SlotPtr GetEquippedSlot(ItemTypes itemType) const override;
  // The item of the first primary main-hand slot, or none.
  std::shared_ptr<IItem> EquippedWeapon() const override;
  // The item of the first ammunition slot of either set, or none.
  std::shared_ptr<IItem> AmmoItem() const override;
  WeaponTypes GetEquippedWeaponType(bool returnNoneWhenInvalid) const override;
  // In half tiles: the main-hand weapon's range when it is no gathering tool and has its ammunition,
  // else the default interaction distance.
  std::int32_t AttackRange() const override;
  // In half tiles: the main-hand item's range, gathering tools included, else the default distance.
  std::int32_t InteractRange() const override;
  // Whether a slot of either set wears that bag stack (the same item and slot id), or that item.
  bool IsEquipped(const InventorySlot& inventorySlot) const;
  bool IsEquipped(std::int32_t itemId) const;
  // For every worn slot (either set, in order) its bag stack, or a new stack naming only the item and
  // slot when the bag holds none.
  std::vector<std::shared_ptr<InventorySlot>> LinkedBagItems() const;
  // As LinkedBagItems, for the primary pieces that have a model and (with a bag) may be worn: what a copy
  // of the player shows.
  std::vector<std::shared_ptr<InventorySlot>> LinkedBagItemsVisibleEquipped() const;
  // The bag stack a worn slot wears, or none.
  std::shared_ptr<InventorySlot> GetLinkedBagItemEquipped(const EquipmentInventorySlot& slot) const;
  // For the first worn slot of that item, its bag stack, or a new stack naming only the item and slot
  // when the bag holds none; none when the item is not worn.
  std::shared_ptr<InventorySlot> GetLinkedBagItemEquipped(std::int32_t itemId) const;
  // The slot of either set wearing that bag stack, or none.
  SlotPtr GetEquipped(const InventorySlot& inventorySlot) const;
  // Ammunition pairing, skill requirements and whether the piece may be worn; a missing slot is valid.
  bool ItemValidToUse(const SlotPtr& slot, bool validForStatsOnly) const override;

  float DamagedEquipmentEffectPercentage() const override { return _damagedEquipmentEffectPercentage; }
  void SetDamagedEquipmentEffectPercentage(float percentage) override {
    _damagedEquipmentEffectPercentage = percentage;
  }

  // Takes off the avatar what the current skills no longer allow and draws the rest again.
  void ValidateEquippedItems() override;
  // Draws the primary set on a rebuilt body; its caller runs it inside its own routine.
  engine::Routine ReEquipItems() override;
  // The body's slots; none without a body.
  PlayerSlots* GetPlayerSlots() const;
  // Runs the inner routine alone: equipment routines wait for the running one, so that two changes
  // never interleave on the data or the avatar.
  engine::Routine WaitIfNeeded(engine::Routine innerRoutine);
  // The definition drawn for a worn piece: its linked bag stack's skin when it has one, else its own.
  static std::shared_ptr<IItem> GetItemDefinitionForInventorySlot(EquipmentInventorySlot& inventorySlot,
                                                                  const BagInventoryController* bag,
                                                                  bool& isSkin);

  bool FinishedInitialize() const override { return _finishedInitialize; }

  // Hides or shows the pieces in both hands (riding hides them), queued like every equipment routine.
  void SetWeaponVisibility(bool visible) override;
  // The pet now following the player, none when none is shown.
  IPlayerPet* EquippedPet() const { return _equippedPet.component ? _equippedPet.pet : nullptr; }

  // Only an entity with a body finishes initializing; an inspected player never does. Follows the
  // server's equipment changes and weapon-switch cooldown on the entity's own observer.
  void Activate() override;
  void Deactivate() override;
  // The entity goes: a pet shown goes back to its pool.
  void OnPrepareDestroy() override;

  // Takes off UnEquipped, then puts on Equipped, as one change: a message that names a piece not worn,
  // or a second piece of a kind into the same set, is logged and changes nothing.
  void OnServerChangeEquipmentItemPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnServerSwitchWeaponCoolDownCompletePacket(const std::shared_ptr<ServerPacket>& packet);
  // In-place changes of bag stacks: durability, sockets and failed enhancements are copied; a skin too,
  // unless the stack breaks or is mended by the same update. A stack the bag does not hold is logged.
  void OnServerUpdateBagItemPacket(const std::shared_ptr<ServerPacket>& packet);
  void OnServerUpdateBagItemsPacket(const std::shared_ptr<ServerPacket>& packet);
  // The helmet flag changed: the worn helmet is taken off the avatar or drawn again.
  void OnShowHelmetModified(const std::shared_ptr<IEventData>& data);

 private:
  void SubscribeChanges();
  void UnsubscribeHelmet();
  // A piece as the avatar shows it: its own item (kind, weapon type) and the definition drawn.
  struct AvatarPiece {
    std::shared_ptr<IItem> own;
    std::shared_ptr<IItem> drawn;
  };
  using PieceList = std::vector<AvatarPiece>;
  AvatarPiece PieceOf(EquipmentInventorySlot& slot) const;
  // Started on the entity behind WaitIfNeeded; without a body the routine, which then never waits, runs
  // at once so that the data still follows the server.
  void QueueRoutine(engine::Routine routine);
  engine::Routine InitialEquipment();
  engine::Routine ChangeEquipment(std::shared_ptr<ServerChangeEquipmentItemPacket> change);
  engine::Routine BagUpdates(std::vector<std::shared_ptr<InventorySlot>> updates);
  engine::Routine HelmetVisibility();
  engine::Routine RedrawPieces(PieceList off, PieceList on, bool bulkEquip);
  engine::Routine TryEquipModelItems(PieceList pieces, bool bulkEquip);
  void TryUnequipModelItems(const PieceList& pieces);
  void SetWeaponAnimation(WeaponTypes weaponType) const;
  bool ShowHelmet() const;
  void PlayEquipAudio(const SlotList& toEquip) const;
  void ApplyWeaponAnimation(const SlotList& removed, const SlotList& added);
  // The slot's definition, resolved once from the item definitions; none for an unknown item.
  static std::shared_ptr<IItem> ItemOf(EquipmentInventorySlot& slot);
  SlotPtr FirstPrimary(ItemTypes itemType) const;
  bool IsEquippable(EquipmentInventorySlot& slot) const;
  bool IsAmmoValid(EquipmentInventorySlot& mainHand, const SlotPtr& ammo) const;
  bool MeetsSkillRequirements(const IItem& item) const;
  SlotPtr AmmoSlot() const;
  std::shared_ptr<InventorySlot> LinkedOrNamedStack(EquipmentInventorySlot& slot) const;

  // Pets: taken from the pet pool by the item's id and told to follow this player; given back on removal.
  engine::Routine EquipPetItem(std::int32_t petItemId);
  void UnequipPetItem(std::int32_t petItemId);
  struct ShownPet {
    engine::Ref<engine::Component> component;
    IPlayerPet* pet = nullptr;
    IPooledPet* pooled = nullptr;
    std::int32_t petItemId = 0;
  };

  std::unique_ptr<IItemDefinitionManager> _definitions;
  std::unique_ptr<Container> _data;
  ShownPet _equippedPet;
  std::shared_ptr<IPacketInstanceObserver> _packetInstanceObserver;
  std::weak_ptr<EntityEventObserver> _eventObserver;
  float _damagedEquipmentEffectPercentage = 0.0f;
  bool _finishedInitialize = false;
  std::shared_ptr<bool> _isRunning = std::make_shared<bool>(false);
};

}  // namespace varnhold
