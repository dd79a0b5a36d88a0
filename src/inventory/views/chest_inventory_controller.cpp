/*
 * Links a chest's scene body to its network entity, keeps a local copy of the contents and turns
 * the player's actions into requests. OnNetworkEntitySet prepares each link with fresh data and
 * four packet handlers on the entity's observer. OpenChest sends the open request or walks the
 * player closer first; the content packet then fills the data and shows the popup, and the destroy
 * packets shrink it. The collect methods leave the local copy alone, so it changes when the
 * server's packets arrive. DestroyChest clears both _data and _networkEntity, and the item packet
 * handlers test one of them before touching the contents.
 */
#include "inventory/views/chest_inventory_controller.h"

#include <cmath>
#include <limits>
#include <utility>

#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/events/packet_action.h"
#include "core/services/inetwork_manager.h"
#include "core/services/network_entity_component.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/chests/chest_entity.h"
#include "entities/players/player_manager.h"
#include "inventory/views/chest_inventory_view.h"
#include "shared/characters/player_constants.h"
#include "shared/packets/client/chest_packets.h"
#include "shared/packets/server/chest_packets.h"
#include "shared/util/logger.h"
#include "ui/framework/popup_manager.h"
#include "world/render/rarity_ray_effect.h"

namespace varnhold {

namespace {

// The manager may come and go with its scene: the chest asks it at every add.
class ChestItemDefinitions : public IItemDefinitionManager {
 public:
  std::shared_ptr<IItem> GetItemDefinition(std::int32_t serverId) override {
    ItemDefinitionManager* items = ItemDefinitionManager::Instance();
    return items ? items->GetItemDefinition(serverId) : nullptr;
  }
};

// Squared length of the doubled tile difference, saturating at the largest 32-bit value.
std::int32_t DoubledDistanceSquared(TilePosition a, TilePosition b) {
  // Working in double keeps the subtraction and the squares from overflowing 32-bit integers on
  // far-apart tiles.
  const double dx = (static_cast<double>(a.X) - b.X) * 2.0;
  const double dz = (static_cast<double>(a.Z) - b.Z) * 2.0;
  const double d = dx * dx + dz * dz;
  // The range check comes before the cast because converting an out-of-range double to an integer
  // is undefined. A difference of 30000 tiles on one axis doubles to 60000 and squares to 3.6
  // billion, so the 32-bit maximum is returned and the chest counts as far away.
  if (!(d < static_cast<double>(std::numeric_limits<std::int32_t>::max())))
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(d);
}

void CloseEveryPopup() {
  if (PopupManager* popups = PopupManager::Instance()) popups->CloseAllPopups();
}

}  // namespace

// The adapter exists before any MakeData call, which dereferences it. _definitions is declared
// ahead of _data, so it is also destroyed after it.
ChestInventoryController::ChestInventoryController() : _definitions(std::make_unique<ChestItemDefinitions>()) {}

ChestInventoryController::~ChestInventoryController() { Unsubscribe(); }

// Without a NetworkEntityComponent no link is ever announced: _networkEntity stays null and
// OpenChest only logs.
void ChestInventoryController::Awake() {
  _networkEntityComponent = object().GetComponent<NetworkEntityComponent>();
  _rarityRayEffect = object().GetComponentInChildren<RarityRayEffect>(true);
  if (_networkEntityComponent) {
    _networkEntityComponent->OnNetworkEntitySet +=
        engine::Delegate<void()>(this, &ChestInventoryController::OnNetworkEntitySet);
  }
}

void ChestInventoryController::OnDestroy() {
  if (_networkEntityComponent) {
    _networkEntityComponent->OnNetworkEntitySet -=
        engine::Delegate<void()>(this, &ChestInventoryController::OnNetworkEntitySet);
  }
  Unsubscribe();
}

void ChestInventoryController::MakeData() {
  _data = std::make_unique<ChestData>(*_definitions, Logger::Instance(), true, kChestCapacity, false, true);
}

// Safe to repeat: the observer is released at the end, so a later call returns at once. OnDestroy,
// the destructor and every new link rely on that. Each handler subscribed in OnNetworkEntitySet
// needs its counterpart here, or it would stay registered on the old chest's observer.
void ChestInventoryController::Unsubscribe() {
  if (!_packetInstanceObserver) return;
  auto& o = *_packetInstanceObserver;
  o.Unsubscribe<ServerSetChestItemsPacket>(PacketAction(this, &ChestInventoryController::OnServerSetChestItemsPacket));
  o.Unsubscribe<ServerDestroyChestItemPacket>(
      PacketAction(this, &ChestInventoryController::OnServerDestroyChestItemPacket));
  o.Unsubscribe<ServerDestroyChestItemsPacket>(
      PacketAction(this, &ChestInventoryController::OnServerDestroyChestItemsPacket));
  o.Unsubscribe<ServerForceCloseChestPacket>(
      PacketAction(this, &ChestInventoryController::OnServerForceCloseChestPacket));
  _packetInstanceObserver.reset();
}

void ChestInventoryController::OnNetworkEntitySet() {
  // A pooled body serves one chest after another: the last chest's messages are let go first.
  Unsubscribe();
  // The cast gives null both for an entity of another kind and for no entity at all, so both end
  // in the same log and leave the body without subscriptions.
  _networkEntity =
      _networkEntityComponent ? dynamic_cast<ChestEntity*>(_networkEntityComponent->NetworkEntity()) : nullptr;
  if (!_networkEntity) {
    Logger::Instance().LogError("A chest body was linked to an entity that is no chest", false, false);
    return;
  }
  // The id and the tile are copied at link time. The id therefore still serves Describe after
  // DestroyChest has cleared the entity pointer, and range checks use the tile the chest had when
  // it was linked.
  _chestGuid = _networkEntity->ServerGuid();
  if (_rarityRayEffect) _rarityRayEffect->SetColor(_networkEntity->HighestRarity);
  _tilePosition = _networkEntity->Position();
  ItemDefinitionManager* items = ItemDefinitionManager::Instance();
  _chestItemDefinition = items ? std::dynamic_pointer_cast<Item>(items->GetItemDefinition(_networkEntity->ItemId))
                               : nullptr;
  // New data for each link keeps the previous chest's stacks from showing up in this one.
  MakeData();
  _packetInstanceObserver = _networkEntity->PacketInstanceObserver();
  if (!_packetInstanceObserver) return;
  auto& o = *_packetInstanceObserver;
  o.Subscribe<ServerSetChestItemsPacket>(PacketAction(this, &ChestInventoryController::OnServerSetChestItemsPacket));
  o.Subscribe<ServerDestroyChestItemPacket>(
      PacketAction(this, &ChestInventoryController::OnServerDestroyChestItemPacket));
  o.Subscribe<ServerDestroyChestItemsPacket>(
      PacketAction(this, &ChestInventoryController::OnServerDestroyChestItemsPacket));
  o.Subscribe<ServerForceCloseChestPacket>(
      PacketAction(this, &ChestInventoryController::OnServerForceCloseChestPacket));
}

std::string ChestInventoryController::Describe() const { return "chest " + _chestGuid.ToString(); }

// Both sides are squared, which avoids a root, and the limit itself counts as in range. Tiles 1
// apart on X and 1 on Z double to 2 and 2, giving 4 + 4 = 8 to compare with r * r.
bool ChestInventoryController::InOpenRange(TilePosition player, TilePosition chest) {
  const std::int32_t r = PlayerConstants::DefaultInteractionDistance;
  return DoubledDistanceSquared(player, chest) <= r * r;
}

void ChestInventoryController::OpenChest() {
  if (!_networkEntity) {
    Logger::Instance().LogError("A " + Describe() + " that is gone cannot be opened", false, false);
    return;
  }
  PlayerEntity* player = PlayerManager::LocalPlayer();
  if (!player) return;
  const TilePosition p = player->Position();
  if (InOpenRange(p, _tilePosition)) {
    SendOpenChest();
    return;
  }
  // Remembered so that OnMoveComplete can tell a walk that moved the player from one that did not;
  // it is refreshed at every attempt.
  _oldPlayerPosition = p;
  auto* actions = dynamic_cast<CharacterActionsController*>(player->CharacterActionsController);
  if (!actions) {
    Logger::Instance().LogError("The local player cannot walk to the " + Describe(), false, false);
    return;
  }
  // The callback holds a Ref instead of a bare this, since the walk may end after the component is
  // gone; it then does nothing.
  engine::Ref<ChestInventoryController> self(this);
  // The walk is given a distance 2 smaller than the one InOpenRange tests against.
  actions->MoveToTarget(
      _tilePosition,
      [self] {
        if (self) self->OnMoveComplete();
      },
      PlayerConstants::DefaultInteractionDistance - 2, false);
}

// OpenChest and this method can alternate over several walks. The cycle ends once the player is in
// range, once a walk leaves the tile unchanged, or when the player or the chest is gone.
void ChestInventoryController::OnMoveComplete() {
  PlayerEntity* player = PlayerManager::LocalPlayer();
  if (!player || !_networkEntity) return;
  // A walk that could not start leaves the player where it was: the server answers the request.
  if (player->Position() == _oldPlayerPosition) {
    SendOpenChest();
  } else {
    OpenChest();
  }
}

void ChestInventoryController::SendOpenChest() {
  auto message = std::make_shared<ClientOpenChestItemPacket>();
  message->ChestGuid = _chestGuid;
  INetworkManager::Send(std::move(message));
}

void ChestInventoryController::OnServerSetChestItemsPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerSetChestItemsPacket>(packet);
  if (!message) return;
  if (!_networkEntity) {
    Logger::Instance().LogError("The content of the " + Describe() + " arrived after it was removed", false, false);
    return;
  }
  if (!_data) MakeData();
  // The contents are stored before the popup is looked up, so the copy is current even when no
  // popup can be shown.
  _data->SetInventoryItems(message->InventorySlots);
  PopupManager* popups = PopupManager::Instance();
  auto* view = popups ? popups->GetPopup<ChestInventoryView>() : nullptr;
  _chestInventoryView = view;
  if (!view) {
    Logger::Instance().LogError("There is no chest popup to show the " + Describe(), false, false);
    return;
  }
  // The popup must accept this chest before it receives items and is shown; a refusal leaves the
  // stored data in place.
  if (!view->Initialize(std::make_shared<ChestInventoryViewPopupData>(this))) return;
  view->OnItemsModified(*_data);
  view->SetInstructionIcon(_chestItemDefinition, kInstructions);
  view->Show();
}

