// The bag's own messages on the game server: destroying a stack, using a consumable, opening a chest item
// and reading a teleport scroll, and the knob that gives items. The account's bag is the client's
// container over the pack's definitions, so both sides stack alike; every refusal is an info message and
// consumes nothing.
#include <algorithm>

#include "core/definitions/item.h"
#include "sandbox/game_server.h"
#include "sandbox/game_server_session.h"
#include "sandbox/sandbox_bag.h"
#include "shared/combat/effect_definition.h"
#include "shared/packets/client/bag_packets.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/server/bag_packets.h"

namespace varnhold {
namespace {

// Only id, slot and count are filled in; the other fields keep their defaults, so a definition or
// sockets on the source stack don't travel along. Slot 0 is passed for items that have no place in
// the bag yet.
std::shared_ptr<InventorySlot> NamedStack(std::int32_t itemId, std::int16_t slotId, std::int32_t count) {
  auto slot = std::make_shared<InventorySlot>();
  slot->ItemId = itemId;
  slot->SlotId = slotId;
  slot->ItemCount = count;
  return slot;
}

// Null covers three cases alike: no item table, an unknown id, and a definition that isn't a T.
// The handlers use it as existence and type check in one, so PackDefinition<Item> asks only
// whether the id is known.
template <class T>
std::shared_ptr<T> PackDefinition(const SandboxItems* items, std::int32_t itemId) {
  if (!items) return nullptr;
  auto it = items->Objects.find(itemId);
  return it == items->Objects.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second);
}


// A null socket list counts as no gems, and a socket with ItemId 0 counts as empty.
bool HasGemInSocket(const InventorySlot& stack) {
  return stack.Sockets && std::any_of(stack.Sockets->begin(), stack.Sockets->end(),
                                      [](const SocketSlot& socket) { return socket.ItemId != 0; });
}

}  // namespace

// Replaces the whole stored bag with the caller's stacks rather than merging. The handlers work on
// their own copy of the account, so nothing they do to a bag lasts until this runs. On failure the
// player has already been told, so callers just return and send no success packets.
bool GameServer::KeepBag(std::uint32_t peer, SandboxAccount& account, std::vector<InventorySlot> stacks) {
  account.Bag = stacks;
  // Batched: the server's thread never waits on the disk; the bag is whole in every commit.
  if (!_accounts.Modify(
          account.AccountId, [&](SandboxAccount& stored) { stored.Bag = stacks; }, StoreWrite::Batched)) {
    SendInfo(peer, InfoTypes::UnknownError);
    return false;
  }
  return true;
}

void GameServer::HandleDestroyBagItem(std::uint32_t peer, Session& session, const ClientPacket& message) {
  std::optional<SandboxAccount> account =
      session.AccountId ? _accounts.FindById(*session.AccountId) : std::nullopt;
  if (!session.Spawned || !account) return;
  // The reference cast throws std::bad_cast if the message is of another type, so this handler
  // must only be given destroy messages. The slot itself may be null, which the lookup below turns
  // into a refusal.
  const std::shared_ptr<InventorySlot> named =
      dynamic_cast<const ClientDestroyBagItemPacket&>(message).InventorySlot.Get();
  SandboxBag bag(_options.Items, account->Bag, session.WornSlots(),
                 [this](const std::string& line) { Log(line); });
  const auto stack = named ? bag.Find(named->ItemId, named->SlotId) : nullptr;
  std::optional<InfoTypes> refusal;
  // The first matching reason decides the message, so a gemmed stack that is also indestructible
  // reports the socket. Reading named is fine here because a found stack implies it wasn't null.
  if (!stack || stack->ItemCount < named->ItemCount) {
    refusal = InfoTypes::ItemDoesntExist;
  } else if (HasGemInSocket(*stack)) {
    refusal = InfoTypes::CantDestroySocketedItem;
  } else if (!stack->Item || !stack->Item->ItemData().Destroyable) {
    refusal = InfoTypes::CantPerformAction;
  }
  if (refusal) {
    SendInfo(peer, *refusal);
    return;
  }
  // The count comes from the request, not from the stack: naming 3 of a stack of 10 removes 3 and
  // tells the client 3.
  const auto taken = NamedStack(stack->ItemId, stack->SlotId, named->ItemCount);
  bag.Data().DestroyItem(taken);
  if (!KeepBag(peer, *account, bag.Stacks())) return;
  ServerDestroyBagItemPacket destroyed;
  destroyed.ServerInstanceId = session.EntityGuid;
  destroyed.InventorySlot = taken;
  Send(peer, destroyed);
}

