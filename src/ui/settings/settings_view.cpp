/*
 * Connects the controls of the settings screen with the settings manager in both directions. Build
 * creates the controls and then wakes the view, Awake attaches the handlers, and each Show copies
 * the stored settings into the controls. A control changed by that copying runs the same handler
 * as a player's change, so the value goes back to the manager. The texture quality decides whether
 * some graphics controls can be used; that rule is applied both when the screen is filled and when
 * the quality slider moves.
 */
#include "ui/settings/settings_view.h"

#include <string>

#include "core/settings/settings_manager.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

namespace {

// May be null, so callers test it on each use and do nothing with the settings while there is no
// manager.
SettingsManager* Settings() { return SettingsManager::Instance(); }

// A value put into a control runs its handler when it changes the control, as a player's change would.
void Put(engine::Slider* slider, float value) {
  if (slider) slider->SetValue(value);
}
void Put(engine::Toggle* toggle, bool value) {
  if (toggle) toggle->SetIsOn(value);
}
bool Interactable(const engine::Selectable* control) { return control && control->interactable; }

// V is deduced from the handler, float for sliders and bool for toggles. A control that was never
// assigned is skipped.
template <class Control, class V>
void Bind(Control* control, SettingsView* view, void (SettingsView::*handler)(V)) {
  if (control) control->onValueChanged.AddListener(engine::Delegate<void(V)>(view, handler));
}

}  // namespace

void SettingsView::Awake() {
  ScreenView::Awake();
  // A second wake must not add the listeners again, or one change would run its handler twice.
  if (_bound) return;
  _bound = true;
  Bind(MusicVolumeSlider, this, &SettingsView::OnMusicVolumeChange);
  Bind(SfxVolumeSlider, this, &SettingsView::OnSfxVolumeChange);
  Bind(TextureQualitySlider, this, &SettingsView::OnTextureQualityChanged);
  Bind(ViewDistanceSlider, this, &SettingsView::OnViewDistanceChanged);
  Bind(CellDistanceSlider, this, &SettingsView::OnCellDistanceChanged);
  Bind(HudScaleSlider, this, &SettingsView::OnHudScaleChanged);
  Bind(MaxFpsSlider, this, &SettingsView::OnMaxFpsChanged);
  Bind(TaskNotificationToggle, this, &SettingsView::OnToggleTaskNotification);
  Bind(AuctionNotificationToggle, this, &SettingsView::OnToggleAuctionNotification);
  Bind(ShowHelmetToggle, this, &SettingsView::OnToggleShowHelmet);
  Bind(RotateMapToggle, this, &SettingsView::OnToggleRotateMap);
  Bind(ChatFilterToggle, this, &SettingsView::OnToggleFilterChat);
  Bind(ShowGrassToggle, this, &SettingsView::OnToggleShowGrass);
  Bind(PerPixelLightingToggle, this, &SettingsView::OnTogglePerPixelLighting);
  Bind(ScreenTimeoutToggle, this, &SettingsView::OnToggleScreenTimeout);
  Bind(ShowNamesToggle, this, &SettingsView::OnToggleShowNames);
  Bind(LimitFpsToggle, this, &SettingsView::OnToggleLimitFps);
  Bind(ShowTargetBarToggle, this, &SettingsView::OnToggleShowTargetBar);
  Bind(TransparentWindowToggle, this, &SettingsView::OnToggleTransparentWindows);
  Bind(PostProcessingToggle, this, &SettingsView::OnTogglePostProcessing);
  Bind(AntiAliasingToggle, this, &SettingsView::OnToggleAntiAliasing);
  Bind(AmbientOcclusionToggle, this, &SettingsView::OnToggleAmbientOcclusion);
}

void SettingsView::Start() {
  // Hidden until the screen stack shows it.
  if (object().childCount() > 0 && !IsShown()) object().GetChild(0)->SetActive(false);
}

void SettingsView::Show(std::shared_ptr<IScreenData> screenData) {
  ScreenView::Show(std::move(screenData));
  UpdateSettings();
}

