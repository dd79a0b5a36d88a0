// The account panel over the local player's account controller, the providers and the common dialogs.
#include "hud/account/account_popup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/events/entity_event_system.h"
#include "core/events/global_event_system.h"
#include "core/events/packet_observer.h"
#include "core/threading/main_thread_dispatcher.h"
#include "engine/engine.h"
#include "entities/account/player_auth_controller.h"
#include "net/auth/apple_auth_manager.h"
#include "net/auth/google_auth_manager.h"
#include "net/auth/scripted_sign_in.h"
#include "net/network_manager.h"
#include "shared/packets/client/account_packets.h"
#include "shared/packets/server/account_packets.h"
#include "support/local_player_stub.h"
#include "support/sandbox_harness.h"
#include "support/session_fakes.h"
#include "ui/dialogs/common_dialogs.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

// Tests the account panel against the engine, popup manager and network manager, with scripted
// sign-ins and a session client that records sent packets. The fixture wires the panel while it is
// inactive, and Show then activates it. Tests call the panel's methods, answer its dialogs and
// deliver server packets through Receive. They judge the result by label texts, toggle states, the
// loading screen, the recorded packets and the host's reload count.
ToggleView& Toggle(engine::Engine& e, engine::SceneObject& parent, const std::string& name) {
  engine::SceneObject& row = e.CreateObject(name, &parent);
  auto& toggle = row.AddComponent<ToggleView>();
  toggle._enabledObject = engine::Ref<engine::SceneObject>(&e.CreateObject("Bind", &row));
  toggle._disabledObject = engine::Ref<engine::SceneObject>(&e.CreateObject("Unbind", &row));
  return toggle;
}

engine::Label& Text(engine::Engine& e, engine::SceneObject& parent, const std::string& name) {
  return e.CreateObject(name, &parent).AddComponent<engine::Label>();
}

class AccountPopupTest : public ::testing::Test {
 public:
  // The sign-in platforms are installed before the auth managers are added, and the player gets
  // its auth controller before it is activated. The panel comes last because it shows what these
  // hold.
  AccountPopupTest() {
    google = std::make_shared<ScriptedGoogleSignIn>();
    google->Account = ScriptedProviderAccount{"g-1", "hero@example.com", "Hero"};
    google->IssueToken = [](const ScriptedProviderAccount&) { return std::string("google-token"); };
    GoogleSignInPlatform::Install(google);
    AppleSignInPlatform::Install(std::make_shared<ScriptedAppleSignIn>());
    auto& core = e.CreateObject("Core");
    core.AddComponent<MainThreadDispatcher>();
    core.AddComponent<GlobalEventSystem>();
    core.AddComponent<EntityEventSystem>();
    host = &core.AddComponent<vhtest::RecordingNetworkHost>();
    network = &e.CreateObject("Network").AddComponent<NetworkManager>();
    network->DeviceIdProvider = [] { return std::string("device-1"); };
    // Set ahead of InitializeNetworkClient so that the session gets the recording client. Keeping
    // that client in the fixture lets SentOf look through its packets; another call of the factory
    // would replace it and its list.
    network->NetworkClientFactory = [this](const SessionClientParameters& parameters) {
      client = std::make_shared<vhtest::RecordingSessionClient>(parameters);
      return client;
    };
    auto channel = std::make_shared<ChannelInstance>();
    channel->Address = "127.0.0.1";
    network->InitializeNetworkClient(channel);
    network->object().AddComponent<GoogleAuthManager>();
    network->object().AddComponent<AppleAuthManager>();
    scene = CommonPopupBuilders::BuildPopupManagerScene(e.activeScene());
    dialog = &CommonPopupBuilders::BuildPopupDialogView(*scene.popupParent);
    input = &CommonPopupBuilders::BuildInputFieldPopupSmallView(*scene.popupParent);
    scene.manager->PopupWindows = {engine::Ref<PopupWindow>(dialog), engine::Ref<PopupWindow>(input)};
    // The observer is shared by the whole process, so packets still queued are worked off here,
    // before this test's player exists.
    PacketObserver::Instance().HandlePacketQueue();
    players = &core.AddComponent<vhtest::LocalPlayerManagerStub>();
    players->Player = std::make_shared<vhtest::LocalPlayerStub>(Guid::NewGuid());
    // The player starts with the device login alone, under the same id that DeviceIdProvider
    // returns. This is why the panel first reads Guest and Google can still be bound.
    auth = players->Player->AddController<PlayerAuthController>(std::make_shared<PlayerAuthController>(
        std::vector{vhtest::BoundLogin(AuthType::Device, "device-1")}));
    players->Player->ActivateControllers();
    players->Player->Activate();

    engine::SceneObject& panel = e.CreateObject("AccountPopup");
    // Switched off before AccountPopup is added, so that the component does not become active
    // while its references are still empty.
    panel.SetActive(false);
    popup = &panel.AddComponent<AccountPopup>();
    popup->_googleBindToggle = engine::Ref<ToggleView>(&Toggle(e, panel, "Google"));
    popup->_appleBindToggle = engine::Ref<ToggleView>(&Toggle(e, panel, "Apple"));
    popup->_googleBindInfo = engine::Ref<engine::Label>(&Text(e, panel, "GoogleInfo"));
    popup->_appleBindInfo = engine::Ref<engine::Label>(&Text(e, panel, "AppleInfo"));
    popup->_currentLogin = engine::Ref<engine::Label>(&Text(e, panel, "Current"));
    e.Frame();
  }
  ~AccountPopupTest() override {
    // The body of the destructor runs before the members are destroyed, so the engine and its
    // components still exist while the player is taken down. The installed platforms are not
    // members and would otherwise last into the next test.
    players->Player->Destroy();
    GoogleSignInPlatform::Install(nullptr);
    AppleSignInPlatform::Install(nullptr);
  }