// Everything that can refuse runs before the bag is stored. After KeepBag succeeds come the
// packets, the healing, the cooldown and the horn's mount, none of which can give the item back.
void GameServer::HandleUseBagItem(std::uint32_t peer, Session& session, const ClientPacket& message) {
  std::optional<SandboxAccount> account =
      session.AccountId ? _accounts.FindById(*session.AccountId) : std::nullopt;
  if (!session.Spawned || !account) return;
  const std::shared_ptr<InventorySlot> named = dynamic_cast<const ClientUseBagItemPacket&>(message).InventorySlot.Get();
  SandboxBag bag(_options.Items, account->Bag, session.WornSlots(),
                 [this](const std::string& line) { Log(line); });
  const auto stack = named ? bag.Find(named->ItemId, named->SlotId) : nullptr;
  const auto consumable = stack ? PackDefinition<ConsumableItem>(_options.Items.get(), stack->ItemId) : nullptr;
  const DateTime now = WorldClock().UtcNow();
  // The cooldown belongs to the account, not to one item, so using one consumable blocks others
  // too. An entry due exactly now no longer counts, the same boundary SendDueCooldowns uses.
  const bool cooling = std::any_of(_cooldowns.begin(), _cooldowns.end(), [&](const CooldownDue& due) {
    return due.AccountId == account->AccountId && due.Due > now;
  });
  const bool characterItem = consumable && _options.Items &&
                             (_options.Items->FactionChangeItems.count(stack->ItemId) ||
                              _options.Items->AppearanceChangeItems.count(stack->ItemId) ||
                              _options.Items->NameChangeItems.count(stack->ItemId));
  std::optional<InfoTypes> refusal;
  if (!stack || stack->ItemCount < named->ItemCount) {
    refusal = InfoTypes::ItemDoesntExist;
  } else if (!consumable || characterItem ||
             (named->ItemCount > 1 && !consumable->ConsumableItemData.AllowMultipleUse)) {
    // The character items have messages of their own.
    refusal = InfoTypes::CantUseItem;
  } else if (cooling && consumable->ConsumableItemData.Cooldown > 0) {
    refusal = InfoTypes::UseItemCooldown;
  }
  if (refusal) {
    SendInfo(peer, *refusal);
    return;
  }
  // A mount horn hands out one mount of its pack: refused, horn kept, when the bag has no room for it.
  const std::shared_ptr<InventorySlot> mount = HornMount(*consumable);
  // Null for ordinary consumables, which skip this test. It runs while the horn is still in the
  // bag, so a place the horn would free isn't counted. The clone leaves the drawn mount untouched
  // for the steps below.
  if (mount && !bag.Data().CanAddItems({mount->CloneSlot()})) {
    SendInfo(peer, InfoTypes::NotEnoughSpaceForChestContents);
    return;
  }
  const auto taken = NamedStack(stack->ItemId, stack->SlotId, named->ItemCount);
  bag.Data().DestroyItem(taken);
  if (!KeepBag(peer, *account, bag.Stacks())) return;
  // Items can't be null here: without the table PackDefinition finds no consumable, and that was
  // refused above.
  Log("Account " + std::to_string(account->AccountId) + " used " + std::to_string(taken->ItemCount) + " " +
      _options.Items->NameOf(taken->ItemId));
  ServerDestroyBagItemPacket destroyed;
  destroyed.ServerInstanceId = session.EntityGuid;
  destroyed.InventorySlot = taken;
  Send(peer, destroyed);
  ServerUsedBagItemPacket used;
  used.ServerInstanceId = session.EntityGuid;
  used.InventorySlot = taken;
  Send(peer, used);
  std::int64_t healing = 0;
  for (const auto& effect : consumable->ConsumableItemData.Effects) {
    if (const auto* heal = dynamic_cast<const AddHealthEffectDefinition*>(effect.get())) healing += heal->Health;
  }
  if (healing > 0) {
    // Multiplied in 64 bits and capped before narrowing, so the result fits an int32. Two effects
    // of 100 and 150 health used 4 times heal 1000.
    const std::int64_t total = std::min<std::int64_t>(healing * taken->ItemCount, 1'000'000'000);
    _world->HealPlayer(peer, static_cast<std::int32_t>(total));
  }
  const float cooldown = consumable->ConsumableItemData.Cooldown;
  if (cooldown > 0) {
    // The old entry goes first, so an account has at most one and gets one completion message per
    // cooldown. Items with no cooldown leave a running entry alone.
    std::erase_if(_cooldowns, [&](const CooldownDue& due) { return due.AccountId == account->AccountId; });
    _cooldowns.push_back({now + TimeSpan::FromSeconds(cooldown), account->AccountId});
  }
  if (mount) {
    ServerUsedMountHornItemPacket horn;
    horn.ServerInstanceId = session.EntityGuid;
    horn.UsedItemId = taken->ItemId;
    horn.Reward = NamedStack(mount->ItemId, 0, mount->ItemCount);
    Send(peer, horn);
    // Must come after KeepBag, which overwrites the whole stored bag: anything stored for the
    // account between reading it and that call would be lost.
    KeepLoot(peer, {mount});
  }
}

// Draws one mount from the pack named by the horn's first summon effect; later summon effects are
// ignored. Null means there is no mount to hand out: not a horn, no such effect, an unknown pack,
// or no known item in it.
std::shared_ptr<InventorySlot> GameServer::HornMount(const ConsumableItem& horn) {
  if (horn.ItemData().ItemSubCategory != ItemSubCategory::MountHorn) return nullptr;
  for (const auto& effect : horn.ConsumableItemData.Effects) {
    const auto* summon = dynamic_cast<const SummonMountEffectDefinition*>(effect.get());
    if (!summon) continue;
    const auto pack = PackDefinition<PackItem>(_options.Items.get(), summon->PackId);
    if (!pack) {
      Log("Mount horn " + std::to_string(horn.ServerData().ServerId) + " names no pack " +
          std::to_string(summon->PackId));
      return nullptr;
    }
    std::vector<ItemStackDefinition> entries = pack->PackData.Items;
    entries.insert(entries.end(), pack->PackData.ItemsAsLoot.begin(), pack->PackData.ItemsAsLoot.end());
    // Unknown items leave before the chances are added up, so their share falls to the remaining
    // entries instead of producing a draw with no item.
    std::erase_if(entries, [&](ItemStackDefinition& e) { return !PackDefinition<Item>(_options.Items.get(), e.GetItemId()); });
    if (entries.empty()) return nullptr;
    // Drawn by the entries' chances on the world's seeded draws; evenly when none has a chance.
    double total = 0;
    for (const auto& e : entries) total += std::max(0.0, e.ChanceOfDropPercent);
    // The roll is scaled to the total weight, then each entry's weight is subtracted until the
    // value drops below zero. With chances 30 and 10 a roll of 80 gives 32, then 2, then -8: the
    // second entry. With four entries and no chances a roll of 50 gives 2, then 1, 0, -1: the
    // third.
    double pick = _world->NextLootRoll() / 100.0 * (total > 0 ? total : static_cast<double>(entries.size()));
    // The last entry is the fallback if rounding keeps the value from going below zero.
    std::size_t chosen = entries.size() - 1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      pick -= total > 0 ? std::max(0.0, entries[i].ChanceOfDropPercent) : 1.0;
      if (pick < 0) {
        chosen = i;
        break;
      }
    }
    return NamedStack(entries[chosen].GetItemId(), 0, 1);
  }
  return nullptr;
}

