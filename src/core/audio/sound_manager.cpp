/*
 * Loads the sound data and the sound-group templates, then plays events and music through the
 * engine's audio. Awake settles which manager survives and registers its progress, data type and
 * template builder; Start applies the saved volumes and subscribes to engine and scene events.
 * Load fills the event table and playlist names before it instantiates the templates.
 * _audioDataConfig marks the sounds as loaded: while it is null, events are silent and a playlist
 * request waits.
 */
#include "core/audio/sound_manager.h"

#include <set>

#include "core/assets/addressable_resources.h"
#include "core/events/entity_event_system.h"
#include "core/services/iplayer_manager.h"
#include "core/scenes/loading_progress.h"
#include "core/scenes/scene_manager.h"
#include "core/settings/settings_manager.h"
#include "engine/asset_system.h"
#include "engine/scenes.h"
#include "shared/util/logger.h"

namespace varnhold {

namespace {

// The separator depends on the text so far, not on the position: {"a", "b"} gives "a, b", but {"",
// "b"} gives just "b".
std::string Join(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) {
    if (!out.empty()) out += ", ";
    out += n;
  }
  return out;
}

bool HasDuplicates(const std::vector<std::string>& names) {
  std::set<std::string> seen;
  for (const auto& n : names) {
    if (!seen.insert(n).second) return true;
  }
  return false;
}

}  // namespace

// Collects every problem instead of stopping at the first. With events {hit, step}, groups
// {Combat, Steps} and the single mapping hit to Combat, it reports step as an unused event and
// Steps as an unused group.
AudioDataConfigValidation ValidateAudioDataConfig(const AudioDataConfig& config,
                                                  const std::map<std::string, std::string>& audioEvents) {
  AudioDataConfigValidation v;
  if (HasDuplicates(config.AudioEvents)) v.errors.push_back("Audio Events List contains duplicates");
  if (HasDuplicates(config.SoundGroups)) v.errors.push_back("Sound Groups List contains duplicates");
  std::set<std::string> usedGroups;
  for (const auto& [event, group] : audioEvents) usedGroups.insert(group);
  std::vector<std::string> unusedEvents;
  for (const auto& e : config.AudioEvents) {
    if (!audioEvents.contains(e)) unusedEvents.push_back(e);
  }
  std::vector<std::string> unusedGroups;
  for (const auto& g : config.SoundGroups) {
    if (!usedGroups.contains(g)) unusedGroups.push_back(g);
  }
  if (!unusedEvents.empty()) v.errors.push_back("Audio Events not used: " + Join(unusedEvents));
  if (!unusedGroups.empty()) v.errors.push_back("Sound Groups not used: " + Join(unusedGroups));
  return v;
}

void SoundManager::RegisterSoundGroupTemplate(
    engine::AssetSystem& assets, const std::string& address,
    std::vector<engine::DynamicSoundGroupCreator::GroupTemplate> groups) {
  // The address and groups are captured by value because the builder runs later, when the template
  // is instantiated and these parameters are gone.
  assets.RegisterPrefab(
      address, [address, groups](engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
        engine::SceneObject& o = scene.CreateObject(address, parent);
        o.AddComponent<engine::DynamicSoundGroupCreator>(groups);
        return o;
      });
}

void SoundManager::Awake() {
  // A later sound manager (one that a scene loaded afterwards carries) goes with its whole object, quietly.
  SetErrorOnDuplicate(false);
  SetDestroySceneObject(true);
  SceneSingleton<SoundManager>::Awake();
  // A duplicate stops here, before it can register anything under the names that the surviving
  // manager uses.
  if (Instance() != this) return;
  // Detached first, so that the manager does not depend on a parent belonging to the scene being
  // left.
  object().SetParent(nullptr);
  engine().scenes().KeepAcrossLoads(object());
  // Both callbacks capture this, which is why OnDestroy must unregister them.
  LoadingProgress::Register(
      kProgressName, *this, [this] { return Progress; }, [this] { Progress = 0; });
  AudioDataConfig::RegisterType(engine().dataAssets());
  // The builder captures nothing and looks up the current manager each time it runs, so it uses
  // the sound data loaded at that moment. Before any data is loaded it creates an object with an
  // empty group list.
  engine().assets().RegisterPrefab(
      kSoundGroupsBuilder, [](engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
        engine::SceneObject& o = scene.CreateObject(kSoundGroupsBuilder, parent);
        std::vector<engine::DynamicSoundGroupCreator::GroupTemplate> groups;
        SoundManager* self = Instance();
        if (self && self->_audioDataConfig) {
          for (const auto& g : self->_audioDataConfig->SoundGroups) groups.push_back({g, 1.f});
        }
        o.AddComponent<engine::DynamicSoundGroupCreator>(std::move(groups));
        return o;
      });
}

