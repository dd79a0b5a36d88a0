/*
 * Compares task-quest offers, works out when they regenerate and formats them as text. A held task
 * and a definition hash the same three values through one helper, so each hash agrees with its
 * type's equality. The regeneration times are derived only from the time passed in; no clock is
 * read here.
 */
#include "shared/quests/player_task_quest.h"

#include "shared/text/hash_utils.h"

namespace varnhold {

namespace {

std::int32_t OfferHash(std::int32_t serverId, std::int32_t targetServerId, bool isDaily) {
  return HashMembers(serverId, targetServerId, isDaily);
}

const char* BoolText(bool value) { return value ? "True" : "False"; }

}  // namespace

// A daily task taken at 23:50 has expired at 00:00, when the last regeneration moves past its
// start; one taken exactly at midnight has not.
bool PlayerTaskQuest::HasExpired(DateTime now) const {
  return IsDaily && StartTime < TaskQuestHelpers::GetLastDailyTaskRegenerationTime(now);
}

bool PlayerTaskQuest::IsEqualToDefinition(const TaskQuestDefinition& definition) const {
  return ServerId == definition.ServerId && TargetServerId == definition.TargetServerId &&
         IsDaily == definition.IsDaily;
}

TaskQuestDefinition PlayerTaskQuest::ToTaskQuestDefinition() const {
  TaskQuestDefinition definition;
  definition.ServerId = ServerId;
  definition.TargetServerId = TargetServerId;
  definition.IsDaily = IsDaily;
  return definition;
}

std::int32_t PlayerTaskQuest::GetHashCode() const { return OfferHash(ServerId, TargetServerId, IsDaily); }

std::string PlayerTaskQuest::ToString() const {
  return "Slot Type: '" + EnumName(SlotType) + "' Server Id: '" + std::to_string(ServerId) +
         "' Target Id: '" + std::to_string(TargetServerId) + "' StartTime: '" + StartTime.ToString() +
         "' IsDaily: '" + BoolText(IsDaily) + "' Progress: '" + std::to_string(Progress) + "'";
}

std::int32_t TaskQuestDefinition::GetHashCode() const { return OfferHash(ServerId, TargetServerId, IsDaily); }

std::string TaskQuestDefinition::ToString() const {
  return "ServerId: " + std::to_string(ServerId) + ", TargetServerId: " + std::to_string(TargetServerId) +
         ", IsDaily: " + BoolText(IsDaily);
}

DateTime TaskQuestHelpers::GetLastDailyTaskRegenerationTime(DateTime now) {
  // The ticks modulo one day are the time since midnight, so subtracting them leaves the day's
  // start.
  return now.AddTicks(-(now.Ticks() % TimeSpan::TicksPerDay));
}

DateTime TaskQuestHelpers::GetNextDailyTaskRegenerationTime(DateTime now) {
  return GetLastDailyTaskRegenerationTime(now).AddTicks(TimeSpan::TicksPerDay);
}

TimeSpan TaskQuestHelpers::GetTimeUntilDailyRegeneration(DateTime now) {
  return GetNextDailyTaskRegenerationTime(now) - now;
}

DateTime TaskQuestHelpers::GetCurrentHourTime(DateTime now) {
  return now.AddTicks(-(now.Ticks() % TimeSpan::TicksPerHour));
}

DateTime TaskQuestHelpers::GetNextNormalTaskRegenerationTime(DateTime now) {
  // At 13:40 the hour starts at 13:00 and 13 % 3 is 1, so two hours are added, giving 15:00.
  return GetCurrentHourTime(now).AddTicks((3 - now.Hour() % 3) * TimeSpan::TicksPerHour);
}

TimeSpan TaskQuestHelpers::GetTimeUntilNormalRegeneration(DateTime now) {
  return GetNextNormalTaskRegenerationTime(now) - now;
}

std::int32_t TaskQuestHelpers::GetNumberOfBitsSet(std::int32_t i) {
  // Parallel bit summing on the unsigned pattern, so that negative values count their sign bit.
  std::uint32_t v = static_cast<std::uint32_t>(i);
  // For 7 the steps give 6 as two-bit sums, then 3 in the lowest nibble; the multiplication adds
  // all bytes into the top one, which the shift brings down as 3.
  v = v - ((v >> 1) & 0x55555555u);
  v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
  return static_cast<std::int32_t>((((v + (v >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
}

}  // namespace varnhold
