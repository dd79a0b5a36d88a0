// Account binding end to end: the real client (network manager, session client, sign-in providers over
// the scripted platforms, the account controller and the account panel) against the sandbox account
// service and game servers over loopback sockets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/definitions/character_data_manager.h"
#include "core/events/entity_event_system.h"
#include "core/services/network_entity_component.h"
#include "core/threading/main_thread_dispatcher.h"
#include "entities/account/player_auth_controller.h"
#include "entities/players/player_manager.h"
#include "entities/players/player_pool.h"
#include "hud/account/account_popup.h"
#include "net/auth/apple_auth_manager.h"
#include "net/auth/google_auth_manager.h"
#include "net/auth/scripted_sign_in.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/server/character_packets.h"
#include "support/finger_tap.h"
#include "support/game_harness.h"
#include "support/spawned_local_player.h"
#include "ui/dialogs/common_dialogs.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

using vhtest::GameClient;
using vhtest::SandboxServers;

// The fixture stores its account under this id and each AccountLaunch uses it as its device id, so
// two launches in one test are the same device to the server.
constexpr const char* kAccountDevice = "device-account-e2e";
constexpr const char* kIdentity = "google-hero";
constexpr const char* kEmail = "hero@example.com";

using vhtest::SpawnedLocalPlayer;

// One run of the app: the client in the world as a spawned local player, with the account panel.
class AccountLaunch {
 public:
  // The stored type stands for the login kept from an earlier run: Device for a guest, Google for
  // a player who has already bound the account.
  AccountLaunch(SandboxServers& servers, AuthType storedAuthType) : client(servers, Options()), local(client) {
    google = std::make_shared<ScriptedGoogleSignIn>();
    google->Account = ScriptedProviderAccount{kIdentity, kEmail, "Hero"};
    // The platform remembers a Google account that signed in on an earlier run.
    google->Remembered = storedAuthType == AuthType::Google;
    // The token is built from the account handed in, so a login bound with it can be found on the
    // server under kIdentity.
    google->IssueToken = [](const ScriptedProviderAccount& a) {
      return vhtest::IdentityToken(AuthType::Google, a.Identity, a.Email);
    };
    GoogleSignInPlatform::Install(google);
    AppleSignInPlatform::Install(std::make_shared<ScriptedAppleSignIn>());
    engine::Engine& e = client.Engine();
    auto& googleManager = client.Manager().object().AddComponent<GoogleAuthManager>();
    client.Manager().object().AddComponent<AppleAuthManager>();
    client.Manager().SetAuthManager(AuthType::Google, &googleManager);
    client.Manager().SetAuthType(storedAuthType);
    scene = CommonPopupBuilders::BuildPopupManagerScene(e.activeScene());
    dialog = &CommonPopupBuilders::BuildPopupDialogView(*scene.popupParent);
    input = &CommonPopupBuilders::BuildInputFieldPopupSmallView(*scene.popupParent);
    scene.manager->PopupWindows = {engine::Ref<PopupWindow>(dialog), engine::Ref<PopupWindow>(input)};
    engine::SceneObject& panel = e.CreateObject("AccountPopup");
    // The panel is switched off before AccountPopup is added, so the popup is not enabled while
    // its toggles and labels are still unset. PlayOn switches it on once the player exists.
    panel.SetActive(false);
    popup = &panel.AddComponent<AccountPopup>();
    auto toggle = [&](const char* name) {
      auto& view = e.CreateObject(name, &panel).AddComponent<ToggleView>();
      // The enabled side is the "Bind" object and the disabled side "Unbind", so IsEnabled() on a
      // toggle means that the login can still be bound.
      view._enabledObject = engine::Ref<engine::SceneObject>(&e.CreateObject("Bind", &view.object()));
      view._disabledObject = engine::Ref<engine::SceneObject>(&e.CreateObject("Unbind", &view.object()));
      return engine::Ref<ToggleView>(&view);
    };
    auto label = [&](const char* name) {
      return engine::Ref<engine::Label>(&e.CreateObject(name, &panel).AddComponent<engine::Label>());
    };
    popup->_googleBindToggle = toggle("Google");
    popup->_appleBindToggle = toggle("Apple");
    popup->_googleBindInfo = label("GoogleInfo");
    popup->_appleBindInfo = label("AppleInfo");
    popup->_currentLogin = label("Current");
  }
  // The platforms are installed through static calls and not on this client, so they would stay
  // behind for whatever runs next. The destructor body runs before the members are destroyed, so
  // the client still exists at this point.
  ~AccountLaunch() {
    GoogleSignInPlatform::Install(nullptr);
    AppleSignInPlatform::Install(nullptr);
  }

  static GameClient::Options Options() {
    GameClient::Options options;
    options.DeviceId = kAccountDevice;
    return options;
  }

  // Signed in, connected and spawned by the player manager, whose composition gives the local player its
  // account controller from the spawn.
  bool PlayOn() {
    // The order matters: the player entity and its account controller exist only after the spawn,
    // and the panel is switched on after that. One frame then runs before a test reads the labels.
    if (!local.PlayOn()) return false;
    spawn = local.spawn;
    auth = local.players->LocalPlayerEntity()->GetController<PlayerAuthController>();
    popup->object().SetActive(true);
    client.Engine().Frame();
    return true;
  }

