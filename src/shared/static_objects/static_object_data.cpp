/*
 * Answers two questions about static objects: the lowest requirement among their yields, and when
 * a spawner next spawns on its daily times. The requirement methods pass through MinimumItemOf and
 * RequirementOf, after FindLevel has chosen the stage for a depletable object. The spawn methods
 * read their texts with ParseTimeOfDay and work from the time the caller passes, not from a clock.
 * Missing data is answered with an empty optional or a null pointer. The macro at the end defines
 * the SupportedTypes lists.
 */
#include "shared/static_objects/static_object_data.h"

#include <algorithm>

#include "shared/util/logger.h"

namespace varnhold {

namespace {

// Exactly two digits each side of the colon, 24-hour.
std::optional<TimeSpan> ParseTimeOfDay(const std::string& text) {
  const auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
  // The length is tested first, so digit never reads past the end. "9:30" fails here, "24:00" at
  // the hour check below.
  if (text.size() != 5 || text[2] != ':' || !digit(0) || !digit(1) || !digit(3) || !digit(4))
    return std::nullopt;
  const int hours = (text[0] - '0') * 10 + (text[1] - '0');
  const int minutes = (text[3] - '0') * 10 + (text[4] - '0');
  if (hours > 23 || minutes > 59) return std::nullopt;
  return TimeSpan(hours, minutes, 0);
}

std::optional<StatValue> RequirementOf(const ItemWorkDefinition* item) {
  if (item == nullptr) return std::nullopt;
  return item->Requirement;
}

}  // namespace

// The result points into items, so it is valid only until that vector changes or goes away.
const ItemWorkDefinition* MinimumItemOf(const std::vector<ItemWorkDefinition>& items) {
  const ItemWorkDefinition* minimum = nullptr;
  for (const auto& item : items) {
    // Strictly lower only, so the first of equal values stays.
    if (minimum == nullptr || item.Requirement.Value < minimum->Requirement.Value) minimum = &item;
  }
  return minimum;
}

std::optional<StatValue> WorkStaticObjectData::MinimumRequirement() const {
  return RequirementOf(MinimumItem());
}
const ItemWorkDefinition* WorkStaticObjectData::MinimumItem() const { return MinimumItemOf(Items); }

std::optional<StatValue> ResourceLevel::MinimumRequirement() const { return RequirementOf(MinimumItem()); }
const ItemWorkDefinition* ResourceLevel::MinimumItem() const { return MinimumItemOf(RewardItems); }

const ResourceLevel* DepletableStaticObjectData::FindLevel(ResourceStage resourceStage) const {
  for (const auto& level : ResourceLevels) {
    if (level.ResourceStage == resourceStage) return &level;
  }
  Logger::Instance().LogError("Depletable static object has no resource level for the stage " +
                              EnumName(resourceStage));
  return nullptr;
}

std::optional<StatValue> DepletableStaticObjectData::MinimumRequirement(ResourceStage resourceStage) const {
  // FindLevel has already logged a missing stage, so the empty result needs no second message.
  const ResourceLevel* level = FindLevel(resourceStage);
  return level ? level->MinimumRequirement() : std::nullopt;
}

const ItemWorkDefinition* DepletableStaticObjectData::MinimumItem(ResourceStage resourceStage) const {
  const ResourceLevel* level = FindLevel(resourceStage);
  return level ? level->MinimumItem() : nullptr;
}

std::optional<StatValue> ExhaustibleStaticObjectData::MinimumRequirement() const {
  // Once one item names a skill or stat, the lowest value is sought among all items, including
  // those that name neither.
  const bool anyRequirement = std::any_of(Items.begin(), Items.end(), [](const ItemWorkDefinition& item) {
    return item.Requirement.SkillType != SkillType::None || item.Requirement.StatType != StatType::None;
  });
  if (!anyRequirement) return std::nullopt;
  return RequirementOf(MinimumItem());
}

const ItemWorkDefinition* ExhaustibleStaticObjectData::MinimumItem() const { return MinimumItemOf(Items); }

std::optional<DateTime> EntitySpawnerStaticObjectData::GetNextAutoSpawnDateTime(DateTime now) const {
  std::vector<DateTime> times;
  const DateTime today = now.Date();
  for (const auto& text : AutoSpawnTimes) {
    if (const auto timeOfDay = ParseTimeOfDay(text)) {
      times.push_back(today + *timeOfDay);
    } else {
      Logger::Instance().LogError("Entity spawner " + ZoneName +
                                  " has a spawn time not in the form HH:mm: '" + text + "'");
    }
  }
  if (times.empty()) {
    Logger::Instance().LogError("Entity spawner " + ZoneName + " has no spawn times");
    return std::nullopt;
  }
  std::stable_sort(times.begin(), times.end());
  // The earliest time is repeated a day later, which keeps the list sorted and gives late callers
  // an answer. With 08:00 and 20:00, a call at exactly 20:00 finds nothing later today and returns
  // 08:00 tomorrow. The check above ensures that front() exists.
  times.push_back(times.front().AddTicks(TimeSpan::TicksPerDay));
  for (const DateTime& time : times) {
    if (time > now) return time;
  }
  return std::nullopt;
}

std::optional<double> EntitySpawnerStaticObjectData::GetTimeUntilNextAutoSpawnInMilliseconds(
    DateTime now) const {
  const auto next = GetNextAutoSpawnDateTime(now);
  if (!next) return std::nullopt;
  return (*next - now).TotalMilliseconds();
}

// Each use defines one SupportedTypes. The using enum lets the list name its types bare, and the
// static vector is built on the first call and kept, so the returned reference stays valid.
#define VH_STATIC_SUPPORTED_TYPES(Record, ...)                      \
  const std::vector<StaticObjectType>& Record::SupportedTypes() {   \
    using enum StaticObjectType;                                    \
    static const std::vector<StaticObjectType> kTypes{__VA_ARGS__}; \
    return kTypes;                                                  \
  }

VH_STATIC_SUPPORTED_TYPES(StaticObjectData, General)
VH_STATIC_SUPPORTED_TYPES(WorkStaticObjectData, Rock, FishingSpot)
VH_STATIC_SUPPORTED_TYPES(DepletableStaticObjectData, Tree)
VH_STATIC_SUPPORTED_TYPES(ExhaustibleStaticObjectData, Plant, Collectable)
VH_STATIC_SUPPORTED_TYPES(RecipeStaticObjectData, Recipe)
VH_STATIC_SUPPORTED_TYPES(ChargeableStaticObjectData, ChargeableObject, RiftPortal, HomePortal)
VH_STATIC_SUPPORTED_TYPES(BenefitStaticObjectData, BenefitObject)
VH_STATIC_SUPPORTED_TYPES(EntitySpawnerStaticObjectData, EntitySpawner)
VH_STATIC_SUPPORTED_TYPES(TriggerStaticObjectData, Trigger)

#undef VH_STATIC_SUPPORTED_TYPES

}  // namespace varnhold
