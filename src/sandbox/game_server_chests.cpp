// Loot chests on the game server: a kill of an enemy with a loot pack leaves a chest for the killer, its
// loot drawn on the world's seeded draws; one player at a time looks into it, takes one stack or all of
// them into the bag, and the chest goes once empty or when its time is up.
#include <algorithm>
#include <utility>

#include "core/definitions/item.h"
#include "sandbox/game_server.h"
#include "sandbox/game_server_session.h"
#include "sandbox/sandbox_bag.h"
#include "shared/characters/player_constants.h"
#include "shared/packets/client/chest_packets.h"
#include "shared/packets/client_packet.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/packets/server/chest_packets.h"
#include "shared/packets/server/entity_packets.h"

namespace varnhold {

namespace {

// Null when there are no items, when the id is unknown, or when the definition is of another kind
// than T. DropChest relies on that for the pack as well as for each loot entry.
template <class T>
std::shared_ptr<T> ChestPackDefinition(const SandboxItems* items, std::int32_t itemId) {
  if (!items) return nullptr;
  auto it = items->Objects.find(itemId);
  return it == items->Objects.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second);
}

// The client's open rule (the doubled tile difference within the default interaction distance) with a
// tile's slack: a fight stops the server's walk where it had got to, which may be a tile short of where
// the client arrived.
bool ChestWithinReach(TilePosition player, TilePosition chest) {
  // Widened to double before the subtraction, so far-apart tiles cannot overflow. A chest 3 tiles
  // away in X and 4 in Z gives 36 + 64 = 100, which needs r to be at least 10.
  const double dx = (static_cast<double>(player.X) - chest.X) * 2.0;
  const double dz = (static_cast<double>(player.Z) - chest.Z) * 2.0;
  // Differences are doubled, so the one tile of slack is 2 here.
  const double r = PlayerConstants::DefaultInteractionDistance + 2;
  return dx * dx + dz * dz <= r * r;
}

// A separate stack without the Item pointer, so that a message never shares a stack with the chest
// or the bag.
std::shared_ptr<InventorySlot> BareCopy(const InventorySlot& slot) {
  auto copy = std::make_shared<InventorySlot>(slot);
  copy->Item = nullptr;
  return copy;
}

}  // namespace

// Reaches only chests dropped after the command has run, because DropChest fixes each chest's end
// time when it is made. An empty lifetime lets later chests stay until they are emptied.
void GameServer::SetChestLifetime(std::optional<TimeSpan> lifetime) {
  std::lock_guard lock(_mutex);
  _commands.push_back([this, lifetime] { _chestLifetime = lifetime; });
}

// The chest is looked up when the command runs, not when it is queued: by then it may be gone or
// closed, and nothing is sent. The chest itself stays and can be opened again.
void GameServer::ForceCloseChest(Guid chestId) {
  std::lock_guard lock(_mutex);
  _commands.push_back([this, chestId] {
    auto it = _chests.find(chestId);
    if (it == _chests.end() || !it->second.LootedBy) return;
    ServerForceCloseChestPacket close;
    close.ServerInstanceId = chestId;
    Send(*it->second.LootedBy, close);
    it->second.LootedBy.reset();
  });
}

// The map comes from where the player is when the command runs, while the tile is used as given. A
// player who is on no map gets no chest and no log line.
void GameServer::LeaveChest(Guid playerId, std::int32_t packId, TilePosition tile) {
  std::lock_guard lock(_mutex);
  _commands.push_back([this, playerId, packId, tile] {
    for (const auto& [peer, session] : _sessions) {
      if (session->EntityGuid != playerId) continue;
      if (const auto map = _world->PlayerMap(peer)) DropChest(peer, packId, map->first, map->second, tile);
      return;
    }
    Log("No player " + playerId.ToString() + " to leave a chest for");
  });
}

