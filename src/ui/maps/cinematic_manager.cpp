#include "ui/maps/cinematic_manager.h"

#include <algorithm>
#include <set>

#include "core/assets/addressable_resources.h"
#include "core/audio/sound_manager.h"
#include "core/scenes/loading_progress.h"
#include "core/scenes/scene_manager.h"
#include "engine/anim/tween.h"
#include "engine/engine.h"
#include "shared/util/logger.h"
#include "ui/framework/hud_manager.h"
#include "ui/framework/text_reveal.h"

namespace varnhold {

void CinematicManager::Awake() {
  SceneSingleton<CinematicManager>::Awake();
  if (Instance() == this) LoadingProgress::Register(LoadingProgress::Cinematics, *this, Progress);
  if (CinematicCanvas) CinematicCanvas->SetActive(false);
  if (CinematicCamera) CinematicCamera->SetEnabled(false);
  if (Text) Text->Clear();
  if (SkipText) SkipText->object().SetActive(false);
  if (VideoPlayer) {
    VideoPlayer->prepareCompleted.AddListener(
        engine::Event<engine::VideoPlayer&>::Handler(this, &CinematicManager::OnPrepareCompleted));
    VideoPlayer->errorReceived.AddListener(engine::Event<engine::VideoPlayer&, const std::string&>::Handler(
        this, &CinematicManager::OnPrepareFailed));
    VideoPlayer->loopPointReached.AddListener(
        engine::Event<engine::VideoPlayer&>::Handler(this, &CinematicManager::OnVideoEnded));
    VideoPlayer->controlledAudioTrackCount = 1;
    VideoPlayer->SetTargetAudioSource(0, this);
  }
}

void CinematicManager::OnDestroy() {
  if (VideoPlayer) {
    VideoPlayer->prepareCompleted.RemoveListener(
        engine::Event<engine::VideoPlayer&>::Handler(this, &CinematicManager::OnPrepareCompleted));
    VideoPlayer->errorReceived.RemoveListener(
        engine::Event<engine::VideoPlayer&, const std::string&>::Handler(this,
                                                                         &CinematicManager::OnPrepareFailed));
    VideoPlayer->loopPointReached.RemoveListener(
        engine::Event<engine::VideoPlayer&>::Handler(this, &CinematicManager::OnVideoEnded));
  }
  ReleaseData();
}

void CinematicManager::ReleaseData() {
  if (_cinematicDataHandle) {
    _cinematicDataHandle->Release();
    _cinematicDataHandle.reset();
  }
  for (const auto& clip : _clipHandles) clip->Release();
  _clipHandles.clear();
  _clips.clear();
}

engine::Routine CinematicManager::Load(std::string cinematicDataPath) {
  if (cinematicDataPath == _cinematicDataPath) co_return;
  _cinematicDataPath = cinematicDataPath;
  if (_cinematics) _cinematics->clear();
  _activeCinematic = nullptr;
  ReleaseData();
  if (cinematicDataPath.empty()) co_return;

  if (auto* scenes = SceneManager::Instance()) scenes->SetLoadingText("Cinematics");
  Progress = 0;
  auto handle = AddressableResources::LoadAssetAsync<CinematicData>(cinematicDataPath);
  _cinematicDataHandle = handle;
  handle->OnProgressCallback([this](float p) { Progress = p; });
  auto dataLoaded = handle->WaitForDone();
  co_yield dataLoaded;
  // A newer load may have taken over while this one waited.
  if (_cinematicDataHandle != handle) co_return;
  const std::shared_ptr<CinematicData>& data = handle->Result();
  if (!data) co_return;

  std::vector<std::string> clipAddresses;
  std::set<std::string> seen;
  for (const CinematicAsset& asset : data->Cinematics) {
    if (!asset.Clip.empty() && seen.insert(asset.Clip).second) clipAddresses.push_back(asset.Clip);
  }
  std::vector<std::shared_ptr<ClipHandle>> clips;
  for (const std::string& address : clipAddresses) {
    clips.push_back(AddressableResources::LoadAssetAsync<engine::VideoClip>(address));
  }
  _clipHandles = clips;
  for (const auto& clip : clips) {
    auto clipLoaded = clip->WaitForDone();
    co_yield clipLoaded;
  }
  if (_clipHandles != clips) co_return;
  for (std::size_t i = 0; i < clips.size(); ++i) {
    if (clips[i]->Result()) _clips[clipAddresses[i]] = clips[i]->Result();
  }
  Progress = 1;
  _cinematics.emplace();
  for (const CinematicAsset& asset : data->Cinematics) {
    if (!_cinematics->emplace(asset.Cinematic, &asset).second) {
      Logger::Instance().LogWarn("Cinematic " + EnumName(asset.Cinematic) + " is listed twice in " +
                                 cinematicDataPath + "; the first one plays");
    }
  }
}

void CinematicManager::Play(Cinematic cinematic, std::function<void()> onCompleted) {
  _onCompleted = std::move(onCompleted);
  if (VideoPlayer && VideoPlayer->isPlaying()) VideoPlayer->Stop();
  if (!_cinematics) {
    if (_onCompleted) _onCompleted();
    return;
  }
  auto it = _cinematics->find(cinematic);
  if (it == _cinematics->end()) {
    // Nothing to show: the caller's step goes on as if it had been watched.
    Logger::Instance().LogError("No cinematic " + EnumName(cinematic) + " in " + _cinematicDataPath);
    if (_onCompleted) _onCompleted();
    return;
  }
  if (auto* sound = SoundManager::Instance()) sound->MuteEverything();
  _activeCinematic = it->second;
  if (Text) Text->Clear();
  _caption.clear();
  _activeKeyframes.clear();
  _inactiveKeyframes.clear();

  // Latest first; the stable sort keeps list order among equal times, so the later one ends on top.
  std::vector<std::shared_ptr<CinematicKeyframeData>> keyframes;
  for (const auto& k : _activeCinematic->Keyframes) {
    if (k) keyframes.push_back(k);
  }
  std::stable_sort(keyframes.begin(), keyframes.end(),
                   [](const auto& a, const auto& b) { return a->StartTime > b->StartTime; });
  // Pushed in this order, the earliest ends on top (the vector's back).
  _inactiveKeyframes = std::move(keyframes);

  auto clip = _clips.find(_activeCinematic->Clip);
  std::shared_ptr<engine::VideoClip> videoClip = clip == _clips.end() ? nullptr : clip->second;
  if (!VideoPlayer || !videoClip) {
    Logger::Instance().LogError("The cinematic " + EnumName(cinematic) + " has no playable clip '" +
                                _activeCinematic->Clip + "'");
    CleanUp(true);
    return;
  }
  if (VideoPlayer->clip == videoClip && VideoPlayer->isPrepared()) {
    DoPlay();
    return;
  }
  VideoPlayer->clip = videoClip;
  _preparing = true;
  VideoPlayer->Prepare();
}

void CinematicManager::OnPrepareCompleted(engine::VideoPlayer&) {
  if (!_preparing) return;
  _preparing = false;
  DoPlay();
}

void CinematicManager::OnPrepareFailed(engine::VideoPlayer&, const std::string& error) {
  if (!_preparing) return;
  Logger::Instance().LogError("The cinematic clip could not be prepared: " + error);
  CleanUp(true);
}

void CinematicManager::OnVideoEnded(engine::VideoPlayer&) { Stop(true); }

void CinematicManager::DoPlay() {
  if (auto* hud = HudManager::Instance()) hud->DisableHud();
  _mainCamera = engine::Camera::Main();
  if (_mainCamera) _mainCamera->SetEnabled(false);
  if (CinematicCamera) CinematicCamera->SetEnabled(true);
  if (CinematicCanvas) CinematicCanvas->SetActive(true);
  VideoPlayer->Play();
}

void CinematicManager::Update() {
  if (!_activeCinematic || !VideoPlayer || !VideoPlayer->isPlaying()) return;
  if (_activeCinematic->Keyframes.empty()) return;
  const auto t = static_cast<float>(VideoPlayer->time());
  std::vector<std::shared_ptr<ActiveCinematicKeyframeData>> ended;
  for (const auto& k : _activeKeyframes) {
    if (t >= k->EndTime) ended.push_back(k);
  }
  for (const auto& k : ended) {
    _activeKeyframes.erase(std::find(_activeKeyframes.begin(), _activeKeyframes.end(), k));
    EndKeyframe(*k);
  }
  while (!_inactiveKeyframes.empty() && t >= _inactiveKeyframes.back()->StartTime) {
    std::shared_ptr<CinematicKeyframeData> top = _inactiveKeyframes.back();
    _inactiveKeyframes.pop_back();
    StartKeyframe(top);
  }
}

void CinematicManager::StartKeyframe(const std::shared_ptr<CinematicKeyframeData>& keyframe) {
  if (auto* text = dynamic_cast<CinematicTextKeyframeData*>(keyframe.get()); text && Text) {
    Text->SetText(text->Text);
    Text->RevealAsync(true);
    _caption = text->Text;
  }
  if (auto active = std::dynamic_pointer_cast<ActiveCinematicKeyframeData>(keyframe)) {
    _activeKeyframes.push_back(std::move(active));
  }
}

void CinematicManager::EndKeyframe(const ActiveCinematicKeyframeData& keyframe) {
  if (dynamic_cast<const CinematicTextKeyframeData*>(&keyframe) && Text) {
    Text->Clear();
    _caption.clear();
  }
}

void CinematicManager::Stop(bool completed) {
  // A clip still preparing has shown nothing yet, but the sound is already muted.
  if (_preparing) {
    CleanUp(completed);
    return;
  }
  if (!CinematicCamera || !CinematicCamera->enabled()) return;
  CleanUp(completed);
}

void CinematicManager::CleanUp(bool completed) {
  StopAllRoutines();
  _skipTimer = {};
  if (SkipText) engine().tweens().KillTarget(SkipText);
  const bool shown = CinematicCamera && CinematicCamera->enabled();
  if (shown) {
    if (auto* hud = HudManager::Instance()) hud->EnableHud();
  }
  if (VideoPlayer) {
    if (auto& target = VideoPlayer->targetTexture) {
      target->Clear(true, true, engine::Color{0, 0, 0, 0});
      target->DiscardContents();
    }
    VideoPlayer->Stop();
  }
  _preparing = false;
  if (shown) {
    CinematicCamera->SetEnabled(false);
    if (_mainCamera) _mainCamera->SetEnabled(true);
  }
  _activeCinematic = nullptr;
  _activeKeyframes.clear();
  _inactiveKeyframes.clear();
  _caption.clear();
  _skipHintShowing = false;
  if (SkipText) SkipText->object().SetActive(false);
  if (CinematicCanvas) CinematicCanvas->SetActive(false);
  if (auto* sound = SoundManager::Instance()) sound->UnMuteEverything();
  if (completed && _onCompleted) {
    auto callback = _onCompleted;
    callback();
  }
}

void CinematicManager::OnSkipButtonPressed() {
  if (_skipHintShowing) {
    Stop(true);
    return;
  }
  if (!SkipText) return;
  _skipHintShowing = true;
  SkipText->object().SetActive(true);
  engine().tweens().KillTarget(SkipText);
  SkipText->SetCrossFadeAlpha(0);
  engine()
      .tweens()
      .To([this] { return SkipText->crossFadeAlpha(); }, [this](float a) { SkipText->SetCrossFadeAlpha(a); },
          1, SkipFadeDuration)
      .SetTarget(SkipText);
  _skipTimer = StartRoutine(SkipHintTimer());
}

engine::Routine CinematicManager::SkipHintTimer() {
  co_yield engine::WaitSeconds{SkipTimerSeconds};
  engine()
      .tweens()
      .To([this] { return SkipText->crossFadeAlpha(); }, [this](float a) { SkipText->SetCrossFadeAlpha(a); },
          0, SkipFadeDuration)
      .SetTarget(SkipText)
      .OnComplete([this] {
        _skipHintShowing = false;
        SkipText->object().SetActive(false);
      });
}

}  // namespace varnhold
