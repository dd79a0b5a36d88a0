#pragma once

#include "shared/time/date_time.h"
#include "shared/time/time_span.h"

namespace varnhold {

// Starts of the day, hour and minute of a time, by its ticks; the results keep the kind. Pass the
// server's clock where the boundary must agree with the server.
class DateTimeExtensions {
 public:
  static DateTime StartOfCurrentDayTime(DateTime dateTime);
  static DateTime StartOfCurrentHourTime(DateTime dateTime);
  static DateTime StartOfCurrentMinuteTime(DateTime dateTime);
  // From dateTime to the start of the next day; one day at midnight itself.
  static TimeSpan TimeUntilNextDay(DateTime dateTime);

  DateTimeExtensions() = delete;
};

// A stopwatch on the UTC clock.
class UpdateDateTimeTimer {
 public:
  void Start();
  // Seconds since the last reading, then a fresh reading is stored.
  float UpdateAndFetchElapsed();
  // The reading the next step counts from.
  DateTime LastReading() const { return _lastUpdateTime; }
  // Counts the next step from an earlier reading of the clock, as if the timer had been read then.
  void StartFrom(DateTime reading) { _lastUpdateTime = reading; }

 private:
  DateTime _lastUpdateTime;
};

}  // namespace varnhold
