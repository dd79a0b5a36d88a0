#pragma once

#include <atomic>
#include <cstdint>

#include "shared/time/date_time.h"
#include "shared/time/time_span.h"

namespace varnhold {

// Source of the current UTC time for DateTime::UtcNow.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime UtcNow() const = 0;
};

class SystemClock : public Clock {
 public:
  DateTime UtcNow() const override;
};

// A clock that moves only when told; readable from any thread.
class ManualClock : public Clock {
 public:
  explicit ManualClock(DateTime start = DateTime(2026, 1, 1, DateTimeKind::Utc)) : _ticks(start.Ticks()) {}
  DateTime UtcNow() const override { return DateTime(_ticks.load(), DateTimeKind::Utc); }
  void SetUtcNow(DateTime now) { _ticks.store(now.Ticks()); }
  void Advance(TimeSpan by) { _ticks.fetch_add(by.Ticks()); }

 private:
  std::atomic<std::int64_t> _ticks;
};

// The process-wide clock (a SystemClock unless replaced).
Clock& CurrentClock();
// Replaces the process-wide clock; nullptr restores the system clock. The clock must outlive its use.
void SetCurrentClock(Clock* clock);

// Installs a clock for the lifetime of the object and restores the previous one afterwards.
class ScopedClock {
 public:
  explicit ScopedClock(Clock& clock);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  Clock* _previous;
};

}  // namespace varnhold
