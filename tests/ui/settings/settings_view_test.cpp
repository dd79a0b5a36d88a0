/*
 * Checks that the settings screen, the stored settings and the camera stay in step. The fixture
 * puts the settings and menu managers on one object and builds the view in the active scene. A
 * test first sets values through the settings manager, then shows the view, moves its sliders and
 * toggles as a player would, and reads the result back from the widgets and the stored values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings/settings_manager.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/quality_detector.h"
#include "ui/framework/menu_manager.h"
#include "ui/settings/settings_view.h"

namespace varnhold {
namespace {

using ST = SettingsManager::SettingsType;

class SettingsScreen : public ::testing::Test {
 protected:
  // The memory size must be in the options before the engine is built, which is why the
  // constructor calls this in its initialiser list.
  static engine::EngineOptions Device(int memoryMB) {
    engine::EngineOptions o;
    o.device.systemMemoryMB = memoryMB;
    return o;
  }
  // The default argument lets the test framework build the fixture without arguments, while
  // SmallDevice can pass another size.
  explicit SettingsScreen(int memoryMB = 4096) : e(Device(memoryMB)) {
    auto& cam = e.CreateObject("Main Camera");
    cam.tag = engine::Camera::kMainCameraTag;
    camera = &cam.AddComponent<engine::Camera>();
    camera->cullingMask = 0x0F;
    camera->aspect = 16.f / 9;
    auto& o = e.CreateObject("Settings");
    o.AddComponent<engine::QualityDetector>();
    settings = &o.AddComponent<SettingsManager>();
    menu = &o.AddComponent<MenuManager>();
    view = &SettingsView::Build(e.activeScene());
    e.Frame();
  }
  // Every stored setting, as number and as flag.
  std::vector<std::string> Stored() const {
    std::vector<std::string> out;
    // Counts through the enum's numbers, so it relies on them being contiguous from 0 and on
    // AmbientOcclusion being the last: a setting added after it would not be compared.
    for (int t = 0; t <= static_cast<int>(ST::AmbientOcclusion); ++t) {
      auto type = static_cast<ST>(t);
      // Both readings go into one string, so a change in either shows up. A value of 0.4 reads
      // "=0.400000/" after its key, followed by the flag.
      out.push_back(std::string(SettingsManager::Key(type)) + "=" + std::to_string(SettingsManager::GetPrefFloat(type)) +
                    "/" + (SettingsManager::GetPrefBool(type) ? "1" : "0"));
    }
    return out;
  }
  std::vector<engine::Toggle*> Advanced() const {
    return {view->PerPixelLightingToggle, view->AmbientOcclusionToggle, view->AntiAliasingToggle,
            view->PostProcessingToggle};
  }

  engine::Engine e;
  engine::Camera* camera = nullptr;
  SettingsManager* settings = nullptr;
  MenuManager* menu = nullptr;
  SettingsView* view = nullptr;
};

TEST_F(SettingsScreen, StartsHiddenAndShowingItAtHighQualityStoresNothing) {
  EXPECT_FALSE(view->object().GetChild(0)->activeSelf());
  // At quality 3 the advanced options stay enabled, so filling the screen has no reason to switch
  // any of them off.
  settings->SetTextureQuality(3);
  settings->SetMusicVolume(0.4f);
  settings->SetPerPixelLighting(true);
  settings->SetCellDistance(2);
  settings->SetShowNames(false);
  // Taken after the setters and before Show, so a difference can only come from filling the
  // widgets, whose change handlers must not write back.
  const auto before = Stored();
  view->Show(nullptr);
  EXPECT_TRUE(view->object().GetChild(0)->activeSelf());
  EXPECT_EQ(Stored(), before);
  EXPECT_FLOAT_EQ(view->MusicVolumeSlider->value(), 0.4f);
  EXPECT_EQ(view->CellDistanceSlider->value(), 2);
  EXPECT_TRUE(view->CellDistanceSlider->interactable);
  EXPECT_TRUE(view->PerPixelLightingToggle->isOn());
  EXPECT_TRUE(view->PerPixelLightingToggle->interactable);
  EXPECT_FALSE(view->ShowNamesToggle->isOn());
}

TEST_F(SettingsScreen, LoweringQualityGreysTheAdvancedOptionsAndStoresThemOff) {
  settings->SetTextureQuality(3);
  settings->SetPerPixelLighting(true);
  settings->SetAmbientOcclusion(true);
  settings->SetAntiAliasing(false);
  settings->SetPostProcessing(true);
  settings->SetCellDistance(3);
  view->Show(nullptr);
  for (auto* t : Advanced()) EXPECT_TRUE(t->interactable);

  // Setting the slider's value runs the view's change handler, which is what stores the new
  // quality and switches the other options off.
  view->TextureQualitySlider->SetValue(2);  // the player drags it down
  for (auto* t : Advanced()) {
    EXPECT_FALSE(t->isOn());
    EXPECT_FALSE(t->interactable);
  }
  EXPECT_FALSE(SettingsManager::GetPrefBool(ST::PerPixelLighting));
  EXPECT_FALSE(SettingsManager::GetPrefBool(ST::AmbientOcclusion));
  EXPECT_FALSE(SettingsManager::GetPrefBool(ST::PostProcessing));
  // Cell distance falls from 3 to 1, its lowest setting here, rather than to 0.
  EXPECT_EQ(SettingsManager::GetPrefFloat(ST::CellDistance), 1);
  EXPECT_FALSE(view->CellDistanceSlider->interactable);
  EXPECT_EQ(SettingsManager::GetPrefFloat(ST::TextureQuality), 2);

  // Raising the quality makes the controls usable again but does not bring back the old choices:
  // the toggles stay off and the distance stays 1.
  view->TextureQualitySlider->SetValue(3);
  for (auto* t : Advanced()) {
    EXPECT_FALSE(t->isOn());
    EXPECT_TRUE(t->interactable);
  }
  EXPECT_TRUE(view->CellDistanceSlider->interactable);
  EXPECT_EQ(view->CellDistanceSlider->value(), 1);

  // A greyed control keeps what it shows when the screen is filled again.
  view->TextureQualitySlider->SetValue(1);
  // Writes the field directly, so the setting and the greyed toggle disagree on purpose; filling
  // the screen must then leave the toggle off.
  settings->AmbientOcclusion = true;
  view->UpdateSettings();
  EXPECT_FALSE(view->AmbientOcclusionToggle->isOn());
}

TEST_F(SettingsScreen, HudScaleIsCappedOnWideScreens) {
  settings->SetHudScale(1.2f);
  // About 2.17, wide enough for the cap. The 1.2 set above is cut to 1.0 in the slider and in the
  // stored value too, so here showing the screen does write.
  camera->aspect = 19.5f / 9;
  view->Show(nullptr);
  EXPECT_FLOAT_EQ(view->HudScaleSlider->maxValue(), 1.0f);
  EXPECT_FLOAT_EQ(view->HudScaleSlider->value(), 1.0f);
  EXPECT_FLOAT_EQ(SettingsManager::GetPrefFloat(ST::HudScale), 1.0f);
  // An aspect of exactly 2 is not capped, so the slider reaches 1.2 again. The limit thus lies at
  // 2 or between 2 and 2.17.
  camera->aspect = 2;
  view->UpdateSettings();
  EXPECT_FLOAT_EQ(view->HudScaleSlider->maxValue(), 1.2f);
  view->HudScaleSlider->SetValue(1.2f);
  EXPECT_FLOAT_EQ(settings->HudScale, 1.2f);
}

TEST_F(SettingsScreen, TransparentWindowsSwitchTheWorldBehindScreens) {
  view->Show(nullptr);
  view->TransparentWindowToggle->SetIsOn(false);
  EXPECT_FALSE(settings->TransparentWindows);
  // With opaque windows the camera draws just the UI layers and skips the world. Switching back
  // must restore the mask it had before, 0x0F from the fixture.
  EXPECT_EQ(camera->cullingMask, menu->UiLayerMask());
  view->TransparentWindowToggle->SetIsOn(true);
  EXPECT_EQ(camera->cullingMask, 0x0F);
  EXPECT_EQ(camera->clearFlags, engine::ClearFlags::Skybox);
}

// The same screen on a device with 2000 MB instead of 4096, which is little enough to fix the cell
// distance.
class SmallDevice : public SettingsScreen {
 protected:
  SmallDevice() : SettingsScreen(2000) {}
};

TEST_F(SmallDevice, CellDistanceIsAlwaysOneAndGrey) {
  settings->SetTextureQuality(3);
  settings->SetCellDistance(3);
  view->Show(nullptr);
  EXPECT_EQ(view->CellDistanceSlider->value(), 1);
  EXPECT_FALSE(view->CellDistanceSlider->interactable);
  // Going down and up again would free the slider on the larger device. The quality handler must
  // therefore apply the memory limit as well, not just the first filling.
  view->TextureQualitySlider->SetValue(2);
  view->TextureQualitySlider->SetValue(3);
  EXPECT_EQ(view->CellDistanceSlider->value(), 1);
  EXPECT_FALSE(view->CellDistanceSlider->interactable);
}

}  // namespace
}  // namespace varnhold