  void Show() {
    popup->object().SetActive(true);
    e.Frame();
  }
  template <class T>
  void Receive(std::function<void(T&)> fill) {
    // Type and receiver are filled in before fill runs, so a test sets only the fields it cares
    // about. The packet goes straight to the observer instead of waiting in a queue, and tests
    // check the panel right after the call without running a frame.
    auto packet = std::make_shared<T>();
    packet->ServerPacketType = packet->ClassPacketType();
    packet->ServerInstanceId = players->Player->ServerGuid();
    fill(*packet);
    PacketObserver::Instance().HandleServerPacket(packet);
  }
  bool DialogShown() const { return dialog->object().activeSelf(); }
  std::string InfoShown() const {
    // A message on screen comes first, then the oldest one waiting in the manager; an empty string
    // means there is neither.
    if (scene.infoPopup->object().activeSelf()) return scene.infoPopup->_message->text;
    const auto& waiting = scene.manager->InfoMessages();
    return waiting.empty() ? std::string() : waiting.front();
  }
  bool Loading() const { return scene.loadingScreen->activeSelf(); }
  template <class T>
  int SentOf() const {
    int n = 0;
    // Each successful cast adds one. The list is not cleared during a test, so the result is a
    // running total since the client was made.
    for (const auto& m : client->Sent) n += std::dynamic_pointer_cast<T>(m) != nullptr;
    return n;
  }

  // Declared first and therefore destroyed last, after the shared pointers below. The raw pointers
  // refer to components living in this engine and must not be used beyond it.
  engine::Engine e;
  std::shared_ptr<ScriptedGoogleSignIn> google;
  vhtest::RecordingNetworkHost* host = nullptr;
  NetworkManager* network = nullptr;
  std::shared_ptr<vhtest::RecordingSessionClient> client;
  PopupManagerScene scene;
  PopupDialogView* dialog = nullptr;
  InputFieldPopupSmallView* input = nullptr;
  vhtest::LocalPlayerManagerStub* players = nullptr;
  PlayerAuthController* auth = nullptr;
  AccountPopup* popup = nullptr;
};

TEST_F(AccountPopupTest, TheCurrentLoginText) {
  struct Case {
    const char* Name;
    AuthType Current;
    std::vector<std::shared_ptr<ClientPlayerAuthData>> Bound;
    std::string Text;
  } cases[] = {
      {"the device reads Guest even with providers bound",
       AuthType::Device,
       {vhtest::BoundLogin(AuthType::Google, "g", "g@example.com"), vhtest::BoundLogin(AuthType::Apple, "a")},
       "Guest"},
      {"a bound login with an e-mail shows it",
       AuthType::Google,
       {vhtest::BoundLogin(AuthType::Google, "g", "g@example.com")},
       "g@example.com"},
      {"a bound login without an e-mail names its type",
       AuthType::Google,
       {vhtest::BoundLogin(AuthType::Google, "g")},
       "Google"},
      {"an empty e-mail counts as none",
       AuthType::Apple,
       {vhtest::BoundLogin(AuthType::Apple, "a", "")},
       "Apple"},
      {"no bound login of the current type",
       AuthType::Google,
       {vhtest::BoundLogin(AuthType::Apple, "a", "a@example.com")},
       "Unknown"},
  };
  Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    network->SetAuthType(c.Current);
    auth->PlayerAuthDatas = c.Bound;
    // The logins are assigned directly, with no packet to announce them, so the panel has to be
    // refreshed by hand.
    popup->UpdateAuthBinds();
    EXPECT_EQ(popup->_currentLogin->text, c.Text);
  }
}

