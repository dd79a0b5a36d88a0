/*
 * Runs the manager's sign-in against a sandbox account service on this machine and checks how each
 * kind of answer ends. A test starts the sandbox, builds a manager on its address, starts a
 * sign-in and runs engine frames until a completion, a dialog or a connect shows that it is over.
 * What happened is then read from three sides: the requests the service received, the dialogs and
 * popups the recording host collected, and the log. The sandbox has to come before the manager,
 * which needs its address, and faults or world changes have to be in place before the sign-in
 * starts.
 */
#include "net/network_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/events/global_event_system.h"
#include "core/events/packet_observer.h"
#include "engine/engine.h"
#include "net/rest_utils.h"
#include "net/rsa_utils.h"
#include "net/test_rsa_keys.h"
#include "sandbox/sandbox_crypto.h"
#include "shared/packets/server/chat_packets.h"
#include "support/sandbox_harness.h"
#include "support/temp_files.h"

namespace varnhold {
namespace {

using vhtest::RecordingNetworkHost;
using vhtest::SandboxService;
using vhtest::ScriptedAuthManager;

// Serves as both the login token and the device id of the request, and is the text searched for
// when checking that no credential is written out.
constexpr const char* kDevice = "device-7f3a9c";

class NetworkManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vhtest::TrustTestKeys(e);
    // Three attempts per request. The expected request counts and the faults set with FailNext(3,
    // ...) depend on this number: three failures use up one whole sign-in.
    RestUtils::SetSettings({.MaxAttempts = 3});
    e.CreateObject("events").AddComponent<GlobalEventSystem>();
    host = &e.CreateObject("host").AddComponent<RecordingNetworkHost>();
  }
  void TearDown() override {
    // The request settings and the public key belong to the process, not to the engine. Tests here
    // change the key, so both are put back before the next test.
    RestUtils::SetSettings({});
    RSAUtils::SetPublicKeyPem(vhtest::TestKeys::Shared().Rsa.PublicKeyPem);
  }

  // Starting a sandbox replaces the one before it, along with its accounts, its pending faults and
  // its list of requests.
  SandboxService& Sandbox(vhtest::SandboxOptions options = {}) { return sandbox.emplace(options); }

  // Builds a manager and remembers it as the current one. Where a test already has a manager, that
  // one must be destroyed first, since a second is refused while the first lives.
  NetworkManager& Manager(const std::string& authUrl) {
    manager = &e.CreateObject("network").AddComponent<NetworkManager>();
    manager->NetworkConfig.Data.AuthUrl = authUrl;
    manager->ApplicationVersion = "1.4.2";
    manager->StorePageUrl = "https://store.example.com/varnhold";
    manager->DeviceIdProvider = [] { return std::string(kDevice); };
    // Sign-in alone: the session client only holds its parameters.
    manager->NetworkClientFactory = [](const SessionClientParameters& parameters) {
      return std::make_shared<PreparedSessionClient>(parameters);
    };
    // Counts completions as well as keeping the last one's values, so a sign-in that completes
    // twice is noticed.
    manager->OnAuthComplete.AddListener(
        [this](bool exists, std::shared_ptr<CharacterData> character, std::vector<std::shared_ptr<EquipmentInventorySlot>>) {
          ++completions;
          completedWithPlayer = exists;
          completedCharacter = character;
        });
    manager->OnInvalidVersion.AddListener([this] { ++invalidVersions; });
    return *manager;
  }

  // Until sign-in has come to an end: a completion, a dialog or a connect.
  bool Settle() {
    // The starting values are taken when Settle is called, so call it straight after starting a
    // sign-in. An end that came before the call is not seen, and the wait runs out.
    const std::size_t dialogs = host->Dialogs.size();
    const int done = completions;
    auto connects = [&] {
      // The client's address goes with its connect count. A new client with one connect then
      // differs from an old one that also had one.
      auto* client = dynamic_cast<PreparedSessionClient*>(manager->NetworkClient());
      return std::pair(static_cast<const void*>(client), client ? client->Connects() : 0);
    };
    const auto before = connects();
    return vhtest::RunFramesUntil(e, [&] {
      const auto now = connects();
      // A client that was merely built is not an end: the connect count must be above zero.
      // Without that a replaced client would stop the wait before the completion is raised.
      return completions > done || host->Dialogs.size() > dialogs || (now.second > 0 && now != before);
    });
  }

