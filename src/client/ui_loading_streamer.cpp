#include "client/ui_loading_streamer.h"

#include <algorithm>

namespace varnhold {

void UILoadingStreamer::Awake() {
  if (!RegisterWithSceneManager) return;
  if (auto* manager = SceneManager::Instance())
    manager->LoadingStreamer = engine::Ref<ILoadingStreamer>(this);
}

void UILoadingStreamer::Show(bool showLogo, std::function<float()> loadingBarProgress) {
  _progress = std::move(loadingBarProgress);
  _logoShown = showLogo;
  if (Logo) Logo->SetActive(showLogo);
  _fill = 0;
  _shown = true;
  if (CanvasObject) CanvasObject->SetActive(true);
  if (auto* manager = SceneManager::Instance()) manager->SetLoadingText("..");
  Update();
}

void UILoadingStreamer::Hide() {
  if (!_shown) return;
  _shown = false;
  if (CanvasObject) CanvasObject->SetActive(false);
  onDone.Invoke();
}

void UILoadingStreamer::Update() {
  if (!_shown) return;
  if (auto* manager = SceneManager::Instance()) _text = manager->LoadingText;
  if (_fill >= kFullFill || !_progress) return;
  float value = 0;
  try {
    value = _progress();
  } catch (...) {
    value = 0;
  }
  _fill = std::clamp(value, 0.f, 1.f);
  // The map-change view goes once its bar is full; the start-up scene hides its own view.
  if (_fill >= kFullFill && RegisterWithSceneManager) Hide();
}

}  // namespace varnhold