TEST_F(AccountPopupTest, BindingGoogleInGameUpdatesThePanelWhenTheServerConfirms) {
  Show();
  EXPECT_TRUE(popup->_googleBindToggle->IsEnabled());
  EXPECT_FALSE(popup->_googleBindInfo->object().activeSelf());
  popup->GoogleBind();
  EXPECT_TRUE(Loading());
  // The sign-in gets a few frames to deliver its token before the bind packet is counted.
  e.RunFrames(3);
  EXPECT_EQ(SentOf<ClientBindAccountPacket>(), 1);
  Receive<ServerBoundAccountPacket>([](auto& p) {
    // This id equals that of the scripted account, and the unbind packet further down carries the
    // same identifier, so it removes the login added here.
    p.AuthIdentifier = vhtest::BoundLogin(AuthType::Google, "g-1")->AuthIdentifier;
    p.Email = "hero@example.com";
  });
  // The loading screen outlasts the sending of the request and goes away with the server's answer.
  EXPECT_FALSE(Loading());
  EXPECT_FALSE(popup->_googleBindToggle->IsEnabled());
  EXPECT_TRUE(popup->_googleBindInfo->object().activeSelf());
  EXPECT_EQ(popup->_googleBindInfo->text, "<color=white>hero@example.com</color>");
  // The test does not set the auth type itself, so the confirmed bind alone moves the current
  // login from the device to Google. The unbind below brings it back to Guest.
  EXPECT_EQ(popup->_currentLogin->text, "hero@example.com");

  popup->GoogleUnbind();
  ASSERT_TRUE(DialogShown());
  EXPECT_EQ(dialog->_title->text, "Unbind Account");
  EXPECT_EQ(dialog->_message->text, "Are you sure you want to Unbind your account from Google?");
  dialog->Ok();
  EXPECT_TRUE(Loading());
  EXPECT_EQ(SentOf<ClientUnbindAccountPacket>(), 1);
  Receive<ServerUnboundAccountPacket>(
      [](auto& p) { p.AuthIdentifier = vhtest::BoundLogin(AuthType::Google, "g-1")->AuthIdentifier; });
  EXPECT_FALSE(Loading());
  EXPECT_TRUE(popup->_googleBindToggle->IsEnabled());
  EXPECT_EQ(popup->_currentLogin->text, "Guest");
}

TEST_F(AccountPopupTest, TheAppleRowShowsOnlyOnceAnAppleLoginIsBound) {
  Show();
  // With no Apple login bound the whole row is hidden, whereas the Google row offers its bind
  // button from the start.
  EXPECT_FALSE(popup->_appleBindToggle->object().activeSelf());
  Receive<ServerBoundAccountPacket>(
      [](auto& p) { p.AuthIdentifier = vhtest::BoundLogin(AuthType::Apple, "a-1")->AuthIdentifier; });
  EXPECT_TRUE(popup->_appleBindToggle->object().activeSelf());
  EXPECT_FALSE(popup->_appleBindToggle->IsEnabled());
  EXPECT_TRUE(popup->_appleBindInfo->object().activeSelf());
  // The packet carries no e-mail, so the info label is active but empty, and the current login
  // falls back to the name of the type.
  EXPECT_EQ(popup->_appleBindInfo->text, "");
  EXPECT_EQ(popup->_currentLogin->text, "Apple");
}

TEST_F(AccountPopupTest, AHiddenPanelNoLongerFollowsTheUpdates) {
  Show();
  popup->object().SetActive(false);
  e.Frame();
  auth->PlayerAuthDatas = {vhtest::BoundLogin(AuthType::Google, "g", "g@example.com")};
  network->SetAuthType(AuthType::Google);
  players->Player->EventInstanceObserver()->Invoke(EventType::PlayerAuthUpdate);
  EXPECT_EQ(popup->_currentLogin->text, "Guest");
}

