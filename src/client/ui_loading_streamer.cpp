/*
 * Drives the loading bar from a polled progress function. Show stores that function, resets the
 * bar and sets _checkStatus; from then on Update copies the scene manager's text and the current
 * progress to the widgets each frame. HideNow tells the onDone listeners, takes the canvas down
 * and clears the flag, so Update goes idle until the next Show.
 */
#include "client/ui_loading_streamer.h"

#include <cmath>

#include "core/definitions/hint_manager.h"
#include "world/streaming/imap_readiness.h"
#include "world/streaming/streamer_manager.h"

namespace varnhold {

void UILoadingStreamer::Awake() {
  onDone.RemoveAllListeners();
  if (RegisterWithSceneManager) {
    if (auto* manager = SceneManager::Instance())
      manager->LoadingStreamer = engine::Ref<ILoadingStreamer>(this);
  }
}

// The scene's references are set after the component is added, so the first picture is drawn here.
void UILoadingStreamer::Start() {
  // When Show has run before the first Start, its logo and bar must stay as they are.
  if (_shown) return;
  if (_logo) _logo->SetActive(false);
  SetFill(0);
  if (EndBarEffect && StartPoint) EndBarEffect->SetAnchoredPosition(StartPoint->anchoredPosition());
}

void UILoadingStreamer::SetFill(float fill) {
  _fill = fill;
  if (progressImg) progressImg->SetFillAmount(fill);
}

void UILoadingStreamer::Show(bool showLogo, std::function<float()> loadingBarProgress) {
  _loadingBarProgress = std::move(loadingBarProgress);
  _logoShown = showLogo;
  if (_logo) _logo->SetActive(showLogo);
  for (auto& part : _hideWhenLogoShown)
    if (part) part->SetActive(!showLogo);
  SetFill(0);
  if (EndBarEffect && StartPoint) EndBarEffect->SetAnchoredPosition(StartPoint->anchoredPosition());
  _shown = true;
  if (CanvasObject) CanvasObject->SetActive(true);
  if (auto* manager = SceneManager::Instance()) manager->SetLoadingText("..");
  _checkStatus = true;
  // A second Show without a hide would otherwise leave two rotations changing the same label.
  StopRoutine(_hintUpdateRoutine);
  if (object().activeInHierarchy()) _hintUpdateRoutine = StartRoutine(HintRotation());
}

void UILoadingStreamer::Update() {
  if (!_checkStatus) return;
  auto* manager = SceneManager::Instance();
  if (!manager) return;
  _text = manager->LoadingText;
  if (LoadingText) LoadingText->SetText(_text);
  float value = 0;
  if (_loadingBarProgress) {
    try {
      value = _loadingBarProgress();
    } catch (...) {
      value = 0;  // a progress source that fails draws an empty bar rather than ending the frame
    }
  }
  SetFill(value);
  engine::Vector3 position;
  if (StartPoint && EndPoint) {
    // The effect moves on a straight line between the two points: from x 100 to x 500, a fill of
    // 0.25 puts it at 200.
    const engine::Vector3 start = StartPoint->transform().position();
    const engine::Vector3 end = EndPoint->transform().position();
    position = {start.x + (end.x - start.x) * _fill, start.y + (end.y - start.y) * _fill,
                start.z + (end.z - start.z) * _fill};
  }
  auto* streamers = StreamerManager::Instance();
  // Outside the Streaming state the method returns before the freeze check, so a full bar keeps
  // being refreshed. With no streamer manager the freeze check applies.
  if (streamers && streamers->State != StreamerState::Streaming) {
    if (EndBarEffect) EndBarEffect->transform().SetPosition(position);
    return;
  }
  if (EndBarEffect && !std::isnan(position.x)) EndBarEffect->transform().SetPosition(position);
  // Frozen until hidden or shown again: the map change hides the overlay once the world is in place.
  if (_fill >= kFrozenFill) _checkStatus = false;
}

void UILoadingStreamer::PickHint() {
  auto* hints = HintManager::Instance();
  if (!hints || !_hintText) return;
  // The bound matters when the manager keeps giving the same hint: after the last attempt the text
  // on display simply stays.
  for (int attempt = 0; attempt < kHintAttempts; ++attempt) {
    std::string hint = hints->GetHint();
    if (hint != _hintText->text) {
      _hintText->SetText(std::move(hint));
      return;
    }
  }
}

engine::Routine UILoadingStreamer::HintRotation() {
  if (!HintManager::Instance()) {
    if (_hintText) _hintText->SetText("");
    co_return;
  }
  while (true) {
    PickHint();
    co_yield engine::WaitSeconds{HintChangeTime};
  }
}

engine::Routine UILoadingStreamer::Hide() {
  HideNow();
  co_yield engine::NextFrame{};
}

void UILoadingStreamer::HideNow() {
  // Listeners run while the canvas is still up. They are removed afterwards, so a later hide does
  // not call them again.
  if (auto* streamers = StreamerManager::Instance()) streamers->UpdateStreamersFollowTransform();
  onDone.Invoke();
  _shown = false;
  if (CanvasObject) CanvasObject->SetActive(false);
  StopRoutine(_hintUpdateRoutine);
  onDone.RemoveAllListeners();
  _checkStatus = false;
}

bool UILoadingStreamer::IsMapReady() {
  auto* readiness = IMapReadiness::Instance();
  // With no readiness service there is nothing to wait for, so the map counts as ready.
  if (!readiness) return true;
  return readiness->PoolsInitialized() && readiness->EntitiesInSafePositions();
}

}  // namespace varnhold
