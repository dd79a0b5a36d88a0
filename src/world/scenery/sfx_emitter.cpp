/*
 * Plays a sound event when the player enters the trigger, either at once or through a routine that
 * leaving, disabling or destroying stops.
 */
#include "world/scenery/sfx_emitter.h"

#include <algorithm>

#include "core/audio/sound_manager.h"
#include "engine/physics/collider.h"

namespace varnhold {

void SfxEmitter::PlaySound() {
  if (SoundManager* sounds = SoundManager::Instance()) {
    sounds->PlayEventSound(AudioEvent, &transform(), _playIfAlreadyPlaying);
  }
}

float SfxEmitter::GetRandomDelay() {
  // Equal or reversed limits give the minimum: 5 and 2 yield 5.
  if (!(_maxRepeatDelay > _minRepeatDelay)) return _minRepeatDelay;
  return std::uniform_real_distribution<float>(_minRepeatDelay, _maxRepeatDelay)(Random);
}

void SfxEmitter::OnTriggerEnter(engine::Collider& other) {
  if (!other.object().CompareTag(PlayerTag)) return;
  if (!_isRepeating) {
    PlaySound();
    return;
  }
  // Stopping first keeps a second entry from running two loops together.
  StopAllRoutines();
  StartRoutine(Repeat());
}

engine::Routine SfxEmitter::Repeat() {
  for (;;) {
    // The delay comes first, so entering is silent until it has passed.
    co_yield engine::WaitSeconds{GetRandomDelay()};
    PlaySound();
  }
}

void SfxEmitter::OnTriggerExit(engine::Collider&) { StopAllRoutines(); }

void SfxEmitter::OnDisable() { StopAllRoutines(); }

void SfxEmitter::OnDestroy() { StopAllRoutines(); }

}  // namespace varnhold
