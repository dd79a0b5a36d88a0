#pragma once

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/platform/analytics_client.h"
#include "engine/platform/device_profile.h"
#include "engine/platform/in_app_review.h"
#include "engine/platform/local_notifications.h"
#include "engine/platform/protected_storage.h"

namespace engine {

enum class PermissionState { Denied, ShouldAsk, Granted };
enum class SleepTimeout { NeverSleep, SystemSetting };

// The device as the client sees it: what it reports (from the device profile) and what the client asks
// of it (frame rate, screen sleep, quit, links), kept as state that tests read. Main thread only.
class Platform {
 public:
  explicit Platform(const DeviceProfile& profile);

  std::string appVersion;
  RuntimePlatform platform;
  int systemMemoryMB;
  int osApiLevel;
  std::string deviceUniqueId;
  int screenWidth;
  int screenHeight;

  // -1: the platform's default rate.
  int targetFrameRate = -1;
  SleepTimeout sleepTimeout = SleepTimeout::SystemSetting;

  PermissionState QueryPermission(const std::string& permission) const;
  // Records the request; the answer is onRequest's (granted without one).
  void RequestPermission(const std::string& permission);
  std::function<PermissionState(const std::string&)> onRequest;
  std::vector<std::string> permissionRequests;
  void SetPermission(const std::string& permission, PermissionState state) {
    _permissions[permission] = state;
  }

  // The operating system's notice that the app is short of memory.
  Event<> lowMemory;
  // The app went to the background (true) or came back (false).
  Event<bool> applicationPause;
  void SetPaused(bool paused) {
    if (paused == _paused) return;
    _paused = paused;
    applicationPause.Invoke(paused);
  }
  bool paused() const { return _paused; }
  // The app's window gained (true) or lost (false) the player's attention.
  Event<bool> applicationFocus;
  void SetFocused(bool focused) {
    if (focused == _focused) return;
    _focused = focused;
    applicationFocus.Invoke(focused);
  }
  bool focused() const { return _focused; }

  // Notifications the device shows while the app is away.
  LocalNotificationService localNotifications;
  LocalTimeZone timeZone;

  // The store's rating sheet over the app.
  InAppReviewService inAppReview;
  // The analytics service the game reports its events to.
  AnalyticsClient analytics;

  void Quit() { ++quitRequests; }
  bool quitRequested() const { return quitRequests > 0; }
  int quitRequests = 0;
  void OpenURL(std::string url) { openedUrls.push_back(std::move(url)); }
  std::vector<std::string> openedUrls;

  // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty. Seeded by the profile.
  int RandomRange(int minInclusive, int maxExclusive);
  void SeedRandom(std::uint32_t seed) { _random.seed(seed); }

  // Secrets of the app, under the persistent data path (in memory without one).
  ProtectedStorage protectedStorage;

 private:
  std::map<std::string, PermissionState> _permissions;
  std::mt19937 _random;
  bool _paused = false;
  bool _focused = true;
};

}  // namespace engine
