// Enhancement and transmutation at an enhancement NPC or station. The recipe's other ingredients and the
// target piece leave the bag and the outcome joins it: an enhancement succeeds by the shared chance on the
// world's seeded draws, and a failure gives the recipe's failed item with one more failed enhancement; a
// transmutation always succeeds. Sockets, skin and augment go over to the new piece. Every refusal is an
// info message and changes nothing.
#include <algorithm>

#include "core/definitions/item.h"
#include "sandbox/game_server.h"
#include "sandbox/game_server_session.h"
#include "sandbox/sandbox_bag.h"
#include "sandbox/sandbox_items.h"
#include "shared/inventory/enhancing_constants.h"
#include "shared/packets/client/work_packets.h"
#include "shared/packets/server/work_packets.h"

namespace varnhold {
namespace {

// Null for an unknown id. The pointer casts around the calls pass null through, so callers test
// only the final result and cover both an unknown item and one of the wrong kind.
std::shared_ptr<Item> EnhanceDefinition(const SandboxItems& items, std::int32_t itemId) {
  auto it = items.Objects.find(itemId);
  return it == items.Objects.end() ? nullptr : it->second;
}

// Both ids must match: a second stack of the same item in another slot does not count as worn.
bool EnhanceWorn(const std::vector<std::shared_ptr<EquipmentInventorySlot>>& worn, const InventorySlot& stack) {
  return std::any_of(worn.begin(), worn.end(),
                     [&](const auto& w) { return w && w->ItemId == stack.ItemId && w->SlotId == stack.SlotId; });
}

}  // namespace

void GameServer::HandleEnhance(std::uint32_t peer, Session& session, const ClientPacket& message) {
  if (!session.LoadingComplete) return;
  std::optional<SandboxAccount> account =
      session.AccountId ? _accounts.FindById(*session.AccountId) : std::nullopt;
  // Requests that come in the wrong state are dropped silently; the info messages are kept for
  // requests that could have been carried out.
  if (!session.Spawned || !account || !_options.Items) return;
  const auto& request = dynamic_cast<const ClientEnhanceRecipeWorkEntityPacket&>(message);
  const GameWorld::EnhancementPlace place = _world->FindEnhancementPlace(peer, request.TargetGuid);
  if (place.Refusal) {
    SendInfo(peer, *place.Refusal);
    return;
  }
  const auto recipeSlot = request.RecipeItem.Get();
  const auto named = request.TargetInventorySlot.Get();
  // The client only names a recipe, so it must be among those of the place it stands at. This test
  // also guards the next step, which reads recipeSlot only when offered is true.
  const bool offered = recipeSlot && std::any_of(place.Recipes.begin(), place.Recipes.end(), [&](const auto& r) {
                         return r.GetItemId() == recipeSlot->ItemId;
                       });
  const auto recipe =
      offered ? std::dynamic_pointer_cast<RecipeItem>(EnhanceDefinition(*_options.Items, recipeSlot->ItemId)) : nullptr;
  const std::int32_t productId = recipe && recipe->RecipeData.Item ? recipe->RecipeData.Item->GetItemId() : 0;
  // The product must be equipable, because the new piece takes its durability from the equipment
  // data.
  const auto product =
      std::dynamic_pointer_cast<EquipableItem>(productId ? EnhanceDefinition(*_options.Items, productId) : nullptr);
  if (!recipe || !product) {
    SendInfo(peer, InfoTypes::NoRecipeForEntity);
    return;
  }
  const auto worn = session.WornSlots();
  SandboxBag bag(_options.Items, account->Bag, worn, [this](const std::string& line) { Log(line); });
  const auto target = named ? bag.Find(named->ItemId, named->SlotId) : nullptr;
  const auto& required = recipe->RecipeData.RequiredItems;
  // The target has to be one of the recipe's own ingredients, otherwise any bag stack could be
  // turned into the product.
  const bool targetRequired = target && std::any_of(required.begin(), required.end(), [&](const auto& r) {
                                return r.GetItemId() == target->ItemId;
                              });
  if (!target || !targetRequired) {
    SendInfo(peer, InfoTypes::RequiredItemsMissing);
    return;
  }
  // The target leaves the bag below, which would leave a worn piece without its stack.
  if (EnhanceWorn(worn, *target)) {
    SendInfo(peer, InfoTypes::EnhanceEquipedFail);
    return;
  }
  // The target pays for one unit of its own item; the rest comes from the other stacks, worn ones aside.
  std::vector<std::shared_ptr<InventorySlot>> taken;
  auto whole = std::make_shared<InventorySlot>();
  whole->ItemId = target->ItemId;
  whole->SlotId = target->SlotId;
  whole->ItemCount = target->ItemCount;
  taken.push_back(whole);
  for (const ItemAmountDefinition& needed : required) {
    // If the recipe asks for 3 of the target's item, 2 are left to find; if it asks for 1, nothing
    // is, and the loop stops at once.
    std::int32_t remaining = needed.ItemCount - (needed.GetItemId() == target->ItemId ? 1 : 0);
    for (const auto& stack : bag.Data().ToList()) {
      if (remaining <= 0) break;
      // The target is already on the list and must not pay twice; worn stacks are passed over so
      // that crafting never uses up equipment in use.
      if (stack->ItemId != needed.GetItemId() || stack == target || EnhanceWorn(worn, *stack)) continue;
      auto part = std::make_shared<InventorySlot>();
      part->ItemId = stack->ItemId;
      part->SlotId = stack->SlotId;
      // Takes no more than is still needed: for 5 units and stacks of 3 and 4, the parts are 3 and
      // 2.
      part->ItemCount = std::min(remaining, stack->ItemCount);
      remaining -= part->ItemCount;
      taken.push_back(part);
    }
    // Until now only the list of parts has been built, so leaving here needs no undoing.
    if (remaining > 0) {
      SendInfo(peer, InfoTypes::RequiredItemsMissing);
      return;
    }
  }

  bool success = true;
  // Only an enhancing recipe with a failed item can fail. The others succeed without a roll and so
  // do not use up a draw from the world's sequence.
  if (recipe->RecipeData.SkillType == SkillType::Enhancing && recipe->RecipeData.HasFailedItem()) {
    const auto start = std::dynamic_pointer_cast<EquipableItem>(EnhanceDefinition(*_options.Items, target->ItemId));
    const std::int32_t tier = start ? start->EquipableItemDataValue.Tier : 0;
    // The chance depends on the failures the target already carries and on the tier of the piece
    // going in, not of the product; a target that is not equipable counts as tier 0.
    const std::int32_t chance = EnhancingConstants::GetEnhanceChance(target->FailedEnhanceCount, tier);
    success = EnhancingConstants::IsEnhanceSuccess(chance, _world->NextLootRoll());
  }
  // FailedItem may be read without a test, since success can be false only where HasFailedItem
  // held above.
  const std::int32_t resultId = success ? productId : recipe->RecipeData.FailedItem->GetItemId();
  // Looked up again because a failed item has not been checked so far; an unknown one is refused
  // while the bag is still unchanged.
  const auto resultItem = std::dynamic_pointer_cast<EquipableItem>(EnhanceDefinition(*_options.Items, resultId));
  if (!resultItem) {
    Log("The enhancement recipe " + std::to_string(recipeSlot->ItemId) + " names the unknown item " +
        std::to_string(resultId));
    SendInfo(peer, InfoTypes::NoRecipeForEntity);
    return;
  }
  // Cloned from the target so that what the player put into the piece survives. The fields reset
  // below belong to the old stack: its definition, item id, count and slot.
  auto result = target->CloneSlot();
  result->Item = nullptr;
  result->ItemId = resultId;
  result->ItemCount = 1;
  result->SlotId = 0;
  // The new piece starts at full durability by its own maximum, so wear on the old one is not
  // carried over.
  result->Durability = resultItem->EquipableItemDataValue.MaxDurability;
  // A success starts the new piece's chances afresh; a failure raises the next attempt's.
  result->FailedEnhanceCount = success ? 0 : target->FailedEnhanceCount + 1;
  // The ingredients go first, so that the outcome can use the room they free.
  for (const auto& part : taken) bag.Data().DestroyItem(part);
  std::vector<std::shared_ptr<InventorySlot>> added;
  for (auto& slot : bag.Data().AddItem(result)) {
    slot->Item = nullptr;
    added.push_back(slot);
  }
  // The player hears of the outcome only once the bag is kept.
  if (!KeepBag(peer, *account, bag.Stacks())) return;
  SendBagChanges(peer, session, taken, added);
  ServerEnhanceResultRecipeWorkEntityPacket answer;
  answer.ServerInstanceId = session.EntityGuid;
  answer.Success = success;
  // The target is still readable after its stack was destroyed, because the shared pointer keeps
  // it alive.
  answer.StartId = target->ItemId;
  answer.ResultId = resultId;
  Send(peer, answer);
}

}  // namespace varnhold
