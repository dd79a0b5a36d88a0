// The recovery-key sign-in end to end: a key the sandbox issued for an account, typed into the account
// window of a fresh install, signs that install into the account's character over the real sign-in and
// session, and the account stays with the new device.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "core/threading/main_thread_dispatcher.h"
#include "hud/actions/account_recovery_input.h"
#include "hud/actions/request_actions.h"
#include "sandbox/game_server.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/server/character_packets.h"
#include "support/game_harness.h"
#include "ui/dialogs/common_popup_builders.h"

namespace varnhold {
namespace {

using vhtest::GameClient;
using vhtest::SandboxServers;

// The first test creates its account under the old id and runs both of its clients under the new
// one, so the old id never signs in there. The second test uses the old id alone.
constexpr const char* kOldPhone = "old-phone-recovery";
constexpr const char* kNewPhone = "new-phone-recovery";

GameClient::Options NewPhone() {
  GameClient::Options options;
  options.DeviceId = kNewPhone;
  return options;
}

// The player whose character the session spawns.
std::shared_ptr<ServerSpawnPlayerPacket> PlayerOf(GameClient& client) {
  // The collector is set up before Connect so that a spawn arriving while the session is being
  // established is still caught. A failed connect or a spawn that never comes gives null, because
  // gtest's ASSERT macros cannot be used in a function that returns a value; callers assert on the
  // result instead.
  auto spawns = client.Collect<ServerSpawnPlayerPacket>();
  if (!client.Connect()) return nullptr;
  PacketObserver::Instance().HandlePacketQueue();
  client.Manager().SetInitialLoadComplete();
  if (!client.RunUntil([&] { return !spawns->empty(); })) return nullptr;
  return spawns->front();
}

TEST(RecoveryEndToEnd, AnIssuedKeySignsAFreshInstallIntoThatAccountsCharacter) {
  SandboxServers servers;
  // Kept from before the recovery, so its PlayerGuid is the reference that both later spawns are
  // compared with.
  const SandboxAccount old =
      servers.Accounts().AddAccountWithCharacter(AuthType::Device, kOldPhone, "Aldric");
  const auto key = servers.Accounts()->IssueRecoveryKey(old.AccountId);
  ASSERT_TRUE(key);
  {
    // The inner scope destroys this client before the next one is built, so the second sign-in
    // cannot lean on anything this object held.
    GameClient client(servers, NewPhone());
    engine::Engine& e = client.Engine();
    e.CreateObject("core").AddComponent<MainThreadDispatcher>();
    PopupManagerScene popups = CommonPopupBuilders::BuildPopupManagerScene(e.activeScene());
    // The fresh install has signed in on its own device first.
    ASSERT_TRUE(client.SignIn());

    auto& window = e.CreateObject("AccountWindow");
    auto& context = window.AddComponent<ContextWindow>();
    auto& panel = e.CreateObject("Recovery", &window);
    auto& field = e.CreateObject("Key", &panel).AddComponent<engine::InputField>();
    auto& failed = e.CreateObject("Failed", &panel);
    auto& recovery = panel.AddComponent<OpenAccountRecoveryInput>();
    recovery.ContextWindow = &context;
    recovery.RecoveryKeyTextBox = &field;
    recovery.InputFailed = &failed;
    recovery.Run();
    field.Type(*key);
    // The install has already signed in once, so the wait below looks for a count above this
    // snapshot, not merely for a completion.
    const int before = client.Completions;
    recovery.LoginWithRecovery();
    // Checked before any further frames are run: the call itself must empty the field and raise
    // the loading screen, without waiting for the server's answer.
    EXPECT_EQ(field.text(), "");
    EXPECT_TRUE(popups.loadingScreen->activeSelf());
    ASSERT_TRUE(client.RunUntil([&] { return client.Completions > before; }));
    EXPECT_TRUE(client.CompletedWithPlayer);
    EXPECT_EQ(client.Manager().GetAuthType(), AuthType::Device);
    auto spawn = PlayerOf(client);
    ASSERT_TRUE(spawn);
    EXPECT_EQ(spawn->PlayerGuid, old.PlayerGuid);
    EXPECT_EQ(spawn->CharacterData->Name.value_or(""), "Aldric");
    // The key must not leak into the client's log, and the loop below holds the server's log to
    // the same rule.
    EXPECT_FALSE(e.log().Contains(*key));
  }
  for (const auto& line : servers.Accounts().LogLines())
    EXPECT_EQ(line.find(*key), std::string::npos) << line;
  // The account now belongs to the new phone.
  GameClient next(servers, NewPhone());
  // No key is typed this time. The device id alone has to lead to the same PlayerGuid.
  ASSERT_TRUE(next.SignIn());
  auto spawn = PlayerOf(next);
  ASSERT_TRUE(spawn);
  EXPECT_EQ(spawn->PlayerGuid, old.PlayerGuid);
}

TEST(RequestButtonsEndToEnd, TheGameServerRecordsHelpReturnHomeAndTeleportRequests) {
  SandboxServers servers;
  servers.Accounts().AddAccountWithCharacter(AuthType::Device, kOldPhone, "Aldric");
  GameClient::Options options;
  options.DeviceId = kOldPhone;
  GameClient client(servers, options);
  client.Engine().CreateObject("core").AddComponent<MainThreadDispatcher>();
  ASSERT_TRUE(client.SignIn());
  ASSERT_TRUE(PlayerOf(client));
  auto& buttons = client.Engine().CreateObject("Buttons");
  buttons.AddComponent<HelpStuckPlayer>().Run();
  buttons.AddComponent<ReturnHomeAction>().Run();
  auto teleport = std::make_shared<ClientTeleportPlayerPacket>();
  teleport->EntityInstanceGuid = Guid::Parse("33333333-0000-4000-8000-000000000007");
  client.Send(teleport);
  // Gives a copy of the first record of the type, or nullopt while none has arrived, so it can be
  // polled.
  auto received = [&](ClientPacketType type) -> std::optional<GameServerRecord> {
    for (const auto& r : servers.Game(0).Received()) {
      if (r.Type == type) return r;
    }
    return std::nullopt;
  };
  // The teleport is sent last, so its record is the one waited for; the two button requests are
  // then expected without waits of their own. This assertion also makes the dereference at the end
  // valid.
  ASSERT_TRUE(
      client.RunUntil([&] { return received(ClientPacketType::ClientTeleportPlayerPacket).has_value(); }));
  EXPECT_TRUE(received(ClientPacketType::ClientHelpStuckPlayerPacket));
  EXPECT_TRUE(received(ClientPacketType::ClientReturnHomePacket));
  EXPECT_EQ(received(ClientPacketType::ClientTeleportPlayerPacket)->TeleportTarget,
            teleport->EntityInstanceGuid);
}

}  // namespace
}  // namespace varnhold
