#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "shared/time/date_time.h"
#include "shared/time/time_span.h"

namespace varnhold {

// Counts down to a moment on the server clock: the remaining time as text, an optional fill bar, and a
// callback when the time is up. Main thread only.
class CountdownTimerView : public engine::Component {
 public:
  engine::Label* _countdownText = nullptr;     // plain label
  engine::Label* _countdownTextTMP = nullptr;  // rich-text label, used without the plain one
  engine::Image* _progress = nullptr;
  engine::Image* _slicedProgress = nullptr;  // used without _progress

  // Starts only on a view that is shown, unless ignoreInactive.
  void StartTimer(TimeSpan countdownTimeSpan, const std::string& timeSpanFormat, std::function<void()> onComplete,
                  bool addDaysToHours = true, bool ignoreInactive = false);
  // Resets without calling the completion.
  void StopTimer() { ResetTimer(); }

  bool IsEnabled() const { return _countdownTimerEnabled; }
  float RemainingSeconds() const { return _countdownTimeSeconds; }

  void Update() override;
  void OnDisable() override { ResetTimer(); }
  void OnDestroy() override { ResetTimer(); }

 private:
  void ResetTimer();
  void WriteText();

  bool _countdownTimerEnabled = false;
  float _countdownTimeSeconds = 0;
  std::string _timeSpanFormat;
  std::function<void()> _onComplete;
  bool _addDaysToHours = true;
  std::optional<DateTime> _endDateTime;
  float _totalSeconds = 0;
};

}  // namespace varnhold