// Splits the list into entries still running, which are kept, and due ones, which are announced
// and dropped. A due entry whose account has no spawned session is dropped without a message.
void GameServer::SendDueCooldowns() {
  if (_cooldowns.empty()) return;
  const DateTime now = WorldClock().UtcNow();
  std::vector<CooldownDue> later;
  for (const CooldownDue& due : _cooldowns) {
    if (due.Due > now) {
      later.push_back(due);
      continue;
    }
    for (auto& [peer, session] : _sessions) {
      if (session->AccountId != due.AccountId || !session->Spawned) continue;
      ServerUseBagItemCoolDownCompletePacket over;
      over.ServerInstanceId = session->EntityGuid;
      Send(peer, over);
    }
  }
  _cooldowns = std::move(later);
}

void GameServer::HandleOpenBagItem(std::uint32_t peer, Session& session, const ClientPacket& message) {
  std::optional<SandboxAccount> account =
      session.AccountId ? _accounts.FindById(*session.AccountId) : std::nullopt;
  if (!session.Spawned || !account) return;
  const std::shared_ptr<InventorySlot> named =
      dynamic_cast<const ClientOpenBagItemPacket&>(message).InventorySlot.Get();
  SandboxBag bag(_options.Items, account->Bag, session.WornSlots(),
                 [this](const std::string& line) { Log(line); });
  const auto stack = named ? bag.Find(named->ItemId, named->SlotId) : nullptr;
  const auto chest = stack ? PackDefinition<PackItem>(_options.Items.get(), stack->ItemId) : nullptr;
  if (!stack) {
    SendInfo(peer, InfoTypes::ItemDoesntExist);
    return;
  }
  // Other packs, such as the ones mount horns draw from, are PackItems too, so the type must be
  // checked as well.
  if (!chest || chest->ItemData().Type != ItemTypes::ChestItem) {
    SendInfo(peer, InfoTypes::CantUseItem);
    return;
  }
  std::vector<std::shared_ptr<InventorySlot>> contents;
  for (const ItemStackDefinition& loot : chest->PackData.ItemsAsLoot) {
    // Each entry is rolled on its own, so a chest can yield several items or none. A chance of 25
    // keeps a roll of 24.9 and skips one of 25. Entries without a chance always pass and use up no
    // draw.
    if (loot.HasDropChance && _world->NextLootRoll() >= loot.ChanceOfDropPercent) continue;
    std::int32_t count = loot.ItemCount;
    if (loot.HasRandomRange && loot.MaxCount >= loot.MinCount) {
      // The +1 makes MaxCount reachable. For 2 to 5 the span is 4: a roll of 50 gives 2 + 2 = 4,
      // and 99 gives 2 + 3 = 5. Without a usable range the fixed ItemCount stands.
      const double span = static_cast<double>(loot.MaxCount) - loot.MinCount + 1;
      count = loot.MinCount + static_cast<std::int32_t>(_world->NextLootRoll() / 100.0 * span);
    }
    if (count < 1 || !PackDefinition<Item>(_options.Items.get(), loot.GetItemId())) continue;
    contents.push_back(NamedStack(loot.GetItemId(), 0, count));
  }
  const auto opened = NamedStack(stack->ItemId, stack->SlotId, 1);
  // The chest is removed before the space test, so the place it frees can hold its contents. A
  // refusal returns before KeepBag, which leaves the stored bag with the chest in it.
  bag.Data().DestroyItem(opened);
  if (!bag.Data().CanAddItems(contents)) {
    SendInfo(peer, InfoTypes::NotEnoughSpaceForChestContents);
    return;
  }
  std::vector<std::shared_ptr<InventorySlot>> added;
  for (const auto& content : contents) {
    // Clones go into the bag so that contents keeps the rolled stacks for the answer, while added
    // collects the slots the bag reports back.
    for (auto& slot : bag.Data().AddItem(content->CloneSlot())) {
      slot->Item = nullptr;
      added.push_back(slot);
    }
  }
  if (!KeepBag(peer, *account, bag.Stacks())) return;
  ServerDestroyBagItemPacket destroyed;
  destroyed.ServerInstanceId = session.EntityGuid;
  destroyed.InventorySlot = opened;
  Send(peer, destroyed);
  ServerOpenedBagItemPacket answer;
  answer.ServerInstanceId = session.EntityGuid;
  answer.OpenedInventorySlot = opened;
  answer.ContentsInventorySlots = contents;
  answer.ItemsAdded = added;
  Send(peer, answer);
}