// Returns a copy of a separate id list, because _chests is used without the lock. DropChest and
// RemoveChest must keep the two in step.
std::vector<Guid> GameServer::Chests() const {
  std::lock_guard lock(_mutex);
  return _chestIds;
}

void GameServer::DropChest(std::uint32_t killer, std::int32_t packId, std::int32_t mapId, std::int32_t configId,
                           TilePosition tile) {
  const auto pack = ChestPackDefinition<PackItem>(_options.Items.get(), packId);
  if (!pack) {
    Log("No loot pack " + std::to_string(packId) + " for a kill: no chest is left");
    return;
  }
  // The chest on the ground is the pack's own model: a pack without one leaves nothing to show.
  if (pack->TemplatePath.empty()) return;
  SandboxChest chest;
  chest.Id = Guid::NewGuid();
  chest.PackId = packId;
  chest.MapId = mapId;
  chest.ConfigId = configId;
  chest.Tile = tile;
  chest.Owner = killer;
  ItemRarity highest = ItemRarity::Garbage;
  std::int16_t nextSlot = 1;
  for (const ItemStackDefinition& loot : pack->PackData.ItemsAsLoot) {
    // A roll equal to the chance already misses: with a chance of 25, 24.9 drops and 25 does not.
    // Entries without a chance draw nothing here, so adding or reordering a draw shifts the
    // results of every later one in the seeded sequence.
    if (loot.HasDropChance && _world->NextLootRoll() >= loot.ChanceOfDropPercent) continue;
    std::int32_t count = loot.ItemCount;
    if (loot.HasRandomRange && loot.MaxCount >= loot.MinCount) {
      // Both ends are included. For 2 to 5 the span is 4: a roll of 50 adds 2 and gives 4, a roll
      // of 99.9 adds 3.996, cut to 3, and gives 5. A reversed range keeps the plain ItemCount.
      const double span = static_cast<double>(loot.MaxCount) - loot.MinCount + 1;
      count = loot.MinCount + static_cast<std::int32_t>(_world->NextLootRoll() / 100.0 * span);
    }
    const auto item = ChestPackDefinition<Item>(_options.Items.get(), loot.GetItemId());
    // Skipped only after its draws are made, so an unknown item still uses up its rolls.
    if (count < 1 || !item) continue;
    if (chest.Content.size() >= 48) break;
    auto slot = std::make_shared<InventorySlot>();
    slot->ItemId = loot.GetItemId();
    // Counted over the kept entries only, which makes the ids unique within the chest; a player
    // taking a single stack names it by this id and the item id.
    slot->SlotId = nextSlot++;
    slot->ItemCount = count;
    chest.Content.push_back(std::move(slot));
    highest = std::max(highest, item->ItemData().Rarity);
  }
  if (chest.Content.empty()) return;  // nothing dropped: no chest
  if (_chestLifetime) chest.GoesAt = WorldClock().UtcNow() + *_chestLifetime;
  ServerSpawnChestObjectPacket spawn;
  spawn.ServerInstanceId = chest.Id;
  spawn.ItemId = packId;
  spawn.Position = tile;
  spawn.MapId = mapId;
  spawn.ConfigId = configId;
  spawn.HighestRarity = highest;
  Send(killer, spawn);
  // Copied first, since the chest is moved from on the next line and the id list still needs it.
  const Guid id = chest.Id;
  _chests.emplace(id, std::move(chest));
  std::lock_guard lock(_mutex);
  _chestIds.push_back(id);
}

// Pass an id that lives outside the chest, as the callers here do: the reference is read again
// after the erase, when one into the erased entry would dangle. An unknown id does nothing, and
// the destroy message goes only to the owner, the one player who was sent the spawn.
void GameServer::RemoveChest(const Guid& chestId) {
  auto it = _chests.find(chestId);
  if (it == _chests.end()) return;
  ServerDestroyEntityPacket destroy;
  destroy.ServerInstanceId = chestId;
  if (_sessions.count(it->second.Owner)) Send(it->second.Owner, destroy);
  _chests.erase(it);
  std::lock_guard lock(_mutex);
  _chestIds.erase(std::remove(_chestIds.begin(), _chestIds.end(), chestId), _chestIds.end());
}

