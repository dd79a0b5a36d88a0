// The under-attack and death overlays on the manual clock, over the menu and popup managers.
#include "hud/combat/combat_overlays.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/events/entity_event_data.h"
#include "core/services/network_entity_component.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/input/input_manager.h"
#include "hud/hud_fixture.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_dialog_view.h"
#include "ui/screen_fixture.h"

namespace varnhold {
namespace {

// The music as the sound manager plays it: a switch to another playlist is announced to the local player.
class RecordingMusic : public IFightMusic {
 public:
  explicit RecordingMusic(UiFakePlayerManager& players) : players(players) {}
  void PlayEventSound(const std::string& audioEvent) override { log.push_back("sound " + audioEvent); }
  std::string GetCurrentMusicPlaylistName() const override { return playing; }
  // The new name is stored before the event goes out, so a listener that asks for the current
  // playlist during the event already gets it. A request for the playlist that is playing returns
  // early, with no log entry and no event.
  void ChangeMusicPlaylist(const std::string& playlist) override {
    if (playlist == playing) return;
    playing = playlist;
    log.push_back("music " + playlist);
    EntityEventSystem::SendEvent(EventType::MusicPlaylistChanged, players.localPlayer.get());
  }
  // Unlike a switch, a stop sends no event. It leaves the name empty, so a later change to any
  // named playlist is logged, even to the one just stopped.
  void StopMusic() override {
    playing.clear();
    log.push_back("music stopped");
  }
  UiFakePlayerManager& players;
  std::string playing = "World";
  std::vector<std::string> log;
};

class OverlaysTest : public ScreenTest {
 protected:
  OverlaysTest() {
    input = &e.CreateObject("Input").AddComponent<InputManager>();
    auto& hud = e.CreateObject("HUD");
    auto& flashObject = e.CreateObject("UnderAttack", &hud);
    overlay = &flashObject.AddComponent<UnderAttackOverlay>();
    overlay->CanvasGroup = &flashObject.AddComponent<engine::CanvasGroup>();
    music = std::make_shared<RecordingMusic>(*players);
    overlay->Music = music;
    auto& deathObject = e.CreateObject("Death", &hud);
    // The child is in place before DeathOverlay is added to its parent.
    e.CreateObject("Overlay", &deathObject);
    death = &deathObject.AddComponent<DeathOverlay>();
    // The canvas group and the music are assigned by now, so the overlay's first frame already has
    // both.
    e.RunFrames(1);
  }

  // Another player whose body fights: its target is the local player until told otherwise.
  struct Attacker {
    std::unique_ptr<PlayerEntity> entity;
    CharacterActionsController* actions = nullptr;
  };
  // Builds an attacker with a body, aims it at the local player and then announces the attack. The
  // target has to be set before the event, because an attacker whose target is not the local
  // player is dropped at the next frame.
  Attacker& Attack() {
    Attacker& a = attackers.emplace_back();
    a.entity = MakeTestPlayer();
    auto& body = e.CreateObject("Attacker");
    body.AddComponent<NetworkEntityComponent>();
    a.actions = &body.AddComponent<CharacterActionsController>();
    a.entity->SetBody(&body);
    a.actions->Target = EntityHandle(players->localPlayer.get());
    auto data = std::make_shared<StartAttackLocalPlayerEventData>();
    data->SourceEntity = EntityHandle(a.entity.get());
    EntityEventSystem::SendEvent(EventType::StartAttackLocalPlayer, players->localPlayer.get(), data);
    return a;
  }
  // Sends the state change as an event and leaves the player's own state untouched, so the
  // overlays react to the event data alone.
  void LocalState(CharacterState state, CharacterState previous) {
    auto data = std::make_shared<CharacterStateUpdatedEventData>();
    data->CharacterState = state;
    data->PreviousState = previous;
    EntityEventSystem::SendEvent(EventType::CharacterStateUpdated, players->localPlayer.get(), data);
  }
  // One frame counts as 0.05 s, so 14.5 s runs 290 frames. Adding a half before the cast rounds to
  // the nearest frame; a quotient a little under 290 would otherwise be cut to 289.
  void Seconds(float s) { e.RunFrames(static_cast<int>(s / 0.05f + 0.5f)); }

