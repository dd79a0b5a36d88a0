/*
 * Checks that notifications are posted only through a registered channel, with Schedule returning
 * 0 and logging otherwise, and that a fixed zone offset shifts ticks by whole minutes.
 */
#include "engine/platform/local_notifications.h"

#include <gtest/gtest.h>

#include "engine/engine.h"

namespace engine {
namespace {

TEST(LocalNotifications, PostsOnlyOnRegisteredChannelsAndCancelsEverything) {
  Engine e;
  LocalNotificationService& service = e.platform().localNotifications;
  LocalNotification n;
  n.title = "Ready";
  EXPECT_EQ(service.Schedule(n, "game"), 0) << "no channel yet";
  EXPECT_TRUE(e.log().Contains("Notification channel not registered: game"));
  NotificationChannel channel;
  channel.id = "game";
  channel.name = "First";
  service.RegisterChannel(channel);
  // Registering the same id again replaces the entry, so one channel remains and carries the later
  // name.
  channel.name = "Renamed";
  service.RegisterChannel(channel);
  ASSERT_EQ(service.Channels().size(), 1u);
  EXPECT_EQ(service.Channels()[0].name, "Renamed");
  const int first = service.Schedule(n, "game");
  const int second = service.Schedule(n, "game");
  EXPECT_GT(first, 0);
  EXPECT_NE(first, second);
  EXPECT_EQ(service.ScheduledNotifications().size(), 2u);
  service.CancelAll();
  EXPECT_TRUE(service.ScheduledNotifications().empty());
  EXPECT_EQ(service.cancelAllCount, 1);
}

TEST(LocalNotifications, FixedTimeZoneOffsets) {
  constexpr std::int64_t kMinute = 600'000'000;
  const std::int64_t noon = 639'000'000'000'000'000;
  LocalTimeZone zone;
  for (int minutes : {0, 120, -330}) {
    zone.SetFixedOffsetMinutes(minutes);
    // The 64-bit kMinute widens the product: 120 minutes give 72,000,000,000 ticks, too many for a
    // 32-bit int, and -330 moves the time back.
    EXPECT_EQ(zone.ToLocalTicks(noon), noon + minutes * kMinute) << minutes;
  }
}

}  // namespace
}  // namespace engine