  // Counts attempts, not sign-ins: one sign-in that is retried twice counts as three. Needs a
  // running sandbox.
  int AuthRequests() {
    int n = 0;
    for (const auto& r : sandbox->Service().Requests()) n += r.Path == "/api/Auth";
    return n;
  }

  // Declared before the engine and so destroyed after it: the manager is gone by the time the
  // service it talks to stops.
  std::optional<SandboxService> sandbox;
  engine::Engine e;
  RecordingNetworkHost* host = nullptr;
  NetworkManager* manager = nullptr;
  int completions = 0;
  int invalidVersions = 0;
  bool completedWithPlayer = false;
  std::shared_ptr<CharacterData> completedCharacter;
};

TEST_F(NetworkManagerTest, SignsInOverHttpsAndPreparesTheSessionClient) {
  // The plain HTTP side is switched off, so a sign-in that succeeds can only have come over HTTPS.
  auto& service = Sandbox({.Http = false, .Https = true});
  // The session client must later show exactly this address and port, which proves they came from
  // the answer.
  service->UpdateWorld([](SandboxWorld& w) {
    w.Channels[0].Address = "127.0.0.1";
    w.Channels[0].UdpPort = 40123;
  });
  auto& m = Manager(service.HttpsBase());
  m.FetchServerInformation(false);
  ASSERT_TRUE(Settle());

  EXPECT_EQ(completions, 1);
  // The device is new to the service, so its account exists but has no character yet.
  EXPECT_FALSE(completedWithPlayer);
  ASSERT_NE(m.NetworkClient(), nullptr);
  EXPECT_EQ(m.NetworkClient()->Parameters().Address, "127.0.0.1");
  EXPECT_EQ(m.NetworkClient()->Parameters().UdpPort, 40123);
  EXPECT_EQ(m.NetworkClient()->Parameters().ClientVersion, "1.4.2");
  ASSERT_TRUE(m.ChannelInstance);
  EXPECT_EQ(m.ChannelInstance->ChannelId, 1);
  ASSERT_TRUE(m.CurrentFaction);
  EXPECT_EQ(m.CurrentFaction->FactionName, "Varnhold");
  EXPECT_EQ(m.FactionId(), 1);
  ASSERT_NE(m.GetFactionGroupIdsForFaction(1), nullptr);
  EXPECT_EQ(*m.GetFactionGroupIdsForFaction(1), std::vector<std::int32_t>{1});
  EXPECT_EQ(m.GetFactionGroupIdsForFaction(2), nullptr);
  EXPECT_EQ(host->LoadingTexts, (std::vector<std::string>{"Contacting Server..", "Received Server Info.."}));
  EXPECT_TRUE(host->Dialogs.empty());

  // The request: a device login, RSA-wrapped, over HTTPS.
  auto requests = service->Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].Https);
  EXPECT_EQ(requests[0].Path, "/api/Auth");
  EXPECT_EQ(requests[0].Accept, "application/x-protobuf");
  // The sandbox has already opened the encrypted body, so the request can be read back as the
  // client built it.
  auto sent = GeneralSerializer().Deserialize<PlayerAuthRequest>(requests[0].DecryptedBody);
  ASSERT_TRUE(sent.AuthToken);
  EXPECT_EQ(sent.AuthToken->Token, kDevice);
  EXPECT_EQ(sent.AuthToken->Type, AuthType::Device);
  EXPECT_EQ(sent.DeviceGuid, kDevice);
  EXPECT_EQ(sent.ClientVersion, "1.4.2");
  EXPECT_EQ(sent.DeviceType, DeviceType::Android);

  // No credential in the client's log, nor in the service's account file.
  ASSERT_FALSE(m.ClientAccessToken.empty());
  for (const auto& entry : e.log().Entries()) {
    EXPECT_EQ(entry.message.find(kDevice), std::string::npos) << entry.message;
    EXPECT_EQ(entry.message.find(m.ClientAccessToken), std::string::npos) << entry.message;
  }
  // Searches the raw bytes of the account file. The lookup at the end of the test still finds the
  // account by its device id, so the service can recognise a login whose plain text it does not
  // store.
  const std::string accounts = testing::DatabaseBytes(service->Accounts().File());
  EXPECT_EQ(accounts.find(kDevice), std::string::npos);
  EXPECT_EQ(accounts.find(m.ClientAccessToken), std::string::npos);
  EXPECT_TRUE(service->Accounts().FindByLogin(AuthType::Device, kDevice));
}

