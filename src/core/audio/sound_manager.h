#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/audio/audio_data_config.h"
#include "core/scenes/scene_singleton.h"
#include "engine/audio/audio.h"

namespace engine {
class AssetSystem;
class PrefabAsset;
}  // namespace engine

namespace varnhold {

class SceneManager;

struct AudioDataConfigValidation {
  std::vector<std::string> errors;
  bool ok() const { return errors.empty(); }
};

// Checks the sound data: no duplicate events or groups, every event mapped and every group used.
AudioDataConfigValidation ValidateAudioDataConfig(const AudioDataConfig& config,
                                                  const std::map<std::string, std::string>& audioEvents);

// The one manager that survives scene changes: loads the sound data and sound groups, plays named audio
// events, switches music playlists, sets the volumes and mutes. Main thread only.
class SoundManager : public SceneSingleton<SoundManager> {
 public:
  static constexpr float PROGRESS_WEIGHT = 0.05f;
  static constexpr const char* AudioDataConfigAssetPath = "Assets/Data/AudioDataConfig.asset";

  // The name of Progress among the loading figures.
  static constexpr const char* kProgressName = "SoundManager";
  float Progress = 0;
  // Set in the scene.
  std::vector<DynamicSoundGroupReference> DynamicSoundGroups;

  // Loads the data asset and the sound-group templates; every call loads again.
  engine::Routine Load();
  // Destroys the instantiated sound groups and releases the loaded assets.
  void UnloadSounds();

  // Plays the event's sound group once at volume 1: in 3D at source, else in 2D. Silent before the sound
  // data has loaded.
  void PlayEventSound(const std::string& audioEvent, engine::Transform* source = nullptr,
                      bool playIfAlreadyPlaying = true);
  void ChangeMusicPlaylist(const std::string& name);
  std::string GetCurrentMusicPlaylistName() const;
  void StopMusic();
  void MuteEverything();
  void UnMuteEverything();
  void SetMusicVolume(float value);
  void SetSfxVolume(float value);

  const std::map<std::string, std::string>& AudioEvents() const { return _audioEvents; }
  const std::vector<std::string>& Playlists() const { return _playLists; }
  bool SoundsLoaded() const { return static_cast<bool>(_audioDataConfig); }

  // The builder of the content pack's sound-group template: it registers every sound group of the
  // loaded sound data.
  static constexpr const char* kSoundGroupsBuilder = "DynamicSoundGroups";

  // A template that registers these groups when instantiated, under the address.
  static void RegisterSoundGroupTemplate(engine::AssetSystem& assets, const std::string& address,
                                         std::vector<engine::DynamicSoundGroupCreator::GroupTemplate> groups);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnAudioConfigurationChanged(bool deviceWasChanged);

  std::shared_ptr<AudioDataConfig> _audioDataConfig;
  std::map<std::string, std::string> _audioEvents;
  std::vector<std::string> _playLists;
  std::shared_ptr<AsyncOperationWrapper<std::vector<std::shared_ptr<engine::PrefabAsset>>>> _soundsHandle;
  AudioDataConfigHandle _autoDataConfigHandle;
  // A playlist asked for before the sound data had loaded, played once it has.
  std::optional<std::string> _pendingPlaylist;
  bool _listeningToAudio = false;
  engine::Ref<SceneManager> _reloadSource;
};

}  // namespace varnhold
