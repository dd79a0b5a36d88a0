/*
 * Runs the analytics manager in a test world against the platform's fake client, which records the
 * events forwarded to it. The manager asks for a dependency check when it starts, and events reach
 * the client only after that check has answered well. One test holds the answer back and then
 * gives it from another thread; the other lets the check fail. Events are logged both on the
 * manager and through the static IAnalytics form.
 */
#include "meta/analytics/analytics_manager.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/platform/analytics_client.h"
#include "support/world/test_world.h"

namespace varnhold {
namespace {

using Client = engine::AnalyticsClient;
using Forwarded = Client::ForwardedEvent;

class AnalyticsTest : public ::testing::Test {
 protected:
  Client& client() { return world.Engine().platform().analytics; }

  AnalyticsManager& Start() {
    // The pump lets the new component start and ask for its dependency check, so client settings
    // must be made before Start is called.
    auto& manager = world.Common().AddComponent<AnalyticsManager>();
    world.Pump();
    return manager;
  }

  vhtest::TestWorld world;
};

TEST_F(AnalyticsTest, EventsWaitForNothingAndFlowOnceTheClientIsReady) {
  client().holdDependencyCheck = true;
  AnalyticsManager& manager = Start();
  ASSERT_EQ(client().dependencyChecks(), 1);
  manager.LogEvent("dropped");
  manager.LogEvent("dropped", "a", "b");
  manager.LogEvent("dropped", std::vector<AnalyticsParameter>{{"a", "b"}});
  EXPECT_TRUE(client().Events().empty());

  // The platform answers on a thread of its own.
  std::thread answer([this] { client().AnswerDependencyCheck(Client::DependencyAvailable); });
  // Joining first means the answer has been given before the frames are pumped that let the
  // manager take it up.
  answer.join();
  ASSERT_TRUE(world.PumpUntil([&] { return manager.IsInitialised(); }, 600));
  EXPECT_TRUE(client().collectionEnabled());

  manager.LogEvent("open_review");
  manager.LogEvent("zone_entered", "zone_name", "Marsh");
  manager.LogEvent("enhancing",
                   std::vector<AnalyticsParameter>{{"enhancing_result", "True"}, {"enhancing_item", "Axe"}});
  manager.LogEvent("tutorial", std::vector<AnalyticsParameter>{});
  // The other modules' form, through the registered service.
  IAnalytics::Log("player_death", {{"current_target", ""}});
  IAnalytics::Log("create_character_start");
  // Parameters keep the order they are given in, not the order of their names.
  IAnalytics::Log("enhancing", {{"enhancing_result", "False"}, {"enhancing_item", "Axe"}});
  // The whole list is compared, so it also shows that the three early events were dropped and not
  // queued for later.
  EXPECT_EQ(
      client().Events(),
      (std::vector<Forwarded>{{"open_review", {}},
                              {"zone_entered", {{"zone_name", "Marsh"}}},
                              {"enhancing", {{"enhancing_result", "True"}, {"enhancing_item", "Axe"}}},
                              {"tutorial", {}},
                              {"player_death", {{"current_target", ""}}},
                              {"create_character_start", {}},
                              {"enhancing", {{"enhancing_result", "False"}, {"enhancing_item", "Axe"}}}}));
}

TEST_F(AnalyticsTest, AClientThatCannotBeReadiedDropsEverything) {
  client().dependencyStatus = 3;
  AnalyticsManager& manager = Start();
  // Initialisation never comes here, so the logged status is what tells the test that the answer
  // has been handled.
  ASSERT_TRUE(
      world.PumpUntil([&] { return world.Engine().log().Contains("analytics dependencies: 3"); }, 600));
  manager.LogEvent("quest_start", "quest_name", "Intro");
  EXPECT_FALSE(manager.IsInitialised());
  EXPECT_FALSE(client().collectionEnabled());
  EXPECT_TRUE(client().Events().empty());
}

}  // namespace
}  // namespace varnhold
