#pragma once

namespace varnhold {

// Keys of the start-up flags in the stored settings.
struct PrefsConstants {
  static constexpr const char* LoadingSkipToLogin = "LoadingSkipToLogin";
  static constexpr const char* GameLoadedBefore = "GameLoadedBefore";
  // Whether the HUD's quick-action area was left expanded; a new character starts with it folded.
  static constexpr const char* QuickActionAreaShowing = "QuickActionAreaShowing";
};

}  // namespace varnhold