void GameServer::TickChests() {
  if (_chests.empty()) return;
  const DateTime now = WorldClock().UtcNow();
  // Collected first, because RemoveChest erases from _chests and would break the loop running over
  // it.
  std::vector<Guid> due;
  for (const auto& [id, chest] : _chests)
    if (chest.GoesAt && *chest.GoesAt <= now) due.push_back(id);
  for (const Guid& id : due) RemoveChest(id);
}

// Frees whatever the peer was looking into so that others can open it; the chests and their loot
// stay, including those the peer owns.
void GameServer::ReleaseChests(std::uint32_t peer) {
  for (auto& [id, chest] : _chests)
    if (chest.LootedBy == peer) chest.LootedBy.reset();
}

// On null the player has already been told why, so the caller just stops. The pointer leads into
// _chests and holds only until that chest is removed.
GameServer::SandboxChest* GameServer::ChestInReach(std::uint32_t peer, const Guid& chestId) {
  auto it = _chests.find(chestId);
  if (it == _chests.end()) {
    SendInfo(peer, InfoTypes::ChestDoesntExist);
    return nullptr;
  }
  SandboxChest& chest = it->second;
  const auto map = _world->PlayerMap(peer);
  if (!map || map->first != chest.MapId || map->second != chest.ConfigId) {
    SendInfo(peer, InfoTypes::ChestDoesntExist);
    return nullptr;
  }
  // A walking player acts from where its walk ends, as the client opens once it arrives.
  const std::vector<TilePosition> path = _world->PlayerPath(peer);
  const std::optional<TilePosition> tile = path.empty() ? _world->PlayerTile(peer) : path.back();
  if (!tile || !ChestWithinReach(*tile, chest.Tile)) {
    Log("Chest " + chest.Id.ToString() + " at (" + std::to_string(chest.Tile.X) + ", " + std::to_string(chest.Tile.Z) +
        ") is out of reach of the player" +
        (tile ? " at (" + std::to_string(tile->X) + ", " + std::to_string(tile->Z) + ")" : std::string()));
    SendInfo(peer, InfoTypes::OutOfRange);
    return nullptr;
  }
  return &chest;
}

// True only once the bag is stored, and the caller may empty the chest only then. The work is done
// on clones and a read copy of the account, so a refusal leaves the chest's stacks untouched.
bool GameServer::KeepLoot(std::uint32_t peer, const std::vector<std::shared_ptr<InventorySlot>>& stacks) {
  auto it = _sessions.find(peer);
  if (it == _sessions.end() || !it->second->AccountId) return false;
  Session& session = *it->second;
  std::optional<SandboxAccount> account = _accounts.FindById(*session.AccountId);
  if (!account) return false;
  SandboxBag bag(_options.Items, account->Bag, session.WornSlots(), [this](const std::string& line) { Log(line); });
  std::vector<std::shared_ptr<InventorySlot>> adding;
  for (const auto& stack : stacks) adding.push_back(stack->CloneSlot());
  // Asked for all stacks together: taking everything either fits whole or moves nothing.
  if (!bag.Data().CanAddItems(adding)) {
    ServerBagErrorPacket full;
    full.ServerInstanceId = session.EntityGuid;
    full.ErrorType = InventoryErrorType::CantCollectFullInventory;
    Send(peer, full);
    return false;
  }
  ServerAddBagItemsPacket gained;
  gained.ServerInstanceId = session.EntityGuid;
  // Loot taken is announced to the player as a gain.
  gained.ShowPopup = true;
  // One chest stack may end up in several bag slots, so the message names the slots AddItem
  // returns rather than the chest's.
  for (const auto& stack : adding)
    for (const auto& slot : bag.Data().AddItem(stack)) gained.InventorySlots.push_back(BareCopy(*slot));
  if (!KeepBag(peer, *account, bag.Stacks())) return false;
  Send(peer, gained);
  return true;
}