void SoundManager::Start() {
  if (Instance() != this) return;
  if (SettingsManager* settings = SettingsManager::Instance()) {
    SetMusicVolume(settings->MusicVolume);
    SetSfxVolume(settings->SfxVolume);
  }
  engine().audio().audioConfigurationChanged += {this, &SoundManager::OnAudioConfigurationChanged};
  // Remembers that the subscription was made, since OnDestroy also runs for a duplicate or for a
  // manager that never reached Start.
  _listeningToAudio = true;
  // A client restart unloads the sounds; the next start-up loads them again.
  if (SceneManager* scenes = SceneManager::Instance()) {
    scenes->OnReloadGame += {this, &SoundManager::UnloadSounds};
    // Keeps the very scene manager subscribed to, so that OnDestroy unsubscribes from that one and
    // not from whichever is the instance by then.
    _reloadSource = scenes;
  }
}

void SoundManager::OnDestroy() {
  LoadingProgress::Unregister(kProgressName, *this);
  if (_listeningToAudio) {
    engine().audio().audioConfigurationChanged -= {this, &SoundManager::OnAudioConfigurationChanged};
    _listeningToAudio = false;
  }
  if (SceneManager* scenes = _reloadSource.get()) scenes->OnReloadGame -= {this, &SoundManager::UnloadSounds};
  _reloadSource.Reset();
  // A duplicate that loaded nothing has nothing to unload. The second test covers a manager that
  // still holds sound data but is no longer the instance.
  if (Instance() == this || SoundsLoaded()) UnloadSounds();
}

void SoundManager::OnAudioConfigurationChanged(bool deviceWasChanged) {
  engine::Audio& audio = engine().audio();
  // Only a changed output device with a playlist controller present needs the music restarted;
  // other configuration changes are ignored.
  if (!deviceWasChanged || !audio.HasPlaylistController()) return;
  audio.PausePlaylist();
  audio.RestartPlaylist();
}

// Runs in two waits: first the data asset, then the templates. The order matters because the
// kSoundGroupsBuilder template reads _audioDataConfig when it is instantiated.
engine::Routine SoundManager::Load() {
  Logger::Instance().LogInfo("Loading Sounds");
  if (SceneManager* scenes = SceneManager::Instance()) scenes->SetLoadingText("Sounds");

  if (_autoDataConfigHandle) _autoDataConfigHandle->Release();
  _autoDataConfigHandle = AddressableResources::LoadAssetAsync<AudioDataConfig>(AudioDataConfigAssetPath);
  auto configDone = _autoDataConfigHandle->WaitForDone();
  co_yield configDone;

  // A failed load has been reported by its wrapper; events then stay unknown.
  _audioDataConfig = _autoDataConfigHandle->IsValid() ? _autoDataConfigHandle->Result() : nullptr;
  // Emptied even when the load failed, so no events or playlists of an earlier load remain.
  _audioEvents.clear();
  _playLists.clear();
  if (_audioDataConfig) {
    for (const auto& a : _audioDataConfig->AudioConfigAssets) {
      // An event given twice is a fault of the data; the first mapping stands.
      if (!_audioEvents.emplace(a.AudioEvent, a.SoundGroup).second) {
        Logger::Instance().LogError("AudioDataConfig maps audio event '" + a.AudioEvent + "' more than once");
      }
    }
    _playLists = _audioDataConfig->Playlists;
  }

  // Templates of an earlier load that was not unloaded are released, not kept twice.
  if (_soundsHandle) _soundsHandle->Release();
  _soundsHandle.reset();
  Progress = 0;
  std::vector<std::string> paths;
  for (const auto& ref : DynamicSoundGroups) paths.push_back(ref.Path);
  if (!paths.empty()) {
    _soundsHandle = AddressableResources::LoadAssetsAsync<engine::PrefabAsset>(paths);
    _soundsHandle->OnProgressCallback([this](float p) { Progress = p; });
    auto soundsDone = _soundsHandle->WaitForDone();
    co_yield soundsDone;
    if (_soundsHandle->IsValid()) {
      for (const auto& prefab : _soundsHandle->Result()) {
        // Instances become children of this object, which is how UnloadSounds finds them again.
        if (prefab) prefab->Instantiate(object().scene(), &transform());
      }
    }
  }
  // Reached also when there are no templates or their load failed, so the loading figure still
  // completes.
  Progress = 1;
  Logger::Instance().LogInfo("Finished Loading Sounds");

  // If the sound data failed to load, the request is kept for a later Load.
  if (_pendingPlaylist && _audioDataConfig) {
    std::string name = std::move(*_pendingPlaylist);
    _pendingPlaylist.reset();
    ChangeMusicPlaylist(name);
  }
}

