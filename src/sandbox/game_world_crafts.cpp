// Crafting at recipe stations and speeding jobs up with items: both share the hired workers' task slots
// and clock. The ingredients (or the speed-up items) leave the bag all at once or not at all.
#include <algorithm>

#include "core/definitions/item.h"
#include "core/definitions/static_object.h"
#include "sandbox/game_world.h"
#include "shared/characters/player_constants.h"
#include "shared/combat/effect_definition.h"
#include "shared/combat/experience.h"
#include "shared/inventory/player_task.h"
#include "shared/packets/client/work_packets.h"
#include "shared/packets/server/work_packets.h"

namespace varnhold {
namespace {


// The worth of one speed-up item in minutes; 0 for an item that does not speed jobs up.
std::int32_t SpeedupWorthMinutes(const Item* item) {
  // A null item fails this cast too, so an unknown item id is worth 0.
  const auto* consumable = dynamic_cast<const ConsumableItem*>(item);
  if (!consumable || consumable->ItemData().ItemSubCategory != ItemSubCategory::WorkerSpeedUp) return 0;
  // The first matching effect with a positive duration decides; several such effects are not added
  // up.
  for (const auto& effect : consumable->ConsumableItemData.Effects) {
    const auto* minutes = dynamic_cast<const DurationMinutesEffectDefinition*>(effect.get());
    if (minutes && effect->EffectType == EffectType::SpeedUpTask && minutes->DurationMinutes > 0)
      return minutes->DurationMinutes;
  }
  return 0;
}

}  // namespace

// Null when no items are loaded, when the id is unknown, and when the item is not a recipe.
const RecipeItem* GameWorld::RecipeDefinition(std::int32_t recipeId) const {
  if (!_items) return nullptr;
  auto it = _items->Objects.find(recipeId);
  return it == _items->Objects.end() ? nullptr : dynamic_cast<const RecipeItem*>(it->second.get());
}

// All refusals that do not concern the bag come first, and the ingredients are taken last, so a
// refused request costs the player nothing. Once they are taken the job is always recorded and
// sent.
void GameWorld::CraftRecipe(std::uint32_t peer, Player& player, const Guid& stationId, std::int32_t recipeId,
                            std::int32_t count) {
  const ServerSpawnPlayerPacket& seen = *player.Seen;
  const Entity* object = FindStatic(stationId);
  const auto* station =
      dynamic_cast<const RecipeStaticObject*>(object ? StaticDefinition(object->Placed.ServerId) : nullptr);
  if (!object || object->Placed.MapId != seen.MapId || object->ConfigId != seen.MapConfigId || !station) {
    SendInfo(peer, InfoTypes::EntityDoesntExist);
    return;
  }
  const auto& offered = station->RecipeStaticObjectData.Recipes;
  // The station's own entry for the recipe, which also carries its limit. A recipe that exists but
  // is not offered here is refused like an unknown one.
  auto limit = std::find_if(offered.begin(), offered.end(),
                            [&](const ItemMaxAmountDefinition& r) { return r.GetItemId() == recipeId; });
  const RecipeItem* recipe = RecipeDefinition(recipeId);
  if (limit == offered.end() || !recipe || !recipe->RecipeData.Item) {
    SendInfo(peer, InfoTypes::NoRecipeForEntity);
    return;
  }
  // A limit of 0 or less means no limit; with a limit of 5, counts from 1 to 5 pass.
  if (count <= 0 || (limit->MaxItemCount > 0 && count > limit->MaxItemCount)) {
    SendInfo(peer, InfoTypes::CantPerformAction);
    return;
  }
  // The station's distance is held to 0 to 64 before the default distance is added, so a defined
  // 200 counts as 64 and a negative one as 0.
  const std::int32_t reach = std::clamp(station->StaticObjectData().InteractDistance, 0, 64) +
                             PlayerConstants::DefaultInteractionDistance;
  const std::optional<TilePosition> at = ActingTile(peer);
  if (!at || !TilePosition::InProximity(*at, object->Placed.Position, reach)) {
    SendInfo(peer, InfoTypes::OutOfRange);
    return;
  }
  // The skill needed is that of the item being made, not of the recipe item.
  const StatValue& requirement = recipe->RecipeData.Item->Requirement;
  if (requirement.SkillType != SkillType::None &&
      SkillLevel(seen, requirement.SkillType) < requirement.Value) {
    SendInfo(peer, InfoTypes::PlayerSkillToLow);
    return;
  }
  // Found before the ingredients are taken, as there would be no place for the job afterwards.
  const std::optional<PlayerTaskSlotType> free = FreeJobSlot(seen, _clock.UtcNow(), player.Jobs);
  if (!free) {
    SendInfo(peer, InfoTypes::NoWorkSlotsFree);
    return;
  }
  std::vector<InventorySlot> ingredients;
  for (const ItemAmountDefinition& needed : recipe->RecipeData.RequiredItems) {
    // Multiplied in 64 bits, since both factors can be large: 100,000 pieces times 30,000 crafts
    // is 3,000,000,000, more than a 32-bit count holds, and is refused as missing items.
    const std::int64_t total = static_cast<std::int64_t>(needed.ItemCount) * count;
    if (needed.ItemCount <= 0) continue;
    if (total > INT32_MAX) {
      SendInfo(peer, InfoTypes::RequiredItemsMissing);
      return;
    }
    InventorySlot stack;
    stack.ItemId = needed.GetItemId();
    stack.ItemCount = static_cast<std::int32_t>(total);
    ingredients.push_back(stack);
  }
  // A recipe without ingredients never asks the item taker. One that needs any is refused when no
  // taker is set.
  if (!ingredients.empty() && (!_itemTaker || !_itemTaker(peer, ingredients))) {
    SendInfo(peer, InfoTypes::RequiredItemsMissing);
    return;
  }
  PlayerTask job;
  job.SlotType = *free;
  job.WorkStaticObjectId = object->Placed.ServerId;
  job.RecipeItemId = recipeId;
  job.TaskStartTime = _clock.UtcNow();
  // A fixed JobTime from the work settings replaces the whole duration, whatever the count.
  // Otherwise the time grows with the count: 30 seconds for each of 4 crafts is 120 seconds. A
  // negative craft time counts as 0.
  job.TaskEndTime =
      job.TaskStartTime +
      (_work.JobTime ? *_work.JobTime
                     : TimeSpan::FromSeconds(static_cast<double>(std::max(0, recipe->RecipeData.CraftTimeSeconds)) *
                                             count));
  // Marks a job that has not been sped up; SpeedUpJob recognises it because it does not lie after
  // the start time.
  job.OriginalEndTime = DateTime::MinValue;
  // Counts items, not crafts: 3 crafts of a recipe that yields 5 make 15. A yield of 0 or less
  // counts as 1.
  job.TotalItemCount = count * std::max(1, recipe->RecipeData.ItemCount);
  player.Jobs[*free] = job;
  ServerUpdatePlayerTaskPacket update;
  update.ServerInstanceId = seen.ServerInstanceId;
  update.PlayerTask = std::make_shared<PlayerTask>(job);
  _outbox(peer, update);
}

void GameWorld::SpeedUpJob(std::uint32_t peer, Player& player, PlayerTaskSlotType slot, std::int32_t itemId,
                           std::int32_t count) {
  auto job = player.Jobs.find(slot);
  if (job == player.Jobs.end() || job->second.IsCompleted()) {
    SendInfo(peer, InfoTypes::CantPerformAction);
    return;
  }
  const Item* item = nullptr;
  if (_items) {
    auto it = _items->Objects.find(itemId);
    if (it != _items->Objects.end()) item = it->second.get();
  }
  const std::int32_t worth = SpeedupWorthMinutes(item);
  if (worth <= 0 || count <= 0) {
    SendInfo(peer, InfoTypes::CantUseItem);
    return;
  }
  InventorySlot used;
  used.ItemId = itemId;
  used.ItemCount = count;
  // The last check, because it takes the items; from here on the job is changed without further
  // refusal.
  if (!_itemTaker || !_itemTaker(peer, {used})) {
    SendInfo(peer, InfoTypes::ItemDoesntExist);
    return;
  }
  PlayerTask& record = job->second;
  // Only the first speed-up saves the end time. For a job from 12:00 to 13:00, a 20-minute item
  // saves 13:00 and moves the end to 12:40; a second one moves it to 12:20 and leaves 13:00 saved.
  if (record.OriginalEndTime <= record.TaskStartTime) record.OriginalEndTime = record.TaskEndTime;
  const DateTime now = _clock.UtcNow();
  // The product is formed as a double, so a large count cannot overflow an integer.
  DateTime end = record.TaskEndTime - TimeSpan::FromMinutes(static_cast<double>(worth) * count);
  // Never before now: the job then finishes on the next tick, as any job whose time is up.
  record.TaskEndTime = end < now ? now : end;
  ServerUpdatePlayerTaskPacket update;
  update.ServerInstanceId = player.Seen->ServerInstanceId;
  update.PlayerTask = std::make_shared<PlayerTask>(record);
  _outbox(peer, update);
}

}  // namespace varnhold
