/*
 * Checks sound playback, playlist switching, volumes, unloading and the validation of the audio
 * tables. Tests call a SoundManager and read the outcome from the engine's audio records, its log
 * and its handle counts. An event name is mapped through AudioConfigAssets to a sound group, and
 * that group exists only between Load and UnloadSounds, so the same call is silent outside that
 * span. Playlists follow a path of their own, and a request for the intro made before Load is
 * honoured when Load completes. The last test repeats the load with a content pack from disk.
 */
#include "core/audio/sound_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/events/entity_event_system.h"
#include "core/scenes/loading_progress.h"
#include "core/events/packet_observer.h"
#include "core/settings/remote_config_data.h"
#include "core/scenes/scene_manager.h"
#include "core/service_fakes.h"
#include "core/settings/settings_manager.h"
#include "engine/asset_system.h"
#include "engine/engine.h"
#include "engine/scenes.h"

namespace varnhold {
namespace {

using Tpl = engine::DynamicSoundGroupCreator::GroupTemplate;

// Gives each test an engine whose audio assets are registered but not yet loaded, with one
// SoundManager in place. A test that needs audible events calls Load itself.
class Sound : public ::testing::Test {
 protected:
  void SetUp() override {
    // The factory reads config when the asset is loaded, not here, which is why config can be
    // filled in further down. Each call builds a separate asset, so a test never shares its tables
    // with the manager.
    e.assets().RegisterAsset(SoundManager::AudioDataConfigAssetPath, [this] {
      auto c = std::make_shared<AudioDataConfig>();
      c->Playlists = config.Playlists;
      c->SoundGroups = config.SoundGroups;
      c->AudioEvents = config.AudioEvents;
      c->AudioConfigAssets = config.AudioConfigAssets;
      return c;
    });
    SoundManager::RegisterSoundGroupTemplate(e.assets(), "Sounds/UI", {{"UiClick", 0.5f}, {"UiOpen", 0.5f}});
    SoundManager::RegisterSoundGroupTemplate(e.assets(), "Sounds/World", {{"Hit", 1.f}});
    config.Playlists = {"Intro", "Town", "Combat"};
    config.SoundGroups = {"UiClick", "UiOpen", "Hit"};
    config.AudioEvents = {"ButtonClick", "WindowOpen", "Hit"};
    // ButtonClick and WindowOpen map to groups with other names, so checks on plays look for
    // UiClick where the call said ButtonClick.
    config.AudioConfigAssets = {{"ButtonClick", "UiClick"}, {"WindowOpen", "UiOpen"}, {"Hit", "Hit"}};
    music = &e.CreateObject("Music").AddComponent<engine::PlaylistController>();
    sound = &e.CreateObject("Sound").AddComponent<SoundManager>();
    // These are the template addresses registered above; Load turns each entry into a child of the
    // manager's object.
    sound->DynamicSoundGroups = {{"Sounds/UI"}, {"Sounds/World"}};
    // Gives the new components their first frame before the test body runs.
    e.Frame();
  }

  // Runs the manager's coroutine on a component made for the purpose, so it can be called more
  // than once in a test. The wait is limited to 30; a failed ASSERT leaves only this helper, and
  // the test body carries on after it.
  void Load() {
    auto& host = e.CreateObject("Loader").AddComponent<engine::Component>();
    auto h = host.StartRoutine(sound->Load());
    ASSERT_TRUE(e.RunUntil([&] { return !h.IsRunning(); }, 30));
  }

