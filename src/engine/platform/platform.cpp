/*
 * Copies the device's values out of the profile at construction, then answers permission queries
 * and random draws from its own state.
 */
#include "engine/platform/platform.h"

namespace engine {

Platform::Platform(const DeviceProfile& profile)
    : appVersion(profile.appVersion),
      platform(profile.platform),
      systemMemoryMB(profile.systemMemoryMB),
      osApiLevel(profile.osApiLevel),
      deviceUniqueId(profile.deviceUniqueId),
      screenWidth(profile.screenWidth),
      screenHeight(profile.screenHeight),
      _random(profile.randomSeed) {}

PermissionState Platform::QueryPermission(const std::string& permission) const {
  // A permission neither set nor requested before counts as granted.
  auto it = _permissions.find(permission);
  return it == _permissions.end() ? PermissionState::Granted : it->second;
}

void Platform::RequestPermission(const std::string& permission) {
  permissionRequests.push_back(permission);
  // The answer is stored, replacing an earlier state, and later queries return it.
  _permissions[permission] = onRequest ? onRequest(permission) : PermissionState::Granted;
}

int Platform::RandomRange(int minInclusive, int maxExclusive) {
  // An empty range draws nothing, so the seeded sequence does not advance. Otherwise both ends of
  // the distribution are inclusive, hence the - 1: (0, 3) yields 0, 1 or 2.
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened, so that the full int range does not overflow.
  std::uniform_int_distribution<long long> d(minInclusive, static_cast<long long>(maxExclusive) - 1);
  return static_cast<int>(d(_random));
}

}  // namespace engine
