// The party HUD as the running client composes it, against the sandbox's social hub over loopback: a
// scripted player's invitation brings up the toast with the inviter's name, its Accept joins the party,
// the toast slides away and the column shows the partner; a partner standing on the client's map (a second,
// bare connection) shows its health in the column.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "client/sample_pack_world.h"
#include "entities/characters/health_controller.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "shared/packets/client/party_packets.h"
#include "social/party/party_hud_views.h"
#include "social/party/player_party_controller.h"
#include "support/finger_tap.h"
#include "support/map_player.h"
#include "support/scene_lookup.h"
#include "support/scripted_player.h"
#include "ui/framework/progress_bar.h"

namespace varnhold {
namespace {

constexpr const char* kPartyHudDevice = "device-party-hud";
constexpr const char* kPartyHudNeighbour = "device-party-hud-neighbour";

class PartyHudEndToEnd : public SamplePackWorldTest {
 protected:
  PartyHudEndToEnd() : SamplePackWorldTest(kPartyHudDevice, "Wren") {}
};

TEST_F(PartyHudEndToEnd, AnInvitationAcceptedFromTheToastShowsThePartner) {
  EnterWorld();
  // Built after EnterWorld because she takes the local player's FactionId. She acts straight on
  // the social hub and has no game connection here.
  vhtest::ScriptedPlayer mira(servers.Social(), "Mira", Local()->CharacterData()->FactionId);
  auto* invite = testing::InScene<PartyHudInviteView>(e, "HUD");
  auto* column = testing::InScene<PartyMembersHudView>(e, "HUD");
  ASSERT_NE(invite, nullptr);
  ASSERT_NE(column, nullptr);
  EXPECT_FALSE(invite->IsShowing());

  // An empty optional means the hub accepted the invitation; a value would be the reason it was
  // refused.
  ASSERT_EQ(mira.Invite(Local()->PlayerGuid), std::nullopt);
  ASSERT_TRUE(Run([&] { return invite->IsShowing(); }));
  EXPECT_EQ(invite->_inviteText->text, "Mira");
  // An invitation alone adds no frame; the column fills only once the party is joined.
  EXPECT_TRUE(column->ActiveFrames().empty());

  engine::Button* accept = nullptr;
  for (engine::Button* button : invite->object().GetComponentsInChildren<engine::Button>(true))
    if (button->object().name == "AcceptButton") accept = button;
  ASSERT_NE(accept, nullptr);
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *accept));
  auto* party = Local()->GetController<PlayerPartyController>();
  ASSERT_TRUE(Run([&] { return party->IsLocalPartyMember(); }));
  // Both conditions sit in one wait because the toast's closing and the frame's arrival need not
  // fall on the same frame. The size check also makes index 0 valid below.
  ASSERT_TRUE(Run([&] { return !invite->IsShowing() && column->ActiveFrames().size() == 1; }));
  EXPECT_EQ(column->ActiveFrames()[0]->_name->text, "Mira");
  EXPECT_EQ(column->ActiveFrames()[0]->PartyMember()->PlayerGuid, mira.PlayerGuid());
}

// Returns the first button under the toast with that object name, or null when none matches.
engine::Button* PartyHudButton(PartyHudInviteView& invite, const std::string& name) {
  for (engine::Button* button : invite.object().GetComponentsInChildren<engine::Button>(true))
    if (button->object().name == name) return button;
  return nullptr;
}

TEST_F(PartyHudEndToEnd, APartnerOnTheClientsMapShowsItsHealth) {
  // The account has to exist before Enter signs in with the same device name.
  SamplePackClient::AddNamedPlayer(servers, AuthType::Device, kPartyHudNeighbour, "Mira");
  EnterWorld();
  // Mira's connection gets the fixture's Run as its pump, so waiting through her also advances the
  // client under test.
  vhtest::MapPlayer mira(servers.Game(0).Port(), [&](const std::function<bool()>& pred) { return Run(pred); });
  ASSERT_TRUE(mira.Enter(kPartyHudNeighbour));
  const Guid miraGuid = mira.Self().PlayerGuid;
  // Later waits go through this instead of plain Run, which keeps Mira's connection serviced while
  // the client's frames pass.
  const auto pumped = [&](const std::function<bool()>& pred) { return mira.Until(pred); };
  PlayerEntity* inView = nullptr;
  ASSERT_TRUE(pumped([&] {
    // Matched by PlayerGuid and accepted only with a body, so the entity is really standing in the
    // client's scene. The raw pointer relies on the player manager keeping her spawned until the
    // test ends.
    for (const auto& [id, p] : PlayerManager::Instance()->RemotePlayers())
      if (p && p->PlayerGuid == miraGuid && p->Body()) inView = p.get();
    return inView != nullptr;
  })) << Seen();

  auto* invite = testing::InScene<PartyHudInviteView>(e, "HUD");
  auto* column = testing::InScene<PartyMembersHudView>(e, "HUD");
  ASSERT_NE(invite, nullptr);
  ASSERT_NE(column, nullptr);
  // Here the invitation travels as a packet over Mira's game connection, unlike the first test,
  // which calls the hub directly.
  ClientPartyInvitePacket ask;
  ask.ClientPacketType = ClientPacketType::ClientPartyInvitePacket;
  ask.PlayerToInviteGuid = Local()->PlayerGuid;
  mira.Client().Send(ask);
  ASSERT_TRUE(pumped([&] { return invite->IsShowing(); }));
  EXPECT_EQ(invite->_inviteText->text, "Mira");
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *PartyHudButton(*invite, "AcceptButton")));
  ASSERT_TRUE(pumped([&] { return !invite->IsShowing() && column->ActiveFrames().size() == 1; }));
  // Taken only after the wait has seen exactly one frame, so the reference has an element to bind
  // to.
  PartyMemberHudView& frame = *column->ActiveFrames()[0];
  EXPECT_EQ(frame._name->text, "Mira");
  const auto* health = inView->GetController<HealthController>();
  ASSERT_NE(health, nullptr);
  // Bar and entity are compared within the same poll, so a health change during the wait cannot
  // leave a stale expected value. Health must also be above zero: a bar at 0 beside an entity at 0
  // would be equal without showing anything.
  EXPECT_TRUE(pumped([&] {
    return frame.PlayerSpawned() && frame._healthBar->CurrentTargetValue == health->Health &&
           health->Health > 0;
  }));
}

}  // namespace
}  // namespace varnhold