  engine::Engine e;
  AudioDataConfig config;
  engine::PlaylistController* music = nullptr;
  SoundManager* sound = nullptr;
};

TEST_F(Sound, EventSoundsBeforeLoadAreSilentAndLogNothing) {
  sound->PlayEventSound("ButtonClick");
  // Once the sounds are loaded an unknown or empty name logs an error; before that, even these
  // stay quiet.
  sound->PlayEventSound("NoSuchEvent");
  sound->PlayEventSound("");
  EXPECT_TRUE(e.audio().plays().empty());
  EXPECT_TRUE(e.log().Entries().empty());
}

TEST_F(Sound, LoadRegistersTheGroupsAndEventsPlayThem) {
  Load();
  EXPECT_FLOAT_EQ(sound->Progress, 1);
  EXPECT_EQ(sound->object().childCount(), 2);
  EXPECT_TRUE(e.audio().HasGroup("UiClick") && e.audio().HasGroup("Hit"));

  sound->PlayEventSound("ButtonClick");
  auto& at = e.CreateObject("Anvil");
  at.transform().SetPosition({4, 0, 2});
  // Passing a transform makes the play 3D and places it at the anvil's (4, 0, 2); the click above
  // passes none and stays 2D.
  sound->PlayEventSound("Hit", &at.transform());
  ASSERT_EQ(e.audio().plays().size(), 2u);
  EXPECT_EQ(e.audio().plays()[0].group, "UiClick");
  EXPECT_FALSE(e.audio().plays()[0].is3D);
  EXPECT_FLOAT_EQ(e.audio().plays()[0].volume, 1);
  EXPECT_TRUE(e.audio().plays()[1].is3D);
  EXPECT_EQ(e.audio().plays()[1].position, (engine::Vector3{4, 0, 2}));

  // Not again while it plays, when so asked.
  sound->PlayEventSound("ButtonClick", nullptr, false);
  EXPECT_EQ(e.audio().PlaysOf("UiClick").size(), 1u);
  // True lets a second play overlap the first, so the count goes from 1 to 2.
  sound->PlayEventSound("ButtonClick", nullptr, true);
  EXPECT_EQ(e.audio().PlaysOf("UiClick").size(), 2u);
  e.RunFrames(31);  // the half-second clip has ended
  sound->PlayEventSound("ButtonClick", nullptr, false);
  EXPECT_EQ(e.audio().PlaysOf("UiClick").size(), 3u);

  for (const char* bad : {"", "Nope"}) {
    sound->PlayEventSound(bad);
    EXPECT_TRUE(e.log().Contains(std::string("AudioEvent not found in dictionary: ") + bad));
  }
  // The four are the first click, the hit, the overlapping click and the click after the clip
  // ended. The refused repeat and the two bad names add nothing.
  EXPECT_EQ(e.audio().plays().size(), 4u);
}

TEST_F(Sound, PlaylistRules) {
  Load();
  // The rows run in order on one manager, so each starts from what the previous one left: the
  // second Town does nothing because the first started it, and the two refused names leave Town
  // current. Reordering rows changes the expected results.
  struct Case {
    const char* name;
    bool stopFirst;
    const char* expectedPlaylist;
    const char* expectedRecord;  // last playlist record, or nullptr for none added
    const char* expectedError;
  };
  const Case cases[] = {
      {"Town", false, "Town", "start Town", nullptr},
      {"Town", false, "Town", nullptr, nullptr},  // playing already: nothing
      {"Town", true, "Town", "restart Town", nullptr},
      {"", false, "Town", nullptr, "Attempting to play null playlist"},
      {"Dungeon", false, "Town", nullptr, "Attempting to play playlist that does not exist"},
      {"Combat", false, "Combat", "start Combat", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.stopFirst) sound->StopMusic();
    // The log is cleared and the records counted after the stop, so the checks below see only what
    // the playlist change itself adds.
    e.log().Clear();
    const std::size_t records = e.audio().playlistRecords().size();
    sound->ChangeMusicPlaylist(c.name);
    EXPECT_EQ(sound->GetCurrentMusicPlaylistName(), c.expectedPlaylist);
    if (c.expectedRecord) {
      // Must hold before back() is used. A switch may add more than one record; only the last is
      // compared.
      ASSERT_GT(e.audio().playlistRecords().size(), records);
      const auto& r = e.audio().playlistRecords().back();
      EXPECT_EQ(r.action + " " + r.playlist, c.expectedRecord);
    } else {
      EXPECT_EQ(e.audio().playlistRecords().size(), records);
    }
    if (c.expectedError) {
      EXPECT_TRUE(e.log().Contains(c.expectedError));
    } else {
      EXPECT_EQ(e.log().Count(engine::LogType::Error), 0);
    }
    EXPECT_FALSE(e.audio().PlaylistStopped());
  }
}

TEST_F(Sound, TheLocalPlayerHearsOnlyRealPlaylistSwitches) {
  PacketObserver::Instance().Initialize<DispatchingPacketObserver>();
  e.CreateObject("Common").AddComponent<EntityEventSystem>();
  auto& players = e.CreateObject("Players").AddComponent<FakePlayerManager>();
  players.Spawn(Guid::NewGuid());
  int heard = 0;
  players.localPlayer->EventInstanceObserver()->Subscribe(
      EventType::MusicPlaylistChanged, [&](const std::shared_ptr<IEventData>&) { ++heard; });
  players.localPlayer->StartEventObserver();
  Load();
  sound->ChangeMusicPlaylist("Town");
  sound->ChangeMusicPlaylist("Town");
  sound->StopMusic();
  sound->ChangeMusicPlaylist("Town");  // a restart, not a switch
  sound->ChangeMusicPlaylist("Nowhere");
  // Of four requests only the first Town is a switch: the repeat, the restart after a stop and the
  // unknown name raise no event.
  EXPECT_EQ(heard, 1);
  sound->ChangeMusicPlaylist("Intro");
  EXPECT_EQ(heard, 2);
  // Destroyed while heard, which the callback holds by reference, is still in scope; the fixture's
  // engine outlives this body.
  players.localPlayer->Destroy();
}

TEST_F(Sound, IntroAskedForBeforeLoadPlaysWhenTheLoadCompletes) {
  sound->ChangeMusicPlaylist("Intro");
  // The request is neither carried out nor refused yet: no playlist is current and no error is
  // logged.
  EXPECT_EQ(sound->GetCurrentMusicPlaylistName(), "");
  EXPECT_EQ(e.log().Count(engine::LogType::Error), 0);
  Load();
  EXPECT_EQ(sound->GetCurrentMusicPlaylistName(), "Intro");
  EXPECT_FALSE(e.audio().PlaylistStopped());
  EXPECT_EQ(e.log().Count(engine::LogType::Error), 0);
}

TEST_F(Sound, VolumesMuteAndDeviceChanges) {
  auto& settingsObject = e.CreateObject("Settings");
  // Stored before the component is added, so SettingsManager finds it when it starts. No effects
  // volume is stored, and the master volume expected below is 1.
  e.prefs().SetFloat("MusicVolume", 0.25f);
  auto& settings = settingsObject.AddComponent<SettingsManager>();
  // A fresh sound manager takes the volumes from the settings before its first frame.
  e.Destroy(&sound->object());
  e.Frame();
  auto& fresh = e.CreateObject("Sound2").AddComponent<SoundManager>();
  e.Frame();
  EXPECT_FLOAT_EQ(e.audio().PlaylistMasterVolume(), 0.25f);
  EXPECT_FLOAT_EQ(e.audio().MasterVolume(), 1.f);
  settings.SetSfxVolume(0.5f);
  EXPECT_FLOAT_EQ(e.audio().MasterVolume(), 0.5f);
  fresh.MuteEverything();
  EXPECT_TRUE(e.audio().IsMuted());
  fresh.UnMuteEverything();
  EXPECT_FALSE(e.audio().IsMuted());

  e.audio().ChangePlaylist("Town");
  const std::size_t records = e.audio().playlistRecords().size();
  e.audio().RaiseAudioConfigurationChanged(false);
  EXPECT_EQ(e.audio().playlistRecords().size(), records);
  // With true, the playlist is paused and then restarted, giving two records in that order; with
  // false nothing is recorded.
  e.audio().RaiseAudioConfigurationChanged(true);
  ASSERT_EQ(e.audio().playlistRecords().size(), records + 2);
  EXPECT_EQ(e.audio().playlistRecords()[records].action, "pause");
  EXPECT_EQ(e.audio().playlistRecords()[records + 1].action, "restart");
  EXPECT_FALSE(e.audio().PlaylistStopped());
}

TEST_F(Sound, SurvivesARestartAndALaterDuplicateGoesQuietly) {
  Load();
  e.scenes().Register("LoadGame", [](engine::Scene& scene) {
    auto& other = scene.CreateObject("SoundCopy");
    other.AddComponent<SoundManager>();
  });
  // Tells after the scene change whether this very component survived, which the raw pointer could
  // not.
  engine::Ref<SoundManager> first(sound);
  sound->UnloadSounds();
  e.Frame();
  EXPECT_FALSE(e.audio().HasGroup("UiClick"));
  EXPECT_EQ(e.assets().LiveHandles(SoundManager::AudioDataConfigAssetPath), 0);
  sound->PlayEventSound("ButtonClick");
  EXPECT_TRUE(e.audio().plays().empty());

  // A Single load replaces the open scenes. The first manager has to outlive that, and the copy
  // brought by the new scene has to go without logging an error.
  e.scenes().Load("LoadGame", engine::LoadSceneMode::Single);
  e.RunFrames(2);
  EXPECT_TRUE(first);
  EXPECT_EQ(SoundManager::Instance(), first.get());
  EXPECT_EQ(e.log().Count(engine::LogType::Error), 0);
  auto* copyScene = e.scenes().GetByName("LoadGame");
  ASSERT_NE(copyScene, nullptr);
  for (auto* root : copyScene->RootObjects()) EXPECT_NE(root->name, "SoundCopy");

  Load();  // the next start-up brings the sounds back
  sound->PlayEventSound("ButtonClick");
  // Exactly one: the click made while the sounds were unloaded was dropped, not kept for later.
  EXPECT_EQ(e.audio().plays().size(), 1u);
}

TEST_F(Sound, TheLoadingScreenNamesTheSoundsAndARestartUnloadsThem) {
  // The scene manager comes with the start-up scene, before the sound manager starts.
  e.Destroy(&sound->object());
  e.Frame();
  auto& scenes = e.CreateObject("Scenes").AddComponent<SceneManager>();
  sound = &e.CreateObject("Sound2").AddComponent<SoundManager>();
  sound->DynamicSoundGroups = {{"Sounds/UI"}};
  e.Frame();
  Load();
  EXPECT_EQ(scenes.LoadingText, "Loading Sounds");
  EXPECT_FLOAT_EQ(LoadingProgress::Get(SoundManager::kProgressName), 1);
  EXPECT_TRUE(e.audio().HasGroup("UiClick"));
  // The scene is empty, so no second manager arrives and the checks below concern the unloading
  // alone.
  e.scenes().Register("LoadGame", [](engine::Scene&) {});
  scenes.ReloadGame();
  e.Frame();
  // The groups go but the manager stays the instance, ready to load again.
  EXPECT_FALSE(e.audio().HasGroup("UiClick"));
  EXPECT_FALSE(sound->SoundsLoaded());
  EXPECT_EQ(SoundManager::Instance(), sound);
}

TEST(AudioDataConfigCheck, Table) {
  struct Case {
    std::vector<std::string> events, groups;
    std::map<std::string, std::string> map;
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      {{"A", "B"}, {"G"}, {{"A", "G"}, {"B", "G"}}, {}},
      {{"A", "A"},
       {"G", "G"},
       {{"A", "G"}},
       {"Audio Events List contains duplicates", "Sound Groups List contains duplicates"}},
      {{"A", "B", "C"},
       {"G", "H", "I"},
       {{"A", "G"}},
       {"Audio Events not used: B, C", "Sound Groups not used: H, I"}},
  };
  for (const auto& c : cases) {
    AudioDataConfig config;
    config.AudioEvents = c.events;
    config.SoundGroups = c.groups;
    EXPECT_EQ(ValidateAudioDataConfig(config, c.map).errors, c.errors);
  }
}

}  // namespace
}  // namespace varnhold