  bool Loading() const { return scene.loadingScreen->activeSelf(); }
  // Asks the client's own controller and is false before PlayOn has set it. What the server holds
  // is checked separately through Account().
  bool Bound(AuthType type) const { return auth && auth->FirstOfType(type); }

  // The client has to stay declared before local, which is constructed from it; members are built
  // in declaration order whatever the initialiser list says.
  GameClient client;
  SpawnedLocalPlayer local;
  // This is the same object that was installed as the platform, so the tests can read the sign-in
  // requests made to it.
  std::shared_ptr<ScriptedGoogleSignIn> google;
  PopupManagerScene scene;
  PopupDialogView* dialog = nullptr;
  InputFieldPopupSmallView* input = nullptr;
  AccountPopup* popup = nullptr;
  // Null until PlayOn succeeds. It is a plain pointer to the local player's controller and does
  // not own it.
  PlayerAuthController* auth = nullptr;
  std::shared_ptr<ServerSpawnPlayerPacket> spawn;
};

class AccountEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override { servers.Accounts().AddAccountWithCharacter(AuthType::Device, kAccountDevice, "Aldric"); }

  // Binds the Google login from the panel and waits for the server's confirmation.
  static void BindGoogle(AccountLaunch& run) {
    run.popup->GoogleBind();
    // Waits for both the bound login and the end of the loading screen, as one alone does not show
    // that the exchange is over. An ASSERT in a helper leaves only the helper, so the calling test
    // goes on after a failure here.
    ASSERT_TRUE(run.client.RunUntil([&] { return run.Bound(AuthType::Google) && !run.Loading(); }));
  }

  // Finds the account by its Google login, so an empty result means that nobody holds this
  // identity, not that the player's account is gone.
  std::optional<SandboxAccount> Account() {
    return servers.Accounts()->Accounts().FindByLogin(AuthType::Google, kIdentity);
  }

  // Belongs to the fixture and not to a launch, so the accounts survive when one client is
  // destroyed and the next one starts.
  SandboxServers servers;
};

TEST_F(AccountEndToEndTest, ADeviceBindsGoogleInGameAndTheNextLaunchSignsInWithIt) {
  Guid playerGuid;
  {
    // The inner scope ends this launch before the next one is built. If both lived on, the first
    // destructor would remove the platforms that the second had installed.
    AccountLaunch first(servers, AuthType::Device);
    ASSERT_TRUE(first.PlayOn());
    playerGuid = first.spawn->PlayerGuid;
    ASSERT_EQ(first.spawn->ClientAuthData.size(), 1u);
    EXPECT_EQ(first.spawn->ClientAuthData[0]->AuthIdentifier->AuthType, AuthType::Device);
    EXPECT_EQ(first.popup->_currentLogin->text, "Guest");
    BindGoogle(first);
    EXPECT_EQ(first.popup->_currentLogin->text, kEmail);
    EXPECT_FALSE(first.popup->_googleBindToggle->IsEnabled());
    EXPECT_EQ(first.client.Manager().GetAuthType(), AuthType::Google);
    // Binding replaces the device login instead of adding a second one; the server's record is
    // checked for the same below.
    EXPECT_FALSE(first.Bound(AuthType::Device));
  }
  auto account = Account();
  ASSERT_TRUE(account);
  EXPECT_FALSE(account->HasDeviceLogin());

  AccountLaunch next(servers, AuthType::Google);
  ASSERT_TRUE(next.PlayOn());
  // The same player GUID under a different login type shows that the Google sign-in reached the
  // original account and did not create a new one.
  EXPECT_EQ(next.spawn->PlayerGuid, playerGuid);
  EXPECT_EQ(next.spawn->CharacterData->Name.value_or(""), "Aldric");
  ASSERT_TRUE(next.Bound(AuthType::Google));
  EXPECT_EQ(next.auth->FirstOfType(AuthType::Google)->Email.value_or(""), kEmail);
  EXPECT_EQ(next.popup->_currentLogin->text, kEmail);
  // The channel login used the access token of the sign-in, not the platform again.
  ASSERT_EQ(next.google->Requests.size(), 1u);
  EXPECT_TRUE(next.google->Requests[0].Silent);
}

TEST_F(AccountEndToEndTest, UnbindGivesTheAccountBackToTheDevice) {
  AccountLaunch run(servers, AuthType::Device);
  ASSERT_TRUE(run.PlayOn());
  BindGoogle(run);
  run.popup->GoogleUnbind();
  ASSERT_TRUE(run.dialog->object().activeSelf());
  ASSERT_TRUE(vhtest::TapWhenReachable(run.client.Engine(), *run.dialog->_okButton));
  // The tap only sends the request. The login disappears once the server has answered, so the
  // labels and the stored type are read after this wait.
  ASSERT_TRUE(run.client.RunUntil([&] { return !run.Bound(AuthType::Google) && !run.Loading(); }));
  EXPECT_EQ(run.popup->_currentLogin->text, "Guest");
  EXPECT_EQ(run.client.Manager().GetAuthType(), AuthType::Device);
  EXPECT_FALSE(Account());
  auto device = servers.Accounts()->Accounts().FindByLogin(AuthType::Device, kAccountDevice);
  ASSERT_TRUE(device);
  // The device login is back on the same player, not on a fresh account.
  EXPECT_EQ(device->PlayerGuid, run.spawn->PlayerGuid);
}