TEST_F(NetworkManagerTest, FetchWithoutForceLeavesAPreparedClientAlone) {
  auto& service = Sandbox();
  auto& m = Manager(service.HttpBase());
  m.FetchServerInformation(false);
  ASSERT_TRUE(Settle());
  ISessionClient* first = m.NetworkClient();
  ASSERT_NE(first, nullptr);

  m.FetchServerInformation(false);
  // Nothing is expected to happen, so there is no end for Settle to wait for. Twenty frames give a
  // wrong second request time to show itself.
  e.RunFrames(20);
  EXPECT_EQ(AuthRequests(), 1);
  EXPECT_EQ(m.NetworkClient(), first);

  auto* firstClient = dynamic_cast<PreparedSessionClient*>(first);
  m.FetchServerInformation(true);
  ASSERT_TRUE(Settle());
  // Only the forced fetch reached the service: one request from the first sign-in, one from this.
  EXPECT_EQ(AuthRequests(), 2);
  EXPECT_NE(m.NetworkClient(), first);
  EXPECT_EQ(completions, 2);
  (void)firstClient;  // replaced, and disconnected without an event before it went
}

// Every way a sign-in answer can end: the dialog it shows, or the completion.
TEST_F(NetworkManagerTest, EachAnswerEndsInItsDialogOrTheCompletion) {
  struct Case {
    const char* name;
    // Runs after the sandbox and the manager are built and before the sign-in starts.
    std::function<void(SandboxService&, NetworkManager&, ScriptedAuthManager&, RecordingNetworkHost&)> arrange;
    AuthType signInAs;
    std::string token;  // empty: FetchServerInformation; otherwise BeginPlayerAuthentication with it
    std::string expectedDialog;  // empty: completion
    int expectedRequests;
    // The type the manager holds afterwards, which is not always the one it signed in with: a
    // recovery code, or a provider login without an account, ends as Device.
    AuthType expectedAuthType;
    bool expectPlayer = false;
    std::string expectedInfo = {};
  };
  auto nothing = [](SandboxService&, NetworkManager&, ScriptedAuthManager&, RecordingNetworkHost&) {};
  // The request counts tell retries from answers. A server error or a malformed body is tried
  // three times, while an empty body counts as an answer and is asked for once. The manager
  // reports version 1.4.2, so a minimum of v1.5.0 refuses it, v1.4.2 lets it in, and a minimum
  // that cannot be read is not held against the player.
  std::vector<Case> cases = {
      {"a new device account", nothing, AuthType::Device, "", "", 1, AuthType::Device},
      {"no answer after three attempts",
       [](SandboxService& s, auto&, auto&, auto&) { s->FailNext(3, SandboxFault::Http500); }, AuthType::Device, "",
       NetworkManager::FailedToContactTitle, 3, AuthType::Device},
      {"an empty answer: no channel",
       [](SandboxService& s, auto&, auto&, auto&) { s->FailNext(1, SandboxFault::EmptyBody); }, AuthType::Device, "",
       NetworkManager::FailedToContactTitle, 1, AuthType::Device},
      {"three malformed answers",
       [](SandboxService& s, auto&, auto&, auto&) { s->FailNext(3, SandboxFault::MalformedBody); },
       AuthType::Device, "", NetworkManager::FailedToContactTitle, 3, AuthType::Device},
      {"maintenance", [](SandboxService& s, auto&, auto&, auto&) { s->UpdateWorld([](SandboxWorld& w) { w.Maintenance = true; }); },
       AuthType::Device, "", NetworkManager::MaintenanceTitle, 1, AuthType::Device},
      {"a newer minimum version",
       [](SandboxService& s, auto&, auto&, auto&) { s->UpdateWorld([](SandboxWorld& w) { w.MinClientVersion = "v1.5.0"; }); },
       AuthType::Device, "", NetworkManager::InvalidVersionTitle, 1, AuthType::Device},
      {"an older minimum version",
       [](SandboxService& s, auto&, auto&, auto&) { s->UpdateWorld([](SandboxWorld& w) { w.MinClientVersion = "v1.4.2"; }); },
       AuthType::Device, "", "", 1, AuthType::Device},
      {"an unreadable minimum version",
       [](SandboxService& s, auto&, auto&, auto&) { s->UpdateWorld([](SandboxWorld& w) { w.MinClientVersion = "1.four"; }); },
       AuthType::Device, "", "", 1, AuthType::Device},
      {"no channel",
       [](SandboxService& s, auto&, auto&, auto&) { s->UpdateWorld([](SandboxWorld& w) { w.Channels.clear(); }); },
       AuthType::Device, "", NetworkManager::FailedToContactTitle, 1, AuthType::Device},
      {"an outdated provider token, refreshed once",
       [](SandboxService& s, auto&, ScriptedAuthManager& google, auto&) {
         s.AddAccountWithCharacter(AuthType::Google, "google-fresh", "Maren");
         s->AnswerTokenOutdated(1);
         google.Tokens = {"google-stale", "google-fresh"};
       },
       AuthType::Google, "", "", 2, AuthType::Google, true},
      {"a provider token refused again after the refresh",
       [](SandboxService& s, auto&, ScriptedAuthManager& google, auto&) {
         // Ten refusals are ready but only two requests are expected: the first token and one
         // refresh. The third token in the list is there to show that it is not used.
         s->AnswerTokenOutdated(10);
         google.Tokens = {"google-a", "google-b", "google-c"};
       },
       AuthType::Google, "", NetworkManager::FailedToContactTitle, 2, AuthType::Google},
      {"a provider login without an account",
       [](SandboxService&, auto&, ScriptedAuthManager& google, auto&) { google.Tokens = {"google-nobody"}; },
       AuthType::Google, "", "", 1, AuthType::Device, false, "Account not found"},
      {"a recovery code of an account with a character",
       [](SandboxService& s, auto&, auto&, auto&) { s.AddAccountWithCharacter(AuthType::Recovery, "RECOVER-42", "Ysolde"); },
       AuthType::Recovery, "RECOVER-42", "", 1, AuthType::Device, true},
      {"an unknown recovery code", nothing, AuthType::Recovery, "RECOVER-0", "", 1, AuthType::Device, false,
       "Account not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& service = Sandbox();
    // Destroyed at once, not at the end of a frame; otherwise the next manager would be the second
    // one and be refused.
    if (manager) e.DestroyImmediate(&manager->object());
    host->Dialogs.clear();
    host->InfoPopups.clear();
    completions = 0;
    invalidVersions = 0;
    // A manager reads its auth type from the preferences when it starts, so the previous case's
    // choice has to go before the new one is built.
    e.prefs().DeleteKey(NetworkManager::AuthTypeKey);
    auto& m = Manager(service.HttpBase());
    ScriptedAuthManager google;
    m.SetAuthManager(AuthType::Google, &google);
    c.arrange(service, m, google, *host);
    if (c.token.empty()) {
      m.SetAuthType(c.signInAs);
      m.FetchServerInformation(false);
    } else {
      m.BeginPlayerAuthentication(c.token, c.signInAs);
    }
    ASSERT_TRUE(Settle());
    // A few more frames, so that a second dialog or a late completion would still be counted
    // below.
    e.RunFrames(3);
    if (c.expectedDialog.empty()) {
      EXPECT_EQ(completions, 1);
      // The message after << is only evaluated when the check fails, and then the list is not
      // empty, so front() has something to return.
      EXPECT_TRUE(host->Dialogs.empty()) << host->Dialogs.front().Title;
      EXPECT_EQ(completedWithPlayer, c.expectPlayer);
      EXPECT_NE(m.NetworkClient(), nullptr);
    } else {
      EXPECT_EQ(completions, 0);
      ASSERT_EQ(host->Dialogs.size(), 1u);
      EXPECT_EQ(host->Dialogs[0].Title, c.expectedDialog);
    }
    EXPECT_EQ(AuthRequests(), c.expectedRequests);
    EXPECT_EQ(m.GetAuthType(), c.expectedAuthType);
    if (c.expectedInfo.empty()) {
      EXPECT_TRUE(host->InfoPopups.empty());
    } else {
      EXPECT_EQ(host->InfoPopups, std::vector<std::string>{c.expectedInfo});
    }
  }
}

TEST_F(NetworkManagerTest, SideEffectsOfTheAnswerBranches) {
  auto& service = Sandbox();
  auto& m = Manager(service.HttpBase());
  ScriptedAuthManager google;
  m.SetAuthManager(AuthType::Google, &google);

  // A refresh forgets the provider's cached token and asks again silently.
  service.AddAccountWithCharacter(AuthType::Google, "google-fresh", "Maren");
  service->AnswerTokenOutdated(1);
  google.Tokens = {"google-stale", "google-fresh"};
  m.SetAuthType(AuthType::Google);
  m.FetchServerInformation(false);
  ASSERT_TRUE(Settle());
  // One token was forgotten and two were asked for: the stale one and the fresh one. The Last
  // fields describe the second request, which is the refresh.
  EXPECT_EQ(google.Clears, 1);
  EXPECT_EQ(google.Requests, 2);
  EXPECT_TRUE(google.LastSilent);
  EXPECT_FALSE(google.LastShowAccountPopup);
  EXPECT_EQ(e.prefs().GetInt(NetworkManager::AuthTypeKey), static_cast<int>(AuthType::Google));
  EXPECT_TRUE(completedCharacter);

  // A recovery code's account now belongs to this device.
  service.AddAccountWithCharacter(AuthType::Recovery, "RECOVER-9", "Ysolde");
  m.BeginPlayerAuthentication("RECOVER-9", AuthType::Recovery);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(m.GetAuthType(), AuthType::Device);
  auto byDevice = service->Accounts().FindByLogin(AuthType::Device, kDevice);
  auto byCode = service->Accounts().FindByLogin(AuthType::Recovery, "RECOVER-9");
  ASSERT_TRUE(byDevice && byCode);
  // Two logins, one account: the recovery code stays valid and the device id now leads to the same
  // place.
  EXPECT_EQ(byDevice->AccountId, byCode->AccountId);

  // An unknown provider login while a session client exists leaves the session alone; with the loading
  // overlay up the client signs out and reloads.
  ISessionClient* client = m.NetworkClient();
  host->LoadedScenes = {"LoadingSimple"};
  google.Tokens = {"google-nobody"};
  // Starts the scripted provider's request count again for the token list just set.
  google.Requests = 0;
  const int before = completions;
  m.BeginPlayerAuthentication({}, AuthType::Google);
  e.RunFrames(1);
  // Waits for the popup and not with Settle, because this branch ends without a completion, a
  // dialog or a connect.
  ASSERT_TRUE(vhtest::RunFramesUntil(e, [&] { return !host->InfoPopups.empty(); }));
  e.RunFrames(5);
  EXPECT_EQ(host->InfoPopups.back(), "Account not found");
  EXPECT_EQ(host->Reloads, 1);
  EXPECT_EQ(m.NetworkClient(), client);
  // The sign-in ended without a completion, and the client from the recovery login is still the
  // current one.
  EXPECT_EQ(completions, before);
  EXPECT_FALSE(m.PlayerExists);
  EXPECT_TRUE(m.ClientAccessToken.empty());
  EXPECT_EQ(m.GetAuthType(), AuthType::Device);
}

TEST_F(NetworkManagerTest, AProviderWithoutATokenFallsBackToTheDeviceLogin) {
  auto& service = Sandbox();
  auto& m = Manager(service.HttpBase());
  ScriptedAuthManager google;  // hands out no token
  m.SetAuthManager(AuthType::Google, &google);
  m.SetAuthType(AuthType::Google);
  m.FetchServerInformation(false);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(m.GetAuthType(), AuthType::Device);
  // The very first request is already the device login, so the service never saw an attempt under
  // Google.
  auto sent = GeneralSerializer().Deserialize<PlayerAuthRequest>(service->Requests().at(0).DecryptedBody);
  EXPECT_EQ(sent.AuthToken->Type, AuthType::Device);
  EXPECT_EQ(sent.AuthToken->Token, kDevice);
}

TEST_F(NetworkManagerTest, DialogsAndTheirButtons) {
  auto& service = Sandbox();
  auto& m = Manager(service.HttpBase());
  service->FailNext(3, SandboxFault::Http500);
  m.FetchServerInformation(false);
  ASSERT_TRUE(Settle());
  ASSERT_EQ(host->Dialogs.size(), 1u);
  // A copy, because the list grows and is read again while this dialog's buttons are still being
  // pressed.
  auto failed = host->Dialogs[0];
  EXPECT_EQ(failed.Message, "Error establishing communication with the server, please check your network settings");
  EXPECT_EQ(failed.Ok.ButtonText, "Retry");
  ASSERT_TRUE(failed.Cancel);
  EXPECT_EQ(failed.Cancel->ButtonText, "Quit");
  EXPECT_FALSE(failed.EnableContextClose);
  failed.Cancel->OnPressed();
  EXPECT_EQ(host->Quits, 1);

  // Retry before the game has loaded reloads it; afterwards it signs in again and connects.
  host->AssetProgress = 0.5f;
  failed.Ok.OnPressed();
  EXPECT_EQ(host->Reloads, 1);
  // Still the three attempts of the first sign-in: the reload took the place of a new request.
  EXPECT_EQ(AuthRequests(), 3);
  host->AssetProgress = 1;
  // The same button now acts differently, because the loading progress is looked up at the press
  // and not when the dialog was made.
  failed.Ok.OnPressed();
  ASSERT_TRUE(Settle());
  auto* client = dynamic_cast<PreparedSessionClient*>(m.NetworkClient());
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->Connects(), 1);
  // A retry ends in a connect and not in OnAuthComplete, which is why Settle also watches the
  // connects.
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(m.Reconnecting());
  EXPECT_EQ(host->LoadingTexts.back(), "Logging in..");

  // Maintenance: Retry reloads the game.
  service->UpdateWorld([](SandboxWorld& w) { w.Maintenance = true; });
  m.FetchServerInformation(true);
  ASSERT_TRUE(Settle());
  auto maintenance = host->Dialogs.back();
  EXPECT_EQ(maintenance.Title, "Maintenance");
  EXPECT_EQ(maintenance.Message, "We're currently performing maintenance, please come back later");
  EXPECT_EQ(maintenance.Ok.ButtonText, "Retry");
  maintenance.Ok.OnPressed();
  // The second reload in total; the first was the retry during loading.
  EXPECT_EQ(host->Reloads, 2);

  // Invalid version: Download opens the store page and shows the dialog again.
  GlobalEventSystem::SendEvent(GlobalEventType::NetworkInvalidVersion);
  auto invalid = host->Dialogs.back();
  EXPECT_EQ(invalid.Title, "Invalid Version");
  EXPECT_EQ(invalid.Message, "Please update the game to the latest version");
  EXPECT_EQ(invalid.Ok.ButtonText, "Download");
  EXPECT_EQ(invalidVersions, 1);
  EXPECT_TRUE(m.InvalidVersion());
  // Taken just before the press, so the check below sees exactly one dialog added by it.
  const auto shown = host->Dialogs.size();
  invalid.Ok.OnPressed();
  EXPECT_EQ(host->OpenedUrls, std::vector<std::string>{"https://store.example.com/varnhold"});
  EXPECT_EQ(host->Dialogs.size(), shown + 1);
  EXPECT_EQ(host->Dialogs.back().Title, "Invalid Version");
  // Showing the dialog again also raises OnInvalidVersion again, so its listeners must cope with
  // more than one call.
  EXPECT_EQ(invalidVersions, 2);
}

