#pragma once

#include <random>
#include <string>

#include "engine/routine.h"
#include "engine/scene_object.h"

namespace varnhold {

// An area sound: the player walking into its trigger plays the event once, or, repeating, again and again
// at random intervals until anything leaves the area.
class SfxEmitter : public engine::Component {
 public:
  static constexpr const char* PlayerTag = "Player";

  std::string AudioEvent = "sfx_player_death";
  bool _playIfAlreadyPlaying = false;
  bool _isRepeating = false;
  float _minRepeatDelay = 0;
  float _maxRepeatDelay = 0;
  std::mt19937 Random{std::random_device{}()};

  void PlaySound();
  float GetRandomDelay();

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Routine Repeat();
};

}  // namespace varnhold