// Fills the controls from the stored settings. Missing controls are skipped, and so are greyed-out
// ones, because ApplyQualityRules decides what those show.
void SettingsView::UpdateSettings() {
  SettingsManager* s = Settings();
  if (!s) return;
  auto slider = [](engine::Slider* c, float v) {
    if (Interactable(c)) Put(c, v);
  };
  auto toggle = [](engine::Toggle* c, bool v) {
    if (Interactable(c)) Put(c, v);
  };
  slider(MusicVolumeSlider, s->MusicVolume);
  slider(SfxVolumeSlider, s->SfxVolume);
  // Comes before the controls that depend on it: if this moves the slider, its handler runs
  // ApplyQualityRules at once. Going from 1 to 3 enables the advanced toggles in time for their
  // values to be filled in below; going from 3 to 1 greys them out, and the lines below pass over
  // them.
  slider(TextureQualitySlider, s->TextureQuality);
  slider(ViewDistanceSlider, s->ViewDistance);
  slider(CellDistanceSlider, s->CellDistance);
  slider(HudScaleSlider, s->HudScale);
  slider(MaxFpsSlider, s->MaxFps);
  toggle(TaskNotificationToggle, s->TaskNotification);
  toggle(AuctionNotificationToggle, s->AuctionNotification);
  toggle(ShowHelmetToggle, s->ShowHelmet());
  toggle(RotateMapToggle, s->RotateMap);
  toggle(ChatFilterToggle, s->FilterChat);
  toggle(ShowGrassToggle, s->ShowGrass);
  toggle(PerPixelLightingToggle, s->PerPixelLighting);
  toggle(ScreenTimeoutToggle, s->ScreenTimeout);
  toggle(ShowNamesToggle, s->ShowNames);
  toggle(LimitFpsToggle, s->LimitFps);
  toggle(ShowTargetBarToggle, s->ShowTargetBar);
  toggle(TransparentWindowToggle, s->TransparentWindows);
  toggle(PostProcessingToggle, s->PostProcessing);
  toggle(AntiAliasingToggle, s->AntiAliasing);
  toggle(AmbientOcclusionToggle, s->AmbientOcclusion);

  // Still needed after the quality slider was filled: when it already stood at the stored value,
  // or does not exist, no handler ran and the rules would not have been applied.
  ApplyQualityRules(s->TextureQuality);

  if (HudScaleSlider) {
    // Stays 0 when there is neither a camera nor a screen height, which selects the larger maximum
    // below.
    float aspect = 0;
    if (engine::Camera* camera = engine::Camera::Main()) {
      aspect = camera->aspect;
    } else if (engine().ui().screenHeight > 0) {
      aspect = static_cast<float>(engine().ui().screenWidth) / static_cast<float>(engine().ui().screenHeight);
    }
    // Wide screens get the smaller upper limit. 1920 by 1080 is about 1.78 and allows 1.2; 2400 by
    // 1080 is about 2.22 and allows 1.0. An aspect of exactly 2 still counts as not wide.
    HudScaleSlider->SetMaxValue(aspect <= kWideAspect ? kHudScaleMax : kHudScaleMaxWide);
  }
}

// Enables or greys out the controls that depend on texture quality. The quality is a parameter, so
// the slider's handler can pass its new value directly. The quality slider itself is not touched
// here, so the handlers set off by the puts do not lead back into this method.
void SettingsView::ApplyQualityRules(float quality) {
  SettingsManager* s = Settings();
  if (!s) return;
  const bool advanced = quality > kAdvancedQuality;
  // The stored values are copied before the first put, since a put may run a handler that writes
  // to the settings.
  const std::pair<engine::Toggle*, bool> toggles[] = {{PerPixelLightingToggle, s->PerPixelLighting},
                                                      {AmbientOcclusionToggle, s->AmbientOcclusion},
                                                      {AntiAliasingToggle, s->AntiAliasing},
                                                      {PostProcessingToggle, s->PostProcessing}};
  for (const auto& [toggle, value] : toggles) {
    if (!toggle) continue;
    // At quality 3 the toggle shows its stored value; at 2 or below it is put to off, and if that
    // changes it, its handler hands the off state to the settings manager too.
    Put(toggle, advanced && value);
    toggle->interactable = advanced;
  }
  if (CellDistanceSlider) {
    const bool lowMemory = engine().platform().systemMemoryMB < SettingsManager::kLowMemoryMB;
    // Needs high quality and enough memory together. A low-memory device at quality 3 gets the
    // four toggles above but keeps the cell distance fixed at 1.
    if (!lowMemory && advanced) {
      Put(CellDistanceSlider, s->CellDistance);
      CellDistanceSlider->interactable = true;
    } else {
      Put(CellDistanceSlider, 1);
      CellDistanceSlider->interactable = false;
    }
  }
}

