// The Google client over the scripted platform service: retries, popups, cancellations and the reload
// rule for failures without a cause.
#include "net/auth/mobile_google_auth_client.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/threading/main_thread_dispatcher.h"
#include "engine/engine.h"
#include "net/auth/scripted_sign_in.h"
#include "support/sandbox_harness.h"

namespace varnhold {
namespace {

using Outcome = GoogleSignInResult::Outcome;
using Status = GoogleSignInStatusCode;

// An empty token is allowed here as well; the table uses it for a login that succeeds but is no
// use to the caller.
GoogleSignInResult Success(std::string token) {
  GoogleSignInResult result;
  result.Result = Outcome::Succeeded;
  result.User = GoogleSignInUser{std::move(token), "Player", "player@example.com"};
  return result;
}

// Failed with a message but no status code, unlike the results of the scripted Failure helper.
// This difference decides between a reload and an ordinary failed sign-in.
GoogleSignInResult WithoutCause() {
  GoogleSignInResult result;
  result.Result = Outcome::Failed;
  result.Message = "broken platform";
  return result;
}

// The platform's own cancelled outcome. It is not the same as a failure with the status Canceled,
// which shows popups where this one shows none.
GoogleSignInResult Cancelled() {
  GoogleSignInResult result;
  result.Result = Outcome::Cancelled;
  return result;
}

class MobileGoogleAuthClientTest : public ::testing::Test {
 protected:
  // The dispatcher is created along with the engine's objects because answers arrive while frames
  // run, not inside the sign-in call.
  void SetUp() override {
    e.CreateObject("core").AddComponent<MainThreadDispatcher>();
    host = &e.CreateObject("host").AddComponent<vhtest::RecordingNetworkHost>();
    service = std::make_shared<ScriptedGoogleSignIn>();
    GoogleSignInPlatform::Install(service);
  }
  void TearDown() override { GoogleSignInPlatform::Install(nullptr); }