// The client names a destination, not a scroll, so the bag is searched and the first scroll
// leading there is spent.
void GameServer::HandleTeleportScroll(std::uint32_t peer, Session& session, const ClientPacket& message) {
  std::optional<SandboxAccount> account =
      session.AccountId ? _accounts.FindById(*session.AccountId) : std::nullopt;
  if (!session.Spawned || !account) return;
  const Guid destination = dynamic_cast<const ClientTeleportPlayerPacket&>(message).EntityInstanceGuid;
  SandboxBag bag(_options.Items, account->Bag, session.WornSlots(),
                 [this](const std::string& line) { Log(line); });
  std::shared_ptr<InventorySlot> scroll;
  for (const auto& stack : bag.Data().ToList()) {
    const auto teleport = PackDefinition<TeleportItem>(_options.Items.get(), stack->ItemId);
    // An empty destination matches nothing, so a scroll whose own destination is empty can't be
    // picked by it.
    if (teleport && Guid::TryParse(teleport->EntityInstanceGuid) == destination && destination != Guid()) {
      scroll = stack;
      break;
    }
  }
  if (!scroll) {
    SendInfo(peer, InfoTypes::ItemDoesntExist);
    return;
  }
  const auto taken = NamedStack(scroll->ItemId, scroll->SlotId, 1);
  bag.Data().DestroyItem(taken);
  // Moved first: a destination the world does not know keeps the scroll.
  if (!_world->TeleportPlayer(peer, destination)) {
    SendInfo(peer, InfoTypes::CantUseItem);
    return;
  }
  if (!KeepBag(peer, *account, bag.Stacks())) return;
  ServerDestroyBagItemPacket destroyed;
  destroyed.ServerInstanceId = session.EntityGuid;
  destroyed.InventorySlot = taken;
  Send(peer, destroyed);
  ServerUsedBagItemPacket used;
  used.ServerInstanceId = session.EntityGuid;
  used.InventorySlot = taken;
  Send(peer, used);
}