void SettingsView::OnMusicVolumeChange(float v) {
  if (auto* s = Settings()) s->SetMusicVolume(v);
}
void SettingsView::OnSfxVolumeChange(float v) {
  if (auto* s = Settings()) s->SetSfxVolume(v);
}
void SettingsView::OnTextureQualityChanged(float v) {
  if (auto* s = Settings()) {
    s->SetTextureQuality(v);
    // Runs after the new quality is stored, so the dependent controls follow while the player
    // drags the slider.
    ApplyQualityRules(v);
  }
}
void SettingsView::OnViewDistanceChanged(float v) {
  if (auto* s = Settings()) s->SetViewDistance(v);
}
void SettingsView::OnCellDistanceChanged(float v) {
  if (auto* s = Settings()) {
    // Devices with little memory stream one cell whatever the control says.
    s->SetCellDistance(engine().platform().systemMemoryMB < SettingsManager::kLowMemoryMB ? 1 : v);
  }
}
void SettingsView::OnHudScaleChanged(float v) {
  if (auto* s = Settings()) s->SetHudScale(v);
}
void SettingsView::OnMaxFpsChanged(float v) {
  if (auto* s = Settings()) s->SetMaxFps(v);
}
void SettingsView::OnToggleTaskNotification(bool v) {
  if (auto* s = Settings()) s->SetTaskNotification(v);
}
void SettingsView::OnToggleAuctionNotification(bool v) {
  if (auto* s = Settings()) s->SetAuctionNotification(v);
}
void SettingsView::OnToggleShowHelmet(bool v) {
  if (auto* s = Settings()) s->SetShowHelmet(v);
}
void SettingsView::OnToggleRotateMap(bool v) {
  if (auto* s = Settings()) s->SetRotateMap(v);
}
void SettingsView::OnToggleFilterChat(bool v) {
  if (auto* s = Settings()) s->SetFilterChat(v);
}
void SettingsView::OnToggleShowGrass(bool v) {
  if (auto* s = Settings()) s->SetShowGrass(v);
}
void SettingsView::OnTogglePerPixelLighting(bool v) {
  if (auto* s = Settings()) s->SetPerPixelLighting(v);
}
void SettingsView::OnToggleScreenTimeout(bool v) {
  if (auto* s = Settings()) s->SetScreenTimeout(v);
}
void SettingsView::OnToggleShowNames(bool v) {
  if (auto* s = Settings()) s->SetShowNames(v);
}
void SettingsView::OnToggleLimitFps(bool v) {
  if (auto* s = Settings()) s->SetLimitFps(v);
}
void SettingsView::OnToggleShowTargetBar(bool v) {
  if (auto* s = Settings()) s->SetShowTargetBar(v);
}
void SettingsView::OnToggleTransparentWindows(bool v) {
  if (auto* s = Settings()) s->SetTransparentWindows(v);
  // Does not depend on the settings manager. It also runs when filling the screen changes the
  // toggle, which brings the menus in line with the stored setting.
  if (auto* menus = MenuManager::Instance()) menus->Render3D(v, v);
}
void SettingsView::OnTogglePostProcessing(bool v) {
  if (auto* s = Settings()) s->SetPostProcessing(v);
}
void SettingsView::OnToggleAntiAliasing(bool v) {
  if (auto* s = Settings()) s->SetAntiAliasing(v);
}
void SettingsView::OnToggleAmbientOcclusion(bool v) {
  if (auto* s = Settings()) s->SetAmbientOcclusion(v);
}

