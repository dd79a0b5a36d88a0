// Guilds as the running client composes them, against the sandbox's social hub over loopback: a scripted
// player founds a guild and invites the client's player, who accepts through the confirm dialog, wears
// the guild's prefix on the name plate and leaves again.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/console_view.h"
#include "client/loading_game.h"
#include "client/sample_pack_client.h"
#include "entities/characters/player_entity.h"
#include "entities/network/send_to_server.h"
#include "entities/players/name_controller.h"
#include "entities/players/player_manager.h"
#include "shared/packets/client/guild_packets.h"
#include "shared/packets/server/guild_packets.h"
#include "social/guilds/player_guild_controller.h"
#include "support/finger_tap.h"
#include "support/scripted_player.h"
#include "ui/framework/popup_dialog_view.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

// A scripted player acts directly on the social hub while the client under test advances only as
// frames are run. SetUp registers the account and prepares the client, EnterWorld brings it into
// the map, and from then on Local() leads to the controllers the test reads. Effects that cross
// the network are awaited with Run; what must already hold by then is checked at once.
constexpr const char* kGuildDevice = "device-guild";

class GuildEndToEnd : public ::testing::Test {
 protected:
  GuildEndToEnd() : e(SamplePackClient::EngineOptions()) {}

  void SetUp() override {
    if (SamplePackClient::Pack().empty()) GTEST_SKIP() << "VH_SOURCE_DIR is not set";
    SamplePackClient::AddNamedPlayer(servers, AuthType::Device, kGuildDevice, "Wren");
    e.prefs().SetInt(LoadingGame::kGameLoadedBeforeKey, 1);
    ASSERT_TRUE(SamplePackClient::Prepare(e, servers, kGuildDevice, view));
  }
  // Runs even when SetUp skipped or failed, so it has to cope with a client that was never
  // prepared.
  void TearDown() override { SamplePackClient::TearDown(); }

  bool Run(const std::function<bool()>& pred, double seconds = 30) {
    return vhtest::RunFramesUntil(e, pred, seconds);
  }
  // Matches a fragment anywhere in the lines the view holds, so an earlier line still counts.
  bool Has(const std::string& fragment) const {
    for (const auto& line : view->Lines)
      if (line.find(fragment) != std::string::npos) return true;
    return false;
  }

  // The Play tap is tried again on each check until the world is entered. The log line alone is
  // not enough, because the test dereferences Local() straight afterwards.
  void EnterWorld() {
    ClientScenes::Start(e);
    ASSERT_TRUE(Run([&] {
      SamplePackClient::TapPlay(e, *view);
      return Has("map: entered") && Local() != nullptr && PlayerManager::Instance()->LocalPlayerIsReady();
    })) << SamplePackClient::Seen(e, *view);
  }

  PlayerEntity* Local() const {
    auto* players = PlayerManager::Instance();
    return players ? players->LocalPlayerEntity() : nullptr;
  }

  // Members are destroyed in reverse order, so the servers go before the engine. The view is a
  // plain pointer that Prepare fills in.
  engine::Engine e;
  vhtest::SandboxServers servers;
  ConsoleView* view = nullptr;
};

TEST_F(GuildEndToEnd, JoinedByInviteShownOnTheNamePlateAndLeft) {
  EnterWorld();
  auto* guilds = Local()->GetController<PlayerGuildController>();
  auto* names = Local()->GetController<NameController>();
  ASSERT_NE(guilds, nullptr);
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(guilds->Guild(), nullptr);

  vhtest::ScriptedPlayer mira(servers.Social(), "Mira", Local()->CharacterData()->FactionId);
  ASSERT_EQ(mira.FoundGuild("Wolves", "WLF"), std::nullopt);
  const auto founded = servers.Social().GuildOf(mira.PlayerGuid());
  ASSERT_NE(founded, nullptr);
  const Guid wolves = founded->GuildData->GuildGuid;
  ASSERT_EQ(mira.InviteToGuild(Local()->PlayerGuid), std::nullopt);
  // The hub has already accepted the invite, but the client learns of it only through its own
  // connection.
  ASSERT_TRUE(Run([&] { return guilds->HasInviteFrom(wolves); }));

  // This call only opens the confirm dialog, which must be up without another frame; joining waits
  // for the OK tap.
  PlayerGuildController::AcceptInvite(wolves, "Wolves");
  auto* dialog = PopupManager::Instance()->GetPopup<PopupDialogView>();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->object().activeSelf());
  EXPECT_EQ(dialog->_title->text, "Accept Invite");
  ASSERT_TRUE(vhtest::TapWhenReachable(e, *dialog->_okButton));
  // Once the guild is set, the cleared invites, member list, rank and name plate must already
  // agree with it, as no further frames run before those checks.
  ASSERT_TRUE(Run([&] { return guilds->Guild() != nullptr; }));
  EXPECT_FALSE(guilds->HasInvites());
  EXPECT_TRUE(guilds->IsGuildMember(mira.PlayerGuid()));
  EXPECT_EQ(guilds->GetLocalGuildMember()->Rank, GuildMemberRank::R1);
  EXPECT_NE(names->ViewName().find("WLF"), std::string::npos) << names->ViewName();
  ASSERT_TRUE(Run([&] {
    return mira.Received<ServerGuildMemberUpdatePacket>([&](const ServerGuildMemberUpdatePacket& m) {
      return m.GuildMember->PlayerGuid == Local()->PlayerGuid && m.GuildMember->Rank == GuildMemberRank::R1;
    });
  }));

  // Sent as a bare packet, so no dialog stands between the request and the hub.
  SendToServer(std::make_shared<ClientGuildMemberLeavePacket>());
  ASSERT_TRUE(Run([&] { return guilds->Guild() == nullptr; }));
  EXPECT_EQ(names->ViewName().find("WLF"), std::string::npos) << names->ViewName();
  EXPECT_TRUE(Run([&] {
    return mira.Received<ServerGuildLeavePacket>(
        [&](const ServerGuildLeavePacket& m) { return m.PlayerGuid == Local()->PlayerGuid; });
  }));
  // The hub must have dropped the membership too, not just the client's copy.
  EXPECT_FALSE(servers.Social().GuildOf(Local()->PlayerGuid));
}

}  // namespace
}  // namespace varnhold
