/*
 * Switches a screen's content child and its parent's canvas on and off together. While the screen
 * is shown it also listens for changes of the transparent-windows setting and turns them into the
 * alpha of its canvas group.
 */
#include "ui/framework/screen_view.h"

#include "core/settings/settings_manager.h"
#include "engine/ui/widgets.h"

namespace varnhold {

void ScreenView::SetCanvasEnabled(bool enabled) {
  if (engine::SceneObject* parent = object().parent()) {
    if (auto* canvas = parent->GetComponent<engine::Canvas>()) canvas->SetEnabled(enabled);
  }
}

void ScreenView::Listen(bool listen) {
  // Repeated Show or Hide calls must not add or remove the handler twice.
  if (listen == _listening) return;
  SettingsManager* settings = SettingsManager::Instance();
  if (!settings) {
    // Without a manager there is nothing to unsubscribe from. A failed subscription leaves the
    // flag false, so the next Show tries again.
    if (!listen) _listening = false;
    return;
  }
  engine::Event<bool>::Handler handler(this, &ScreenView::OnTransparentWindowsUpdated);
  if (listen) {
    settings->OnTransparentWindowsUpdated.AddListener(handler);
  } else {
    settings->OnTransparentWindowsUpdated.RemoveListener(handler);
  }
  _listening = listen;
}

void ScreenView::Awake() { SetCanvasEnabled(false); }

void ScreenView::Show(std::shared_ptr<IScreenData> screenData) {
  _lastScreenData = std::move(screenData);
  if (object().childCount() > 0) object().GetChild(0)->SetActive(true);
  SetCanvasEnabled(true);
  Listen(true);
  // The setting may have changed while no listener was attached, so it is read afresh.
  UpdateTransparency();
  _shown = true;
}

void ScreenView::Hide() {
  if (object().childCount() > 0) object().GetChild(0)->SetActive(false);
  SetCanvasEnabled(false);
  Listen(false);
  _shown = false;
}

void ScreenView::OnDestroy() { Listen(false); }

void ScreenView::UpdateTransparency() {
  auto* group = GetComponent<engine::CanvasGroup>();
  if (!group) return;
  SettingsManager* settings = SettingsManager::Instance();
  const bool transparent = settings && settings->TransparentWindows;
  group->alpha = transparent ? kTransparentAlpha : 1.f;
}

void ScreenView::OnTransparentWindowsUpdated(bool) { UpdateTransparency(); }

}  // namespace varnhold