namespace varnhold {
namespace {

// The sample content pack's sound data and remote-config defaults, loaded as the client loads them.
TEST(SampleContentPack, SoundDataAndRemoteDefaults) {
  // The pack is found through the environment; without the variable the test fails instead of
  // being skipped.
  const char* source = std::getenv("VH_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  engine::Engine e;
  ASSERT_TRUE(e.assets().LoadContentPack(std::filesystem::path(source) / "data"));
  e.CreateObject("Music").AddComponent<engine::PlaylistController>();
  auto& sound = e.CreateObject("Sound").AddComponent<SoundManager>();
  sound.DynamicSoundGroups = {{"Assets/Audio/DynamicSoundGroups.prefab"}};
  // Asked for before the load, so the name check further down also covers the deferred start.
  sound.ChangeMusicPlaylist("Intro");
  auto& host = e.CreateObject("Loader").AddComponent<engine::Component>();
  auto h = host.StartRoutine(sound.Load());
  ASSERT_TRUE(e.RunUntil([&] { return !h.IsRunning(); }, 60));
  ASSERT_TRUE(sound.SoundsLoaded());
  EXPECT_EQ(sound.GetCurrentMusicPlaylistName(), "Intro");
  sound.PlayEventSound("ui_generic_click");
  ASSERT_EQ(e.audio().plays().size(), 1u);
  EXPECT_EQ(e.audio().plays()[0].group, "ui_generic_click");

  // A handle separate from the manager's own, and so released separately below.
  auto data = e.assets().LoadAssetAsync<AudioDataConfig>(SoundManager::AudioDataConfigAssetPath);
  data.WaitForCompletion();
  ASSERT_TRUE(data.Result());
  // Validated against the event map held by the loaded manager, not against the table in the
  // asset.
  EXPECT_TRUE(ValidateAudioDataConfig(*data.Result(), sound.AudioEvents()).ok());
  e.assets().Release(data);

  // The class has to be known to the data-asset registry before the load below can build one.
  RemoteConfigData::RegisterType(e.dataAssets());
  auto remote = e.assets().LoadAssetAsync<RemoteConfigData>("Assets/Data/RemoteConfigData.asset");
  remote.WaitForCompletion();
  ASSERT_TRUE(remote.Result());
  EXPECT_EQ(remote.Result()->DefaultValues.size(), 8u);
  EXPECT_EQ(remote.Result()->RemoteValueKeys.size(), 8u);
  e.assets().Release(remote);
  EXPECT_EQ(e.log().Count(engine::LogType::Error), 0);
}

}  // namespace
}  // namespace varnhold
