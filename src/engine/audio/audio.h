#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/engine_time.h"
#include "engine/event.h"
#include "engine/math_types.h"
#include "engine/scene_object.h"

namespace engine {

class AudioListener;
class Log;
class PlaylistController;

// The audio package, headless: sound groups registered by templates, one-shot plays (each recorded with
// the moment it happened), the playlist controller, master volumes and muting. Main thread only.
class Audio {
 public:
  struct PlayRecord {
    std::string group;
    bool is3D = false;
    float volume = 1;
    Vector3 position{};
    long frame = 0;
    double time = 0;  // real seconds since start
    bool muted = false;
  };
  struct PlaylistRecord {
    std::string action;  // "change", "start", "pause", "restart", "stop"
    std::string playlist;
    long frame = 0;
    double time = 0;
  };

  Audio(const Time& time, Log& log);

  // Groups are counted: two templates with the same group keep it until both have gone. A clip of a
  // group plays for clipSeconds of real time.
  void RegisterGroup(const std::string& group, float clipSeconds = 1.f);
  void UnregisterGroup(const std::string& group);
  bool HasGroup(const std::string& group) const { return _groups.contains(group); }

  // False (logged) for a group that is not registered.
  bool Play2D(const std::string& group, float volume = 1.f);
  bool Play3D(const std::string& group, const Transform& at, float volume = 1.f);
  bool IsGroupPlaying(const std::string& group) const;
  // Ends the group's clips now (as if they had played out).
  void FinishGroup(const std::string& group);

  // The playlist controller of the scene; every playlist operation without one is logged and ignored.
  bool HasPlaylistController() const { return _controller != nullptr; }
  std::string CurrentPlaylistName() const;
  void ChangePlaylist(const std::string& playlist, bool start = true);
  void StartPlaylist();
  bool PlaylistStopped() const;
  bool PlaylistPaused() const;
  void PausePlaylist();
  // Plays the current playlist again from its start.
  void RestartPlaylist();
  void StopAllPlaylists();

  void SetMasterVolume(float v);
  float MasterVolume() const { return _masterVolume; }
  void SetPlaylistMasterVolume(float v);
  float PlaylistMasterVolume() const { return _playlistMasterVolume; }
  void MuteEverything() { _muted = true; }
  void UnmuteEverything() { _muted = false; }
  bool IsMuted() const { return _muted; }

  // The output configuration changed; true when the device itself changed.
  Event<bool> audioConfigurationChanged;
  void RaiseAudioConfigurationChanged(bool deviceWasChanged) {
    audioConfigurationChanged.Invoke(deviceWasChanged);
  }

  const std::vector<PlayRecord>& plays() const { return _plays; }
  // The plays of one group, in order.
  // The listener 3D sounds are heard from: the one made active last, while it exists.
  void SetActiveListener(AudioListener* listener);
  AudioListener* ActiveListener() const;

  std::vector<PlayRecord> PlaysOf(const std::string& group) const;
  const std::vector<PlaylistRecord>& playlistRecords() const { return _playlistRecords; }
  void ClearRecords();

 private:
  friend class PlaylistController;
  struct Group {
    int registrations = 0;
    float clipSeconds = 1;
    double playingUntil = -1;
  };
  bool Play(const std::string& group, bool is3D, Vector3 at, float volume);
  bool Controller(const char* operation) const;
  void Note(const char* action, const std::string& playlist);

  const Time& _time;
  Log& _log;
  std::map<std::string, Group> _groups;
  std::vector<PlayRecord> _plays;
  std::vector<PlaylistRecord> _playlistRecords;
  PlaylistController* _controller = nullptr;
  Ref<AudioListener> _listener;
  float _masterVolume = 1;
  float _playlistMasterVolume = 1;
  bool _muted = false;
};

// Where the player hears from (on the camera).
class AudioListener : public Component {};

// The scene's music player; the audio package drives the one that was enabled last.
class PlaylistController : public Component {
 public:
  enum class State { Stopped, Playing, Paused };

  std::string playlistName;
  State state = State::Stopped;

  void OnEnable() override;
  void OnDisable() override;
};

// A template's set of sound groups: registered with the audio package while the object exists.
class DynamicSoundGroupCreator : public Component {
 public:
  struct GroupTemplate {
    std::string name;
    float clipSeconds = 1.f;
  };
  DynamicSoundGroupCreator() = default;
  // The groups must be known when the object wakes, so templates pass them in.
  explicit DynamicSoundGroupCreator(std::vector<GroupTemplate> g) : groups(std::move(g)) {}

  std::vector<GroupTemplate> groups;

  void Awake() override;
  void OnDestroy() override;

 private:
  bool _registered = false;
};

}  // namespace engine
