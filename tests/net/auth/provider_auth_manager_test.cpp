// The Google and Apple managers: logins and binds sent to the game server, the pause rule, and the bind
// over HTTPS against the sandbox's account service.
#include "net/auth/provider_auth_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/events/global_event_system.h"
#include "core/threading/main_thread_dispatcher.h"
#include "engine/engine.h"
#include "net/auth/apple_auth_manager.h"
#include "net/auth/google_auth_manager.h"
#include "net/auth/scripted_sign_in.h"
#include "net/network_manager.h"
#include "net/rest_utils.h"
#include "shared/packets/client/account_packets.h"
#include "support/sandbox_harness.h"
#include "support/session_fakes.h"

namespace varnhold {
namespace {

constexpr const char* kDevice = "device-bind-1";

std::shared_ptr<ChannelInstance> Channel() {
  auto channel = std::make_shared<ChannelInstance>();
  channel->Address = "127.0.0.1";
  channel->UdpPort = 40001;
  return channel;
}

class ProviderAuthManagerTest : public ::testing::Test {
 public:
  void SetUp() override {
    vhtest::TrustTestKeys(e);
    RestUtils::SetSettings({0.5, 3});
    google = std::make_shared<ScriptedGoogleSignIn>();
    google->Account = ScriptedProviderAccount{"google-new", "new@example.com", "New"};
    google->Remembered = true;
    google->IssueToken = [](const ScriptedProviderAccount& a) {
      return vhtest::IdentityToken(AuthType::Google, a.Identity, a.Email);
    };
    GoogleSignInPlatform::Install(google);
    apple = std::make_shared<ScriptedAppleSignIn>();
    AppleSignInPlatform::Install(apple);
    e.CreateObject("core").AddComponent<MainThreadDispatcher>();
    e.CreateObject("events").AddComponent<GlobalEventSystem>();
    host = &e.CreateObject("host").AddComponent<vhtest::RecordingNetworkHost>();
    network = &e.CreateObject("network").AddComponent<NetworkManager>();
    network->DeviceIdProvider = [] { return std::string(kDevice); };
    network->NetworkClientFactory = [this](const SessionClientParameters& parameters) {
      client = std::make_shared<vhtest::RecordingSessionClient>(parameters);
      return client;
    };
    network->InitializeNetworkClient(Channel());
    network->Cryptographer = std::make_shared<XorCryptographer>(16);
    manager = &network->object().AddComponent<GoogleAuthManager>();
    network->SetAuthManager(AuthType::Google, manager);
    host->Dialogs.clear();
  }
  void TearDown() override {
    RestUtils::SetSettings({});
    GoogleSignInPlatform::Install(nullptr);
    AppleSignInPlatform::Install(nullptr);
  }

  template <class T>
  std::vector<std::shared_ptr<T>> Sent() const {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& m : client->Sent) {
      if (auto t = std::dynamic_pointer_cast<T>(m)) out.push_back(t);
    }
    return out;
  }

  engine::Engine e;
  std::shared_ptr<ScriptedGoogleSignIn> google;
  std::shared_ptr<ScriptedAppleSignIn> apple;
  vhtest::RecordingNetworkHost* host = nullptr;
  NetworkManager* network = nullptr;
  std::shared_ptr<vhtest::RecordingSessionClient> client;
  GoogleAuthManager* manager = nullptr;
};

TEST_F(ProviderAuthManagerTest, SignInAuthSilentWithATokenSendsTheLoginWithoutThePlatform) {
  manager->SignInAuthSilent("access-token");
  EXPECT_TRUE(manager->IsAuthenticating());
  e.RunFrames(1);
  EXPECT_TRUE(google->Requests.empty());
  auto logins = Sent<ClientAuthPacket>();
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0]->AuthToken.value_or(""), "access-token");
  EXPECT_EQ(logins[0]->AuthType, AuthType::Google);
  EXPECT_EQ(logins[0]->ClientVersion.value_or(""), e.platform().appVersion);
  EXPECT_EQ(logins[0]->DeviceGuid.value_or(""), kDevice);
  EXPECT_FALSE(manager->IsAuthenticating());
}

TEST_F(ProviderAuthManagerTest, SignInAuthSilentWithoutATokenAsksThePlatformSilently) {
  manager->SignInAuthSilent("");
  e.RunFrames(2);
  ASSERT_EQ(google->Requests.size(), 1u);
  EXPECT_TRUE(google->Requests[0].Silent);
  auto logins = Sent<ClientAuthPacket>();
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0]->AuthToken.value_or("").rfind("vhid.", 0), 0u);
}

TEST_F(ProviderAuthManagerTest, AnEmptyTokenShowsTheFailureAndSendsNothing) {
  google->Account.reset();
  manager->SignInAuth(false);
  e.RunFrames(2);
  EXPECT_TRUE(client->Sent.empty());
  EXPECT_EQ(host->InfoPopups, std::vector<std::string>{"Failed Google Sign in"});
  EXPECT_FALSE(manager->IsAuthenticating());
}

TEST_F(ProviderAuthManagerTest, ThePauseDoesNotArmTheIdleTimeoutWhileAProviderIsAuthenticating) {
  manager->GetIdToken([](std::string) {}, false, true);
  ASSERT_TRUE(manager->IsAuthenticating());
  network->OnApplicationPause(true);
  EXPECT_EQ(client->Idle, false);
  e.RunFrames(1);
  EXPECT_FALSE(manager->IsAuthenticating());
  network->OnApplicationPause(true);
  EXPECT_EQ(client->Idle, true);
}

