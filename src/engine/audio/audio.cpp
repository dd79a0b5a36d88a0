/*
 * Keeps the bookkeeping of sound without producing any: a play extends the time its group counts
 * as playing and appends a record. Playlist calls change the state of the current
 * PlaylistController and note the action. Components feed it from their callbacks: creators
 * register groups on Awake and remove them on OnDestroy, controllers attach on enable and detach
 * on disable.
 */
#include "engine/audio/audio.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

Audio::Audio(const Time& time, Log& log) : _time(time), _log(log) {}

void Audio::RegisterGroup(const std::string& group, float clipSeconds) {
  Group& g = _groups[group];
  ++g.registrations;
  // The latest registration sets the length for the whole group; a negative length becomes 0.
  g.clipSeconds = std::max(0.f, clipSeconds);
}

void Audio::UnregisterGroup(const std::string& group) {
  auto it = _groups.find(group);
  if (it == _groups.end()) return;
  if (--it->second.registrations <= 0) _groups.erase(it);
}

bool Audio::Play(const std::string& group, bool is3D, Vector3 at, float volume) {
  auto it = _groups.find(group);
  if (it == _groups.end()) {
    _log.Warning("Sound group not found: " + group);
    return false;
  }
  const double now = _time.realtimeSinceStartup;
  // The later end wins. A 2 s clip played at 10 ends at 12; if the group is registered again with
  // 0.5 s and played at 11, 11.5 does not shorten that.
  it->second.playingUntil = std::max(it->second.playingUntil, now + it->second.clipSeconds);
  // Muted plays are recorded too, with the flag as it stood at this moment.
  _plays.push_back({group, is3D, volume, at, _time.frameCount, now, _muted});
  return true;
}

bool Audio::Play2D(const std::string& group, float volume) { return Play(group, false, {}, volume); }

bool Audio::Play3D(const std::string& group, const Transform& at, float volume) {
  return Play(group, true, at.position(), volume);
}

bool Audio::IsGroupPlaying(const std::string& group) const {
  auto it = _groups.find(group);
  // The comparison is strict, so a 0 s clip does not count as playing even at the instant it
  // starts.
  return it != _groups.end() && it->second.playingUntil > _time.realtimeSinceStartup;
}

void Audio::FinishGroup(const std::string& group) {
  auto it = _groups.find(group);
  if (it != _groups.end()) it->second.playingUntil = -1;
}

std::vector<Audio::PlayRecord> Audio::PlaysOf(const std::string& group) const {
  std::vector<PlayRecord> out;
  for (const auto& p : _plays) {
    if (p.group == group) out.push_back(p);
  }
  return out;
}

void Audio::ClearRecords() {
  _plays.clear();
  _playlistRecords.clear();
}

bool Audio::Controller(const char* operation) const {
  if (_controller) return true;
  _log.Warning(std::string("No playlist controller for ") + operation);
  return false;
}

void Audio::Note(const char* action, const std::string& playlist) {
  _playlistRecords.push_back({action, playlist, _time.frameCount, _time.realtimeSinceStartup});
}

std::string Audio::CurrentPlaylistName() const {
  return _controller ? _controller->playlistName : std::string();
}

void Audio::ChangePlaylist(const std::string& playlist, bool start) {
  if (!Controller("ChangePlaylist")) return;
  _controller->playlistName = playlist;
  _controller->state = PlaylistController::State::Stopped;
  // With start set, two records follow in order, "change" and then "start", and the state passes
  // through Stopped to Playing.
  Note("change", playlist);
  if (start) StartPlaylist();
}

void Audio::StartPlaylist() {
  if (!Controller("StartPlaylist")) return;
  _controller->state = PlaylistController::State::Playing;
  Note("start", _controller->playlistName);
}

bool Audio::PlaylistStopped() const {
  return !_controller || _controller->state == PlaylistController::State::Stopped;
}

bool Audio::PlaylistPaused() const {
  return _controller && _controller->state == PlaylistController::State::Paused;
}

void Audio::PausePlaylist() {
  if (!Controller("PausePlaylist")) return;
  // Only Playing turns into Paused; a stopped playlist stays stopped, though the request is still
  // recorded.
  if (_controller->state == PlaylistController::State::Playing)
    _controller->state = PlaylistController::State::Paused;
  Note("pause", _controller->playlistName);
}

void Audio::RestartPlaylist() {
  if (!Controller("RestartPlaylist")) return;
  _controller->state = PlaylistController::State::Playing;
  Note("restart", _controller->playlistName);
}

void Audio::StopAllPlaylists() {
  if (!Controller("StopAllPlaylists")) return;
  _controller->state = PlaylistController::State::Stopped;
  Note("stop", _controller->playlistName);
}

namespace {
float Volume(float v) { return v >= 0 ? std::min(v, 1.f) : 0.f; }  // NaN reads as silence
}  // namespace

void Audio::SetMasterVolume(float v) { _masterVolume = Volume(v); }

void Audio::SetPlaylistMasterVolume(float v) { _playlistMasterVolume = Volume(v); }

void PlaylistController::OnEnable() { engine().audio()._controller = this; }

void PlaylistController::OnDisable() {
  Audio& a = engine().audio();
  // A controller detaches only itself. If A and then B were enabled, disabling A leaves B in
  // charge, while disabling B leaves none, as A is not restored.
  if (a._controller == this) a._controller = nullptr;
}

void DynamicSoundGroupCreator::Awake() {
  for (const auto& g : groups) engine().audio().RegisterGroup(g.name, g.clipSeconds);
  _registered = true;
}

void DynamicSoundGroupCreator::OnDestroy() {
  if (!_registered) return;
  _registered = false;
  // Pairs with the registrations made in Awake, so groups must hold the same names at both times
  // for the counts to balance.
  for (const auto& g : groups) engine().audio().UnregisterGroup(g.name);
}

void Audio::SetActiveListener(AudioListener* listener) { _listener = listener; }

AudioListener* Audio::ActiveListener() const { return _listener.get(); }

}  // namespace engine
