// PvP over the real client and the sandbox servers on loopback: a player of another realm (the sandbox
// tests' bare client) attacks the client's player in the sample map's black wilderness and wears its
// skull and the attacker icon over its head; an invader sees the way home, presses it and lands on its
// realm's channel.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/console_view.h"
#include "client/loading_game.h"
#include "client/pvp_hud.h"
#include "client/sample_pack_client.h"
#include "client/sample_pack_world.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "entities/players/player_pvp_controller.h"
#include "hud/actions/screen_actions.h"
#include "hud/pvp/pvp_ground_views.h"
#include "hud/pvp/pvp_info_view.h"
#include "hud/pvp/pvp_skull_views.h"
#include "net/network_manager.h"
#include "sandbox/bare_game_client.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/client/entity_packets.h"
#include "shared/packets/server/character_packets.h"
#include "support/finger_tap.h"
#include "support/scene_lookup.h"
#include "ui/framework/image_title_text_item_view.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

constexpr const char* kPvpDevice = "device-pvp";
constexpr const char* kRaider = "device-raider";
constexpr std::int32_t kOtherRealm = 3;
// In the sample map's black wilderness.
const TilePosition kWilderness{17, 9};

using testing::InScene;

class PvpEndToEnd : public SamplePackWorldTest {
 protected:
  PvpEndToEnd() : SamplePackWorldTest(kPvpDevice, "Wren") {}

  void SetUp() override {
    SamplePackWorldTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    servers.Game(0).PlaceNextSpawn({0, 0, kWilderness});
  }

  // The account's character of that realm.
  void SetRealm(const char* device, std::int32_t realm) {
    SandboxAccount account = *servers.Accounts()->Accounts().FindByLogin(AuthType::Device, device);
    account.FactionId = realm;
    CharacterData character;
    character.PlayerGuid = account.PlayerGuid;
    character.Name = account.CharacterName;
    character.FactionId = realm;
    account.CharacterBody = SandboxCrypto::Base64Encode(GeneralSerializer().Serialize(character));
    servers.Accounts()->Accounts().Update(account);
  }
};

TEST_F(PvpEndToEnd, AnAttackerOfAnotherRealmWearsItsSkullAndTheAttackerIconOverItsHead) {
  SamplePackClient::AddNamedPlayer(servers, AuthType::Device, kRaider, "Raider");
  SetRealm(kRaider, kOtherRealm);
  EnterWorld();
  PlayerEntity* local = Local();
  // The client stands on PvP ground: the ground icon says which.
  auto* ground = InScene<PvpIconView>(e, "HUD");
  ASSERT_NE(ground, nullptr);
  ASSERT_TRUE(Run([&] { return ground->CurrentIcon() == ground->BlackPvp; }, 10)) << Seen();

  BareClient raider(servers.Game(0).Port());
  ASSERT_TRUE(Run([&] {
    raider.Poll();
    return raider.Connected;
  }));
  raider.Login(kRaider);
  ASSERT_TRUE(Run([&] {
    raider.Poll();
    return !raider.Of<ServerSpawnPlayerPacket>().empty();
  }));
  const auto self = raider.Of<ServerSpawnPlayerPacket>()[0];
  ASSERT_TRUE(self->PlayerPvpData);
  EXPECT_EQ(self->PlayerPvpData->Threat, PvpSettings().InvaderThreat);
  ClientLoadingCompletePacket loaded;
  loaded.ClientPacketType = ClientPacketType::ClientLoadingCompletePacket;
  raider.Send(loaded);

  // The client sees the raider, an invader, with its skull and no relation yet.
  PlayerEntity* other = nullptr;
  ASSERT_TRUE(Run([&] {
    raider.Poll();
    if (auto* players = PlayerManager::Instance()) {
      for (const auto& [id, p] : players->RemotePlayers())
        if (p && p->PlayerGuid == self->PlayerGuid && p->Body()) other = p.get();
    }
    return other != nullptr;
  })) << Seen();
  auto* skull = other->Body()->GetComponentInChildren<CharacterPvpSkullUiView>(true);
  ASSERT_NE(skull, nullptr);
  ASSERT_TRUE(Run(
      [&] {
        raider.Poll();
        return skull->_skull->object().activeSelf();
      },
      10))
      << Seen();
  EXPECT_TRUE(other->GetController<PlayerPvpController>()->IsInvader());
  EXPECT_FALSE(skull->_attackerIcon->activeSelf());
  EXPECT_FALSE(skull->_friendlyIcon->activeSelf());

  // The raider's attack on the client's player gives the client revenge on it.
  // The raider's own view of the client's player may still be on its way.
  Guid target;
  ASSERT_TRUE(Run([&] {
    raider.Poll();
    for (const auto& spawn : raider.Of<ServerSpawnPlayerPacket>())
      if (spawn->PlayerGuid == local->PlayerGuid) target = spawn->ServerInstanceId;
    return target != Guid();
  }, 20)) << "the raider never saw the client's player";
  ClientAttackEntityPacket attack;
  attack.ClientPacketType = ClientPacketType::ClientAttackEntityPacket;
  attack.TargetGuid = target;
  raider.Send(attack);
  ASSERT_TRUE(Run(
      [&] {
        raider.Poll();
        return skull->_attackerIcon->activeSelf();
      },
      20))
      << Seen();
  EXPECT_TRUE(local->GetController<PlayerPvpController>()->HasRevengeTarget(other));
  EXPECT_FALSE(skull->_retaliationIcon->activeSelf());
  EXPECT_TRUE(skull->_skull->object().activeSelf());
}