SettingsView& SettingsView::Build(engine::Scene& scene) {
  using B = UiBuilder;
  engine::Canvas& canvas = B::Canvas(scene, "SettingsCanvas", 20);
  engine::SceneObject& root = canvas.object();
  // The view's object is made inactive so its controls are in place before it wakes.
  engine::SceneObject& viewObject = B::Stretched(root, "SettingsView");
  viewObject.SetActive(false);
  viewObject.AddComponent<engine::CanvasGroup>();
  // Start hides the view's first child, so this object has to be created before any other child of
  // the view.
  engine::SceneObject& content = B::Stretched(viewObject, "Content");
  SettingsView& view = viewObject.AddComponent<SettingsView>();

  // Shared by the helpers below through capture by reference: each slider moves it down 60, so the
  // seven sliders run from 480 to 120.
  float y = 480;
  auto slider = [&](const char* name, float min, float max, bool whole) {
    engine::Slider& s = B::Slider(content, name, {-400, y}, {500, 40});
    s.SetMinValue(min, false);
    s.SetMaxValue(max, false);
    s.SetWholeNumbers(whole, false);
    y -= 60;
    return &s;
  };
  view.MusicVolumeSlider = slider("MusicVolumeSlider", 0, 1, false);
  view.SfxVolumeSlider = slider("SfxVolumeSlider", 0, 1, false);
  // Whole steps from 0 to 3, so 3 is the one position above kAdvancedQuality.
  view.TextureQualitySlider = slider("TextureQualitySlider", 0, 3, true);
  view.ViewDistanceSlider = slider("ViewDistanceSlider", 1, 5, true);
  view.CellDistanceSlider = slider("CellDistanceSlider", 1, 3, true);
  // Begins with the larger maximum; UpdateSettings chooses the final one from the screen's aspect.
  view.HudScaleSlider = slider("HudScaleSlider", 0.8f, kHudScaleMax, false);
  view.MaxFpsSlider = slider("MaxFpsSlider", 30, 120, true);

  // Back to the top for the second column, where fifteen toggles in steps of 55 run from 480 down
  // to -290.
  y = 480;
  auto toggle = [&](const char* name) {
    engine::SceneObject& o = B::Rect(content, name, {400, y}, {300, 40});
    o.AddComponent<engine::Image>();
    y -= 55;
    return &o.AddComponent<engine::Toggle>();
  };
  view.TaskNotificationToggle = toggle("TaskNotificationToggle");
  view.AuctionNotificationToggle = toggle("AuctionNotificationToggle");
  view.ShowHelmetToggle = toggle("ShowHelmetToggle");
  view.RotateMapToggle = toggle("RotateMapToggle");
  view.ChatFilterToggle = toggle("ChatFilterToggle");
  view.ShowGrassToggle = toggle("ShowGrassToggle");
  view.PerPixelLightingToggle = toggle("PerPixelLightingToggle");
  view.ScreenTimeoutToggle = toggle("ScreenTimeoutToggle");
  view.ShowNamesToggle = toggle("ShowNamesToggle");
  view.LimitFpsToggle = toggle("LimitFpsToggle");
  view.ShowTargetBarToggle = toggle("ShowTargetBarToggle");
  view.TransparentWindowToggle = toggle("TransparentWindowToggle");
  view.PostProcessingToggle = toggle("PostProcessingToggle");
  view.AntiAliasingToggle = toggle("AntiAliasingToggle");
  view.AmbientOcclusionToggle = toggle("AmbientOcclusionToggle");
  // Must follow the last assignment above. Awake skips null controls and sets _bound, so a control
  // assigned after waking would never get its handler.
  viewObject.SetActive(true);
  return view;
}

}  // namespace varnhold