// Only queues the work under the lock; the bag changes when the command runs. The arguments are
// captured by value because the caller may be gone by then, and the account is looked up at that
// point, so an unknown id does nothing.
void GameServer::GiveItems(std::int32_t accountId, std::vector<InventorySlot> stacks, bool showPopup) {
  std::lock_guard lock(_mutex);
  _commands.push_back([this, accountId, stacks = std::move(stacks), showPopup] {
    std::optional<SandboxAccount> account = _accounts.FindById(accountId);
    if (!account) return;
    Session* online = nullptr;
    std::uint32_t onlinePeer = 0;
    for (auto& [peer, session] : _sessions) {
      if (session->AccountId == accountId && session->Spawned) {
        online = session.get();
        onlinePeer = peer;
      }
    }
    // An offline account has no session to ask for worn slots, so it gets an empty list.
    SandboxBag bag(_options.Items, account->Bag, online ? online->WornSlots() : std::vector<std::shared_ptr<EquipmentInventorySlot>>{},
                   [this](const std::string& line) { Log(line); });
    std::vector<std::shared_ptr<InventorySlot>> added;
    for (const InventorySlot& stack : stacks) {
      for (auto& slot : bag.Data().AddItem(stack.CloneSlot(), true)) {
        slot->Item = nullptr;
        added.push_back(slot);
      }
    }
    account->Bag = bag.Stacks();
    _accounts.Modify(
        accountId, [&](SandboxAccount& stored) { stored.Bag = account->Bag; }, StoreWrite::Batched);
    // The items are stored by now, so an offline account still has them; only the message is
    // skipped.
    if (!online) return;
    ServerAddBagItemsPacket given;
    given.ServerInstanceId = online->EntityGuid;
    given.InventorySlots = added;
    given.ShowPopup = showPopup;
    Send(onlinePeer, given);
  });
}

}  // namespace varnhold