TEST_F(ProviderAuthManagerTest, GetIdTokenAnswersOnTheDispatcherAndSendsNothing) {
  std::vector<std::string> tokens;
  manager->GetIdToken([&](std::string token) { tokens.push_back(std::move(token)); }, false, true);
  EXPECT_TRUE(tokens.empty());
  e.RunFrames(2);
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_FALSE(tokens[0].empty());
  EXPECT_TRUE(client->Sent.empty());
}

TEST_F(ProviderAuthManagerTest, AConnectedBindAndAnUnbindGoToTheGameServer) {
  manager->BindAccount(true, true, nullptr);
  e.RunFrames(2);
  auto binds = Sent<ClientBindAccountPacket>();
  ASSERT_EQ(binds.size(), 1u);
  ASSERT_TRUE(binds[0]->AuthToken);
  EXPECT_EQ(binds[0]->AuthToken->Type, AuthType::Google);
  ASSERT_EQ(google->Requests.size(), 1u);
  EXPECT_TRUE(google->Requests[0].ShowAccountChooser);
  manager->UnBind();
  auto unbinds = Sent<ClientUnbindAccountPacket>();
  ASSERT_EQ(unbinds.size(), 1u);
  EXPECT_EQ(unbinds[0]->AuthType, AuthType::Google);
  EXPECT_FALSE(unbinds[0]->Identifier);
}

TEST_F(ProviderAuthManagerTest, TheAppleManagerPumpsItsPlatformEachFrame) {
  auto& appleManager = network->object().AddComponent<AppleAuthManager>();
  apple->Account = ScriptedProviderAccount{"apple-user", "", ""};
  apple->IssueToken = [](const ScriptedProviderAccount&) { return std::string("apple-token"); };
  std::vector<std::string> tokens;
  appleManager.GetIdToken([&](std::string token) { tokens.push_back(std::move(token)); }, true, false);
  EXPECT_EQ(apple->PendingCallbacks(), 1u);
  EXPECT_TRUE(appleManager.IsAuthenticating());
  e.RunFrames(3);
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_FALSE(tokens[0].empty());
  appleManager.UnBind();
  auto unbinds = Sent<ClientUnbindAccountPacket>();
  ASSERT_EQ(unbinds.size(), 1u);
  EXPECT_EQ(unbinds[0]->AuthType, AuthType::Apple);
}

TEST_F(ProviderAuthManagerTest, TheHttpsBindAnswersTable) {
  struct Case {
    const char* Name;
    std::function<void(vhtest::SandboxService&, ProviderAuthManagerTest&)> Arrange;
    std::vector<bool> Answers;
    std::vector<std::string> Popups;
    AuthType After;
    int BindRequests;
    std::string Logged;
  } cases[] = {
      {"no answer",
       [](auto& s, auto&) { s->FailNext(3, SandboxFault::Http500); },
       {false},
       {"An unknown error occured"},
       AuthType::Device,
       3,
       ""},
      {"RequireNewToken binds again with the caller's callback",
       [](auto& s, auto&) { s->QuirkNextBind(SandboxBindQuirk::RequireNewToken); },
       {true},
       {},
       AuthType::Google,
       2,
       ""},
      {"no Information",
       [](auto& s, auto&) { s->QuirkNextBind(SandboxBindQuirk::NoInformation); },
       {false},
       {},
       AuthType::Device,
       1,
       "Invalid GoogleBindResponse Received"},
      {"success", nullptr, {true}, {}, AuthType::Google, 1, ""},
      {"bound to another account",
       [](auto& s, auto&) { s.AddAccountWithCharacter(AuthType::Google, "google-new", "Maren"); },
       {false},
       {"Already bound to a different Account"},
       AuthType::Device,
       1,
       ""},
      {"refused locally when not signed in with the device",
       [](auto&, auto& t) { t.network->SetAuthType(AuthType::Google); },
       {false},
       {},
       AuthType::Google,
       0,
       GoogleAuthManager::kNotDeviceBind},
      {"a failed sign-in",
       [](auto&, auto& t) { t.google->Account.reset(); },
       {false},
       {"Failed Google Sign in"},
       AuthType::Device,
       0,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    vhtest::SandboxService sandbox;
    sandbox.AddAccountWithCharacter(AuthType::Device, kDevice, "Aldric");
    network->NetworkConfig.Data.AuthUrl = sandbox.HttpBase();
    network->SetAuthType(AuthType::Device);
    google->Account = ScriptedProviderAccount{"google-new", "new@example.com", "New"};
    host->InfoPopups.clear();
    e.log().Clear();
    if (c.Arrange) c.Arrange(sandbox, *this);
    std::vector<bool> answers;
    std::vector<AuthType> typeWhenTold;
    manager->BindAccount(true, false, [&](bool success) {
      answers.push_back(success);
      typeWhenTold.push_back(network->GetAuthType());
    });
    EXPECT_TRUE(vhtest::RunFramesUntil(e, [&] { return !answers.empty(); }));
    e.RunFrames(3);
    EXPECT_EQ(answers, c.Answers);
    EXPECT_EQ(host->InfoPopups, c.Popups);
    EXPECT_EQ(network->GetAuthType(), c.After);
    if (!answers.empty() && answers[0]) {
      EXPECT_EQ(typeWhenTold[0], AuthType::Google);
    }
    int binds = 0;
    for (const auto& r : sandbox->Requests()) binds += r.Path == "/api/Bind";
    EXPECT_EQ(binds, c.BindRequests);
    if (!std::string(c.Logged).empty()) {
      EXPECT_TRUE(e.log().Contains(c.Logged));
    }
    EXPECT_TRUE(client->Sent.empty());
    EXPECT_FALSE(e.log().Contains("vhid."));
  }
}

}  // namespace
}  // namespace varnhold
