/*
 * Sends requests through the REST helper from a client engine to a sandbox service, then compares
 * three views of each exchange: what the service recorded, what the caller was handed and what the
 * engine logged. Requests run as engine routines, so nothing arrives until the test pumps frames;
 * the Post helper hides that wait and returns the callback's value. The helper's settings are
 * static, so the fixture sets them before a test and resets them after it. Tests that repeat
 * requests clear the service's record and the log in between, because their counts are exact.
 */
#include "net/rest_utils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "core/events/global_event_system.h"
#include "engine/engine.h"
#include "net/network_manager.h"
#include "support/sandbox_harness.h"

namespace varnhold {
namespace {

using engine::LogType;

// A client engine that trusts the test keys. The time-out is short enough for the delayed answer to stay
// cheap, and long enough that a loaded machine never turns a prompt answer into a failed attempt.
class RestUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The HTTPS test and the encrypted sign-in both rest on this trust being in place before the
    // first request.
    vhtest::TrustTestKeys(e);
    RestUtils::SetSettings({kTimeoutSeconds, 3});
  }
  void TearDown() override { RestUtils::SetSettings({}); }

  static constexpr double kTimeoutSeconds = 2;

  // The two layers of the result mean different things: an empty optional says the callback never
  // ran, while a null pointer inside it says the request was given up. Callers therefore check the
  // outer layer before the inner one.
  template <class TReq, class TRes>
  std::optional<std::shared_ptr<TRes>> Post(const std::string& url, TReq request) {
    std::optional<std::shared_ptr<TRes>> result;
    auto& host = e.CreateObject("caller").AddComponent<engine::Component>();
    e.routines().Start(&host, RestUtils::Post<TReq, TRes>(GeneralSerializer(), url, std::move(request),
                                                          [&](std::shared_ptr<TRes> r) { result = r; }, 1));
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and cannot be
    // used in a function that returns one.
    EXPECT_TRUE(vhtest::RunFramesUntil(e, [&] { return result.has_value(); }));
    return result;
  }

  // A further call in the same test destroys the earlier service and leaves references to it
  // dangling.
  vhtest::SandboxService& Sandbox(vhtest::SandboxOptions options = {}) { return sandbox.emplace(options); }

  // Declared before the engine, so the client's connections close before the service stops.
  std::optional<vhtest::SandboxService> sandbox;
  engine::Engine e;
};

TEST_F(RestUtilsTest, PlainBodyGoesAsItsEncodingWithTheProtobufHeaders) {
  auto& sandbox = Sandbox();
  sandbox.AddAccountWithCharacter(AuthType::Device, "device-a", "Aldric");
  LeaderboardRequest request;
  request.Global = true;
  // The helper takes the request by value, so this copy stays intact for the byte comparison
  // below.
  auto answer = Post<LeaderboardRequest, LeaderboardResponse>(sandbox.HttpBase() + "api/Leaderboard", request);
  ASSERT_TRUE(answer && *answer);
  ASSERT_TRUE((*answer)->SkillLeaderboard);
  EXPECT_TRUE((*answer)->SkillLeaderboard->Global);
  ASSERT_EQ((*answer)->SkillLeaderboard->Data.at("CombatXp")->size(), 1u);

  auto requests = sandbox->Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Method, "POST");
  EXPECT_EQ(requests[0].Path, "/api/Leaderboard");
  EXPECT_EQ(requests[0].ContentType, "application/x-protobuf");
  EXPECT_EQ(requests[0].Accept, "application/x-protobuf");
  // Comparing raw bytes, not parsed fields, rules out a prefix or masking around an unmarked body.
  EXPECT_EQ(requests[0].Body, GeneralSerializer().Serialize(request));
  EXPECT_EQ(e.log().Count(LogType::Warning), 0);
}