  InputManager* input = nullptr;
  UnderAttackOverlay* overlay = nullptr;
  DeathOverlay* death = nullptr;
  std::shared_ptr<RecordingMusic> music;
  std::deque<Attacker> attackers;  // references stay valid as it grows
};

TEST_F(OverlaysTest, AlarmMusicAndTheRestoreAfterTheLastAttacker) {
  Attacker& first = Attack();
  Attacker& second = Attack();  // changes nothing audible
  EXPECT_EQ(music->log, (std::vector<std::string>{"sound ui_pvp_start", "music Pvp_Combat"}));
  EXPECT_EQ(overlay->AttackerCount(), 2u);
  EXPECT_TRUE(overlay->PlayingPvpMusic());

  // A target switch counts as gone at the next frame; the other still fights.
  first.actions->Target.Reset();
  e.RunFrames(1);
  EXPECT_EQ(overlay->AttackerCount(), 1u);
  EXPECT_FALSE(overlay->RestorePending());

  // The second despawns: the set empties and the earlier music returns 15 s later, once.
  second.entity->Destroy();
  e.RunFrames(1);
  EXPECT_EQ(overlay->AttackerCount(), 0u);
  EXPECT_TRUE(overlay->RestorePending());
  // The wait starts in the frame that finds the set empty. After 14.5 s the fight music is still
  // on, and one more second passes the 15 s mark.
  Seconds(14.5f);
  EXPECT_EQ(music->playing, "Pvp_Combat");
  Seconds(1);
  EXPECT_EQ(music->playing, "World");
  EXPECT_FALSE(overlay->PlayingPvpMusic());
  // The three entries are the start sound, the switch to Pvp_Combat and the switch back to World.
  EXPECT_EQ(music->log.size(), 3u);
}

TEST_F(OverlaysTest, ANewAttackWhileTheRestoreWaitsKeepsTheEarlierMusic) {
  Attacker& first = Attack();
  first.actions->Target.Reset();
  e.RunFrames(1);
  ASSERT_TRUE(overlay->RestorePending());
  Seconds(5);
  // Five seconds into the wait the current playlist is still Pvp_Combat. Saving that name as the
  // earlier music would lose World, so the saved name must survive the second attack.
  Attacker& again = Attack();
  EXPECT_FALSE(overlay->RestorePending());
  EXPECT_EQ(overlay->PreviousMusicPlaylist(), "World");
  again.actions->Target.Reset();
  e.RunFrames(1);
  Seconds(15.5f);
  EXPECT_EQ(music->playing, "World");
  // The set had emptied, so the new attack sounds the alarm again. Pvp_Combat appears once because
  // it never stopped playing between the two attacks.
  EXPECT_EQ(music->log, (std::vector<std::string>{"sound ui_pvp_start", "music Pvp_Combat",
                                                  "sound ui_pvp_start", "music World"}));
}

TEST_F(OverlaysTest, DeathOrAnOutsideSwitchEndsTheEpisodeWithoutRestoring) {
  Attacker& a = Attack();
  LocalState(CharacterState::Dead, CharacterState::Combat);
  EXPECT_EQ(music->log.back(), "music stopped");
  // The set empties after death has already ended the PvP music, so no restore may be scheduled.
  a.actions->Target.Reset();
  e.RunFrames(1);
  EXPECT_FALSE(overlay->RestorePending());  // no longer playing PvP music

  // Writing the field directly sets the starting music without a log entry or a playlist event.
  music->playing = "World";
  Attacker& b = Attack();
  music->ChangeMusicPlaylist("Town");  // from outside
  EXPECT_FALSE(overlay->PlayingPvpMusic());
  b.actions->Target.Reset();
  // Sixteen seconds outlast the 15 s wait, so a restore left pending would have replaced Town by
  // now.
  Seconds(16);
  EXPECT_EQ(music->playing, "Town");
}

TEST_F(OverlaysTest, FlashesOnlyOverAnOpenScreenAndFadesOutAfterIt) {
  Attack();
  Seconds(1);
  EXPECT_FALSE(overlay->Flashing());
  EXPECT_EQ(overlay->CanvasGroup->alpha, 0);

  ASSERT_NE(Open(ScreenKeys::All().front()), nullptr);
  Seconds(0.5f);
  EXPECT_TRUE(overlay->Flashing());
  EXPECT_GT(overlay->CanvasGroup->alpha, 0.5f);
  Seconds(1.5f);  // it keeps cycling
  EXPECT_TRUE(overlay->Flashing());

  menu->CloseScreens();
  e.RunFrames(1);
  EXPECT_FALSE(overlay->Flashing());
  // Flashing ends at once but the alpha still has to fade, so the test gives it time. With no
  // active tween left, nothing keeps cycling the alpha.
  Seconds(2);
  EXPECT_NEAR(overlay->CanvasGroup->alpha, 0, 1e-4f);
  EXPECT_EQ(e.tweens().ActiveCount(), 0);
}

TEST_F(OverlaysTest, DeathClosesScreensAndPopupsAndLocksInputUntilTheRespawn) {
  input->EnableInput(true);
  // Idle while the overlay is hidden leaves input alone.
  input->EnableInput(false);
  LocalState(CharacterState::Idle, CharacterState::Walk);
  EXPECT_FALSE(input->InputEnabled());
  // Input is switched on again so that the lock checked after the death can be put down to the
  // death overlay.
  input->EnableInput(true);

  ASSERT_NE(Open(ScreenKeys::All().front()), nullptr);
  PopupDialogView& dialog = CommonPopupBuilders::BuildPopupDialogView(PopupParent());
  auto data = std::make_shared<PopupDialogViewPopupData>();
  data->Title = "Title";
  dialog.Initialize(data);
  dialog.Show();
  // Without a popup showing at this point, the later check that death closed it would prove
  // nothing.
  ASSERT_TRUE(manager->IsShowingPopup());
  LocalState(CharacterState::Dead, CharacterState::Combat);
  EXPECT_TRUE(death->Shown());
  EXPECT_FALSE(menu->IsScreenOpen());
  EXPECT_FALSE(manager->IsShowingPopup());
  EXPECT_FALSE(input->InputEnabled());

  // Leaving the dead state for Walk does not count as the respawn. Input stays locked until Idle
  // arrives, which also hides the overlay.
  LocalState(CharacterState::Walk, CharacterState::Dead);
  EXPECT_FALSE(input->InputEnabled());
  LocalState(CharacterState::Idle, CharacterState::Dead);
  EXPECT_FALSE(death->Shown());
  EXPECT_TRUE(input->InputEnabled());
}

}  // namespace
}  // namespace varnhold