TEST_F(AccountPopupTest, SwitchAccountNeedsABoundGoogleLogin) {
  Show();
  // A bound login of another provider is not enough: with Apple alone the panel shows a notice
  // without a cancel button, and confirming it reloads nothing.
  auth->PlayerAuthDatas = {vhtest::BoundLogin(AuthType::Apple, "a")};
  popup->ShowSwitchAccount();
  ASSERT_TRUE(DialogShown());
  EXPECT_EQ(dialog->_title->text, "Cant Switch account");
  EXPECT_EQ(dialog->_message->text, "You must bind your character before switching accounts");
  EXPECT_FALSE(dialog->_cancelButton->object().activeSelf());
  dialog->Ok();
  EXPECT_EQ(host->Reloads, 0);

  auth->PlayerAuthDatas = {vhtest::BoundLogin(AuthType::Google, "g")};
  // Starting from Google makes the return to Device visible once the switch is confirmed.
  network->SetAuthType(AuthType::Google);
  popup->ShowSwitchAccount();
  ASSERT_TRUE(DialogShown());
  EXPECT_EQ(dialog->_title->text, "Switch Account");
  EXPECT_EQ(dialog->_message->text, "Are you sure you want to switch account?");
  dialog->Cancel();
  EXPECT_EQ(host->Reloads, 0);
  popup->ShowSwitchAccount();
  dialog->Ok();
  EXPECT_EQ(network->GetAuthType(), AuthType::Device);
  // The choice is also written to the preferences, so it can be read again after the reload.
  EXPECT_EQ(e.prefs().GetInt(NetworkManager::AuthTypeKey), static_cast<int>(AuthType::Device));
  EXPECT_EQ(host->Reloads, 1);
}

TEST_F(AccountPopupTest, DeleteAsksForTheTypedConfirmation) {
  Show();
  struct Case {
    const char* Typed;
    // The wrong word has seven letters like the right one, so a check of the length alone would
    // let it through. The other three show that case does not matter.
    bool Accepted;
  } cases[] = {{"confirn", false}, {"CONFIRM", true}, {"confirm", true}, {"Confirm", true}};
  // Grows with each accepted word, because SentOf counts over the whole test: 0 after the first
  // case, then 1, 2 and 3.
  int expectedDeletes = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    popup->DeleteAccount(true);
    ASSERT_TRUE(DialogShown());
    EXPECT_EQ(dialog->_message->text, "Are you sure you want to <color=red>Delete</color> this account?");
    dialog->Ok();
    ASSERT_TRUE(input->object().activeSelf());
    EXPECT_EQ(input->_title->text, "Delete Account");
    EXPECT_EQ(
        input->_content->text,
        "<color=red>Deleting</color> your account will mean you can no longer access it.\n\nPlease type "
        "<color=orange>CONFIRM</color> to continue to <color=red>DELETE</color> the account");
    EXPECT_EQ(input->_inputField->characterLimit(), 7);
    input->_inputField->Type(c.Typed);
    input->Continue();
    if (c.Accepted) ++expectedDeletes;
    EXPECT_EQ(SentOf<ClientDeleteAccountPacket>(), expectedDeletes);
    // An accepted word closes the input popup. A refused one leaves it open with the typed text in
    // place, so the player can correct it.
    EXPECT_EQ(input->object().activeSelf(), !c.Accepted);
    if (!c.Accepted) {
      EXPECT_EQ(InfoShown(), "Incorrect input");
      EXPECT_EQ(input->_inputField->text(), c.Typed);
      // Closes the popup that the refusal left open, so the next case starts from the dialog
      // again.
      input->Cancel();
    }
  }
  // The field takes seven characters, so no padded variant can be typed.
  popup->DeleteAccount(true);
  dialog->Ok();
  input->_inputField->Type("Confirm ");
  EXPECT_EQ(input->_inputField->text(), "Confirm");
  input->Cancel();
  // Without the typed confirmation the dialog's Confirm deletes at once.
  popup->DeleteAccount(false);
  dialog->Ok();
  // The cancelled attempt above sent nothing, so this is the fourth delete packet: three from the
  // loop and one from here.
  EXPECT_EQ(SentOf<ClientDeleteAccountPacket>(), expectedDeletes + 1);
  EXPECT_TRUE(Loading());
}

}  // namespace
}  // namespace varnhold
