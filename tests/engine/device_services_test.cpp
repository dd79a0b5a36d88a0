/*
 * Checks the device profile and the services an Engine builds on it: platform, cameras and
 * terrain, quality rating and audio. Profile values come from JSON, a file or arguments, and
 * EngineOptions carries them into the engine. The service tests make requests, run frames to let
 * time pass or destruction happen, and then read the recorded state back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/quality_detector.h"
#include "support/temp_files.h"

namespace {

using engine::DeviceProfile;
using engine::Engine;
using engine::Log;
using engine::LogType;

TEST(DeviceProfile, ReadsGoodFieldsAndSkipsBadOnes) {
  Log log;
  DeviceProfile p;
  // A rejected field does not fail the call: it returns true as long as the text is a JSON object.
  EXPECT_TRUE(p.ApplyJson(R"({"platform": "Windows", "systemMemoryMB": 2000, "appVersion": "2.3.4",
      "qualityLevels": ["A", "B", "C"], "qualityLevel": 1, "ratingSeconds": 0.5, "ratingBand": 0,
      "osApiLevel": "thirty", "screenWidth": -5, "deviceUniqueId": 7, "colour": "red",
      "randomSeed": 99999999999})",
                          log));
  EXPECT_EQ(p.platform, engine::RuntimePlatform::Windows);
  EXPECT_EQ(p.systemMemoryMB, 2000);
  EXPECT_EQ(p.appVersion, "2.3.4");
  EXPECT_EQ(p.qualityLevels.size(), 3u);
  EXPECT_EQ(p.qualityLevel, 1);
  EXPECT_FLOAT_EQ(p.ratingSeconds, 0.5f);
  EXPECT_EQ(p.ratingBand, 0);
  // Rejected values keep their defaults.
  EXPECT_EQ(p.osApiLevel, DeviceProfile{}.osApiLevel);
  EXPECT_EQ(p.screenWidth, DeviceProfile{}.screenWidth);
  EXPECT_EQ(p.deviceUniqueId, DeviceProfile{}.deviceUniqueId);
  EXPECT_EQ(p.randomSeed, DeviceProfile{}.randomSeed);
  // One error for each rejected value: a word for osApiLevel, a negative screenWidth, a number for
  // deviceUniqueId and a randomSeed too large for 32 bits. The unknown setting is logged as well
  // but does not add to this count.
  EXPECT_EQ(log.Count(LogType::Error), 4);
  EXPECT_TRUE(log.Contains("unknown setting 'colour'"));
}

TEST(DeviceProfile, NotAnObjectKeepsEverything) {
  // Empty text, an array, a cut-off object, a null and a bare string: some parse as JSON, but none
  // is an object.
  for (const char* text : {"", "[1,2]", "{\"platform\":", "null", "\"Windows\""}) {
    Log log;
    DeviceProfile p;
    EXPECT_FALSE(p.ApplyJson(text, log)) << text;
    EXPECT_EQ(p.platform, engine::RuntimePlatform::Android);
    EXPECT_EQ(log.Count(LogType::Error), 1) << text;
  }
}

TEST(DeviceProfile, ArgumentsOverrideTheProfileFile) {
  const auto dir = varnhold::testing::TempDir("device_profile");
  { std::ofstream(dir / "phone.json") << R"({"systemMemoryMB": 3000, "platform": "Windows"})"; }
  Log log;
  DeviceProfile p;
  // The memory override stands before the profile file in the list and still wins, 2000 over 3000,
  // so the position of the arguments does not matter. The file's platform stays because no
  // argument names it.
  p.ApplyArgs({"--device.systemMemoryMB=2000", "--other=1",
               "--device-profile=" + (dir / "phone.json").string(), "--device.qualityLevels=Fast,Fancy",
               "--device.qualityLevel=1", "--device.ratingSeconds=0.25", "--device.deviceUniqueId=abc"},
              log);
  EXPECT_EQ(p.systemMemoryMB, 2000);
  EXPECT_EQ(p.platform, engine::RuntimePlatform::Windows);
  EXPECT_EQ(p.qualityLevels, (std::vector<std::string>{"Fast", "Fancy"}));
  EXPECT_EQ(p.qualityLevel, 1);
  EXPECT_FLOAT_EQ(p.ratingSeconds, 0.25f);
  EXPECT_EQ(p.deviceUniqueId, "abc");
  // The argument without the device prefix is passed over without an error.
  EXPECT_EQ(log.Count(LogType::Error), 0);
  EXPECT_FALSE(p.ApplyFile(dir / "missing.json", log));
  std::filesystem::remove_all(dir);
}

TEST(Platform, ReportsTheProfileAndRecordsRequests) {
  engine::EngineOptions o;
  o.device.systemMemoryMB = 2000;
  o.device.platform = engine::RuntimePlatform::Windows;
  o.device.screenWidth = 2340;
  o.device.screenHeight = 1080;
  Engine e(o);
  auto& p = e.platform();
  EXPECT_EQ(p.systemMemoryMB, 2000);
  EXPECT_EQ(p.platform, engine::RuntimePlatform::Windows);
  // -1 is the value before any frame rate has been asked for.
  EXPECT_EQ(p.targetFrameRate, -1);
  p.OpenURL("https://example.org");
  p.Quit();
  EXPECT_TRUE(p.quitRequested());
  EXPECT_EQ(p.openedUrls, std::vector<std::string>{"https://example.org"});
  p.SetPermission("storage", engine::PermissionState::ShouldAsk);
  // Plays the part of the user answering the request; the answer then replaces the stored
  // ShouldAsk.
  p.onRequest = [](const std::string&) { return engine::PermissionState::Denied; };
  p.RequestPermission("storage");
  EXPECT_EQ(p.QueryPermission("storage"), engine::PermissionState::Denied);
  // The upper bound is exclusive, yet an empty range gives its lower bound back.
  EXPECT_EQ(p.RandomRange(5, 5), 5);
  for (int i = 0; i < 50; ++i) {
    int r = p.RandomRange(-2, 3);
    EXPECT_TRUE(r >= -2 && r < 3);
  }
  auto& cam = e.CreateObject("Cam").AddComponent<engine::Camera>();
  // The aspect follows the profile's screen size, 2340 / 1080, or about 2.17.
  EXPECT_FLOAT_EQ(cam.aspect, 2340.f / 1080.f);
}

TEST(Render, MainCameraIsTheFirstEnabledTaggedOne) {
  Engine e;
  EXPECT_EQ(engine::Camera::Main(), nullptr);
  auto& untagged = e.CreateObject("Other").AddComponent<engine::Camera>();
  auto& a = e.CreateObject("A");
  a.tag = "MainCamera";
  auto& camA = a.AddComponent<engine::Camera>();
  auto& b = e.CreateObject("B");
  b.tag = "MainCamera";
  auto& camB = b.AddComponent<engine::Camera>();
  EXPECT_EQ(engine::Camera::Main(), &camA);
  // Two ways to drop out are tried: here the whole object goes inactive, and below only the camera
  // component is disabled.
  a.SetActive(false);
  EXPECT_EQ(engine::Camera::Main(), &camB);
  camB.SetEnabled(false);
  EXPECT_EQ(engine::Camera::Main(), nullptr);
  // The list leaves out cameras that are disabled or on inactive objects, so only the untagged one
  // is left.
  EXPECT_EQ(e.render().Cameras().size(), 1u);
  EXPECT_EQ(e.render().Cameras()[0], &untagged);

  auto& t = e.CreateObject("T").AddComponent<engine::Terrain>();
  EXPECT_EQ(engine::Terrain::Active(), std::vector<engine::Terrain*>{&t});
  e.Destroy(&t);
  e.Frame();
  EXPECT_TRUE(engine::Terrain::Active().empty());

  EXPECT_EQ(e.render().LayerNameToNumber("UI"), 5);
  // -1 means there is no layer of that name.
  EXPECT_EQ(e.render().LayerNameToNumber("Nope"), -1);
  EXPECT_FALSE(e.render().Pass("AmbientOcclusion").active);
  e.render().Pass("AmbientOcclusion").SetActive(true);
  EXPECT_TRUE(e.render().Pass("AmbientOcclusion").active);
}

TEST(QualityDetector, RatesAfterMeasuringAndSetsTheBandsLevel) {
  engine::EngineOptions o;
  o.device.ratingSeconds = 0.5f;
  o.device.ratingBand = 9;  // beyond the bands: the best band
  o.device.qualityLevel = 0;
  Engine e(o);
  auto& d = e.CreateObject("Detector").AddComponent<engine::QualityDetector>();
  // Indexed by band. The rating band 9 is held to the last index, 2, and so picks level 3.
  d.bandLevels = {0, 1, 3};
  int rated = 0;
  d.Rated += [&] { ++rated; };
  // Twenty frames fall short of the 0.5 s of measuring, and the twenty after them pass it.
  e.RunFrames(20);
  EXPECT_EQ(rated, 0);
  EXPECT_EQ(e.render().quality().Level(), 0);
  e.RunFrames(20);
  EXPECT_EQ(rated, 1);
  EXPECT_EQ(d.bandIndex(), 2);
  EXPECT_EQ(d.chosenLevel(), 3);
  EXPECT_EQ(e.render().quality().Level(), 3);
  d.CompleteRating(0);  // once only
  EXPECT_EQ(rated, 1);
  // A level beyond the last is held to the last one.
  e.render().quality().SetLevel(99);
  EXPECT_EQ(e.render().quality().Level(), e.render().quality().LevelCount() - 1);
}

TEST(Audio, PlaysAreRecordedWithTheirTimeAndGroupsCountRegistrations) {
  Engine e;
  auto& a = e.audio();
  using Tpl = engine::DynamicSoundGroupCreator::GroupTemplate;
  // Click is registered by both creators and Hit by this one alone, which decides what is left
  // once T1 is destroyed. The number is how long a play of the group lasts, in seconds.
  auto& t1 = e.CreateObject("T1").AddComponent<engine::DynamicSoundGroupCreator>(
      std::vector<Tpl>{{"Click", 0.5f}, {"Hit", 1.f}});
  e.CreateObject("T2").AddComponent<engine::DynamicSoundGroupCreator>(std::vector<Tpl>{{"Click", 0.5f}});
  e.RunFrames(3);
  EXPECT_TRUE(a.Play2D("Click", 0.7f));
  EXPECT_TRUE(a.IsGroupPlaying("Click"));
  auto& at = e.CreateObject("At");
  at.transform().SetPosition({1, 2, 3});
  EXPECT_TRUE(a.Play3D("Hit", at.transform()));
  EXPECT_FALSE(a.Play2D("Missing"));
  EXPECT_TRUE(e.log().Contains("Sound group not found: Missing"));
  ASSERT_EQ(a.plays().size(), 2u);
  EXPECT_EQ(a.plays()[0].frame, 3);
  // No frame has run since the play, so the engine's clock still shows the time that was recorded.
  EXPECT_DOUBLE_EQ(a.plays()[0].time, e.time().realtimeSinceStartup);
  EXPECT_FLOAT_EQ(a.plays()[0].volume, 0.7f);
  EXPECT_TRUE(a.plays()[1].is3D);
  EXPECT_EQ(a.plays()[1].position, (engine::Vector3{1, 2, 3}));
  // Click's 0.5 s are over while Hit's full second is not, so each group keeps its own length.
  e.RunFrames(31);  // just past half a second
  EXPECT_FALSE(a.IsGroupPlaying("Click"));
  EXPECT_TRUE(a.IsGroupPlaying("Hit"));
  a.FinishGroup("Hit");
  EXPECT_FALSE(a.IsGroupPlaying("Hit"));

  e.Destroy(&t1.object());
  e.Frame();
  EXPECT_TRUE(a.HasGroup("Click"));  // the second template still holds it
  EXPECT_FALSE(a.HasGroup("Hit"));
  a.MuteEverything();
  // A muted play is still recorded, only marked as muted.
  a.Play2D("Click");
  EXPECT_TRUE(a.plays().back().muted);
  // Volumes are held to the range 0 to 1, so 3 becomes 1 and -1 becomes 0.
  a.SetMasterVolume(3);
  a.SetPlaylistMasterVolume(-1);
  EXPECT_FLOAT_EQ(a.MasterVolume(), 1);
  EXPECT_FLOAT_EQ(a.PlaylistMasterVolume(), 0);
}

TEST(Audio, PlaylistControllerStates) {
  Engine e;
  auto& a = e.audio();
  // Only logs a message; it leaves no entry in the playlist records checked further down.
  a.ChangePlaylist("Intro");  // no controller yet
  EXPECT_FALSE(a.HasPlaylistController());
  EXPECT_TRUE(e.log().Contains("No playlist controller for ChangePlaylist"));
  auto& c = e.CreateObject("Music").AddComponent<engine::PlaylistController>();
  EXPECT_TRUE(a.HasPlaylistController());
  EXPECT_TRUE(a.PlaylistStopped());
  // Changing the playlist on a stopped controller also starts it, which is why the records show
  // both a change and a start.
  a.ChangePlaylist("Intro");
  EXPECT_EQ(a.CurrentPlaylistName(), "Intro");
  EXPECT_FALSE(a.PlaylistStopped());
  a.PausePlaylist();
  EXPECT_TRUE(a.PlaylistPaused());
  a.RestartPlaylist();
  EXPECT_EQ(c.state, engine::PlaylistController::State::Playing);
  a.StopAllPlaylists();
  EXPECT_TRUE(a.PlaylistStopped());
  std::vector<std::string> actions;
  for (const auto& r : a.playlistRecords()) actions.push_back(r.action + " " + r.playlist);
  EXPECT_EQ(actions, (std::vector<std::string>{"change Intro", "start Intro", "pause Intro", "restart Intro",
                                               "stop Intro"}));
  bool changed = false;
  a.audioConfigurationChanged += [&](bool device) { changed = device; };
  a.RaiseAudioConfigurationChanged(true);
  EXPECT_TRUE(changed);
  // Destroying the component alone is enough to unregister the controller, once a frame has run.
  e.Destroy(&c);
  e.Frame();
  EXPECT_FALSE(a.HasPlaylistController());
}

}  // namespace
