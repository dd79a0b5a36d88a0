/*
 * Turns marketplace packets into changes of one map keyed by listing slot, then tells the rest of
 * the client through entity events. Activate hooks three handlers to the entity's packet observer
 * and Deactivate takes them off again; in between, an update packet overwrites a slot, a clear
 * packet erases one, and a purchase packet only passes its listing on. SetItems and the update
 * handler both write through Store, which refuses a null listing or one without an identifier. The
 * badge and the free-slot answer are worked out from the map each time they are asked for.
 */
#include "meta/marketplace/player_marketplace_controller.h"

#include <algorithm>

#include "core/definitions/item_definition_manager.h"
#include "core/events/entity_event_system.h"
#include "core/events/event_data.h"
#include "core/events/packet_action.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "entities/players/player_social_sources.h"
#include "hud/actions/button_action_data.h"
#include "hud/hud_services.h"
#include "shared/items/item_links.h"
#include "shared/packets/server/marketplace_packets.h"
#include "shared/util/logger.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

namespace {

// A missing manager, local player or membership source counts as no membership, so HasFreeSlot
// falls back to the lower limit.
bool MarketplaceMembershipActive() {
  PlayerManager* players = PlayerManager::Instance();
  PlayerEntity* local = players ? players->LocalPlayerEntity() : nullptr;
  const auto* membership = local ? local->FindController<IPlayerMembershipSource>() : nullptr;
  return membership && membership->IsMembershipActive();
}

void HideMarketplaceLoading() {
  if (PopupManager* popups = PopupManager::Instance()) popups->HideLoading();
}

// The slot's item is optional: the link is made from the id alone and takes the item only when
// there is one. Without the name service the result is an empty string.
std::string MarketplaceItemName(const InventorySlot& slot) {
  auto* names = HudServices::Service<IItemNameColours>();
  if (!names) return {};
  LinkItemDefinition link(slot.ItemId);
  if (slot.Item) link.SetItem(slot.Item);
  return names->GetNameInColour(link);
}

}  // namespace

// The map iterates by key, which gives the slot order. The copied pointers share their listings
// with the map, so a change made through one shows in the other.
PlayerMarketplaceController::ListingList PlayerMarketplaceController::Items() const {
  ListingList items;
  items.reserve(_playerItems.size());
  for (const auto& [slot, listing] : _playerItems) items.push_back(listing);
  return items;
}

// The flag counts only while the map is empty: with a single entry in state Listed the answer is
// false even if the flag is set.
bool PlayerMarketplaceController::HasMarketplaceUpdate() const {
  if (_playerItems.empty()) return _hasMarketplaceUpdate;
  // Sold and expired listings both wait for the player to collect them.
  return std::any_of(_playerItems.begin(), _playerItems.end(),
                     [](const auto& entry) { return entry.second->State != MarketplaceItemState::Listed; });
}

// Sold and expired listings keep their slot until they are erased, so a non-member with three
// Listed and two Sold entries gets 5 < 5 and has no free slot.
bool PlayerMarketplaceController::HasFreeSlot() const {
  const int limit = MarketplaceMembershipActive() ? MemberListingLimit : StandardListingLimit;
  return static_cast<int>(_playerItems.size()) < limit;
}

bool PlayerMarketplaceController::Store(const std::shared_ptr<MarketplaceItem>& listing) {
  if (!listing || !listing->Identifier) {
    Logger::Instance().LogError("Marketplace listing without its record or slot ignored", false);
    return false;
  }
  // Assignment by key replaces, so a newer listing for the same slot takes the place of the older
  // one.
  _playerItems[listing->Identifier->SlotType] = listing;
  return true;
}

// The flag is cleared even for an empty list; from then on an empty map means that nothing is
// waiting.
void PlayerMarketplaceController::SetItems(ListingList listings) {
  for (const auto& listing : listings) Store(listing);
  _hasMarketplaceUpdate = false;
}