void ChestInventoryController::OnServerDestroyChestItemPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerDestroyChestItemPacket>(packet);
  if (!message) return;
  if (!_data) {
    Logger::Instance().LogError("A stack taken from the " + Describe() + " arrived after it was removed", false,
                                false);
    return;
  }
  if (!message->InventorySlot) {
    Logger::Instance().LogError("A stack taken from the " + Describe() + " names no stack", false, false);
    return;
  }
  _data->DestroyItem(message->InventorySlot);
  // The popup is refreshed from the reduced copy if it still exists; without one the data is
  // updated all the same.
  if (_chestInventoryView) _chestInventoryView->OnItemsModified(*_data);
}

void ChestInventoryController::OnServerDestroyChestItemsPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerDestroyChestItemsPacket>(packet);
  if (!message) return;
  if (!_data) {
    Logger::Instance().LogError("Stacks taken from the " + Describe() + " arrived after it was removed", false,
                                false);
    return;
  }
  // Empty entries are dropped so that DestroyItems receives real stacks; if none remain, it gets
  // an empty list.
  std::vector<std::shared_ptr<InventorySlot>> taken;
  for (const auto& slot : message->InventorySlots)
    if (slot) taken.push_back(slot);
  _data->DestroyItems(taken);
  if (_chestInventoryView) _chestInventoryView->OnItemsModified(*_data);
}

