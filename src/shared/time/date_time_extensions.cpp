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
  // One reading serves both, so no time falls between the step returned and the next one.
  const DateTime now = DateTime::UtcNow();
  const auto elapsed = static_cast<float>((now - _lastUpdateTime).TotalSeconds());
  _lastUpdateTime = now;
  return elapsed;
}

}  // namespace varnhold
