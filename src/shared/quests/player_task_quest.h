#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "shared/time/date_time.h"
#include "shared/text/enum_traits.h"
#include "shared/time/time_span.h"

namespace varnhold {

enum class PlayerTaskQuestSlotType : std::int32_t {
  First = 0,
  Second = 1,
  Third = 2,
  CompletedOne = 50,
  CompletedTwo = 51,
  CompletedThree = 52,
  CompletedFour = 53,
  CompletedFive = 54,
  CompletedSix = 55,
  CompletedSeven = 56,
  CompletedEight = 57,
  CompletedNine = 58,
  CompletedTen = 59,
  CompletedEleven = 60,
  CompletedTwelve = 61,
  CompletedThirteen = 62,
  CompletedFourteen = 63,
  CompletedFifteen = 64,
  None = 100,
};

enum class TaskQuestType : std::int32_t {
  KillMobs = 0,
  FetchItems = 10,
  KillBoss = 20,
  FindItems = 30,
};

enum class TaskQuestDifficulty : std::int32_t {
  Easy = 0,
  Medium = 10,
  Hard = 20,
  Eldrith = 30,
};

enum class TaskQuestLevelRange : std::int32_t {
  Bronze = 0,
  Iron = 10,
  Steel = 20,
  Black = 30,
  Mithril = 40,
  Adamantium = 50,
  Dianium = 60,
  Prestige1 = 70,
  Prestige2 = 80,
  Prestige3 = 90,
};

struct TaskQuestDefinition;

// A task quest the player holds in one of its slots.
struct PlayerTaskQuest {
  static constexpr std::int32_t CompletedProgress = -1;

  PlayerTaskQuestSlotType SlotType = PlayerTaskQuestSlotType::First;
  // The task-quest definition.
  std::int32_t ServerId = 0;
  // The target the offer was generated for; the task's kind interprets it.
  std::int32_t TargetServerId = 0;
  DateTime StartTime;
  bool IsDaily = false;
  // A count, -1 once completed; for find-items tasks one bit per item found.
  std::int32_t Progress = 0;

  bool AlreadyCompleted() const { return Progress == CompletedProgress; }
  // Only a daily task lapses: when it was taken before the last daily regeneration.
  bool HasExpired(DateTime now) const;
  bool IsEqualToDefinition(const TaskQuestDefinition& definition) const;
  TaskQuestDefinition ToTaskQuestDefinition() const;

  // The same offer: definition, target and daily flag (slot, time and progress take no part).
  friend bool operator==(const PlayerTaskQuest& a, const PlayerTaskQuest& b) {
    return a.ServerId == b.ServerId && a.TargetServerId == b.TargetServerId && a.IsDaily == b.IsDaily;
  }
  std::int32_t GetHashCode() const;
  std::string ToString() const;
};

// One task quest offered by a task-quest NPC.
struct TaskQuestDefinition {
  std::int32_t ServerId = 0;
  std::int32_t TargetServerId = 0;
  bool IsDaily = false;
  DateTime GeneratedTime;

  friend bool operator==(const TaskQuestDefinition& a, const TaskQuestDefinition& b) {
    return a.ServerId == b.ServerId && a.TargetServerId == b.TargetServerId && a.IsDaily == b.IsDaily;
  }
  std::int32_t GetHashCode() const;
  std::string ToString() const;
};

// The server's regeneration clock for task-quest offers: normal offers every three hours, daily offers
// at each day boundary. Every time passed in is the server's UTC clock.
class TaskQuestHelpers {
 public:
  static DateTime GetLastDailyTaskRegenerationTime(DateTime now);
  static DateTime GetNextDailyTaskRegenerationTime(DateTime now);
  static TimeSpan GetTimeUntilDailyRegeneration(DateTime now);
  static DateTime GetCurrentHourTime(DateTime now);
  // The next hour that is a multiple of 3; at an exact multiple, the one three hours later.
  static DateTime GetNextNormalTaskRegenerationTime(DateTime now);
  static TimeSpan GetTimeUntilNormalRegeneration(DateTime now);
  static std::int32_t GetNumberOfBitsSet(std::int32_t i);
};

template <>
struct EnumTraits<PlayerTaskQuestSlotType> {
  static std::span<const EnumMember<PlayerTaskQuestSlotType>> Members() {
    using enum PlayerTaskQuestSlotType;
    static constexpr std::array<EnumMember<PlayerTaskQuestSlotType>, 19> kMembers{{
        {First, "First"},
        {Second, "Second"},
        {Third, "Third"},
        {CompletedOne, "CompletedOne"},
        {CompletedTwo, "CompletedTwo"},
        {CompletedThree, "CompletedThree"},
        {CompletedFour, "CompletedFour"},
        {CompletedFive, "CompletedFive"},
        {CompletedSix, "CompletedSix"},
        {CompletedSeven, "CompletedSeven"},
        {CompletedEight, "CompletedEight"},
        {CompletedNine, "CompletedNine"},
        {CompletedTen, "CompletedTen"},
        {CompletedEleven, "CompletedEleven"},
        {CompletedTwelve, "CompletedTwelve"},
        {CompletedThirteen, "CompletedThirteen"},
        {CompletedFourteen, "CompletedFourteen"},
        {CompletedFifteen, "CompletedFifteen"},
        {None, "None"},
    }};
    return kMembers;
  }
};

template <>
struct EnumTraits<TaskQuestType> {
  static std::span<const EnumMember<TaskQuestType>> Members() {
    using enum TaskQuestType;
    static constexpr std::array<EnumMember<TaskQuestType>, 4> kMembers{{
        {KillMobs, "KillMobs"},
        {FetchItems, "FetchItems"},
        {KillBoss, "KillBoss"},
        {FindItems, "FindItems"},
    }};
    return kMembers;
  }
};

template <>
struct EnumTraits<TaskQuestDifficulty> {
  static std::span<const EnumMember<TaskQuestDifficulty>> Members() {
    using enum TaskQuestDifficulty;
    static constexpr std::array<EnumMember<TaskQuestDifficulty>, 4> kMembers{{
        {Easy, "Easy"},
        {Medium, "Medium"},
        {Hard, "Hard"},
        {Eldrith, "Eldrith"},
    }};
    return kMembers;
  }
};

template <>
struct EnumTraits<TaskQuestLevelRange> {
  static std::span<const EnumMember<TaskQuestLevelRange>> Members() {
    using enum TaskQuestLevelRange;
    static constexpr std::array<EnumMember<TaskQuestLevelRange>, 10> kMembers{{
        {Bronze, "Bronze"},
        {Iron, "Iron"},
        {Steel, "Steel"},
        {Black, "Black"},
        {Mithril, "Mithril"},
        {Adamantium, "Adamantium"},
        {Dianium, "Dianium"},
        {Prestige1, "Prestige1"},
        {Prestige2, "Prestige2"},
        {Prestige3, "Prestige3"},
    }};
    return kMembers;
  }
};

}  // namespace varnhold

template <>
struct std::hash<varnhold::PlayerTaskQuest> {
  std::size_t operator()(const varnhold::PlayerTaskQuest& q) const noexcept {
    return static_cast<std::size_t>(static_cast<std::uint32_t>(q.GetHashCode()));
  }
};

template <>
struct std::hash<varnhold::TaskQuestDefinition> {
  std::size_t operator()(const varnhold::TaskQuestDefinition& d) const noexcept {
    return static_cast<std::size_t>(static_cast<std::uint32_t>(d.GetHashCode()));
  }
};
