#pragma once

#include <memory>
#include <string>

#include "engine/data_asset.h"
#include "engine/event.h"
#include "engine/render/render_texture.h"
#include "engine/scene_object.h"

namespace engine {

// A video's content as the player knows it: its length, and for tests a preparation that fails. Clips
// are assets of the content pack.
class VideoClip : public DataAsset {
 public:
  VideoClip() = default;
  VideoClip(std::string clipName, double lengthSeconds) : length(lengthSeconds) { name = std::move(clipName); }

  double length = 0;
  // Non-empty: preparing this clip fails with this text.
  std::string prepareError;
};

// Plays a clip into a render texture. Headless: preparing completes on the next frame, and the playback
// time advances with the frame clock while playing; at the end of the clip it stops and reports the end.
class VideoPlayer : public Component {
 public:
  std::shared_ptr<VideoClip> clip;
  std::shared_ptr<RenderTexture> targetTexture;

  bool isPrepared() const { return _prepared; }
  bool isPlaying() const { return _playing; }
  // Seconds of video time.
  double time() const { return _time; }
  // The clip that the shown frames belong to (none before a clip was prepared).
  const std::shared_ptr<VideoClip>& preparedClip() const { return _preparedClip; }

  // Asks for the current clip to be made ready; prepareCompleted or errorReceived follows.
  void Prepare();
  // Starts (or resumes) from the current time; a clip that is not prepared yet is prepared first.
  void Play();
  // Back to the start; the prepared clip is dropped.
  void Stop();

  // The one audio track the player plays, and where it goes.
  int controlledAudioTrackCount = 0;
  void SetTargetAudioSource(int track, Component* source) {
    if (track == 0) audioTarget = source;
  }
  Component* audioTarget = nullptr;

  Event<VideoPlayer&> prepareCompleted;
  Event<VideoPlayer&, const std::string&> errorReceived;
  Event<VideoPlayer&> loopPointReached;

  void Update() override;

 private:
  bool _preparing = false;
  bool _prepared = false;
  bool _playing = false;
  bool _playWhenPrepared = false;
  bool _startedThisFrame = false;
  double _time = 0;
  std::shared_ptr<VideoClip> _preparedClip;
};

}  // namespace engine