TEST_F(RestUtilsTest, MarkedBodyGoesAsAnRsaPacketThatTheServiceDecrypts) {
  auto& sandbox = Sandbox();
  e.CreateObject("events").AddComponent<GlobalEventSystem>();
  auto& manager = e.CreateObject("network").AddComponent<NetworkManager>();
  // The packet's key is compared with this cipher's below, so the post has to use the manager's
  // cipher and not one of its own.
  manager.Cryptographer = std::make_shared<XorCryptographer>(16);
  PlayerAuthRequest request;
  request.AuthToken = std::make_shared<AuthToken>();
  request.AuthToken->Token = "device-b";
  request.DeviceGuid = "device-b";
  request.ClientVersion = "1.2.3";
  auto answer = Post<PlayerAuthRequest, PlayerAuthResponse>(sandbox.HttpBase() + "api/Auth", request);
  ASSERT_TRUE(answer && *answer);
  EXPECT_TRUE((*answer)->Channel);

  auto requests = sandbox->Requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto plain = GeneralSerializer().Serialize(request);
  EXPECT_EQ(requests[0].DecryptedBody, plain);
  // The body is the RSAPacket itself: no header, no length prefix, nothing in the clear.
  auto packet = GeneralSerializer().Deserialize<RSAPacket>(requests[0].Body);
  // Writing the parsed packet again must give the same bytes, so extra data that the parser
  // skipped would show up here.
  EXPECT_EQ(GeneralSerializer().Serialize(packet), requests[0].Body);
  ASSERT_TRUE(packet.EncryptedData);
  // One 4096-bit RSA block is 512 bytes, so this request fitted into a single piece.
  EXPECT_EQ(packet.EncryptedData->size(), 512u);
  EXPECT_EQ(packet.Key, manager.Cryptographer->Key());
  const std::string body(requests[0].Body.begin(), requests[0].Body.end());
  // The text serves as both token and device id, so one search covers both fields.
  EXPECT_EQ(body.find("device-b"), std::string::npos);
}

TEST_F(RestUtilsTest, FailedAttemptsAreRetriedUpToTheThird) {
  struct Case {
    const char* name;
    SandboxFault fault;
    int failures;
    bool answered;
  } cases[] = {
      {"two 500s, then the answer", SandboxFault::Http500, 2, true},
      {"three 500s", SandboxFault::Http500, 3, false},
      {"a dropped connection", SandboxFault::DropConnection, 1, true},
      {"a delay beyond the time-out", SandboxFault::Delay, 1, true},
      {"a malformed body", SandboxFault::MalformedBody, 2, true},
  };
  auto& sandbox = Sandbox();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The service and the log outlive a case, so without these resets the counts below would add
    // up across cases.
    sandbox->ClearRequests();
    e.log().Clear();
    // The delay is 600 ms past the 2 s time-out, so the attempt has ended before the late answer
    // comes.
    sandbox->FailNext(c.failures, c.fault, std::chrono::milliseconds(2600));
    auto answer = Post<LeaderboardRequest, LeaderboardResponse>(sandbox.HttpBase() + "api/Leaderboard", {});
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(static_cast<bool>(*answer), c.answered);
    // A failed attempt still reaches the service and is counted. Two failures and then an answer
    // make 2 + 1 = 3 requests; three failures also make 3, since no fourth attempt follows.
    EXPECT_EQ(static_cast<int>(sandbox->Requests().size()), c.answered ? c.failures + 1 : 3);
    // Every failed attempt leaves a warning, and giving up adds one error. Three 500s thus log
    // three warnings and one error, while a single dropped connection logs one warning and no
    // error.
    EXPECT_EQ(e.log().Count(LogType::Warning), c.failures);
    EXPECT_EQ(e.log().Count(LogType::Error), c.answered ? 0 : 1);
  }
}

TEST_F(RestUtilsTest, AnEmptyBodyOnSuccessIsAnAnswerWithItsDefaults) {
  auto& sandbox = Sandbox();
  sandbox->FailNext(1, SandboxFault::EmptyBody);
  auto answer = Post<LeaderboardRequest, LeaderboardResponse>(sandbox.HttpBase() + "api/Leaderboard", {});
  ASSERT_TRUE(answer && *answer);
  // Zero bytes parse as a message with no fields set, so the answer exists but its leaderboard is
  // absent. Unlike a malformed body, this causes no retry.
  EXPECT_FALSE((*answer)->SkillLeaderboard);
  EXPECT_EQ(sandbox->Requests().size(), 1u);
  EXPECT_EQ(e.log().Count(LogType::Warning), 0);
  EXPECT_EQ(e.log().Count(LogType::Error), 0);
}

TEST_F(RestUtilsTest, HttpErrorTextIsWhatTheLogSays) {
  auto& sandbox = Sandbox();
  sandbox->FailNext(3, SandboxFault::Http500);
  auto answer = Post<LeaderboardRequest, LeaderboardResponse>(sandbox.HttpBase() + "api/Leaderboard", {});
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(*answer);
  int warnings = 0;
  for (const auto& entry : e.log().Entries()) {
    if (entry.type == LogType::Warning) {
      ++warnings;
      EXPECT_EQ(entry.message, "HTTP/1.1 500 Internal Server Error");
    }
  }
  // The count is needed because the loop alone would pass on a log without warnings.
  EXPECT_EQ(warnings, 3);
}

