// The fight's part of the HUD in the running client against the sandbox servers on loopback: a buff that
// the server gives shows in the HUD's row and in the status-effects popup and leaves when its time is up,
// the quick-target button puts the nearest enemy into the target frame, and another player's attack sounds
// the alarm and switches to the fight music.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "client/console_view.h"
#include "client/fight_player.h"
#include "client/hud_scene.h"
#include "client/loading_game.h"
#include "client/sample_pack_client.h"
#include "entities/characters/npc_entity.h"
#include "entities/characters/player_entity.h"
#include "entities/input/follow_target.h"
#include "entities/input/input_manager.h"
#include "entities/players/player_buff_controller.h"
#include "entities/npcs/npc_manager.h"
#include "entities/players/player_manager.h"
#include "shared/packets/server/character_packets.h"
#include "shared/packets/server/entity_packets.h"
#include "hud/actions/popup_actions.h"
#include "hud/combat/combat_overlays.h"
#include "hud/combat/local_target_view.h"
#include "hud/combat/quick_target_hud_view.h"
#include "hud/combat/status_effect_views.h"
#include "ui/framework/countdown_timer_view.h"
#include "ui/framework/image_text_item_view.h"
#include "ui/framework/name_value_item_view.h"
#include "ui/framework/popup_manager.h"
#include "support/scene_lookup.h"
#include "client/sample_pack_world.h"

namespace varnhold {
namespace {

constexpr const char* kFightHudDevice = "device-fight-hud";

using testing::InScene;

class FightHudEndToEnd : public SamplePackWorldTest {
 protected:
  FightHudEndToEnd() : SamplePackWorldTest(kFightHudDevice, "Teal") {}

  void EnterWorld() {
    SamplePackWorldTest::EnterWorld(nullptr, [] { return FightPlayer::NearestEnemy() != nullptr; });
  }
};

TEST_F(FightHudEndToEnd, AServersBuffShowsOnTheHudAndInThePopupUntilItEnds) {
  EnterWorld();
  PlayerEntity* local = Local();
  ASSERT_NE(local, nullptr);
  auto* row = InScene<StatusEffectHudView>(e, "HUD");
  ASSERT_NE(row, nullptr);
  ASSERT_FALSE(row->Slots().empty());
  auto shownSlots = [row] {
    int n = 0;
    for (auto* slot : row->Slots()) n += slot->object().activeSelf() ? 1 : 0;
    return n;
  };
  EXPECT_EQ(shownSlots(), 0);

  PlayerBuffData buff;
  buff.BuffType = BuffType::BoostCombatXp;
  buff.BuffPercent = 10;
  buff.BuffUntilDate = DateTime::UtcNow() + TimeSpan::FromSeconds(4);
  servers.Game(0).GivePlayerBuff(local->ServerGuid(), buff);
  ASSERT_TRUE(Run([&] { return shownSlots() == 1; }, 20)) << Seen();
  EXPECT_TRUE(local->GetController<PlayerBuffController>()->IsBuffActive(BuffType::BoostCombatXp));

  // The row's button opens the popup with the buff's row, its countdown and its amount.
  auto* open = row->object().GetComponentInChildren<OpenStatusEffectsView>(true);
  ASSERT_NE(open, nullptr);
  open->Run();
  StatusEffectInfoView* popup = nullptr;
  ASSERT_TRUE(Run([&] {
    popup = PopupManager::Instance()->GetPopup<StatusEffectInfoView>();
    return popup && popup->object().activeInHierarchy();
  }, 10)) << Seen();
  StatusEffectInfoItemView* shown = nullptr;
  for (auto* r : popup->Rows())
    if (r->object().activeSelf()) shown = r;
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->_title->text, "Heron's Focus");
  EXPECT_TRUE(shown->_countdownTimerView->object().activeSelf());
  ASSERT_EQ(shown->EffectLines().size(), 1u);
  EXPECT_EQ(shown->EffectLines()[0]->Name->text, "Amount");
  EXPECT_EQ(shown->EffectLines()[0]->Value->text, "10%");

