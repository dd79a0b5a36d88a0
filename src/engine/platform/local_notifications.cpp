/*
 * Keeps the registered channels and the scheduled notifications in memory, and works out the local
 * offset from universal time. A channel has to be registered before Schedule accepts a
 * notification for it.
 */
#include "engine/platform/local_notifications.h"

#include <ctime>

#include "engine/log.h"

namespace engine {

namespace {
constexpr std::int64_t kZoneTicksPerSecond = 10'000'000;
constexpr std::int64_t kZoneUnixEpochTicks = 621'355'968'000'000'000;
}  // namespace

void LocalNotificationService::RegisterChannel(const NotificationChannel& channel) {
  for (NotificationChannel& existing : _channels) {
    if (existing.id == channel.id) {
      // Registering an id again replaces the channel in place, so ids stay unique in the list.
      existing = channel;
      return;
    }
  }
  _channels.push_back(channel);
}

// The pointer leads into _channels; registering a new channel can move the elements and leave it
// dangling.
const NotificationChannel* LocalNotificationService::FindChannel(const std::string& id) const {
  for (const NotificationChannel& channel : _channels) {
    if (channel.id == id) return &channel;
  }
  return nullptr;
}

int LocalNotificationService::Schedule(const LocalNotification& notification, const std::string& channelId) {
  // The device drops notifications posted on a channel it does not know.
  if (!FindChannel(channelId)) {
    CurrentLog().Warning("Notification channel not registered: " + channelId);
    return 0;
  }
  // Ids start at 1, which keeps 0 free for a refusal, and CancelAll does not reset them.
  const int id = _nextId++;
  _scheduled.push_back({id, channelId, notification});
  return id;
}

void LocalNotificationService::CancelAll() {
  ++cancelAllCount;
  _scheduled.clear();
}

std::int64_t LocalTimeZone::OffsetTicksAtUtc(std::int64_t utcTicks) const {
  // An offset of 90 minutes gives 5400 seconds, or 54000000000 ticks.
  if (_fixed) return static_cast<std::int64_t>(_offsetMinutes) * 60 * kZoneTicksPerSecond;
  auto seconds = static_cast<std::time_t>((utcTicks - kZoneUnixEpochTicks) / kZoneTicksPerSecond);
  std::tm tm{};
  if (!localtime_r(&seconds, &tm)) return 0;
  return static_cast<std::int64_t>(tm.tm_gmtoff) * kZoneTicksPerSecond;
}

}  // namespace engine
