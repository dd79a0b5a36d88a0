#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/services/entity_handle.h"
#include "engine/anim/tween.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "ui/framework/local_player_widget.h"

namespace varnhold {

// The music and sounds of a fight as the overlay uses them; the sound manager's by default.
class IFightMusic {
 public:
  virtual ~IFightMusic() = default;
  virtual void PlayEventSound(const std::string& audioEvent) = 0;
  virtual std::string GetCurrentMusicPlaylistName() const = 0;
  // Announces MusicPlaylistChanged to the local player only when the playlist really changes.
  virtual void ChangeMusicPlaylist(const std::string& playlist) = 0;
  virtual void StopMusic() = 0;
};

// Reacts to other players attacking the local player: the PvP alarm and combat music, a flash over any
// open menu screen while attackers remain, and the earlier music 15 s after the last one has stopped.
// Attackers are held by handle: one that despawns or turns to another target leaves at the next frame.
class UnderAttackOverlay : public LocalPlayerWidget {
 public:
  static constexpr const char* AlarmSound = "ui_pvp_start";
  static constexpr const char* PvpPlaylist = "Pvp_Combat";
  static constexpr float RestoreSeconds = 15;
  static constexpr float FlashSeconds = 0.5f;

  engine::CanvasGroup* CanvasGroup = nullptr;
  // Installed by whoever builds the HUD; the sound manager's music when left empty.
  std::shared_ptr<IFightMusic> Music;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void OnStartAttackLocalPlayer(const std::shared_ptr<IEventData>& eventData);
  void OnCharacterStateUpdated(const std::shared_ptr<IEventData>& eventData);
  void OnMusicPlaylistChanged(const std::shared_ptr<IEventData>& eventData);
  engine::Routine ChangeMusicAfterTime();

  std::size_t AttackerCount() const { return _attackers.size(); }
  bool PlayingPvpMusic() const { return _playingPvpMusic; }
  const std::string& PreviousMusicPlaylist() const { return _previousMusicPlaylist; }
  bool RestorePending() const { return _restoreRoutine.IsRunning(); }
  bool Flashing() const { return _flashSequence.IsActive(); }

 protected:
  std::vector<Subscription> LocalPlayerSubscriptions() override;

 private:
  IFightMusic& TheMusic();
  void StopRestore();
  void UpdateFlash();

  std::vector<EntityHandle> _attackers;
  engine::Sequence _flashSequence;
  std::string _previousMusicPlaylist;
  engine::RoutineHandle _restoreRoutine;
  bool _playingPvpMusic = false;
};

// Covers the world when the local player dies: every screen and popup closes and touch input is off until
// the respawn brings it back.
class DeathOverlay : public LocalPlayerWidget {
 public:
  void Start() override;
  void OnDestroy() override;
  void OnCharacterStateUpdated(const std::shared_ptr<IEventData>& eventData);

  bool Shown() const;

 protected:
  std::vector<Subscription> LocalPlayerSubscriptions() override;

 private:
  engine::SceneObject* Overlay() const;
};

}  // namespace varnhold
