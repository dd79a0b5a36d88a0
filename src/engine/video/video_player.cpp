/*
 * Moves a clip through preparing, playing and ending with a few flags. Prepare only raises a
 * request, which the next Update completes, raising prepareCompleted or errorReceived. Play starts
 * at once on the prepared clip and otherwise leaves _playWhenPrepared for that Update.
 */
#include "engine/video/video_player.h"

#include "engine/engine.h"

namespace engine {

void VideoPlayer::Prepare() {
  if (_prepared && _preparedClip == clip) return;
  _prepared = false;
  _preparing = clip != nullptr;
}

void VideoPlayer::Play() {
  if (_prepared && _preparedClip == clip) {
    _playing = true;
    _startedThisFrame = true;
    return;
  }
  _playWhenPrepared = true;
  Prepare();
}

void VideoPlayer::Stop() {
  _playing = false;
  _playWhenPrepared = false;
  _preparing = false;
  _prepared = false;
  _preparedClip.reset();
  _time = 0;
}

void VideoPlayer::Update() {
  if (_preparing) {
    _preparing = false;
    if (!clip) return;
    if (!clip->prepareError.empty()) {
      _playWhenPrepared = false;
      errorReceived.Invoke(*this, clip->prepareError);
      return;
    }
    _prepared = true;
    _preparedClip = clip;
    _time = 0;
    // _startedThisFrame is not needed here: this Update returns before the time advances.
    if (_playWhenPrepared) {
      _playWhenPrepared = false;
      _playing = true;
    }
    prepareCompleted.Invoke(*this);
    return;
  }
  if (!_playing) return;
  // The first frame shows the clip's start; time runs from the frame after.
  if (_startedThisFrame) {
    _startedThisFrame = false;
    return;
  }
  _time += engine().time().deltaTime;
  if (_preparedClip && _time >= _preparedClip->length) {
    // Clamped before the event, so handlers read the exact length: 4.98 plus 0.05 against a length
    // of 5 gives 5, not 5.03.
    _time = _preparedClip->length;
    _playing = false;
    loopPointReached.Invoke(*this);
  }
}

}  // namespace engine
