/*
 * Adds up unscaled frame time until the profile's rating time is reached, then ends through the
 * same CompleteRating that a direct caller uses.
 */
#include "engine/render/quality_detector.h"

#include <algorithm>

#include "engine/engine.h"

namespace engine {

void QualityDetector::Awake() {
  _measureSeconds = engine().options().device.ratingSeconds;
  _profileBand = engine().options().device.ratingBand;
}

void QualityDetector::Update() {
  if (_rated) return;
  _elapsed += engine().time().unscaledDeltaTime;
  if (_elapsed >= _measureSeconds) CompleteRating(_profileBand);
}

void QualityDetector::CompleteRating(int band) {
  if (_rated) return;
  if (bandLevels.empty()) bandLevels.push_back(engine().render().quality().Level());
  // With four bands, 7 becomes 3 and -1 becomes 0.
  _bandIndex = std::clamp(band, 0, static_cast<int>(bandLevels.size()) - 1);
  engine().render().quality().SetLevel(bandLevels[static_cast<std::size_t>(_bandIndex)]);
  _chosenLevel = engine().render().quality().Level();
  // Set before the event, so a handler that calls CompleteRating again returns at once.
  _rated = true;
  Rated.Invoke();
}

}  // namespace engine
