/*
 * Runs the remote config manager against a recording network and a packet observer that delivers
 * at once. A test starts Load as a routine, runs frames until the request has been recorded, then
 * plays the server by handing an answer packet to the observer. Look-ups are checked before,
 * between and after answers, including the fallback from remote value to default to empty value.
 * Timer ticks are driven by hand.
 */
#include <gtest/gtest.h>

#include "core/threading/main_thread_dispatcher.h"
#include "core/events/packet_observer.h"
#include "core/settings/remote_config_manager.h"
#include "core/service_fakes.h"
#include "engine/asset_system.h"
#include "engine/engine.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/server/character_packets.h"

namespace varnhold {
namespace {

using K = RemoteConfigKey;

class RemoteConfig : public ::testing::Test {
 protected:
  // The packet observer, the dispatcher and the network fake are in place before the manager is
  // added, as it relies on them for its requests and answers.
  void SetUp() override {
    PacketObserver::Instance().Initialize<DispatchingPacketObserver>();
    e.CreateObject("Common").AddComponent<MainThreadDispatcher>();
    network = &e.CreateObject("Network").AddComponent<RecordingNetworkManager>();
    // Read when the asset is loaded, so a test may change them first.
    e.assets().RegisterAsset(RemoteConfigManager::RemoteConfigDataAssetPath, [this] {
      auto d = std::make_shared<RemoteConfigData>();
      d->DefaultValues = defaults;
      // Keys are copied as they come, so a default listed twice is also requested twice.
      for (const auto& a : defaults) d->RemoteValueKeys.push_back(a.RemoteValueKey);
      return d;
    });
    manager = &e.CreateObject("RemoteConfig").AddComponent<RemoteConfigManager>();
  }

  // Until the request has gone out.
  void RunUntilRequested(std::size_t count = 1) {
    // The assertion leaves only this helper when it fails; the calling test runs on.
    ASSERT_TRUE(e.RunUntil([&] { return Requests() >= count; }, 20));
  }

  // Skips the network: the handlers have run by the time this returns, so a test may read the new
  // values straight away.
  void Answer(std::map<std::string, std::string> data) {
    auto p = std::make_shared<ServerRemoteConfigsPacket>();
    p->Data = std::move(data);
    PacketObserver::Instance().HandleServerPacket(p);
  }

  std::size_t Requests() const { return network->SentOf<ClientGetRemoteConfigsPacket>().size(); }

  // Runs Load as the player manager does, nested in a routine of its own.
  engine::RoutineHandle StartLoad() {
    // A plain component is enough to host the routine. Each call makes a new host object.
    auto& host = e.CreateObject("Loader").AddComponent<engine::Component>();
    return host.StartRoutine(manager->Load());
  }