void SoundManager::UnloadSounds() {
  // The instances are destroyed before the handles to their templates are released.
  for (engine::SceneObject* child : object().children()) engine().Destroy(child);
  if (_soundsHandle) _soundsHandle->Release();
  _soundsHandle.reset();
  if (_autoDataConfigHandle) _autoDataConfigHandle->Release();
  _autoDataConfigHandle.reset();
  // This marks the sounds as unloaded. The event table and playlist names keep their contents
  // until the next Load clears them.
  _audioDataConfig.reset();
}

void SoundManager::PlayEventSound(const std::string& audioEvent, engine::Transform* source,
                                  bool playIfAlreadyPlaying) {
  if (!_audioDataConfig) return;
  // An empty name counts as not found without a lookup, even if the data maps an empty event.
  auto it = audioEvent.empty() ? _audioEvents.end() : _audioEvents.find(audioEvent);
  if (it == _audioEvents.end()) {
    Logger::Instance().LogError("AudioEvent not found in dictionary: " + audioEvent);
    return;
  }
  engine::Audio& audio = engine().audio();
  // The test is on the group, not the event: if two events share a group, either one playing
  // suppresses the other when playIfAlreadyPlaying is false.
  if (!playIfAlreadyPlaying && audio.IsGroupPlaying(it->second)) return;
  if (source) {
    audio.Play3D(it->second, *source, 1.f);
  } else {
    audio.Play2D(it->second, 1.f);
  }
}

void SoundManager::ChangeMusicPlaylist(const std::string& name) {
  // Only one request is held, so a later name replaces an earlier one. An empty name is not held
  // and goes on to the error below.
  if (!_audioDataConfig && !name.empty()) {
    // The start-up asks for its music before the sound data has loaded; it plays once it has.
    _pendingPlaylist = name;
    return;
  }
  engine::Audio& audio = engine().audio();
  if (name.empty()) {
    Logger::Instance().LogError("Attempting to play null playlist");
    return;
  }
  // A different name must be among the loaded playlists, and switching to it sends the change
  // event. The current name skips both steps and is only restarted if it had stopped.
  if (audio.CurrentPlaylistName() != name) {
    if (std::find(_playLists.begin(), _playLists.end(), name) == _playLists.end()) {
      Logger::Instance().LogError("Attempting to play playlist that does not exist");
      return;
    }
    audio.ChangePlaylist(name, true);
    IPlayerManager* players = IPlayerManager::Instance();
    // Sent with a null entity when there is no player manager.
    EntityEventSystem::SendEvent(EventType::MusicPlaylistChanged,
                                 players ? players->LocalPlayerEntity() : nullptr);
    return;
  }
  if (audio.PlaylistStopped()) audio.RestartPlaylist();
}

std::string SoundManager::GetCurrentMusicPlaylistName() const {
  return engine().audio().CurrentPlaylistName();
}

void SoundManager::StopMusic() { engine().audio().StopAllPlaylists(); }

void SoundManager::MuteEverything() { engine().audio().MuteEverything(); }

void SoundManager::UnMuteEverything() { engine().audio().UnmuteEverything(); }

void SoundManager::SetMusicVolume(float value) { engine().audio().SetPlaylistMasterVolume(value); }

void SoundManager::SetSfxVolume(float value) { engine().audio().SetMasterVolume(value); }

}  // namespace varnhold
