/*
 * Works out which task offers a giver shows in a period and how far a player's task record has
 * come. Boards are not stored: Board lists the candidates, seeds a generator from the giver, the
 * period's start and the daily flag, and draws from the list, so the same inputs and map data give
 * the same offers again. TargetAmount supplies the goal that IsCompleted compares progress with.
 * CountKill and CountFound change only the record passed in and report whether it moved. The class
 * holds shared, read-only map and item data and keeps no state of its own between calls.
 */
#include "sandbox/sandbox_tasks.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "core/definitions/data_assets.h"
#include "core/definitions/item.h"
#include "core/definitions/task_quests.h"
#include "sandbox/sandbox_items.h"
#include "sandbox/sandbox_maps.h"
#include "shared/time/time_span.h"

namespace varnhold {

namespace {

// The first entry for the tier wins. Zero means the task has no amount for that tier, which
// Candidates treats as not to be offered and IsCompleted as impossible to finish.
std::int32_t BoardAmountForTier(const std::vector<AmountTaskQuestData>& counts, std::int32_t tier) {
  for (const auto& count : counts)
    if (count.Tier == tier) return count.Amount;
  return 0;
}

// A small generator whose draws are the same on every machine and build.
std::uint64_t BoardSplitMix(std::uint64_t& state) {
  // The state advances by a fixed step and the draw is mixed from a copy of it. Overflow is
  // intended: unsigned arithmetic wraps the same way everywhere. Changing any constant changes the
  // boards.
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Builds the seed from the Guid's text, one byte at a time, so the result also depends on how
// ToString spells it.
std::uint64_t BoardSeed(const Guid& giver, DateTime periodStart, bool daily) {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (char c : giver.ToString()) {
    // The cast gives the same value whether plain char is signed or not.
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001B3ull;
  }
  // The daily flag is mixed in so that a daily and a normal period starting at the same tick still
  // get different seeds.
  return hash ^ static_cast<std::uint64_t>(periodStart.Ticks()) ^ (daily ? 0xD1u : 0u);
}

// The lowest tier among the groups that drop the item; none when no group does.
std::optional<std::int32_t> BoardGarbageTier(const SandboxMaps& maps, std::int32_t itemId) {
  std::optional<std::int32_t> tier;
  for (const auto& [id, group] : maps.MobGroups) {
    const auto& garbage = group->TaskMobGroupData.GarbageItems;
    if (std::none_of(garbage.begin(), garbage.end(), [&](const ItemDefinition& g) { return g.GetItemId() == itemId; }))
      continue;
    // If groups of tiers 3 and 1 both drop the item, the answer is 1. Candidates and TargetAmount
    // both use this tier, so an item is offered with the same amount it is later measured against.
    if (!tier || group->TaskMobGroupData.Tier < *tier) tier = group->TaskMobGroupData.Tier;
  }
  return tier;
}

// The pointer is borrowed from the maps and must not outlive them; null means there is no such
// group.
const TaskMobGroup* BoardGroup(const SandboxMaps& maps, std::int32_t groupId) {
  auto it = maps.MobGroups.find(groupId);
  return it == maps.MobGroups.end() ? nullptr : it->second.get();
}

bool BoardGroupHas(const TaskMobGroup& group, std::int32_t npcId) {
  const auto& members = group.TaskMobGroupData.MobGroup;
  return std::any_of(members.begin(), members.end(), [&](const NpcDefinition& m) { return m.NpcId == npcId; });
}

}  // namespace

// Either pointer may be null. Without maps there are no candidates and no task is known; without
// items, Drops finds nothing.
SandboxTaskBoards::SandboxTaskBoards(std::shared_ptr<const SandboxMaps> maps,
                                     std::shared_ptr<const SandboxItems> items)
    : _maps(std::move(maps)), _items(std::move(items)) {}

// Makes one definition for each pairing of a task with a target it can have: a mob group, an item
// or a spawner, depending on the task's type. Board picks by position, so the order in which
// entries are added here affects which ones a given seed selects.
std::vector<TaskQuestDefinition> SandboxTaskBoards::Candidates() const {
  std::vector<TaskQuestDefinition> out;
  if (!_maps) return out;
  const auto add = [&out](std::int32_t task, std::int32_t target) {
    TaskQuestDefinition definition;
    definition.ServerId = task;
    definition.TargetServerId = target;
    out.push_back(definition);
  };
  for (const auto& [id, task] : _maps->Tasks) {
    if (auto kill = std::dynamic_pointer_cast<const KillMobsTaskQuest>(task)) {
      for (const auto& [groupId, group] : _maps->MobGroups) {
        if (!group->TaskMobGroupData.IsBoss &&
            BoardAmountForTier(kill->KillMobsTaskQuestData.KillCounts, group->TaskMobGroupData.Tier) > 0)
          add(id, groupId);
      }
    } else if (auto fetch = std::dynamic_pointer_cast<const FetchItemsTaskQuest>(task)) {
      // Several groups can drop the same item; collecting the ids in a set first gives each item
      // one offer per task instead of one per group.
      std::set<std::int32_t> items;
      for (const auto& [groupId, group] : _maps->MobGroups)
        for (const auto& garbage : group->TaskMobGroupData.GarbageItems) items.insert(garbage.GetItemId());
      for (std::int32_t itemId : items) {
        const auto tier = BoardGarbageTier(*_maps, itemId);
        if (tier && BoardAmountForTier(fetch->FetchItemsTaskQuestData.FetchCounts, *tier) > 0) add(id, itemId);
      }
    } else if (auto boss = std::dynamic_pointer_cast<const KillBossTaskQuest>(task)) {
      const auto& tiers = boss->KillBossTaskQuestData.AllowedTiers;
      for (const auto& [groupId, group] : _maps->MobGroups) {
        if (group->TaskMobGroupData.IsBoss &&
            std::find(tiers.begin(), tiers.end(), group->TaskMobGroupData.Tier) != tiers.end())
          add(id, groupId);
      }
    } else if (auto find = std::dynamic_pointer_cast<const FindItemsTaskQuest>(task)) {
      std::set<std::int32_t> spawners;
      // The amount is tested before the insert, so an entry asking for nothing does not claim its
      // spawner and hide a later entry that does ask for some.
      for (const auto& entry : find->FindItemsTaskQuestData.ItemsToFind)
        if (entry.AmountToFind > 0 && spawners.insert(entry.EntitySpawnerServerId).second)
          add(id, entry.EntitySpawnerServerId);
    }
  }
  return out;
}

// Normal boards change every three hours, at hours divisible by three. At hour 14 the remainder is
// 2, so two hours are taken off the current hour's time and the period is the one of hour 12.
DateTime SandboxTaskBoards::PeriodStart(DateTime now, bool daily) {
  if (daily) return TaskQuestHelpers::GetLastDailyTaskRegenerationTime(now);
  return TaskQuestHelpers::GetCurrentHourTime(now).AddTicks(-(now.Hour() % 3) * TimeSpan::TicksPerHour);
}

std::vector<TaskQuestDefinition> SandboxTaskBoards::Board(const Guid& giver, DateTime now, bool daily) const {
  std::vector<TaskQuestDefinition> pool = Candidates();
  const DateTime start = PeriodStart(now, daily);
  std::uint64_t state = BoardSeed(giver, start, daily);
  // Capping at the pool's size also keeps the divisor in the loop at 1 or more, and an empty pool
  // skips the loop entirely.
  const std::size_t wanted = std::min(pool.size(), daily ? kDailyOffers : kNormalOffers);
  // The first draws of a shuffle, in the order drawn.
  for (std::size_t i = 0; i < wanted; ++i) {
    // Positions before i are already drawn, so the pick comes from i onwards and no candidate is
    // drawn twice. With 10 candidates and i at 2, the remainder is 0 to 7 and the pick 2 to 9.
    const std::size_t pick = i + static_cast<std::size_t>(BoardSplitMix(state) % (pool.size() - i));
    std::swap(pool[i], pool[pick]);
  }
  pool.resize(wanted);
  for (auto& offer : pool) {
    offer.IsDaily = daily;
    // The period's start is stamped rather than the present time, so boards built at different
    // moments of one period are equal.
    offer.GeneratedTime = start;
  }
  return pool;
}

// Other methods call this before Tasks.at, which would throw on an unknown id; it also covers null
// maps.
bool SandboxTaskBoards::Knows(std::int32_t taskId) const { return _maps && _maps->Tasks.count(taskId) > 0; }

// Gives the progress needed for a task and target, or 0 when either is unknown or they do not fit.
// The target id means a group, an item or a spawner according to the task's type.
std::int32_t SandboxTaskBoards::TargetAmount(std::int32_t taskId, std::int32_t targetId) const {
  if (!Knows(taskId)) return 0;
  const auto& task = _maps->Tasks.at(taskId);
  if (auto kill = std::dynamic_pointer_cast<const KillMobsTaskQuest>(task)) {
    const TaskMobGroup* group = BoardGroup(*_maps, targetId);
    return group ? BoardAmountForTier(kill->KillMobsTaskQuestData.KillCounts, group->TaskMobGroupData.Tier) : 0;
  }
  if (auto fetch = std::dynamic_pointer_cast<const FetchItemsTaskQuest>(task)) {
    const auto tier = BoardGarbageTier(*_maps, targetId);
    return tier ? BoardAmountForTier(fetch->FetchItemsTaskQuestData.FetchCounts, *tier) : 0;
  }
  // One kill finishes a boss task, so an existing group is enough; tier and boss flag are checked
  // when offers are made, not here.
  if (std::dynamic_pointer_cast<const KillBossTaskQuest>(task)) return BoardGroup(*_maps, targetId) ? 1 : 0;
  if (auto find = std::dynamic_pointer_cast<const FindItemsTaskQuest>(task)) {
    const FindItemsData* entry = find->GetItemData(targetId);
    return entry ? entry->AmountToFind : 0;
  }
  return 0;
}

// True means the goal is reached but the record is not yet marked as completed; a record already
// marked gives false.
bool SandboxTaskBoards::IsCompleted(const PlayerTaskQuest& record) const {
  if (record.AlreadyCompleted()) return false;
  const std::int32_t target = TargetAmount(record.ServerId, record.TargetServerId);
  // Without the test on target, an unknown task with no progress would pass as 0 >= 0.
  if (target <= 0 || !Knows(record.ServerId)) return false;
  // Find tasks keep one bit per object found, so the bits are counted: a progress of 11 is binary
  // 1011 and means 3 found, not 11. Other types hold a plain count.
  const bool bits = std::dynamic_pointer_cast<const FindItemsTaskQuest>(_maps->Tasks.at(record.ServerId)) != nullptr;
  const std::int32_t progress = bits ? TaskQuestHelpers::GetNumberOfBitsSet(record.Progress) : record.Progress;
  return progress >= target;
}

// Follows the npc to its loot pack item, that item to its PackItem, and the pack to its contents;
// a break anywhere in this chain gives false. The maps must be present, which CountKill has
// established through Knows.
bool SandboxTaskBoards::Drops(std::int32_t npcId, std::int32_t itemId) const {
  auto npc = _maps->Npcs.find(npcId);
  if (npc == _maps->Npcs.end() || !npc->second.Enemy || !npc->second.Enemy->HasLootPack ||
      !npc->second.Enemy->LootPackItem || !_items)
    return false;
  auto pack = _items->Objects.find(npc->second.Enemy->LootPackItem->GetItemId());
  auto packItem = pack == _items->Objects.end() ? nullptr : std::dynamic_pointer_cast<PackItem>(pack->second);
  if (!packItem) return false;
  const auto ids = packItem->GetAllItemIds();
  return std::find(ids.begin(), ids.end(), itemId) != ids.end();
}

bool SandboxTaskBoards::CountKill(PlayerTaskQuest& record, std::int32_t npcId) const {
  // Checking IsCompleted stops the count at the target, so further kills leave the record
  // untouched.
  if (!Knows(record.ServerId) || record.AlreadyCompleted() || IsCompleted(record)) return false;
  const auto& task = _maps->Tasks.at(record.ServerId);
  bool counts = false;
  if (std::dynamic_pointer_cast<const KillMobsTaskQuest>(task) || std::dynamic_pointer_cast<const KillBossTaskQuest>(task)) {
    const TaskMobGroup* group = BoardGroup(*_maps, record.TargetServerId);
    counts = group && BoardGroupHas(*group, npcId);
  } else if (std::dynamic_pointer_cast<const FetchItemsTaskQuest>(task)) {
    // No loot is rolled: a kill adds one to a fetch task whenever the npc's pack can contain the
    // item.
    counts = Drops(npcId, record.TargetServerId);
  }
  if (!counts) return false;
  ++record.Progress;
  return true;
}

// Marks one object of a spawner as found. Reporting the same object again returns false and
// changes nothing, so repeats are not counted twice.
bool SandboxTaskBoards::CountFound(PlayerTaskQuest& record, std::int32_t spawnerId, std::int32_t objectIndex) const {
  // Indexes stop at 30 because bit 31 is the sign bit of the 32-bit progress.
  if (objectIndex < 0 || objectIndex > 30 || record.TargetServerId != spawnerId || !Knows(record.ServerId) ||
      record.AlreadyCompleted())
    return false;
  if (!std::dynamic_pointer_cast<const FindItemsTaskQuest>(_maps->Tasks.at(record.ServerId))) return false;
  // Index 3 gives the bit 8, so a progress of 5, objects 0 and 2, becomes 13.
  const std::int32_t bit = std::int32_t{1} << objectIndex;
  if (record.Progress & bit) return false;
  record.Progress |= bit;
  return true;
}

// Picks the chest by the record's daily flag, whatever its progress. A chest whose item id is 0
// counts as no reward.
std::optional<std::int32_t> SandboxTaskBoards::RewardChest(const PlayerTaskQuest& record) const {
  if (!Knows(record.ServerId)) return std::nullopt;
  const auto& data = _maps->Tasks.at(record.ServerId)->TaskQuestData;
  const auto& chest = record.IsDaily ? data.DailyRewardChest : data.NormalRewardChest;
  if (!chest || chest->GetItemId() == 0) return std::nullopt;
  return chest->GetItemId();
}

}  // namespace varnhold
