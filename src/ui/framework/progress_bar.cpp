/*
 * Drives a bar made of up to three stacked images and a label, and moves a loading screen's bar
 * with an effect at its tip. A bar must be initialized before it can be updated. An update clamps
 * its target, stores it at once, and then either snaps the images or builds a tween sequence in
 * their place. The label is not fed the target: while a lead image is set, its number is worked
 * back from that image's current fill, so the text counts along with the animation.
 */
#include "ui/framework/progress_bar.h"

#include <cmath>
#include <stdexcept>

#include "core/scenes/scene_manager.h"
#include "engine/engine.h"
#include "shared/text/dotnet_format.h"
#include "shared/util/logger.h"

namespace varnhold {

namespace {

// A whole number as "{0:n0}" writes it: thousands separated by commas, a minus sign in front.
void AppendGrouped(std::string& out, std::int64_t value) {
  char digits[24];
  int n = 0;
  // Negating in unsigned arithmetic keeps the smallest 64-bit value valid, whose magnitude does
  // not fit the signed type.
  std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  if (value < 0) out.push_back('-');
  for (int i = n - 1; i >= 0; --i) {
    out.push_back(digits[i]);
    // The digits are stored lowest first, so i is the count still to write: for 1234567 commas
    // follow the 1 (i = 6) and the 4 (i = 3).
    if (i > 0 && i % 3 == 0) out.push_back(',');
  }
}

}  // namespace

float UiProgressBar::Fraction(std::int64_t value, std::int64_t min, std::int64_t max) {
  // A bar with no range would divide by zero: it is full once the value reaches its end.
  if (max == min) return value >= max ? 1.f : 0.f;
  // The result is not clamped: 30 in 20 to 60 gives 0.25, while 80 gives 1.5.
  return static_cast<float>(static_cast<double>(value - min) / static_cast<double>(max - min));
}

void UiProgressBar::Initialize(std::int64_t currentValue, std::int64_t minValue, std::int64_t maxValue) {
  // A sequence left running would go on writing the fills over the values set here.
  _sequence.Kill();
  _leadFill = TopFill;
  ResetView(currentValue, minValue, maxValue);
  Initialized = true;
}

// Raises no events and leaves a running sequence alone, so callers in this class kill it first.
void UiProgressBar::ResetView(std::int64_t current, std::int64_t min, std::int64_t max) {
  CurrentTargetValue = current;
  CurrentMinValue = min;
  CurrentMaxValue = max;
  const float fill = Fraction(current, min, max);
  for (engine::Image* image : {TopFill, BottomFillLower, BottomFillHigher}) {
    if (image) image->SetFillAmount(fill);
  }
  UpdateText();
}

void UiProgressBar::UpdateDisplay(std::int64_t targetValue, std::int64_t minValue, std::int64_t maxValue,
                                  bool immediate, float speed) {
  if (!Initialized) throw std::logic_error("Attempting to use uninitialized progress bar");
  const std::int64_t min = static_cast<std::int32_t>(minValue);
  const std::int64_t max = static_cast<std::int32_t>(maxValue);
  if (min > max) {
    Logger::Instance().LogError("Progress bar range " + std::to_string(min) + " to " + std::to_string(max) +
                                " is empty; update skipped");
    return;
  }
  std::int64_t target = static_cast<std::int32_t>(targetValue);
  target = target < min ? min : (target > max ? max : target);
  // Compared after clamping, so with a range of 0 to 100 a repeated 150 counts as 100 again and a
  // running animation goes on undisturbed.
  if (target == CurrentTargetValue && min == CurrentMinValue && max == CurrentMaxValue) return;

  _sequence.Kill();
  // Without a main fill there is no starting point to animate from, so the bar snaps.
  if (immediate || !TopFill) {
    _leadFill = TopFill;
    ResetView(target, min, max);
    return;
  }
  CurrentTargetValue = target;
  CurrentMinValue = min;
  CurrentMaxValue = max;
  BuildSequence(Fraction(target, min, max), target == max, target == min, speed);
}

void UiProgressBar::BuildSequence(float fill, bool reachedMax, bool reachedMin, float speed) {
  const float current = TopFill->fillAmount();
  // The speed multiplies the times, so 2 makes the animation take twice as long.
  const float top = TopFillTime * speed;
  const float bottom = BottomFillTime * speed;
  const float pause = PauseTimeBetweenFills * speed;
  _steps.clear();
  bool raiseFull = false, raiseEmpty = false;
  // With the default times and speed 1, the higher fill runs from 0 to 0.05 s and the others from
  // 0.15 to 0.35 s.
  if (BottomFillHigher && fill > current) {
    _steps.push_back({BottomFillHigher, 0, top, fill});
    _steps.push_back({TopFill, top + pause, bottom, fill});
    if (BottomFillLower) _steps.push_back({BottomFillLower, top + pause, bottom, fill});
    raiseFull = reachedMax;
    _leadFill = TopFill;
  } else if (BottomFillLower && fill < current) {
    _steps.push_back({TopFill, 0, top, fill});
    if (BottomFillHigher) _steps.push_back({BottomFillHigher, 0, top, fill});
    _steps.push_back({BottomFillLower, top + pause, bottom, fill});
    raiseEmpty = reachedMin;
    // On a decrease the text follows the trailing fill, so it counts down after the main fill has
    // already dropped.
    _leadFill = BottomFillLower;
  } else {
    for (engine::Image* image : {TopFill, BottomFillLower, BottomFillHigher}) {
      if (image) _steps.push_back({image, 0, top, fill});
    }
    raiseFull = reachedMax;
    _leadFill = TopFill;
  }

  engine::Tweens& tweens = engine().tweens();
  _sequence = tweens.NewSequence();
  float end = 0;
  for (const FillStep& step : _steps) {
    _sequence.Insert(step.at, tweens.Fill(*step.image, step.to, step.duration).SetEase(FillEaseType));
    // The event waits for the step that finishes last, not the one added last.
    end = std::max(end, step.at + step.duration);
  }
  // The callbacks test this reference before use, so a call arriving once the bar is gone does
  // nothing.
  engine::Ref<UiProgressBar> self(this);
  if (raiseFull || raiseEmpty) {
    _sequence.InsertCallback(end, [self, raiseFull] {
      if (!self) return;
      if (raiseFull) {
        self->OnBarFull.Invoke();
      } else {
        self->OnBarEmpty.Invoke();
      }
    });
  }
  if (TextLabel()) {
    _sequence.OnUpdate([self] {
      if (self) self->UpdateText();
    });
  }
  _sequence.SetLink(this);
}

double UiProgressBar::CurrentValue() const {
  // With no lead image the stored target is the value; otherwise a fill of 0.25 in 20 to 60 reads
  // as 30.
  if (!_leadFill) return static_cast<double>(CurrentTargetValue);
  return static_cast<double>(_leadFill->fillAmount()) *
             static_cast<double>(CurrentMaxValue - CurrentMinValue) +
         static_cast<double>(CurrentMinValue);
}

void UiProgressBar::Show(engine::Label& label, std::string text) {
  if (label.text != text) label.SetText(std::move(text));
}

void UiProgressBar::UpdateText() {
  engine::Label* label = TextLabel();
  if (!label) return;
  const double value = CurrentValue();
  const double min = static_cast<double>(CurrentMinValue);
  const double max = static_cast<double>(CurrentMaxValue);
  if (TextMode == TextDisplayMode::ProgressPercent) {
    // An empty range would divide zero by zero here, so it shows either 0 or 100 percent.
    const double fraction = max == min ? Fraction(CurrentTargetValue, CurrentMinValue, CurrentMaxValue)
                                       : (value - min) / (max - min);
    _shownNumbers.reset();
    Show(*label, DotNetFormat("{0:0.#}%", fraction * 100));
    return;
  }
  // "True" shows the value and the maximum, "Progress" both counted from the minimum.
  const bool progress = TextMode == TextDisplayMode::Progress;
  // Rounding hides the float error of the fill. A value of 30 in 20 to 60 reads "10 / 40" as
  // progress and "30 / 60" as the true value.
  const ShownNumbers numbers{TextMode, std::nearbyint(progress ? value - min : value),
                             progress ? CurrentMaxValue - CurrentMinValue : CurrentMaxValue};
  // The same numbers make the same text (a negative zero aside, which keeps its sign).
  if (_shownNumbers && *_shownNumbers == numbers &&
      std::signbit(_shownNumbers->first) == std::signbit(numbers.first) && label->text == _shownText)
    return;
  _shownNumbers = numbers;
  // Whole numbers are written here, without the general formatter: an animation writes one every frame.
  // A negative zero or a number beyond 64 bits goes through the formatter, which keeps its form.
  const bool whole = std::fabs(numbers.first) < 9.0e18 && !(numbers.first == 0 && std::signbit(numbers.first));
  if (whole) {
    _shownText.clear();
    AppendGrouped(_shownText, static_cast<std::int64_t>(numbers.first));
    _shownText += " / ";
    AppendGrouped(_shownText, numbers.second);
  } else {
    _shownText = DotNetFormat("{0:n0} / {1:n0}", numbers.first, numbers.second);
  }
  if (label->text != _shownText) {
    label->text = _shownText;  // the label's own storage is reused
    // Assigning the text directly bypasses SetText, so the label has to be marked for redrawing by
    // hand.
    label->SetAllDirty();
  }
}

void UiProgressBar::OnDestroy() { _sequence.Kill(); }

void LoadingProgressBar::Update() {
  SceneManager* scenes = SceneManager::Instance();
  if (!scenes || !LoadingBar) return;
  const float fraction = scenes->FullLoadedFraction();
  // The bar keeps its last fill while the fraction is not a number.
  if (std::isnan(fraction)) return;
  LoadingBar->SetFillAmount(fraction);
  const float fill = LoadingBar->fillAmount();
  // The effect is switched on at most once per enabling, and not while the bar is within 0.01 of
  // full.
  if (EndBarEffect && !_activated && std::abs(fill - 1.f) > 0.01f && !EndBarEffect->activeSelf()) {
    EndBarEffect->SetActive(true);
    _activated = true;
  }
  if (LoadingText && LoadingText->text != scenes->LoadingText) LoadingText->SetText(scenes->LoadingText);
  if (EndBarEffect && StartPoint && EndPoint) {
    const engine::Vector3 start = StartPoint->position();
    // Linear interpolation: a fill of 0.25 puts the effect a quarter of the way from start to end.
    EndBarEffect->transform().SetPosition(start + (EndPoint->position() - start) * fill);
  }
}

}  // namespace varnhold