TEST_F(RestUtilsTest, GetHandsTheTextOrNoneToTheResultRoutine) {
  auto& sandbox = Sandbox();
  sandbox->UpdateWorld([](SandboxWorld& w) { w.AssetVersions["android"] = "42"; });
  // The outer optional records that the routine was called, the inner one whether it was given
  // text.
  auto run = [&](const std::string& url) {
    std::optional<std::optional<std::string>> seen;
    bool routineFinished = false;
    auto& host = e.CreateObject("caller").AddComponent<engine::Component>();
    e.routines().Start(&host, RestUtils::Get(
                                 url,
                                 [&](std::optional<std::string> text) -> engine::Routine {
                                   seen = text;
                                   // Suspending for a frame before setting the flag shows that Get
                                   // runs the routine to its end and not just to its first yield.
                                   co_yield engine::NextFrame{};
                                   routineFinished = true;
                                 },
                                 1));
    EXPECT_TRUE(vhtest::RunFramesUntil(e, [&] { return routineFinished; }));
    // The placeholder text keeps a routine that was never called from passing as one that received
    // no text.
    return seen.value_or(std::optional<std::string>("not called"));
  };
  EXPECT_EQ(run(sandbox.HttpBase() + "api/asset/version_android"), std::optional<std::string>("42"));
  ASSERT_EQ(sandbox->Requests().size(), 1u);
  EXPECT_EQ(sandbox->Requests()[0].Method, "GET");
  EXPECT_EQ(sandbox->Requests()[0].Path, "/api/asset/version_android");
  EXPECT_TRUE(sandbox->Requests()[0].Body.empty());
  sandbox->ClearRequests();
  EXPECT_EQ(run(sandbox.HttpBase() + "api/asset/version_nowhere"), std::nullopt);
  // An unknown name goes through the full three attempts before the routine is handed nullopt.
  EXPECT_EQ(sandbox->Requests().size(), 3u);
}

TEST_F(RestUtilsTest, OnlyHttpsOrLoopbackAddressesAreContacted) {
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://accounts.example.com/api/Auth", true},
      {"HTTPS://accounts.example.com/", true},
      {"http://127.0.0.1:8080/api/Auth", true},
      {"http://localhost/api/Auth", true},
      {"http://[::1]:80/", true},
      {"http://accounts.example.com/api/Auth", false},
      {"http://127.0.0.1.example.com/", false},
      {"http://127.0.0.1@example.com/", false},
      {"ftp://127.0.0.1/", false},
      {"https://", false},
  };
  for (const Case& c : cases) EXPECT_EQ(RestUtils::IsAllowedAddress(c.url), c.allowed) << c.url;

  auto answer = Post<LeaderboardRequest, LeaderboardResponse>("http://accounts.example.com/api/Leaderboard", {});
  ASSERT_TRUE(answer.has_value());
  // A refused address still completes the callback, with null, so a caller waiting for its answer
  // does not hang.
  EXPECT_FALSE(*answer);
  EXPECT_EQ(e.log().Count(LogType::Error), 1);
}

TEST_F(RestUtilsTest, HttpsWithTheTestCaSucceedsAndAnUntrustedCertificateFails) {
  auto& sandbox = Sandbox({.Http = false, .Https = true});
  auto answer = Post<LeaderboardRequest, LeaderboardResponse>(sandbox.HttpsBase() + "api/Leaderboard", {});
  ASSERT_TRUE(answer && *answer);
  ASSERT_EQ(sandbox->Requests().size(), 1u);
  EXPECT_TRUE(sandbox->Requests()[0].Https);

  // Changing a copy of the current options keeps the other HTTP settings as they were.
  auto options = e.http().Options();
  options.caFile = vhtest::TestKeys::Shared().UntrustedCaFile.string();
  e.http().SetOptions(options);
  sandbox->ClearRequests();
  e.log().Clear();
  answer = Post<LeaderboardRequest, LeaderboardResponse>(sandbox.HttpsBase() + "api/Leaderboard", {});
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(*answer);
  // The certificate is rejected during the TLS handshake, before a request is sent. The service
  // therefore records nothing although three attempts are logged, and the earlier success with the
  // same address must not carry over.
  EXPECT_TRUE(sandbox->Requests().empty());
  EXPECT_EQ(e.log().Count(LogType::Warning), 3);
  EXPECT_TRUE(e.log().Contains("certificate")) << e.log().Entries().back().message;
}

}  // namespace
}  // namespace varnhold
