/*
 * Picks the item a mount request is about and hands it to the game world, which decides the
 * toggle. A worn mount comes before one in the bag; the first is read from the session's spawn
 * record, the second from the stored account. Requests are dropped without an answer until the
 * player is spawned and loaded.
 */
#include "sandbox/game_server.h"
#include "sandbox/game_server_session.h"
#include "shared/packets/client/entity_packets.h"

namespace varnhold {

namespace {

bool IsMountItem(const SandboxItems* items, std::int32_t itemId) {
  if (!items) return false;
  auto it = items->Definitions.find(itemId);
  return it != items->Definitions.end() && it->second.Type == ItemTypes::MountItem;
}

}  // namespace

void GameServer::SetMountCooldown(TimeSpan cooldown) {
  std::lock_guard lock(_mutex);
  // Only queued here, under the mutex; the world changes when the command runs.
  _commands.push_back([this, cooldown] { _world->SetMountCooldown(cooldown); });
}

void GameServer::HandleToggleMount(std::uint32_t peer, Session& session, const ClientPacket& message) {
  std::optional<SandboxAccount> account = session.AccountId ? _accounts.FindById(*session.AccountId) : std::nullopt;
  if (!session.Spawned || !account || !session.Seen || !session.LoadingComplete) return;
  const auto& toggle = dynamic_cast<const ClientToggleMountPacket&>(message);
  std::int32_t mountItemId = 0;
  for (const auto& slot : session.Seen->EquipmentItems)
    if (slot && IsMountItem(_options.Items.get(), slot->ItemId)) mountItemId = slot->ItemId;
  // The first mount in the bag counts, and only if none is worn.
  for (const InventorySlot& stack : account->Bag)
    if (!mountItemId && IsMountItem(_options.Items.get(), stack.ItemId)) mountItemId = stack.ItemId;
  // Getting off needs no mount item: the one ridden may have been given away meanwhile.
  if (!mountItemId && !_world->RidingMountId(peer)) {
    SendInfo(peer, InfoTypes::ItemDoesntExist);
    return;
  }
  if (const auto refusal = _world->ToggleMount(peer, mountItemId, toggle.ForceDismount)) SendInfo(peer, *refusal);
}

}  // namespace varnhold