TEST_F(AccountEndToEndTest, SwitchAccountStartsTheDeviceOnANewAccount) {
  {
    AccountLaunch run(servers, AuthType::Device);
    ASSERT_TRUE(run.PlayOn());
    BindGoogle(run);
    run.popup->ShowSwitchAccount();
    ASSERT_EQ(run.dialog->_title->text, "Switch Account");
    ASSERT_TRUE(vhtest::TapWhenReachable(run.client.Engine(), *run.dialog->_okButton));
    // The reload is counted straight after the tap, with no wait for the server in between.
    EXPECT_EQ(run.client.Host().Reloads, 1);
    EXPECT_EQ(run.client.Manager().GetAuthType(), AuthType::Device);
  }
  // The reloaded start-up signs in with the device, which no longer reaches the bound account.
  AccountLaunch reloaded(servers, AuthType::Device);
  // Sign-in itself succeeds, but it completes without a player: binding took the device login off
  // the old account, which is still there under Google.
  ASSERT_TRUE(reloaded.client.SignIn());
  EXPECT_FALSE(reloaded.client.CompletedWithPlayer);
  EXPECT_TRUE(Account());
}

TEST_F(AccountEndToEndTest, DeleteWithTheTypedConfirmation) {
  AccountLaunch run(servers, AuthType::Device);
  ASSERT_TRUE(run.PlayOn());
  run.popup->DeleteAccount(true);
  ASSERT_TRUE(vhtest::TapWhenReachable(run.client.Engine(), *run.dialog->_okButton));
  ASSERT_TRUE(run.input->object().activeSelf());
  // One wrong letter must keep the input popup open and send nothing on.
  run.input->_inputField->Type("confirn");
  ASSERT_TRUE(vhtest::TapNamedWhenReachable(run.client.Engine(), run.input->object(), "Accept"));
  EXPECT_TRUE(run.input->object().activeSelf());
  // The field is emptied so that the second attempt does not follow on from the rejected text.
  run.input->_inputField->SetText("");
  run.input->_inputField->Type("Confirm");
  ASSERT_TRUE(vhtest::TapNamedWhenReachable(run.client.Engine(), run.input->object(), "Accept"));
  EXPECT_FALSE(run.input->object().activeSelf());
  // Unlike switching accounts, deletion is waited for here, and the reload marks its end. The
  // client's logins and the server's account must both be gone afterwards.
  ASSERT_TRUE(run.client.RunUntil([&] { return run.client.Host().Reloads == 1; }));
  EXPECT_TRUE(run.auth->PlayerAuthDatas.empty());
  EXPECT_EQ(run.client.Manager().GetAuthType(), AuthType::Device);
  EXPECT_FALSE(servers.Accounts()->Accounts().FindByLogin(AuthType::Device, kAccountDevice));
}

TEST_F(AccountEndToEndTest, TheServerAsksForAFreshTokenOnceThenRefusesALoginBoundElsewhere) {
  AccountLaunch run(servers, AuthType::Device);
  ASSERT_TRUE(run.PlayOn());
  // The next bind is answered with a demand for a new token. That makes two platform requests: one
  // for the bind and one for the fresh token.
  servers.Game(0).SetRequireNewTokenBinds(1);
  BindGoogle(run);
  EXPECT_EQ(run.google->Requests.size(), 2u);
  // A second device tries to bind the same Google login.
  servers.Accounts().AddAccountWithCharacter(AuthType::Device, "device-other", "Maren");
  // The identity has to be released first, since the sandbox is about to give it to the other
  // account directly.
  run.popup->GoogleUnbind();
  ASSERT_TRUE(vhtest::TapWhenReachable(run.client.Engine(), *run.dialog->_okButton));
  ASSERT_TRUE(run.client.RunUntil([&] { return !run.Bound(AuthType::Google); }));
  auto other = servers.Accounts()->Accounts().FindByLogin(AuthType::Device, "device-other");
  ASSERT_TRUE(other);
  ASSERT_EQ(
      servers.Accounts()->Accounts().BindProvider(other->AccountId, {AuthType::Google, kIdentity, ""}, true),
      SandboxBindResult::Bound);
  // The client knows nothing of the other account's bind, so the refusal has to come from the
  // server. It must show its text, leave the login unbound and end the loading screen.
  run.popup->GoogleBind();
  ASSERT_TRUE(run.client.RunUntil([&] {
    return run.scene.infoPopup->object().activeSelf() &&
           run.scene.infoPopup->_message->text == "Already bound to a different Account";
  }));
  EXPECT_FALSE(run.Bound(AuthType::Google));
  EXPECT_FALSE(run.Loading());
}

}  // namespace
}  // namespace varnhold
