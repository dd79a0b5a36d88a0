#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/event.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"

namespace varnhold {

enum class TextDisplayMode { True = 0, Progress = 1, ProgressPercent = 2 };

// An animated bar between a minimum and a maximum: the main fill follows the value, an optional lower
// fill trails a decrease and an optional higher fill leads an increase.
class UiProgressBar : public engine::Component {
 public:
  // One fill tween of the last animated update: which image, when it starts, how long it runs, where to.
  struct FillStep {
    engine::Image* image = nullptr;
    float at = 0;
    float duration = 0;
    float to = 0;
  };

  engine::Image* TopFill = nullptr;
  engine::Image* BottomFillLower = nullptr;
  engine::Image* BottomFillHigher = nullptr;
  engine::Label* Text = nullptr;
  engine::Label* TextTMP = nullptr;
  float TopFillTime = 0.05f;
  float BottomFillTime = 0.2f;
  float PauseTimeBetweenFills = 0.1f;
  engine::Ease FillEaseType = engine::Ease::OutQuart;
  TextDisplayMode TextMode = TextDisplayMode::Progress;
  engine::Event<> OnBarFull;
  engine::Event<> OnBarEmpty;

  std::int64_t CurrentTargetValue = 0;
  std::int64_t CurrentMinValue = 0;
  std::int64_t CurrentMaxValue = 0;
  bool Initialized = false;

  // Jumps to the value without animation; may be called again at any time.
  void Initialize(std::int64_t currentValue, std::int64_t minValue, std::int64_t maxValue);
  void ResetView(std::int64_t current, std::int64_t min, std::int64_t max);
  // Throws std::logic_error before Initialize. The same target, min and max change nothing.
  void UpdateDisplay(std::int64_t targetValue, std::int64_t minValue, std::int64_t maxValue,
                     bool immediate = false, float speed = 1);
  // The value the lead fill shows now.
  double CurrentValue() const;
  void UpdateText();

  // The fill of a value; with min equal to max the bar is full only at max.
  static float Fraction(std::int64_t value, std::int64_t min, std::int64_t max);
  const std::vector<FillStep>& LastSequence() const { return _steps; }
  bool IsAnimating() const { return _sequence.IsActive(); }

  void OnDestroy() override;

 private:
  engine::Label* TextLabel() const { return Text ? Text : TextTMP; }
  void BuildSequence(float fill, bool reachedMax, bool reachedMin, float speed);

  // Writes the text unless the label already shows it.
  static void Show(engine::Label& label, std::string text);

  engine::Sequence _sequence;
  engine::Image* _leadFill = nullptr;
  std::vector<FillStep> _steps;
  // The numbers the text was last made of: an animation step that shows the same numbers formats and
  // writes nothing. Kept with the text made, which the label must still show.
  struct ShownNumbers {
    TextDisplayMode mode = TextDisplayMode::Progress;
    double first = 0;
    std::int64_t second = 0;
    bool operator==(const ShownNumbers&) const = default;
  };
  std::optional<ShownNumbers> _shownNumbers;
  std::string _shownText;
};

// The loading screen's bar: follows the scene manager's overall fraction and its loading text, with an
// effect riding on the bar's end.
class LoadingProgressBar : public engine::Component {
 public:
  engine::Image* LoadingBar = nullptr;
  engine::Label* LoadingText = nullptr;
  engine::SceneObject* EndBarEffect = nullptr;
  engine::Transform* StartPoint = nullptr;
  engine::Transform* EndPoint = nullptr;

  void OnEnable() override { _activated = false; }
  void Update() override;

 private:
  bool _activated = false;
};

}  // namespace varnhold
