#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/assets/async_operation_wrapper.h"
#include "core/definitions/data_assets.h"
#include "core/scenes/scene_singleton.h"
#include "engine/render/camera.h"
#include "engine/routine.h"
#include "engine/ui/widgets.h"
#include "engine/video/video_player.h"

namespace varnhold {

class TextReveal;

// Plays a map's cinematics: a video full screen over the world with timed captions revealed on top. While
// one plays, every other sound is muted, the HUD is hidden and the main camera gives way to the cinematic
// camera. A tap on the skip button shows a hint; a second tap while it shows skips. Main thread.
class CinematicManager : public SceneSingleton<CinematicManager> {
 public:
  static CinematicManager* Instance() { return SceneSingleton<CinematicManager>::Instance(); }

  float Progress = 0;
  // Scene data.
  engine::Camera* CinematicCamera = nullptr;
  engine::VideoPlayer* VideoPlayer = nullptr;
  engine::SceneObject* CinematicCanvas = nullptr;
  varnhold::TextReveal* Text = nullptr;
  engine::Label* SkipText = nullptr;
  float SkipTimerSeconds = 5;
  float SkipFadeDuration = 0.5f;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // Loads the cinematic data of a map (and the clips it names); resumes on later frames.
  engine::Routine Load(std::string cinematicDataPath);
  void Play(Cinematic cinematic, std::function<void()> onCompleted);
  void Stop(bool completed);
  void OnSkipButtonPressed();

  bool IsPlaying() const { return _activeCinematic != nullptr; }
  // On screen: the cinematic camera shows the video (not while a clip is still being prepared).
  bool IsShowing() const { return CinematicCamera && CinematicCamera->enabled(); }
  // The cinematic being played; none when idle.
  std::optional<Cinematic> ActiveCinematic() const {
    return _activeCinematic ? std::optional<Cinematic>(_activeCinematic->Cinematic) : std::nullopt;
  }
  // The caption keyframe's text now shown (its whole text, however far the reveal has come); empty when
  // no caption shows.
  const std::string& Caption() const { return _caption; }
  bool SkipHintShowing() const { return _skipHintShowing; }

 private:
  void DoPlay();
  void OnPrepareCompleted(engine::VideoPlayer&);
  void OnPrepareFailed(engine::VideoPlayer&, const std::string& error);
  void OnVideoEnded(engine::VideoPlayer&);
  void StartKeyframe(const std::shared_ptr<CinematicKeyframeData>& keyframe);
  void EndKeyframe(const ActiveCinematicKeyframeData& keyframe);
  engine::Routine SkipHintTimer();
  void ReleaseData();
  // Gives the screen and the sound back; the callback when completed.
  void CleanUp(bool completed);

  engine::Camera* _mainCamera = nullptr;
  std::optional<std::map<Cinematic, const CinematicAsset*>> _cinematics;
  std::map<std::string, std::shared_ptr<engine::VideoClip>> _clips;
  std::vector<std::shared_ptr<ActiveCinematicKeyframeData>> _activeKeyframes;
  // The earliest start time at the back.
  std::vector<std::shared_ptr<CinematicKeyframeData>> _inactiveKeyframes;
  const CinematicAsset* _activeCinematic = nullptr;
  std::function<void()> _onCompleted;
  std::string _cinematicDataPath;
  std::shared_ptr<AsyncOperationWrapper<std::shared_ptr<CinematicData>>> _cinematicDataHandle;
  using ClipHandle = AsyncOperationWrapper<std::shared_ptr<engine::VideoClip>>;
  std::vector<std::shared_ptr<ClipHandle>> _clipHandles;
  // A clip is being prepared for the active cinematic.
  bool _preparing = false;
  bool _skipHintShowing = false;
  std::string _caption;
  engine::RoutineHandle _skipTimer;
};

}  // namespace varnhold
