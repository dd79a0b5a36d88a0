#pragma once

namespace varnhold {

// Keys of the start-up flags in the stored settings.
struct PrefsConstants {
  static constexpr const char* LoadingSkipToLogin = "LoadingSkipToLogin";
  static constexpr const char* GameLoadedBefore = "GameLoadedBefore";
};

}  // namespace varnhold
