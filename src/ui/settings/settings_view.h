#pragma once

#include <memory>

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "ui/framework/screen_view.h"

namespace varnhold {

// The settings screen: sliders and toggles filled from the settings manager when shown, every change
// forwarded to it, and the graphics options that need high quality greyed out below it.
class SettingsView : public ScreenView {
 public:
  // Texture qualities above this allow the advanced graphics options and a larger streaming distance.
  static constexpr float kAdvancedQuality = 2;
  static constexpr float kWideAspect = 2;
  static constexpr float kHudScaleMax = 1.2f;
  static constexpr float kHudScaleMaxWide = 1.0f;

  engine::Slider* MusicVolumeSlider = nullptr;
  engine::Slider* SfxVolumeSlider = nullptr;
  engine::Slider* TextureQualitySlider = nullptr;
  engine::Slider* ViewDistanceSlider = nullptr;
  engine::Slider* CellDistanceSlider = nullptr;
  engine::Slider* HudScaleSlider = nullptr;
  engine::Slider* MaxFpsSlider = nullptr;
  engine::Toggle* TaskNotificationToggle = nullptr;
  engine::Toggle* AuctionNotificationToggle = nullptr;
  engine::Toggle* ShowHelmetToggle = nullptr;
  engine::Toggle* RotateMapToggle = nullptr;
  engine::Toggle* ChatFilterToggle = nullptr;
  engine::Toggle* ShowGrassToggle = nullptr;
  engine::Toggle* PerPixelLightingToggle = nullptr;
  engine::Toggle* ScreenTimeoutToggle = nullptr;
  engine::Toggle* ShowNamesToggle = nullptr;
  engine::Toggle* LimitFpsToggle = nullptr;
  engine::Toggle* ShowTargetBarToggle = nullptr;
  engine::Toggle* TransparentWindowToggle = nullptr;
  engine::Toggle* PostProcessingToggle = nullptr;
  engine::Toggle* AntiAliasingToggle = nullptr;
  engine::Toggle* AmbientOcclusionToggle = nullptr;

  // Binds the controls to their handlers.
  void Awake() override;
  void Start() override;
  void Show(std::shared_ptr<IScreenData> screenData) override;
  void Hide() override { ScreenView::Hide(); }
  void UpdateSettings();

  void OnMusicVolumeChange(float value);
  void OnSfxVolumeChange(float value);
  void OnTextureQualityChanged(float value);
  void OnViewDistanceChanged(float value);
  void OnCellDistanceChanged(float value);
  void OnHudScaleChanged(float value);
  void OnMaxFpsChanged(float value);
  void OnToggleTaskNotification(bool value);
  void OnToggleAuctionNotification(bool value);
  void OnToggleShowHelmet(bool value);
  void OnToggleRotateMap(bool value);
  void OnToggleFilterChat(bool value);
  void OnToggleShowGrass(bool value);
  void OnTogglePerPixelLighting(bool value);
  void OnToggleScreenTimeout(bool value);
  void OnToggleShowNames(bool value);
  void OnToggleLimitFps(bool value);
  void OnToggleShowTargetBar(bool value);
  void OnToggleTransparentWindows(bool value);
  void OnTogglePostProcessing(bool value);
  void OnToggleAntiAliasing(bool value);
  void OnToggleAmbientOcclusion(bool value);

  // The screen's scene: its canvas, the view and every control.
  static SettingsView& Build(engine::Scene& scene);

 private:
  void ApplyQualityRules(float quality);
  bool _bound = false;
};

}  // namespace varnhold
