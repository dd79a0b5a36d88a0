/*
 * Drives the HUD's answer to two events in the local player's life: being attacked by another
 * player, and dying. An attack event adds its source to a list of attackers, and the frame update
 * drops those who no longer target the player. That list decides when the alarm sounds, when the
 * flash runs and when the delayed return to the earlier music starts. The flag for PvP music tells
 * the overlay's own playlist switches from those made elsewhere, so the order in which it is set
 * and cleared matters. Death stops that music, and separately closes the menus, raises a cover and
 * turns input off until the player is idle again.
 */
#include "hud/combat/combat_overlays.h"

#include <algorithm>

#include "core/audio/sound_manager.h"
#include "core/events/entity_event_data.h"
#include "core/events/event_data.h"
#include "core/services/iplayer_manager.h"
#include "engine/engine.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/input/input_manager.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

namespace {

// Looks the sound manager up on each call instead of keeping it, so a call made while there is
// none does nothing and the playlist name then comes back empty.
class SoundManagerMusic : public IFightMusic {
 public:
  void PlayEventSound(const std::string& audioEvent) override {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayEventSound(audioEvent, nullptr, true);
  }
  std::string GetCurrentMusicPlaylistName() const override {
    SoundManager* sound = SoundManager::Instance();
    return sound ? sound->GetCurrentMusicPlaylistName() : std::string();
  }
  void ChangeMusicPlaylist(const std::string& playlist) override {
    if (SoundManager* sound = SoundManager::Instance()) sound->ChangeMusicPlaylist(playlist);
  }
  void StopMusic() override {
    if (SoundManager* sound = SoundManager::Instance()) sound->StopMusic();
  }
};

// Both overlays call this when destroyed. A death cover torn down before the player is idle again
// would otherwise leave the input disabled, since only that state change turns it back on.
void TurnInputOn() {
  if (InputManager* input = InputManager::Instance()) input->EnableInput(true);
}

}  // namespace

// ---- under attack ---------------------------------------------------------------------------------------

IFightMusic& UnderAttackOverlay::TheMusic() {
  // Created at first use, so music installed on the overlay before then is kept.
  if (!Music) Music = std::make_shared<SoundManagerMusic>();
  return *Music;
}

void UnderAttackOverlay::Start() {
  _attackers.clear();
  if (CanvasGroup) CanvasGroup->alpha = 0;
  LocalPlayerWidget::Start();
}

void UnderAttackOverlay::OnDestroy() {
  // The flash restarts itself at each end and would not stop on its own.
  _flashSequence.Kill();
  LocalPlayerWidget::OnDestroy();
  TurnInputOn();
}

std::vector<LocalPlayerWidget::Subscription> UnderAttackOverlay::LocalPlayerSubscriptions() {
  return {{EventType::StartAttackLocalPlayer,
           EventAction<IEventData>(this, &UnderAttackOverlay::OnStartAttackLocalPlayer)},
          {EventType::CharacterStateUpdated,
           EventAction<IEventData>(this, &UnderAttackOverlay::OnCharacterStateUpdated)},
          {EventType::MusicPlaylistChanged,
           EventAction<IEventData>(this, &UnderAttackOverlay::OnMusicPlaylistChanged)}};
}

// Only an attack that finds the list empty sounds the alarm. If A attacks, the alarm plays and the
// music switches; if B joins while A is still listed, B is only added.
void UnderAttackOverlay::OnStartAttackLocalPlayer(const std::shared_ptr<IEventData>& eventData) {
  auto* data = dynamic_cast<StartAttackLocalPlayerEventData*>(eventData.get());
  if (!data) return;
  if (_attackers.empty()) {
    TheMusic().PlayEventSound(AlarmSound);
    if (_playingPvpMusic) {
      // The episode goes on (its restore was pending): the music to come back to stays the one from
      // before the first attack, never the PvP playlist itself.
      StopRestore();
    } else {
      // The name has to be read before the switch, or the PvP playlist would be remembered as the
      // one to return to. The flag is set after the switch, so an announcement arriving during the
      // call finds it false and leaves the remembered name alone.
      _previousMusicPlaylist = TheMusic().GetCurrentMusicPlaylistName();
      TheMusic().ChangeMusicPlaylist(PvpPlaylist);
      _playingPvpMusic = true;
    }
  }
  INetworkEntity* source = data->SourceEntity.Get();
  if (!source) return;
  // One entry per entity, however many attacks it starts.
  const bool known =
      std::any_of(_attackers.begin(), _attackers.end(), [&](const EntityHandle& h) { return h.Is(source); });
  if (!known) _attackers.push_back(data->SourceEntity);
}

// Death ends the episode without going back to the earlier music: the remembered name and the
// pending restore are dropped. The flag is cleared before the music stops, so
// OnMusicPlaylistChanged ignores whatever that may announce.
void UnderAttackOverlay::OnCharacterStateUpdated(const std::shared_ptr<IEventData>& eventData) {
  auto* data = dynamic_cast<CharacterStateUpdatedEventData*>(eventData.get());
  if (!data || !_playingPvpMusic || data->CharacterState != CharacterState::Dead) return;
  _previousMusicPlaylist.clear();
  StopRestore();
  _playingPvpMusic = false;
  TheMusic().StopMusic();
}

// With the flag set, the change came from elsewhere, and that newer choice wins: nothing is
// restored over it later. The attackers stay listed, so the flash is not affected.
void UnderAttackOverlay::OnMusicPlaylistChanged(const std::shared_ptr<IEventData>&) {
  if (!_playingPvpMusic) return;
  _previousMusicPlaylist.clear();
  _playingPvpMusic = false;
  StopRestore();
}

