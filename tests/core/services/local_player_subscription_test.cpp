/*
 * Checks that a LocalPlayerSubscription stays tied to the manager it was made on, and that ending
 * it works when there was no manager or the manager has gone.
 */
#include "core/services/local_player_subscription.h"

#include <gtest/gtest.h>

#include "core/service_fakes.h"
#include "engine/engine.h"

namespace varnhold {
namespace {

struct Counts {
  int spawned = 0;
  int destroyed = 0;
};

// Returns false when no manager is registered. The callbacks hold a reference to counts, which
// must outlive the subscription.
bool SubscribeCounting(LocalPlayerSubscription& subscription, Counts& counts) {
  return subscription.Subscribe([&counts](INetworkEntity&) { ++counts.spawned; },
                                [&counts](INetworkEntity&) { ++counts.destroyed; });
}

TEST(LocalPlayerSubscription, ComesOffTheManagerItWasPutOnAfterAnotherTookItsPlace) {
  engine::Engine e;
  auto& first = e.CreateObject("First").AddComponent<FakePlayerManager>();
  Counts counts;
  LocalPlayerSubscription subscription;
  ASSERT_TRUE(SubscribeCounting(subscription, counts));
  first.Spawn();
  EXPECT_EQ(counts.spawned, 1);

  // A scene change registers another manager before the first one goes.
  e.CreateObject("Second").AddComponent<FakePlayerManager>();
  ASSERT_NE(IPlayerManager::Instance(), &first);
  // The slot now answers with the second manager, so the callbacks come off the first only if the
  // subscription remembers it. The despawn and spawn below would otherwise raise the counts.
  subscription.Unsubscribe();
  EXPECT_FALSE(subscription.Active());
  first.Despawn();
  first.Spawn();
  EXPECT_EQ(counts.spawned, 1);
  EXPECT_EQ(counts.destroyed, 0);
}

TEST(LocalPlayerSubscription, WithoutAManagerOrAfterItWentNothingIsCalled) {
  engine::Engine e;
  Counts counts;
  LocalPlayerSubscription subscription;
  EXPECT_FALSE(SubscribeCounting(subscription, counts));
  // Ending a subscription that never came about does nothing.
  subscription.Unsubscribe();

  auto& players = e.CreateObject("Players").AddComponent<FakePlayerManager>();
  ASSERT_TRUE(SubscribeCounting(subscription, counts));
  // Removes the manager without waiting for a frame, so Unsubscribe meets one that is already
  // gone.
  engine::DestroyImmediate(&players.object());
  subscription.Unsubscribe();
  EXPECT_FALSE(subscription.Active());
  EXPECT_EQ(counts.spawned + counts.destroyed, 0);
}

}  // namespace
}  // namespace varnhold
