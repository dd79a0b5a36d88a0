#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "shared/time/date_time.h"
#include "shared/text/enum_traits.h"
#include "shared/items/item_links.h"
#include "shared/time/time_span.h"

namespace varnhold {

enum class PlayerTaskSlotType : std::int32_t {
  First = 0,
  Second = 1,
  Third = 2,
  Forth = 3,
  Fifth = 4,
  Sixth = 5
};

template <>
struct EnumTraits<PlayerTaskSlotType> {
  static std::span<const EnumMember<PlayerTaskSlotType>> Members();
};

// Marks whoever follows a task's updates; it has no operations of its own.
class IPlayerTaskEventHandler {
 public:
  virtual ~IPlayerTaskEventHandler() = default;
};

// A timed worker or crafting task in one of the player's task slots, run by the server.
class PlayerTask {
 public:
  PlayerTaskSlotType SlotType = PlayerTaskSlotType::First;
  // The work station or resource the task belongs to.
  std::int32_t WorkStaticObjectId = 0;
  DateTime TaskStartTime;
  // The current end, after any speed-up.
  DateTime TaskEndTime;
  std::vector<ItemWorkInstance> TaskItems;
  // Items the whole task will yield; 0 once the task is completed.
  std::int32_t TotalItemCount = 0;
  std::int32_t RecipeItemId = 0;
  bool RewardXp = false;
  // The end before any speed-up; the minimum value when the task was never sped up.
  DateTime OriginalEndTime;

  // Not sent: set when an update for the task arrives, cleared once the player has seen it.
  bool DisplayAlert = false;
  // Not sent; for the owner's use, left empty by the client.
  std::shared_ptr<void> EventTimer;
  std::shared_ptr<IPlayerTaskEventHandler> PlayerTaskEventHandler;

  // -1 when the skill is below the requirement; otherwise each level above it takes one unit off the
  // time per item, down to minWorkTime.
  static std::int32_t CalculateTaskDuration(std::int32_t minWorkTime, std::int32_t maxWorkTime,
                                            std::int32_t itemCount, std::int32_t playerSkillLevel,
                                            std::int32_t taskRewardSkillRequirement);

  // How much earlier the task ends than it first would have; zero when never sped up.
  TimeSpan CalculateSpeedupAmount() const;
  // Elapsed share in [0, 1] at the server time `now`; a task of no length counts as done.
  float CalculateProgress(DateTime now) const;
  float CalculateProgress(DateTime now, TimeSpan extraSpeedupAmount) const;
  std::int32_t CalculateItemsEarned(DateTime now) const;
  bool IsCompleted() const { return TotalItemCount == 0; }

  // Duration texts of task timers and other countdowns.
  static std::string ToNiceTimeText(TimeSpan span);
  static std::string ToNiceTimeTextLong(TimeSpan span);
  static std::string ToNiceTimeTextDaysShort(TimeSpan span);
  static std::string ToNiceTimeTextDays(TimeSpan span);
  static std::string ToSimpleTimeText(TimeSpan span);

 private:
  DateTime EndReference() const;
};

}  // namespace varnhold
