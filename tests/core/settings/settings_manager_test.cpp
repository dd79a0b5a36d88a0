/*
 * Drives the settings manager through a small scene and checks stored preferences, raised events
 * and the effect on renderer, platform and camera. Preferences are written before the manager
 * starts, since it reads them then. Automatic quality and view distance, as well as the frame
 * rate, are settled only once the quality detector has finished its rating, which the tests
 * trigger themselves. Time is counted in frames, 60 to the second.
 */
#include "core/settings/settings_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/service_fakes.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "support/temp_files.h"

namespace varnhold {
namespace {

using ST = SettingsManager::SettingsType;

// Describes the simulated device. The defaults have enough memory to leave the cell distance
// alone, and Android's frame rate rule.
engine::EngineOptions Device(int memoryMB = 4096,
                             engine::RuntimePlatform platform = engine::RuntimePlatform::Android) {
  engine::EngineOptions o;
  o.device.systemMemoryMB = memoryMB;
  o.device.platform = platform;
  o.device.qualityLevel = 1;
  o.device.ratingBand = 2;
  o.device.ratingSeconds = 100;  // tests finish the rating themselves
  return o;
}

// The settings manager as a scene sets it up: the detector, both renderer passes and a main camera.
struct SettingsScene {
  explicit SettingsScene(engine::EngineOptions o = Device()) : e(std::move(o)) {}

  // The detector and the two passes are assigned between adding the component and the first frame,
  // because Start runs in that frame and works with them. Preferences that a test wants read must
  // be stored before this call.
  SettingsManager& Make() {
    auto& camObject = e.CreateObject("Main Camera");
    camObject.tag = "MainCamera";
    camera = &camObject.AddComponent<engine::Camera>();
    auto& o = e.CreateObject("Settings");
    detector = &o.AddComponent<engine::QualityDetector>();
    settings = &o.AddComponent<SettingsManager>();
    settings->qualityDetector = detector;
    settings->SSAO = &e.render().Pass("SSAO");
    settings->FXAA = &e.render().Pass("FXAA");
    e.Frame();  // Start
    return *settings;
  }
  // Finishes the rating at once. Without it the automatic values stay at -1 and the frame rate is
  // not set.
  void Rate(int band = 2) { detector->CompleteRating(band); }
  bool Keyword(const char* k) { return e.render().IsKeywordEnabled(k); }