  engine::Engine e;
  std::vector<RemoteConfigDefaultAsset> defaults{
      {"show_review_popup", "true"},    {"ft_task_system", "false"},
      {"ft_pvp_system", "true"},        {"enable_direct_google_review", "false"},
      {"friends_limit_standard", "50"}, {"friends_limit_member", "100"}};
  RecordingNetworkManager* network = nullptr;
  RemoteConfigManager* manager = nullptr;
};

TEST_F(RemoteConfig, LookupsBeforeLoadWarnAndFallBackToTheEmptyValue) {
  // Nothing is loaded yet, so each look-up misses twice: a warning for the remote value and an
  // error for the default. Three look-ups give the three warnings and three errors below, and none
  // of them triggers a request.
  EXPECT_FALSE(manager->GetValue<bool>(K::ShowReviewPopup));
  EXPECT_EQ(manager->GetValue<int>(K::FriendsLimitMember), 0);
  EXPECT_EQ(manager->GetValue<std::string>(K::FtPvpSystem), "");
  EXPECT_TRUE(e.log().Contains("RemoteConfigManager unable to find remote value for 'show_review_popup'"));
  EXPECT_TRUE(
      e.log().Contains("RemoteConfigManager unable to find local default value for 'friends_limit_member'"));
  EXPECT_EQ(e.log().Count(engine::LogType::Warning), 3);
  EXPECT_EQ(e.log().Count(engine::LogType::Error), 3);
  EXPECT_EQ(Requests(), 0u);
}

TEST_F(RemoteConfig, LoadFetchesAllDefaultKeysAndMergesPartialAnswers) {
  auto load = StartLoad();
  RunUntilRequested();
  // Further frames while waiting must not repeat the request.
  e.RunFrames(3);
  ASSERT_EQ(Requests(), 1u);
  EXPECT_EQ(network->SentOf<ClientGetRemoteConfigsPacket>()[0]->Keys,
            (std::vector<std::string>{"show_review_popup", "ft_task_system", "ft_pvp_system",
                                      "enable_direct_google_review", "friends_limit_standard",
                                      "friends_limit_member"}));
  EXPECT_TRUE(load.IsRunning());  // waits for the first answer
  // Until then the defaults answer.
  EXPECT_EQ(manager->GetValue<int>(K::FriendsLimitStandard), 50);
  // The look-up above has just warned about its missing remote value. Clearing the log lets the
  // later count of zero speak for the answered keys alone.
  e.log().Clear();

  Answer(
      {{"friends_limit_member", "120"}, {"ft_task_system", "TRUE"}, {"enable_direct_google_review", "true"}});
  e.RunFrames(2);
  EXPECT_FALSE(load.IsRunning());
  EXPECT_TRUE(manager->Loaded());
  EXPECT_EQ(manager->GetValue<int>(K::FriendsLimitMember), 120);
  EXPECT_TRUE(manager->GetValue<bool>(K::FtTaskSystem));
  // EnableReviewQuestion and EnableDirectGoogleReview share one key text, so the single entry in
  // the answer sets both.
  EXPECT_TRUE(manager->GetValue<bool>(K::EnableReviewQuestion));
  EXPECT_TRUE(manager->GetValue<bool>(K::EnableDirectGoogleReview));
  EXPECT_EQ(e.log().Count(engine::LogType::Warning), 0);
  // Not in the answer: the default, with the warning.
  EXPECT_EQ(manager->GetValue<int>(K::FriendsLimitStandard), 50);
  EXPECT_TRUE(e.log().Contains("unable to find remote value for 'friends_limit_standard'"));

  // A later answer with one key updates only that one.
  Answer({{"ft_task_system", "false"}});
  EXPECT_FALSE(manager->GetValue<bool>(K::FtTaskSystem));
  EXPECT_EQ(manager->GetValue<int>(K::FriendsLimitMember), 120);

  // Loaded: a second Load ends at once and sends nothing.
  auto again = StartLoad();
  EXPECT_FALSE(again.IsRunning());
  EXPECT_EQ(Requests(), 1u);
}

TEST_F(RemoteConfig, TimerTicksFetchOnlyAfterLoad) {
  // Two full intervals pass, yet a tick before Load sends nothing.
  e.timers().AdvanceMs(60000 * 2);
  e.Frame();
  EXPECT_EQ(Requests(), 0u);

  StartLoad();
  RunUntilRequested();
  Answer({});  // an empty answer still counts as the first one
  e.RunFrames(2);
  ASSERT_TRUE(manager->Loaded());
  EXPECT_EQ(Requests(), 1u);

  // Pins the interval: 59999 ms bring no request, and the one missing millisecond brings the
  // second.
  e.timers().AdvanceMs(59999);
  e.Frame();
  EXPECT_EQ(Requests(), 1u);
  e.timers().AdvanceMs(1);
  e.Frame();
  EXPECT_EQ(Requests(), 2u);
  EXPECT_EQ(network->SentOf<ClientGetRemoteConfigsPacket>()[1]->Keys.size(), 6u);
  Answer({{"ft_pvp_system", "false"}});
  EXPECT_FALSE(manager->GetValue<bool>(K::FtPvpSystem));
  // Advancing by two intervals at once yields two requests, from 2 to 4; the ticks are not merged
  // into one.
  e.timers().AdvanceMs(120000);
  e.Frame();
  EXPECT_EQ(Requests(), 4u);

  // Gone: no more ticks, the answer table is left.
  auto* generic = dynamic_cast<DispatchingInstanceObserver*>(&PacketObserver::Instance().GenericObserver());
  // The interface does not offer Count, so the test needs the concrete class behind it.
  ASSERT_NE(generic, nullptr);
  EXPECT_EQ(generic->Count(typeid(ServerRemoteConfigsPacket)), 1u);
  e.Destroy(&manager->object());
  // The destruction takes effect in this frame. After it the ticks must have stopped and the
  // handler must be out of the table, or a later answer would call into a manager that is gone.
  e.Frame();
  e.timers().AdvanceMs(120000);
  e.Frame();
  EXPECT_EQ(Requests(), 4u);
  EXPECT_EQ(generic->Count(typeid(ServerRemoteConfigsPacket)), 0u);
}

TEST_F(RemoteConfig, WithoutAnAnswerLoadGoesOnWithTheDefaultsAndALateAnswerStillCounts) {
  manager->FirstAnswerTimeoutSeconds = 10;
  auto load = StartLoad();
  RunUntilRequested();
  // At 60 frames a second 599 frames are about 9.98 seconds; the two frames below carry the wait
  // past ten.
  e.RunFrames(599);  // just under ten seconds
  EXPECT_TRUE(load.IsRunning());
  e.RunFrames(2);
  EXPECT_FALSE(load.IsRunning());
  EXPECT_TRUE(manager->Loaded());
  EXPECT_TRUE(e.log().Contains("RemoteConfigManager got no answer from the server"));
  EXPECT_TRUE(manager->GetValue<bool>(K::ShowReviewPopup));
  // Giving up the wait does not end the subscription, so this answer still replaces the default.
  Answer({{"show_review_popup", "false"}});
  EXPECT_FALSE(manager->GetValue<bool>(K::ShowReviewPopup));
}

TEST_F(RemoteConfig, UnconvertibleValuesAndDuplicateDefaults) {
  // Has to be set before Load starts, because the asset is built from this list when it is loaded.
  defaults = {{"friends_limit_member", "100"}, {"friends_limit_member", "7"}, {"ft_pvp_system", "maybe"}};
  StartLoad();
  RunUntilRequested();
  EXPECT_TRUE(e.log().Contains("RemoteConfigData has more than one default for 'friends_limit_member'"));
  // The remote text is no number, so the look-up falls back to the default. Of the two defaults
  // the first, 100, wins over 7.
  Answer({{"friends_limit_member", "lots"}});
  e.Frame();
  EXPECT_EQ(manager->GetValue<int>(K::FriendsLimitMember), 100);  // the first default
  EXPECT_TRUE(
      e.log().Contains("RemoteConfigService value for 'friends_limit_member' cannot be converted: 'lots'"));
  // The default "maybe" cannot be converted either, which leaves the empty value, false.
  EXPECT_FALSE(manager->GetValue<bool>(K::FtPvpSystem));
  EXPECT_TRUE(e.log().Contains("local default value for 'ft_pvp_system' cannot be converted"));
}

TEST(RemoteConfigValues, Conversions) {
  struct Case {
    const char* text;
    bool boolOk;
    bool boolValue;
    bool intOk;
    int intValue;
  };
  // Spaces around the text and upper or lower case do not matter, but a number may carry only one
  // sign. The int limits are exact: 2147483648 is one too many, while -2147483648 just fits. The
  // latter is written as a subtraction because 2147483648 is no int literal.
  const Case cases[] = {
      {"true", true, true, false, 0},         {"FALSE", true, false, false, 0},
      {" True ", true, true, false, 0},       {"120", false, false, true, 120},
      {"-7", false, false, true, -7},         {"+8", false, false, true, 8},
      {" 9 ", false, false, true, 9},         {"+-1", false, false, false, 0},
      {"2147483648", false, false, false, 0}, {"-2147483648", false, false, true, -2147483647 - 1},
      {"1.5", false, false, false, 0},        {"", false, false, false, 0},
      {"yes", false, false, false, 0},        {"0x10", false, false, false, 0},
  };
  for (const auto& c : cases) {
    bool b = false;
    int i = 0;
    EXPECT_EQ(ConvertRemoteValue(c.text, b), c.boolOk) << c.text;
    // The output is compared only after a successful conversion; on failure just the returned
    // false counts.
    if (c.boolOk) {
      EXPECT_EQ(b, c.boolValue) << c.text;
    }
    EXPECT_EQ(ConvertRemoteValue(c.text, i), c.intOk) << c.text;
    if (c.intOk) {
      EXPECT_EQ(i, c.intValue) << c.text;
    }
  }
  EXPECT_EQ(RemoteConfigKeyHelper::ToKeyString(K::EnableReviewQuestion),
            RemoteConfigKeyHelper::ToKeyString(K::EnableDirectGoogleReview));
  // A value outside the enum throws instead of yielding an empty key.
  EXPECT_THROW(RemoteConfigKeyHelper::ToKeyString(static_cast<K>(5)), std::out_of_range);
}

}  // namespace
}  // namespace varnhold