  // The server ends it when its time is up: the slot goes and the popup, now empty, closes.
  ASSERT_TRUE(Run([&] { return shownSlots() == 0; }, 20)) << Seen();
  EXPECT_FALSE(popup->object().activeInHierarchy());
}

TEST_F(FightHudEndToEnd, TheQuickTargetButtonShowsTheNearestEnemyInTheTargetFrame) {
  EnterWorld();
  auto* quick = InScene<QuickTargetHudView>(e, "HUD");
  auto* frame = InScene<LocalTargetView>(e, "HUD");
  ASSERT_NE(quick, nullptr);
  ASSERT_NE(frame, nullptr);
  EXPECT_FALSE(frame->Shown());
  quick->QuickTarget();
  ASSERT_FALSE(quick->NearbyEntities().empty());
  auto* nearest = dynamic_cast<NpcEntity*>(quick->NearbyEntities().front().Get());
  ASSERT_NE(nearest, nullptr);
  EXPECT_EQ(frame->Target(), nearest);
  EXPECT_TRUE(frame->Shown());
  EXPECT_GT(frame->MaxHealth(), 0);
  EXPECT_EQ(InputManager::Instance()->Target->Target(), nearest->Body());

  // The next press takes the next of the list, when there is one.
  if (quick->NearbyEntities().size() > 1) {
    INetworkEntity* second = quick->NearbyEntities()[1].Get();
    quick->QuickTarget();
    EXPECT_EQ(frame->Target(), second);
  }

  // The enemy shown despawns: it leaves the frame, and the next press rebuilds the list without it.
  INetworkEntity* shownNow = frame->Target();
  ASSERT_NE(shownNow, nullptr);
  const Guid gone = shownNow->ServerGuid();
  servers.Game(0).Despawn(gone);
  ASSERT_TRUE(Run([&] { return NpcManager::Instance()->GetNpc(gone) == nullptr; }, 20)) << Seen();
  e.RunFrames(1);
  EXPECT_EQ(frame->Target(), nullptr);
  EXPECT_FALSE(frame->Shown());
  quick->QuickTarget();
  for (const auto& handle : quick->NearbyEntities()) EXPECT_NE(handle.Get() ? handle.Get()->ServerGuid() : Guid(), gone);
  if (!quick->NearbyEntities().empty()) {
    EXPECT_EQ(frame->Target(), quick->NearbyEntities().front().Get());
  }
}

TEST_F(FightHudEndToEnd, AnotherPlayersAttackSoundsTheAlarmAndSwitchesToTheFightMusic) {
  EnterWorld();
  PlayerEntity* local = Local();
  ASSERT_NE(local, nullptr);
  auto* overlay = InScene<UnderAttackOverlay>(e, "HUD");
  ASSERT_NE(overlay, nullptr);
  const std::string before = e.audio().CurrentPlaylistName();
  ASSERT_NE(before, UnderAttackOverlay::PvpPlaylist);

  // Another player comes into view beside the local one and the server reports it attacking.
  auto raider = std::make_shared<ServerSpawnPlayerPacket>(*local->SpawnPlayerData);
  raider->ServerInstanceId = Guid::NewGuid();
  raider->PlayerGuid = Guid::NewGuid();
  raider->CharacterData = std::make_shared<CharacterData>(*local->SpawnPlayerData->CharacterData);
  raider->CharacterData->Name = "Raider";
  raider->Position = local->Position() + TilePosition{1, 0};
  servers.Game(0).SendWorldMessage(raider);
  ASSERT_TRUE(Run([&] {
    INetworkEntity* seen = PlayerManager::Instance()->GetPlayerData(raider->ServerInstanceId);
    return seen && seen->Body() && seen->Initialized();
  }, 20)) << Seen();
  auto attack = std::make_shared<ServerStartAttackEntityPacket>();
  attack->ServerInstanceId = raider->ServerInstanceId;
  attack->TargetGuid = local->ServerGuid();
  attack->AttackPosition = raider->Position;
  servers.Game(0).SendWorldMessage(attack);

  ASSERT_TRUE(Run([&] { return overlay->PlayingPvpMusic(); }, 20)) << Seen();
  EXPECT_EQ(overlay->PreviousMusicPlaylist(), before);
  EXPECT_EQ(e.audio().CurrentPlaylistName(), UnderAttackOverlay::PvpPlaylist);
  EXPECT_FALSE(e.audio().PlaysOf(UnderAttackOverlay::AlarmSound).empty());
}

}  // namespace
}  // namespace varnhold
