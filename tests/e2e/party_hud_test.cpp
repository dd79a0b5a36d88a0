// The party HUD as the running client composes it, against the sandbox's social hub over loopback: a
// scripted player's invitation brings up the toast with the inviter's name, its Accept joins the party,
// the toast slides away and the column shows the partner.
#include <gtest/gtest.h>

#include <string>

#include "client/sample_pack_world.h"
#include "entities/characters/player_entity.h"
#include "social/party/party_hud_views.h"
#include "social/party/player_party_controller.h"
#include "support/scene_lookup.h"
#include "support/scripted_player.h"

namespace varnhold {
namespace {

constexpr const char* kPartyHudDevice = "device-party-hud";

class PartyHudEndToEnd : public SamplePackWorldTest {
 protected:
  PartyHudEndToEnd() : SamplePackWorldTest(kPartyHudDevice, "Wren") {}
};

TEST_F(PartyHudEndToEnd, AnInvitationAcceptedFromTheToastShowsThePartner) {
  EnterWorld();
  vhtest::ScriptedPlayer mira(servers.Social(), "Mira", Local()->CharacterData()->FactionId);
  auto* invite = testing::InScene<PartyHudInviteView>(e, "HUD");
  auto* column = testing::InScene<PartyMembersHudView>(e, "HUD");
  ASSERT_NE(invite, nullptr);
  ASSERT_NE(column, nullptr);
  EXPECT_FALSE(invite->IsShowing());

  ASSERT_EQ(mira.Invite(Local()->PlayerGuid), std::nullopt);
  ASSERT_TRUE(Run([&] { return invite->IsShowing(); }));
  EXPECT_EQ(invite->_inviteText->text, "Mira");
  EXPECT_TRUE(column->ActiveFrames().empty());

  engine::Button* accept = nullptr;
  for (engine::Button* button : invite->object().GetComponentsInChildren<engine::Button>(true))
    if (button->object().name == "AcceptButton") accept = button;
  ASSERT_NE(accept, nullptr);
  accept->onClick.Invoke();
  auto* party = Local()->GetController<PlayerPartyController>();
  ASSERT_TRUE(Run([&] { return party->IsLocalPartyMember(); }));
  ASSERT_TRUE(Run([&] { return !invite->IsShowing() && column->ActiveFrames().size() == 1; }));
  EXPECT_EQ(column->ActiveFrames()[0]->_name->text, "Mira");
  EXPECT_EQ(column->ActiveFrames()[0]->PartyMember()->PlayerGuid, mira.PlayerGuid());
}

}  // namespace
}  // namespace varnhold