  engine::Engine e;
  vhtest::RecordingNetworkHost* host = nullptr;
  std::shared_ptr<ScriptedGoogleSignIn> service;
};

// Each row scripts the platform's replies in order, makes one request and compares what was asked
// of the platform with what the caller and the player get to see.
TEST_F(MobileGoogleAuthClientTest, SignInTable) {
  const std::string failed = "Failed Google Sign in";
  struct Case {
    const char* Name;
    std::vector<GoogleSignInResult> Script;
    bool ShowAccountPopup;
    bool Silent;
    // The reload of this run has been spent already.
    bool ReloadSpent;
    // A retry appears as a second pair. In the first row {true, false} is followed by {false,
    // true}: the retry is no longer silent and opens the chooser, although the caller did not ask
    // for it.
    std::vector<std::pair<bool, bool>> Requests;  // silent, account chooser
    // An empty string is an answer without a token; no value means that the callback must not run,
    // because the game is reloading.
    std::optional<std::string> Token;             // none: no callback
    // The counts fit one popup for each attempt that fails with a status and one more for ending
    // without a token: two failed attempts give 3, one gives 2, and a success with an empty token
    // gives 1.
    std::vector<std::string> Popups;
    int Reloads;
    std::string Logged;
  } cases[] = {
      {"a silent InvalidAccount failure is retried once with the chooser, then no token",
       {ScriptedGoogleSignIn::Failure(Status::InvalidAccount),
        ScriptedGoogleSignIn::Failure(Status::InvalidAccount)},
       false,
       true,
       false,
       {{true, false}, {false, true}},
       "",
       {failed, failed, failed},
       0,
       "GoogleAuth: Silent Login Failed - Attempting Standard login: InvalidAccount"},
      {"Canceled is not retried",
       {ScriptedGoogleSignIn::Failure(Status::Canceled, "user")},
       false,
       true,
       false,
       {{true, false}},
       "",
       {failed, failed},
       0,
       "GoogleSignIn.SignInException: Canceled - user"},
      {"Timeout is not retried",
       {ScriptedGoogleSignIn::Failure(Status::Timeout)},
       false,
       true,
       false,
       {{true, false}},
       "",
       {failed, failed},
       0,
       "GoogleAuth: Login Failed Timeout"},
      {"an interactive failure is not retried",
       {ScriptedGoogleSignIn::Failure(Status::NetworkError)},
       true,
       false,
       false,
       {{false, true}},
       "",
       {failed, failed},
       0,
       "GoogleAuth: Login Failed NetworkError"},
      {"success without a token", {Success("")}, false, false, false, {{false, false}}, "", {failed}, 0, ""},
      {"cancelled",
       {Cancelled()},
       true,
       false,
       false,
       {{false, true}},
       "",
       {},
       0,
       "GoogleAuth: Sign-In Cancelled"},
      {"success", {Success("google-token")}, false, true, false, {{true, false}}, "google-token", {}, 0, ""},
      {"a failure without a cause reloads the game",
       {WithoutCause()},
       false,
       true,
       false,
       {{true, false}},
       std::nullopt,
       {},
       1,
       "broken platform"},
      {"a second failure without a cause is a failed sign-in",
       {WithoutCause()},
       false,
       true,
       true,
       {{true, false}},
       "",
       {failed},
       0,
       "broken platform"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Installing the service again makes the single reload available once more. The row before the
    // last uses it, and the last row could not take it below without this.
    GoogleSignInPlatform::Install(service);
    if (c.ReloadSpent) {
      // Takes the reload before the client can, so the same failure now ends as a failed sign-in
      // with an empty token.
      ASSERT_TRUE(GoogleSignInPlatform::TakeReloadForUnexplainedFailure());
    }
    service->Requests.clear();
    service->Script.assign(c.Script.begin(), c.Script.end());
    host->InfoPopups.clear();
    host->Reloads = 0;
    e.log().Clear();
    MobileGoogleAuthClient client;
    std::vector<std::string> tokens;
    client.GetIdToken([&](std::string token) { tokens.push_back(std::move(token)); }, c.ShowAccountPopup,
                      c.Silent);
    // Lets the replies arrive, including the second one when there is a retry.
    e.RunFrames(3);
    std::vector<std::pair<bool, bool>> requests;
    for (const auto& r : service->Requests) requests.emplace_back(r.Silent, r.ShowAccountChooser);
    EXPECT_EQ(requests, c.Requests);
    if (c.Token) {
      EXPECT_EQ(tokens, std::vector<std::string>{*c.Token});
    } else {
      EXPECT_TRUE(tokens.empty());
    }
    EXPECT_EQ(host->InfoPopups, c.Popups);
    EXPECT_EQ(host->Reloads, c.Reloads);
    if (!std::string(c.Logged).empty()) {
      EXPECT_TRUE(e.log().Contains(c.Logged));
    }
    // The identity token never reaches the log.
    EXPECT_FALSE(e.log().Contains("google-token"));
  }
}

// The constructor alone configures the platform, as no sign-in is requested here. The second
// client finds the configuration in place and reports it, and the count stays at 1.
TEST_F(MobileGoogleAuthClientTest, ConfiguresThePlatformOncePerProcess) {
  MobileGoogleAuthClient first;
  ASSERT_TRUE(service->Configuration());
  EXPECT_EQ(service->Configurations, 1);
  const GoogleSignInConfiguration c = *service->Configuration();
  EXPECT_EQ(c.WebClientId, MobileGoogleAuthClient::WebClientId());
  EXPECT_EQ(c.WebClientId.size(), 71u);
  EXPECT_TRUE(c.RequestEmail);
  EXPECT_TRUE(c.RequestIdToken);
  EXPECT_FALSE(c.UseGameSignIn || c.RequestAuthCode || c.ForceTokenRefresh);
  MobileGoogleAuthClient second;
  EXPECT_EQ(service->Configurations, 1);
  ASSERT_TRUE(second.ConfigurationInUse());
  EXPECT_EQ(second.ConfigurationInUse()->WebClientId, c.WebClientId);
}

TEST_F(MobileGoogleAuthClientTest, TheContractMapsOntoOneSignIn) {
  service->Account = ScriptedProviderAccount{"p", "", ""};
  // With an account and a token issuer every request succeeds, so no retry adds a fifth entry to
  // the list.
  service->IssueToken = [](const ScriptedProviderAccount&) { return std::string("t"); };
  MobileGoogleAuthClient client;
  auto ignore = [](std::string) {};
  // The four entry points differ just in the two flags they pass on. BindAccount with true gives
  // {false, true}, SignInAuth with false gives {false, false}, and both silent calls give {true,
  // false}.
  client.BindAccount(ignore, true);
  client.SignInAuth(ignore, false);
  client.SignInAuthSilent(ignore);
  client.GetIdToken(ignore, false, true);
  e.RunFrames(2);
  std::vector<std::pair<bool, bool>> requests;
  for (const auto& r : service->Requests) requests.emplace_back(r.Silent, r.ShowAccountChooser);
  EXPECT_EQ(requests, (std::vector<std::pair<bool, bool>>{
                          {false, true}, {false, false}, {true, false}, {true, false}}));
}

TEST_F(MobileGoogleAuthClientTest, AnAnswerAfterTheClientHasGoneIsDropped) {
  // Lives outside the block below, so a late callback would still have a valid counter to raise.
  int calls = 0;
  {
    MobileGoogleAuthClient client;
    service->Script.push_back(Success("late"));
    // The client is destroyed at the end of this block, before any frame has run. The reply
    // arrives afterwards and must not reach the callback, whose owner may be gone too.
    client.GetIdToken([&](std::string) { ++calls; }, false, true);
  }
  e.RunFrames(2);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace varnhold
