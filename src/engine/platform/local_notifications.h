#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// How loudly a channel's notifications announce themselves (the device's scale).
enum class NotificationImportance : int { None = 0, Low = 2, Default = 3, High = 4 };

// A channel the app's notifications are posted on; registered once, before posting.
struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  NotificationImportance importance = NotificationImportance::Default;
  bool canBypassDnd = false;
  bool canShowBadge = true;
  bool enableLights = false;
  bool enableVibration = false;
  std::vector<std::int64_t> vibrationPattern;
  // 1: shown in full on the lock screen.
  int lockScreenVisibility = 1;
  std::string group;
};

// One notification to post at a moment of the device's wall clock.
struct LocalNotification {
  std::string title;
  std::string text;
  std::string smallIcon;
  std::string largeIcon;
  // Local wall-clock time in 100 ns ticks since 0001-01-01 (what the device shows, not universal time).
  std::int64_t fireTimeLocalTicks = 0;
};

// The device's local-notification service. Headless: it keeps what was registered and scheduled, so tests
// and the desktop run read it; cancelling drops every scheduled and shown notification of the app. Main
// thread only.
class LocalNotificationService {
 public:
  struct Scheduled {
    int id = 0;
    std::string channelId;
    LocalNotification notification;
  };

  void RegisterChannel(const NotificationChannel& channel);
  // The new notification's id; 0, with nothing scheduled, for a channel never registered.
  int Schedule(const LocalNotification& notification, const std::string& channelId);
  void CancelAll();

  const std::vector<NotificationChannel>& Channels() const { return _channels; }
  const NotificationChannel* FindChannel(const std::string& id) const;
  const std::vector<Scheduled>& ScheduledNotifications() const { return _scheduled; }
  int cancelAllCount = 0;

 private:
  std::vector<NotificationChannel> _channels;
  std::vector<Scheduled> _scheduled;
  int _nextId = 1;
};

// The device's time zone: the host's unless a test or the settings fix an offset from universal time.
class LocalTimeZone {
 public:
  void SetFixedOffsetMinutes(int minutes) {
    _fixed = true;
    _offsetMinutes = minutes;
  }
  void UseSystemZone() { _fixed = false; }
  // The offset of local from universal time at that universal moment, in 100 ns ticks (daylight saving
  // included for the host's zone).
  std::int64_t OffsetTicksAtUtc(std::int64_t utcTicks) const;
  std::int64_t ToLocalTicks(std::int64_t utcTicks) const { return utcTicks + OffsetTicksAtUtc(utcTicks); }

 private:
  bool _fixed = false;
  int _offsetMinutes = 0;
};

}  // namespace engine
