// Hired workers: a job per task slot, paid from the bag, running on the world's clock, finished with its
// yield when its time is up, and collected or cancelled by slot. Refusals are info messages.
#include <algorithm>

#include "core/definitions/item.h"
#include "core/definitions/static_object.h"
#include "sandbox/game_world.h"
#include "shared/characters/player_constants.h"
#include "shared/combat/experience.h"
#include "shared/inventory/player_task.h"
#include "shared/packets/client/work_packets.h"
#include "shared/packets/server/work_packets.h"

namespace varnhold {
namespace {

constexpr std::int32_t kWorkerEliteMultiplier = 10;
// Both ends are allowed: 100 and 1000 pass, 99 and 1001 are refused.
constexpr std::int32_t kWorkerMinCount = 100;
constexpr std::int32_t kWorkerMaxCount = 1000;

// The yield entry with the lowest requirement: the one a worker gathers and is priced by.
const ItemWorkDefinition* WorkerPricedItem(const std::vector<ItemWorkDefinition>& items) {
  // The first of equal requirements wins, and an empty list gives null. Hiring and finishing both
  // choose through this function, so the item paid for is the item delivered.
  const ItemWorkDefinition* least = nullptr;
  for (const ItemWorkDefinition& item : items) {
    if (!least || item.Requirement.Value < least->Requirement.Value) least = &item;
  }
  return least;
}

}  // namespace

// Gives the lowest open slot: with jobs in slots 0 and 2 it is slot 1. Members have slots 0 to 5,
// others 0 to 2, so a job left in slot 4 after a membership ends does not take up one of the first
// three.
std::optional<PlayerTaskSlotType> GameWorld::FreeJobSlot(const ServerSpawnPlayerPacket& seen, DateTime now,
                                                         const std::map<PlayerTaskSlotType, PlayerTask>& jobs) {
  constexpr std::size_t kSlotsFree = 3, kSlotsMember = 6;
  const bool member = seen.PlayerMembershipData && seen.PlayerMembershipData->IsActiveAt(now);
  for (std::size_t i = 0; i < (member ? kSlotsMember : kSlotsFree); ++i) {
    const auto slot = static_cast<PlayerTaskSlotType>(i);
    if (!jobs.count(slot)) return slot;
  }
  return std::nullopt;
}

std::int32_t GameWorld::SkillLevel(const ServerSpawnPlayerPacket& seen, SkillType type) {
  for (const Skill& skill : seen.Skills) {
    if (skill.SkillType == type) return Experience::ToLevel(type, skill.TotalXp);
  }
  // A skill the player does not list counts as level 1.
  return 1;
}

// True means the message was a job message, even if it was refused; false leaves it to the caller.
bool GameWorld::HandleWorkerJob(std::uint32_t peer, Player& player, const ClientPacket& message) {
  if (auto* hire = dynamic_cast<const ClientHiredWorkEntityPacket*>(&message)) {
    HireWorker(peer, player, hire->TargetGuid, hire->ItemCount, hire->EliteWorker);
    return true;
  }
  if (auto* collect = dynamic_cast<const ClientCollectHiredWorkEntityPacket*>(&message)) {
    TakeJob(peer, player, collect->TaskSlotType, true);
    return true;
  }
  if (auto* cancel = dynamic_cast<const ClientCancelHiredWorkEntityPacket*>(&message)) {
    TakeJob(peer, player, cancel->TaskSlotType, false);
    return true;
  }
  if (auto* craft = dynamic_cast<const ClientRecipeWorkEntityPacket*>(&message)) {
    if (auto recipe = craft->RecipeItem.Get())
      CraftRecipe(peer, player, craft->TargetGuid, recipe->ItemId, recipe->ItemCount);
    else
      SendInfo(peer, InfoTypes::NoRecipeForEntity);
    return true;
  }
  if (auto* speedup = dynamic_cast<const ClientSpeedupHiredWorkEntityPacket*>(&message)) {
    if (auto used = speedup->InventorySlot.Get())
      SpeedUpJob(peer, player, speedup->TaskSlotType, used->ItemId, used->ItemCount);
    else
      SendInfo(peer, InfoTypes::ItemDoesntExist);
    return true;
  }
  return false;
}

// Everything that can refuse the job is checked before the price is taken, so a player never pays
// for a job that does not start. The price itself is the last check.
void GameWorld::HireWorker(std::uint32_t peer, Player& player, const Guid& objectId, std::int32_t count,
                           bool elite) {
  const ServerSpawnPlayerPacket& seen = *player.Seen;
  const Entity* object = FindStatic(objectId);
  const StaticObject* definition = object ? StaticDefinition(object->Placed.ServerId) : nullptr;
  const auto* station = dynamic_cast<const WorkStaticObject*>(definition);
  const auto* depletable = dynamic_cast<const DepletableStaticObject*>(definition);
  // A missing object must be tested first, as the rest of the condition reads it. Exhaustible
  // objects cannot be worked by hire.
  if (!object || object->Placed.MapId != seen.MapId || object->ConfigId != seen.MapConfigId ||
      (!station && !depletable)) {
    SendInfo(peer, InfoTypes::EntityDoesntExist);
    return;
  }
  if (count < kWorkerMinCount || count > kWorkerMaxCount) {
    SendInfo(peer, InfoTypes::CantPerformAction);
    return;
  }
  // Unlike in StartWork, the weapon the player holds has no part in the reach.
  const std::int32_t reach = std::clamp(definition->StaticObjectData().InteractDistance, 0, 64) +
                             PlayerConstants::DefaultInteractionDistance;
  const std::optional<TilePosition> at = ActingTile(peer);
  if (!at || !TilePosition::InProximity(*at, object->Placed.Position, reach)) {
    SendInfo(peer, InfoTypes::OutOfRange);
    return;
  }
  const std::vector<ItemWorkDefinition>* yields = nullptr;
  if (station) {
    yields = &station->WorkStaticObjectData.Items;
  } else if (!depletable->DepletableStaticObjectData.ResourceLevels.empty()) {
    // The first level is used whatever stage the node is in, and TickWorkerJobs does the same, so
    // price and yield agree.
    yields = &depletable->DepletableStaticObjectData.ResourceLevels.front().RewardItems;
  }
  const ItemWorkDefinition* priced = yields ? WorkerPricedItem(*yields) : nullptr;
  if (!priced) {
    SendInfo(peer, InfoTypes::CantPerformAction);
    return;
  }
  // An item without a valid requirement is timed as level 1 against a requirement of 0.
  const std::int32_t level =
      priced->Requirement.IsValid() ? SkillLevel(seen, priced->Requirement.SkillType) : 1;
  const std::int32_t perItem = PlayerTask::CalculateTaskDuration(
      station ? station->MinimumWorkTime() : depletable->MinimumWorkTime(),
      station ? station->MaximumWorkTime() : depletable->MaximumWorkTime(), 1, level,
      priced->Requirement.IsValid() ? priced->Requirement.Value : 0);
  // A negative duration is taken to mean that the player's level is too low for the item.
  if (perItem < 0) {
    SendInfo(peer, InfoTypes::PlayerSkillToLow);
    return;
  }
  const std::optional<PlayerTaskSlotType> free = FreeJobSlot(seen, _clock.UtcNow(), player.Jobs);
  if (!free) {
    SendInfo(peer, InfoTypes::NoWorkSlotsFree);
    return;
  }
  // An item without a cost is gathered for free.
  if (_items) {
    auto item = _items->Definitions.find(priced->GetItemId());
    const ItemCostDefinition* cost =
        item != _items->Definitions.end() && item->second.ItemCost ? item->second.ItemCost.get() : nullptr;
    if (cost && cost->CostAmount > 0) {
      // Reckoned in 64 bits: a cost of 300000 for 1000 items by an elite worker is 3000000000,
      // beyond INT32_MAX, and is refused.
      const std::int64_t price = static_cast<std::int64_t>(cost->CostAmount) * count *
                                 (elite ? kWorkerEliteMultiplier : 1);
      // The order matters: a price too large is turned away before the cast could cut it short,
      // and without a price taker no item with a cost can be hired for.
      if (price > INT32_MAX || !_priceTaker ||
          !_priceTaker(peer, cost->GetItemId(), static_cast<std::int32_t>(price))) {
        SendInfo(peer, InfoTypes::InsufficientFunds);
        return;
      }
    }
  }
  PlayerTask job;
  job.SlotType = *free;
  job.WorkStaticObjectId = object->Placed.ServerId;
  job.TaskStartTime = _clock.UtcNow();
  // The time follows the count of cycles, not of items: 6 seconds each for 100 takes 600 seconds,
  // even if each gives 2 items and the total is 200. A configured job time replaces this.
  job.TaskEndTime = job.TaskStartTime + (_work.JobTime ? *_work.JobTime
                                                       : TimeSpan::FromSeconds(static_cast<double>(perItem) * count));
  job.OriginalEndTime = DateTime::MinValue;
  job.TotalItemCount = count * std::max(1, priced->ItemCount);
  job.RewardXp = false;
  // The player keeps one copy of the job and the update carries another.
  player.Jobs[*free] = job;
  ServerUpdatePlayerTaskPacket update;
  update.ServerInstanceId = seen.ServerInstanceId;
  update.PlayerTask = std::make_shared<PlayerTask>(job);
  _outbox(peer, update);
}

// Collecting needs a completed job and hands its items over first. Cancelling works at any stage,
// gives no items and returns no payment.
void GameWorld::TakeJob(std::uint32_t peer, Player& player, PlayerTaskSlotType slot, bool collect) {
  auto job = player.Jobs.find(slot);
  if (job == player.Jobs.end()) {
    SendInfo(peer, InfoTypes::CantPerformAction);
    return;
  }
  if (collect) {
    if (!job->second.IsCompleted()) {
      SendInfo(peer, InfoTypes::CantPerformAction);
      return;
    }
    for (ItemWorkInstance& item : job->second.TaskItems) {
      if (item.ItemCount <= 0) continue;
      InventorySlot yield;
      yield.ItemId = item.ItemId;
      yield.ItemCount = item.ItemCount;
      // A full bag keeps the job, so that nothing is lost.
      if (!_yieldKeeper || !_yieldKeeper(peer, yield)) {
        SendInfo(peer, InfoTypes::InventoryItemNotEnoughSpace);
        return;
      }
      // Marks the stack as handed over. If a later one does not fit, the job stays, and the next
      // attempt skips this one instead of giving it twice.
      item.ItemCount = 0;
    }
  }
  // The iterator is invalid after this, so the message below takes the slot from the parameter.
  player.Jobs.erase(job);
  ServerRemovePlayerTaskPacket removed;
  removed.ServerInstanceId = player.Seen->ServerInstanceId;
  removed.TaskSlotType = slot;
  _outbox(peer, removed);
}

// Turns each job whose time is up into items waiting in its slot. The job itself stays, and keeps
// the slot taken, until TakeJob removes it.
void GameWorld::TickWorkerJobs() {
  const DateTime now = _clock.UtcNow();
  for (auto& [peer, player] : _players) {
    for (auto& [slot, job] : player.Jobs) {
      // Completed jobs are passed over, so they are not filled and announced again on later ticks.
      if (job.IsCompleted() || job.TaskEndTime > now) continue;
      // A recipe id other than 0 marks a craft, which takes its item from the recipe and not from
      // a static object.
      if (job.RecipeItemId != 0) {
        // A craft yields what its recipe makes, as many as the job was started for.
        const RecipeItem* recipe = RecipeDefinition(job.RecipeItemId);
        // If the recipe or its item cannot be found, the list stays empty and the job ends without
        // a yield.
        job.TaskItems.clear();
        if (recipe && recipe->RecipeData.Item) {
          ItemWorkInstance made;
          made.ItemId = recipe->RecipeData.Item->GetItemId();
          made.ItemCount = job.TotalItemCount;
          job.TaskItems.push_back(made);
        }
        job.TotalItemCount = 0;
        ServerUpdatePlayerTaskPacket crafted;
        crafted.ServerInstanceId = player.Seen->ServerInstanceId;
        crafted.PlayerTask = std::make_shared<PlayerTask>(job);
        _outbox(peer, crafted);
        continue;
      }
      // Looked up again by id, because the job stores no pointer to the definition. If nothing is
      // found, the job ends with no items.
      const StaticObject* definition = StaticDefinition(job.WorkStaticObjectId);
      const auto* station = dynamic_cast<const WorkStaticObject*>(definition);
      const auto* depletable = dynamic_cast<const DepletableStaticObject*>(definition);
      const std::vector<ItemWorkDefinition>* yields =
          station ? &station->WorkStaticObjectData.Items
          : depletable && !depletable->DepletableStaticObjectData.ResourceLevels.empty()
              ? &depletable->DepletableStaticObjectData.ResourceLevels.front().RewardItems
              : nullptr;
      const ItemWorkDefinition* priced = yields ? WorkerPricedItem(*yields) : nullptr;
      job.TaskItems.clear();
      if (priced) {
        ItemWorkInstance gained;
        gained.ItemId = priced->GetItemId();
        // The total was fixed at hiring, with the item count already multiplied in, so it is not
        // multiplied again.
        gained.ItemCount = job.TotalItemCount;
        job.TaskItems.push_back(gained);
      }
      // The total has moved into TaskItems, and the update tells the client both.
      job.TotalItemCount = 0;
      ServerUpdatePlayerTaskPacket update;
      update.ServerInstanceId = player.Seen->ServerInstanceId;
      update.PlayerTask = std::make_shared<PlayerTask>(job);
      _outbox(peer, update);
    }
  }
}

// Returns copies, so changing them does not touch the player's jobs; an unknown peer gets an empty
// list.
std::vector<PlayerTask> GameWorld::WorkerJobs(std::uint32_t peer) const {
  std::vector<PlayerTask> jobs;
  auto it = _players.find(peer);
  if (it == _players.end()) return jobs;
  for (const auto& [slot, job] : it->second.Jobs) jobs.push_back(job);
  return jobs;
}

}  // namespace varnhold
