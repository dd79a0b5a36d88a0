// The bank NPC's requests on the game server: opening sends the account's bank, a deposit moves a count
// from the bag's loose stacks into the bank and a withdrawal moves it back, with the bag's own messages on
// the bag side and the bank's add or remove answer after them. The bank is kept with the account, as
// large as the player's membership allows; every refusal is an info message and moves nothing.
#include <algorithm>

#include "core/definitions/item.h"
#include "sandbox/game_server.h"
#include "sandbox/game_server_session.h"
#include "sandbox/sandbox_bag.h"
#include "sandbox/sandbox_social.h"
#include "shared/account/player_membership_data.h"
#include "shared/characters/player_constants.h"
#include "shared/packets/client/merchant_packets.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/packets/server/merchant_packets.h"

namespace varnhold {
namespace {

// The smallest slot id no stack of the list holds, so that a new stack never takes one in use.
std::int16_t BankFreeSlotId(const std::vector<std::shared_ptr<InventorySlot>>& stacks) {
  for (std::int16_t id = 1; id < kSlotIdExemptFromUniqueness; ++id) {
    if (std::none_of(stacks.begin(), stacks.end(), [id](const auto& s) { return s && s->SlotId == id; }))
      return id;
  }
  return 0;
}

// The stacks a move takes from: the named one, or, for a slot id of 0, every stack of the item, in order.
std::vector<std::shared_ptr<InventorySlot>> BankSources(const std::vector<std::shared_ptr<InventorySlot>>& stacks,
                                                        const InventorySlot& named,
                                                        const std::vector<std::shared_ptr<EquipmentInventorySlot>>& worn) {
  std::vector<std::shared_ptr<InventorySlot>> out;
  for (const auto& stack : stacks) {
    if (!stack || stack->ItemId != named.ItemId || (named.SlotId != 0 && stack->SlotId != named.SlotId)) continue;
    const bool wornStack = std::any_of(worn.begin(), worn.end(), [&](const auto& w) {
      return w && w->ItemId == stack->ItemId && w->SlotId == stack->SlotId;
    });
    if (!wornStack) out.push_back(stack);
  }
  return out;
}

std::int64_t BankTotal(const std::vector<std::shared_ptr<InventorySlot>>& stacks) {
  std::int64_t total = 0;
  for (const auto& s : stacks) total += s->ItemCount;
  return total;
}

// Takes count from the sources in order; what each gave, under its slot id.
std::vector<std::shared_ptr<InventorySlot>> BankTake(InventoryData<InventorySlot>& data,
                                                     const std::vector<std::shared_ptr<InventorySlot>>& sources,
                                                     std::int32_t count) {
  std::vector<std::shared_ptr<InventorySlot>> taken;
  for (const auto& source : sources) {
    if (count <= 0) break;
    auto part = std::make_shared<InventorySlot>();
    part->ItemId = source->ItemId;
    part->SlotId = source->SlotId;
    part->ItemCount = std::min(count, source->ItemCount);
    count -= part->ItemCount;
    data.DestroyItem(part);
    taken.push_back(part);
  }
  return taken;
}

}  // namespace

void GameServer::HandleBank(std::uint32_t peer, Session& session, const ClientPacket& message) {
  Guid npcId;
  std::shared_ptr<InventorySlot> named;
  const auto* deposit = dynamic_cast<const ClientDepositItemToNpcBankPacket*>(&message);
  const auto* withdraw = dynamic_cast<const ClientWithdrawNpcBankItemPacket*>(&message);
  if (auto* open = dynamic_cast<const ClientOpenNpcBankPacket*>(&message)) {
    npcId = open->NpcGuid;
  } else if (deposit) {
    npcId = deposit->NpcGuid;
    named = deposit->InventorySlot.Get();
  } else if (withdraw) {
    npcId = withdraw->NpcGuid;
    named = withdraw->InventorySlot.Get();
  } else {
    return;
  }
  if (!session.LoadingComplete) return;
  const GameWorld::ServiceNpc npc = _world->FindServiceNpc(peer, npcId, NpcTypes::Bank);
  if (npc.Refusal) {
    Log("A bank request for NPC " + npcId.ToString() + " is refused (" +
        std::to_string(static_cast<int>(*npc.Refusal)) + ")");
    SendInfo(peer, *npc.Refusal);
    return;
  }
  std::optional<SandboxAccount> account =
      session.AccountId ? _accounts.FindById(*session.AccountId) : std::nullopt;
  if (!session.Spawned || !account || !_options.Items) return;

  if (!deposit && !withdraw) {
    ServerNpcBankItemsPacket content;
    content.ServerInstanceId = npcId;
    for (const InventorySlot& stack : account->Bank) content.InventorySlots.push_back(stack.CloneSlot());
    Send(peer, content);
    return;
  }

  // Members keep the larger bank, by the same rule as the social hub's.
  bool member = false;
  if (auto membership = _options.Social ? _options.Social->MembershipOf(account->PlayerGuid) : nullptr) {
    member = membership->IsActiveAt(WorldClock().UtcNow());
  }
  const std::int32_t capacity = member ? PlayerConstants::BankStorageMember : PlayerConstants::BankStorageNonMember;
  const auto worn = session.WornSlots();
  auto sink = [this](const std::string& line) { Log(line); };
  SandboxBag bag(_options.Items, account->Bag, worn, sink);
  SandboxBag bank(_options.Items, account->Bank, sink, capacity, true);
  SandboxBag& from = deposit ? bag : bank;
  SandboxBag& to = deposit ? bank : bag;

  std::optional<InfoTypes> refusal;
  std::vector<std::shared_ptr<InventorySlot>> sources;
  if (!named || named->ItemCount < 1) {
    refusal = InfoTypes::ItemDoesntExist;
  } else {
    const auto wornStack = std::any_of(worn.begin(), worn.end(), [&](const auto& w) {
      return w && named->SlotId != 0 && w->ItemId == named->ItemId && w->SlotId == named->SlotId;
    });
    sources = BankSources(from.Data().ToList(), *named, deposit ? worn : decltype(worn){});
    const auto item = _options.Items->Objects.count(named->ItemId) ? _options.Items->Objects.at(named->ItemId) : nullptr;
    if (deposit && wornStack) {
      refusal = InfoTypes::CantDepositEquippedItem;
    } else if (sources.empty() || BankTotal(sources) < named->ItemCount) {
      refusal = InfoTypes::ItemDoesntExist;
    } else if (item && item->ItemData().SpecialBagItem) {
      refusal = InfoTypes::CantPerformAction;
    }
  }
  // The moved items keep what the first stack they come from carries (durability, sockets, skin).
  std::shared_ptr<InventorySlot> moved;
  if (!refusal) {
    moved = std::make_shared<InventorySlot>(*sources.front());
    moved->Item = nullptr;
    moved->ItemCount = named->ItemCount;
    moved->SlotId = BankFreeSlotId(to.Data().ToList());
    if (to.Data().HowManyItemsCanAdd(moved->CloneSlot()) < moved->ItemCount)
      refusal = InfoTypes::InventoryItemNotEnoughSpace;
  }
  if (refusal) {
    Log("A bank move by account " + std::to_string(account->AccountId) + " is refused (" +
        std::to_string(static_cast<int>(*refusal)) + ")");
    SendInfo(peer, *refusal);
    return;
  }
  const auto taken = BankTake(from.Data(), sources, moved->ItemCount);
  std::vector<std::shared_ptr<InventorySlot>> added;
  for (auto& slot : to.Data().AddItem(moved)) {
    slot->Item = nullptr;
    added.push_back(slot);
  }
  const std::vector<InventorySlot> bagStacks = bag.Stacks(), bankStacks = bank.Stacks();
  if (!_accounts.Modify(
          account->AccountId,
          [&](SandboxAccount& stored) {
            stored.Bag = bagStacks;
            stored.Bank = bankStacks;
          },
          StoreWrite::Batched)) {
    SendInfo(peer, InfoTypes::UnknownError);
    return;
  }
  if (deposit) {
    for (const auto& part : taken) {
      ServerDestroyBagItemPacket destroyed;
      destroyed.ServerInstanceId = session.EntityGuid;
      destroyed.InventorySlot = part;
      Send(peer, destroyed);
    }
    ServerAddBankItemsPacket answer;
    answer.ServerInstanceId = session.EntityGuid;
    answer.InventorySlots = added;
    Send(peer, answer);
    return;
  }
  for (const auto& part : added) {
    ServerAddBagItemPacket gained;
    gained.ServerInstanceId = session.EntityGuid;
    gained.InventorySlot = part;
    Send(peer, gained);
  }
  ServerDestroyBankItemsPacket answer;
  answer.ServerInstanceId = session.EntityGuid;
  answer.InventorySlots = taken;
  Send(peer, answer);
}

}  // namespace varnhold
