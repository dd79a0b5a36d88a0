/*
 * Keeps a player's collection book and the owned skins in step with the server: Activate
 * subscribes to the answers and asks for the content, the packet handlers fill the tables, and
 * Deactivate unsubscribes. Requests to wear an entry or to add a bag stack change nothing here;
 * the book grows only when a packet arrives. A new entry goes into two tables that share one
 * record, the whole book and the entries not looked at yet, and clearing its mark removes it from
 * the second alone.
 */
#include "meta/collections/collections_controllers.h"

#include "core/definitions/item_definition_manager.h"
#include "core/events/entity_event_system.h"
#include "core/events/packet_action.h"
#include "core/settings/player_pref_helpers.h"
#include "entities/characters/player_entity.h"
#include "entities/network/send_to_server.h"
#include "hud/actions/button_action_data.h"
#include "hud/hud_services.h"
#include "hud/new_player_helpers.h"
#include "shared/items/item_links.h"
#include "shared/packets/client/bag_packets.h"
#include "shared/packets/client/marketplace_packets.h"
#include "shared/packets/info_types.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/packets/server/marketplace_packets.h"
#include "shared/util/logger.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

namespace {

void ShowCollectionLoading() {
  if (PopupManager* popups = PopupManager::Instance()) popups->ShowLoading();
}

// Fills in the definition only where the record came without one. With no definition manager it
// stays null, so code that uses Item has to test it first.
void ResolveCollectionItem(CollectionItem& item) {
  if (item.Item) return;
  if (ItemDefinitionManager* items = ItemDefinitionManager::Instance())
    item.Item = items->GetItemDefinition(item.ItemId);
}

// The cast gives null for a null entity and for one that is not a player, so callers can pass
// NetworkEntity() unchecked.
bool IsLocalCollectionOwner(const NetworkEntity* entity) {
  const auto* player = dynamic_cast<const PlayerEntity*>(entity);
  return player && player->IsLocalPlayer();
}

}  // namespace

void PlayerCollectionsController::PerformCollectionItemAction(const std::shared_ptr<CollectionItem>& item) const {
  auto message = std::make_shared<ClientCollectionItemActionPacket>();
  message->CollectionItem = item;
  SendToServer(message);
  ShowCollectionLoading();
}

void PlayerCollectionsController::AddToCollections(const std::shared_ptr<InventorySlot>& slot) const {
  auto message = std::make_shared<ClientCollectionItemAddPacket>();
  message->InventorySlot.Set(slot);
  SendToServer(message);
  ShowCollectionLoading();
}

// The erase count is 0 or 1, so a second call for the same entry returns false, as does a null
// item. The entry stays owned.
bool PlayerCollectionsController::TryClearNew(const std::shared_ptr<CollectionItem>& item) {
  return item && _newCollectionItems.erase(item->ItemId) > 0;
}

void PlayerCollectionsController::OnCollectionGetItemsPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerCollectionGetItemsPacket>(packet);
  if (!message) return;
  // Cleared only after the packet proved to be of the right type: the answer replaces the book and
  // does not add to it. The new marks are left alone.
  _collectionItems.clear();
  for (const auto& item : message->CollectionItems) {
    if (!item) {
      Logger::Instance().LogError("Collection entry without its record ignored", false);
      continue;
    }
    ResolveCollectionItem(*item);
    // An insert never overwrites: ids 7, 7, 9 leave two entries, the first 7 and the 9, and one
    // logged error.
    if (!_collectionItems.emplace(item->ItemId, item).second) {
      Logger::Instance().LogError("Collection names item " + std::to_string(item->ItemId) +
                                      " twice: the repeat ignored",
                                  false);
    }
  }
}

