#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shared/time/date_time.h"
#include "shared/util/guid.h"
#include "shared/guilds/guild_types.h"
#include "shared/account/sign_in_records.h"
#include "shared/time/time_span.h"

namespace varnhold {

// Defined with the friend records.
enum class PlayerOnlineStatusType : std::int32_t;

struct GuildData {
  Guid GuildGuid;
  std::optional<std::string> Name;
  std::optional<std::string> Prefix;
  std::optional<std::string> Description;
  bool AllowRequests = false;
  std::int32_t Level = 0;
  std::int64_t GuildFund = 0;
  std::int64_t TotalEldrithPoints = 0;
  std::optional<GuildSkillType> StarSkill;
  std::int32_t FactionId = 0;

  // By name, ordinal and ignoring case; a missing other sorts first.
  int CompareTo(const GuildData* other) const;
};

// A member, an invited player or a player who asked to join.
struct GuildMember {
  Guid PlayerGuid;
  Guid GuildGuid;
  GuildMemberRank Rank = GuildMemberRank::Invited;
  std::optional<std::string> Name;
  PlayerOnlineStatusType OnlineStatus{};
  std::int32_t Avatar = 0;
  std::uint8_t ClassType = 0;
  std::int32_t CombatLevel = 0;
  // The last login as date-time text.
  std::optional<std::string> LastLoginDateTime;
  std::int64_t TotalDonatedEp = 0;
  std::optional<DateTime> LastDonatedDate;
  std::int64_t WeekDonated = 0;
  std::shared_ptr<varnhold::ChannelIdentifier> ChannelIdentifier;

  // Online first, then the highest rank, then by name ignoring case, then by player id.
  int CompareTo(const GuildMember* other) const;

  // Whether the last login lies within `period` before now (the device's UTC clock). A login text
  // without a zone counts as device local time; an empty or unreadable text is never active.
  bool IsActiveInPeriod(TimeSpan period) const;
  bool IsActiveInPeriod(TimeSpan period, DateTime utcNow) const;
};

struct Guild {
  std::shared_ptr<varnhold::GuildData> GuildData;
  std::vector<std::shared_ptr<GuildMember>> GuildMembers;
  // Each skill's experience; absent until set or read.
  std::optional<std::map<GuildSkillType, std::int64_t>> GuildSkills;

  // By the header's name, as GuildData.
  int CompareTo(const Guild* other) const;
};

// One result of a guild search.
struct SearchGuild {
  Guid GuildGuid;
  std::optional<std::string> Name;
  std::optional<std::string> Prefix;
  bool AllowRequests = false;
  std::int32_t MemberCount = 0;
  std::int32_t Level = 0;
  std::optional<std::string> Leader;
  std::int64_t TotalEldrithPoints = 0;
  std::int32_t MemberLimit = 0;
  std::int32_t FactionId = 0;

  // The most points first, then guilds that do not take requests, then by name ignoring case.
  int CompareTo(const SearchGuild* other) const;
};

class GuildUtils {
 public:
  using SkillMap = std::map<GuildSkillType, std::int64_t>;

  // 0 when the map is absent or lacks the skill.
  static std::int64_t GetSkillXp(const SkillMap* skills, GuildSkillType skillType);
  static std::int64_t GetSkillXp(const std::optional<SkillMap>& skills, GuildSkillType skillType);
  static std::int32_t GetSkillValue(const SkillMap* skills, GuildSkillType skillType);
  static std::int32_t GetSkillValue(const std::optional<SkillMap>& skills, GuildSkillType skillType);
};

}  // namespace varnhold
