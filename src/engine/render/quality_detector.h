#pragma once

#include <vector>

#include "engine/event.h"
#include "engine/scene_object.h"

namespace engine {

// Rates the device and picks one of its quality bands: after measuring for the profile's rating time it
// takes the profile's band, sets the engine's quality level to that band's level and raises Rated.
// Tests may finish the rating at once with CompleteRating.
class QualityDetector : public Component {
 public:
  // Band index -> quality level; bands are ordered from the weakest device up.
  std::vector<int> bandLevels{0, 1, 2, 3};

  Event<> Rated;
  bool rated() const { return _rated; }
  int bandIndex() const { return _bandIndex; }
  // The level the rating chose.
  int chosenLevel() const { return _chosenLevel; }

  // Ends the rating with this band (clamped to the bands there are); a second rating is ignored.
  void CompleteRating(int band);

  void Awake() override;
  void Update() override;

 private:
  float _measureSeconds = 0;
  float _elapsed = 0;
  int _profileBand = 0;
  int _bandIndex = 0;
  int _chosenLevel = 0;
  bool _rated = false;
};

}  // namespace engine