void PlayerCollectionsController::OnCollectionNewItemPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerCollectionNewItemPacket>(packet);
  if (!message) return;
  const auto& item = message->NewCollectionItem;
  if (!item) {
    Logger::Instance().LogError("New collection entry without its record ignored", false);
    return;
  }
  ResolveCollectionItem(*item);
  // Must be read before the inserts below; after them the book is never empty and the helper would
  // not start.
  const bool firstEntry = _collectionItems.empty();
  // An id already in the book keeps its old record there, yet is marked new again if its mark had
  // been cleared. The popup and the event follow in either case.
  _newCollectionItems.emplace(item->ItemId, item);
  _collectionItems.emplace(item->ItemId, item);
  if (PopupManager* popups = PopupManager::Instance()) {
    std::string name;
    if (auto* names = HudServices::Service<IItemNameColours>()) {
      LinkItemDefinition link(item->ItemId);
      if (item->Item) link.SetItem(item->Item);
      name = names->GetNameInColour(link);
    }
    const std::string arguments[] = {name};
    popups->ShowInfoPopup(InfoText(InfoTypes::AddCollectionItem, arguments), false);
  }
  // Sent once both tables hold the entry, so that a listener reading the book finds it.
  EntityEventSystem::SendEvent(EventType::PlayerCollectionsUpdated, NetworkEntity());
  if (firstEntry && IsLocalCollectionOwner(NetworkEntity())) StartCollectionsHelper();
}

void PlayerCollectionsController::StartCollectionsHelper() {
  if (PlayerPrefHelpers::GetBoolPref(CollectionsHelperPlayerPref)) return;
  INewPlayerHelpers* helpers = INewPlayerHelpers::Instance();
  if (!helpers) return;
  // The flag is saved by the callback and not at the start, so a helper that was not completed can
  // start again at a later first entry.
  helpers->StartHelperOfType(INewPlayerHelpers::CollectionsHelper,
                             [] { PlayerPrefHelpers::SaveBoolPref(CollectionsHelperPlayerPref, true); });
}

void PlayerCollectionsController::Activate() {
  _collectionItems.clear();
  _newCollectionItems.clear();
  // Kept so that Deactivate unsubscribes from the very observer used here. Without one the method
  // ends early and no request is sent.
  _packetInstanceObserver = NetworkEntity() ? NetworkEntity()->PacketInstanceObserver() : nullptr;
  if (!_packetInstanceObserver) return;
  _packetInstanceObserver->Subscribe<ServerCollectionGetItemsPacket>(
      PacketAction(this, &PlayerCollectionsController::OnCollectionGetItemsPacket));
  _packetInstanceObserver->Subscribe<ServerCollectionNewItemPacket>(
      PacketAction(this, &PlayerCollectionsController::OnCollectionNewItemPacket));
  // The answer names no player: a remote player's book asking would fill the local player's copy twice.
  if (IsLocalCollectionOwner(NetworkEntity())) SendToServer(std::make_shared<ClientCollectionGetItemsPacket>());
}

void PlayerCollectionsController::Deactivate() {
  if (!_packetInstanceObserver) return;
  _packetInstanceObserver->Unsubscribe<ServerCollectionGetItemsPacket>(
      PacketAction(this, &PlayerCollectionsController::OnCollectionGetItemsPacket));
  _packetInstanceObserver->Unsubscribe<ServerCollectionNewItemPacket>(
      PacketAction(this, &PlayerCollectionsController::OnCollectionNewItemPacket));
  // Makes a second Deactivate do nothing. The tables keep their content until the next Activate.
  _packetInstanceObserver.reset();
}

void SkinController::OnGetSkinsPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerGetSkinsPacket>(packet);
  if (!message) return;
  _skins = message->AvailableSkinSlots;
}

void SkinController::Activate() {
  _skins.clear();
  _packetInstanceObserver = NetworkEntity() ? NetworkEntity()->PacketInstanceObserver() : nullptr;
  if (!_packetInstanceObserver) return;
  _packetInstanceObserver->Subscribe<ServerGetSkinsPacket>(PacketAction(this, &SkinController::OnGetSkinsPacket));
  // Sent after subscribing, so that the handler is in place when the answer comes.
  SendToServer(std::make_shared<ClientGetSkinsPacket>());
}

void SkinController::Deactivate() {
  if (!_packetInstanceObserver) return;
  _packetInstanceObserver->Unsubscribe<ServerGetSkinsPacket>(PacketAction(this, &SkinController::OnGetSkinsPacket));
  _packetInstanceObserver.reset();
}

}  // namespace varnhold
