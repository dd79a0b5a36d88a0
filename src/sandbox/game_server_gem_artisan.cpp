// The gem artisan: opening its screen, taking the gems out of a bag stack's sockets and combining
// ingredients into gems after the artisan's own recipes. Every request names an artisan the player must
// reach; every refusal is an info message and changes nothing.
#include <algorithm>

#include "core/definitions/item.h"
#include "sandbox/game_server.h"
#include "sandbox/game_server_session.h"
#include "sandbox/sandbox_bag.h"
#include "sandbox/sandbox_items.h"
#include "shared/packets/client/marketplace_packets.h"
#include "shared/packets/client/work_packets.h"
#include "shared/packets/server/bag_packets.h"
#include "shared/packets/server/marketplace_packets.h"

namespace varnhold {

namespace {

// More than a client ever asks for at once; larger counts are refused rather than trusted.
constexpr std::int32_t kGemCombineLimit = 100;

// The stacks as the add message carries them: without the resolved definitions.
std::vector<std::shared_ptr<InventorySlot>> GemMessageStacks(
    const std::vector<std::shared_ptr<InventorySlot>>& added) {
  // Works on copies, because clearing the definition on the bag's own stacks would take it from
  // the bag as well. Null entries are left out.
  std::vector<std::shared_ptr<InventorySlot>> out;
  for (const auto& slot : added) {
    if (!slot) continue;
    out.push_back(std::make_shared<InventorySlot>(*slot));
    out.back()->Item = nullptr;
  }
  return out;
}

}  // namespace

void GameServer::HandleGemArtisan(std::uint32_t peer, Session& session, const ClientPacket& message) {
  // The packet's class decides the request: the pointer that is not null selects the branch below
  // and supplies the NPC's id.
  const auto* open = dynamic_cast<const ClientOpenNpcGemArtisanPacket*>(&message);
  const auto* unsocket = dynamic_cast<const ClientNpcUnsocketItemPacket*>(&message);
  const auto* combine = dynamic_cast<const ClientNpcCombineRecipePacket*>(&message);
  const Guid npcId = open       ? open->NpcGuid
                     : unsocket ? unsocket->NpcGuid
                     : combine  ? combine->NpcGuid
                                : Guid();
  if (!open && !unsocket && !combine) return;
  if (!session.LoadingComplete || !session.Spawned) return;
  // Checked for all three requests, so neither unsocketing nor combining depends on the screen
  // having been opened first. The combine branch also reads npc.Definition, which makes the return
  // on refusal necessary.
  const GameWorld::ServiceNpc npc = _world->FindServiceNpc(peer, npcId, NpcTypes::GemArtisan);
  if (npc.Refusal) {
    Log("A gem artisan request for NPC " + npcId.ToString() + " is refused (" +
        std::to_string(static_cast<int>(*npc.Refusal)) + ")");
    SendInfo(peer, *npc.Refusal);
    return;
  }
  // Opening the screen touches no items and is answered before the account is loaded.
  if (open) {
    ServerNpcOpenGemArtisanPacket opened;
    opened.ServerInstanceId = npcId;
    Send(peer, opened);
    return;
  }
  std::optional<SandboxAccount> account =
      session.AccountId ? _accounts.FindById(*session.AccountId) : std::nullopt;
  if (!account || !_options.Items) return;
  SandboxBag bag(_options.Items, account->Bag, session.WornSlots(),
                 [this](const std::string& line) { Log(line); });
  // The reason goes to the log and the player gets only the code. It returns nothing, which lets
  // the branches refuse and leave in one statement.
  const auto refuse = [&](InfoTypes code, const std::string& why) {
    Log("A gem artisan request by account " + std::to_string(account->AccountId) + " is refused: " + why);
    SendInfo(peer, code);
  };

  if (unsocket) {
    const std::shared_ptr<InventorySlot> named = unsocket->InventorySlot.Get();
    const auto target = named ? bag.Find(named->ItemId, named->SlotId) : nullptr;
    if (!target) return refuse(InfoTypes::ItemDoesntExist, "no such stack");
    std::vector<std::shared_ptr<InventorySlot>> gems;
    if (target->Sockets) {
      for (const SocketSlot& socket : *target->Sockets) {
        // Item id 0 marks an empty socket. Sockets holding 70, 0 and 70 give two gems of one unit
        // each.
        if (socket.ItemId == 0) continue;
        auto gem = std::make_shared<InventorySlot>();
        gem->ItemId = socket.ItemId;
        gem->ItemCount = 1;
        gems.push_back(gem);
      }
    }
    if (gems.empty()) return refuse(InfoTypes::SocketsEmpty, "the sockets are empty");
    // All gems or none: if they do not all fit, the sockets stay as they are.
    if (!bag.Data().CanAddItems(gems))
      return refuse(InfoTypes::InventoryItemNotEnoughSpace, "no room for the gems");
    const auto added = bag.Data().AddItems(gems);
    // The sockets themselves remain and only their contents go. Reading them without a test is
    // allowed here, because gems were found in them above.
    for (SocketSlot& socket : *target->Sockets) socket.ItemId = 0;
    // Copied after the sockets were emptied, so the update shows the player the piece without its
    // gems.
    auto updated = std::make_shared<InventorySlot>(*target);
    updated->Item = nullptr;
    if (!KeepBag(peer, *account, bag.Stacks())) return;
    ServerAddBagItemsPacket given;
    given.ServerInstanceId = session.EntityGuid;
    given.InventorySlots = GemMessageStacks(added);
    Send(peer, given);
    ServerUpdateBagItemPacket update;
    update.ServerInstanceId = session.EntityGuid;
    update.InventorySlot = updated;
    Send(peer, update);
    return;
  }

  // Only a combine request gets this far, so the pointer is not null.
  const std::shared_ptr<InventorySlot> asked = combine->RecipeItem.Get();
  const std::vector<ItemMaxAmountDefinition>* recipes =
      npc.Definition->GemArtisan ? &npc.Definition->GemArtisan->Recipes : nullptr;
  // An artisan without recipes leaves the list null, and every combine request is then refused
  // here.
  const bool offered = asked && recipes && std::any_of(recipes->begin(), recipes->end(), [&](const auto& r) {
                         return r.GetItemId() == asked->ItemId;
                       });
  if (!offered) return refuse(InfoTypes::NoRecipeForEntity, "the artisan has no such recipe");
  const auto found = _options.Items->Objects.find(asked->ItemId);
  const auto* recipe =
      found == _options.Items->Objects.end() ? nullptr : dynamic_cast<const RecipeItem*>(found->second.get());
  // A recipe without a product is refused before any ingredient is counted.
  if (!recipe || !recipe->RecipeData.Item || recipe->RecipeData.Item->GetItemId() == 0)
    return refuse(InfoTypes::NoRecipeForEntity, "the recipe names no product");
  // In this request the count on the recipe slot is the number of times to combine, not the size
  // of a stack.
  const std::int32_t times = asked->ItemCount;
  if (times < 1 || times > kGemCombineLimit)
    return refuse(InfoTypes::CantPerformAction, "a count out of range");
  std::vector<std::shared_ptr<InventorySlot>> taken;
  for (const ItemAmountDefinition& required : recipe->RecipeData.RequiredItems) {
    const auto total = bag.Data().GetAllItemsOfId(required.GetItemId());
    // Multiplied in 64 bits: 30,000,000 units times 100 is 3,000,000,000, more than a 32-bit count
    // holds, and a wrapped result could pass the test below.
    const std::int64_t needed = static_cast<std::int64_t>(required.ItemCount) * times;
    // A negative requirement is refused, as its negative product would be below any total. Once
    // this test is passed, needed is no larger than a 32-bit total, so the cast further down loses
    // nothing.
    if (required.ItemCount < 0 || !total || total->ItemCount < needed)
      return refuse(InfoTypes::RequiredItemsMissing,
                    "ingredient " + std::to_string(required.GetItemId()) + " short");
    if (needed == 0) continue;
    // Names no slot, because the total was counted by item id and the amount may be spread over
    // several stacks.
    auto take = std::make_shared<InventorySlot>();
    take->ItemId = required.GetItemId();
    take->ItemCount = static_cast<std::int32_t>(needed);
    taken.push_back(take);
  }
  auto product = std::make_shared<InventorySlot>();
  product->ItemId = recipe->RecipeData.Item->GetItemId();
  // A recipe count below 1 counts as 1: with 5 times asked for, a count of 2 gives 10 and a count
  // of 0 gives 5.
  product->ItemCount = std::max(recipe->RecipeData.ItemCount, 1) * times;
  // Room is judged once the ingredients are gone: a combine that frees a place may fill it.
  bag.Data().DestroyItems(taken);
  // The ingredients are already out of this request's bag, but a refusal returns before KeepBag,
  // so their removal is not stored.
  if (!bag.Data().CanAddItems({product}))
    return refuse(InfoTypes::InventoryItemNotEnoughSpace, "no room for the gems");
  const auto added = bag.Data().AddItem(product);
  if (!KeepBag(peer, *account, bag.Stacks())) return;
  // A recipe that costs nothing leaves the list empty, and no destroy message is sent.
  if (!taken.empty()) {
    ServerDestroyBagItemsPacket destroyed;
    destroyed.ServerInstanceId = session.EntityGuid;
    destroyed.InventorySlots = taken;
    Send(peer, destroyed);
  }
  ServerAddBagItemsPacket given;
  given.ServerInstanceId = session.EntityGuid;
  given.InventorySlots = GemMessageStacks(added);
  Send(peer, given);
  ServerNpcCombineSuccessPacket done;
  // The success message carries the artisan's id, unlike the bag messages, which carry the
  // player's entity.
  done.ServerInstanceId = npcId;
  done.CreatedItem = product;
  Send(peer, done);
}

}  // namespace varnhold
