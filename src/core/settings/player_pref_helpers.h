#pragma once

#include <optional>
#include <string>

#include "shared/time/date_time.h"

namespace varnhold {

// Typed access to the current engine's stored settings. Every save writes the settings out at once.
struct PlayerPrefHelpers {
  static void SaveBoolPref(const std::string& prefName, bool value);
  // False when missing; otherwise whether the stored integer is not 0.
  static bool GetBoolPref(const std::string& prefName);
  // Stored as text in the invariant culture's general form.
  static void SaveDateTimePref(const std::string& prefName, const DateTime& value);
  // Absent when missing; throws FormatException when the stored text is not a date.
  static std::optional<DateTime> GetDateTimePref(const std::string& prefName);
};

}  // namespace varnhold
