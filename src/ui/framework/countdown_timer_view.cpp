/*
 * Runs a countdown against an end moment on the server clock. StartTimer fixes that moment and
 * Update recomputes the remaining time from it, so slow or skipped frames add no drift. Completion
 * and an early stop both go through ResetTimer, which switches Update off.
 */
#include "ui/framework/countdown_timer_view.h"

#include <algorithm>
#include <cmath>

#include "core/services/inetwork_manager.h"
#include "ui/framework/time_helpers.h"

namespace varnhold {

void CountdownTimerView::ResetTimer() {
  _countdownTimerEnabled = false;
  _countdownTimeSeconds = 0;
  _endDateTime.reset();
}

void CountdownTimerView::StartTimer(TimeSpan countdownTimeSpan, const std::string& timeSpanFormat,
                                    std::function<void()> onComplete, bool addDaysToHours, bool ignoreInactive) {
  ResetTimer();
  _timeSpanFormat = timeSpanFormat;
  _addDaysToHours = addDaysToHours;
  _totalSeconds = static_cast<float>(countdownTimeSpan.TotalSeconds());
  _endDateTime = INetworkManager::ServerUtcNowOrDevice() + countdownTimeSpan;
  // A zero or negative span starts at 0, and the next Update of an enabled timer completes it.
  _countdownTimeSeconds = std::max(_totalSeconds, 0.f);
  _onComplete = std::move(onComplete);
  if (object().activeInHierarchy() || ignoreInactive) {
    _countdownTimerEnabled = true;
    WriteText();
  }
}

void CountdownTimerView::Update() {
  if (!_countdownTimerEnabled || !_endDateTime) return;
  const float previous = _countdownTimeSeconds;
  const double left = (*_endDateTime - INetworkManager::ServerUtcNowOrDevice()).TotalSeconds();
  _countdownTimeSeconds = static_cast<float>(std::max(left, 0.0));
  // A zero-length countdown shows an empty bar.
  const float fill = _totalSeconds > 0 ? _countdownTimeSeconds / _totalSeconds : 0.f;
  if (_progress) {
    _progress->SetFillAmount(fill);
  } else if (_slicedProgress) {
    _slicedProgress->SetFillAmount(fill);
  }
  // The text is rewritten only when a whole second is crossed: 5.02 to 4.98 writes it, 4.98 to
  // 4.50 does not.
  if (std::floor(previous) != std::floor(_countdownTimeSeconds)) WriteText();
  if (_countdownTimeSeconds <= 0) {
    // Copied and reset before the call, so a callback that starts a new countdown neither has it
    // wiped by the reset nor replaces the function that is running.
    auto done = _onComplete;
    ResetTimer();
    if (done) done();
  }
}

void CountdownTimerView::WriteText() {
  const std::string text = TimeHelpers::TimeSpanToText(TimeSpan::FromSeconds(_countdownTimeSeconds), _timeSpanFormat,
                                                       _addDaysToHours);
  if (_countdownText) {
    _countdownText->SetText(text);
  } else if (_countdownTextTMP) {
    _countdownTextTMP->SetText(text);
  }
}

}  // namespace varnhold
