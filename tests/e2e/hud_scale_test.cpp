// The HUD scale of the settings screen over the running client and the sandbox servers on loopback: the
// slider's ends lay the HUD out smaller and larger on the screen, and a control's hit area follows, so a
// finger's tap at the centre of the scaled control reaches it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "client/sample_pack_world.h"
#include "core/settings/settings_manager.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "support/finger_tap.h"
#include "support/scene_lookup.h"
#include "ui/framework/hud_manager.h"
#include "ui/framework/menu_manager.h"
#include "ui/settings/settings_view.h"

namespace varnhold {
namespace {

class HudScaleEndToEnd : public SamplePackWorldTest {
 protected:
  HudScaleEndToEnd() : SamplePackWorldTest("device-hud-scale", "Idrin") {}

  engine::Canvas* HudCanvas() const {
    HudView* view = HudManager::Instance() ? HudManager::Instance()->View() : nullptr;
    return view ? view->GetComponent<engine::Canvas>() : nullptr;
  }
  // A HUD control by its path below the HUD's root ("HUD/WardrobeButton").
  engine::SceneObject* HudObject(const std::string& path) {
    HudView* view = HudManager::Instance() ? HudManager::Instance()->View() : nullptr;
    if (!view) return nullptr;
    engine::SceneObject* at = &view->object();
    std::size_t from = path.find('/') + 1;
    while (at && from > 0 && from <= path.size()) {
      const std::size_t to = std::min(path.find('/', from), path.size());
      const std::string name = path.substr(from, to - from);
      engine::SceneObject* next = nullptr;
      for (engine::SceneObject* child : at->children()) {
        if (child->name == name) next = child;
      }
      at = next;
      from = to + 1;
    }
    return at;
  }
  bool ScreenOpen(const std::string& key) const {
    MenuManager* menus = MenuManager::Instance();
    ScreenView* screen = nullptr;
    return menus && menus->TryGetScreen(key, screen) && screen && screen->object().activeInHierarchy();
  }
  // The control's size on the screen, in pixels.
  static engine::Vector2 OnScreen(const engine::SceneObject& control) {
    const auto corners = control.GetComponent<engine::RectTransform>()->GetWorldCorners();
    return {corners[2].x - corners[0].x, corners[2].y - corners[0].y};
  }
  // Opens the settings screen from the HUD, drags the HUD scale slider to an end, and closes the screen.
  void DragHudScaleTo(float normalized) {
    engine::SceneObject* settingsButton = HudObject("HUD/SettingsButton");
    ASSERT_NE(settingsButton, nullptr);
    ASSERT_TRUE(vhtest::TapCentre(e, *settingsButton));
    ASSERT_TRUE(Run([&] { return ScreenOpen(ScreenKeys::SettingsWindow); }, 10)) << Seen();
    ScreenView* screen = nullptr;
    ASSERT_TRUE(MenuManager::Instance()->TryGetScreen(ScreenKeys::SettingsWindow, screen));
    auto* settings = dynamic_cast<SettingsView*>(screen);
    ASSERT_TRUE(settings && settings->HudScaleSlider);
    settings->HudScaleSlider->DragTo(normalized);
    MenuManager::Instance()->CloseScreens();
    ASSERT_TRUE(Run([&] { return !MenuManager::Instance()->IsScreenOpen() && HudCanvas()->enabled(); }, 10));
  }
};

TEST_F(HudScaleEndToEnd, TheHudScaleSetsTheHudsSizeOnTheScreenAndItsControlsTakeTapsThere) {
  EnterWorld();
  SettingsManager* settings = SettingsManager::Instance();
  ASSERT_NE(settings, nullptr);
  ASSERT_NE(HudCanvas(), nullptr);
  engine::SceneObject* wardrobe = HudObject("HUD/WardrobeButton");
  ASSERT_NE(wardrobe, nullptr);
  // The HUD takes taps once it has slid in after the map load.
  ASSERT_TRUE(Run([&] { return vhtest::WhatTakesTapAt(e, *wardrobe).empty(); }, 10))
      << vhtest::WhatTakesTapAt(e, *wardrobe);

  // At the stored scale of 1 the HUD is laid out in screen pixels.
  EXPECT_EQ(settings->HudScale, 1);
  EXPECT_EQ(HudCanvas()->scaleFactor(), 1);
  const engine::Vector2 size = OnScreen(*wardrobe);
  const engine::Vector2 centre =
      engine::UiSystem::CenterOnScreen(*wardrobe->GetComponent<engine::RectTransform>());
  EXPECT_EQ(size, engine::RectOf(*wardrobe).size());

  struct Scale {
    float slider;
    float hudScale;
  };
  // The slider's ends: the smallest HUD and, on this 16:9 screen, the largest.
  for (const Scale s : {Scale{0, 0.8f}, Scale{1, 1.2f}}) {
    SCOPED_TRACE(s.hudScale);
    DragHudScaleTo(s.slider);
    EXPECT_FLOAT_EQ(settings->HudScale, s.hudScale);
    EXPECT_FLOAT_EQ(SettingsManager::GetPrefFloat(SettingsManager::SettingsType::HudScale), s.hudScale);
    // Laid out again in the next frame.
    ASSERT_TRUE(Run([&] { return std::fabs(HudCanvas()->scaleFactor() - s.hudScale) < 1e-4f; }, 5))
        << "the HUD's scale stays " << HudCanvas()->scaleFactor();
    const engine::Vector2 scaled = OnScreen(*wardrobe);
    EXPECT_FLOAT_EQ(scaled.x, size.x * s.hudScale);
    EXPECT_FLOAT_EQ(scaled.y, size.y * s.hudScale);
    // The HUD grows or shrinks about the screen's centre, and the control's centre moves with it.
    const engine::Vector2 at =
        engine::UiSystem::CenterOnScreen(*wardrobe->GetComponent<engine::RectTransform>());
    const float midX = static_cast<float>(e.ui().screenWidth) / 2,
                midY = static_cast<float>(e.ui().screenHeight) / 2;
    EXPECT_NEAR(at.x - midX, (centre.x - midX) * s.hudScale, 0.01f);
    EXPECT_NEAR(at.y - midY, (centre.y - midY) * s.hudScale, 0.01f);

    ASSERT_TRUE(vhtest::TapCentre(e, *wardrobe));
    ASSERT_TRUE(Run([&] { return ScreenOpen(ScreenKeys::WardrobeWindow); }, 10)) << Seen();
    MenuManager::Instance()->CloseScreens();
    ASSERT_TRUE(Run([&] { return !MenuManager::Instance()->IsScreenOpen() && HudCanvas()->enabled(); }, 10));
  }
}

}  // namespace
}  // namespace varnhold