void UnderAttackOverlay::StopRestore() {
  if (_restoreRoutine.IsRunning()) StopRoutine(_restoreRoutine);
  _restoreRoutine = {};
}

engine::Routine UnderAttackOverlay::ChangeMusicAfterTime() {
  co_yield engine::WaitSeconds{RestoreSeconds};
  if (_playingPvpMusic && !_previousMusicPlaylist.empty()) {
    // The flag goes first, so that this switch does not count as a switch from outside.
    _playingPvpMusic = false;
    // The name is passed by reference, so it may be cleared only after the call.
    TheMusic().ChangeMusicPlaylist(_previousMusicPlaylist);
    _previousMusicPlaylist.clear();
  }
}

// Without a local player there is nobody to compare targets with, so the attackers and the flash
// stay as they are.
void UnderAttackOverlay::Update() {
  IPlayerManager* players = IPlayerManager::Instance();
  INetworkEntity* local = players ? players->LocalPlayerEntity() : nullptr;
  if (!local) return;
  if (!_attackers.empty()) {
    // An attacker stays only while its handle resolves, it has a body with an actions controller,
    // and that controller targets the local player. With A still on the player and B turned to a
    // monster, the list shrinks from two to one and no restore starts.
    std::erase_if(_attackers, [local](const EntityHandle& h) {
      INetworkEntity* attacker = h.Get();
      engine::SceneObject* body = attacker ? attacker->Body() : nullptr;
      auto* actions = body ? body->GetComponent<CharacterActionsController>() : nullptr;
      return !actions || !actions->Target.Is(local);
    });
    // Reached only in the frame that empties the list, because the enclosing check skips an empty
    // one. The countdown therefore starts once and is not pushed back on later frames.
    if (_attackers.empty() && _playingPvpMusic) {
      StopRestore();
      _restoreRoutine = StartRoutine(ChangeMusicAfterTime());
    }
  }
  UpdateFlash();
}

// A held sequence means the flash is already running, so a new one starts only when none is held.
// One cycle is two loops of 0.5 s, up to full alpha and back, so it lasts one second.
void UnderAttackOverlay::UpdateFlash() {
  MenuManager* menus = MenuManager::Instance();
  const bool wanted = !_attackers.empty() && menus && menus->IsScreenOpen();
  if (wanted && !_flashSequence && CanvasGroup) {
    engine::Tweens& tweens = engine().tweens();
    _flashSequence = tweens.NewSequence();
    _flashSequence.Append(tweens.Fade(*CanvasGroup, 1, FlashSeconds));
    // The callback is stored with the sequence it restarts; a strong pointer there would keep the
    // sequence alive through itself.
    std::weak_ptr<engine::TweenState> flash = _flashSequence.state();
    // Kept and restarted at each end: it repeats until let go.
    _flashSequence.SetLoops(2, engine::LoopType::Yoyo)
        .SetEase(engine::Ease::InOutQuad)
        .SetAutoKill(false)
        .OnComplete([flash] {
          if (auto state = flash.lock()) engine::Sequence(state).Restart();
        });
  } else if (!wanted && _flashSequence && _flashSequence.IsPlaying()) {
    // The cycle under way ends first, then the overlay fades out.
    engine::Ref<engine::CanvasGroup> group(CanvasGroup);
    engine::Tweens* tweens = &engine().tweens();
    // The member lets go of this sequence below, so OnDestroy can no longer kill it. The callback
    // may outlive the overlay and therefore checks the group first.
    _flashSequence.OnComplete([group, tweens] {
      if (!group) return;
      engine::Sequence fade = tweens->NewSequence();
      fade.Append(tweens->Fade(*group, 0, FlashSeconds));
      fade.SetEase(engine::Ease::OutQuad);
    });
    _flashSequence.SetAutoKill(true);
    // Emptying the handle lets a later attack or menu start a new flash.
    _flashSequence = {};
  }
}

// ---- death ----------------------------------------------------------------------------------------------

engine::SceneObject* DeathOverlay::Overlay() const {
  // The cover is the first child, not this object, so hiding it leaves the overlay itself active
  // to receive the respawn.
  return object().childCount() > 0 ? object().GetChild(0) : nullptr;
}

bool DeathOverlay::Shown() const { return Overlay() && Overlay()->activeSelf(); }

void DeathOverlay::Start() {
  if (engine::SceneObject* overlay = Overlay()) overlay->SetActive(false);
  LocalPlayerWidget::Start();
}

void DeathOverlay::OnDestroy() {
  LocalPlayerWidget::OnDestroy();
  TurnInputOn();
}

std::vector<LocalPlayerWidget::Subscription> DeathOverlay::LocalPlayerSubscriptions() {
  return {{EventType::CharacterStateUpdated, EventAction<IEventData>(this, &DeathOverlay::OnCharacterStateUpdated)}};
}

// Dead raises the cover and Idle lowers it. Idle also occurs in ordinary play; the check for a
// shown cover keeps those updates from touching the input.
void DeathOverlay::OnCharacterStateUpdated(const std::shared_ptr<IEventData>& eventData) {
  auto* data = dynamic_cast<CharacterStateUpdatedEventData*>(eventData.get());
  if (!data) return;
  if (data->CharacterState == CharacterState::Dead) {
    if (MenuManager* menus = MenuManager::Instance()) menus->CloseScreens();
    if (PopupManager* popups = PopupManager::Instance()) popups->CloseAllPopups();
    if (engine::SceneObject* overlay = Overlay()) overlay->SetActive(true);
    if (InputManager* input = InputManager::Instance()) input->EnableInput(false);
  } else if (data->CharacterState == CharacterState::Idle && Shown()) {
    Overlay()->SetActive(false);
    TurnInputOn();
  }
}

}  // namespace varnhold
