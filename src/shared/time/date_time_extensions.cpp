#include "shared/time/date_time_extensions.h"

namespace varnhold {

namespace {
DateTime Truncate(DateTime dateTime, std::int64_t unit) {
  return DateTime::SpecifyKind(DateTime(dateTime.Ticks() - dateTime.Ticks() % unit), dateTime.Kind());
}
}  // namespace

DateTime DateTimeExtensions::StartOfCurrentDayTime(DateTime dateTime) {
  return Truncate(dateTime, TimeSpan::TicksPerDay);
}

DateTime DateTimeExtensions::StartOfCurrentHourTime(DateTime dateTime) {
  return Truncate(dateTime, TimeSpan::TicksPerHour);
}

DateTime DateTimeExtensions::StartOfCurrentMinuteTime(DateTime dateTime) {
  return Truncate(dateTime, TimeSpan::TicksPerMinute);
}

TimeSpan DateTimeExtensions::TimeUntilNextDay(DateTime dateTime) {
  // By ticks, so the last day of the calendar does not step outside the range.
  std::int64_t next = StartOfCurrentDayTime(dateTime).Ticks() + TimeSpan::TicksPerDay;
  return TimeSpan(next - dateTime.Ticks());
}

void UpdateDateTimeTimer::Start() { _lastUpdateTime = DateTime::UtcNow(); }

float UpdateDateTimeTimer::UpdateAndFetchElapsed() {
  auto elapsed = static_cast<float>((DateTime::UtcNow() - _lastUpdateTime).TotalSeconds());
  _lastUpdateTime = DateTime::UtcNow();
  return elapsed;
}

}  // namespace varnhold