  engine::Engine e;
  engine::Camera* camera = nullptr;
  engine::QualityDetector* detector = nullptr;
  SettingsManager* settings = nullptr;
};

TEST(SettingsManager, FreshInstallDefaults) {
  struct Case {
    ST type;
    const char* key;
    float value;  // bools as 0/1
  };
  const Case cases[] = {
      {ST::MusicVolume, "MusicVolume", 0.8f},
      {ST::SfxVolume, "SfxVolume", 1.f},
      {ST::TaskNotification, "TaskNotification", 1},
      {ST::AuctionNotification, "AuctionNotification", 1},
      {ST::ShowHelmet, "ShowHelmet", 1},
      {ST::ShowGrass, "ShowGrass", 1},
      {ST::ScreenTimeout, "ScreenTimeout", 0},
      {ST::ShowNames, "ShowNames", 1},
      {ST::RotateMiniMap, "RotateMiniMap", 1},
      {ST::ViewDistance, "ViewDistance", -1},
      {ST::TextureQuality, "TextureQuality", -1},
      {ST::LimitFps, "LimitFps", 0},
      {ST::ShowCombatStyleSelection, "ShowCombatStyleSelection", 1},
      {ST::ShowTargetBar, "ShowTargetBar", 1},
      {ST::FilterChat, "FilterChat", 1},
      {ST::TransparentWindows, "TransparentWindows", 1},
      {ST::PerPixelLighting, "PerPixelLighting", 0},
      {ST::CellDistance, "CellDistance", 1},
      {ST::HudScale, "HudScale", 1.f},
      {ST::MaxFps, "MaxFps", 60.f},
      {ST::PostProcessing, "PostProcessing", 0},
      {ST::AntiAliasing, "AntiAliasing", 0},
      {ST::AmbientOcclusion, "AmbientOcclusion", 0},
  };
  engine::Engine e;
  for (const auto& c : cases) {
    EXPECT_EQ(SettingsManager::Key(c.type), c.key);
    // The table holds bools as numbers, so the kind of a setting is told from its default text,
    // which decides the getter to use.
    const bool isBool =
        SettingsManager::DefaultText(c.type) == "true" || SettingsManager::DefaultText(c.type) == "false";
    const float got =
        isBool ? (SettingsManager::GetPrefBool(c.type) ? 1.f : 0.f) : SettingsManager::GetPrefFloat(c.type);
    EXPECT_FLOAT_EQ(got, c.value) << c.key;
  }

  SettingsScene s;
  auto& m = s.Make();
  EXPECT_FLOAT_EQ(m.MusicVolume, 0.8f);
  EXPECT_FLOAT_EQ(m.SfxVolume, 1.f);
  EXPECT_FLOAT_EQ(m.HudScale, 1.f);
  EXPECT_FLOAT_EQ(m.CellDistance, 1.f);
  EXPECT_FALSE(m.ScreenTimeout);
  // ScreenTimeout off means that the screen is kept awake; switching it on hands the choice to the
  // system.
  EXPECT_EQ(s.e.platform().sleepTimeout, engine::SleepTimeout::NeverSleep);
  EXPECT_FALSE(m.PerPixelLighting || m.PostProcessing || m.AntiAliasing || m.AmbientOcclusion);
  EXPECT_FALSE(s.e.render().Pass("SSAO").active || s.e.render().Pass("FXAA").active);
  // Automatic until the device has been rated.
  EXPECT_FLOAT_EQ(m.TextureQuality, -1);
  EXPECT_FLOAT_EQ(m.ViewDistance, -1);
  // No target is set before the rating; the 60 arrives with it further down.
  EXPECT_EQ(s.e.platform().targetFrameRate, -1);
  // Indexed by band: band 2 picks the fourth-highest index's neighbour, entry 2, which is level 3.
  s.detector->bandLevels = {0, 1, 3, 3};
  s.Rate(2);
  EXPECT_FLOAT_EQ(m.TextureQuality, 3);  // the level the detector chose
  EXPECT_FLOAT_EQ(m.ViewDistance, 3);    // band + 1
  EXPECT_EQ(s.e.render().quality().Level(), 3);
  EXPECT_EQ(s.e.platform().targetFrameRate, 60);
  EXPECT_EQ(s.e.prefs().SaveCount(), 0);  // resolving the automatic values stores nothing
}

TEST(SettingsManager, LowMemoryForcesTheCellDistance) {
  // The boundary is 2560 MB: at 2559 the stored 3 gives way to 1, at 2560 it is kept.
  for (int memory : {2000, 2559, 2560, 4096}) {
    SettingsScene s(Device(memory));
    s.e.prefs().SetFloat("CellDistance", 3);
    auto& m = s.Make();
    EXPECT_FLOAT_EQ(m.CellDistance, memory < 2560 ? 1.f : 3.f) << memory;
  }
}

TEST(SettingsManager, ASliderBurstSwitchesTheQualityOnceToTheLastValueAfterTheDelay) {
  SettingsScene s;
  auto& sky = s.e.CreateObject("Sky").AddComponent<RecordingSkybox>();
  auto& m = s.Make();
  s.Rate();
  // Starting up and rating may already have set the level, so later calls are counted from here.
  const int before = s.e.render().quality().setCalls;
  for (float q : {0.f, 1.f, 3.f}) {
    m.SetTextureQuality(q);
    s.e.RunFrames(60);  // one second each
  }
  // The choice is stored at once; only the costly switch waits.
  EXPECT_FLOAT_EQ(s.e.prefs().GetFloat("TextureQuality"), 3);
  EXPECT_EQ(s.e.render().quality().setCalls, before);
  // 4 seconds after the last change: still waiting; the switch comes only once the delay is exceeded.
  s.e.RunFrames(179);
  EXPECT_TRUE(m.QualityChangePending());
  EXPECT_EQ(s.e.render().quality().setCalls, before);
  s.e.RunFrames(2);
  EXPECT_FALSE(m.QualityChangePending());
  EXPECT_EQ(s.e.render().quality().setCalls, before + 1);
  EXPECT_EQ(s.e.render().quality().Level(), 3);
  // The switch refreshes the sky once, with no material, white ambient light and no immediate
  // change.
  EXPECT_EQ(sky.calls, 1);
  EXPECT_FALSE(sky.lastHadSky);
  EXPECT_EQ(sky.lastAmbient, engine::Color::white());
  EXPECT_FALSE(sky.lastImmediate);
  EXPECT_TRUE(s.Keyword("_REALTIME_SHADOWS_ON"));
  // Ten more seconds show that the finished change does not fire again.
  s.e.RunFrames(600);
  EXPECT_EQ(s.e.render().quality().setCalls, before + 1);
}

TEST(SettingsManager, KeywordsByQuality) {
  struct Case {
    float stored;
    bool pixel, shadows, q1, q2;
    int src, dst;
  };
  // Per-pixel lighting is stored on throughout; it shows only above quality 2. Water blends above 1.
  const Case cases[] = {
      {0, false, false, false, false, 1, 0},    {1, false, false, true, false, 1, 0},
      {1.4f, false, false, true, false, 1, 0},  {2, false, false, false, true, 5, 10},
      {2.5f, false, false, false, true, 5, 10},  // ties round to the even level
      {3, true, true, false, true, 5, 10},      {4, true, true, false, true, 5, 10},
  };
  for (const auto& c : cases) {
    SettingsScene s;
    // Both values go in before Make so that the manager starts with them, as after an earlier run.
    s.e.prefs().SetInt("PerPixelLighting", 1);
    s.e.prefs().SetFloat("TextureQuality", c.stored);
    s.Make();
    s.Rate();
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(s.Keyword("_PIXEL_LIGHTING_ENABLED"), c.pixel);
    EXPECT_EQ(s.Keyword("_REALTIME_SHADOWS_ON"), c.shadows);
    EXPECT_EQ(s.camera->renderShadows, c.shadows);
    EXPECT_EQ(s.Keyword("_QUALITY_SETTINGS_1"), c.q1);
    EXPECT_EQ(s.Keyword("_QUALITY_SETTINGS_2"), c.q2);
    EXPECT_EQ(s.e.render().GetGlobalInt("_SrcBlendForWater"), c.src);
    EXPECT_EQ(s.e.render().GetGlobalInt("_DstBlendForWater"), c.dst);
    // The stored value is rounded, then capped at level 3: 1.4 gives 1, 2.5 gives 2 and 4 gives 3.
    // nearbyint rounds ties to even in the default rounding mode.
    EXPECT_EQ(s.e.render().quality().Level(), std::min(3, static_cast<int>(std::nearbyint(c.stored))));
  }
}

TEST(SettingsManager, ViewDistanceEvents) {
  SettingsScene s;
  s.e.prefs().SetFloat("ViewDistance", 2);
  auto& m = s.Make();
  s.Rate();
  std::vector<float> heard;
  m.OnViewDistanceUpdated += [&](float v) { heard.push_back(v); };
  // Changing the cell distance also raises the view distance event, so listeners hear the old 2
  // again.
  m.SetCellDistance(4);
  EXPECT_EQ(heard, std::vector<float>{2});  // the unchanged view distance
  EXPECT_FLOAT_EQ(s.e.prefs().GetFloat("CellDistance"), 4);
  m.SetViewDistance(5);
  EXPECT_EQ(heard, (std::vector<float>{2, 5}));
  EXPECT_FLOAT_EQ(s.e.prefs().GetFloat("ViewDistance"), 5);
  m.RefreshViewDistance();
  EXPECT_EQ(heard.back(), 5);
}

TEST(SettingsManager, SettersStoreFlushAndApply) {
  SettingsScene s;
  // The terrain must exist before SetShowGrass, whose effect is read from it below.
  auto& terrain = s.e.CreateObject("Terrain").AddComponent<engine::Terrain>();
  auto& m = s.Make();
  std::vector<std::string> events;
  m.OnHudScaleUpdated += [&](float v) { events.push_back("hud " + std::to_string(v).substr(0, 3)); };
  m.OnShowTargetBarUpdated += [&](bool v) { events.push_back(std::string("target ") + (v ? "1" : "0")); };
  m.OnTransparentWindowsUpdated +=
      [&](bool v) { events.push_back(std::string("windows ") + (v ? "1" : "0")); };
  m.OnRotateMinimapUpdated += [&](bool v) { events.push_back(std::string("rotate ") + (v ? "1" : "0")); };
  m.OnPostProcessingUpdated += [&](bool v) { events.push_back(std::string("post ") + (v ? "1" : "0")); };
  // Saves are compared with this starting count, whatever start-up did.
  int saves = s.e.prefs().SaveCount();
  m.SetHudScale(1.2f);
  m.SetShowTargetBar(false);
  m.SetTransparentWindows(false);
  m.SetRotateMap(false);
  m.SetPostProcessing(true);
  // Each event comes from inside its setter, so the list shows the order of the calls.
  EXPECT_EQ(events, (std::vector<std::string>{"hud 1.2", "target 0", "windows 0", "rotate 0", "post 1"}));
  m.SetShowGrass(false);
  EXPECT_FALSE(terrain.drawTreesAndFoliage);
  m.SetAmbientOcclusion(true);
  m.SetAntiAliasing(true);
  EXPECT_TRUE(s.e.render().Pass("SSAO").active && s.e.render().Pass("FXAA").active);
  m.SetScreenTimeout(true);
  EXPECT_EQ(s.e.platform().sleepTimeout, engine::SleepTimeout::SystemSetting);
  m.SetLimitFps(true);
  EXPECT_EQ(s.e.platform().targetFrameRate, 30);
  // Limiting is still on and had forced 30, yet an explicit maximum overrides it.
  m.SetMaxFps(45);
  EXPECT_EQ(s.e.platform().targetFrameRate, 45);  // on any platform
  m.SetTaskNotification(false);
  m.SetAuctionNotification(false);
  m.SetShowNames(false);
  m.SetFilterChat(false);
  m.SetMusicVolume(0.3f);
  m.SetSfxVolume(0.4f);
  // Seventeen setters were called since the count was taken, with one save for each.
  EXPECT_EQ(s.e.prefs().SaveCount(), saves + 17);
  // The fallback of 9 tells a stored 0 from a missing key.
  EXPECT_EQ(s.e.prefs().GetInt("RotateMiniMap", 9), 0);
  EXPECT_EQ(s.e.prefs().GetInt("ShowGrass", 9), 0);
  EXPECT_EQ(s.e.prefs().GetInt("LimitFps", 9), 1);
  EXPECT_FLOAT_EQ(s.e.prefs().GetFloat("MusicVolume"), 0.3f);

  // A later run reads what was stored.
  EXPECT_FALSE(SettingsManager::GetPrefBool(ST::TaskNotification));
  EXPECT_FLOAT_EQ(SettingsManager::GetPrefFloat(ST::HudScale), 1.2f);
}

TEST(SettingsManager, FrameRateRuleByPlatform) {
  struct Case {
    engine::RuntimePlatform platform;
    bool limit;
    float storedMax;
    int expected;
  };
  // Android ignores the stored maximum and runs at 60, or 30 when limited. Windows ignores the
  // limit and uses the stored maximum.
  const Case cases[] = {
      {engine::RuntimePlatform::Android, false, 90, 60},
      {engine::RuntimePlatform::Android, true, 90, 30},
      {engine::RuntimePlatform::Windows, true, 90, 90},
      {engine::RuntimePlatform::Windows, false, 144, 144},
  };
  for (const auto& c : cases) {
    SettingsScene s(Device(4096, c.platform));
    s.e.prefs().SetInt("LimitFps", c.limit ? 1 : 0);
    s.e.prefs().SetFloat("MaxFps", c.storedMax);
    auto& m = s.Make();
    s.Rate();
    EXPECT_EQ(s.e.platform().targetFrameRate, c.expected);
    // MaxFps itself shows 60 on Android, although 90 is stored.
    EXPECT_FLOAT_EQ(m.MaxFps, c.platform == engine::RuntimePlatform::Windows ? c.storedMax : 60.f);
  }
}

TEST(SettingsManager, HelmetFollowsTheLocalPlayer) {
  SettingsScene s;
  auto& players = s.e.CreateObject("Players").AddComponent<FakePlayerManager>();
  auto& m = s.Make();
  m.SetShowHelmet(true);  // before the spawn: ignored
  EXPECT_EQ(players.combat.sends, 0);
  // Without a local player there are no combat settings to ask, so the answer is false.
  EXPECT_FALSE(m.ShowHelmet());
  players.Spawn();
  m.SetShowHelmet(true);
  m.SetShowHelmet(true);  // unchanged: nothing more to send
  EXPECT_EQ(players.combat.sends, 1);
  EXPECT_TRUE(m.ShowHelmet());
  // The helmet choice lives in the player's combat settings and is not written to the preferences.
  EXPECT_FALSE(s.e.prefs().HasKey("ShowHelmet"));
  players.Despawn();
  EXPECT_FALSE(m.ShowHelmet());
  // Destroys only the component. The detector on the same object stays, so its listener count can
  // still be read below.
  s.e.Destroy(&m);
  s.e.Frame();
  EXPECT_EQ(players.onSpawned.ListenerCount(), 0u);
  EXPECT_EQ(players.onDestroyed.ListenerCount(), 0u);
  EXPECT_EQ(s.detector->Rated.ListenerCount(), 0u);
}

TEST(SettingsManager, ARatingThatCameFirstIsStillApplied) {
  SettingsScene s;
  auto& o = s.e.CreateObject("Detector");
  auto& detector = o.AddComponent<engine::QualityDetector>();
  // The rating is complete before the settings manager exists, so its event cannot reach it. The
  // manager has to look at the finished result when it starts.
  detector.CompleteRating(1);
  auto& m = s.e.CreateObject("Settings").AddComponent<SettingsManager>();
  m.qualityDetector = &detector;
  s.e.Frame();
  EXPECT_FLOAT_EQ(m.TextureQuality, 1);
  // The view distance is the band plus one: 1 + 1 = 2.
  EXPECT_FLOAT_EQ(m.ViewDistance, 2);
}

}  // namespace
}  // namespace varnhold

namespace varnhold {
namespace {

TEST(SettingsManagerStorage, ChoicesSurviveARestartOfTheClient) {
  const auto dir = varnhold::testing::TempDir("settings_restart");
  engine::EngineOptions o = Device();
  // Both scenes are built from these options and so share one folder for their stored preferences.
  o.persistentDataPath = dir;
  {
    // The inner block destroys the first engine before the second one starts on the same folder.
    SettingsScene s(o);
    auto& m = s.Make();
    m.SetMusicVolume(0.3f);
    m.SetLimitFps(true);
    // The block ends while the delayed switch is still pending, so the next run can know the 3
    // only from storage.
    m.SetTextureQuality(3);
  }
  {
    SettingsScene s(o);
    auto& m = s.Make();
    s.Rate();
    EXPECT_FLOAT_EQ(m.MusicVolume, 0.3f);
    EXPECT_TRUE(m.LimitFps);
    EXPECT_FLOAT_EQ(m.TextureQuality, 3);
    EXPECT_EQ(s.e.render().quality().Level(), 3);
    // The stored limit applies again after the rating, giving Android's 30.
    EXPECT_EQ(s.e.platform().targetFrameRate, 30);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace varnhold