// The service refuses what this client sends: the dialog that fits is the update one, and the log names
// the service's reason and where the key came from.
TEST_F(NetworkManagerTest, ASignInUnderAnotherKeyNamesTheCauseAndAsksForAnUpdate) {
  auto& service = Sandbox();
  auto& m = Manager(service.HttpBase());
  // The client now encrypts with a key the service does not hold. The second argument names where
  // the key came from, and that name has to appear in the log line below.
  RSAUtils::SetPublicKeyPem(testing_keys::Pem(testing_keys::ServerKeyPair(), false), "/keys/other.pem");
  m.FetchServerInformation(false);
  ASSERT_TRUE(Settle());
  e.RunFrames(3);
  ASSERT_EQ(host->Dialogs.size(), 1u);
  EXPECT_EQ(host->Dialogs[0].Title, NetworkManager::InvalidVersionTitle);
  EXPECT_TRUE(
      e.log().Contains("The account service refused the sign-in (HTTP/1.1 400 Bad Request: the account "
                       "body does not open with this service's key); the account-body key in use is "
                       "from /keys/other.pem"));
  // The body could not be opened, so no account was created from it.
  EXPECT_TRUE(service->Accounts().All().empty());
}

// A sign-in without an answer says on the log what was not found, where, and why.
TEST_F(NetworkManagerTest, ASignInWithoutAnAnswerNamesWhatWasNotFound) {
  struct Case {
    const char* name;
    // When false, the manager is pointed at an address where nobody answers instead of at the
    // sandbox.
    bool reachable;
    std::function<void(SandboxService&, ScriptedAuthManager&)> arrange;
    AuthType signInAs;
    // What the log gives as the reason, compared from its beginning only.
    std::string cause;
  };
  const std::vector<Case> cases = {
      {"a service failing three times", true,
       [](SandboxService& s, ScriptedAuthManager&) { s->FailNext(3, SandboxFault::Http500); },
       AuthType::Device, "HTTP/1.1 500 Internal Server Error"},
      {"a provider token refused again after the refresh", true,
       [](SandboxService& s, ScriptedAuthManager& google) {
         s->AnswerTokenOutdated(10);
         google.Tokens = {"google-a", "google-b"};
       },
       AuthType::Google, "the provider token was refused again after a refresh"},
      {"nobody listening", false, [](SandboxService&, ScriptedAuthManager&) {}, AuthType::Device, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& service = Sandbox();
    if (manager) e.DestroyImmediate(&manager->object());
    // Each case looks for its own line, so those of the case before are removed first.
    e.log().Clear();
    // Port 1 of loopback takes no connections.
    const std::string base = c.reachable ? service.HttpBase() : "http://127.0.0.1:1/";
    auto& m = Manager(base);
    ScriptedAuthManager google;
    m.SetAuthManager(AuthType::Google, &google);
    c.arrange(service, google);
    m.SetAuthType(c.signInAs);
    m.FetchServerInformation(false);
    ASSERT_TRUE(Settle());
    // The base address already ends in a slash, so the path is added without one. The closing
    // bracket is left out so that the reason may go on after the part given in the table.
    const std::string line =
        "Failed to find information: no sign-in answer from " + base + "api/Auth (" + c.cause;
    EXPECT_TRUE(e.log().Contains(line)) << line;
  }
}

TEST_F(NetworkManagerTest, ASignInThatCannotBeEncryptedEndsInTheFailureDialog) {
  auto& service = Sandbox();
  auto& m = Manager(service.HttpBase());
  RSAUtils::SetPublicKeyPem("");
  m.FetchServerInformation(false);
  // Two frames instead of Settle: the failure needs no answer from the network, so the dialog may
  // be up before Settle could take its starting count.
  e.RunFrames(2);
  ASSERT_EQ(host->Dialogs.size(), 1u);
  EXPECT_EQ(host->Dialogs[0].Title, NetworkManager::FailedToContactTitle);
  // The request is given up before it is sent; nothing goes out unencrypted in its place.
  EXPECT_TRUE(service->Requests().empty());
  EXPECT_TRUE(e.log().Contains("No RSA public key is configured"));
}

TEST_F(NetworkManagerTest, HeldBackMessagesAreDeliveredOnceTheInitialLoadIsComplete) {
  auto& service = Sandbox();
  auto& m = Manager(service.HttpBase());
  int delivered = 0;
  PacketObserver::Instance().GenericObserver().Subscribe(
      typeid(ServerChatMessagePacket), PacketAction([&](const std::shared_ptr<ServerPacket>&) { ++delivered; }));
  auto message = std::make_shared<ServerChatMessagePacket>();
  message->ServerPacketType = message->ClassPacketType();
  // Handed over before any sign-in. The test never asks for queueing, so it is the manager's own
  // start-up state that holds the message back.
  PacketObserver::Instance().HandleServerPacket(message);
  m.FetchServerInformation(false);
  ASSERT_TRUE(Settle());
  // A finished sign-in is not enough to release the message while the initial load is still open.
  EXPECT_EQ(delivered, 0);

  m.SetInitialLoadComplete();
  // The second sign-in has to be forced, since a plain fetch does nothing once a client is
  // prepared.
  m.FetchServerInformation(true);
  ASSERT_TRUE(Settle());
  // Exactly one: the message was held through the first sign-in and not delivered twice.
  EXPECT_EQ(delivered, 1);
}

TEST_F(NetworkManagerTest, StartUpRegistersAndSignOutForgetsTheAccount) {
  // Stored before the manager exists, because it is read when the manager starts.
  e.prefs().SetInt(NetworkManager::AuthTypeKey, static_cast<int>(AuthType::Apple));
  auto& m = Manager("http://127.0.0.1:1/");
  EXPECT_EQ(m.GetAuthType(), AuthType::Apple);
  EXPECT_EQ(INetworkManager::Instance(), &m);
  EXPECT_EQ(INetworkManager::Instance()->GetMasterAddress(), "http://127.0.0.1:1/");
  EXPECT_TRUE(PacketObserver::Instance().IsInitialized());
  EXPECT_TRUE(m.PacketHistory.empty());

  // The account state is filled in by hand; no sign-in runs in this test, so everything SignOut
  // has to clear is set here.
  m.PlayerExists = true;
  m.ClientAccessToken = "token";
  m.AuthCharacterData = std::make_shared<CharacterData>();
  m.AuthEquipmentInventory.push_back(std::make_shared<EquipmentInventorySlot>());
  m.SignOut();
  EXPECT_FALSE(m.PlayerExists);
  EXPECT_TRUE(m.ClientAccessToken.empty());
  EXPECT_FALSE(m.AuthCharacterData);
  EXPECT_TRUE(m.AuthEquipmentInventory.empty());
  EXPECT_EQ(m.FactionId(), 0);
  EXPECT_EQ(m.GetAuthType(), AuthType::Device);
  // The fallback of -1 tells a stored 0, which is Device, from a key that is missing: signing out
  // writes the type and does not delete it.
  EXPECT_EQ(e.prefs().GetInt(NetworkManager::AuthTypeKey, -1), 0);

  // A second manager is refused and does not take the slots over.
  auto& second = e.CreateObject("network 2").AddComponent<NetworkManager>();
  // One frame, so that the second manager has gone through its start-up before the slots are
  // checked.
  e.Frame();
  EXPECT_EQ(NetworkManager::Instance(), &m);
  EXPECT_EQ(INetworkManager::Instance(), &m);
  (void)second;
}

}  // namespace
}  // namespace varnhold
