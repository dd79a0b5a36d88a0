/*
 * Orders guilds, search results and members for lists, tells whether a member logged in recently,
 * and reads guild skills out of a skill map. The comparisons return a negative, zero or positive
 * number and go from the weightiest field down to the name or id that breaks ties. The skill
 * lookups end in the pointer form of GetSkillXp, and GuildConstants turns that experience into a
 * bonus.
 */
#include "shared/guilds/guild.h"

#include "shared/util/logger.h"
#include "shared/guilds/guild_constants.h"
#include "shared/guilds/guild_experiance.h"
#include "shared/text/text_utils.h"

namespace varnhold {

namespace {

// Compares instead of subtracting, so two 64-bit totals far apart cannot overflow. Callers swap
// the arguments to sort in descending order.
template <typename T>
int Sign(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

int GuildData::CompareTo(const GuildData* other) const {
  if (other == nullptr) return 1;
  return CompareNullableOrdinalIgnoreCase(Name, other->Name);
}

int Guild::CompareTo(const Guild* other) const {
  if (other == nullptr) return 1;
  static const std::optional<std::string> kNoName;
  // A guild without its header is ordered like one whose name is absent. The static stand-by lets
  // both branches bind by reference without copying a string.
  const auto& name = GuildData ? GuildData->Name : kNoName;
  const auto& otherName = other->GuildData ? other->GuildData->Name : kNoName;
  return CompareNullableOrdinalIgnoreCase(name, otherName);
}

int SearchGuild::CompareTo(const SearchGuild* other) const {
  if (other == nullptr) return 1;
  if (TotalEldrithPoints != other->TotalEldrithPoints)
    return Sign(other->TotalEldrithPoints, TotalEldrithPoints);
  if (AllowRequests != other->AllowRequests) return AllowRequests ? 1 : -1;
  return CompareNullableOrdinalIgnoreCase(Name, other->Name);
}

int GuildMember::CompareTo(const GuildMember* other) const {
  if (other == nullptr) return 1;
  const auto status = static_cast<std::int32_t>(OnlineStatus);
  const auto otherStatus = static_cast<std::int32_t>(other->OnlineStatus);
  // The lower status number comes first, but the higher rank number does: Leader (6) against R1
  // (2) gives Sign(2, 6) = -1.
  if (status != otherStatus) return Sign(status, otherStatus);
  if (Rank != other->Rank) return Sign(other->Rank, Rank);
  if (const int byName = CompareNullableOrdinalIgnoreCase(Name, other->Name); byName != 0) return byName;
  return PlayerGuid.CompareTo(other->PlayerGuid);
}

bool GuildMember::IsActiveInPeriod(TimeSpan period) const {
  return IsActiveInPeriod(period, DateTime::UtcNow());
}

bool GuildMember::IsActiveInPeriod(TimeSpan period, DateTime utcNow) const {
  if (!LastLoginDateTime || LastLoginDateTime->empty()) return false;
  const auto lastLogin = DateTime::TryParse(*LastLoginDateTime);
  if (!lastLogin) {
    Logger::Instance().LogError("Guild member " + PlayerGuid.ToString() +
                                " has an unreadable last login time '" + *LastLoginDateTime + "'");
    return false;
  }
  try {
    // The bound is strict: a login exactly one period old is no longer active, while one later
    // than utcNow counts as active.
    return lastLogin->ToUniversalTime() > utcNow - period;
  } catch (const std::exception&) {
    // A period reaching before the calendar's start leaves every login inside it.
    return true;
  }
}

std::int64_t GuildUtils::GetSkillXp(const SkillMap* skills, GuildSkillType skillType) {
  if (skills == nullptr) return 0;
  const auto found = skills->find(skillType);
  return found == skills->end() ? 0 : found->second;
}

std::int64_t GuildUtils::GetSkillXp(const std::optional<SkillMap>& skills, GuildSkillType skillType) {
  return GetSkillXp(skills ? &*skills : nullptr, skillType);
}

std::int32_t GuildUtils::GetSkillValue(const SkillMap* skills, GuildSkillType skillType) {
  // A skill missing from the map has 0 experience, which is level 1, so it yields the first entry
  // of its table: 25 for Membership, not 0.
  return GuildConstants::GetSkillValueFromXp(skillType, GetSkillXp(skills, skillType));
}

std::int32_t GuildUtils::GetSkillValue(const std::optional<SkillMap>& skills, GuildSkillType skillType) {
  return GetSkillValue(skills ? &*skills : nullptr, skillType);
}

}  // namespace varnhold
