/*
 * Works out a timed task's duration, progress and earned items, and formats time spans as display
 * text. Progress is measured against the original end time, so a speed-up counts as extra elapsed
 * time rather than as a shorter task. The formatters choose their largest unit from the whole span
 * and take the smaller units from its components.
 */
#include "shared/inventory/player_task.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "shared/util/checked_convert.h"

namespace varnhold {

namespace {

// Rounds toward negative infinity before converting, so -0.5 becomes -1, not 0.
std::int32_t CheckedFloor(float value) {
  return CheckedToInt32(std::floor(value));
}

// Whole units of the span, rounded down in single precision.
std::int32_t WholeHours(TimeSpan span) { return CheckedFloor(static_cast<float>(span.TotalHours())); }
std::int32_t WholeDays(TimeSpan span) { return CheckedFloor(static_cast<float>(span.TotalDays())); }

// The "00" custom number format.
std::string TwoDigits(int value) {
  // Widened before negation, because negating the smallest int would overflow. Padding comes
  // before the sign, so -5 gives -05.
  std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

std::string Str(std::int64_t value) { return std::to_string(value); }

}  // namespace

std::span<const EnumMember<PlayerTaskSlotType>> EnumTraits<PlayerTaskSlotType>::Members() {
  using enum PlayerTaskSlotType;
  static constexpr std::array<EnumMember<PlayerTaskSlotType>, 6> kMembers{{
      {First, "First"},
      {Second, "Second"},
      {Third, "Third"},
      {Forth, "Forth"},
      {Fifth, "Fifth"},
      {Sixth, "Sixth"},
  }};
  return kMembers;
}

// Each skill level above the requirement takes one unit off the time per item, down to
// minWorkTime. With min 10, max 30, skill 25, requirement 20 and 3 items, the time per item is 30
// - 5 = 25 and the result 75. A skill below the requirement gives -1, which is not a duration.
std::int32_t PlayerTask::CalculateTaskDuration(std::int32_t minWorkTime, std::int32_t maxWorkTime,
                                               std::int32_t itemCount, std::int32_t playerSkillLevel,
                                               std::int32_t taskRewardSkillRequirement) {
  if (playerSkillLevel < taskRewardSkillRequirement) return -1;
  // Unchecked 32-bit arithmetic, as the server computes it.
  const auto above =
      static_cast<std::uint32_t>(playerSkillLevel) - static_cast<std::uint32_t>(taskRewardSkillRequirement);
  const auto reduced = static_cast<std::int32_t>(static_cast<std::uint32_t>(maxWorkTime) - above);
  const std::int32_t perItem = std::max(minWorkTime, reduced);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(itemCount) *
                                   static_cast<std::uint32_t>(perItem));
}

// MinValue means no separate original end is set; falling back to TaskEndTime then makes the
// speed-up zero.
DateTime PlayerTask::EndReference() const {
  return OriginalEndTime == DateTime::MinValue ? TaskEndTime : OriginalEndTime;
}

TimeSpan PlayerTask::CalculateSpeedupAmount() const { return EndReference() - TaskEndTime; }

float PlayerTask::CalculateProgress(DateTime now) const { return CalculateProgress(now, TimeSpan::Zero); }

float PlayerTask::CalculateProgress(DateTime now, TimeSpan extraSpeedupAmount) const {
  // For a task of 100 seconds whose end was moved up to second 80, second 40 gives 40 + 20 = 60
  // elapsed, a progress of 0.6, and second 80 gives exactly 1.
  const auto elapsed = static_cast<float>(
      (now - TaskStartTime + CalculateSpeedupAmount() + extraSpeedupAmount).TotalSeconds());
  const auto length = static_cast<float>((EndReference() - TaskStartTime).TotalSeconds());
  // A task without length would divide by zero (NaN) or flip the sign; it is already over.
  if (!(length > 0.0f)) return 1.0f;
  return std::clamp(elapsed / length, 0.0f, 1.0f);
}

// With a total set, the earned count follows progress and rounds down: 0.5 of 5 items gives 2.
// With a total of zero, the counts in TaskItems are summed and progress plays no part.
std::int32_t PlayerTask::CalculateItemsEarned(DateTime now) const {
  if (TotalItemCount != 0) return CheckedFloor(CalculateProgress(now) * static_cast<float>(TotalItemCount));
  // Summed in 64 bits so that the range check below sees the true total rather than a wrapped one.
  std::int64_t sum = 0;
  for (const auto& item : TaskItems) sum += item.ItemCount;
  if (sum > INT32_MAX || sum < INT32_MIN) ThrowArithmeticOverflow();
  return static_cast<std::int32_t>(sum);
}

std::string PlayerTask::ToNiceTimeText(TimeSpan span) {
  // Hours are the total, not the component within a day: 1 day, 2 hours and 3 minutes gives 26h 3m
  // 0s.
  if (const auto hours = WholeHours(span); hours > 0) {
    return Str(hours) + "h " + Str(span.Minutes()) + "m " + Str(span.Seconds()) + "s";
  }
  if (span.Minutes() > 0) return Str(span.Minutes()) + "m " + Str(span.Seconds()) + "s";
  return Str(span.Seconds()) + "s";
}

std::string PlayerTask::ToNiceTimeTextLong(TimeSpan span) {
  if (const auto hours = WholeHours(span); hours > 0) {
    return Str(hours) + " hours " + Str(span.Minutes()) + " minutes " + Str(span.Seconds()) + " seconds";
  }
  if (span.Minutes() > 0) return Str(span.Minutes()) + " minutes " + Str(span.Seconds()) + " seconds";
  return Str(span.Seconds()) + " seconds";
}

std::string PlayerTask::ToNiceTimeTextDaysShort(TimeSpan span) {
  if (const auto days = WholeDays(span); days > 0) return Str(days) + "d " + Str(span.Hours()) + "h";
  if (span.Hours() > 0) return Str(span.Hours()) + "h " + Str(span.Minutes()) + "m";
  // Shows at least one minute, so a span of 20 seconds reads 1m rather than 0m.
  return Str(std::max(1, span.Minutes())) + "m";
}

std::string PlayerTask::ToNiceTimeTextDays(TimeSpan span) {
  const auto highlighted = [](std::int64_t value) { return "<color=#00FFFFFF>" + Str(value) + "</color>"; };
  if (const auto days = WholeDays(span); days > 0) {
    return highlighted(days) + " Days, " + highlighted(span.Hours()) + " Hours";
  }
  if (span.Hours() > 0) return highlighted(span.Hours()) + " Hours, " + highlighted(span.Minutes()) + " Minutes ";
  return "<color=red>0</color> Hours, " + highlighted(span.Minutes()) + " minutes";
}

std::string PlayerTask::ToSimpleTimeText(TimeSpan span) {
  // Negative spans end here; otherwise their negative components would reach the text with a sign.
  if (span < TimeSpan::Zero) return "0:00";
  if (const auto hours = WholeHours(span); hours > 0) {
    return Str(hours) + ":" + TwoDigits(span.Minutes()) + ":" + TwoDigits(span.Seconds());
  }
  // The leading unit stays unpadded and the following ones get two digits: 65 seconds gives 1:05,
  // and 3723 seconds takes the hours branch and gives 1:02:03.
  if (span.Minutes() > 0) return Str(span.Minutes()) + ":" + TwoDigits(span.Seconds());
  return "0:" + TwoDigits(span.Seconds());
}

}  // namespace varnhold