void PlayerMarketplaceController::OnUpdateMarketplaceItemPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerUpdateMarketplaceItemPacket>(packet);
  if (!message) return;
  const auto& listing = message->MarketplaceItem;
  if (!Store(listing)) return;
  // Store has already put this same object in the map, so a definition filled in here also reaches
  // callers of Items(), and the popup below can use it for the name.
  if (listing->Item && !listing->Item->Item) {
    if (ItemDefinitionManager* items = ItemDefinitionManager::Instance())
      listing->Item->Item = items->GetItemDefinition(listing->Item->ItemId);
  }
  // A listing that is still Listed gets no popup. Among the others only Sold is told apart; the
  // rest take the expired text.
  if (listing->State != MarketplaceItemState::Listed && listing->Item) {
    const std::string tail = listing->State == MarketplaceItemState::Sold
                                 ? " has <color=#00FF00FF>sold</color> on the Marketplace"
                                 : " has <color=red>expired</color> on the Marketplace";
    if (PopupManager* popups = PopupManager::Instance())
      popups->ShowInfoPopup(MarketplaceItemName(*listing->Item) + tail, false);
  }
  HideMarketplaceLoading();
  // Sent last, when the map and the definition are up to date, so that listeners read the new
  // state.
  EntityEventSystem::SendEvent(EventType::MarketplaceItemsModified, NetworkEntity());
}

void PlayerMarketplaceController::OnClearMarketplaceSlot(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerClearMarketplaceSlot>(packet);
  if (!message) return;
  // Erasing a slot that holds nothing has no effect, so a repeated clear still hides the loading
  // display and sends the event.
  _playerItems.erase(message->SlotType);
  HideMarketplaceLoading();
  EntityEventSystem::SendEvent(EventType::MarketplaceItemsModified, NetworkEntity());
}

void PlayerMarketplaceController::OnPurchasedMarketplaceItemPacket(const std::shared_ptr<ServerPacket>& packet) {
  auto message = PacketAs<ServerPurchasedMarketplaceItemPacket>(packet);
  if (!message) return;
  // Hidden before the listing is checked, so that a purchase message without one still takes the
  // loading display down.
  HideMarketplaceLoading();
  if (!message->MarketplaceItem) {
    Logger::Instance().LogError("Marketplace purchase without its listing ignored", false);
    return;
  }
  auto data = std::make_shared<MarketplaceItemPurchaseEventData>();
  data->MarketplaceItem = message->MarketplaceItem;
  EntityEventSystem::SendEvent(EventType::MarketplaceItemPurchased, NetworkEntity(), data);
}

void PlayerMarketplaceController::Activate() {
  // Without an entity or observer nothing is subscribed, and the null pointer makes Deactivate
  // return at once.
  _packetInstanceObserver = NetworkEntity() ? NetworkEntity()->PacketInstanceObserver() : nullptr;
  if (!_packetInstanceObserver) return;
  _packetInstanceObserver->Subscribe<ServerUpdateMarketplaceItemPacket>(
      PacketAction(this, &PlayerMarketplaceController::OnUpdateMarketplaceItemPacket));
  _packetInstanceObserver->Subscribe<ServerClearMarketplaceSlot>(
      PacketAction(this, &PlayerMarketplaceController::OnClearMarketplaceSlot));
  _packetInstanceObserver->Subscribe<ServerPurchasedMarketplaceItemPacket>(
      PacketAction(this, &PlayerMarketplaceController::OnPurchasedMarketplaceItemPacket));
}

void PlayerMarketplaceController::Deactivate() {
  if (!_packetInstanceObserver) return;
  _packetInstanceObserver->Unsubscribe<ServerUpdateMarketplaceItemPacket>(
      PacketAction(this, &PlayerMarketplaceController::OnUpdateMarketplaceItemPacket));
  _packetInstanceObserver->Unsubscribe<ServerClearMarketplaceSlot>(
      PacketAction(this, &PlayerMarketplaceController::OnClearMarketplaceSlot));
  _packetInstanceObserver->Unsubscribe<ServerPurchasedMarketplaceItemPacket>(
      PacketAction(this, &PlayerMarketplaceController::OnPurchasedMarketplaceItemPacket));
  // With the pointer dropped, a second Deactivate does nothing.
  _packetInstanceObserver.reset();
}

}  // namespace varnhold