TEST_F(PvpEndToEnd, AnInvaderSeesTheWayHomePressesItAndLandsOnItsHomeChannel) {
  GameServer& home = servers.AddChannel(kOtherRealm, 1);
  // Signed in as a player of the channel's realm, it comes to play as one of another realm.
  EnterWorld([&] { SetRealm(kPvpDevice, kOtherRealm); });
  ASSERT_TRUE(Run([&] { return Local()->GetController<PlayerPvpController>()->IsInvader(); }, 10)) << Seen();
  auto* returnHome = InScene<ReturnHomeButtonUi>(e, "HUD");
  ASSERT_NE(returnHome, nullptr);
  ASSERT_EQ(returnHome->object().childCount(), 1);
  engine::SceneObject* buttonObject = returnHome->object().GetChild(0);
  ASSERT_TRUE(Run([&] { return buttonObject->activeSelf(); }, 5));
  auto* button = buttonObject->GetComponent<engine::Button>();
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *button));

  // Sent home as a channel switch sends it: the client reconnects to its realm's channel and spawns there.
  ASSERT_TRUE(Run(
      [&] {
        auto* network = NetworkManager::Instance();
        return network && network->ChannelInstance && network->ChannelInstance->FactionId == kOtherRealm &&
               home.Channel().OnlineCount == 1 && Local() && Local()->Initialized();
      },
      60))
      << Seen();
  EXPECT_EQ(NetworkManager::Instance()->ChannelInstance->UdpPort, home.Channel().UdpPort);
  ASSERT_TRUE(Run(
      [&] {
        auto* back = InScene<ReturnHomeButtonUi>(e, "HUD");
        return back && back->object().childCount() == 1 && !back->object().GetChild(0)->activeSelf() &&
               !Local()->GetController<PlayerPvpController>()->IsInvader();
      },
      30))
      << Seen();
}

TEST_F(PvpEndToEnd, TheHudSkullOpensTheLevelsAndTheGuideButtonTheGuide) {
  EnterWorld();
  auto* skull = InScene<LocalPvpSkullView>(e, "HUD");
  ASSERT_NE(skull, nullptr);
  ASSERT_TRUE(Run([&] { return skull->_pvpSkullObject->activeSelf(); }, 10)) << Seen();
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *skull->_pvpSkullObject));
  auto* popups = PopupManager::Instance();
  ASSERT_TRUE(Run([&] { return popups->IsShowingPopup<PvpInfoView>(); }, 5)) << Seen();
  auto* info = popups->GetPopup<PvpInfoView>();
  std::vector<std::string> levels;
  for (auto* row : info->_pvpSkullAndEffectInfoViews)
    if (row->object().activeSelf()) levels.push_back(row->_skullIconAndTitle->Title->text);
  EXPECT_EQ(levels, (std::vector<std::string>{"Peaceful", "Grey Mark", "Ember Mark", "Blood Mark"}));
  EXPECT_EQ(info->_invaderInfoView->_skullIconAndTitle->Title->text, "Invader");
  EXPECT_EQ(info->_threatLevel->text, "0/1000");
  EXPECT_EQ(info->_timeRemaining->text, "Infinite");
  EXPECT_EQ(info->_currentLevelText->text, "Currently: <color=#F3E4CF>Peaceful</color>");

  // A tap outside the popup, on its backdrop, closes it; the HUD's guide button then opens the guide
  // screen, which loads the guide.
  const engine::Vector2 outside{100, 100};
  ASSERT_TRUE(Run(
      [&] {
        const engine::Graphic* hit = e.ui().Raycast(outside);
        return hit && hit->object().name == "FillScreen";
      },
      5));
  e.input().InjectMouseDown(outside);
  ASSERT_TRUE(Run([&] { return !popups->IsShowingPopup<PvpInfoView>(); }, 5)) << Seen();
  auto* open = InScene<OpenPlayerGuide>(e, "HUD");
  ASSERT_NE(open, nullptr);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *open->GetComponent<engine::Button>()));
  PlayerGuideWindowView* guide = nullptr;
  ASSERT_TRUE(Run([&] {
    guide = InScene<PlayerGuideWindowView>(e, ScreenKeys::PlayerGuideWindow);
    return guide && guide->GuideObject() != nullptr;
  })) << Seen();
  EXPECT_FALSE(popups->IsShowingPopup<PvpInfoView>());
  EXPECT_EQ(guide->GuideObject()->parent(), guide->GuideParent);
  EXPECT_EQ(e.assets().LiveHandles(PvpHud::GuideTemplate), 1);
  MenuManager::Instance()->CloseScreens();
  ASSERT_TRUE(Run([&] { return e.assets().LiveHandles(PvpHud::GuideTemplate) == 0; }, 10)) << Seen();
}

}  // namespace
}  // namespace varnhold