// True means the message was a chest request, even a refused one; false leaves it to the caller.
bool GameServer::HandleChest(std::uint32_t peer, Session& session, const ClientPacket& message) {
  if (auto* open = dynamic_cast<const ClientOpenChestItemPacket*>(&message)) {
    if (!session.LoadingComplete) return true;
    SandboxChest* chest = ChestInReach(peer, open->ChestGuid);
    if (!chest) return true;
    // The player already holding the chest may open it again and is sent the content anew.
    if (chest->LootedBy && *chest->LootedBy != peer) {
      SendInfo(peer, InfoTypes::CantOpenChest);
      return true;
    }
    chest->LootedBy = peer;
    ServerSetChestItemsPacket content;
    content.ServerInstanceId = chest->Id;
    for (const auto& slot : chest->Content) content.InventorySlots.push_back(BareCopy(*slot));
    Send(peer, content);
    return true;
  }
  if (auto* close = dynamic_cast<const ClientCloseChestItemPacket*>(&message)) {
    auto it = _chests.find(close->ChestGuid);
    // A close from anyone but the holder changes nothing.
    if (it != _chests.end() && it->second.LootedBy == peer) it->second.LootedBy.reset();
    return true;
  }
  const auto* takeOne = dynamic_cast<const ClientCollectChestItemPacket*>(&message);
  const auto* takeAll = dynamic_cast<const ClientCollectAllChestItemsPacket*>(&message);
  if (!takeOne && !takeAll) return false;
  const Guid chestId = takeOne ? takeOne->ChestGuid : takeAll->ChestGuid;
  auto it = _chests.find(chestId);
  if (it == _chests.end()) {
    SendInfo(peer, InfoTypes::ChestDoesntExist);
    return true;
  }
  SandboxChest& chest = it->second;
  // Only the player looking into the chest takes from it.
  if (chest.LootedBy != peer) {
    SendInfo(peer, InfoTypes::CantOpenChest);
    return true;
  }
  std::vector<std::shared_ptr<InventorySlot>> taken;
  if (takeOne) {
    const std::shared_ptr<InventorySlot> named = takeOne->InventorySlot.Get();
    // Both ids must match; a message without a slot matches nothing and is answered as a missing
    // item.
    auto found = std::find_if(chest.Content.begin(), chest.Content.end(), [&](const auto& slot) {
      return named && slot->SlotId == named->SlotId && slot->ItemId == named->ItemId;
    });
    if (found == chest.Content.end()) {
      SendInfo(peer, InfoTypes::ItemDoesntExist);
      return true;
    }
    taken.push_back(*found);
  } else {
    // A copy of the list, so erasing from the content below does not shorten it.
    taken = chest.Content;
  }
  if (taken.empty() || !KeepLoot(peer, taken)) return true;
  // Compared by pointer: taken holds the chest's own stacks, not clones. With clones nothing would
  // match, and the loot would stay in the chest as well as in the bag.
  for (const auto& slot : taken)
    chest.Content.erase(std::remove(chest.Content.begin(), chest.Content.end(), slot), chest.Content.end());
  if (takeOne) {
    ServerDestroyChestItemPacket gone;
    gone.ServerInstanceId = chest.Id;
    gone.InventorySlot = BareCopy(*taken.front());
    Send(peer, gone);
  } else {
    ServerDestroyChestItemsPacket gone;
    gone.ServerInstanceId = chest.Id;
    for (const auto& slot : taken) gone.InventorySlots.push_back(BareCopy(*slot));
    Send(peer, gone);
  }
  // Must come last, as chest and it are dangling once the entry is erased.
  if (chest.Content.empty()) RemoveChest(chestId);
  return true;
}

}  // namespace varnhold