void ChestInventoryController::OnServerForceCloseChestPacket(const std::shared_ptr<ServerPacket>& packet) {
  if (!PacketAs<ServerForceCloseChestPacket>(packet)) return;
  // Closes all open popups, not just the chest's, but only if the chest popup is showing this
  // chest.
  if (IsViewingThisChest()) CloseEveryPopup();
}

void ChestInventoryController::CollectItem(const std::shared_ptr<IInventorySlot>& inventorySlot) {
  // A null slot and a slot of another IInventorySlot kind both fail the cast, and no request is
  // sent.
  auto stack = std::dynamic_pointer_cast<InventorySlot>(inventorySlot);
  if (!stack) {
    Logger::Instance().LogError("Nothing to take from the " + Describe(), false, false);
    return;
  }
  auto message = std::make_shared<ClientCollectChestItemPacket>();
  message->InventorySlot.Set(stack);
  message->ChestGuid = _chestGuid;
  INetworkManager::Send(std::move(message));
}

void ChestInventoryController::CollectAllItems() {
  auto message = std::make_shared<ClientCollectAllChestItemsPacket>();
  message->ChestGuid = _chestGuid;
  INetworkManager::Send(std::move(message));
}

// Sends nothing if the popup shows another chest, the body is inactive or the data is gone.
void ChestInventoryController::CloseChest() {
  if (!IsViewingThisChest() || !object().activeInHierarchy() || !_data) return;
  auto message = std::make_shared<ClientCloseChestItemPacket>();
  message->ChestGuid = _chestGuid;
  INetworkManager::Send(std::move(message));
}

void ChestInventoryController::DestroyChest() {
  // The data is dropped before the popups close, so a CloseChest call reached during the closing
  // finds no data and sends no request for a chest that no longer exists.
  _data.reset();
  _networkEntity = nullptr;
  if (IsViewingThisChest()) CloseEveryPopup();
}

bool ChestInventoryController::IsViewingThisChest() const {
  // The popup comes from the PopupManager and can be set to another chest, so holding a live
  // reference is not enough; it is also asked which chest it shows.
  return _chestInventoryView && _chestInventoryView->IsViewingChest(this);
}

}  // namespace varnhold
